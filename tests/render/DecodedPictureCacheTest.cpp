#include "document/ImagePickerService.h"
#include "render/DecodedPictureCache.h"
#include "render/ShownPictures.h"
#include "support/ShownPicturesWait.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A palette PNG of `edge` x `edge` in the images folder: large in pixels, a few kilobytes on disk.
QString largePicture(const QString& name, int edge)
{
    QImage image(edge, edge, QImage::Format_Indexed8);
    image.setColorTable({qRgb(30, 90, 160), qRgb(230, 180, 40)});
    image.fill(0);
    const QString path = ImagePickerService::tempImagesDirectory() + u'/' + name;
    image.save(path, "PNG");
    return path;
}

TEST(DecodedPictureSizes, AreRoundedUpToSteps)
{
    const struct {
        QSize shown;
        QSize decoded;
    } cases[] = {
        {{1, 1}, {16, 16}},     {{16, 17}, {16, 24}},   {{25, 33}, {32, 48}},
        {{100, 20}, {128, 24}}, {{1000, 700}, {1024, 768}}, {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodedPictureCache::stepped(c.shown), c.decoded) << c.shown.width() << "x" << c.shown.height();
}

// Large pictures shown small are kept only at the size they are shown; past the budget the least
// recently asked go.
TEST(DecodedPictureCacheKeeping, HoldsScaledPicturesWithinItsBudget)
{
    ScopedAppPaths paths;
    const QString first = largePicture(QStringLiteral("large.png"), 3000);
    // Each kept picture is 48 x 48: the budget holds three.
    const qsizetype each = DecodedPictureCache().decodedNow(first, QSize(40, 40)).image.sizeInBytes();
    ASSERT_LE(each, 48 * 48 * 4);
    DecodedPictureCache cache(3 * each + each / 2);
    QStringList files{first};
    for (int i = 1; i < 5; ++i) {
        files.append(ImagePickerService::tempImagesDirectory() + QStringLiteral("/large-%1.png").arg(i));
        ASSERT_TRUE(QFile::copy(first, files.last()));
    }
    for (const QString& file : files) {
        const DecodedPictureCache::Picture picture = cache.decodedNow(file, QSize(40, 40));
        ASSERT_EQ(picture.kind, DecodedPictureCache::Picture::Kind::image);
        EXPECT_EQ(picture.image.size(), QSize(48, 48));
        EXPECT_EQ(picture.placedSize(), QSize(3000, 3000)) << "placed by its own size";
        EXPECT_LE(cache.usedBytes(), cache.budgetBytes());
    }
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.kept(DecodedPictureCache::keyFor(files[0], QSize(40, 40)))) << "the least recent went";
    EXPECT_TRUE(cache.kept(DecodedPictureCache::keyFor(files[4], QSize(40, 40))));
}

// Asked again while it is decoding, a picture is not decoded twice; a view holding it is told
// once it lands, and until then has the quiet fill.
TEST(DecodedPictureCacheKeeping, DecodesAPictureOnceForAllWhoAsk)
{
    ScopedAppPaths paths;
    const QString file = largePicture(QStringLiteral("shared.png"), 2000);
    DecodedPictureCache& cache = DecodedPictureCache::shared();
    const QString key = DecodedPictureCache::keyFor(file, QSize(100, 100));
    const QFuture<DecodedPictureCache::Picture> first = cache.decoded(key, file, QSize(100, 100));
    const QFuture<DecodedPictureCache::Picture> second = cache.decoded(key, file, QSize(100, 100));
    EXPECT_TRUE(awaitPictures());
    EXPECT_EQ(first.result().image.cacheKey(), second.result().image.cacheKey()) << "one decode, one image";

    ShownPictures shown;
    QSignalSpy arrived(&shown, &ShownPictures::pictureArrived);
    const QString other = largePicture(QStringLiteral("other.png"), 2000);
    EXPECT_EQ(shown.picture(other, QSize(100, 100)).kind, DecodedPictureCache::Picture::Kind::pending);
    EXPECT_TRUE(awaitPictures());
    EXPECT_EQ(arrived.count(), 1);
    const DecodedPictureCache::Picture landed = shown.picture(other, QSize(100, 100));
    EXPECT_EQ(landed.kind, DecodedPictureCache::Picture::Kind::image);
    EXPECT_EQ(landed.image.size(), QSize(128, 128));
    EXPECT_EQ(shown.picture(file, QSize(100, 100)).image.cacheKey(), first.result().image.cacheKey())
        << "what the cache keeps is shown at once";
}

} // namespace
