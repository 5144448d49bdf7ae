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
// address), keep the lines between words; only a run longer than TextWrap::longestRun breaks
// anywhere, wherever it stands in the text.
TEST(TextWrapTest, OnlyARunLongerThanAnyWordBreaksAnywhere)
{
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(100);
    const QString ideographs = QStringLiteral("日本語の文章です。").repeated(200);
    const QString address = QStringLiteral("https://example.com/") + QStringLiteral("path/").repeated(200);
    const qsizetype longest = TextWrap::longestRun;
    const struct {
        const char* name;
        QString text;
        QTextOption::WrapMode mode;
    } cases[] = {
        {"words", words, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"ideographs", ideographs, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a web address", address, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a run as long as the longest word", run(longest), QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"runs as long as the longest word between line breaks",
         run(longest) + u'\n' + run(longest) + QChar(QChar::LineSeparator) + run(longest),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a run one longer", run(longest + 1), QTextOption::WrapAnywhere},
        {"a long run first", run(5000) + u' ' + words, QTextOption::WrapAnywhere},
        {"a long run amid words", words + run(5000) + u' ' + words, QTextOption::WrapAnywhere},
        {"a long run last", words + run(5000), QTextOption::WrapAnywhere},
        {"nothing", QString(), QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextWrap::mode(c.text), c.mode);
        EXPECT_EQ(TextWrap::flags(c.text),
                  c.mode == QTextOption::WrapAnywhere ? Qt::TextWordWrap | Qt::TextWrapAnywhere : Qt::TextWordWrap);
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
