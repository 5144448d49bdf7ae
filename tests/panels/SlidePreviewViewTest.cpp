/*
 * Checks the slide thumbnail from measuring to dragging, mostly by driving a real widget and
 * reading back its state. Small builders make slides with known heights, and each test calls
 * start() before creating thumbnails on the view model. Tests of painting install their own
 * picture cache and wait for its pictureReady signal, while drag tests send events directly and
 * compare slide order, haptics and geometry. Animated states are read only after a wait, because
 * the indicator's room opens and closes over time.
 */
#include "PanelsFixtures.h"

#include "model/SlideTransferable.h"
#include "model/TransferType.h"
#include "pictures/ImageDecoder.h"
#include "pictures/PictureDecoders.h"
#include "platform/AppPaths.h"
#include "support/CapturedOutput.h"
#include "support/TestEnvironment.h"
#include "panels/SlidePreviewView.h"
#include "support/Motions.h"
#include "render/SlideLayout.h"
#include "render/SlidePictureCache.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class SlidePreviewViewTest : public PanelsTest {};

ImageBlock imageOf(double height)
{
    return ImageBlock{QUuid::createUuid(), ContentAlignment::center, QString(), height, 0};
}

TableBlock tableOf(int rows)
{
    // The constructor decides how many rows a table starts with, so the loops trim or grow it from
    // there to exactly the number asked for. At most one of them does any work.
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 2, true, false);
    while (table.rows.size() > rows)
        table.removeRow(table.rows.size() - 1);
    while (table.rows.size() < rows)
        table.addRow(table.rows.size() - 1, true);
    return table;
}

TextBlock notes() { return TextBlock{QUuid::createUuid(), BlockType::presenterNotes, ContentAlignment::leading, "notes", std::nullopt}; }

Slide slideOf(QList<ContentBlock> blocks)
{
    Slide slide(QUuid::createUuid(), {});
    slide.blocks = std::move(blocks);
    return slide;
}

QMimeData* payload(const QUuid& slideId)
{
    auto* data = new QMimeData;
    // The source block is a null id and the source index is 0 whatever slide is dragged, so a drop
    // has only the slide id to find the slide by. The caller owns the returned data.
    data->setData(TransferType::slide(), SlideTransferable{slideId, QUuid(), 0}.encode());
    return data;
}

// Notes in a log the object name of each watched widget as it is painted.
class PaintLog : public QObject {
public:
    // The log is kept by reference and has to outlive the painting of the watched widgets.
    explicit PaintLog(QStringList& log) : m_log(log) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_log.append(watched->objectName());
        // Returning false lets the paint go on to the widget. The filter sees the event first, so
        // a name is logged just before the widget draws.
        return false;
    }

private:
    QStringList& m_log;
};

} // namespace

TEST_F(SlidePreviewViewTest, MeasuresTheContentColumnAsTheThumbnailDrawsIt)
{
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 90;
    theme.elementSpacing = 20;
    const double available = 1080 - 2 * 90; // A in reference units
    // Expected heights are reference units times width / 1920. At 192 wide an image of 600 gives
    // 60 points, and three rows give 18.6, so a row is 62 units. Notes add neither height nor a
    // gap: 100 + 20 + 100 = 220. For the limit, 818 + 20 + 62 = 900 just fits, which is 159.375
    // points at 340 wide, while 901 overflows.
    const struct {
        const char* name;
        QList<ContentBlock> blocks;
        double width;
        double points;
        bool overflows;
    } cases[] = {
        {"no blocks", {}, 192, 0, false},
        {"notes only", {notes(), notes()}, 192, 0, false},
        {"image of 600 at w 192", {imageOf(600)}, 192, 60, false},
        {"table of 3 rows at w 192", {tableOf(3)}, 192, 18.6, false},
        {"gap between, none after notes", {imageOf(100), notes(), imageOf(100), notes()}, 1920, 220, false},
        {"content exactly A high", {imageOf(available - 20 - 62), tableOf(1)}, 340, available * 340 / 1920, false},
        {"one unit more", {imageOf(available - 20 - 61), tableOf(1)}, 340, (available + 1) * 340 / 1920, true},
    };
    for (const auto& c : cases) {
        const SlidePreviewView::Measure measured = SlidePreviewView::measure(slideOf(c.blocks), theme, c.width);
        EXPECT_NEAR(measured.height, c.points, 1e-9) << c.name;
        EXPECT_EQ(measured.overflows, c.overflows) << c.name;
    }

    // Text is measured with the renderer's own layout, so the badge agrees with the drawing.
    const Slide text = slideOf({TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                          QString(400, u'w').replace(QRegularExpression("(w{9})"), "\\1 "), std::nullopt},
                                notes()});
    // The text is 400 letters with a space after every ninth, which gives the line breaking places
    // to wrap.
    const SlidePreviewView::Measure measured = SlidePreviewView::measure(text, theme, 340);
    const SlideLayout layout(text, theme, 340.0 / 1920, SlideImageSource());
    // referenceHeight is compared with the layout's column as it is, without the width / 1920
    // factor that height carries.
    EXPECT_NEAR(measured.referenceHeight, layout.column.height(), 1e-9);
    EXPECT_TRUE(measured.overflows);
}

TEST_F(SlidePreviewViewTest, ReportsOverflowOnFirstShowAndOnHeightChangesOnly)
{
    const Slide slide = slideOf({imageOf(100)});
    start({section({storyBlock("Idea", {slide})})});
    QList<bool> reports;
    // Placed by hand, so no layout pass changes its width behind the test's back.
    window = std::make_unique<QWidget>();
    window->resize(340, 300);
    auto* thumbnail = new SlidePreviewView(*viewModel, window.get());
    thumbnail->setOnOverflowChange([&](bool overflows) { reports.append(overflows); });
    thumbnail->setSlide(slide, viewModel->presentation().theme, false, 0, block(0, 0));
    thumbnail->setGeometry(0, 0, 340, 191);
    // Setting a slide and a size on a hidden thumbnail must not report yet; the first report
    // belongs to the show below.
    EXPECT_TRUE(reports.isEmpty());
    window->show();
    QApplication::processEvents();
    // The first show reports even a plain false, so a listener learns the starting state and need
    // not assume one.
    EXPECT_EQ(reports, QList<bool>{false});

    // The same content again, or a selection change, reports nothing.
    thumbnail->setSlide(slide, viewModel->presentation().theme, true, 0, block(0, 0));
    EXPECT_EQ(reports.size(), 1);
    // The copy keeps the slide's id, so it is the changed content that has to trigger the next
    // report.
    Slide taller = slide;
    taller.blocks = {imageOf(5000)};
    thumbnail->setSlide(taller, viewModel->presentation().theme, true, 0, block(0, 0));
    EXPECT_EQ(reports, (QList<bool>{false, true}));
    // A new width is a new height.
    thumbnail->resize(300, 169);
    QApplication::processEvents();
    // The verdict stays true, yet it is reported again: narrowing from 340 to 300 scales the
    // measured height down, and reports follow the height rather than the verdict.
    EXPECT_EQ(reports, (QList<bool>{false, true, true}));
}

TEST_F(SlidePreviewViewTest, RepaintsWhenItsOwnPictureArrivesOnly)
{
    SlidePictureCache cache;
    // The cache is installed before any thumbnail exists, so that the counts below cover these two
    // thumbnails alone.
    ScopedShared<SlidePictureCache> installedCache(cache);
    const Slide first = slideOf({TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, "One", std::nullopt}});
    const Slide second = slideOf({TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, "Two", std::nullopt}});
    start({section({storyBlock("Idea", {first, second})})});
    window = std::make_unique<QWidget>();
    window->resize(340, 400);
    QStringList log;
    PaintLog paintLog(log);
    const auto thumbnailOf = [&](const Slide& slide, int top, const QString& name) {
        auto* thumbnail = new SlidePreviewView(*viewModel, window.get());
        thumbnail->setObjectName(name);
        thumbnail->setSlide(slide, viewModel->presentation().theme, false, 0, block(0, 0));
        thumbnail->setGeometry(0, top, 320, 180);
        thumbnail->installEventFilter(&paintLog);
        return thumbnail;
    };
    thumbnailOf(first, 0, QStringLiteral("first"));
    SlidePreviewView* later = thumbnailOf(second, 200, QStringLiteral("later"));
    // A child hidden explicitly stays hidden when its window is shown, so this one is not painted
    // and asks for no picture.
    later->hide();
    // Arrivals go into the same list as paints, which lets positions in the list tell what came
    // before what.
    QObject::connect(&cache, &SlidePictureCache::pictureReady, [&] { log.append(QStringLiteral("ready")); });
    const auto paintedAfterArrival = [&](const QString& name) {
        // Compares the last paint of the name with the first arrival. A paint before the arrival
        // is not enough, since that is the one that asked for the picture.
        return log.contains(QStringLiteral("ready")) && log.lastIndexOf(name) > log.indexOf(QStringLiteral("ready"));
    };

    // Only the painted thumbnail asks; its picture's arrival paints it again.
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintedAfterArrival(QStringLiteral("first")); }, 5000));
    EXPECT_FALSE(log.contains(QStringLiteral("later")));
    EXPECT_EQ(cache.count(), 1);

    // Once it has its picture, another thumbnail's arrival leaves it alone.
    log.clear();
    later->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintedAfterArrival(QStringLiteral("later")); }, 5000));
    // Gives an unwanted repaint of the first thumbnail the chance to reach the log before it is
    // checked.
    QApplication::processEvents();
    // If the first thumbnail was not painted at all, lastIndexOf gives -1, which passes too. A
    // paint before the arrival is also allowed, as showing the neighbour may cause one.
    EXPECT_LT(log.lastIndexOf(QStringLiteral("first")), log.indexOf(QStringLiteral("ready")));
    EXPECT_EQ(cache.count(), 2);
}

// A thumbnail drawn while no picture decoder could be started says so in place of its picture;
// once a decoder can be started again it is drawn again with the picture, whether another view's
// picture is decoded meanwhile or nothing else asks for one.
TEST_F(SlidePreviewViewTest, AThumbnailDrawnWhilePicturesCouldNotBeShownIsDrawnAgainOnceTheyCan)
{
    ScopedAppPaths paths;
    // QImage::save does not create folders, so the images folder has to exist before photo()
    // writes to it.
    QDir().mkpath(AppPaths::imagesFolder());
    const QColor green(30, 160, 90);
    const auto photo = [&](const QString& name) {
        const QString path = AppPaths::imagesFolder() + u'/' + name;
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(green);
        picture.save(path);
        return path;
    };
    const auto greenIn = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAbs(image.pixelColor(x, y).green() - green.green()) <= 6
                         && qAbs(image.pixelColor(x, y).red() - green.red()) <= 6;
        return count;
    };
    PictureDecoders& decoders = PictureDecoders::shared();
    // The decoders are shared beyond this test, so they are reset however it ends, including when
    // an ASSERT returns early.
    const auto backToTheDecoder = qScopeGuard([&] { decoders.reset(); });
    QTemporaryDir folder;
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"another view's picture decoded meanwhile",
         [&] { EXPECT_TRUE(ImageDecoder::decodeFile(photo(QStringLiteral("other.png")), QSize(60, 40))); }},
        {"nothing else asking", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlidePictureCache cache;
        ScopedShared<SlidePictureCache> installedCache(cache);
        ImageBlock image = imageOf(600);
        // A fresh file name for each case keeps a picture from an earlier case from being mistaken
        // for this one.
        image.imagePath = photo(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png"));
        const Slide slide = slideOf({image});
        start({section({storyBlock("Idea", {slide})})});
        window = std::make_unique<QWidget>();
        window->resize(340, 200);
        auto* thumbnail = new SlidePreviewView(*viewModel, window.get());
        thumbnail->setSlide(slide, viewModel->presentation().theme, false, 0, block(0, 0));
        thumbnail->setGeometry(0, 0, 320, 180);
        QSignalSpy ready(&cache, &SlidePictureCache::pictureReady);

        {
            CapturedOutput output;
            // The program is replaced before the window is shown, because the first paint is what
            // asks for the picture. The path lies in a new, empty folder, so there is nothing to
            // start.
            decoders.setProgram(folder.filePath(QStringLiteral("missing/decoder")));
            window->show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty(); }, 20000));
            QApplication::processEvents();
        }
        const QImage unshown = thumbnail->grab().toImage();
        ASSERT_LT(greenIn(unshown), 100) << "no picture while no decoder can be started";

        decoders.setProgram(PictureDecoders::defaultProgram());
        c.meanwhile();
        // Each try grabs the thumbnail, which paints it afresh. A 320 by 180 thumbnail has 57,600
        // points, so more than 5000 green pixels means the photo itself is there, well clear of
        // the limit of 100 above.
        EXPECT_TRUE(QTest::qWaitFor([&] { return greenIn(thumbnail->grab().toImage()) > 5000; }, 60000))
            << "the thumbnail drawn again with its picture";
        // The thumbnail has to go before the next round replaces the view model and this round's
        // cache leaves scope.
        window.reset();
    }
}

TEST_F(SlidePreviewViewTest, DropsPutTheDraggedSlideRightBeforeTheTarget)
{
    // The dragged slide is taken out before its new place counts. For 1 onto 3, removing 1 leaves
    // 2, 3, 4, and going in before 3 gives 2, 1, 3, 4. Using the target's old index 2 after the
    // removal would give 2, 3, 1, 4 instead.
    const struct {
        const char* name;
        int dragged; // slide number 1..6: 1-4 in the first block, 5-6 in the second
        int target;
        bool accepted;
        QList<int> first;
        QList<int> second;
    } cases[] = {
        {"4 onto 2", 4, 2, true, {1, 4, 2, 3}, {5, 6}},
        {"1 onto 3", 1, 3, true, {2, 1, 3, 4}, {5, 6}},
        {"onto itself", 2, 2, false, {1, 2, 3, 4}, {5, 6}},
        {"from another block", 6, 3, true, {1, 2, 6, 3, 4}, {5}},
    };
    for (const auto& c : cases) {
        QList<Slide> slides;
        for (int i = 1; i <= 6; ++i)
            slides.append(textSlide(QString::number(i)));
        // The blocks hold copies of the slides with the same ids, so the local list can still
        // translate ids into numbers after a drop has moved them.
        start({section({storyBlock("A", slides.mid(0, 4)), storyBlock("B", slides.mid(4))})});
        const auto number = [&](const QUuid& id) {
            for (int i = 0; i < 6; ++i)
                if (slides[i].id == id)
                    return i + 1;
            // Zero marks an id that is none of the six, so a stray slide shows up as a mismatch.
            return 0;
        };
        const auto numbers = [&](qsizetype index) {
            QList<int> result;
            for (const QUuid& id : slideIds(0, index))
                result.append(number(id));
            return result;
        };
        const Slide& target = slides[c.target - 1];
        // The thumbnail lives for one round and is destroyed before the next start() replaces its
        // view model. It is not shown, as the events are sent to it directly.
        SlidePreviewView thumbnail(*viewModel);
        thumbnail.setSlide(target, viewModel->presentation().theme, false, 0, block(0, 0));
        thumbnail.resize(340, 200);
        std::unique_ptr<QMimeData> data(payload(slides[c.dragged - 1].id));
        // The fixture's list runs on through the rounds, so it is emptied for the count of 2 to
        // hold in each.
        haptics.clear();
        // Entering is accepted even for the thumbnail's own slide; only the drop turns that case
        // down.
        EXPECT_TRUE(sendDrag(&thumbnail, QEvent::DragEnter, data.get())) << c.name;
        EXPECT_TRUE(thumbnail.isDropTarget());
        EXPECT_EQ(sendDrag(&thumbnail, QEvent::Drop, data.get()), c.accepted) << c.name;
        EXPECT_FALSE(thumbnail.isDropTarget());
        // One change on becoming the target and one on ceasing to be it, whether or not the drop
        // was accepted.
        EXPECT_EQ(levelChanges(), 2) << c.name;
        EXPECT_EQ(numbers(0), c.first) << c.name;
        EXPECT_EQ(numbers(1), c.second) << c.name;
    }
}

TEST_F(SlidePreviewViewTest, HoverShowsTheIndicatorAboveThePictureAndTapsSelectOnlyOnThePicture)
{
    const Slide slide = textSlide("One");
    start({section({storyBlock("A", {slide, textSlide("Two")})})});
    int taps = 0;
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* thumbnail = new SlidePreviewView(*viewModel);
    thumbnail->setOnTap([&] { ++taps; });
    thumbnail->setSlide(slide, viewModel->presentation().theme, true, 0, block(0, 0));
    layout->addWidget(thumbnail);
    // The stretch takes up the spare height, so the thumbnail's own height can be checked against
    // 16:9.
    layout->addStretch();
    window->resize(340, 400);
    window->show();
    QApplication::processEvents();
    const int plain = thumbnail->height();
    EXPECT_EQ(plain, qRound(thumbnail->width() * 9.0 / 16));

    // The id belongs to no slide in the presentation. That is enough here, since the drag only
    // hovers and leaves without a drop.
    std::unique_ptr<QMimeData> data(payload(QUuid::createUuid()));
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("words");
    // Data without a slide is refused at the door and plays no haptic.
    EXPECT_FALSE(sendDrag(thumbnail, QEvent::DragEnter, text.get()));
    EXPECT_EQ(levelChanges(), 0);
    sendDrag(thumbnail, QEvent::DragEnter, data.get());
    sendDrag(thumbnail, QEvent::DragMove, data.get());
    // The move that follows the enter adds no second haptic, because the target has not changed.
    EXPECT_EQ(levelChanges(), 1);
    // The room for the indicator opens gradually, so heights are compared only once the motion has
    // settled and the layout has caught up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(thumbnail->height(), plain + SlidePreviewView::indicatorHeight + SlidePreviewView::spacing);
    EXPECT_EQ(thumbnail->pictureRect().top(), SlidePreviewView::indicatorHeight + SlidePreviewView::spacing);
    snapshot(window.get(), QStringLiteral("panels-thumbnail-drop-target"));
    // A tap on the indicator does nothing.
    QTest::mouseClick(thumbnail, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 0);
    sendDrag(thumbnail, QEvent::DragLeave, nullptr);
    EXPECT_EQ(levelChanges(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(thumbnail->height(), plain);
    // The picture has moved back up by now, so its rectangle is asked for again and not reused
    // from the hover.
    QTest::mouseClick(thumbnail, Qt::LeftButton, {}, thumbnail->pictureRect().center());
    EXPECT_EQ(taps, 1);
}

TEST_F(SlidePreviewViewTest, ADragCarriesTheSlideItsBlockAndPosition)
{
    const Slide slide = textSlide("One");
    start({section({storyBlock("A", {textSlide("Zero"), slide})})});
    SlidePreviewView thumbnail(*viewModel);
    thumbnail.resize(340, 192);
    // The slide is second in its block, so the expected index 1 cannot be confused with a default
    // of 0.
    thumbnail.setSlide(slide, viewModel->presentation().theme, false, 1, block(0, 0));
    // dragData() hands over ownership, and no drag has to be started to inspect what it would
    // carry.
    std::unique_ptr<QMimeData> data(thumbnail.dragData());
    const SlideTransferable decoded = SlideTransferable::decode(data->data(TransferType::slide()));
    EXPECT_EQ(decoded.slideId, slide.id);
    EXPECT_EQ(decoded.sourceBlockId, block(0, 0).id);
    EXPECT_EQ(decoded.sourceSlideIndex, 1);
    const QImage picture = thumbnail.dragPicture().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0); // rounded corner
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2).alpha(), 255);
}

// The indicator comes in on the targeting spring, growing from 90 % as its room opens, and
// goes the same way; a change midway turns back from where it is.
TEST_F(SlidePreviewViewTest, TheDropIndicatorComesAndGoesWithTheTargetingSpring)
{
    const Slide slide = textSlide("One");
    start({section({storyBlock("A", {slide})})});
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* thumbnail = new SlidePreviewView(*viewModel);
    thumbnail->setSlide(slide, viewModel->presentation().theme, false, 0, block(0, 0));
    layout->addWidget(thumbnail);
    window->resize(340, 400);
    window->show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(thumbnail->indicatorReveal(), 0);

    std::unique_ptr<QMimeData> data(payload(QUuid::createUuid()));
    sendDrag(thumbnail, QEvent::DragEnter, data.get());
    EXPECT_TRUE(thumbnail->isDropTarget());
    // The target state flips at once, while the reveal lags behind it on the spring.
    EXPECT_LT(thumbnail->indicatorReveal(), 1);
    // Waits until the indicator is clearly part way in, so that the leave interrupts a motion
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnail->indicatorReveal() > 0.3; }, 10000));
    const double midway = thumbnail->indicatorReveal();
    sendDrag(thumbnail, QEvent::DragLeave, nullptr);
    EXPECT_FALSE(thumbnail->isDropTarget());
    // No events are processed between the reading and the leave, so even a tiny difference would
    // mean a jump at the turn.
    EXPECT_NEAR(thumbnail->indicatorReveal(), midway, 1e-9) << "it turns back from where it is";
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
    EXPECT_DOUBLE_EQ(thumbnail->indicatorReveal(), 0);
    // With the indicator gone its room is closed as well, and the picture starts at the top again.
    EXPECT_EQ(thumbnail->pictureRect().top(), 0);
}
