/*
 * Sends synthetic key presses to a live EnhancedTextField in a shown, active window and checks
 * what it types, reports and measures. The fixture builds the window before each test and records
 * the two constructor callbacks, while signal spies made inside a test count textEdited from that
 * point on. Key events go through the field's own handling, so the order of presses decides each
 * expected count. The height tests compare heightForWidth() with line spacing, with the laid-out
 * height or with a second field that was never shown. Two tests also save a snapshot of the
 * rendered result.
 */
#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "theme/VariableFont.h"
#include "ui/EnhancedTextField.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// GoogleTest makes a new fixture object for each test, so the counts start at zero and no text
// carries over.
class EnhancedTextFieldTest : public test::UiTest {
protected:
    // A window with the field, its callbacks counted.
    void SetUp() override
    {
        // Wide enough for short test texts to stay on one line; the wrapping test narrows the
        // window itself.
        window.resize(420, 200);
        auto* layout = new QVBoxLayout(&window);
        // The fourth argument is called with a flag saying whether the field was empty, the fifth
        // when the text is submitted. Both write into the fixture, so the field must not be used
        // after it.
        field = new EnhancedTextField(QStringLiteral("Type a title"), QString(), BlockType::body,
                                      [this](bool empty) { backspaces.append(empty); }, [this] { ++submits; });
        // The layout makes the field a child of the window, which then deletes it.
        layout->addWidget(field);
        // The stretch takes the spare height, so the field gets the height it asks for instead of
        // filling the window.
        layout->addStretch(1);
        window.show();
        // Focus and window shortcuts work only in the active window; the undo and redo test
        // depends on this.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QApplication::processEvents();
    }

    QWidget window;
    EnhancedTextField* field = nullptr;
    // One entry for each reported Backspace, holding the flag that came with it.
    QList<bool> backspaces;
    int submits = 0;
};

TEST_F(EnhancedTextFieldTest, BackspaceInTheEmptyFieldIsReportedOnceAndDeletesOtherwise)
{
    // Two presses give two entries: the report comes with each press and does not wait for text in
    // between.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(backspaces, (QList<bool>{true, true}));
    EXPECT_TRUE(field->text().isEmpty());

    // Made after the two presses on the empty field, so the four edits counted below are a, ab, a
    // and the empty text.
    QSignalSpy edits(field, &EnhancedTextField::textEdited);
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    // Still the two entries from the empty field: removing the b was a plain deletion.
    EXPECT_EQ(backspaces.size(), 2);
    // Forward Delete is ordinary: at the end of the text it deletes nothing and reports nothing.
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    // This press empties the field but is not reported, so what counts is whether the field was
    // empty before the key, not after it.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(backspaces.size(), 2);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(backspaces.size(), 2);
    // One report per edit: a, b, the deletions.
    ASSERT_EQ(edits.size(), 4);
    EXPECT_EQ(edits.at(0).at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(edits.at(1).at(0).toString(), QStringLiteral("ab"));
    EXPECT_EQ(edits.at(3).at(0).toString(), QString());
}

TEST_F(EnhancedTextFieldTest, ReturnSubmitsAndNeverBreaksTheLineButAltReturnDoes)
{
    // Return, keypad Enter and Shift+Return each submit once, which makes three, and none of them
    // leaves a line break in the text.
    QTest::keyClicks(field, QStringLiteral("Hook"));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier},
                                         std::pair{Qt::Key_Return, Qt::ShiftModifier}})
        QTest::keyClick(field, key, modifiers);
    EXPECT_EQ(submits, 3);
    EXPECT_EQ(field->text(), QStringLiteral("Hook"));

    // With no submit callback the keys are still swallowed: the count stays at three and no line
    // break slips in.
    field->setOnSubmit({});
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Hook"));
    EXPECT_EQ(submits, 3);

    QSignalSpy edits(field, &EnhancedTextField::textEdited);
    // Alt+Return is the one way shown here to type a line break, and it counts as an ordinary
    // edit.
    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Hook\n"));
    EXPECT_EQ(edits.size(), 1);
}

TEST_F(EnhancedTextFieldTest, SetTextTouchesTheFieldOnlyWhenItDiffersAndNeverReportsAnEdit)
{
    // The spy exists before the first setText(), so a report from setting text in code would be
    // caught.
    QSignalSpy edits(field, &EnhancedTextField::textEdited);
    field->setText(QStringLiteral("Shock stat"));
    EXPECT_EQ(field->text(), QStringLiteral("Shock stat"));
    EXPECT_TRUE(edits.isEmpty());

    QTextCursor caret = field->textCursor();
    // Position 5 lies just after "Shock". Replacing the document would lose the caret, so finding
    // it still there shows that setting equal text left the document alone.
    caret.setPosition(5);
    field->setTextCursor(caret);
    field->setText(QStringLiteral("Shock stat"));
    EXPECT_EQ(field->textCursor().position(), 5);
    QTest::keyClicks(field, QStringLiteral("!"));
    EXPECT_EQ(field->text(), QStringLiteral("Shock! stat"));
    // The one edit is the typed exclamation mark; both setText() calls added nothing.
    EXPECT_EQ(edits.size(), 1);

    // A formatting change is no edit.
    field->setBlockType(BlockType::h1);
    field->setTextAlignment(ContentAlignment::center);
    EXPECT_EQ(edits.size(), 1);
}

TEST_F(EnhancedTextFieldTest, UndoAndRedoKeysReachTheWindowsActions)
{
    // The actions belong to the window, not the field. Qt's text edits normally claim the undo and
    // redo keys for themselves, so the field has to let them pass for these to trigger.
    QAction undo(QStringLiteral("Undo"), &window), redo(QStringLiteral("Redo"), &window);
    undo.setShortcut(QKeySequence::Undo);
    redo.setShortcut(QKeySequence::Redo);
    window.addAction(&undo);
    window.addAction(&redo);
    QSignalSpy undone(&undo, &QAction::triggered), redone(&redo, &QAction::triggered);
    QTest::keyClicks(field, QStringLiteral("abc"));
    for (const QKeySequence::StandardKey key : {QKeySequence::Undo, QKeySequence::Redo}) {
        // The standard keys differ between platforms, so the first key of the platform's own
        // binding is taken and split into key and modifiers for keyClick().
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(field, combination.key(), combination.keyboardModifiers());
    }
    EXPECT_EQ(undone.size(), 1);
    EXPECT_EQ(redone.size(), 1);
    // The typed text is unchanged, so the field did not also undo anything itself.
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_FALSE(field->isUndoRedoEnabled());
}

TEST_F(EnhancedTextFieldTest, TheHeightFollowsTheWrappedLinesAsTheWidthNarrows)
{
    // Measured while the field is empty: an empty field is as high as one line of text.
    const int oneLine = field->heightForWidth(400);
    field->setText(QStringLiteral("A story opens with a pattern break that makes the audience lean in and listen"));
    const int wide = field->heightForWidth(800), medium = field->heightForWidth(300), narrow = field->heightForWidth(120);
    EXPECT_EQ(wide, oneLine);
    EXPECT_GT(medium, wide);
    EXPECT_GT(narrow, medium);
    // Whole lines: each extra line adds one line spacing.
    const double spacing = QFontMetricsF(field->font()).lineSpacing();
    // The remainder after taking out whole line spacings should be close to zero. With a spacing
    // of 18.4, two extra lines add 36.8; rounded up to 37 that leaves 0.2, within the 1.5 allowed
    // for rounding.
    EXPECT_NEAR(std::fmod(medium - wide, spacing), 0, 1.5);
    // Not laid out yet: measured at 100.
    EnhancedTextField loose(QString(), field->text(), BlockType::body, {});
    EXPECT_EQ(loose.sizeHint().height(), loose.heightForWidth(EnhancedTextField::unlaidOutWidth));
    // In a layout the field takes that height.
    window.resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(field->height(), field->heightForWidth(field->width()));
    // A visible scroll bar would mean that the height given does not hold all the lines.
    EXPECT_FALSE(field->verticalScrollBar()->isVisible());
    test::snapshot(&window, QStringLiteral("enhanced-text-field-wrapped"));
}

// The height is kept between layouts: typing, a new font or alignment at the same width
// must measure again.
TEST_F(EnhancedTextFieldTest, TheHeightFollowsTypingAndTheFontAtOneWidth)
{
    // The width stays 200 throughout, so a height remembered by width alone would come back stale.
    const int oneLine = field->heightForWidth(200);
    QTest::keyClicks(field, QStringLiteral("a story that opens with a pattern break"));
    const int typed = field->heightForWidth(200);
    EXPECT_GT(typed, oneLine);
    field->setBlockType(BlockType::h1);
    const int title = field->heightForWidth(200);
    EXPECT_GT(title, typed);
    field->setText(QString());
    // Clearing the text keeps the h1 font, so the height falls below the wrapped title but not
    // back to the first body line.
    EXPECT_LT(field->heightForWidth(200), title);
    EXPECT_GT(field->heightForWidth(200), oneLine) << "one line of the larger font";
}

// At its own width the field answers from its own document: the same height a copy measures.
TEST_F(EnhancedTextFieldTest, TheLaidOutFieldMeasuresAsAFreshCopyDoes)
{
    // Alignment, set text and typed text reach the document by different ways before anything is
    // measured.
    field->setTextAlignment(ContentAlignment::center);
    field->setText(QStringLiteral("A story opens with a pattern break\nthat makes the audience lean in and listen closely"));
    QTest::keyClicks(field, QStringLiteral(" to the end"));
    QApplication::processEvents();
    // The copy is never shown or laid out, so it cannot answer from a layout it already has.
    EnhancedTextField copy(QString(), field->text(), BlockType::body, {});
    copy.setTextAlignment(ContentAlignment::center);
    // The field's own width and a foreign one, 160, must both agree with the copy.
    for (const int width : {field->width(), 160})
        EXPECT_EQ(field->heightForWidth(width), copy.heightForWidth(width)) << width;
    // Guards the comparison above: it would also pass if both fields ignored the width.
    EXPECT_GT(copy.heightForWidth(160), copy.heightForWidth(field->width()));
}

TEST_F(EnhancedTextFieldTest, FontsFollowTheBlockTypeAndTextColourNoneKeepsTheColour)
{
    const struct {
        BlockType type;
        int size;
        int weight;
    } table[] = {{BlockType::h1, 30, QFont::Bold},  {BlockType::h2, 26, QFont::DemiBold}, {BlockType::h3, 22, QFont::DemiBold},
                 {BlockType::body, 16, QFont::Normal}, {BlockType::quote, 18, QFont::Medium},
                 {BlockType::presenterNotes, 16, QFont::Normal}, {BlockType::image, 16, QFont::Normal},
                 {BlockType::table, 14, QFont::Normal}};
    // One field goes through all the rows, so each also checks that nothing of the previous type's
    // font remains.
    for (const auto& row : table) {
        field->setBlockType(row.type);
        EXPECT_EQ(field->font().pixelSize(), row.size) << row.type.text().toStdString();
        EXPECT_EQ(field->font().weight(), row.weight) << row.type.text().toStdString();
        EXPECT_EQ(field->font(), VariableFont::editorFont(row.type));
    }
    // An empty optional means "leave the colour as it is", so red stays.
    field->setTextColor(NamedColors::red());
    field->setTextColor(std::nullopt);
    EXPECT_EQ(field->palette().color(QPalette::Text), NamedColors::red());
    // The placeholder keeps its fixed colour whatever colour is passed in.
    field->setPlaceholderColor(NamedColors::blue());
    EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), NamedColors::placeholder());
}

TEST_F(EnhancedTextFieldTest, EveryBlockTypeRendersWrapped)
{
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette palette = sheet.palette();
    palette.setColor(QPalette::Window, NamedColors::wallPurpleHighlight());
    sheet.setPalette(palette);
    auto* layout = new QVBoxLayout(&sheet);
    // Holds only the fields made for the block types; the empty and the aligned ones below are
    // there for the snapshot.
    QList<EnhancedTextField*> fields;
    for (const BlockType type : BlockType::allCases()) {
        auto* label = new QLabel(type.text());
        label->setFont(QFont(label->font().family(), 9));
        layout->addWidget(label);
        auto* typed = new EnhancedTextField(QStringLiteral("Placeholder of ") + type.text(),
                                            type.text() + QStringLiteral(": the story turns when the audience sees itself in it"),
                                            type, {});
        layout->addWidget(typed);
        fields.append(typed);
    }
    auto* empty = new EnhancedTextField(QStringLiteral("An empty field shows its placeholder"), QString(), BlockType::body, {});
    empty->setTextAlignment(ContentAlignment::center);
    layout->addWidget(empty);
    for (const ContentAlignment alignment : {ContentAlignment::center, ContentAlignment::trailing}) {
        auto* aligned = new EnhancedTextField(QString(), QStringLiteral("Aligned ") + alignment.text() + QStringLiteral("\nover two lines"),
                                              BlockType::quote, {});
        aligned->setTextAlignment(alignment);
        layout->addWidget(aligned);
    }
    layout->addStretch(1);
    // The sheet gets the height its layout needs at 320 wide. With less, the fields could be
    // squeezed and the height check below would fail.
    sheet.resize(320, sheet.layout()->heightForWidth(320));
    sheet.show();
    QApplication::processEvents();
    for (EnhancedTextField* typed : fields)
        EXPECT_EQ(typed->height(), typed->heightForWidth(typed->width()));
    test::snapshot(&sheet, QStringLiteral("enhanced-text-field-block-types"));
}

} // namespace
