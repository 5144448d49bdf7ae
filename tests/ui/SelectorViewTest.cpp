/*
 * Checks SelectorView, a button that shows the chosen text or a default title and opens a menu of
 * options. The tests follow a choice from a menu item through selectedValueChanged to the button's
 * text, then look at the open menu: which item is lit, what Return does and where the list is
 * placed. Those that open the menu wait until it is visible before reading its state. The options
 * come mostly from durations(), whose order fixes the indexes used throughout.
 */
#include "support/UiTest.h"
#include "ui/Popover.h"
#include "ui/SelectorView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class SelectorViewTest : public test::UiTest {};

// Only items 2 and 3 have a description, so the menu mixes one-line and two-line items. The tests
// rely on this order: 1 is "5min", 2 is "15min", 3 is "30min" and 4 is ">1hr".
QList<SelectorOption> durations()
{
    return {SelectorOption::make(QStringLiteral("30s")), SelectorOption::make(QStringLiteral("5min")),
            SelectorOption::make(QStringLiteral("15min"), QStringLiteral("A short talk with one idea")),
            SelectorOption::make(QStringLiteral("30min"), QStringLiteral("Room for a full arc")),
            SelectorOption::make(QStringLiteral(">1hr"))};
}

} // namespace

TEST_F(SelectorViewTest, TheLabelReadsTheValueOrTheDefaultTitle)
{
    SelectorView none(QStringLiteral("Duration"), QStringLiteral("Select"), std::nullopt, durations());
    EXPECT_EQ(none.menuTitle(), QStringLiteral("Select"));
    EXPECT_EQ(none.menuButton()->text(), QStringLiteral("Select"));
    EXPECT_EQ(none.menuButton()->width(), 150);

    SelectorView chosen(QStringLiteral("Duration"), QStringLiteral("Select"), QStringLiteral("5min"), durations());
    EXPECT_EQ(chosen.menuButton()->text(), QStringLiteral("5min"));
    // A value no option has is still shown.
    chosen.setSelectedValue(QStringLiteral("2 days"));
    EXPECT_EQ(chosen.menuButton()->text(), QStringLiteral("2 days"));
    chosen.setSelectedValue(std::nullopt);
    EXPECT_EQ(chosen.menuButton()->text(), QStringLiteral("Select"));
    // A long value is cut inside the 150.
    chosen.setSelectedValue(QStringLiteral("A very long value that cannot fit into the menu button"));
    EXPECT_EQ(chosen.menuButton()->width(), 150);
    // U+2026 is the ellipsis character. The text on the button is shortened, while the tool tip
    // keeps the whole value.
    EXPECT_TRUE(chosen.menuButton()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(chosen.menuButton()->toolTip(), QStringLiteral("A very long value that cannot fit into the menu button"));
}

TEST_F(SelectorViewTest, AChoiceWritesTheOptionsText)
{
    QList<SelectorOption> options = durations();
    // Shares its text with option 1 but has its own id, so the items can be told apart only by id.
    const SelectorOption twin{QUuid::createUuid(), QStringLiteral("5min"), QStringLiteral("Same text, other option")};
    options.append(twin);
    SelectorView view(QStringLiteral("Duration"), QStringLiteral("Select"), std::nullopt, options);
    QSignalSpy writes(&view, &SelectorView::selectedValueChanged);
    // The items exist before the menu has ever been opened, in the order of the options.
    const QList<QAction*> items = view.menu()->actions();
    ASSERT_EQ(items.size(), 6);
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->data().toUuid(), options[i].id);
        EXPECT_FALSE(items[i]->isCheckable());
        // Two lines where there is a description.
        EXPECT_EQ(qobject_cast<QWidgetAction*>(items[i]) != nullptr, options[i].description.has_value());
    }
    items[2]->trigger();
    EXPECT_EQ(view.selectedValue(), QStringLiteral("15min"));
    EXPECT_EQ(view.menuButton()->text(), QStringLiteral("15min"));
    items[1]->trigger();
    // The value is already "5min" from item 1, yet choosing the twin is written again. That makes
    // three writes: "15min", "5min", "5min".
    items[5]->trigger();
    ASSERT_EQ(writes.size(), 3);
    EXPECT_EQ(writes.at(1).at(0).toString(), QStringLiteral("5min"));
    EXPECT_EQ(writes.at(2).at(0).toString(), QStringLiteral("5min"));
    EXPECT_NE(options[1].id, options[5].id);

    // With no options the menu has no items at all, not even a placeholder.
    SelectorView empty(QStringLiteral("Audience"), QStringLiteral("Select"), std::nullopt, {});
    EXPECT_TRUE(empty.menu()->actions().isEmpty());
}

TEST_F(SelectorViewTest, RendersClosedAndOpen)
{
    QWidget form;
    form.resize(380, 80);
    auto* layout = new QVBoxLayout(&form);
    auto* duration = new SelectorView(QStringLiteral("Duration"), QStringLiteral("Select"), std::nullopt, durations());
    auto* audience = new SelectorView(QStringLiteral("Group size"), QStringLiteral("Select"), QStringLiteral("Small team"), {});
    layout->addWidget(duration);
    layout->addWidget(audience);
    form.show();
    QApplication::setActiveWindow(&form);
    test::snapshot(&form, QStringLiteral("selector-rows"));
    // QRect::right() is the last pixel inside, left + width - 1, so the button ends 4 pixels short
    // of the view's edge. In a view 358 wide that is 358 - 1 - 4 = 353.
    EXPECT_EQ(duration->menuButton()->geometry().right(), duration->width() - 1 - 4);

    QTest::mouseClick(duration->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return duration->menu()->isVisible(); }, 10000));
    // Item 3 is "30min", which has a description. Making it active only lights it; nothing is
    // written until Return is pressed.
    duration->menu()->setActiveAction(duration->menu()->actions()[3]);
    test::snapshot(duration->menu(), QStringLiteral("selector-open"));
    // The keyboard chooses a two-line item too.
    QSignalSpy writes(duration, &SelectorView::selectedValueChanged);
    QTest::keyClick(duration->menu(), Qt::Key_Return);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.at(0).at(0).toString(), QStringLiteral("30min"));
    EXPECT_FALSE(duration->menu()->isVisible());
}

// The list opens on the current value, lit, as a combo box does, however it was opened; with no
// value, opened by Space or Return on its button its first item has the keys, as a popover's
// first choice does, and opened by the mouse no item is lit until a key. Return chooses the lit
// item.
TEST_F(SelectorViewTest, OpensOnTheCurrentValueElseByTheKeysOnTheFirstItem)
{
    struct Case {
        std::optional<QString> value;
        std::optional<Qt::Key> key; // none: a click
        int lit;                    // -1: none
    };
    // A current value lights its own item whether a key or a click opened the list. Without a
    // value, a key lights item 0 and a click lights none.
    const Case cases[] = {
        {QStringLiteral("15min"), Qt::Key_Space, 2}, {QStringLiteral("15min"), Qt::Key_Return, 2},
        {QStringLiteral(">1hr"), Qt::Key_Space, 4},  {QStringLiteral("5min"), std::nullopt, 1},
        {std::nullopt, Qt::Key_Space, 0},            {std::nullopt, Qt::Key_Return, 0},
        {std::nullopt, std::nullopt, -1},
    };
    // Each case gets a new window and selector, so neither a value nor a lit item is left over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("no value")).toStdString() + (c.key ? " by a key" : " by a click"));
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* duration = new SelectorView(QStringLiteral("Duration"), QStringLiteral("Select"), c.value, durations());
        layout->addWidget(duration);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QSignalSpy writes(duration, &SelectorView::selectedValueChanged);
        if (c.key) {
            duration->menuButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(duration->menuButton(), *c.key);
        } else {
            QTest::mouseClick(duration->menuButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return duration->menu()->isVisible(); }, 10000));
        EXPECT_EQ(duration->menu()->activeAction(), c.lit < 0 ? nullptr : duration->menu()->actions().value(c.lit));
        // With no item lit there is nothing for Return to choose, so the menu is closed and the
        // checks below are skipped.
        if (c.lit < 0) {
            duration->menu()->close();
            continue;
        }
        QTest::keyClick(duration->menu(), Qt::Key_Return);
        EXPECT_FALSE(duration->menu()->isVisible());
        // Where the lit item is already the current value, as with "15min" at index 2, Return
        // still writes it once.
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes.at(0).at(0).toString(), durations().value(c.lit).text);
    }
}

// By the screen's right or bottom edge the list opens as a popover does: inside the screen with
// its margin, below its button where it fits, else above it; elsewhere below it at its left edge.
TEST_F(SelectorViewTest, TheListStaysInsideTheScreenWithItsMargin)
{
    QWidget form;
    // Without a frame the position given to move() is that of the form's own corner, with no title
    // bar or border to shift it.
    form.setWindowFlag(Qt::FramelessWindowHint);
    form.resize(380, 80);
    auto* layout = new QVBoxLayout(&form);
    auto* duration = new SelectorView(QStringLiteral("Duration"), QStringLiteral("Select"), std::nullopt, durations());
    layout->addWidget(duration);
    form.show();
    QApplication::setActiveWindow(&form);
    const QRect screen = form.screen()->availableGeometry();
    const QRect room = Popover::roomOnScreen(&form);
    // The first place has room on all sides, the second is by the right edge, and the third is in
    // the bottom right corner. The form is 380 by 80, so at the last two it ends right at the
    // screen's edge.
    for (const QPoint& at : {QPoint(screen.left() + 100, screen.top() + 100), QPoint(screen.right() - 380, screen.top() + 100),
                             QPoint(screen.right() - 380, screen.bottom() - 80)}) {
        SCOPED_TRACE(QStringLiteral("form at %1, %2").arg(at.x()).arg(at.y()).toStdString());
        form.move(at);
        QApplication::processEvents();
        QTest::mouseClick(duration->menuButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return duration->menu()->isVisible(); }, 10000));
        const QRect list = duration->menu()->geometry();
        // The menu is a window of its own, with its geometry in screen coordinates, so the button
        // is mapped to the same coordinates before they are compared.
        const QRect button(duration->menuButton()->mapToGlobal(QPoint(0, 0)), duration->menuButton()->size());
        EXPECT_TRUE(room.contains(list)) << list.x() << "," << list.y() << " " << list.width() << "x" << list.height();
        if (list.top() > button.top()) {
            // bottom() is the last row inside the button, so 1 more is the first row below it, and
            // 2 is the gap. A button at 100 that is 24 high has its bottom at 123, and the list
            // starts at 126.
            EXPECT_EQ(list.top(), button.bottom() + 1 + 2);
        } else {
            // The same gap of 2 above the button: for a button at 700, the list's last row is 697.
            EXPECT_EQ(list.bottom() + 1, button.top() - 2);
        }
        // The left edges must match only if the list fits to the right from there. With
        // room.right() at 1199, a list 200 wide fits from 1000 but not from 1001, where only
        // staying inside the room is checked.
        if (button.left() + list.width() <= room.right() + 1) {
            EXPECT_EQ(list.left(), button.left());
        }
        // Closed before the form moves on, so that the next click opens the list anew at the new
        // place.
        duration->menu()->close();
        QApplication::processEvents();
    }
}
