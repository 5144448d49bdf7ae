#include "ui/ChangedText.h"

#include "support/UiTest.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class ChangedTextTest : public test::UiTest {};

} // namespace

// A text changed elsewhere (an undo, a redo) replaces only what differs, and the caret goes
// where the change was: after what it put in, where it took something out; where the change
// could lie in more than one place, by the caret the person left. In both kinds of plain-text
// field, so the next letter typed lands there.
TEST_F(ChangedTextTest, TheCaretGoesWhereTheChangeWas)
{
    const QString emoji = QStringLiteral("\U0001F600"), other = QStringLiteral("\U0001F603");
    const struct {
        const char* change;
        QString before;
        int caretBefore;
        QString after;
        int caret;
    } cases[] = {
        {"typing at the end undone", "Open against the grain.!", 24, "Open against the grain.", 23},
        {"typing in the middle undone", "Open hard against the grain.", 10, "Open against the grain.", 5},
        {"typing in the middle redone", "Open against the grain.", 5, "Open hard against the grain.", 10},
        {"a word with the space before it undone", "Every single winter", 12, "Every winter", 5},
        {"a word with the space after it undone", "Every single winter", 13, "Every winter", 6},
        {"a word replaced", "a cat sat", 0, "a dog sat", 5},
        {"everything taken out", "gone", 4, "", 0},
        {"a line put in", "one\ntwo", 4, "one\nnew\ntwo", 8},
        {"a character beyond the basic plane replaced by another", "a" + emoji + "b", 3, "a" + other + "b", 3},
        {"one such character of two taken out", emoji + emoji, 4, emoji, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QPlainTextEdit plain;
        plain.setPlainText(c.before);
        QTextCursor caret = plain.textCursor();
        caret.setPosition(c.caretBefore);
        plain.setTextCursor(caret);
        ChangedText::show(&plain, c.after);
        EXPECT_EQ(plain.toPlainText(), c.after);
        EXPECT_EQ(plain.textCursor().position(), c.caret);
        EXPECT_FALSE(plain.textCursor().hasSelection());
        EXPECT_EQ(plain.document()->blockCount(), c.after.count(u'\n') + 1);

        QTextEdit rich;
        rich.setAcceptRichText(false);
        rich.setPlainText(c.before);
        caret = rich.textCursor();
        caret.setPosition(c.caretBefore);
        rich.setTextCursor(caret);
        ChangedText::show(&rich, c.after);
        EXPECT_EQ(rich.toPlainText(), c.after);
        EXPECT_EQ(rich.textCursor().position(), c.caret);
    }

    // The same text leaves the field alone, caret and all.
    QPlainTextEdit field;
    field.setPlainText(QStringLiteral("Open against the grain."));
    QTextCursor caret = field.textCursor();
    caret.setPosition(4);
    field.setTextCursor(caret);
    ChangedText::show(&field, QStringLiteral("Open against the grain."));
    EXPECT_EQ(field.textCursor().position(), 4);

    // The next letter lands where the change was, not in front.
    ChangedText::show(&field, QStringLiteral("Open against the grain.!"));
    ChangedText::show(&field, QStringLiteral("Open against the grain."));
    QTest::keyClicks(&field, QStringLiteral("?"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Open against the grain.?"));
}
