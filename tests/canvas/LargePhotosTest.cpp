// Photos as cameras and phones take them, of tens of megapixels, are shown with their own pixels
// by the canvas, the document's thumbnail and the PDF, and showing them holds far less than any
// of them decoded whole.
#include "../render/ExportTestSupport.h"
#include "EditingFixtures.h"

#include "document/ImagePickerService.h"
#include "render/PDFExportService.h"
#include "render/SlideLayout.h"
#include "render/Thumbnails.h"
#include "support/Files.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
#include "support/ProcessMemory.h"
#include "support/ShownPicturesWait.h"

#include <QTemporaryDir>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
// What showing one photo in all three places may add to what the process held: a few dozen MiB
// (the canvas's decodes, two side by side as it settles, each a row of a HEIF photo's tiles or
// a few rows of a JPEG's or a PNG's), nothing near a photo decoded whole (192 MB for 48 MP at four
// bytes a pixel).
constexpr qint64 kMemoryBound = ProcessMemory::allowing(96 * kMiB);

struct Row {
    const char* what;
    QSize size;
    const char* extension;
    // Writes the photo; false where this machine cannot (no HEIC encoder).
    std::function<bool(const QString& path, const QSize& size)> write;
};

const Row kRows[] = {
    {"a 48 MP JPEG", {8000, 6000}, "jpg", [](const QString& path, const QSize& size) { return writeJpeg(path, size, quarters(size)); }},
    {"a 61 MP JPEG", {9504, 6336}, "jpg", [](const QString& path, const QSize& size) { return writeJpeg(path, size, quarters(size)); }},
    {"a 50 MP PNG", {8640, 5760}, "png", [](const QString& path, const QSize& size) { return writePng(path, size, quarters(size)); }},
    {"a 48 MP HEIF", {8000, 6000}, "heic",
     [](const QString& path, const QSize& size) { return !writeHeifQuarters(path, size, kQuarterColours).isEmpty(); }},
};

// Places a picture by its own size alone, as the slide renderer places it.
class OwnSizeOnly : public SlideImageSource {
public:
    explicit OwnSizeOnly(QSize own) : m_own(own) {}
    Picture picture(const QString&, const QSize&) const override
    {
        QImage dot(1, 1, QImage::Format_RGB32);
        return {Picture::Kind::image, dot, m_own};
    }

private:
    QSize m_own;
};

// Whether each quarter of `area` of `picture` has its colour.
::testing::AssertionResult showsQuarters(const QImage& picture, const QRectF& area)
{
    const QPointF fractions[4] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int i = 0; i < 4; ++i) {
        const QPoint at = (area.topLeft() + QPointF(fractions[i].x() * area.width(), fractions[i].y() * area.height())).toPoint();
        const QColor shown = picture.pixelColor(at);
        if (!near(shown, kQuarterColours[i], 16))
            return ::testing::AssertionFailure() << "quarter " << i << " at " << at.x() << "," << at.y() << " is "
                                                 << shown.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

using LargePhotos = CanvasTest;

} // namespace

TEST_F(LargePhotos, AreShownWithTheirPixelsByTheCanvasTheThumbnailAndThePdfWithinABound)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        const QString path = ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo.") + QLatin1String(row.extension);
        if (!row.write(path, row.size))
            continue;
        ASSERT_TRUE(ProcessMemory::resetPeak());
        const qint64 before = ProcessMemory::resident();

        // The canvas.
        start({image(path, 300)}, probeTheme());
        host->showAt({1000, 800});
        ASSERT_TRUE(awaitPictures(60000));
        const QImage canvas = snapshot(host->canvas(), QStringLiteral("large-photo-canvas"));
        ContentBlockView* view = viewAt(0);
        const QRect inner = view->contentRect().adjusted(24, 8, -24, -8);
        const QRectF onCanvas = SlideLayout::fitted(QSizeF(row.size), inner, ContentAlignment::center)
                                    .translated(view->mapTo(host->canvas(), QPoint()));
        EXPECT_TRUE(showsQuarters(canvas, onCanvas)) << "on the canvas";

        // Where the slide renderer puts it on a slide of 1920 x 1080 units.
        const Presentation presentation = presentationViewModel->presentation();
        const SlideLayout layout(slide(), presentation.theme, 1, OwnSizeOnly(row.size));
        const auto* drawn = std::get_if<SlideLayout::Image>(&layout.blocks[0].content);
        ASSERT_TRUE(drawn);

        // The document's thumbnail, 960 x 540.
        const std::optional<QByteArray> thumbnail = generateThumbnailData(presentation);
        ASSERT_TRUE(thumbnail);
        const QRectF inThumbnail(drawn->drawn.topLeft() / 2, drawn->drawn.size() / 2);
        EXPECT_TRUE(showsQuarters(QImage::fromData(*thumbnail, "jpeg"), inThumbnail)) << "in the thumbnail";

        // The PDF, its page drawn back at 1920 x 1080.
        const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(presentation);
        ASSERT_TRUE(pdf);
        QTemporaryDir folder;
        const QString written = folder.filePath(QStringLiteral("photo.pdf"));
        writeAll(written, pdf->data());
        EXPECT_TRUE(showsQuarters(rasterised(written, 1), drawn->drawn)) << "in the PDF";

        const qint64 held = ProcessMemory::peak() - before;
        EXPECT_LE(held, kMemoryBound) << "MiB held: " << held / kMiB;
        RecordProperty(row.what, int(held / kMiB));
        host.reset();
        QFile::remove(path);
    }
}
