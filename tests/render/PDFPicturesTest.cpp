#include "document/ImagePickerService.h"
#include "pictures/PictureDecoders.h"
#include "render/DecodedPictureCache.h"
#include "render/PDFExportProgress.h"
#include "render/PDFPictures.h"
#include "render/SlideLayout.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include "RenderTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A photo of one colour, as a camera's JPEG.
QByteArray jpegOf(QSize size, QColor colour)
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "jpeg");
    return bytes;
}

// Pictures in the images folder, each on a page of its own drawn `height` points high, whose files
// (named by `pattern` and their number) hold `bytes`: a picture, or the stand-in decoder's word
// for what it does.
struct PicturePages {
    QStringList files;
    QList<Slide> pages;
};
PicturePages picturePages(const QString& pattern, const QByteArray& bytes, int count, double height = 100)
{
    PicturePages made;
    for (int i = 0; i < count; ++i) {
        made.files << ImagePickerService::tempImagesDirectory() + QLatin1Char('/') + pattern.arg(i);
        writeAll(made.files.last(), bytes);
        made.pages << slideOf({imageBlock(made.files.last(), height)});
    }
    return made;
}

} // namespace

TEST(PDFPictures, APictureIsDecodedForTheLargestPlaceItIsDrawnAtAndNoLarger)
{
    const struct {
        QSize own;
        QList<QSizeF> boxes;
        QSize decoded;
    } cases[] = {
        // 630 x 420 points drawn: 1312.5 x 875 pixels at 300 / 144 a point.
        {{3000, 2000}, {{1700, 420}}, {1313, 875}},
        // The largest of its places.
        {{3000, 2000}, {{1700, 200}, {1700, 420}, {300, 300}}, {1313, 875}},
        // Drawn larger than its own size: its own pixels.
        {{300, 500}, {{1700, 700}}, {300, 500}},
        {{3000, 2000}, {{1920, 1080}}, {3000, 2000}},
        // Limited by the width of the box.
        {{4000, 1000}, {{1200, 1000}}, {2500, 625}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDFPictures::decodedSize(c.own, c.boxes), c.decoded) << c.own.width() << "x" << c.own.height();
}

TEST(PDFPictures, PicturesAreDecodedAFewPagesAheadAndLetGoAfterTheirLastPage)
{
    ScopedAppPaths paths;
    // Thirty pages, each with a photo of its own that is decoded at 1313 x 875; the first
    // page's photo comes back on the last page.
    const QByteArray bytes = jpegOf(QSize(3000, 2000), QColor(90, 140, 200));
    ASSERT_FALSE(bytes.isEmpty());
    constexpr int pageCount = 30;
    auto [files, pages] = picturePages(QStringLiteral("photo-%1.jpeg"), bytes, pageCount, 420);
    pages.last().blocks.append(imageBlock(files.first(), 200));
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;

    PDFPictures pictures(pages, theme, {}, false);
    const qsizetype decodedBytes = 1313 * 875 * 4;
    const qsizetype mostAhead = PDFPictures::aheadBytes / decodedBytes;
    qint64 firstImage = 0;
    for (int i = 0; i < pageCount; ++i) {
        pictures.startPage(i);
        // This page's pictures, those waiting ahead and the one that comes back.
        EXPECT_LE(pictures.heldCount(), mostAhead + 2) << "page " << i;
        const SlideImageSource::Picture picture = pictures.picture(files[i]);
        ASSERT_EQ(picture.kind, SlideImageSource::Picture::Kind::image);
        EXPECT_EQ(picture.image.size(), QSize(1313, 875));
        EXPECT_EQ(picture.placedSize(), QSize(3000, 2000));
        if (i == 0)
            firstImage = picture.image.cacheKey();
    }
    // On the last page only its own two are held; the first page's is the same image.
    EXPECT_EQ(pictures.heldCount(), 2);
    EXPECT_EQ(pictures.picture(files.first()).image.cacheKey(), firstImage);
}

// What the page being drawn gets of a picture is a stand-in of a few pixels placed as the picture
// is, the same image on every page that shows it: the picture was encoded for the PDF where it was
// decoded, and the drawing thread has nothing of it left to encode.
TEST(PDFPictures, ThePageDrawsAStandInForAPictureEncodedWhereItWasDecoded)
{
    ScopedAppPaths paths;
    const struct {
        const char* name;
        QImage::Format format;
        QColor fill;
    } cases[] = {
        {"photo.jpeg", QImage::Format_RGB32, QColor(90, 140, 200)},
        {"shape.png", QImage::Format_ARGB32, QColor(200, 60, 60, 100)},
    };
    for (const auto& c : cases) {
        QImage image(1200, 800, c.format);
        image.fill(c.fill);
        const QString file = ImagePickerService::tempImagesDirectory() + u'/' + QLatin1String(c.name);
        ASSERT_TRUE(image.save(file));
        const QList<Slide> pages{slideOf({imageBlock(file, 420)}), slideOf({imageBlock(file, 200)})};
        PDFPictures pictures(pages, Theme::defaultTheme());
        qint64 first = 0;
        for (int page = 0; page < pages.size(); ++page) {
            pictures.startPage(page);
            const SlideImageSource::Picture picture = pictures.picture(file);
            ASSERT_EQ(picture.kind, SlideImageSource::Picture::Kind::image) << c.name;
            EXPECT_LE(qint64(picture.image.width()) * picture.image.height(), 16) << c.name;
            EXPECT_EQ(picture.placedSize(), QSize(1200, 800)) << c.name;
            if (page == 0)
                first = picture.image.cacheKey();
            EXPECT_EQ(picture.image.cacheKey(), first) << c.name << " page " << page;
        }
    }
}

// Where the pages draw stand-ins, a picture that waits for its page holds only its place in the
// file of encoded pictures: every page's picture is decoded while the first page is drawn, beyond
// what decoded pictures waiting ahead could hold, so that the decoders never wait for the drawing.
// Their files may go once the first page is drawn.
TEST(PDFPictures, StandInsForEveryPageArePreparedWhileTheFirstPageIsDrawn)
{
    ScopedAppPaths paths;
    const QByteArray bytes = jpegOf(QSize(1200, 800), QColor(90, 140, 200));
    ASSERT_FALSE(bytes.isEmpty());
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;
    // Each drawn 420 points high in a box of the column's width: room for a few of them ahead.
    const qint64 boxBytes = qint64(std::ceil(SlideLayout::columnWidth(theme) * PDFPictures::pixelsPerUnit))
                          * qint64(std::ceil(420 * PDFPictures::pixelsPerUnit)) * 4;
    const int pageCount = int(PDFPictures::aheadBytes / boxBytes) + 4;
    const auto [files, pages] = picturePages(QStringLiteral("photo-%1.jpeg"), bytes, pageCount, 420);

    PDFPictures pictures(pages, theme);
    pictures.startPage(0);
    ASSERT_EQ(pictures.picture(files.first()).kind, SlideImageSource::Picture::Kind::image);
    ASSERT_TRUE(QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 20000));
    for (const QString& file : std::as_const(files))
        ASSERT_TRUE(QFile::remove(file));
    for (int i = 0; i < pageCount; ++i) {
        pictures.startPage(i);
        const SlideImageSource::Picture picture = pictures.picture(files[i]);
        ASSERT_EQ(picture.kind, SlideImageSource::Picture::Kind::image) << "page " << i;
        EXPECT_LE(qint64(picture.image.width()) * picture.image.height(), 16) << "page " << i;
        EXPECT_EQ(picture.placedSize(), QSize(1200, 800)) << "page " << i;
    }
}

// While an export runs and the screen asks for nothing, its pictures are decoded side by side on
// as many decoders as the cores and the memory bound allow, never more, and each at the size its
// page draws it; those past the screen's two end with the export.
TEST(PDFPictures, AreDecodedSideBySideOnAsManyDecodersAsAllowedAtTheSizeTheyAreDrawn)
{
    ScopedAppPaths paths;
    PictureDecoders& decoders = PictureDecoders::shared();
    // The stand-in decoder holds a picture while others may execute its file, and otherwise
    // decodes as the real one does.
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const auto restore = qScopeGuard([&] { decoders.reset(); });
    const int most = decoders.most();
    ASSERT_EQ(most, PictureDecoders::mostCount());

    const QByteArray bytes = jpegOf(QSize(600, 400), QColor(200, 120, 60));
    ASSERT_FALSE(bytes.isEmpty());
    // More pictures than decoders, each on a page of its own, drawn 100 points high: 150 x 100
    // points, 312.5 x 208.3 pixels at the page's resolution.
    const int count = most + 2;
    const auto [files, pages] = picturePages(QStringLiteral("held-%1.jpeg"), bytes, count);
    for (const QString& file : files)
        QFile(file).setPermissions(QFile(file).permissions() | QFileDevice::ExeOther);
    const auto release = [&files] {
        for (const QString& file : std::as_const(files))
            QFile(file).setPermissions(QFile(file).permissions() & ~QFileDevice::ExeOther);
    };
    const auto released = qScopeGuard(release);
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;

    {
        PDFPictures pictures(pages, theme, {}, false);
        pictures.startPage(0);
        qsizetype mostRunning = 0;
        const bool allBusy = QTest::qWaitFor(
            [&] {
                mostRunning = std::max(mostRunning, decoders.processIds().size());
                return mostRunning >= most;
            },
            20000);
        EXPECT_TRUE(allBusy) << "at most " << mostRunning << " of " << most << " decoders ran at once";
        EXPECT_EQ(decoders.processIds().size(), most) << "more decoders than allowed";
        release();
        for (int i = 0; i < count; ++i) {
            pictures.startPage(i);
            const SlideImageSource::Picture picture = pictures.picture(files[i]);
            ASSERT_EQ(picture.kind, SlideImageSource::Picture::Kind::image) << "page " << i;
            EXPECT_EQ(picture.image.size(), QSize(313, 209)) << "page " << i;
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return decoders.processIds().size() <= PictureDecoders::screenCount; }, 20000))
        << decoders.processIds().size() << " decoders still run after the export";
}

// Pictures that say they are small (64 x 64, a few KiB to decode) and whose decodes take memory
// without end: each decoder holds no more than its footprint and the room its decode took, so
// that all of them together hold no more than the export's bound, whatever the pictures declare.
TEST(PDFPictures, AnExportsDecodersHoldNoMoreThanTheirRoomWhateverItsPicturesDo)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "under AddressSanitizer a decoder has no address-space limit, and holds what it frees a while";
#endif
    ScopedAppPaths paths;
    PictureDecoders& decoders = PictureDecoders::shared();
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const auto restore = qScopeGuard([&] { decoders.reset(); });
    decoders.resetPeak();
    const int most = decoders.most();
    const PicturePages swelling = picturePages(QStringLiteral("swell-%1.png"), "swell", most + 2);
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;
    {
        PDFPictures pictures(swelling.pages, theme);
        for (int i = 0; i < swelling.files.size(); ++i) {
            pictures.startPage(i);
            EXPECT_NE(pictures.picture(swelling.files[i]).kind, SlideImageSource::Picture::Kind::image) << "page " << i;
        }
    }
    // Each took a MiB of room, the least a decode takes.
    const qint64 mostHeld = PictureDecoders::footprintBytes + (qint64(1) << 20);
    EXPECT_LE(decoders.peakResident(), mostHeld);
}

// A cancelled export's decodes end where they are: those under way at a decoder with it, those
// waiting for a decoder at once, none of them decoded after.
TEST(PDFPictures, ACancelEndsTheExportsDecodesAtTheDecodersAndInTheirQueue)
{
    ScopedAppPaths paths;
    PictureDecoders& decoders = PictureDecoders::shared();
    // The stand-in decoder holds a picture while others may execute its file.
    decoders.setProgram(QStringLiteral(OVRIN_STAND_IN_DECODER));
    const auto restore = qScopeGuard([&] { decoders.reset(); });
    const int most = decoders.most();
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "png"));
    const PicturePages held = picturePages(QStringLiteral("held-%1.png"), bytes, most + 3);
    for (const QString& file : held.files)
        QFile(file).setPermissions(QFile(file).permissions() | QFileDevice::ExeOther);
    const auto release = qScopeGuard([&held] {
        for (const QString& file : held.files)
            QFile(file).setPermissions(QFile(file).permissions() & ~QFileDevice::ExeOther);
    });
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;

    auto progress = std::make_shared<PDFExportProgress>();
    PDFPictures pictures(held.pages, theme, progress);
    pictures.startPage(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoders.processIds().size() == most; }, 20000))
        << "the export's decodes did not take every decoder";
    progress->cancel();
    // The pictures are still held: nothing but the cancel ends their decodes.
    EXPECT_TRUE(QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 20000))
        << "the cancelled export's decodes still run or wait";
}

// The bound on the decoders an export runs: one a core but one, as many as a quarter of the
// machine's memory (1 GiB at most) holds beside the decodes' room, never fewer than two.
TEST(PDFPictures, TheDecodersAnExportRunsAreBoundByTheCoresAndTheMemory)
{
    constexpr qint64 GiB = qint64(1) << 30;
    const struct {
        int cores;
        qint64 memory;
        int most;
    } cases[] = {
        {8, 16 * GiB, 7},
        {4, 16 * GiB, 3},
        {2, 16 * GiB, 2},
        {1, 16 * GiB, 2},
        // 1 GiB together: (1024 - 384) / 40 MiB.
        {64, 16 * GiB, 16},
        // A quarter of 2 GiB: (512 - 384) / 40 MiB.
        {8, 2 * GiB, 3},
        {8, 1 * GiB, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureDecoders::mostCount(c.cores, c.memory), c.most) << c.cores << " cores, " << c.memory / GiB << " GiB";
}
