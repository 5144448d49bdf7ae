#include "model/Presentation.h"
#include "support/UiTest.h"
#include "ui/EnhancedTextField.h"
#include "ui/FieldNotice.h"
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

// What did not go in is said once, at the caret, and stays there through the keys that follow
// (a paste's own Ctrl+V released): a paste, a drop or an input method's text cut to fit says
// that only its start was taken; a key that finds the text full says why. A paste that fits
// says nothing, and typing goes on where there is room again.
TYPED_TEST(LimitedTextEditTest, SaysWhyItTookLessOrNothing)
{
    const QString cut = QStringLiteral("Only the start was taken: a text holds at most 65,536 characters.");
    const QString full = QStringLiteral("This text is full: it holds at most 65,536 characters.");
    struct Case {
        const char* name;
        std::function<void(TypeParam&)> act;
        QString said;
    };
    const QList<Case> cases{
        {"pasted", [](TypeParam& e) { paste(e, QStringLiteral("0123456789")); }, cut},
        {"dropped",
         [](TypeParam& e) {
             select(e, 0, 0);
             drop(e, QStringLiteral("0123456789"));
         },
         cut},
        {"committed by an input method",
         [](TypeParam& e) {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("123456"));
             QApplication::sendEvent(&e, &commit);
         },
         cut},
        {"typed into a full text", [](TypeParam& e) { QTest::keyClicks(&e, QStringLiteral("xyzq")); }, full},
        {"pasted where it fits", [](TypeParam& e) { paste(e, QStringLiteral("01")); }, QString()},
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
        c.act(edit);
        const FieldNotice* notice = FieldNotice::shownOn(&edit);
        if (c.said.isEmpty()) {
            EXPECT_EQ(notice, nullptr);
            continue;
        }
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(), c.said);
        // Just under the caret, or just over it where the screen ends below, and across from it.
        const QRect caret = edit.cursorRect().translated(edit.viewport()->mapToGlobal(QPoint()));
        const QRect shown = notice->geometry();
        EXPECT_TRUE(std::abs(shown.top() - caret.bottom()) <= 6 || std::abs(shown.bottom() - caret.top()) <= 6)
            << shown.top() << " " << caret.top();
        EXPECT_TRUE(shown.left() <= caret.left() && caret.left() <= shown.right()) << shown.left() << " " << caret.left();
    }

    // After a paste cut to fit, the keys go in where there is room and say why where there is none.
    LimitedTextEdit<TypeParam> edit;
    edit.setPlainText(nearlyFull);
    edit.moveCursor(QTextCursor::End);
    edit.show();
    edit.setFocus();
    paste(edit, QStringLiteral("0123456789"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.toPlainText(), nearlyFull + QStringLiteral("0ab"));
    QTest::keyClicks(&edit, QStringLiteral("c"));
    EXPECT_EQ(edit.toPlainText(), nearlyFull + QStringLiteral("0ab"));
    ASSERT_NE(FieldNotice::shownOn(&edit), nullptr);
    EXPECT_EQ(FieldNotice::shownOn(&edit)->text(), full);
}

// The note that the text is full stays while there is no room, and goes once an edit made some:
// the keys type again there.
TYPED_TEST(LimitedTextEditTest, TheFullNoteGoesOnceThereIsRoom)
{
    const QString full = QStringLiteral("This text is full: it holds at most 65,536 characters.");
    struct Case {
        const char* name;
        std::function<void(TypeParam&)> makeRoom;
    };
    const QList<Case> cases{
        {"Backspace", [](TypeParam& e) { QTest::keyClick(&e, Qt::Key_Backspace); }},
        {"a selection deleted",
         [](TypeParam& e) {
             select(e, 0, 4);
             QTest::keyClick(&e, Qt::Key_Delete);
         }},
        {"undo", [](TypeParam& e) { e.undo(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LimitedTextEdit<TypeParam> edit;
        edit.setPlainText(nearlyFull);
        edit.moveCursor(QTextCursor::End);
        edit.resize(400, 200);
        edit.show();
        edit.setFocus();
        QTest::keyClicks(&edit, QStringLiteral("xyzq"));
        ASSERT_NE(FieldNotice::shownOn(&edit), nullptr);
        ASSERT_EQ(FieldNotice::shownOn(&edit)->text(), full);
        // A key that still finds no room leaves it.
        QTest::keyClick(&edit, Qt::Key_A);
        EXPECT_NE(FieldNotice::shownOn(&edit), nullptr);
        c.makeRoom(edit);
        EXPECT_EQ(FieldNotice::shownOn(&edit), nullptr);
        QTest::keyClicks(&edit, QStringLiteral("b"));
        EXPECT_TRUE(edit.toPlainText().contains(u'b'));
        EXPECT_EQ(FieldNotice::shownOn(&edit), nullptr);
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
