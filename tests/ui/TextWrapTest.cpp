#include "support/UiTest.h"
#include "ui/TextWrap.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// A run of `length` letters with no place to break between them.
QString run(qsizetype length)
{
    QString letters(length, u'a');
    for (qsizetype i = 0; i < length; ++i)
        letters[i] = QChar(char16_t(u'a' + i % 26));
    return letters;
}

// Words, and what breaks between its characters as words do (ideographs, the parts of a web
// address), are no long run; a run longer than TextWrap::longestRun is, wherever it stands in the
// text, and only that run. An edit, with one wrap mode for all its text, breaks anywhere while
// its text holds one.
TEST(TextWrapTest, OnlyARunLongerThanAnyWordIsALongRun)
{
    using Run = TextWrap::Run;
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(100);
    const QString ideographs = QStringLiteral("日本語の文章です。").repeated(200);
    const QString address = QStringLiteral("https://example.com/") + QStringLiteral("path/").repeated(200);
    const qsizetype longest = TextWrap::longestRun;
    const qsizetype w = words.size();
    const struct {
        const char* name;
        QString text;
        QList<Run> runs;
    } cases[] = {
        {"words", words, {}},
        {"ideographs", ideographs, {}},
        {"a web address", address, {}},
        {"a run as long as the longest word", run(longest), {}},
        {"runs as long as the longest word between line breaks",
         run(longest) + u'\n' + run(longest) + QChar(QChar::LineSeparator) + run(longest), {}},
        {"a run one longer", run(longest + 1), {{0, longest + 1}}},
        {"a long run first", run(5000) + u' ' + words, {{0, 5000}}},
        {"a long run amid words", words + run(5000) + u' ' + words, {{w, w + 5000}}},
        {"a long run last", words + run(5000), {{w, w + 5000}}},
        {"two long runs", run(300) + u'\n' + words + run(400), {{0, 300}, {301 + w, 301 + w + 400}}},
        {"nothing", QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextWrap::longRuns(c.text), c.runs);
        EXPECT_EQ(TextWrap::mode(c.text), c.runs.isEmpty() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
    }
}

template <class Edit>
class TextWrapFollowTest : public test::UiTest {};

using EditKinds = testing::Types<QTextEdit, QPlainTextEdit>;
TYPED_TEST_SUITE(TextWrapFollowTest, EditKinds);

// An edit that follows its text breaks it anywhere from the moment a long run is in it (set in
// code, typed or pasted) to the moment the run is gone.
TYPED_TEST(TextWrapFollowTest, AnEditBreaksAnywhereWhileItsTextHoldsALongRun)
{
    TypeParam edit;
    edit.setPlainText(run(1000));
    TextWrap::follow(&edit);
    EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAnywhere);
    edit.setPlainText(QStringLiteral("Some words"));
    EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(run(TextWrap::longestRun));
    EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAnywhere) << "the run joins the last word";
    edit.undo();
    EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

} // namespace

namespace {

// Many paragraphs of words, each about `length` characters long.
QString paragraphs(int count, qsizetype length)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all.append(QStringLiteral("Words of a paragraph %1 ").arg(i).repeated(int(length / 24) + 1).left(length));
    return all.join(u'\n');
}

template <class Edit>
void typeAt(Edit& edit, int position, const QString& text)
{
    QTextCursor caret = edit.textCursor();
    caret.setPosition(position);
    edit.setTextCursor(caret);
    edit.insertPlainText(text);
}

// A change looks through the paragraphs it touched and no others, and still knows whether a long
// run is anywhere in the text: typing in one paragraph of a long text looks through that
// paragraph alone, a long run elsewhere keeps the edit breaking anywhere, and the edit breaks
// between words again once the run's paragraph is gone.
TYPED_TEST(TextWrapFollowTest, AChangeLooksOnlyThroughTheParagraphsItTouched)
{
    const qsizetype length = 2000;
    const int count = 30;
    TypeParam edit;
    edit.setPlainText(run(1000) + u'\n' + paragraphs(count, length));
    TextWrap::follow(&edit);
    ASSERT_EQ(edit.wordWrapMode(), QTextOption::WrapAnywhere);

    // Typing in the middle of the tenth paragraph of words.
    const int tenth = int(1001 + 9 * (length + 1) + length / 2);
    for (const QString& key : {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral(" "), QStringLiteral("z")}) {
        const qsizetype before = TextWrap::scannedCharacters();
        typeAt(edit, tenth, key);
        EXPECT_LE(TextWrap::scannedCharacters() - before, length + 4);
        EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAnywhere) << "the run is still in the first paragraph";
    }

    // The run's paragraph taken out, the edit breaks between words; that looked at no paragraph
    // but the one the change left.
    QTextCursor caret = edit.textCursor();
    caret.setPosition(0);
    caret.setPosition(1001, QTextCursor::KeepAnchor);
    const qsizetype before = TextWrap::scannedCharacters();
    caret.removeSelectedText();
    EXPECT_LE(TextWrap::scannedCharacters() - before, length);
    EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

} // namespace
