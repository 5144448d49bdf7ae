#include "document/ImagePickerService.h"
#include "render/PDFPictures.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include "RenderTestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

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
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "jpeg"));
    constexpr int pageCount = 30;
    QList<Slide> pages;
    QStringList files;
    for (int i = 0; i < pageCount; ++i) {
        files << ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo-%1.jpeg").arg(i);
        writeAll(files.last(), bytes);
        pages << slideOf({imageBlock(files[i], 420)});
    }
    pages.last().blocks.append(imageBlock(files.first(), 200));
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;

    PDFPictures pictures(pages, theme);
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
