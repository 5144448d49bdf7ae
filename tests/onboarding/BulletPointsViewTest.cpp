/*
 * Shows BulletPointsView and checks the timed reveal of its rows, the choice of a row and the two
 * buttons. A test takes a Setup from the fixture, whose action callback appends the reported index
 * to a list, so it can see both that the button acted and with which choice. Rows come in over
 * time, so the reveal test waits with the event loop running, while clicks take effect at once.
 */
#include "onboarding/BulletPointsView.h"
#include "onboarding/BulletRow.h"
#include "support/UiTest.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ovrin;

namespace {

class BulletPointsViewTest : public test::UiTest {
protected:
    static QList<BulletPointsView::BulletPoint> rows(int count)
    {
        QList<BulletPointsView::BulletPoint> list;
        for (int i = 0; i < count; ++i)
            list.append({QStringLiteral("Row %1").arg(i), QStringLiteral("Line\nand line"), QStringLiteral("eye.fill")});
        return list;
    }

    BulletPointsView::Setup setup(bool selectable, int count = 3)
    {
        BulletPointsView::Setup s;
        s.title = QStringLiteral("Heading");
        s.subtitle = QStringLiteral("Subheading");
        s.bulletPoints = rows(count);
        s.allowsSelection = selectable;
        s.actionTitle = QStringLiteral("Go");
        // Captures the fixture, so a view built from this setup must not outlive the test.
        s.onAction = [this](std::optional<int> index) { actions.append(index); };
        return s;
    }

    // Gets an entry for each run of the primary action: the chosen row, or nullopt when there was
    // no choice.
    QList<std::optional<int>> actions;
};

} // namespace

TEST_F(BulletPointsViewTest, RowsAppearSixTenthsOfASecondApartAndStayRevealed)
{
    BulletPointsView view(setup(false));
    view.resize(480, 420);
    EXPECT_TRUE(view.visibleIndices().isEmpty());
    view.show();
    // Milliseconds from the first showing: row i is due at i * 600, so row 2 comes at 1200.
    EXPECT_EQ(view.revealSchedule(), QList<int>({0, 600, 1200}));
    // Row 0 is due at once. The wait gives up at 500, before row 1 is due, which leaves ample time
    // to see that row 2 is not there yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.visibleIndices().contains(0); }, 500));
    EXPECT_FALSE(view.visibleIndices().contains(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.visibleIndices().size() == 3; }, 3000));
    // Being listed as visible does not mean that the reveal has run to its end, so the fraction
    // gets a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.row(2)->revealFraction() == 1; }, 2000));
    // Shown again: the same insertions run and change nothing.
    view.hide();
    view.show();
    // Checked right after show, with no wait in between, so rows that started again from hidden
    // would be noticed.
    EXPECT_EQ(view.visibleIndices().size(), 3);
    EXPECT_EQ(view.row(0)->revealFraction(), 1);

    BulletPointsView empty(setup(false, 0));
    empty.show();
    EXPECT_TRUE(empty.revealSchedule().isEmpty());
}

TEST_F(BulletPointsViewTest, ASelectableListEnablesItsActionOnlyWithAChoice)
{
    BulletPointsView view(setup(true));
    view.resize(480, 420);
    view.show();
    QSignalSpy changes(&view, &BulletPointsView::selectedIndexChanged);
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    QTest::mouseClick(view.row(1), Qt::LeftButton);
    EXPECT_EQ(view.selectedIndex(), 1);
    EXPECT_TRUE(view.row(1)->isSelected());
    EXPECT_TRUE(view.primaryButton()->isEnabled());
    // A second click on the chosen row takes the choice back, and the button is disabled with it.
    QTest::mouseClick(view.row(1), Qt::LeftButton);
    EXPECT_EQ(view.selectedIndex(), std::nullopt);
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    QTest::mouseClick(view.row(0), Qt::LeftButton);
    QTest::mouseClick(view.row(2), Qt::LeftButton);
    EXPECT_EQ(view.selectedIndex(), 2);
    EXPECT_FALSE(view.row(0)->isSelected());
    // Four reports: row 1 chosen, row 1 cleared, row 0 chosen, row 2 chosen. Going from row 0 to
    // row 2 is one change, not a clearing followed by a choice.
    EXPECT_EQ(changes.count(), 4);
    view.primaryButton()->click();
    EXPECT_EQ(actions, QList<std::optional<int>>({2}));
    // The caller's value is shown without a report.
    view.setSelectedIndex(0);
    EXPECT_TRUE(view.row(0)->isSelected());
    // Rows that go take a choice on them along.
    view.setBulletPoints(rows(2));
    // Index 0 still exists among two rows, so the choice stays. Cutting the list to one row puts
    // index 1 out of range, which clears it and disables the button.
    EXPECT_EQ(view.selectedIndex(), 0);
    view.setSelectedIndex(1);
    view.setBulletPoints(rows(1));
    EXPECT_EQ(view.selectedIndex(), std::nullopt);
    EXPECT_FALSE(view.primaryButton()->isEnabled());
}

TEST_F(BulletPointsViewTest, AReadOnlyListActsWithoutAChoiceAndIgnoresClicks)
{
    BulletPointsView view(setup(false));
    view.resize(480, 420);
    view.show();
    EXPECT_TRUE(view.primaryButton()->isEnabled());
    QTest::mouseClick(view.row(1), Qt::LeftButton);
    EXPECT_EQ(view.selectedIndex(), std::nullopt);
    view.primaryButton()->click();
    // With nothing to choose, the action still runs once and reports nullopt.
    EXPECT_EQ(actions, QList<std::optional<int>>({std::nullopt}));
}

TEST_F(BulletPointsViewTest, TheSecondaryButtonNeedsBothItsTitleAndItsAction)
{
    int secondary = 0;
    auto titleOnly = setup(false);
    titleOnly.secondaryActionTitle = QStringLiteral("Skip");
    // Without both parts the button is not created at all, so code that asks for it has to expect
    // null.
    EXPECT_EQ(BulletPointsView(titleOnly).secondaryButton(), nullptr);
    auto actionOnly = setup(false);
    actionOnly.onSecondaryAction = [&] { ++secondary; };
    EXPECT_EQ(BulletPointsView(actionOnly).secondaryButton(), nullptr);
    auto both = titleOnly;
    both.onSecondaryAction = [&] { ++secondary; };
    BulletPointsView view(both);
    ASSERT_NE(view.secondaryButton(), nullptr);
    EXPECT_EQ(view.secondaryButton()->text(), QStringLiteral("Skip"));
    view.secondaryButton()->click();
    EXPECT_EQ(secondary, 1);
}
