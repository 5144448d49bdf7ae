#include "ui/ColorWell.h"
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

// The colour window of a well on a sheet is modal for that sheet: window managers keep a modal
// window above what belongs to it, so a modeless colour window went behind the sheet at its
// first click. Elsewhere (a popover's well) it stays modeless.
TEST(OwnedWindows, AColourWindowOverASheetIsASheetOfThatSheet)
{
    QWidget owner;
    owner.show();
    QDialog sheet(&owner);
    auto* onSheet = new ColorWell(Qt::red, &sheet);
    sheet.open();
    QWidget plain;
    auto* onPlain = new ColorWell(Qt::blue, &plain);
    plain.show();
    for (ColorWell* well : {onSheet, onPlain})
        well->openColorDialog();
    EXPECT_EQ(onSheet->colorDialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(onPlain->colorDialog()->windowModality(), Qt::NonModal);
    for (ColorWell* well : {onSheet, onPlain})
        well->colorDialog()->close();
}
