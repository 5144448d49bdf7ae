/*
 * Exercises resizing an image block by its drag handle, first as plain arithmetic, then with
 * synthetic mouse events, then on a real canvas. A drag's screen travel, divided by the canvas
 * scale, is added to the height at the press and written to the slide on each move past the start
 * distance, which presentationChanged makes countable. The handle-only tests need a canvas layout
 * set by hand, as no canvas is shown to supply one. The last tests check where a focused block
 * places its handle and how the mode switcher reports and marks a choice.
 */
#include "canvas/ContentBlockControlButton.h"
#include "canvas/ContentBlockView.h"
#include "canvas/ImageContentBlockHandle.h"
#include "canvas/ImageModeSwitcher.h"
#include "document/ImagePickerService.h"
#include "platform/NamedColors.h"
#include "support/ShownPicturesWait.h"

#include "CanvasFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A mouse event whose screen position is given apart from the widget's own, as when the
// widget moves under a still pointer.
void mouse(QWidget* widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButtons buttons)
{
    // Qt reports a move with no changed button, and the held ones only in the buttons mask. A
    // press or release names the left button, so a release is sent with an empty mask.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so a test can check the height and the write count on the next
    // line.
    QApplication::sendEvent(widget, &event);
}

// The offset is in screen points and the height in slide units. At 1200 x 700 the scale is 0.625,
// so 100 points add 160 and 400 becomes 560. At 600 x 500 it is half that, so 40 points add 128.
// Without a layout 100 points add 240. Results below 50 are raised to 50: 400 with -300 would give
// -80.
TEST(ImageContentBlockHandleHeight, FollowsTheCanvasScale)
{
    const auto layout = [](double width, double height) {
        return std::optional<CanvasLayout>(CanvasLayout{{width, height}, {36, 0, 10, 54}});
    };
    const struct {
        std::optional<CanvasLayout> layout;
        double initial, offset, expected;
    } cases[] = {
        {layout(1200, 700), 400, 100, 560},  {layout(1200, 700), 400, -300, 50}, {std::nullopt, 400, 100, 640},
        {layout(600, 500), 400, 40, 528},    {layout(1920, 1080), 400, 0, 400},  {layout(700, 900), 200, -200, 50},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ImageContentBlockHandle::resizedHeight(c.initial, c.offset, c.layout), c.expected)
            << c.initial << " + " << c.offset;
}

// One handle standing alone for the image block at index 1, with every change of the presentation
// counted in writes.
class Handle : public CanvasTest {
protected:
    void SetUp() override
    {
        start({textBlock(BlockType::h1, QStringLiteral("Title")), image(QString(), 400)});
        id = slide().blocks[1].id();
        QObject::connect(presentationViewModel.get(), &PresentationViewModel::presentationChanged, [this] { ++writes; });
        // This size gives the scale of 0.625 that the drag test divides by, so changing it changes
        // the heights expected there.
        slideViewModel->setCanvasLayout(CanvasLayout{{1200, 700}, {36, 0, 10, 54}});
        handle = std::make_unique<ImageContentBlockHandle>(id, presentationViewModel->selectedSlideBinding(),
                                                           *slideViewModel, *presentationViewModel);
        handle->show();
    }

    void TearDown() override
    {
        // The handle was built on the fixture's view models, so it goes before the base class
        // tears down.
        handle.reset();
        CanvasTest::TearDown();
    }

    // Read from the slide on every call, so it shows what was really written and not what the
    // handle holds.
    double height() const { return slide().blocks[1].imageBlock()->imageHeight; }

    QUuid id;
    int writes = 0;
    std::unique_ptr<ImageContentBlockHandle> handle;
};

TEST_F(Handle, StartsAfterTenPointsOnTheScreenAndWritesOnEveryMove)
{
    // The point is the same in the widget for nearly all later events, while the screen position
    // passed beside it carries the movement.
    const QPointF at(20, 11);
    const QPointF screen = handle->mapToGlobal(at);
    mouse(handle.get(), QEvent::MouseButtonPress, at, screen, Qt::LeftButton);
    mouse(handle.get(), QEvent::MouseMove, at + QPointF(0, 9), screen + QPointF(0, 9), Qt::LeftButton);
    EXPECT_EQ(writes, 0) << "below the start distance";
    EXPECT_FALSE(handle->isResizing());

    // The handle moves down with the growing block while the pointer goes on: only the
    // screen position counts.
    int expectedWrites = 0;
    // Each offset counts from the press, not from the move before, so the heights are 440, 480 and
    // 560. Adding up the moves would give 680 at the last one.
    for (const double offset : {25.0, 50.0, 100.0}) {
        mouse(handle.get(), QEvent::MouseMove, at, screen + QPointF(0, offset), Qt::LeftButton);
        EXPECT_EQ(writes, ++expectedWrites);
        EXPECT_DOUBLE_EQ(height(), 400 + offset / 0.625);
    }
    mouse(handle.get(), QEvent::MouseButtonRelease, at, screen + QPointF(0, 100), Qt::NoButton);
    EXPECT_FALSE(handle->isResizing());

    // A second drag starts from the height the first one left.
    mouse(handle.get(), QEvent::MouseButtonPress, at, screen, Qt::LeftButton);
    // The drag begins at 560, and 50 points upwards take off 80, leaving 480. Starting from the
    // original 400 would give 320.
    mouse(handle.get(), QEvent::MouseMove, at, screen + QPointF(0, -50), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(height(), 560 - 80);
    // 1000 points upwards would take 1600 from 560, so the minimum of 50 applies.
    mouse(handle.get(), QEvent::MouseMove, at, screen + QPointF(0, -1000), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(height(), 50) << "never below the minimum";
    mouse(handle.get(), QEvent::MouseButtonRelease, at, screen, Qt::NoButton);

    // Moves without a press change nothing.
    const int before = writes;
    mouse(handle.get(), QEvent::MouseMove, at, screen + QPointF(0, 80), Qt::NoButton);
    EXPECT_EQ(writes, before);
}

TEST_F(Handle, IconAndCapsuleInTheSlidesContrastColour)
{
    const struct {
        std::optional<RGBColor> overrideColor;
        bool alternative;
        QColor contrast;
    } cases[] = {
        {std::nullopt, false, Qt::black},
        {std::nullopt, true, Qt::white},
        {rgb(0, 0, 0), false, Qt::white},
        {rgb(250, 250, 250), true, Qt::black}, // the slide's own colour wins over the theme's
    };
    for (const auto& c : cases) {
        Slide changed = slide();
        changed.overrideColor = c.overrideColor;
        changed.usesAltScheme = c.alternative;
        // The slide is a copy, so the change counts only once it is set through the binding. The
        // handle is then refreshed before its colour is read.
        presentationViewModel->selectedSlideBinding().set(changed);
        handle->refresh();
        EXPECT_EQ(handle->contrastColor(), c.contrast);

        // Drawn over the slide's colour, as on the card.
        const QColor background = ContentBlockRules::slideBackgroundColor(slide(), presentationViewModel->presentation().theme);
        QImage picture(handle->size(), QImage::Format_ARGB32);
        picture.fill(background);
        // Only the children are drawn, without the window's background, so the fill stays visible
        // behind the translucent capsule.
        handle->render(&picture, {}, {}, QWidget::DrawChildren);
        int iconPixels = 0;
        // Scans one row through the icon for pixels close to the contrast colour. One is enough,
        // as the arrows leave gaps.
        for (int x = 12; x < 28; ++x)
            iconPixels += near(picture.pixelColor(x, 11), c.contrast, 60) ? 1 : 0;
        EXPECT_GT(iconPixels, 0) << "the arrows";
        QColor capsule = background;
        const double a = 0.2;
        // Source-over blending worked out by hand: on a black slide the contrast is white, so each
        // channel is 0 * 0.8 + 255 * 0.2 = 51.
        capsule.setRgbF(float(background.redF() * (1 - a) + c.contrast.redF() * a),
                        float(background.greenF() * (1 - a) + c.contrast.greenF() * a),
                        float(background.blueF() * (1 - a) + c.contrast.blueF() * a));
        EXPECT_TRUE(near(picture.pixelColor(5, 11), capsule, 8)) << "the capsule at 0.2";
    }
}

using HandleOnCanvas = CanvasTest;

TEST_F(HandleOnCanvas, AFocusedImageBlockShowsItsHandle)
{
    const QString folder = ImagePickerService::tempImagesDirectory();
    start({textBlock(BlockType::h2, QStringLiteral("Where the time goes")),
           image(quarters(folder + QStringLiteral("/chart.png"), {600, 300}), 300, 8),
           textBlock(BlockType::body, QStringLiteral("Most of it waits in queues between teams."))},
          Theme::defaultTheme());
    // A wide and a narrow canvas, so that the controls can lie beside the block or in a row. The
    // view is looked up again after each resize.
    for (const QSize size : {QSize(1000, 760), QSize(560, 700)}) {
        host->showAt(size);
        ASSERT_TRUE(awaitPictures());
        ContentBlockView* view = viewAt(1);
        slideViewModel->focusBlock(view->contentBlock().id(), presentationViewModel.get());
        host->settleFocus();
        ASSERT_TRUE(view->imageHandle());
        EXPECT_TRUE(view->imageHandle()->isVisible());
        EXPECT_FALSE(viewAt(0)->imageHandle()) << "only image blocks have one";
        // The geometry is relative to the controls' area. Shifting it by that area's corner puts
        // it in the block view's coordinates, where it can be compared with controlsRect.
        const QRect handle = view->imageHandle()->geometry().translated(view->controlsRect().topLeft());
        const QRect button = view->controlButton()->geometry().translated(view->controlsRect().topLeft());
        EXPECT_FALSE(handle.intersects(button));
        if (view->arrangement() == ContentBlockRules::Arrangement::side) {
            // QRect's bottom() and right() are the last pixel inside, one less than the true edge,
            // hence the + 1 on both sides. The handle ends 6 above the area's foot here, and 12
            // before its right end in a row.
            EXPECT_EQ(handle.bottom() + 1, view->controlsRect().bottom() + 1 - 6) << "at the foot of the column";
        } else {
            EXPECT_EQ(handle.right() + 1, view->controlsRect().right() + 1 - 12) << "at the end of the row";
        }
        snapshot(host->canvas(), size.width() > 600 ? QStringLiteral("image-handle-side")
                                                     : QStringLiteral("image-handle-stacked"));
    }
}

TEST(ImageModeSwitcherTest, SelectsByClickWithTheDotOnTheSelectedItemOnly)
{
    // A plain TEST has no fixture to run the suite's set-up, so it is called here before the first
    // widget is made.
    UiTest::SetUpTestSuite();
    QWidget frame;
    frame.resize(320, 100);
    auto* switcher = new ImageModeSwitcher(ImageSwitcherModes::crop, {}, &frame);
    switcher->move((320 - switcher->sizeHint().width()) / 2, 25);
    switcher->resize(switcher->sizeHint());
    frame.show();
    EXPECT_EQ(switcher->height(), 50);
    QList<ImageSwitcherModes> changes;
    QObject::connect(switcher, &ImageModeSwitcher::selectedSwitcherModeChanged,
                     [&](ImageSwitcherModes mode) { changes.append(mode); });

    const auto dotShown = [&](ImageSwitcherModes mode) {
        QAbstractButton* item = switcher->item(mode);
        const QImage picture = item->grab().toImage();
        // Samples the middle of the item, 3 pixels from its top, where the dot sits when shown.
        return near(picture.pixelColor(item->width() / 2, 3), NamedColors::accentColor(), 40);
    };
    EXPECT_TRUE(dotShown(ImageSwitcherModes::crop));
    EXPECT_FALSE(dotShown(ImageSwitcherModes::rotate));

    QTest::mouseClick(switcher->item(ImageSwitcherModes::round), Qt::LeftButton);
    EXPECT_EQ(switcher->selectedSwitcherMode(), ImageSwitcherModes::round);
    EXPECT_TRUE(dotShown(ImageSwitcherModes::round));
    EXPECT_FALSE(dotShown(ImageSwitcherModes::crop));
    QTest::mouseClick(switcher->item(ImageSwitcherModes::round), Qt::LeftButton);
    EXPECT_EQ(switcher->selectedSwitcherMode(), ImageSwitcherModes::round) << "a second click keeps it";
    EXPECT_TRUE(switcher->item(ImageSwitcherModes::round)->isChecked());
    // Two clicks on Round leave one entry: choosing the mode already selected sends no signal.
    EXPECT_EQ(changes, (QList<ImageSwitcherModes>{ImageSwitcherModes::round}));
    snapshot(&frame, QStringLiteral("image-mode-switcher"));
}

} // namespace
