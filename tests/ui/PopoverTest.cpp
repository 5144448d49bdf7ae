#include "ui/Popover.h"
#include "ui/AppWindow.h"

#include "support/UiTest.h"
#include "ui/AppStyle.h"
#include "ui/ButtonStyles.h"
#include "ui/FocusIndicator.h"
#include "ui/SidewaysScrollRow.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;

namespace {

class PopoverTest : public test::UiTest {
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        anchor = new QPushButton(QStringLiteral("Theme"), &window);
        anchor->setObjectName(QStringLiteral("anchor"));
        anchor->setGeometry(260, 20, 80, 28);
        other = new QPushButton(QStringLiteral("Elsewhere"), &window);
        other->setGeometry(20, 300, 100, 28);
        window.show();
        QApplication::processEvents();
        popover = new Popover(anchor);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(QStringLiteral("Theme colours")));
        picker = new QPushButton(QStringLiteral("Custom colour…"));
        ButtonStyles::apply(picker, ButtonStyles::Kind::bordered);
        layout->addWidget(picker);
        content->setFixedSize(220, 120);
        popover->setContent(content);
        popover->setOpenChanged([this](bool open) { reports.append(open); });
        // The anchor opens it, as a toolbar button would; a click that closed it is consumed.
        QObject::connect(anchor, &QPushButton::clicked, popover, [this] { popover->open(); });
    }
    void TearDown() override { delete popover; }

    QWidget window;
    QPushButton* anchor = nullptr;
    QPushButton* other = nullptr;
    QPushButton* picker = nullptr;
    Popover* popover = nullptr;
    QList<bool> reports;

    // The panel on the screen, in whole points.
    QRect panel() const { return popover->panelRect().toAlignedRect().translated(popover->pos()); }
    // The arrow stands on the panel's edge that faces the anchor, its tip in the gap between
    // them and across within the anchor's extent.
    void expectArrowAtAnchor() const
    {
        const QPointF tip = popover->arrowTip() + popover->pos();
        const QRectF anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        const QRectF shown = popover->panelRect().translated(popover->pos());
        EXPECT_GE(tip.x(), anchorRect.left());
        EXPECT_LE(tip.x(), anchorRect.right() + 1);
        if (popover->opensAbove()) {
            EXPECT_DOUBLE_EQ(tip.y(), shown.bottom() + Popover::arrowHeight);
            EXPECT_LT(tip.y(), anchorRect.top());
        } else {
            EXPECT_DOUBLE_EQ(tip.y(), shown.top() - Popover::arrowHeight);
            EXPECT_GT(tip.y(), anchorRect.bottom() + 1);
        }
    }
};

} // namespace

TEST_F(PopoverTest, OpensBesideItsAnchorInsideTheScreen)
{
    QTest::mouseClick(anchor, Qt::LeftButton);
    ASSERT_TRUE(popover->isOpen());
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(reports, (QList<bool>{true}));
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_EQ(panel().top(), anchorRect.bottom() + 1 + Popover::gap);
    EXPECT_NEAR(panel().center().x(), anchorRect.center().x(), 1);
    expectArrowAtAnchor();
    EXPECT_TRUE(anchor->screen()->availableGeometry().contains(popover->geometry()));
    EXPECT_NE(popover->windowType(), Qt::Popup);
    test::snapshot(popover, QStringLiteral("popover"));

    // Near the screen's edges it stays inside the screen with a margin, on the anchor's side.
    const QRect screen = anchor->screen()->availableGeometry();
    for (const QPoint& corner : {QPoint(screen.right() - 330, screen.bottom() - 80), QPoint(screen.right() - 344, 0),
                                 QPoint(screen.left() - 256, 0)}) {
        SCOPED_TRACE(QStringLiteral("window at %1, %2").arg(corner.x()).arg(corner.y()).toStdString());
        popover->close();
        window.move(corner);
        QApplication::processEvents();
        popover->open();
        const QRect inner = screen.adjusted(Popover::screenMargin, Popover::screenMargin, -Popover::screenMargin, -Popover::screenMargin);
        EXPECT_TRUE(inner.contains(panel())) << panel().x() << "," << panel().y() << " " << panel().width() << "x" << panel().height();
        EXPECT_TRUE(screen.contains(popover->geometry()));
        expectArrowAtAnchor();
        const int anchorTop = anchor->mapToGlobal(QPoint(0, 0)).y();
        // No room below: it opens above the anchor.
        EXPECT_EQ(popover->opensAbove(), corner.y() > 0);
        if (popover->opensAbove()) {
            EXPECT_EQ(panel().bottom() + 1, anchorTop - Popover::gap);
        }
    }
}

// The rule itself, on a 1920 x 1080 screen at scale 1.25 (1536 x 864 points) with a 300 x 200
// window: below and centred on its anchor, moved in from the edges, above where only there it
// fits, and on the roomier side where it fits on neither.
TEST(PopoverPlacement, KeepsAWindowInsideTheAreaOnItsAnchorsSide)
{
    const QRect area = QRect(0, 0, 1536, 864).adjusted(8, 8, -8, -8);
    const QSize size(300, 200);
    struct Case {
        const char* what;
        QRect anchor;
        QPoint expected;
        bool above;
    };
    const Case cases[] = {
        {"in the middle", QRect(700, 40, 40, 30), QPoint(569, 76), false},
        {"at the right edge", QRect(1490, 40, 40, 30), QPoint(1528 - 300, 76), false},
        {"past the right edge", QRect(1530, 40, 40, 30), QPoint(1528 - 300, 76), false},
        {"at the left edge", QRect(2, 40, 40, 30), QPoint(8, 76), false},
        {"at the bottom", QRect(700, 800, 40, 30), QPoint(569, 800 - 6 - 200), true},
        {"just fitting below", QRect(700, 620, 40, 30), QPoint(569, 656), false},
        {"one point short below", QRect(700, 621, 40, 30), QPoint(569, 621 - 6 - 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool above = !c.above;
        EXPECT_EQ(Popover::besideAnchor(c.anchor, size, c.anchor.center().x() - size.width() / 2, 6, area, &above), c.expected);
        EXPECT_EQ(above, c.above);
    }
    // Taller than the room on either side: the roomier side, as far in the area as it goes.
    bool above = false;
    EXPECT_EQ(Popover::besideAnchor(QRect(700, 300, 40, 30), QSize(300, 700), 570, 6, area, &above), QPoint(570, 856 - 700));
    EXPECT_FALSE(above);
    EXPECT_EQ(Popover::besideAnchor(QRect(700, 600, 40, 30), QSize(300, 700), 570, 6, area, &above), QPoint(570, 8));
    EXPECT_TRUE(above);
}

// The arrow points at its anchor's centre and keeps off the panel's rounded corners: pressed
// to the panel's end when the anchor lies beyond it, in the middle of a panel too narrow.
TEST(PopoverPlacement, TheArrowPointsAtItsAnchorOffTheCorners)
{
    const double inset = Popover::cornerRadius + Popover::arrowWidth / 2.0;
    EXPECT_DOUBLE_EQ(Popover::arrowTipX(700, 500, 900), 700);
    EXPECT_DOUBLE_EQ(Popover::arrowTipX(895, 500, 900), 900 - inset);
    EXPECT_DOUBLE_EQ(Popover::arrowTipX(1200, 500, 900), 900 - inset);
    EXPECT_DOUBLE_EQ(Popover::arrowTipX(502, 500, 900), 500 + inset);
    EXPECT_DOUBLE_EQ(Popover::arrowTipX(520, 500, 530), 515);
}

TEST_F(PopoverTest, KeepsToItsAnchorWhenTheWindowMovesOrTheAnchorShifts)
{
    popover->open();
    // The panel's top edge and centre, and where they belong: below the anchor, centred on it.
    const auto placed = [this] { return QPoint(panel().center().x(), panel().top()); };
    const auto wanted = [this] {
        const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        return QPoint(anchorRect.center().x(), anchorRect.bottom() + 1 + Popover::gap);
    };
    ASSERT_LE((placed() - wanted()).manhattanLength(), 1);
    const QPoint before = placed();

    window.move(window.pos() + QPoint(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return placed() != before; }, 5000)) << "the popover stayed behind its window";
    EXPECT_LE((placed() - wanted()).manhattanLength(), 1);

    anchor->move(anchor->pos() + QPoint(-100, 50));
    QApplication::processEvents();
    EXPECT_LE((placed() - wanted()).manhattanLength(), 1);
    EXPECT_TRUE(popover->isOpen());
    expectArrowAtAnchor();
}

TEST_F(PopoverTest, ClosesOnAClickOutsideAndOnEscapeWithOneReportEach)
{
    popover->open();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(reports, (QList<bool>{true, false}));

    popover->open();
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));

    // A click inside does not close it; close() does, once.
    popover->open();
    QTest::mouseClick(picker, Qt::LeftButton);
    EXPECT_TRUE(popover->isOpen());
    popover->close();
    popover->close();
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false, true, false}));
}

TEST_F(PopoverTest, APressOnItsAnchorClosesItWithoutReopening)
{
    QTest::mouseClick(anchor, Qt::LeftButton);
    ASSERT_TRUE(popover->isOpen());
    QTest::mouseClick(anchor, Qt::LeftButton);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    QTest::mouseClick(anchor, Qt::LeftButton);
    EXPECT_TRUE(popover->isOpen());
}

TEST_F(PopoverTest, StaysOpenWhileAColourDialogOpenedFromItIsUp)
{
    popover->open();
    auto* dialog = new QColorDialog(Qt::red, popover->content());
    dialog->setOption(QColorDialog::NoButtons);
    dialog->open();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(popover->isOpen());
    // Working in the dialog leaves the popover open.
    QWidget* inside = dialog->childAt(dialog->rect().center());
    QTest::mouseClick(inside ? inside : dialog, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(popover->isOpen());
    dialog->close();
    QApplication::processEvents();
    EXPECT_TRUE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true}));
    delete dialog;
}

TEST_F(PopoverTest, ClosesWhenItsWindowHidesAndWhenTheApplicationIsInactive)
{
    popover->open();
    window.hide();
    EXPECT_FALSE(popover->isOpen());
    window.show();
    popover->open();
    ASSERT_TRUE(popover->isOpen());
    // The keys on their way from the window to the popover: the application is inactive a moment.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(popover->isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == popover; }));
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));
}

namespace {

// A popover of four choices in a grid, made in the reverse of the order they show in, with a
// text field under them; its button opens and closes it.
class PopoverKeysTest : public test::UiTest {
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        anchor = new QPushButton(QStringLiteral("Open"), &window);
        anchor->setObjectName(QStringLiteral("anchor"));
        anchor->setGeometry(260, 20, 80, 28);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        popover = new Popover(anchor);
        auto* content = new QWidget;
        auto* grid = new QGridLayout(content);
        QMap<QString, QToolButton*> choices;
        for (const QString name : {"d", "c", "b", "a"}) {
            auto* choice = new QToolButton(content);
            choice->setObjectName(name);
            choice->setText(name);
            QObject::connect(choice, &QToolButton::clicked, choice, [this, name] { pressed.append(name); });
            choices.insert(name, choice);
        }
        grid->addWidget(choices["a"], 0, 0);
        grid->addWidget(choices["b"], 0, 1);
        grid->addWidget(choices["c"], 1, 0);
        grid->addWidget(choices["d"], 1, 1);
        auto* field = new QLineEdit(QStringLiteral("words"), content);
        field->setObjectName(QStringLiteral("field"));
        grid->addWidget(field, 2, 0, 1, 2);
        popover->setContent(content);
        QObject::connect(anchor, &QPushButton::clicked, popover, [this] {
            if (!popover->isOpen())
                popover->open();
        });
    }
    void TearDown() override { delete popover; }

    // Opens it as a person at the keyboard does: Tab to its button, Space.
    void openByKeys()
    {
        // As Tab leaves it: the button with the keys, its window in keyboard use.
        anchor->setFocus(Qt::TabFocusReason);
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        QTest::keyClick(anchor, Qt::Key_Space);
        ASSERT_TRUE(popover->isOpen());
        ASSERT_TRUE(popoverActive());
    }
    // A tool window counts as active while its parent is: the popover's own activation is waited
    // for.
    bool popoverActive() const
    {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == popover; }, 5000);
    }
    // The name of the control with the keys.
    static std::string keysOn()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : "nothing";
    }
    static std::string press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return keysOn();
    }
    // Whether the control with the keys shows them: the ring round it, or a field's own look.
    static bool ringedWithTheKeys()
    {
        return QTest::qWaitFor([] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (AppStyle::drawsOwnFocus(focus) ? FocusIndicator::showsKeyboardFocus(focus) : FocusIndicator::ringedWidget() == focus);
        }, 2000);
    }

    QWidget window;
    QPushButton* anchor = nullptr;
    Popover* popover = nullptr;
    QStringList pressed;
};

} // namespace

TEST_F(PopoverKeysTest, OpenedByTheKeysItsFirstChoiceHasThemWithItsRing)
{
    openByKeys();
    EXPECT_EQ(keysOn(), "a");
    EXPECT_TRUE(ringedWithTheKeys());
}

// Tab goes round every stop as they show, the field too; the arrows go round the choices, Left
// and Right one by one, Up and Down by rows; the field keeps its own arrows.
TEST_F(PopoverKeysTest, TabAndTheArrowsGoRoundItsStopsInTheOrderTheyShow)
{
    openByKeys();
    ASSERT_EQ(keysOn(), "a");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* reaches;
    } steps[] = {
        {Qt::Key_Tab, {}, "b"},       {Qt::Key_Tab, {}, "c"},      {Qt::Key_Tab, {}, "d"},
        {Qt::Key_Tab, {}, "field"},   {Qt::Key_Tab, {}, "a"},      {Qt::Key_Tab, Qt::ShiftModifier, "field"},
        {Qt::Key_Tab, Qt::ShiftModifier, "d"},
        {Qt::Key_Left, {}, "c"},      {Qt::Key_Left, {}, "b"},     {Qt::Key_Left, {}, "a"},
        {Qt::Key_Left, {}, "d"},      {Qt::Key_Right, {}, "a"},    {Qt::Key_Right, {}, "b"},
        {Qt::Key_Down, {}, "d"},      {Qt::Key_Down, {}, "b"},     {Qt::Key_Up, {}, "d"},
        {Qt::Key_Up, {}, "b"},        {Qt::Key_Left, {}, "a"},     {Qt::Key_Up, {}, "c"},
        {Qt::Key_Tab, {}, "d"},       {Qt::Key_Tab, {}, "field"},  {Qt::Key_Left, {}, "field"},
        {Qt::Key_Down, {}, "field"},
    };
    std::string expected = "a", reached = keysOn();
    for (const auto& step : steps) {
        expected += std::string(" ") + step.reaches;
        reached += " " + press(step.key, step.modifiers);
    }
    EXPECT_EQ(reached, expected);
    EXPECT_TRUE(ringedWithTheKeys());
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(PopoverKeysTest, ReturnAndSpacePressTheChoiceWithTheKeys)
{
    openByKeys();
    press(Qt::Key_Return);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
    // Return in the field presses nothing.
    press(Qt::Key_Tab);
    ASSERT_EQ(keysOn(), "field");
    press(Qt::Key_Return);
    EXPECT_EQ(pressed.size(), 3);
}

TEST_F(PopoverKeysTest, EscapeClosesItAndGivesTheKeysBackToItsButton)
{
    openByKeys();
    press(Qt::Key_Tab);
    press(Qt::Key_Escape);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, 5000));
    EXPECT_EQ(keysOn(), "anchor");
    EXPECT_TRUE(ringedWithTheKeys()) << "the ring back on the button";
    EXPECT_TRUE(pressed.isEmpty());
}

// A colour dialog opened from a choice, closed by Escape or as its window's close does, gives the
// keys back to that choice in the popover, which stays open: never a popover on screen holding
// no keys.
TEST_F(PopoverKeysTest, AWindowOpenedFromItGivesTheKeysBackAsItCloses)
{
    const struct {
        const char* how;
        std::function<void(QDialog&)> close;
    } cases[] = {
        {"Escape", [](QDialog& dialog) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape); }},
        {"close", [](QDialog& dialog) { dialog.close(); }},
    };
    openByKeys();
    press(Qt::Key_Right);
    ASSERT_EQ(keysOn(), "b");
    auto* opener = QApplication::focusWidget();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QColorDialog dialog(Qt::red, opener);
        dialog.setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 5000));
        c.close(dialog);
        ASSERT_FALSE(dialog.isVisible());
        EXPECT_TRUE(popover->isOpen());
        ASSERT_TRUE(popoverActive()) << "the popover has the keys again";
        EXPECT_EQ(keysOn(), "b");
        EXPECT_TRUE(ringedWithTheKeys());
    }
    press(Qt::Key_Escape);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, 5000));
    EXPECT_EQ(keysOn(), "anchor");
    EXPECT_TRUE(pressed.isEmpty());
}

// The window manager may hand the keys of a window closed from the popover to the anchor's window
// after the popover asked for them, however late: that window hands them back, once. After the
// person has pressed a key, the anchor's window taking the keys is their doing, and keeps them.
TEST_F(PopoverKeysTest, TheKeysOfAWindowClosedFromItComeBackHoweverLateTheyGoElsewhere)
{
    const auto anchorWindowTakesTheKeys = [this] {
        QSignalSpy focusWindows(qApp, &QGuiApplication::focusWindowChanged);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !focusWindows.isEmpty(); }, 5000));
        QApplication::processEvents();
    };
    const struct {
        const char* between;
        std::function<void()> act;
        bool comeBack;
    } cases[] = {
        {"nothing", [] {}, true},
        {"the keys handed back once already", anchorWindowTakesTheKeys, false},
        {"a key pressed", [] { press(Qt::Key_Left); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        popover->close();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        openByKeys();
        press(Qt::Key_Right);
        ASSERT_EQ(keysOn(), "b");
        {
            QColorDialog dialog(Qt::red, QApplication::focusWidget());
            dialog.setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 5000));
            dialog.close();
        }
        ASSERT_TRUE(popoverActive());
        c.act();
        const std::string had = keysOn();
        anchorWindowTakesTheKeys();
        EXPECT_TRUE(popover->isOpen());
        if (c.comeBack) {
            EXPECT_TRUE(popoverActive());
            EXPECT_EQ(keysOn(), had);
        } else {
            EXPECT_EQ(QApplication::activeWindow(), &window);
        }
    }
}

// Opened by the mouse, nothing shows a ring until a key moves: the first Down or Tab goes to
// its first stop, Up or Shift+Tab to its last.
TEST_F(PopoverKeysTest, OpenedByTheMouseTheFirstKeyThatMovesTakesThemIn)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* reaches;
    } cases[] = {{Qt::Key_Down, {}, "a"}, {Qt::Key_Tab, {}, "a"}, {Qt::Key_Up, {}, "field"}, {Qt::Key_Tab, Qt::ShiftModifier, "field"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reaches);
        QTest::mouseClick(anchor, Qt::LeftButton);
        ASSERT_TRUE(popover->isOpen());
        ASSERT_TRUE(popoverActive());
        EXPECT_EQ(QApplication::focusWidget(), popover) << "the popover holds the keys";
        QApplication::processEvents();
        EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);
        EXPECT_EQ(press(c.key, c.modifiers), c.reaches);
        EXPECT_TRUE(ringedWithTheKeys());
        popover->close();
    }
    // Return on the popover itself presses nothing.
    QTest::mouseClick(anchor, Qt::LeftButton);
    ASSERT_TRUE(popoverActive());
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_TRUE(pressed.isEmpty());
}

// A screen reader is told what each of Ovrin's own windows is and what it is called: a window of
// its own by its title (or its accessible name, where its title is empty on purpose), and a
// popover as a dialog named after the button that opened it, as that button reads at each open.
// So also once a sideways row has been made, whose factory of interfaces for the application's
// own widgets is then asked first.
TEST_F(PopoverTest, WindowsAreToldAsWindowsAndDialogsWithTheirNames)
{
    SidewaysScrollRow row(&window);
    AppWindow titled;
    titled.setWindowTitle(QStringLiteral("Settings"));
    AppWindow untitled;
    untitled.setAccessibleName(QStringLiteral("Ovrin"));
    AppWindow dialog(nullptr, Qt::Tool, AppWindow::Kind::dialog);
    dialog.setAccessibleName(QStringLiteral("Theme"));
    Popover told(anchor);
    told.setContent(new QLabel(QStringLiteral("Layouts")));
    const auto openAgain = [&] {
        told.close();
        told.open();
    };
    // Each row is read after its step, in order.
    const struct {
        const char* what;
        std::function<void()> step;
        QWidget* window;
        QAccessible::Role role;
        QString name;
    } cases[] = {
        {"titled window", [] {}, &titled, QAccessible::Window, QStringLiteral("Settings")},
        {"window without a title", [] {}, &untitled, QAccessible::Window, QStringLiteral("Ovrin")},
        {"dialog", [] {}, &dialog, QAccessible::Dialog, QStringLiteral("Theme")},
        {"popover", [&] { told.open(); }, &told, QAccessible::Dialog, QStringLiteral("Theme")},
        {"popover opened again after its button's text changed",
         [&] {
             anchor->setText(QStringLiteral("Layout"));
             openAgain();
         },
         &told, QAccessible::Dialog, QStringLiteral("Layout")},
        {"popover opened again after its button was named for a screen reader",
         [&] {
             anchor->setAccessibleName(QStringLiteral("Slide layout"));
             openAgain();
         },
         &told, QAccessible::Dialog, QStringLiteral("Slide layout")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.window);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
    }
    // Named for a screen reader alone: its window keeps no title of its own.
    EXPECT_TRUE(told.windowTitle().isEmpty());
}
