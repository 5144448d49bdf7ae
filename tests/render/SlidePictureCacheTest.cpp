#include "render/SlidePictureCache.h"
#include "render/SlideRenderView.h"

#include "RenderTestSupport.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

Slide slideWith(QList<ContentBlock> blocks)
{
    Slide slide(QUuid::createUuid(), {});
    slide.blocks = std::move(blocks);
    return slide;
}

} // namespace

// Pictures are drawn on workers: two at once give what the GUI thread draws, photo included.
TEST(SlidePictureCacheTest, WorkersDrawWhatTheGuiThreadDraws)
{
    ScopedAppPaths paths;
    QDir().mkpath(AppPaths::imagesFolder());
    const QString photo = AppPaths::imagesFolder() + QStringLiteral("/photo.png");
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    ASSERT_TRUE(picture.save(photo));
    const Theme theme = probeTheme();
    const Slide slide = slideWith({textBlock(BlockType::h1, QStringLiteral("Title")), imageBlock(photo, 500)});
    const QSize size(384, 216);
    const SlidePictureCache::Request request{slide, theme, size, 1.0, 10};
    const QImage reference = SlidePictureCache::render(request);
    QFuture<QImage> first = QtConcurrent::run([&] { return SlidePictureCache::render(request); });
    QFuture<QImage> second = QtConcurrent::run([&] { return SlidePictureCache::render(request); });
    EXPECT_EQ(first.result(), reference);
    EXPECT_EQ(second.result(), reference);
    int green = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            green += near(reference.pixelColor(x, y), QColor(30, 160, 90), 4) ? 1 : 0;
    EXPECT_GT(green, 1000);
    // Rounded: nothing drawn in the corner.
    EXPECT_EQ(reference.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(reference.pixelColor(size.width() / 2, 1).alpha(), 255);
}

// The workers decode a photo no larger than the thumbnail needs, and the thumbnail looks as it
// does drawn from the whole photo.
TEST(SlidePictureCacheTest, APhotoReadAtTheThumbnailsSizeLooksAsReadWhole)
{
    ScopedAppPaths paths;
    QDir().mkpath(AppPaths::imagesFolder());
    const QString photo = AppPaths::imagesFolder() + QStringLiteral("/photo.jpg");
    QImage picture(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(x * 255 / picture.width(), y * 255 / picture.height(), 120));
    QPainter(&picture).fillRect(0, 0, 600, 400, Qt::white);
    ASSERT_TRUE(picture.save(photo, "jpeg", 90));
    const Theme theme = probeTheme();
    const Slide slide = slideWith({imageBlock(photo, 900)});
    const QSize size(384, 216);
    const QImage thumbnail = SlidePictureCache::render({slide, theme, size, 1.0, 0});
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        SlideRenderView::paint(painter, QRectF(QPointF(), QSizeF(size)), slide, theme);
    }
    double difference = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor a = thumbnail.pixelColor(x, y);
            const QColor b = whole.pixelColor(x, y);
            difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    }
    EXPECT_LT(difference / (3.0 * size.width() * size.height()), 2.0);
}

TEST(SlidePictureCacheTest, KeepsPicturesByContentWithinItsBudget)
{
    const Theme theme = probeTheme();
    const QSize size(200, 100); // 80 000 bytes a picture
    SlidePictureCache cache(250000);
    QSignalSpy ready(&cache, &SlidePictureCache::pictureReady);
    QList<Slide> slides;
    for (int i = 0; i < 4; ++i)
        slides.append(slideWith({textBlock(BlockType::h1, QString::number(i))}));
    const auto requestOf = [&](const Slide& slide) { return SlidePictureCache::Request{slide, theme, size, 1.0, 0}; };
    const auto keyOf = [&](const Slide& slide) { return SlidePictureCache::keyFor(requestOf(slide)); };
    const auto ask = [&](const Slide& slide) { return cache.picture(keyOf(slide), requestOf(slide)); };

    // A miss starts one drawing however often it is asked; the picture is then kept.
    EXPECT_FALSE(ask(slides[0]));
    EXPECT_FALSE(ask(slides[0]));
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(ready.size(), 1);
    EXPECT_TRUE(ask(slides[0]));

    // The key is the content: another id of the same slide shares it; size, ratio and scheme do not.
    Slide copy = slides[0];
    copy.id = QUuid::createUuid();
    EXPECT_EQ(keyOf(copy), keyOf(slides[0]));
    Slide alternative = slides[0];
    alternative.usesAltScheme = true;
    EXPECT_NE(keyOf(alternative), keyOf(slides[0]));
    EXPECT_NE(SlidePictureCache::keyFor({slides[0], theme, size, 2.0, 0}), keyOf(slides[0]));
    EXPECT_NE(SlidePictureCache::keyFor({slides[0], theme, QSize(100, 50), 1.0, 0}), keyOf(slides[0]));
    EXPECT_NE(SlidePictureCache::keyFor({slides[0], theme, size, 1.0, 10}), keyOf(slides[0]));

    // Three fit; the fourth pushes out the least recently used.
    for (int i = 1; i < 3; ++i) {
        ask(slides[i]);
        ASSERT_TRUE(ready.wait(5000));
    }
    ask(slides[0]); // used again
    ask(slides[3]);
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_LE(cache.usedBytes(), cache.budgetBytes());
    EXPECT_TRUE(ask(slides[0]));
    EXPECT_TRUE(ask(slides[3]));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(ask(slides[1]));
    // A size without area is never drawn.
    EXPECT_FALSE(cache.picture(QByteArray("empty"), {slides[0], theme, QSize(0, 10), 1.0, 0}));
    cache.waitForDone();
}

// The key tells pictures apart by what they draw and by nothing else: a change to a shown part of
// a slide changes it, one to the cells of a table below or beside its shown grid does not. Keys
// are kept for unchanged blocks between calls; none of them may stand for a block since changed.
TEST(SlidePictureCacheTest, TheKeyFollowsWhatTheSlideDraws)
{
    const Theme theme = probeTheme();
    TableBlock figures(QUuid::createUuid(), ContentAlignment::leading, 100, true, false);
    figures.rows.clear();
    for (int r = 0; r < 200; ++r) {
        QList<TableCell> row;
        for (int c = 0; c < 100; ++c)
            row.append(TableCell{QStringLiteral("%1.%2").arg(r).arg(c)});
        figures.rows.append(row);
    }
    const Slide start = slideWith({textBlock(BlockType::h1, QStringLiteral("Results")), imageBlock(QStringLiteral("chart.png"), 300),
                                   figures});
    const auto keyOf = [&](const Slide& slide) { return SlidePictureCache::keyFor({slide, theme, QSize(384, 216), 1.0, 10}); };
    const auto table = [](Slide& slide) { return slide.blocks[2].tableBlock(); };
    const struct {
        const char* what;
        std::function<void(Slide&)> edit;
        bool drawn;
    } cases[] = {
        {"a shown cell typed into", [&](Slide& s) { table(s)->updateCell(3, 5, QStringLiteral("3.5!")); }, true},
        {"the last shown cell", [&](Slide& s) { table(s)->updateCell(63, 63, QString()); }, true},
        {"a cell below the shown rows", [&](Slide& s) { table(s)->updateCell(64, 5, QStringLiteral("x")); }, false},
        {"a cell beside the shown columns", [&](Slide& s) { table(s)->updateCell(3, 64, QStringLiteral("x")); }, false},
        {"a row added at the end", [&](Slide& s) { table(s)->addRow(0, true); }, false},
        {"a row added at the top", [&](Slide& s) { table(s)->addRow(0, false); }, true},
        {"a shown row highlighted", [&](Slide& s) { table(s)->highlightedRows.insert(4); }, true},
        {"a row below them highlighted", [&](Slide& s) { table(s)->highlightedRows.insert(150); }, false},
        {"the header row turned off", [&](Slide& s) { table(s)->hasHeaderRow = false; }, true},
        {"the table centred", [&](Slide& s) { s.blocks[2].setContentAlignment(ContentAlignment::center); }, true},
        {"the title's words", [&](Slide& s) { s.blocks[0].textBlock()->content += u'!'; }, true},
        {"the title's style", [&](Slide& s) { s.blocks[0].textBlock()->type = BlockType::h2; }, true},
        {"the title's colour", [&](Slide& s) { s.blocks[0].textBlock()->overrideColor = RGBColor{1, 0, 0}; }, true},
        {"the picture's height", [&](Slide& s) { s.blocks[1].imageBlock()->imageHeight = 320; }, true},
        {"the blocks in another order", [&](Slide& s) { s.blocks.move(0, 1); }, true},
        {"the title's id", [&](Slide& s) { s.blocks[0].textBlock()->id = QUuid::createUuid(); }, false},
    };
    const QByteArray before = keyOf(start);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Slide edited = start;
        c.edit(edited);
        const QByteArray key = keyOf(edited);
        EXPECT_EQ(key != before, c.drawn);
        // The same as for a slide that shares nothing with any keyed before.
        EXPECT_EQ(key, keyOf(Slide::fromJson(edited.toJson())));
        EXPECT_EQ(keyOf(start), before);
    }
}
