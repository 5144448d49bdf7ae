/*
 * Exercises the feedback tab: the list for each segment, what a screen reader is told, the alert
 * that follows a selection, and the mail link behind the new button. Rows are read from the
 * widgets placed in the list, and clicks go to the list's viewport as a user's would. The
 * selection test replaces the fixture's prompter with one that holds each alert open, so the state
 * during an alert can be checked before answer lets it finish. The mail test relies on the
 * fixture's recording opener, whose result it switches to failure half way.
 */
#include "platform/Icons.h"
#include "platform/MakerLinks.h"
#include "platform/NamedColors.h"
#include "preferences/FeedbackPreferencesView.h"
#include "ui/SegmentedControl.h"

#include "PreferencesFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcorotimer.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Keeps each alert open until the test answers it.
class HeldPrompter : public Prompter {
public:
    HeldPrompter()
    {
        m_gate.setSingleShot(true);
        // The timer has to be running when ask awaits it, since awaiting an inactive timer
        // completes at once. An hour is far longer than a test takes, so only answer lets it fire.
        m_gate.start(3600 * 1000);
    }
    QCoro::Task<int> ask(Alert alert) override
    {
        // Recorded before suspending, so the alert can be inspected while it is still open.
        asked.append(alert);
        co_await m_gate;
        co_return m_answer;
    }
    void answer(int button)
    {
        // Set before the gate opens, because ask reads it only after it resumes.
        m_answer = button;
        // The waiting ask goes on as the gate opens (it heard first), before the gate shuts again.
        QSignalSpy opened(&m_gate, &QTimer::timeout);
        // Restarting with zero fires the timer on the next event loop turn, which the wait below
        // runs.
        m_gate.start(0);
        EXPECT_TRUE(opened.wait(10000));
        // Arms the gate again so that the next alert is held too.
        m_gate.start(3600 * 1000);
    }
    QList<Alert> asked;

private:
    QTimer m_gate;
    int m_answer = 0;
};

class FeedbackTab : public PreferencesTest {
protected:
    // Gives one string per row, with its labels joined in child order. The status symbol is read
    // through its property, as in "circle | Add Chart Blocks | by Ovrin Team | Planned".
    QStringList rows(const FeedbackPreferencesView& view) const
    {
        QStringList texts;
        for (int row = 0; row < view.list()->count(); ++row) {
            QWidget* widget = view.list()->itemWidget(view.list()->item(row));
            QStringList parts;
            for (QLabel* label : widget->findChildren<QLabel*>()) {
                if (label->objectName() == "statusSymbol")
                    parts << label->property("symbolName").toString();
                else
                    parts << label->text();
            }
            texts << parts.join(" | ");
        }
        return texts;
    }
    void clickRow(FeedbackPreferencesView& view, int row)
    {
        // Item rectangles are in viewport coordinates, so the click below goes to the viewport and
        // not to the list itself. The row has to be laid out and within view.
        const QRect area = view.list()->visualItemRect(view.list()->item(row));
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, area.center());
    }
};

TEST_F(FeedbackTab, ListsPerSegment)
{
    FeedbackPreferencesView view;
    EXPECT_EQ(view.selectedCategory(), FeedbackType::features);
    EXPECT_EQ(view.categorySwitch()->currentIndex(), 0);
    EXPECT_EQ(rows(view), (QStringList{"circle.fill | Add Table Blocks | by Ovrin Team | Shipped",
                                       "circle | Add Chart Blocks | by Ovrin Team | Planned",
                                       "circle.bottomhalf.filled | Drop Materials | by Ovrin Team | In Progress"}));
    view.categorySwitch()->segment(1)->click();
    EXPECT_EQ(view.selectedCategory(), FeedbackType::bugs);
    EXPECT_EQ(rows(view), QStringList{"circle | Idea Dump failing | by Ovrin Team | Planned"});
    view.categorySwitch()->segment(0)->click();
    EXPECT_EQ(view.list()->count(), 3);
    // Raw values are matched with their case: "shipped" is not "Shipped".
    EXPECT_FALSE(FeedbackStatus::fromRawValue("shipped"));
    EXPECT_EQ(FeedbackStatus::fromRawValue("In Progress"), FeedbackStatus::inProgress);
}

// A screen reader names the list by what it lists and reads each row as it shows: its title,
// maker and progress, with its description to follow.
TEST_F(FeedbackTab, TheListAndItsRowsAreReadAsTheyShow)
{
    FeedbackPreferencesView view;
    // The bugs in a view of their own: a list's rows are read afresh only while a screen reader
    // listens to its changes.
    FeedbackPreferencesView bugs;
    bugs.categorySwitch()->segment(1)->click();
    const auto read = [&](const FeedbackPreferencesView& view) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view.list());
        QStringList texts{list->text(QAccessible::Name)};
        // Children with a role other than list item are skipped, so the result holds the list's
        // name followed by its rows.
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->role() == QAccessible::ListItem)
                texts << list->child(i)->text(QAccessible::Name);
        return texts;
    };
    EXPECT_EQ(read(view), (QStringList{"Feature requests", "Add Table Blocks, by Ovrin Team, Shipped",
                                   "Add Chart Blocks, by Ovrin Team, Planned", "Drop Materials, by Ovrin Team, In Progress"}));
    EXPECT_EQ(view.list()->item(0)->data(Qt::AccessibleDescriptionRole).toString(), view.listedItems().first().description);
    EXPECT_EQ(read(bugs), (QStringList{"Bug reports", "Idea Dump failing, by Ovrin Team, Planned"}));
}

TEST_F(FeedbackTab, TheSelectionOpensAndClosesTheItemAlert)
{
    HeldPrompter held;
    // Takes the place of the fixture's prompter for this scope. Being declared before the view,
    // both it and the held prompter outlive the view.
    ScopedShared<Prompter> installed(held);
    FeedbackPreferencesView view;
    view.resize(460, 400);
    view.show();
    // Attached before the first selection so that the total at the end counts every opening and
    // closing.
    QSignalSpy presented(&view, &FeedbackPreferencesView::itemAlertPresentedChanged);
    const QList<FeedbackItem> features = view.listedItems();
    const QColor accent = NamedColors::accentColor();
    EXPECT_EQ(view.statusLabel(0)->palette().color(QPalette::WindowText), accent);

    // None to none: nothing.
    view.setSelectedFeedbackItem(std::nullopt);
    EXPECT_EQ(presented.count(), 0);
    // None to an item, by a click on its row: the alert opens; the status turns primary.
    clickRow(view, 1);
    ASSERT_TRUE(view.selectedFeedbackItem());
    EXPECT_EQ(view.selectedFeedbackItem()->title, "Add Chart Blocks");
    EXPECT_TRUE(view.itemAlertPresented());
    // Fatal on mismatch, because the lines below index into the list.
    ASSERT_EQ(held.asked.size(), 1);
    EXPECT_EQ(held.asked[0].message, "Add Chart Blocks");
    EXPECT_EQ(held.asked[0].informativeText, "Make it possible to create and edit charts in slides.");
    EXPECT_EQ(held.asked[0].buttons, (QStringList{"I want this too", "Close"}));
    // The colour changes on all three rows, not only on the selected one.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(view.statusLabel(row)->palette().color(QPalette::WindowText), NamedColors::label()) << row;
    snapshot(&view, "preferences-feedback-selected");
    // An item to another: nothing more.
    view.setSelectedFeedbackItem(features[2]);
    EXPECT_EQ(held.asked.size(), 1);
    EXPECT_TRUE(view.itemAlertPresented());
    // Either button clears the selection and closes the alert.
    for (const int button : {0, 1}) {
        held.answer(button);
        EXPECT_FALSE(view.selectedFeedbackItem()) << button;
        EXPECT_FALSE(view.itemAlertPresented());
        EXPECT_TRUE(view.list()->selectedItems().isEmpty());
        EXPECT_EQ(view.statusLabel(0)->palette().color(QPalette::WindowText), accent);
        // The same row again opens it again.
        clickRow(view, 2);
        EXPECT_EQ(held.asked.size(), 2 + button);
        EXPECT_EQ(held.asked.last().message, "Drop Materials");
    }
    // Ends the third alert, so that no ask is left waiting when the view goes away.
    held.answer(1);
    // Three openings and three closings; moving from one item to another added none.
    EXPECT_EQ(presented.count(), 6);
}

TEST_F(FeedbackTab, NewOpensTheFeedbackMailOrTellsWhereToWrite)
{
    FeedbackPreferencesView view;
    view.newButton()->click();
    // Runs whatever the click left pending before the opened addresses are checked.
    QApplication::processEvents();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QString::fromUtf8(opened[0].toEncoded()),
              "mailto:" + QString::fromLatin1(MakerLinks::feedbackAddress)
                  + "?subject=Feedback%20-%20macOS&body=Please%20describe%20here%20the%20bug%20you%20encountered%20in%20detail%20"
                    "and%20attach%20any%20screenshots%2Fscreen%20recording%20to%20help%20us%20trace%20it%2C%20or%20the%20"
                    "feature%2Fupdate%20you%20have%20in%20mind%20and%20we%27ll%20reach%20out%20if%20we%20need%20more%20details.");
    // In a mailto link a plus sign stays a plus, so spaces have to be written as %20. The check
    // spans the whole link, address included.
    EXPECT_FALSE(opened[0].toEncoded().contains('+'));
    EXPECT_TRUE(prompter.asked.isEmpty());
    // The fixture's handler still records the address but now reports failure, which leads to the
    // alert.
    opens = false;
    view.newButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, "Mail Error");
    EXPECT_TRUE(prompter.asked[0].informativeText.endsWith(QString::fromLatin1(MakerLinks::feedbackAddress)));
    EXPECT_EQ(prompter.asked[0].buttons, (QStringList{"Copy Address", "OK"}));
}

} // namespace
