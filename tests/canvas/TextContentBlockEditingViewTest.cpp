/*
 * Drives text blocks on a slide canvas with simulated keys and checks what reaches the slide, the
 * field and the undo history. A test opens a list of blocks, focuses one by its index so that its
 * editor exists, acts on that editor's field, calls settle() and then reads the slide back.
 * Showing an editor and holding the keyboard are separate states: focus() gives the first, the
 * field's own setFocus() the second. The preference store, the notification centre and the process
 * environment are shared between tests, so the tests that depend on what Return does write that
 * setting first.
 */
#include "canvas/TextEditingRules.h"
#include "editor/UndoRedoManager.h"
#include "platform/AppPaths.h"
#include "platform/Defaults.h"
#include "platform/Preferences.h"
#include "platform/NotificationCenter.h"
#include "render/DecodedPictureCache.h"
#include "support/CapturedOutput.h"
#include "support/OwnProcess.h"

#include "EditingFixtures.h"

#include <QDir>
#include <QPaintEvent>
#include <QSignalSpy>

#include <chrono>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// The preference names are Latin-1 constants while the store is addressed by QString, so both are
// converted once here.
const QString smartKey = QString::fromLatin1(Preferences::smartFormattingKey);
const QString enterKey = QString::fromLatin1(Preferences::enterBehaviourKey);

class TextEditing : public EditingCanvasTest {};

// Each case starts from one focused block holding `initial`, does one thing in its field
// and checks the block, and whether a new body block followed it.
TEST_F(TextEditing, RulesThroughTheCanvas)
{
    // How the input arrives matters: type sends one key at a time, paste inserts the whole string
    // as a single change, and typeAtStart first moves the caret in front of the existing text.
    // returnKey ignores the input.
    enum class Action { returnKey, type, paste, typeAtStart };
    const struct {
        const char* name;
        QString initial;
        Action action;
        QString input;
        std::optional<bool> smart; // none leaves the setting unset (on for the canvas)
        // 0 lets Return on a plain line add a block, 1 makes it insert a line break. List lines
        // continue under 0 as well, so the list rule comes before this setting.
        qint64 enter;
        // What the first block holds afterwards. "3. eggs" gains "\n4. ", the number raised by one
        // and any indentation kept. Where no next number can be formed the text stays as it was:
        // 9223372036854775807 is the largest signed 64-bit value, 99999999999999999999 does not
        // fit at all, and a digit of another script is not counted on from.
        QString text;
        BlockType type;
        // True when Return ends in a second block. An empty list item does so by ending its list:
        // "a\n- " loses its marker line together with the line break and becomes "a", followed by
        // an empty block. With nothing above it, "- " continues instead, as "- \n- ".
        bool addsBlock;
    } cases[] = {
        {"bullet", "- milk", Action::returnKey, {}, {}, 0, "- milk\n- ", BlockType::body, false},
        {"indented bullet", "  - milk", Action::returnKey, {}, {}, 0, "  - milk\n  - ", BlockType::body, false},
        {"number", "3. eggs", Action::returnKey, {}, {}, 0, "3. eggs\n4. ", BlockType::body, false},
        {"tab-indented number", "\t12. x", Action::returnKey, {}, {}, 0, "\t12. x\n\t13. ", BlockType::body, false},
        {"negative number reads as a bullet", "-5 degrees", Action::returnKey, {}, {}, 0, "-5 degrees\n- ",
         BlockType::body, false},
        {"decimal reads as a number", "2.5 kg", Action::returnKey, {}, {}, 0, "2.5 kg\n3. ", BlockType::body, false},
        {"empty bullet ends the list", "a\n- ", Action::returnKey, {}, {}, 0, "a", BlockType::body, true},
        {"empty number ends the list", "a\n7. ", Action::returnKey, {}, {}, 0, "a", BlockType::body, true},
        {"a lone empty bullet continues", "- ", Action::returnKey, {}, {}, 0, "- \n- ", BlockType::body, false},
        {"only the last line counts", "- a\nplain", Action::returnKey, {}, {}, 1, "- a\nplain\n", BlockType::body,
         false},
        {"line separator splits lines", QStringLiteral("x\u2028- milk"), Action::returnKey, {}, {}, 0,
         QStringLiteral("x\u2028- milk\n- "), BlockType::body, false},
        {"plain Return adds a block", "plain", Action::returnKey, {}, {}, 0, "plain", BlockType::body, true},
        {"plain Return breaks the line", "plain", Action::returnKey, {}, {}, 1, "plain\n", BlockType::body, false},
        {"largest number has no successor", "9223372036854775807. x", Action::returnKey, {}, {}, 0,
         "9223372036854775807. x", BlockType::body, false},
        {"number too long to read", "99999999999999999999. x", Action::returnKey, {}, {}, 0,
         "99999999999999999999. x", BlockType::body, false},
        {"digits of another script", QStringLiteral("\u0663. x"), Action::returnKey, {}, {}, 0,
         QStringLiteral("\u0663. x"), BlockType::body, false},
        {"# makes a title", "", Action::type, "# ", {}, 0, "", BlockType::h1, false},
        {"## makes a heading", "", Action::type, "## ", {}, 0, "", BlockType::h2, false},
        {"### makes a subtitle", "", Action::type, "### ", {}, 0, "", BlockType::h3, false},
        {">> makes a quote", "", Action::type, ">> ", {}, 0, "", BlockType::quote, false},
        {"// makes notes", "", Action::type, "// ", {}, 0, "", BlockType::presenterNotes, false},
        {"# stays without smart formatting", "", Action::type, "# ", false, 0, "# ", BlockType::body, false},
        {"## stays without smart formatting", "", Action::type, "## ", false, 0, "## ", BlockType::body, false},
        {"### stays without smart formatting", "", Action::type, "### ", false, 0, "### ", BlockType::body, false},
        {">> stays without smart formatting", "", Action::type, ">> ", false, 0, ">> ", BlockType::body, false},
        {"// stays without smart formatting", "", Action::type, "// ", false, 0, "// ", BlockType::body, false},
        {"pasted title", "", Action::paste, "# Title ", {}, 0, "Title", BlockType::h1, false},
        // The field's own rule wants the marker typed into the text; the view model's formatting
        // of the whole text then still takes a leading marker.
        {"a further space after an old prefix", "# x", Action::type, " ", {}, 0, "x", BlockType::h1, false},
        {"a marker typed before text", "Title", Action::typeAtStart, "# ", {}, 0, "Title", BlockType::h1, false},
        {"a further space after an old prefix, formatting off", "# x", Action::type, " ", false, 0, "# x ",
         BlockType::body, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset value must be removed, not skipped: the store outlives a row, and the rows that
        // switch formatting off are followed by rows that expect the default.
        if (c.smart)
            Defaults::shared().setBool(smartKey, *c.smart);
        else
            Defaults::shared().remove(smartKey);
        Defaults::shared().setInt(enterKey, c.enter);
        open({textBlock(BlockType::body, c.initial)});
        focus(0);
        EnhancedTextField* edited = field(0);
        ASSERT_NE(edited, nullptr);
        // Taken before the key, so that the check after it shows the block was edited in place and
        // not swapped for another.
        const QUuid id = slide().blocks[0].id();
        switch (c.action) {
        case Action::returnKey: QTest::keyClick(edited, Qt::Key_Return); break;
        // For "## " the text grows as "#", "##", "## ", so the marker is complete only with the
        // last key.
        case Action::type: QTest::keyClicks(edited, c.input); break;
        // The rule sees the change from "" to "# Title " in one go. Marker and trailing space are
        // both gone from the expected "Title".
        case Action::paste: edited->insertPlainText(c.input); break;
        case Action::typeAtStart:
            edited->moveCursor(QTextCursor::Start);
            QTest::keyClicks(edited, c.input);
            break;
        }
        settle();
        const Slide after = slide();
        ASSERT_EQ(after.blocks.size(), c.addsBlock ? 2 : 1);
        EXPECT_EQ(after.blocks[0].id(), id);
        EXPECT_EQ(text(0).content, c.text);
        EXPECT_EQ(text(0).type, c.type);
        // When Return added a block the focus moved on and the first block may have no editor
        // left, so the field is compared only where it still exists.
        if (textEditor(0)) {
            // The field's document keeps a line separator as a line break.
            EXPECT_EQ(field(0)->text(), QString(c.text).replace(QChar(0x2028), u'\n'))
                << "the field shows what the block holds";
        }
        if (c.addsBlock) {
            EXPECT_EQ(after.blocks[1].type(), BlockType::body);
            EXPECT_TRUE(after.blocks[1].textBlock()->content.isEmpty());
            EXPECT_EQ(slideViewModel->focusedContentBlockId(), after.blocks[1].id());
        }
    }
}

TEST(TextEditingRules, SplitsAtEveryLineBreak)
{
    // Six lines from five kinds of break: line feed, carriage return, next line (U+0085), line
    // separator (U+2028) and paragraph separator (U+2029).
    EXPECT_EQ(TextEditingRules::lines(QStringLiteral("a\nb\rc\u0085d\u2028e\u2029f")),
              (QStringList{"a", "b", "c", "d", "e", "f"}));
    // Empty text is one empty line and not an empty list, so there is a last line to look at even
    // then.
    EXPECT_EQ(TextEditingRules::lines(QString()), QStringList{QString()});
    // A prefix needs the text to grow and end with a space.
    EXPECT_FALSE(TextEditingRules::detectMarkdownPrefix(QStringLiteral("# x "), QStringLiteral("# ")));
    // The old text comes first, the new one second. Here "" grows to "# x", but the last character
    // is not a space; in the check above, "# x " shrinks to "# ".
    EXPECT_FALSE(TextEditingRules::detectMarkdownPrefix(QString(), QStringLiteral("# x")));
    // This text grows and ends with a space, yet a no-break space stands in front of the marker,
    // so no prefix is found.
    EXPECT_EQ(TextEditingRules::detectMarkdownPrefix(QString(), QStringLiteral("\u00a0# a b ")), std::nullopt)
        << "the typed text itself must begin with the marker";
}

TEST_F(TextEditing, NewBlockTakesTheKeyboardOnce)
{
    // Return on a plain line has to add a block here; a value left by an earlier test could make
    // it break the line instead.
    Defaults::shared().setInt(enterKey, 0);
    open({textBlock(BlockType::body, "first")});
    focus(0);
    field(0)->setFocus();
    settle();
    EXPECT_EQ(slideViewModel->textFieldFocusedBlockId(), slide().blocks[0].id());

    QTest::keyClick(field(0), Qt::Key_Return);
    settle();
    ASSERT_EQ(slide().blocks.size(), 2);
    const QUuid added = slide().blocks[1].id();
    EXPECT_EQ(slideViewModel->focusedContentBlockId(), added);
    // The mark of a new block is spent once: its editor takes the keyboard and clears the mark, so
    // a later return to the block finds none.
    EXPECT_EQ(slideViewModel->newlyCreatedBlockId(), std::nullopt) << "cleared by the new editor";
    ASSERT_NE(field(1), nullptr);
    EXPECT_TRUE(field(1)->hasFocus());
    EXPECT_EQ(slideViewModel->textFieldFocusedBlockId(), added);
    EXPECT_EQ(textEditor(0), nullptr) << "the first block went back to its display form";

    // Shown again (focus away and back), the block is no longer new: nothing takes the keyboard.
    field(1)->clearFocus();
    EXPECT_EQ(slideViewModel->textFieldFocusedBlockId(), std::nullopt);
    focus(0);
    focus(1);
    EXPECT_FALSE(field(1)->hasFocus());

    // Focus lost by another block's field leaves the id alone.
    slideViewModel->setTextFieldFocusedBlockId(slide().blocks[0].id());
    field(1)->setFocus();
    field(1)->clearFocus();
    EXPECT_EQ(slideViewModel->textFieldFocusedBlockId(), std::nullopt);
}

// A line is logged each time a block's editing starts. It names the text by its opening: a text
// as long as a block holds costs the log a short line, not the whole text at every click.
TEST_F(TextEditing, StartingToEditLogsOnlyTheOpeningOfTheText)
{
    const QString prefix = QStringLiteral("[TextContentBlock] setupEditingMode - editingText: '");
    // 25 characters repeated 2600 times make 65,000.
    const QString longest = QStringLiteral("Plans for the year ahead ").repeated(2600);
    open({textBlock(BlockType::body, QStringLiteral("Quarterly plan")), textBlock(BlockType::body, longest)});
    // Captures from here on, so whatever open() writes stays out and each focus() below accounts
    // for one line.
    CapturedOutput out;
    focus(0);
    focus(1);
    ASSERT_NE(textEditor(1), nullptr);
    // The 14 characters of "Quarterly plan" appear whole. The long text is cut to 39 characters
    // and an ellipsis, 40 in all; the cut falls after "Plans for the year ahead Plans for the ",
    // so a space precedes the ellipsis. Comparing the full list also fails on a second line for
    // the same focus.
    EXPECT_EQ(out.lines().filter(prefix),
              QStringList({prefix + QStringLiteral("Quarterly plan', wasEmptyOnLastChange: false"),
                           prefix + longest.left(39) + QStringLiteral("…', wasEmptyOnLastChange: false")}));
}

// Typing in a block writes routine lines (the text whose editing starts, each update of the
// slide): none reaches the terminal unless QT_LOGGING_RULES turns its area's debug lines on. The
// road runs in a process of its own, started with the rules of each case.
TEST_F(TextEditing, TypingWritesDebugLinesOnlyWhereTheRulesTurnThemOn)
{
    // This variable tells the two roles of the test apart: set, the process is the child that
    // types; unset, it is the parent that starts the children and reads their output.
    constexpr char road[] = "OVRIN_TEST_TYPING_ROAD";
    // The branch must return before the loop below, or every child would start children of its
    // own.
    if (qEnvironmentVariableIsSet(road)) {
        open({textBlock(BlockType::body, QStringLiteral("Quarterly plan"))});
        focus(0);
        ASSERT_NE(field(0), nullptr);
        QTest::keyClicks(field(0), QStringLiteral(" for 2027"));
        settle();
        EXPECT_EQ(text(0).content, QStringLiteral("Quarterly plan for 2027"));
        return;
    }
    // The line is written when editing starts, before " for 2027" is typed, so it quotes the
    // original text with the closing quote right after it.
    const QString editing = QStringLiteral("[TextContentBlock] setupEditingMode - editingText: 'Quarterly plan'");
    const QString updated = QStringLiteral("SLIDE UPDATED: ");
    const struct {
        const char* rules; // none: QT_LOGGING_RULES unset
        // Depends on the ovrin.canvas area, while the slide updates belong to ovrin.editor. The
        // two middle rows turn on one each, the wildcard row both.
        bool editingShown;
        bool updatesShown;
    } cases[] = {
        {nullptr, false, false},
        {"ovrin.editor.debug=true", false, true},
        {"ovrin.canvas.debug=true", true, false},
        {"ovrin.*.debug=true", true, true},
    };
    const QByteArray saved = qgetenv("QT_LOGGING_RULES");
    // qgetenv() gives an empty value both for an unset variable and for one set to nothing, so
    // whether it was set is kept separately for the restoring at the end.
    const bool wasSet = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rules ? c.rules : "no rules");
        // Qt reads these rules when logging starts up in a process, so they go into the
        // environment that the child inherits; that is why each case needs a new process and not
        // just a change in this one.
        if (c.rules)
            qputenv("QT_LOGGING_RULES", c.rules);
        else
            qunsetenv("QT_LOGGING_RULES");
        QString printed;
        EXPECT_EQ(runTestAgain(road, QStringLiteral("1"), QString::fromLatin1(c.rules ? c.rules : "without rules"), {},
                               &printed),
                  0);
        // Compared with the flag in both directions: a line that prints uninvited fails as much as
        // one that is missing.
        EXPECT_EQ(printed.contains(editing), c.editingShown);
        EXPECT_EQ(printed.contains(updated), c.updatesShown);
    }
    // Later tests, and the processes they start, see the environment as it was before.
    if (wasSet)
        qputenv("QT_LOGGING_RULES", saved);
    else
        qunsetenv("QT_LOGGING_RULES");
}

TEST_F(TextEditing, BackspaceInAnEmptyBlockRemovesIt)
{
    // One block leaves an empty slide, three leave the two that hold text.
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        QList<ContentBlock> blocks;
        for (int i = 0; i < count; ++i)
            blocks.append(textBlock(BlockType::body, i == 0 ? QString() : QStringLiteral("text")));
        open(blocks);
        focus(0);
        field(0)->setFocus();
        settle();
        QTest::keyClick(field(0), Qt::Key_Backspace);
        settle();
        EXPECT_EQ(slide().blocks.size(), count - 1);
        // No neighbour inherits the focus, even where two blocks remain.
        EXPECT_EQ(slideViewModel->focusedContentBlockId(), std::nullopt);
        EXPECT_EQ(slideViewModel->textFieldFocusedBlockId(), std::nullopt);
    }
}

TEST_F(TextEditing, UndoAfterABurstOfKeysGoesBackToWhereItBeganAndRedoBringsItBack)
{
    open({textBlock(BlockType::body, QString())});
    focus(0);
    field(0)->setFocus();
    settle();
    // There is no pause between the keys, so the three letters make a single undo step.
    QTest::keyClicks(field(0), QStringLiteral("abc"));
    // The burst ends once the keys pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presentationViewModel->undoManager().isInBurst(); }, 10000));

    // The shortcut goes to the field, yet it runs the document's undo: the block's content changes
    // and the view model's manager has something to redo.
    QTest::keyClick(field(0), Qt::Key_Z, Qt::ControlModifier);
    settle();
    // One undo goes from "abc" straight to the empty text, not letter by letter.
    EXPECT_EQ(text(0).content, QString());
    ASSERT_NE(field(0), nullptr);
    EXPECT_EQ(field(0)->text(), QString());
    EXPECT_FALSE(field(0)->hasFocus());
    EXPECT_EQ(slideViewModel->textFieldFocusedBlockId(), std::nullopt);
    // Showing the restored text in the field must not count as typing; a write back would open a
    // new burst on top of the step just undone.
    EXPECT_FALSE(presentationViewModel->undoManager().isInBurst()) << "the shown text was not written";
    ASSERT_TRUE(presentationViewModel->undoManager().canRedo());

    // The undo took the keyboard away, so it is given back before the redo shortcut.
    field(0)->setFocus();
    QTest::keyClick(field(0), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(text(0).content, QStringLiteral("abc"));
    EXPECT_EQ(field(0)->text(), QStringLiteral("abc"));
}

// A text changed elsewhere (an undo, a redo) shows in the field with the caret where it changed.
TEST_F(TextEditing, ATextChangedElsewhereLeavesTheCaretWhereItChanged)
{
    open({textBlock(BlockType::body, QStringLiteral("Open the grain."))});
    focus(0);
    // textCursor() returns a copy, so the moved caret takes effect only through setTextCursor().
    // Position 5 lies after "Open ".
    QTextCursor caret = field(0)->textCursor();
    caret.setPosition(5);
    field(0)->setTextCursor(caret);
    // The edited copy goes in through the view model, past the field, so the field has to pick the
    // change up from the slide.
    Slide changed = slide();
    changed.blocks[0].textBlock()->content = QStringLiteral("Open against the grain.");
    presentationViewModel->updateSlide(changed);
    settle();
    ASSERT_EQ(field(0)->text(), QStringLiteral("Open against the grain."));
    // "Open " is 5 characters and "against " 8, so the inserted part ends at 13. Keeping the old
    // position would leave the caret at 5, in front of the new word.
    EXPECT_EQ(field(0)->textCursor().position(), 13) << "after \"against \"";
}

TEST_F(TextEditing, ABurstOfKeysIsOneStepRecordedAtItsFirstKey)
{
    // The editor's own clock: a slow machine cannot stretch the gaps between keys past the debounce.
    manualClock.emplace();
    open({textBlock(BlockType::body, QStringLiteral("x"))});
    focus(0);
    // Steps are counted from here, so any that opening the block recorded do not matter.
    const qsizetype before = presentationViewModel->undoManager().undoStack().size();
    // The count rises with the first key and then stands still. The 150 ms between keys must stay
    // below debounceInterval, or the burst would split into several steps.
    for (const QChar letter : QStringLiteral("abcd")) {
        QTest::keyClicks(field(0), QString(letter));
        settle();
        manualClock->advance(150ms);
        EXPECT_EQ(presentationViewModel->undoManager().undoStack().size(), before + 1) << "one step for the burst";
    }
    // A step keeps the presentation as it was before the first key: "x", not "xa". One undo
    // therefore drops all four letters.
    const Presentation recorded = presentationViewModel->undoManager().undoStack().last();
    EXPECT_EQ(recorded.arc.sections[0].blocks[0].slides[0].blocks[0].textBlock()->content, QStringLiteral("x"));
    // A full interval with no key closes the burst, so "e" opens the next one, whose step holds
    // "xabcd".
    manualClock->advance(UndoRedoManager::debounceInterval);
    EXPECT_FALSE(presentationViewModel->undoManager().isInBurst());
    QTest::keyClicks(field(0), QStringLiteral("e"));
    settle();
    ASSERT_EQ(presentationViewModel->undoManager().undoStack().size(), before + 2) << "after a pause, a step of its own";
    EXPECT_EQ(presentationViewModel->undoManager().undoStack().last().arc.sections[0].blocks[0].slides[0].blocks[0]
                  .textBlock()->content,
              QStringLiteral("xabcd"));
}

// An undo or redo ends the typing in the editors of its own document, and in no other window.
TEST_F(TextEditing, UndoNotificationTakesTheKeyboardFromTheEditorsOfItsDocumentOnly)
{
    open({textBlock(BlockType::body, QStringLiteral("kept"))});
    focus(0);
    field(0)->setFocus();
    settle();
    ASSERT_TRUE(field(0)->hasFocus());

    // An undo in another window, of another document.
    PresentationViewModel other(Presentation(), nullptr);
    Presentation retitled = other.presentation();
    // Must come before setPresentation(): this saved state, with its empty title, is what undo()
    // goes back to.
    other.saveUndoSnapshot();
    retitled.title = QStringLiteral("Elsewhere");
    other.setPresentation(retitled);
    other.undo();
    // Shows that the other document's undo really took place; otherwise the focus check below
    // would pass with nothing having happened.
    ASSERT_EQ(other.presentation().title, QString());
    // And what names no document, or another shape of id.
    for (const QVariantMap& userInfo :
         {QVariantMap{}, QVariantMap{{QStringLiteral("documentId"), presentationViewModel->documentId().toString()}}})
        NotificationCenter::shared().post(QStringLiteral("app.ovrin.Ovrin.undoRedoPerformed"), userInfo);
    settle();
    EXPECT_TRUE(field(0)->hasFocus()) << "typing in one window goes on through an undo in another";

    // The same name, now with the id as a QUuid value. Its string form above had no effect; this
    // is the form that ends the typing.
    NotificationCenter::shared().post(
        QStringLiteral("app.ovrin.Ovrin.undoRedoPerformed"),
        {{QStringLiteral("documentId"), QVariant::fromValue(presentationViewModel->documentId())}});
    settle();
    EXPECT_FALSE(field(0)->hasFocus());
    EXPECT_EQ(text(0).content, QStringLiteral("kept"));
}

// A keystroke repaints what shows the typed text only: not the other blocks (a picture's among
// them), and of the typed block's row no more than lies behind its field.
TEST_F(TextEditing, AKeystrokeRepaintsOnlyTheTypedText)
{
    // QImage::save() does not create folders, so the images folder has to exist first.
    QDir().mkpath(AppPaths::imagesFolder());
    const QString photo = AppPaths::imagesFolder() + QStringLiteral("/photo.png");
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(photo));
    open({textBlock(BlockType::h1, QStringLiteral("Groceries")), image(photo, 200),
          textBlock(BlockType::body, QStringLiteral("Milk and eggs"))});
    focus(2);
    field(2)->setFocus();
    // The picture's decode has landed and been drawn: from here only the keystroke repaints.
    ASSERT_TRUE(QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 20000));
    settle();
    host->settleFocus();

    // Watches widgets without altering them: the filter returns false, so each paint still goes on
    // to its widget.
    struct PaintCounter : QObject {
        QHash<QObject*, int> paints;
        // The bounding box of the areas painted so far, not their exact shape: two small rects at
        // opposite corners unite into one that spans both.
        QHash<QObject*, QRect> painted;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints[watched];
                painted[watched] |= static_cast<QPaintEvent*>(event)->rect();
            }
            return false;
        }
    } counter;
    // Each widget gets paint events of its own, so the two rows and the widgets inside them are
    // all watched.
    QList<QWidget*> others{viewAt(0), viewAt(1)};
    for (QWidget* row : {viewAt(0), viewAt(1)})
        others.append(row->findChildren<QWidget*>());
    for (QWidget* widget : std::as_const(others))
        widget->installEventFilter(&counter);
    viewAt(2)->installEventFilter(&counter);
    field(2)->viewport()->installEventFilter(&counter);

    QTest::keyClick(field(2), Qt::Key_S);
    settle();
    EXPECT_EQ(text(2).content, QStringLiteral("Milk and eggss"));
    // Without this, the zero counts below would also hold if the key had repainted nothing at all.
    EXPECT_GT(counter.paints.value(field(2)->viewport()), 0);
    // The field's rect in the coordinates of its row, since the row's painted area is recorded in
    // those. QRect::contains() is false for a null rect, so the row must also have painted at
    // least once.
    const QRect behindField(field(2)->mapTo(viewAt(2), QPoint()), field(2)->size());
    EXPECT_TRUE(behindField.contains(counter.painted.value(viewAt(2)))) << counter.paints.value(viewAt(2));
    for (QWidget* widget : std::as_const(others))
        EXPECT_EQ(counter.paints.value(widget), 0) << widget->objectName().toStdString();
}

TEST_F(TextEditing, PlaceholderColourAndPicture)
{
    open({textBlock(BlockType::h1, QStringLiteral("Groceries")),
          textBlock(BlockType::body, QStringLiteral("- milk\n- eggs\n- ")),
          textBlock(BlockType::presenterNotes, QString())});
    focus(2);
    EXPECT_EQ(field(2)->placeholder(), QStringLiteral("Write your speaker notes..."));
    // The expected colour is worked out from the block, its slide and the theme and not written as
    // a value, so the check holds when the theme's colours change.
    EXPECT_EQ(field(2)->palette().color(QPalette::Text),
              ContentBlockRules::blockTextColor(*slide().blocks[2].textBlock(), slide(),
                                                presentationViewModel->presentation().theme));
    // The id appears in upper case and without braces; a lookup of the field by name needs this
    // exact form.
    EXPECT_EQ(field(2)->objectName(),
              QStringLiteral("textfield-") + slide().blocks[2].id().toString(QUuid::WithoutBraces).toUpper()
                  + QStringLiteral("-leading"));
    // The list block is the edited one in the picture, with an empty bullet as its last line.
    focus(1);
    field(1)->setFocus();
    settle();
    host->settleFocus();
    snapshot(host->canvas(), QStringLiteral("text-block-editing-list"));
}

} // namespace
