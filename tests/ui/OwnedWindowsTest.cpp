#include "ui/OwnedWindows.h"
#include "ui/WindowPlacement.h"

#include "support/UiTest.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

// A window that belongs to another (a sheet, a dialog) minimised by the window manager comes
// straight back; a window of its own stays minimised until it is brought forward, which
// restores it.
TEST(OwnedWindows, AWindowThatBelongsToAnotherIsNeverMinimisedOnItsOwn)
{
    OwnedWindows::install(*qApp);
    QWidget owner;
    owner.show();
    QDialog sheet(&owner);
    sheet.show();
    QWidget own;
    own.show();
    for (QWidget* window : {static_cast<QWidget*>(&sheet), &own})
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.isMinimized(); }, 2000));
    EXPECT_TRUE(sheet.isVisible());
    QTest::qWait(20);
    ASSERT_TRUE(own.isMinimized());

    WindowPlacement::bringForward(&own);
    EXPECT_FALSE(own.isMinimized());
    EXPECT_TRUE(own.isVisible());
}
