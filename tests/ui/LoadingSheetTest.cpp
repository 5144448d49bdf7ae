/*
 * Checks a modal progress sheet whose subtitle steps through a list of lines on a repeating timer.
 * The tests build a sheet, show it, fire the timer's signal by hand and compare the index the
 * sheet reports with the text its label shows. The timer is expected to be idle before the sheet
 * opens, after it closes, and when there are fewer than two lines.
 */
#include "support/UiTest.h"
#include "ui/LoadingSheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class LoadingSheetTest : public test::UiTest {};

const QStringList variants{QStringLiteral("Analyzing your main idea..."), QStringLiteral("Crafting the narrative..."),
                           QStringLiteral("Generating content..."), QStringLiteral("Finalizing slides...")};

QString shownSubtitle(const LoadingSheet& sheet)
{
    // The label is found by its object name and used unchecked, so a sheet must create it under
    // this name.
    return sheet.findChild<QLabel*>(QStringLiteral("loadingSheetSubtitle"))->text();
}

// Emits the timer's signal at once through the meta-object, so a test need not wait eight seconds
// for each step.
void tick(LoadingSheet& sheet) { QMetaObject::invokeMethod(sheet.timer(), "timeout"); }

} // namespace

TEST_F(LoadingSheetTest, TheSubtitleMovesEveryEightSecondsAndWraps)
{
    QWidget window;
    window.show();
    LoadingSheet sheet(QStringLiteral("The Director is creating your slides..."), variants, QStringLiteral("loadingImage3"), &window);
    EXPECT_FALSE(sheet.timer()->isActive());
    sheet.open();
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.size(), QSize(400, 340));
    ASSERT_TRUE(sheet.timer()->isActive());
    EXPECT_EQ(sheet.timer()->interval(), 8000);
    EXPECT_FALSE(sheet.timer()->isSingleShot());
    EXPECT_EQ(shownSubtitle(sheet), variants[0]);
    QList<int> seen;
    // Five steps over four lines pass the end once: from 0 to 1, 2, 3, back to 0, then 1.
    for (int i = 0; i < 5; ++i) {
        tick(sheet);
        seen.append(sheet.currentSubtitleIndex());
        EXPECT_EQ(shownSubtitle(sheet), variants[sheet.currentSubtitleIndex()]);
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 0, 1}));
    QTest::qWait(400); // the new line fades in
    test::snapshot(&sheet, QStringLiteral("loading-sheet"));

    // The caller closes it: the timer stops; the user cannot.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&sheet, &escape);
    EXPECT_TRUE(sheet.isVisible());
    sheet.close();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.timer()->isActive());

    // The first sheet stopped at index 1; a new one must start from its own first line.
    LoadingSheet next(QStringLiteral("The Director is creating your slides..."), variants, QStringLiteral("loadingImage3"), &window);
    next.open();
    EXPECT_EQ(next.currentSubtitleIndex(), 0);
    EXPECT_EQ(shownSubtitle(next), variants[0]);
}

TEST_F(LoadingSheetTest, TwoVariantsAlternateAndFewerStartNoTimer)
{
    LoadingSheet two(QStringLiteral("Working"), variants.mid(0, 2), QStringLiteral("loadingImage3"));
    two.show();
    // An odd number of steps ends on 1 (0, 1, 0, 1); an even number would look like no movement.
    tick(two);
    tick(two);
    tick(two);
    EXPECT_EQ(two.currentSubtitleIndex(), 1);

    LoadingSheet one(QStringLiteral("Working"), variants.mid(0, 1), QStringLiteral("loadingImage3"));
    one.show();
    EXPECT_FALSE(one.timer()->isActive());
    EXPECT_EQ(shownSubtitle(one), variants[0]);

    LoadingSheet none(QStringLiteral("Working on a title long enough to wrap onto a second line of the sheet"), {},
                      QStringLiteral("loadingImage3"));
    none.show();
    EXPECT_FALSE(none.timer()->isActive());
    EXPECT_FALSE(none.findChild<QLabel*>(QStringLiteral("loadingSheetSubtitle"))->isVisible());
    // Called directly because no timer runs here; with an empty list the index has to stay 0.
    none.advanceSubtitle();
    EXPECT_EQ(none.currentSubtitleIndex(), 0);
    auto* progress = none.findChild<QProgressBar*>();
    EXPECT_EQ(progress->minimum(), progress->maximum()); // busy
    test::snapshot(&none, QStringLiteral("loading-sheet-no-subtitle"));
}
