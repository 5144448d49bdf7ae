#include "model/Presentation.h"
#include "support/UiTest.h"
#include "ui/EnhancedTextField.h"
#include "ui/LimitedTextEdit.h"
#include "ui/SingleLineTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;

namespace {

constexpr qsizetype limit = Presentation::maxTextLength;

// Words three characters short of the limit.
const QString nearlyFull = QStringLiteral("word ").repeated(limit / 5 + 1).left(limit - 3);

template <class Edit>
class LimitedTextEditTest : public test::UiTest {};

using EditKinds = testing::Types<QTextEdit, QPlainTextEdit>;
TYPED_TEST_SUITE(LimitedTextEditTest, EditKinds);

template <class Edit>
void select(Edit& edit, int from, int to)
{
    QTextCursor caret = edit.textCursor();
    caret.setPosition(from);
    caret.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(caret);
}

template <class Edit>
void paste(Edit& edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

template <class Edit>
void drop(Edit& edit, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at = edit.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &dropped);
}

// Typing, a paste, an input method's text and a drop each take only the room left in a text
// three characters short of the limit, what they replace counted as room; a key past it types
// nothing. What went in is one step of the edit's own undo, and the caret stands after it.
TYPED_TEST(LimitedTextEditTest, TakesNoMoreThanAPresentationsTextByAnyWay)
{
    struct Case {
        const char* name;
        std::function<void(TypeParam&)> act;
        QString expected;
        int caret;
        // Keys typed over a selection make the steps Qt makes of them.
        bool oneStep = true;
    };
    const QString smile = QStringLiteral("\U0001F600");
    const QList<Case> cases{
        {"typed", [](TypeParam& e) { QTest::keyClicks(&e, QStringLiteral("wxyz")); }, nearlyFull + QStringLiteral("wxy"),
         int(limit)},
        {"typed over a selection",
         [](TypeParam& e) {
             select(e, 0, 5);
             QTest::keyClicks(&e, QStringLiteral("123456789"));
         },
         QStringLiteral("12345678") + nearlyFull.mid(5), 8, false},
        {"typed into a full text",
         [](TypeParam& e) {
             QTest::keyClicks(&e, QStringLiteral("xyz"));
             select(e, 10, 10);
             QTest::keyClicks(&e, QStringLiteral("q"));
             QTest::keyClick(&e, Qt::Key_Return);
         },
         nearlyFull + QStringLiteral("xyz"), 10},
        {"pasted", [](TypeParam& e) { paste(e, QStringLiteral("0123456789")); }, nearlyFull + QStringLiteral("012"),
         int(limit)},
        {"pasted over a selection",
         [](TypeParam& e) {
             select(e, 0, 2);
             paste(e, QStringLiteral("0123456789"));
         },
         QStringLiteral("01234") + nearlyFull.mid(2), 5},
        {"pasted, a character of two halves whole or not at all",
         [&](TypeParam& e) { paste(e, smile + smile); }, nearlyFull + smile, int(limit - 1)},
        {"committed by an input method",
         [](TypeParam& e) {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("123456"));
             QApplication::sendEvent(&e, &commit);
         },
         nearlyFull + QStringLiteral("123"), int(limit)},
        {"dropped",
         [](TypeParam& e) {
             select(e, 0, 0);
             drop(e, QStringLiteral("0123456789"));
         },
         QString(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LimitedTextEdit<TypeParam> edit;
        edit.setPlainText(nearlyFull);
        edit.moveCursor(QTextCursor::End);
        edit.resize(400, 200);
        edit.show();
        edit.setFocus();
        QApplication::processEvents();
        const int stepsBefore = edit.document()->availableUndoSteps();
        c.act(edit);
        const QString text = edit.toPlainText();
        if (c.caret < 0) {
            // Where a drop lands follows the font; what it brought is there, cut to the room.
            EXPECT_EQ(text.size(), limit);
            EXPECT_TRUE(text.contains(QStringLiteral("012")));
            EXPECT_FALSE(text.contains(u'3'));
        } else {
            EXPECT_EQ(text, c.expected);
            EXPECT_EQ(edit.textCursor().position(), c.caret);
        }
        if (!c.oneStep)
            continue;
        edit.undo();
        EXPECT_EQ(edit.toPlainText(), nearlyFull);
        EXPECT_EQ(edit.document()->availableUndoSteps(), stepsBefore);
    }
}

class LimitedFieldsTest : public test::UiTest {};

// The slide's text field takes no more than a presentation's text, by key, paste or Alt+Return,
// and reports the text it took.
TEST_F(LimitedFieldsTest, TheSlidesTextFieldTakesNoMoreThanAPresentationsText)
{
    EnhancedTextField field(QStringLiteral("Type"), nearlyFull, BlockType::body, [](bool) {});
    field.resize(400, 200);
    field.show();
    field.setFocus();
    field.moveCursor(QTextCursor::End);
    QSignalSpy edits(&field, &EnhancedTextField::textEdited);
    paste(field, QStringLiteral("01"));
    QTest::keyClicks(&field, QStringLiteral("xyz"));
    QTest::keyClick(&field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(field.text(), nearlyFull + QStringLiteral("01x"));
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().first().toString(), field.text());
}

// A rounded single-line field shows a text as long as a presentation's whole (a QLineEdit cuts
// at 32,767 characters), and takes no more.
TEST_F(LimitedFieldsTest, ASingleLineFieldHoldsAPresentationsTextWhole)
{
    const QString author(40000, u'b');
    SingleLineTextField field(author, QStringLiteral("Author"), QStringLiteral("person"));
    EXPECT_EQ(field.text(), author);
    field.setText(nearlyFull);
    field.show();
    field.lineEdit()->setFocus();
    field.lineEdit()->end(false);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("xyzw"));
    EXPECT_EQ(field.text(), nearlyFull + QStringLiteral("xyz"));
}

} // namespace
