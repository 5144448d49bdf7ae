/*
 * Exercises the clickable boxes of the share and arc export views as live widgets: clicks are sent
 * to them, and the callbacks that run, the popover around them, their geometry and their drawn
 * pixels are checked. The views get their actions as callbacks when constructed, so a test sees a
 * click by what its lambda appends to a list. Pixel checks work on a snapshot of the whole view,
 * which means box positions are first turned into view coordinates and then scaled to device
 * pixels.
 */
#include "sheets/ExportArcView.h"
#include "sheets/ExportTypeBox.h"
#include "sheets/SharePresentationView.h"

#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/Popover.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class ExportBoxesTest : public test::UiTest {};

// Clicks at the corners just inside the edge, in the padding and in the middle.
QList<QPoint> clickPoints(const QWidget* box)
{
    // The points are in the box's own coordinates. For a box 396 wide the last column is 395, so
    // width - 2 gives 394, one pixel inside the edge, matching the 1 used on the left.
    const QRect r = box->rect();
    return {QPoint(1, r.height() / 2), QPoint(r.width() - 2, r.height() / 2), QPoint(r.width() / 2, 1),
            QPoint(r.width() / 2, r.height() - 2), QPoint(5, 5), r.center()};
}

} // namespace

TEST_F(ExportBoxesTest, EachBoxRunsExactlyItsOwnActionOnceAnywhereOnIt)
{
    // Declared before the views because their callbacks hold a reference to it; it is destroyed
    // after them.
    QStringList ran;
    SharePresentationView share([&] { ran.append("ovrn"); }, [&] { ran.append("pdf"); });
    ExportArcView arc([&] { ran.append("print"); }, [&] { ran.append("digital"); });
    share.show();
    arc.show();
    // An empty action marks a box whose click must run nothing. The view's constructor takes two
    // callbacks for three boxes, so the pptx box has none.
    const QList<std::pair<ExportTypeBox*, QString>> boxes{
        {share.sourceBox(), "ovrn"}, {share.pdfBox(), "pdf"}, {share.pptxBox(), ""}, {arc.printBox(), "print"}, {arc.digitalBox(), "digital"}};
    for (const auto& [box, action] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        for (const QPoint point : clickPoints(box)) {
            // Cleared before each click, so a box that fires twice shows up as two entries and a
            // box wired to its neighbour shows the wrong name.
            ran.clear();
            QTest::mouseClick(box, Qt::LeftButton, {}, point);
            EXPECT_EQ(ran, action.isEmpty() ? QStringList() : QStringList{action});
        }
        // The inert box must be enabled too: doing nothing on a click is not the same as being
        // disabled.
        EXPECT_TRUE(box->isEnabled());
    }
}

TEST_F(ExportBoxesTest, InertBoxesLeaveTheirPopoverOpen)
{
    QWidget window;
    window.resize(500, 400);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(10, 10, 30, 30);
    window.show();
    for (int which = 0; which < 2; ++which) {
        // A new popover on each pass keeps the second check independent of what the first click
        // did.
        Popover popover(anchor);
        ExportTypeBox* inert = nullptr;
        if (which == 0) {
            auto* share = new SharePresentationView([] {}, [] {});
            popover.setContent(share);
            inert = share->pptxBox();
        } else {
            auto* arc = new ExportArcView([] {}, [] {});
            popover.setContent(arc);
            // The print box does run a callback, but here it is an empty one, so the check is that
            // the click by itself leaves the popover open.
            inert = arc->printBox();
        }
        popover.open();
        QTest::mouseClick(inert, Qt::LeftButton);
        EXPECT_TRUE(popover.isOpen());
    }
}

TEST_F(ExportBoxesTest, BoxesFillTheWidthAndLookAsTheyShould)
{
    SharePresentationView share([] {}, [] {});
    ExportArcView arc([] {}, [] {});
    // The casts give both pointers one common type, which the braced list needs to be deduced.
    for (QWidget* view : {static_cast<QWidget*>(&share), static_cast<QWidget*>(&arc)}) {
        view->resize(420, view->sizeHint().height());
        view->show();
        for (ExportTypeBox* box : view->findChildren<ExportTypeBox*>()) {
            SCOPED_TRACE(box->objectName().toStdString());
            // Each side has a margin of 12, so at a width of 420 a box must be 396 wide and start
            // at x 12.
            EXPECT_EQ(box->width(), 420 - 24);
            EXPECT_EQ(box->x(), 12);
        }
    }
    EXPECT_GE(share.sizeHint().width(), SharePresentationView::minimumWidth);
    EXPECT_LE(share.sizeHint().height(), SharePresentationView::maximumHeight);
    EXPECT_LE(arc.sizeHint().height(), ExportArcView::maximumHeight);
    // Back from 420 to the natural size, so the snapshots below show the views as their hints ask.
    share.resize(share.sizeHint());
    arc.resize(arc.sizeHint());
    const QImage image = test::snapshot(&share, QStringLiteral("share-popover"));
    test::snapshot(&arc, QStringLiteral("arc-export-popover"));

    // The faded tint fills the box; the source box's mark is drawn in the accent colour.
    ExportTypeBox* source = share.sourceBox();
    // The image is measured in device pixels and widget geometry in logical ones. At a ratio of 2,
    // the point (100, 20) is read at pixel (200, 40).
    const double ratio = image.devicePixelRatio();
    // Twenty pixels from the right edge is clear of the icon on the left. The geometry is relative
    // to the box's parent, so this is a point in the image as long as the box sits directly in the
    // view.
    const QPoint inside = source->geometry().topLeft() + QPoint(source->width() - 20, source->height() / 2);
    QColor faded = NamedColors::accentColor();
    faded.setAlphaF(0.15);
    // The tint is blended over the background by hand, since redF and its siblings return the
    // colour without its alpha. A channel of 0.2 over a background of 1.0 becomes 0.03 + 0.85 =
    // 0.88.
    const QColor expectedFill = QColor::fromRgbF(faded.redF() * 0.15 + 0.85 * NamedColors::simpleBackground().redF(),
                                                 faded.greenF() * 0.15 + 0.85 * NamedColors::simpleBackground().greenF(),
                                                 faded.blueF() * 0.15 + 0.85 * NamedColors::simpleBackground().blueF());
    EXPECT_TRUE(test::near(image.pixelColor(inside * ratio), expectedFill, 20)) << image.pixelColor(inside * ratio).name().toStdString();
    int accent = 0;
    // The icon square starts after the padding and is centred vertically: in a box 64 high it
    // would begin 16 below the top.
    const QRect icon(source->geometry().topLeft() + QPoint(ExportTypeBox::padding, (source->height() - 32) / 2), QSize(32, 32));
    // QRect::bottom is top + height - 1, hence <=, which visits 32 x 32 = 1024 points. Counting
    // logical points keeps the threshold of 40 independent of the pixel ratio.
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x)
            accent += test::near(image.pixelColor(QPoint(x, y) * ratio), NamedColors::accentColor(), 30);
    EXPECT_GT(accent, 40);
}

TEST_F(ExportBoxesTest, BoxGrowsUnderThePointer)
{
    ExportTypeBox box([] {}, NamedColors::accentColor(), ".pdf", "Presentation-ready.", ExportTypeBox::Icon::symbol("document.fill"));
    box.resize(300, box.sizeHint().height());
    box.show();
    auto* hover = box.findChild<InteractiveHoverModifier*>();
    // Asserted, not merely expected, as the lines below dereference it.
    ASSERT_NE(hover, nullptr);
    EXPECT_DOUBLE_EQ(hover->scale(), 1.02);
    // Sent straight to the box, so the result does not depend on where the real cursor is.
    // Delivery is synchronous, which is why isHovered can be read right after.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&box, &enter);
    EXPECT_TRUE(hover->isHovered());
    // The scale in force moves towards its target over time, so this runs the event loop until it
    // arrives, for 5000 ms at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(hover->currentScale() - 1.02) < 1e-6; }, 5000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(hover->currentScale() - 1.0) < 1e-6; }, 5000));
}
