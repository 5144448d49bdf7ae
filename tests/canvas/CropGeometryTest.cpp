/*
 * Checks the arithmetic of a crop rectangle and the overlay that lets a user drag it. The
 * rectangle is kept in fractions of the image, while drags, frames and presses are in points, so
 * the tests convert between the two with the image's size. The geometry functions are tested alone
 * first, then through the overlay, which needs its image frame set before it can place handles. A
 * drag runs press, move, release, and its state shows in the signal and in the painted grid.
 */
#include "canvas/CropGeometry.h"
#include "canvas/CropOverlayView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// Sums of fractions such as 0.1 and 0.2 are not exact in doubles, so each side is compared within
// a tiny tolerance.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CropGeometryTest, HandleDragsKeepTheRectangleInsideAndLargeEnough)
{
    const QSizeF image(400, 200);
    const QRectF whole(0, 0, 1, 1);
    // Only the edges a handle owns may move, and they stop at the image's border or 0.2 short of
    // the opposite edge. For bottomLeft the left edge would reach -0.3 and stops at 0, the right
    // edge stays at 0.8, and the bottom goes from 0.8 to 0.9, giving a width of 0.8 and a height
    // of 0.7.
    const struct {
        CropHandle handle;
        QRectF initial;
        QPointF translation; // in fractions of the image
        QRectF expected;
    } cases[] = {
        {CropHandle::bottomRight, whole, {-0.25, -0.5}, {0, 0, 0.75, 0.5}},
        {CropHandle::bottomRight, whole, {0.5, 0.3}, whole},
        {CropHandle::middleLeft, whole, {0.9, 0}, {0.8, 0, 0.2, 1}},
        {CropHandle::topCenter, {0, 0.5, 1, 0.5}, {0, -0.7}, whole},
        {CropHandle::topRight, whole, {0, 0.9}, {0, 0.8, 1, 0.2}},
        {CropHandle::topLeft, whole, {0.1, 0.2}, {0.1, 0.2, 0.9, 0.8}},
        {CropHandle::bottomLeft, {0.2, 0.2, 0.6, 0.6}, {-0.5, 0.1}, {0, 0.2, 0.8, 0.7}},
        {CropHandle::bottomCenter, {0, 0, 1, 0.5}, {0.3, 0.25}, {0, 0, 1, 0.75}},
        {CropHandle::middleRight, {0.1, 0.1, 0.5, 0.5}, {-0.1, 0.4}, {0.1, 0.1, 0.4, 0.5}},
        // An edge carried far past the opposite one stops minCropSize short of it.
        {CropHandle::middleLeft, whole, {1.5, 0}, {0.8, 0, 0.2, 1}},
        {CropHandle::middleRight, {0.3, 0, 0.5, 1}, {-2, 0}, {0.3, 0, 0.2, 1}},
        {CropHandle::topLeft, {0.1, 0.1, 0.5, 0.5}, {3, 3}, {0.4, 0.4, 0.2, 0.2}},
        {CropHandle::bottomRight, {0.1, 0.1, 0.5, 0.5}, {-3, -3}, {0.1, 0.1, 0.2, 0.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.handle) << " by " << c.translation.x() << ", " << c.translation.y());
        // The function takes the drag in points: -0.25 and -0.5 on the 400 x 200 image are both
        // -100.
        const QPointF points(c.translation.x() * image.width(), c.translation.y() * image.height());
        const QRectF result = CropGeometry::updateCropRect(c.handle, c.initial, points, image, 0.2);
        expectRect(result, c.expected);
        EXPECT_GT(result.width(), 0);
        EXPECT_GT(result.height(), 0);
    }
}

TEST(CropGeometryTest, FrameAndHandlesInTheImagesPoints)
{
    // A 400 x 200 image shown at (0, 100) of the stage.
    const QRectF frame = CropGeometry::cropFrame({0.5, 0.5, 0.5, 0.5}, {400, 200});
    // The frame is relative to the image's own corner: half of 400 and half of 200. The stage
    // position adds the image's offset of 100 down, which the overlay must also do below.
    EXPECT_EQ(frame, QRectF(200, 100, 200, 100));
    EXPECT_EQ(frame.translated(0, 100), QRectF(QPointF(200, 200), QPointF(400, 300)));
    EXPECT_EQ(CropGeometry::handlePosition(CropHandle::topCenter, frame), QPointF(300, 100));
    EXPECT_EQ(CropGeometry::handlePosition(CropHandle::middleRight, frame), QPointF(400, 150));
    EXPECT_EQ(CropGeometry::handlePosition(CropHandle::bottomLeft, frame), QPointF(200, 200));

    CropOverlayView overlay;
    overlay.setImageFrame({0, 100, 400, 200});
    overlay.setCropRect({0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(overlay.cropFrameInStage(), QRectF(200, 200, 200, 100));
    // The corner's arms run from the corner into the rectangle; a handle takes presses up to
    // ten points off its bars, the nearest handle winning, and none in the open middle.
    const struct {
        QPointF at;
        std::optional<CropHandle> handle;
    } presses[] = {
        {{201, 215}, CropHandle::topLeft},     {{215, 201}, CropHandle::topLeft},
        {{192, 202}, CropHandle::topLeft},     {{205, 192}, CropHandle::topLeft},
        {{300, 201}, CropHandle::topCenter},   {{300, 192}, CropHandle::topCenter},
        {{300, 209}, CropHandle::topCenter},   {{408, 250}, CropHandle::middleRight},
        {{228, 199}, CropHandle::topLeft},     {{279, 199}, CropHandle::topCenter},
        {{300, 250}, std::nullopt},            {{300, 213}, std::nullopt},
        {{185, 250}, std::nullopt},
    };
    // The top centre handle sits at (300, 200): a press at y 209 still takes it and one at 213
    // does not. At y 199, x 228 goes to the corner and x 279 to the centre.
    for (const auto& press : presses)
        EXPECT_EQ(overlay.handleAt(press.at), press.handle) << press.at.x() << "," << press.at.y();
}

TEST(CropGeometryTest, TheGridShowsOnlyWhileAHandleIsHeld)
{
    CropOverlayView overlay;
    overlay.setImageFrame({0, 0, 300, 300});
    // Paints the overlay onto a fresh gray picture each time, so a grid line from an earlier state
    // cannot linger in the sample.
    const auto drawn = [&] {
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(QColor(60, 60, 60));
        QPainter painter(&picture);
        overlay.paint(painter);
        return picture;
    };
    // A third of the way across, in the middle of the rectangle.
    const QPoint onGrid(100, 150);
    // No crop rectangle was set, so it covers the whole image and its first third falls at x 100;
    // untouched gray there means no grid.
    EXPECT_EQ(drawn().pixelColor(onGrid), QColor(60, 60, 60));
    // Connected before the press so that the first change is recorded too.
    QList<bool> states;
    QObject::connect(&overlay, &CropOverlayView::isDraggingChanged, [&](bool dragging) { states.append(dragging); });

    ASSERT_TRUE(overlay.press({299, 299}));
    EXPECT_TRUE(overlay.isDragging()) << "a drag that never moves still shows the grid";
    // White at 0.7 over 60 gives about 196; the lower bound still passes if the line is smoothed
    // over two pixels.
    EXPECT_GT(drawn().pixelColor(onGrid).red(), 100) << "white at 0.7, a point wide";
    // 60 points to the left on a 300 wide image is -0.2, so the width becomes 0.8.
    overlay.move({239, 299});
    expectRect(overlay.cropRect(), {0, 0, 0.8, 1});
    overlay.release();
    EXPECT_FALSE(overlay.isDragging());
    // The rectangle is now 240 wide, so a grid line would be at x 80, no longer at 100.
    EXPECT_EQ(drawn().pixelColor(80, 150), QColor(60, 60, 60));
    // One signal at the press and one at the release; the move between them must not send another.
    EXPECT_EQ(states, (QList<bool>{true, false}));

    // A press away from every handle starts nothing.
    EXPECT_FALSE(overlay.press({150, 150}));
    EXPECT_FALSE(overlay.isDragging());
}

} // namespace
