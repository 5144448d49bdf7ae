/*
 * Checks the inline chip of the create sentence, its list popover, the option lists behind them
 * and the layout that wraps chips and words into lines. An option pairs the text shown with the
 * value stored. The stored value decides which row is selected; the active row is a separate state
 * that arrows, Tab and the pointer move and that Return or Space commits. Committing calls the
 * owner's callback while the popover is still open, and the popover then closes. Several tests
 * work on a bare list without a chip; the others put a chip in a window and open it with simulated
 * clicks or keys.
 */
#include "create/CreateContextOptions.h"
#include "create/CreateInlineChipPopover.h"
#include "create/CreateInlineSelectionChip.h"
#include "create/CreateSentenceFlowLayout.h"
#include "create/CreateValidationAttentionModifier.h"

#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "theme/Color.h"
#include "theme/SystemFont.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/Popover.h"
#include "ui/WidgetEffect.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace ovrin;

namespace {

using Options = QList<CreateInlineChipOption>;

// One expected option as plain UTF-8 text. A row written with two strings leaves the description
// null, which stands for an option without a second line.
struct Row {
    const char* display;
    const char* stored;
    const char* description = nullptr;
};

// Compares in order, so a reordered list fails too. The size assertion leaves only this helper,
// not the test that called it, and keeps the loop from indexing past a shorter list.
void expectOptions(const Options& options, const QList<Row>& rows)
{
    ASSERT_EQ(options.size(), rows.size());
    // A set drops duplicates, so it reaches the number of rows only if no two options share an id.
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(options[i].displayText, QString::fromUtf8(rows[i].display)) << i;
        EXPECT_EQ(options[i].storedValue, QString::fromUtf8(rows[i].stored)) << i;
        EXPECT_EQ(options[i].hasDescription(), rows[i].description != nullptr) << rows[i].display;
        if (rows[i].description) {
            EXPECT_EQ(*options[i].description, QString::fromUtf8(rows[i].description));
        }
        ids.insert(options[i].id);
    }
    EXPECT_EQ(ids.size(), rows.size());
}

// The colours the context sentence gives its chips: the talk length in red, the others in yellow.
struct ChipColours {
    QList<QColor> gradient;
    QColor accent;
};
ChipColours lengthColours() { return {{Color::fromHex(QStringLiteral("DF2348")), NamedColors::curtainRed()}, NamedColors::curtainRed()}; }
ChipColours audienceColours() { return {{Color::fromHex(QStringLiteral("FFC400")), NamedColors::accentColor()}, NamedColors::accentColor()}; }

// Finds the text to show from the stored value. A value that matches no option is still handed on,
// with no text beside it. Without a parent the caller owns the chip until it deletes it or adds it
// to a layout.
CreateInlineSelectionChip* makeChip(const QString& symbol, const Options& options, ChipColours colours,
                                    std::optional<QString> storedValue = std::nullopt,
                                    CreateInlineSelectionChip::SelectOption select = {}, QWidget* parent = nullptr)
{
    std::optional<QString> text;
    for (const CreateInlineChipOption& option : options) {
        // The first match wins, which matters where options share a stored value: "Learn New
        // Skills" shows "get better at something specific", not "understand something confusing".
        if (storedValue && option.storedValue == *storedValue) {
            text = option.displayText;
            break;
        }
    }
    return new CreateInlineSelectionChip(symbol, text, storedValue, options, colours.gradient, colours.accent, colours.accent, 0,
                                         colours.accent, std::move(select), parent);
}

// Tells whether the key was accepted, which QTest::keyClick() does not report. Only the press is
// sent, with no release after it.
bool sendKey(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

class ChipTest : public test::UiTest {
protected:
    void SetUp() override
    {
        // The window is visible before a test adds its chips, and a child added to a visible
        // window stays hidden until its own show(). That is why the tests call show() on each chip
        // they place here.
        window.resize(420, 200);
        window.setAutoFillBackground(true);
        window.show();
    }
    QWidget window;
};

} // namespace

TEST(CreateContextOptions, ListsHoldTheirDisplayTextsStoredValuesAndSecondLines)
{
    expectOptions(CreateContextOptions::durationOptions(), {{"30s", "30s", "Elevator pitch"},
                                                            {"5min", "5min", "Demo or teaser"},
                                                            {"15min", "15min", "TED-style talk"},
                                                            {"30min", "30min", "Workshop or investor deck"},
                                                            {">1hr", ">1hr", "Keynote or training"}});
    // Shown and stored texts differ here, so a lookup by the wrong one finds nothing: "11-50" is
    // shown, "Medium (11-50)" is stored.
    expectOptions(CreateContextOptions::groupSizeOptions(), {{"1-10", "Small (1-10)"},
                                                             {"11-50", "Medium (11-50)"},
                                                             {"50-100", "Large (50-100)"},
                                                             {"100+", "Extra Large (100+)"},
                                                             {"?", "Unknown"}});
    // The third role is shown as "Practitioners" and stored as "Practicioners". The tests below
    // pass the stored spelling, and a match needs it exactly.
    expectOptions(CreateContextOptions::mainRoleOptions(),
                  {{"Decision Makers", "Decision Makers", "Investors, execs, managers"},
                   {"Learners", "Learners", "Students, trainees, curious public"},
                   {"Practitioners", "Practicioners", "Developers, creatives, professionals"},
                   {"Supporters/Advocates", "Supporters/Advocates", "Team members, fans, employees"},
                   {"Mixed/Other", "Mixed/Other"}});
    // Only the first pair differs, by the space in "< 18".
    expectOptions(CreateContextOptions::ageGroupOptions(), {{"< 18", "<18"},
                                                            {"18-24", "18-24"},
                                                            {"25-34", "25-34"},
                                                            {"35-44", "35-44"},
                                                            {"45-54", "45-54"},
                                                            {"55-64", "55-64"},
                                                            {"65+", "65+"}});
    expectOptions(CreateContextOptions::knowledgeLevelOptions(),
                  {{"None", "None"}, {"Basic", "Basic"}, {"Advanced", "Advanced"}, {"Mixed", "Mixed"}});
    // Nine phrases share seven stored values: "Solve a Problem" and "Learn New Skills" each occur
    // twice. The way back from a stored value to a phrase is therefore ambiguous, and
    // motivationDisplayLabel() has to settle on one.
    expectOptions(CreateContextOptions::motivationOptions(), {{"fix something that's not working", "Solve a Problem"},
                                                              {"get better at something specific", "Learn New Skills"},
                                                              {"understand something confusing", "Learn New Skills"},
                                                              {"save time or effort", "Save Time/Money"},
                                                              {"make a decision", "Solve a Problem"},
                                                              {"stay relevant / up to date", "Stay Updated"},
                                                              {"feel inspired or energized", "Get Inspired"},
                                                              {"be entertained", "Be Entertained"},
                                                              {"something else", "Other"}});
    // Built once: the same ids on every use.
    EXPECT_EQ(CreateContextOptions::groupSizeOptions().first().id, CreateContextOptions::groupSizeOptions().first().id);
    // Equal addresses mean that a reference to one list is returned. Active rows are compared by
    // id, so a list rebuilt with new ids on each call would no longer match an id remembered from
    // before.
    EXPECT_EQ(&CreateContextOptions::motivationOptions(), &CreateContextOptions::motivationOptions());
}

// For a stored value shared by two phrases, the earlier phrase in the list is the answer. The
// comparison is exact: another case, a trailing space, an empty string, or a phrase in place of a
// stored value gives nullopt.
TEST(CreateContextOptions, MotivationDisplayLabelMapsEveryStoredValueAndRefusesOtherTexts)
{
    const struct {
        QString stored;
        std::optional<QString> phrase;
    } cases[] = {
        {QStringLiteral("Learn New Skills"), QStringLiteral("get better at something specific")},
        {QStringLiteral("Solve a Problem"), QStringLiteral("fix something that's not working")},
        {QStringLiteral("Save Time/Money"), QStringLiteral("save time or effort")},
        {QStringLiteral("Stay Updated"), QStringLiteral("stay relevant / up to date")},
        {QStringLiteral("Get Inspired"), QStringLiteral("feel inspired or energized")},
        {QStringLiteral("Be Entertained"), QStringLiteral("be entertained")},
        {QStringLiteral("Other"), QStringLiteral("something else")},
        {QStringLiteral("learn new skills"), std::nullopt},
        {QStringLiteral("other"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("Other "), std::nullopt},
        {QStringLiteral("something else"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateContextOptions::motivationDisplayLabel(c.stored), c.phrase) << c.stored.toStdString();
}

TEST_F(ChipTest, PopoverStartsOnTheSelectedRowElseTheFirstElseNone)
{
    const Options& roles = CreateContextOptions::mainRoleOptions();
    CreateInlineChipPopover chosen(QStringLiteral("Practicioners"), Qt::red, roles, {});
    // The list has no active row until this call, which goes by the stored value: "Practicioners"
    // belongs to the third role, index 2.
    chosen.activateInitialOption();
    EXPECT_EQ(chosen.activeOptionID(), roles[2].id);
    EXPECT_TRUE(chosen.isSelected(roles[2]));
    EXPECT_TRUE(chosen.isActive(roles[2]));

    CreateInlineChipPopover empty(std::nullopt, Qt::red, roles, {});
    empty.activateInitialOption();
    EXPECT_EQ(empty.activeOptionID(), roles[0].id);
    // Active is not selected: the first row would take the keys, while no row is marked as the
    // answer.
    for (const CreateInlineChipOption& option : roles)
        EXPECT_FALSE(empty.isSelected(option));

    // A value that names no option selects nothing.
    CreateInlineChipPopover unknown(QStringLiteral("Nobody"), Qt::red, roles, {});
    unknown.activateInitialOption();
    EXPECT_EQ(unknown.activeOptionID(), roles[0].id);

    // With no rows there is nothing to fall back on, so the active id stays empty.
    CreateInlineChipPopover none(std::nullopt, Qt::red, {}, {});
    none.activateInitialOption();
    EXPECT_EQ(none.activeOptionID(), std::nullopt);
}

TEST_F(ChipTest, ArrowsMoveTheActiveRowClampedAtBothEnds)
{
    const Options& sizes = CreateContextOptions::groupSizeOptions();
    CreateInlineChipPopover list(std::nullopt, Qt::red, sizes, {});
    // No active row yet: the first becomes active.
    list.moveActiveOption(+1);
    EXPECT_EQ(list.activeOptionID(), sizes[0].id);
    list.moveActiveOption(-1);
    EXPECT_EQ(list.activeOptionID(), sizes[0].id);
    // Ten presses on five rows. Each is accepted even once the last row is reached, so a key at
    // the end of the list is still used up by it.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(sendKey(&list, Qt::Key_Down));
    EXPECT_EQ(list.activeOptionID(), sizes.last().id);
    EXPECT_TRUE(sendKey(&list, Qt::Key_Up));
    // One step up from row 4 is row 3: the presses beyond the end were dropped, not counted.
    EXPECT_EQ(list.activeOptionID(), sizes[3].id);

    CreateInlineChipPopover none(std::nullopt, Qt::red, {}, {});
    none.moveActiveOption(+1);
    EXPECT_EQ(none.activeOptionID(), std::nullopt);
}

TEST_F(ChipTest, ReturnCommitsTheActiveRowElseTheFirstAndAnEmptyListLeavesTheKey)
{
    const Options& levels = CreateContextOptions::knowledgeLevelOptions();
    QStringList chosen;
    const auto record = [&](const CreateInlineChipOption& option) { chosen.append(option.storedValue); };

    // activateInitialOption() is not called here, so no row is active and the commit takes the
    // first, "None".
    CreateInlineChipPopover fresh(std::nullopt, Qt::red, levels, record);
    EXPECT_TRUE(fresh.commitActiveOption());
    CreateInlineChipPopover selected(QStringLiteral("Advanced"), Qt::red, levels, record);
    selected.activateInitialOption();
    EXPECT_TRUE(sendKey(&selected, Qt::Key_Return));
    // Committing does not reset the active row: it moves on from "Advanced" (row 2) to "Mixed"
    // (row 3), and Enter commits that.
    selected.moveActiveOption(+1);
    EXPECT_TRUE(sendKey(&selected, Qt::Key_Enter));
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("None"), QStringLiteral("Advanced"), QStringLiteral("Mixed")}));

    CreateInlineChipPopover empty(std::nullopt, Qt::red, {}, record);
    // An empty list reports that it committed nothing and leaves Return unaccepted, so the key
    // remains free for others. The callback is not run either: the count below is still 3.
    EXPECT_FALSE(empty.commitActiveOption());
    EXPECT_FALSE(sendKey(&empty, Qt::Key_Return));
    EXPECT_EQ(chosen.size(), 3);
}

// As in every popover, Tab and Shift+Tab move through its rows as Down and Up do, and Space
// chooses as Return does.
TEST_F(ChipTest, TabMovesTheActiveRowAndSpaceCommitsIt)
{
    const Options& sizes = CreateContextOptions::groupSizeOptions();
    QStringList chosen;
    CreateInlineChipPopover list(std::nullopt, Qt::red, sizes,
                                 [&](const CreateInlineChipOption& option) { chosen.append(option.storedValue); });
    // Starts on row 0, so two Tabs reach row 2 and Shift+Tab goes back to row 1.
    list.activateInitialOption();
    QTest::keyClick(&list, Qt::Key_Tab);
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_EQ(list.activeOptionID(), sizes[2].id);
    QTest::keyClick(&list, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(list.activeOptionID(), sizes[1].id);
    // Shift+Tab can arrive as Key_Backtab as well as Key_Tab with Shift, so both forms are sent.
    // Three steps back from row 1 stop at row 0 and do not wrap round to the last.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&list, Qt::Key_Backtab);
    EXPECT_EQ(list.activeOptionID(), sizes[0].id) << "clamped at the first";
    QTest::keyClick(&list, Qt::Key_Tab);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(chosen, QStringList{sizes[1].storedValue});
}

// A screen reader finds every choice of the list, each by its text and second line, the chosen
// one selected, and the one the arrows reach holding the keys; the chip says what it asks and
// the answer it shows.
TEST_F(ChipTest, AScreenReaderHearsEveryChoiceTheArrowsReachAndTheChipsAnswer)
{
    const Options& roles = CreateContextOptions::mainRoleOptions();
    auto* list = new CreateInlineChipPopover(roles[1].storedValue, Qt::red, roles, {}, &window);
    list->setAccessibleName(QStringLiteral("main role options"));
    list->show();
    // hasFocus() is true only in the active window, and the rows report focus only while the list
    // has the keyboard, so the window is made active first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());

    // The interface belongs to Qt's accessibility cache, so it is used here but not deleted.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("main role options"));
    ASSERT_EQ(face->childCount(), roles.size());
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* row = face->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), roles[i].displayText);
        // A role without a second line, "Mixed/Other", has an empty description.
        EXPECT_EQ(row->text(QAccessible::Description), roles[i].description.value_or(QString()));
        EXPECT_EQ(row->state().selected, i == 1) << i;
        EXPECT_EQ(face->indexOfChild(row), i);
        EXPECT_EQ(row->parent(), face);
        // Accessible rects are in screen coordinates while rowRect() is in the list's own, hence
        // the mapping of the corner; the size carries over unchanged.
        EXPECT_EQ(row->rect(), QRect(list->mapToGlobal(list->rowRect(i).topLeft()), list->rowRect(i).size())) << i;
    }
    // The list starts on the chosen answer; Down takes the keys to the next.
    const auto withTheKeys = [&] {
        // Every row is asked, so a second row that also claimed the focus would show up among the
        // names.
        QStringList focused;
        for (int i = 0; i < face->childCount(); ++i)
            if (face->child(i)->state().focused)
                focused << face->child(i)->text(QAccessible::Name);
        return focused;
    };
    EXPECT_EQ(withTheKeys(), QStringList{roles[1].displayText});
    EXPECT_EQ(face->focusChild(), face->child(1));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(withTheKeys(), QStringList{roles[2].displayText});
    EXPECT_EQ(face->focusChild(), face->child(2));
    // An active row alone is not enough: once the list loses the keyboard, no row reports focus.
    list->clearFocus();
    EXPECT_TRUE(withTheKeys().isEmpty());

    // The chip has no parent, so the unique_ptr is its only owner.
    std::unique_ptr<CreateInlineSelectionChip> chip(makeChip(QStringLiteral("person.fill"), roles, audienceColours()));
    // The blank name stands alone until an answer is shown, which then follows it after a colon:
    // "main role" becomes "main role: Learners".
    chip->setBlankName(QStringLiteral("main role"));
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("main role"));
    chip->setSelectedText(roles[1].displayText);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("main role: Learners"));
}

TEST_F(ChipTest, HoveringARowMakesItActiveAndLeavingItReturnsToTheSelection)
{
    const Options& ages = CreateContextOptions::ageGroupOptions();
    CreateInlineChipPopover selected(QStringLiteral("35-44"), Qt::red, ages, {});
    selected.activateInitialOption();
    // The selected "35-44" is row 3. Hovering row 5 makes that one active, leaving row 1 has no
    // effect, and leaving row 5 goes back to row 3.
    selected.handleRowHover(ages[5], true);
    EXPECT_EQ(selected.activeOptionID(), ages[5].id);
    // Leaving a row that is not active changes nothing.
    selected.handleRowHover(ages[1], false);
    EXPECT_EQ(selected.activeOptionID(), ages[5].id);
    selected.handleRowHover(ages[5], false);
    EXPECT_EQ(selected.activeOptionID(), ages[3].id);

    // Nothing selected: the row just left stays active, and Return commits it.
    QString committed;
    CreateInlineChipPopover empty(std::nullopt, Qt::red, ages, [&](const CreateInlineChipOption& o) { committed = o.storedValue; });
    empty.activateInitialOption();
    empty.handleRowHover(ages[4], true);
    empty.handleRowHover(ages[4], false);
    EXPECT_EQ(empty.activeOptionID(), ages[4].id);
    EXPECT_TRUE(empty.commitActiveOption());
    EXPECT_EQ(committed, QStringLiteral("45-54"));

    // The pointer, moving over the painted rows, does the same.
    empty.show();
    const QPointF over = empty.rowRect(2).center();
    // Built by hand with a local and a global position and sent straight to the list, so the place
    // of the real pointer has no part in the result.
    QMouseEvent move(QEvent::MouseMove, over, empty.mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&empty, &move);
    EXPECT_EQ(empty.activeOptionID(), ages[2].id);
    // A click chooses the row under it, not the active one: row 6 is "65+", while the move above
    // had made row 2 active.
    QTest::mouseClick(&empty, Qt::LeftButton, {}, empty.rowRect(6).center());
    EXPECT_EQ(committed, QStringLiteral("65+"));
}

TEST_F(ChipTest, ChoosingCallsTheOwnerOnceBeforeThePopoverClosesAndReopeningShowsIt)
{
    QStringList calls;
    QList<bool> openDuringCall;
    // Declared before the assignment because the callback captures it by reference. The callback
    // runs only after makeChip() has returned, when the pointer is set.
    CreateInlineSelectionChip* chip = nullptr;
    chip = makeChip(QStringLiteral("person.2.fill"), CreateContextOptions::groupSizeOptions(), audienceColours(), std::nullopt,
                    [&](const CreateInlineChipOption& option) {
                        calls.append(option.storedValue);
                        // Records whether the popover was still open when the owner was told. The
                        // owner then writes the text and the stored value back to the chip, and
                        // the reopened list below shows that choice.
                        openDuringCall.append(chip->isPopoverPresented());
                        chip->setSelectedText(option.displayText);
                        chip->setSelectedStoredValue(option.storedValue);
                    },
                    &window);
    chip->move(20, 20);
    chip->show();
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(chip->isPopoverPresented());
    EXPECT_TRUE(chip->isPopoverPinnedOpen());
    CreateInlineChipPopover* list = chip->popoverContent();
    ASSERT_NE(list, nullptr);
    // The list may take the keyboard only some time after opening, so the keys wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isKeyboardFocused(); }, 10000));
    // With no answer yet the first row is active. Down moves to the second, shown as "11-50" and
    // stored as "Medium (11-50)".
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{QStringLiteral("Medium (11-50)")});
    EXPECT_EQ(openDuringCall, QList<bool>{true});
    // Once the key has been handled the closing is complete: open, pinned and hovered are all
    // reset and the popover pointer is null. A flag left set would carry over into the next
    // opening.
    EXPECT_FALSE(chip->isPopoverPresented());
    EXPECT_FALSE(chip->isPopoverPinnedOpen());
    EXPECT_FALSE(chip->isPopoverHovered());
    EXPECT_EQ(chip->popover(), nullptr);
    EXPECT_EQ(chip->selectedText(), QStringLiteral("11-50"));

    // Reopened: a new list with the new choice selected and active.
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_NE(chip->popoverContent(), nullptr);
    EXPECT_NE(chip->popoverContent(), list);
    EXPECT_EQ(chip->popoverContent()->activeOptionID(), CreateContextOptions::groupSizeOptions()[1].id);
    chip->popover()->close();
    QApplication::processEvents();
}

TEST_F(ChipTest, ReturnOpensAChipAsSpaceDoes)
{
    // Each key gets a chip of its own, deleted at the end of the round, so no state carries over
    // and no chips pile up at the same place.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        auto* chip = makeChip(QStringLiteral("clock.fill"), CreateContextOptions::durationOptions(), lengthColours(),
                              {}, {}, &window);
        chip->move(20, 20);
        chip->show();
        chip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip, key);
        ASSERT_TRUE(chip->isPopoverPresented());
        EXPECT_TRUE(chip->isPopoverPinnedOpen());
        // Escape has to reach the list, so the test waits until the list holds the keyboard.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chip->popoverContent()->isKeyboardFocused(); }, 10000));
        QTest::keyClick(chip->popoverContent(), Qt::Key_Escape);
        EXPECT_FALSE(chip->isPopoverPresented());
        delete chip;
        QApplication::processEvents();
    }
}

TEST_F(ChipTest, ADismissalClearsThePinAndAClickReopens)
{
    auto* chip = makeChip(QStringLiteral("clock.fill"), CreateContextOptions::durationOptions(), lengthColours(),
                          QStringLiteral("15min"), {}, &window);
    chip->move(20, 20);
    chip->show();
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(chip->isPopoverPinnedOpen());
    // Pinned: the pointer leaving chip and popover schedules no close.
    chip->handleChipHover(true);
    chip->handlePopoverHover(true);
    chip->handleChipHover(false);
    chip->handlePopoverHover(false);
    // On a chip that is not pinned, the pointer leaving does schedule a close, as
    // HoverChangesTheLookAndOpensNothing checks; the pin is what holds it back here.
    EXPECT_FALSE(chip->hasScheduledClose());
    EXPECT_TRUE(chip->isPopoverPresented());

    // Escape, as a click outside, is the system's dismissal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip->popoverContent()->isKeyboardFocused(); }, 10000));
    QTest::keyClick(chip->popoverContent(), Qt::Key_Escape);
    EXPECT_FALSE(chip->isPopoverPresented());
    EXPECT_FALSE(chip->isPopoverPinnedOpen());
    QApplication::processEvents();

    // A single click is enough to reopen. After the dismissal the chip counts as closed and
    // unpinned, so the click is not spent on clearing an old state.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(chip->isPopoverPresented());
    EXPECT_TRUE(chip->isPopoverPinnedOpen());
    // Closing the popover directly, and not through a key or a choice, has to clear the pin as
    // well.
    chip->popover()->close();
    EXPECT_FALSE(chip->isPopoverPinnedOpen());
}

TEST_F(ChipTest, HoverChangesTheLookAndOpensNothing)
{
    auto* chip = makeChip(QStringLiteral("lanyardcard.fill"), CreateContextOptions::mainRoleOptions(), audienceColours(),
                          std::nullopt, {}, &window);
    chip->move(40, 40);
    chip->show();
    // The resting look. scale() is the target of the hover effect and reads 1.02 even now;
    // currentScale(), checked further down, is the value that grows towards it.
    EXPECT_EQ(chip->outlineOpacity(), 0.14);
    EXPECT_EQ(chip->glowOpacity(), 0.0);
    EXPECT_EQ(chip->hoverModifier()->scale(), 1.02);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(45, 45));
    QApplication::sendEvent(chip, &enter);
    EXPECT_TRUE(chip->isChipHovered());
    EXPECT_EQ(chip->outlineOpacity(), 0.34);
    EXPECT_EQ(chip->glowOpacity(), 0.22);
    EXPECT_GT(WidgetEffect::of(chip)->glowColour().alpha(), 0);
    // The growth is animated, so the test waits for the final scale. Highlighted or not, the chip
    // must not have opened its popover meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(chip->hoverModifier()->currentScale(), 1.02); }, 10000));
    EXPECT_FALSE(chip->isPopoverPresented());

    // Leaving schedules a close that finds nothing to close.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chip, &leave);
    EXPECT_FALSE(chip->isChipHovered());
    // Closing is put off and not done at once, which leaves the pointer time to travel from the
    // chip to its popover; entering the popover cancels the close, as the end of this test checks.
    EXPECT_TRUE(chip->hasScheduledClose());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chip->hasScheduledClose(); }, 10000));
    EXPECT_FALSE(chip->isPopoverPresented());
    EXPECT_EQ(chip->outlineOpacity(), 0.14);
    EXPECT_EQ(WidgetEffect::of(chip)->glowColour().alpha(), 0);
    // Entering the popover cancels a pending close.
    chip->scheduleClose();
    chip->handlePopoverHover(true);
    EXPECT_FALSE(chip->hasScheduledClose());
}

TEST_F(ChipTest, TheCapsuleIsTheHitAreaAndTheCueIsAttached)
{
    auto* chip = makeChip(QStringLiteral("book.pages.fill"), CreateContextOptions::knowledgeLevelOptions(), audienceColours(),
                          QStringLiteral("Basic"), {}, &window);
    // No layout sizes this chip, so it takes the size it asks for, which the point clicked below
    // relies on.
    chip->resize(chip->sizeHint());
    chip->show();
    // (1, 1) lies inside the widget's rectangle but outside the rounded end of the capsule, so the
    // click must do nothing.
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(chip->isPopoverPresented());
    // Setting a new trigger value is what starts the attention cue; there is no separate call to
    // play it.
    chip->setAttentionTrigger(2);
    EXPECT_TRUE(chip->attentionModifier()->isPlaying());
    EXPECT_EQ(chip->attentionTrigger(), 2);
}

TEST_F(ChipTest, SnapshotsOfTheChipsInEachState)
{
    window.resize(520, 120);
    // The chips below are made without a parent. Adding them to this layout makes them children of
    // the window, which then deletes them.
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(20);
    auto* empty = makeChip(QStringLiteral("clock.fill"), CreateContextOptions::durationOptions(), lengthColours());
    auto* chosen = makeChip(QStringLiteral("clock.fill"), CreateContextOptions::durationOptions(), lengthColours(), QStringLiteral("15min"));
    auto* emptyYellow = makeChip(QStringLiteral("person.2.fill"), CreateContextOptions::groupSizeOptions(), audienceColours());
    auto* hovered = makeChip(QStringLiteral("lanyardcard.fill"), CreateContextOptions::mainRoleOptions(), audienceColours(), QStringLiteral("Practicioners"));
    // Only the shown text changes to lower case; the stored value keeps the option's own spelling.
    hovered->setSelectedText(QStringLiteral("practitioners"));
    for (QWidget* chip : {static_cast<QWidget*>(empty), static_cast<QWidget*>(chosen), static_cast<QWidget*>(emptyYellow), static_cast<QWidget*>(hovered)})
        row->addWidget(chip);
    row->addStretch();
    window.show();
    QApplication::processEvents();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(hovered, &enter);
    // The picture is taken at full scale; earlier it would catch the effect halfway and differ
    // from run to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(hovered->hoverModifier()->currentScale(), 1.02); }, 10000));
    const QImage image = test::snapshot(&window, QStringLiteral("create-chips"));
    // The chosen chip is red at its top, with its text in the light ink.
    const QRect at = chosen->geometry();
    // Sampled just inside the top edge, where the gradient still shows its first colour; further
    // down it moves towards the second.
    EXPECT_TRUE(test::near(image.pixelColor(at.center().x(), at.top() + 3), Color::fromHex(QStringLiteral("DF2348")), 40));
    // The hovered chip's glow tints the window below it.
    const QRect glowArea = hovered->geometry();
    // Four pixels below the chip's own geometry, so a colour other than the window's has to come
    // from the glow, which is painted outside the chip.
    const QColor below = image.pixelColor(glowArea.center().x(), glowArea.bottom() + 4);
    EXPECT_NE(below, window.palette().color(QPalette::Window));

    // Open, with a selected row and another one active.
    QTest::mouseClick(chosen, Qt::LeftButton);
    CreateInlineChipPopover* list = chosen->popoverContent();
    ASSERT_NE(list, nullptr);
    // "30min" (row 3) becomes active while "15min" (row 2) stays selected, so one picture shows
    // both kinds of highlight.
    list->handleRowHover(CreateContextOptions::durationOptions()[3], true);
    QApplication::processEvents();
    EXPECT_TRUE(chosen->isHighlighted());
    test::snapshot(&window, QStringLiteral("create-chip-open-anchor"));
    const QImage popover = test::snapshot(chosen->popover(), QStringLiteral("create-chip-popover"));
    // The image is measured in device pixels; dividing by its ratio gives the width in the same
    // units as minimumWidth, also on a high-density screen.
    EXPECT_GE(popover.width() / popover.devicePixelRatio(), CreateInlineChipPopover::minimumWidth);
    chosen->popover()->close();
}

TEST_F(ChipTest, SnapshotOfASentenceWrappedAt452Points)
{
    auto word = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setFont(SystemFont::font(18, QFont::Medium));
        return label;
    };
    // With `lower` set, the text shown changes and the stored value stays, so a choice can read in
    // lower case inside the sentence and still match its option. A chip without an answer has no
    // text to change and is left as it is.
    auto chip = [](const QString& symbol, const Options& options, const std::optional<QString>& stored, bool lower = false) {
        auto* made = makeChip(symbol, options, audienceColours(), stored);
        if (lower && made->selectedText())
            made->setSelectedText(made->selectedText()->toLower());
        return made;
    };
    QWidget page;
    page.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    // Puts one stretch of the sentence into a holder of its own and returns the holder's layout,
    // so that the rows can be measured later. Adding an element to the layout also gives it the
    // holder as its parent.
    auto part = [&](const QList<QWidget*>& elements) {
        auto* holder = new QWidget;
        auto* flow = new CreateSentenceFlowLayout(8, 10, holder);
        for (QWidget* element : elements)
            flow->addWidget(element);
        column->addWidget(holder);
        return flow;
    };
    part({word(QStringLiteral("I'm preparing a")),
          makeChip(QStringLiteral("clock.fill"), CreateContextOptions::durationOptions(), lengthColours(), QStringLiteral("15min")),
          word(QStringLiteral("talk, called"))});
    auto* title = new QLineEdit(QStringLiteral("Why small teams ship faster"));
    title->setFrame(false);
    title->setFont(SystemFont::font(18, QFont::Medium));
    // Plain, as the step shows it: no box around the title.
    QPalette plain = title->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    title->setPalette(plain);
    column->addWidget(title);
    part({word(QStringLiteral("for")), chip(QStringLiteral("person.2.fill"), CreateContextOptions::groupSizeOptions(), QStringLiteral("Medium (11-50)")),
          word(QStringLiteral("people, mostly")),
          chip(QStringLiteral("lanyardcard.fill"), CreateContextOptions::mainRoleOptions(), QStringLiteral("Supporters/Advocates"), true),
          word(QStringLiteral("aged")), chip(QStringLiteral("birthday.cake.fill"), CreateContextOptions::ageGroupOptions(), std::nullopt)});
    // The chip and the words after it share one widget, which the flow layout places as a single
    // element, so no line break can fall between them.
    auto* grouped = new QWidget;
    auto* groupedRow = new QHBoxLayout(grouped);
    groupedRow->setContentsMargins(0, 0, 0, 0);
    groupedRow->setSpacing(8);
    groupedRow->addWidget(chip(QStringLiteral("book.pages.fill"), CreateContextOptions::knowledgeLevelOptions(), QStringLiteral("Basic"), true));
    groupedRow->addWidget(word(QStringLiteral("knowledge on the topic,")));
    auto* third = part({word(QStringLiteral("They currently have")), grouped, word(QStringLiteral("and they want to")),
                        chip(QStringLiteral("sparkle"), CreateContextOptions::motivationOptions(), std::nullopt)});
    column->addStretch();
    // 452 for the sentence and a margin of 24 on either side make 500. heightForWidth() gives -1
    // when the height does not depend on the width, and the page then takes 360.
    page.resize(452 + 48, page.heightForWidth(452 + 48) > 0 ? page.heightForWidth(452 + 48) : 360);
    page.show();
    QApplication::processEvents();
    const QImage image = test::snapshot(&page, QStringLiteral("create-sentence-452"));
    EXPECT_FALSE(image.isNull());
    // The third part wraps inside 452 points: every row within the width, more than one row.
    const QList<CreateSentenceFlowRow> rows = third->computeRows(452);
    EXPECT_GT(rows.size(), 1);
    // computeRows() is given the width directly, independent of what is on screen; the loop after
    // this one checks the geometry that the items were really given.
    for (const CreateSentenceFlowRow& row : rows)
        EXPECT_LE(row.width, 452);
    // Item positions are relative to the holder, whose left edge is 0, so right() can be compared
    // with the width as it stands.
    for (int i = 0; i < third->count(); ++i)
        EXPECT_LE(third->itemAt(i)->geometry().right(), 452);
}
