/*
 * Checks the texts that tell open documents apart, given each one's title and file. Every case
 * passes a whole list to one call, because what a document shows depends on the others beside it.
 * The first test compares small lists with exact texts, and the second does the same with titles
 * of megabytes, which are cut before they are compared with each other.
 */
#include "document/DocumentTitle.h"

#include "platform/Text.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

DocumentTitle::Titled titled(const char* title, const char* path)
{
    return {QString::fromUtf8(title), QUrl::fromLocalFile(QString::fromUtf8(path))};
}

} // namespace

// Documents side by side show their titles, and where titles are shared what tells the files
// apart: never one text for two files.
TEST(DocumentTitle, SharedTitlesShowWhatTellsTheirFilesApart)
{
    // Texts grow only as far as needed: title, then file name, then folders from the innermost
    // outwards. For /w/a, /v/x/a and /v/y/a, "a" is shared by all three, so two show "x/a" and
    // "y/a", and the first its whole path "/w/a". The folder Notes cannot show as "Notes", since
    // the file Notes.ovrn already does, so it becomes "/w/Notes".
    const struct {
        const char* name;
        QList<DocumentTitle::Titled> documents;
        QStringList shown;
    } cases[] = {
        {"titles of their own", {titled("Talk", "/w/a/Talk.ovrn"), titled("Pitch", "/w/b/Talk.ovrn")}, {"Talk", "Pitch"}},
        {"a copy of a file",
         {titled("Alpha", "/w/Alpha.ovrn"), titled("Alpha", "/w/Alpha copy.ovrn")},
         {"Alpha", "Alpha \u2014 Alpha copy"}},
        {"one name in two folders",
         {titled("Talk", "/home/x/work/a/Talk.ovrn"), titled("Talk", "/home/x/home/a/Talk.ovrn")},
         {"Talk \u2014 work/a", "Talk \u2014 home/a"}},
        {"one name in two folders, a title of its own",
         {titled("Pitch", "/w/one/Talk.ovrn"), titled("Pitch", "/w/two/Talk.ovrn")},
         {"Pitch \u2014 Talk \u2014 one", "Pitch \u2014 Talk \u2014 two"}},
        {"only the names that are shared show folders",
         {titled("Talk", "/w/a/Talk.ovrn"), titled("Talk", "/w/b/Talk.ovrn"), titled("Talk", "/w/b/Talk copy.ovrn")},
         {"Talk \u2014 a", "Talk \u2014 b", "Talk \u2014 Talk copy"}},
        {"each shows as few folders as tell it apart",
         {titled("Talk", "/w/a/Talk.ovrn"), titled("Talk", "/v/x/a/Talk.ovrn"), titled("Talk", "/v/y/a/Talk.ovrn")},
         {"Talk \u2014 /w/a", "Talk \u2014 x/a", "Talk \u2014 y/a"}},
        {"a path inside another's",
         {titled("Talk", "/a/Talk.ovrn"), titled("Talk", "/x/a/Talk.ovrn")},
         {"Talk \u2014 /a", "Talk \u2014 a"}},
        {"a folder named as another file",
         {titled("Talk", "/w/Notes/Talk.ovrn"), titled("Talk", "/w/Old/Talk.ovrn"), titled("Talk", "/w/Notes.ovrn")},
         {"Talk \u2014 /w/Notes", "Talk \u2014 Old", "Talk \u2014 Notes"}},
        {"names that differ by their extensions",
         {titled("Talk", "/w/Talk.ovrn"), titled("Talk", "/w/Talk.OVRN")},
         {"Talk \u2014 Talk.ovrn", "Talk \u2014 Talk.OVRN"}},
    };
    for (const auto& test : cases) {
        const QStringList shown = DocumentTitle::shown(test.documents);
        EXPECT_EQ(shown, test.shown) << test.name << ": " << qPrintable(shown.join(QStringLiteral(" | ")));
        // Uniqueness is checked apart from the expected texts, so a case whose own list repeated a
        // text would fail too.
        EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()).size(), shown.size()) << test.name;
    }
}

// A title of any length shows cut to a sane length, and two that show alike, differing only
// past the cut, name their files.
TEST(DocumentTitle, ALongTitleShowsCutAndTitlesAlikeWhereCutNameTheirFiles)
{
    const QString opening(3 * 1024 * 1024, QLatin1Char('T'));
    const QString cut = text::elided(opening);
    // The expected texts below are built on this cut, so the test stops here if its length is off.
    ASSERT_EQ(cut.size(), text::kShownTextLength);
    const QStringList one = DocumentTitle::shown({{opening, QUrl::fromLocalFile(QStringLiteral("/w/Talk.ovrn"))}});
    // Compared, not printed: a failure would print megabytes.
    EXPECT_TRUE(one == QStringList{cut}) << "shown " << one.value(0).size() << " characters";
    // The titles differ only in their last character, far past the cut, so both are cut to the
    // same text and count as shared.
    const QStringList two = DocumentTitle::shown({{opening + QStringLiteral("A"), QUrl::fromLocalFile(QStringLiteral("/w/A.ovrn"))},
                                                  {opening + QStringLiteral("B"), QUrl::fromLocalFile(QStringLiteral("/w/B.ovrn"))}});
    // The file name follows the cut title and is not cut with it, so each text is four characters
    // longer than the cut.
    EXPECT_TRUE(two == QStringList({cut + QStringLiteral(" \u2014 A"), cut + QStringLiteral(" \u2014 B")}))
        << "shown " << two.value(0).size() << " and " << two.value(1).size() << " characters";
}
