/*
 * Checks a toggle switch by clicking it, pressing Space and sampling pixels of its track. A user's
 * change must emit toggled, while a change under a signal blocker must alter the state in silence.
 * Colours are read through trackCentre, which takes a new snapshot on each call.
 */
#include "platform/NamedColors.h"
#include "support/Snapshot.h"
#include "support/UiTest.h"
#include "ui/ToggleSwitch.h"

#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class ToggleSwitchTest : public test::UiTest {};

QColor trackCentre(ToggleSwitch& toggle, bool knobSide)
{
    const QImage image = test::snapshot(&toggle, "toggle-switch");
    // The track is flush with the right edge. When on, 30 pixels into it lies on the knob and 8 on
    // the tint; when off, the knob is at 8 and 30 shows the bare track.
    const int x = toggle.width() - ToggleSwitch::trackWidth + (knobSide ? 30 : 8);
    return image.pixelColor(x, toggle.height() / 2);
}

} // namespace

TEST_F(ToggleSwitchTest, ClicksAndSpaceReportTheUsersChangesAndASyncStaysSilent)
{
    ToggleSwitch toggle("Show tips");
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 10, toggle.height() / 2));
    EXPECT_TRUE(toggle.isChecked());
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    // One for the click and one for Space; the blocked change below must leave it at two.
    ASSERT_EQ(toggled.size(), 2);

    {
        const QSignalBlocker silent(toggle);
        toggle.setChecked(true);
    }
    EXPECT_EQ(toggled.size(), 2);
    EXPECT_TRUE(toggle.isChecked());
}

TEST_F(ToggleSwitchTest, TheTrackTakesTheTintWhenOnAndTheKnobSitsAtItsEnd)
{
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    EXPECT_EQ(toggle.size(), QSize(ToggleSwitch::trackWidth, ToggleSwitch::trackHeight));
    toggle.setTint(QColor("#C8102E"));
    toggle.setChecked(true); // a program's change jumps there
    EXPECT_TRUE(test::near(trackCentre(toggle, false), QColor("#C8102E")));
    EXPECT_TRUE(test::near(trackCentre(toggle, true), Qt::white));
    toggle.setChecked(false);
    EXPECT_TRUE(test::near(trackCentre(toggle, false), Qt::white));
    EXPECT_TRUE(test::near(trackCentre(toggle, true), NamedColors::controlHovered()));
}
