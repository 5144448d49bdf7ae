/*
 * Checks how the canvas turns its measured size into a layout, when it publishes that layout, and
 * how the slide card and the background follow from it. The pure calculation is tested by itself
 * first; the other tests show real widgets. A layout exists only after the first showing, and the
 * card and its blocks wait for it.
 */
#include "canvas/AutoLayoutCanvasCard.h"
#include "canvas/BaseCanvasView.h"
#include "platform/NamedColors.h"

#include "CanvasFixtures.h"

#include <QApplication>
#include <QSignalSpy>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using BaseCanvas = CanvasTest;

// The chrome takes 20 from the width and 70 from the height; then the margins go off. For 1000 x
// 800 that is 980 x 730, less 54 and 36 + 10, giving 926 x 684. The trailing 54 is kept only when
// the content is wider than 600, and neither side falls below 100.
TEST_F(BaseCanvas, LayoutOfAMeasuredSize)
{
    const struct {
        QSizeF measured;
        double scale;
        QSizeF available;
        double trailing;
    } cases[] = {
        {{1000, 800}, 1, {926, 684}, 54},
        {{500, 300}, 1, {480, 184}, 0},
        {{100, 150}, 1, {100, 100}, 0},   // the floor keeps the margins
        {{20, 30}, 1, {100, 100}, 0},
        {{620, 400}, 1, {600, 284}, 0},   // a content width of exactly 600 keeps no column
        {{620.5, 400}, 2, {546.5, 284}, 54}, // 600.5 wide: the column takes 54
        {{1000.2, 800}, 1, {926, 684}, 54}, // rounded to whole device pixels
        {{1000.3, 800}, 2, {926.5, 684}, 54},
        {{1000.4, 800}, 0.5, {926, 684}, 54}, // a scale below 1 counts as 1
        {{1000.4, 800}, 0, {926, 684}, 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.measured.width() << " x " << c.measured.height() << " @" << c.scale);
        // Rounding depends on the scale: 1000.3 leaves 926.3, which at scale 2 is 1852.6 device
        // pixels, rounded to 1853 and so 926.5.
        const CanvasLayout layout = BaseCanvasView::layoutFor(c.measured, c.scale, CanvasConfiguration::standard());
        EXPECT_EQ(layout.availableSize.width(), c.available.width());
        EXPECT_EQ(layout.availableSize.height(), c.available.height());
        EXPECT_EQ(layout.margins, (CanvasLayout::Margins{36, 0, 10, c.trailing}));
    }
}

// Counts callback and signal side by side, since a repeated layout would make listeners work for
// nothing.
TEST_F(BaseCanvas, FirstShowPublishesOnceAndEqualSizesNothing)
{
    int calls = 0;
    std::optional<CanvasLayout> reported;
    BaseCanvasView canvas(new QWidget, new QWidget, CanvasConfiguration::standard(), [&](const CanvasLayout& layout) {
        ++calls;
        reported = layout;
    });
    QSignalSpy changed(&canvas, &BaseCanvasView::canvasLayoutChanged);
    canvas.resize(1000, 800);
    EXPECT_FALSE(canvas.canvasLayout()) << "no layout before the first showing";
    EXPECT_EQ(calls, 0);

    canvas.show();
    QApplication::processEvents();
    ASSERT_TRUE(canvas.canvasLayout());
    EXPECT_EQ(calls, 1) << "first show and first resize come together, yet one callback";
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reported, canvas.canvasLayout());
    EXPECT_EQ(canvas.canvasLayout()->availableSize, QSizeF(926, 684));

    // These leave widths of 926.2 and 926.3, which both become 926 at a scale of 1. At scale 2
    // they would differ, 926 against 926.5.
    canvas.updateLayout({1000.2, 800});
    canvas.updateLayout({1000.3, 800});
    EXPECT_EQ(calls, 1) << "sizes that round to the same pixels yield the same layout";

    canvas.resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(calls, 2);
    // 500 leaves a content width of 480, below the limit of 600, so the column goes away.
    EXPECT_EQ(canvas.canvasLayout()->margins.trailing, 0);
}

TEST_F(BaseCanvas, WithoutACallbackTheLayoutIsStillPublished)
{
    BaseCanvasView canvas(new QWidget, new QWidget);
    QSignalSpy changed(&canvas, &BaseCanvasView::canvasLayoutChanged);
    canvas.resize(800, 600);
    canvas.show();
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(canvas.canvasLayout());
}

TEST_F(BaseCanvas, TheCardHasNoFixedFrameBeforeTheFirstMeasurementThenFillsTheContentArea)
{
    start({textBlock(BlockType::h1, QStringLiteral("Title"))});
    EXPECT_FALSE(host->card()->fixedFrame());
    EXPECT_FALSE(host->view(slide().blocks[0].id())) << "blocks wait for a layout";

    host->showAt({1000, 800});
    ASSERT_TRUE(host->card()->fixedFrame());
    // 926 + 54 by 684 + 36 + 10.
    EXPECT_EQ(*host->card()->fixedFrame(), QSizeF(980, 730)) << "available size plus margins: the content area";
    EXPECT_EQ(host->card()->cardRect().size(), QSize(980, 730));
    EXPECT_EQ(slideViewModel->canvasLayout(), host->canvas()->canvasLayout());
    // The card sits in the room left by the chrome: 10 in from the sides, below the toolbar.
    const QPoint cardTopLeft = host->card()->mapTo(host->canvas(), host->card()->cardRect().topLeft());
    // The rest adds up to the canvas: 60 + 730 + 10 is 800 high, and 10 + 980 + 10 is 1000 wide.
    EXPECT_EQ(cardTopLeft, QPoint(10, 2 + 46 + 12));
}

TEST_F(BaseCanvas, GradientRunsFromTheCentreToTheEdgeColour)
{
    BaseCanvasView canvas(new QWidget, new QWidget);
    canvas.resize(1000, 800);
    const QImage picture = snapshot(&canvas, QStringLiteral("canvas-gradient"));
    EXPECT_TRUE(near(picture.pixelColor(1, 1), NamedColors::radialEdge(), 2)) << "the corners keep the edge colour";
    // The middle of the left side, 500 from the centre, is much nearer than a corner and must have
    // reached the edge colour too, with slightly more tolerance.
    EXPECT_TRUE(near(picture.pixelColor(1, 400), NamedColors::radialEdge(), 3));
    EXPECT_TRUE(near(picture.pixelColor(500, 400), NamedColors::radialCenter(), 2));
}

} // namespace
