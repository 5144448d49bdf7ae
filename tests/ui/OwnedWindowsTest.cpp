#include "ui/ColorWell.h"
#include "ui/OwnedWindows.h"
#include "ui/WindowPlacement.h"

#include "support/PostedWork.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

// A window minimised with its sheet stays so, the sheet too: the window manager took the chain,
// and the window comes back when it is brought forward (which restores it), as a window of its
// own does. The sheet offers no minimise button of its own.
TEST(OwnedWindows, AWindowMinimisedWithItsSheetStaysSoUntilBroughtForward)
{
    OwnedWindows::install(*qApp);
    QWidget owner;
    owner.show();
    QDialog sheet(&owner);
    sheet.open();
    EXPECT_FALSE(sheet.windowFlags() & Qt::WindowMinimizeButtonHint);
    for (QWidget* window : {&owner, static_cast<QWidget*>(&sheet)})
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
    // Whatever the minimise set going is done once a call queued after it has run.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(sheet.isMinimized());
    ASSERT_TRUE(owner.isMinimized());

    WindowPlacement::bringForward(&owner);
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_TRUE(owner.isVisible());
}

// A window held by a modal one that belongs to it hands it the keys when it is activated (a
// click on it, the window manager's focus), so that Return and Escape answer what waits above
// it: an alert over a sheet takes them from the sheet and from the window under both.
TEST(OwnedWindows, AHeldWindowHandsTheKeysToWhatHoldsIt)
{
    OwnedWindows::install(*qApp);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    owner.show();
    QDialog sheet(&owner);
    sheet.setWindowTitle(QStringLiteral("sheet"));
    sheet.open();
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("alert"), QStringLiteral("Delete it?"), QMessageBox::Cancel, &sheet);
    alert.open();
    // The keys start each time in a window of its own, which nothing holds.
    QWidget elsewhere;
    elsewhere.show();
    for (QWidget* activated : {static_cast<QWidget*>(&owner), static_cast<QWidget*>(&sheet)}) {
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &elsewhere; }, 2000));
        activated->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &alert; }, 2000))
            << qPrintable(activated->windowTitle()) << " kept the keys";
    }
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
