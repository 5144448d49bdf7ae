/*
 * Checks the small JPEG made from a presentation's first slide, from direct calls to
 * generateThumbnailData up to a document save that hands the result to the recent files list. The
 * slides have plain background colours, so a corner pixel tells which slide was drawn. The
 * generator is installed on PresentationDocument as a static hook, which the test that sets it has
 * to clear again.
 */
#include "document/ImagePickerService.h"
#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "render/PDFExportService.h"
#include "render/Thumbnails.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"

#include "ExportTestSupport.h"
#include "RenderTestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// The background fills the slide to its corners, where the tests look for it; the title may be
// empty.
Slide coloured(const RGBColor& background, const QString& title)
{
    Slide slide = slideOf({textBlock(BlockType::h1, title)});
    slide.overrideColor = background;
    return slide;
}

// The constructor turns autosaving off in the scoped defaults before a test can create a document
// that reads them.
class Thumbnails : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }

    // No autosave timer.
    Thumbnails() { defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1); }

    ScopedAppPaths paths;
    ScopedDefaults defaults;
};

} // namespace

TEST_F(Thumbnails, NoneWithoutSlides)
{
    EXPECT_FALSE(generateThumbnailData(presentationOf({})));
    // Sections and story blocks without slides are still empty.
    EXPECT_FALSE(generateThumbnailData(presentationOf({{{}, {}}, {}})));
}

TEST_F(Thumbnails, TheFirstSlideInArcOrderAsA960By540Jpeg)
{
    // Two clearly different colours, with the wanted one used only for the slide that comes first
    // after the empty section and the empty block.
    const RGBColor first = rgb(20, 90, 160), later = rgb(230, 120, 10);
    // The first section has no story blocks, the second's first block no slides.
    const Presentation p = presentationOf({{}, {{}, {coloured(first, QStringLiteral("Hello")), coloured(later, {})}},
                                           {{coloured(later, {})}}});
    const std::optional<QByteArray> data = generateThumbnailData(p);
    ASSERT_TRUE(data);
    QBuffer buffer;
    buffer.setData(*data);
    // Reading through QImageReader reveals the format found in the data itself, which a decoded
    // QImage no longer tells.
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(960, 540));
    // JPEG loses a little colour, so the corners may be off by 6.
    for (const QPoint corner : {QPoint(0, 0), QPoint(959, 0), QPoint(0, 539), QPoint(959, 539)})
        EXPECT_TRUE(near(image.pixelColor(corner), QColor(20, 90, 160), 6)) << corner.x() << "," << corner.y();
}

TEST_F(Thumbnails, ASaveThroughTheDocumentGivesTheRecentFileItsThumbnail)
{
    PresentationDocument::setThumbnailGenerator(generateThumbnailData);
    QTemporaryDir folder;
    // Declared before the document, which is given its address, so it is destroyed after it.
    RecentFilesManager recents;
    const Presentation p = presentationOf({{{coloured(rgb(200, 30, 30), QStringLiteral("Saved"))}}});
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk.ovrn")));
    PresentationDocument document(p, std::nullopt, {&defaults.store(), &recents, {}});
    EXPECT_NO_THROW(test::await(document.saveAs(url)));
    // Drawn after the save, on a worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recents.recentFiles().isEmpty() && recents.recentFiles().first().thumbnailData; },
                                10000));
    // Cleared before the ASSERTs below, which leave the test at once when they fail; otherwise the
    // hook would stay set for later tests.
    PresentationDocument::setThumbnailGenerator({});

    ASSERT_FALSE(recents.recentFiles().isEmpty());
    const std::optional<QByteArray> thumbnail = recents.recentFiles().first().thumbnailData;
    ASSERT_TRUE(thumbnail);
    const QImage image = QImage::fromData(*thumbnail, "jpeg");
    ASSERT_EQ(image.size(), QSize(960, 540));
    EXPECT_TRUE(near(image.pixelColor(0, 0), QColor(200, 30, 30), 6));
}

TEST_F(Thumbnails, AWorkerThreadDrawsTheSameThumbnailAndPdf)
{
    // The picture has to lie in the image folder, or a placeholder would be drawn in its place.
    const QString picture = ImagePickerService::tempImagesDirectory() + QStringLiteral("/p.png");
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture, "png"));
    const Presentation p = presentationOf(
        {{{slideOf({textBlock(BlockType::h1, QStringLiteral("Both")), imageBlock(picture, 200)}), slideOf({})}}});
    // The worker gets its own copy of the presentation. result() blocks until it is done, so the
    // call on this thread below does not overlap with it and the two thumbnails can be compared
    // byte for byte.
    const auto onWorker = QtConcurrent::run([p] {
        return std::pair(generateThumbnailData(p), PDFExportService::exportPDF(p));
    }).result();
    EXPECT_EQ(onWorker.first, generateThumbnailData(p));
    ASSERT_TRUE(onWorker.second);
    // The second slide is empty but still gets a page.
    EXPECT_EQ(onWorker.second->pageCount, 2);
}
