/*
 * Drives SegmentedControl with mouse and key events and checks three things: which segment is
 * chosen and what is reported, what is painted, and how focus moves. Each test builds its own
 * control, so no choice carries over from one to the next. A QSignalSpy on currentIndexChanged
 * tells a person's choice, which is reported, from setCurrentIndex, which is silent.
 */
#include "ui/SegmentedControl.h"

#include "platform/NamedColors.h"
#include "support/UiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class SegmentedControlTest : public test::UiTest {};

} // namespace

TEST_F(SegmentedControlTest, AClickChoosesOneSegmentAndReportsIt)
{
    SegmentedControl control({"General", "Audience", "Purpose"});
    control.resize(300, control.sizeHint().height());
    control.show();
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    EXPECT_EQ(control.currentIndex(), 0);
    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    EXPECT_EQ(control.currentIndex(), 2);
    // The assertion stops the test here if nothing was reported, since the next line reads the
    // first entry.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 2);
    EXPECT_TRUE(control.segment(2)->isChecked());
    EXPECT_FALSE(control.segment(0)->isChecked());
    // The chosen segment again reports nothing; neither does the owner's own setting.
    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    control.setCurrentIndex(1);
    // The segments run from 0 to 2, so 7 is out of range: it is ignored, not clamped, and the
    // choice stays at 1.
    control.setCurrentIndex(7);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_TRUE(control.segment(1)->isChecked());
    // The segments share the width.
    EXPECT_NEAR(control.segment(0)->width(), control.segment(2)->width(), 1);
}

TEST_F(SegmentedControlTest, TheChosenSegmentIsRaisedOrFilledWithTheTint)
{
    SegmentedControl control({"Director", "Library"});
    control.resize(240, control.sizeHint().height());
    // Reads the pixel 6 in from the segment's left edge at mid height. Geometry is in logical
    // pixels and the image in device pixels, hence the scaling: at a ratio of 2, the point (6, 10)
    // is read at (12, 20).
    const auto middleOf = [&](const QImage& image, int index) {
        const QRect segment = control.segment(index)->geometry();
        return image.pixelColor(QPoint(segment.left() + 6, segment.center().y()) * image.devicePixelRatio());
    };
    QImage image = test::snapshot(&control, QStringLiteral("segmented-control"));
    EXPECT_TRUE(test::near(middleOf(image, 0), NamedColors::simpleBackground(), 8));
    EXPECT_TRUE(test::near(middleOf(image, 1), NamedColors::controlBackground(), 8));
    control.setTint(NamedColors::curtainRed());
    control.setSize(ButtonStyles::Size::large);
    control.resize(240, control.sizeHint().height());
    image = test::snapshot(&control, QStringLiteral("segmented-control-tinted"));
    EXPECT_TRUE(test::near(middleOf(image, 0), NamedColors::curtainRed(), 8));
}

// The keys reach the control as a tab bar: Tab stops once, on the chosen segment, whichever it
// is; the arrows choose its neighbours and the keys go with the choice.
TEST_F(SegmentedControlTest, TabStopsOnTheChosenSegmentAndTheArrowsChoose)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* control = new SegmentedControl({"Director", "Context", "Notes"});
    auto* after = new QLineEdit;
    for (QWidget* widget : std::initializer_list<QWidget*>{before, control, after})
        layout->addWidget(widget);
    window.show();
    // Key focus needs an active window; without one QApplication::focusWidget() would not follow
    // the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(control, &SegmentedControl::currentIndexChanged);

    // Covers the middle, first and last segment, beginning with one that is not the initial
    // choice.
    for (const int chosen : {1, 0, 2}) {
        control->setCurrentIndex(chosen);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control->segment(chosen)) << chosen;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << chosen;
        QTest::keyClick(after, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), control->segment(chosen)) << chosen;
    }
    EXPECT_EQ(changed.size(), 0);

    control->segment(2)->setFocus(Qt::TabFocusReason);
    // Starting from segment 2, Left goes to 1, then 0, then stays at 0 without wrapping, and Right
    // goes to 1. The press that moves nothing is not reported, so four presses give three signals.
    for (const auto& [key, index] : {std::pair{Qt::Key_Left, 1}, {Qt::Key_Left, 0}, {Qt::Key_Left, 0}, {Qt::Key_Right, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(control->currentIndex(), index);
        EXPECT_TRUE(control->segment(index)->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), control->segment(index));
    }
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.last()[0].toInt(), 1);
}
