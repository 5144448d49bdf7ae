#include "themes/ThemeStorageManager.h"

#include "support/Await.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include "theme/PredefinedThemes.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>

#include <qcorofuture.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/mount.h>

namespace ovrin {
namespace {

// A store in a folder of its own with a clock the test moves.
class ThemeStorageTest : public ::testing::Test {
protected:
    ThemeStorageTest()
        : store(folder.filePath(QStringLiteral("themes")), [this] { return now; })
    {
    }

    void at(double referenceSeconds) { now = CustomThemeEntry::date(referenceSeconds); }
    QString path(const QString& name) const { return store.folder() + u'/' + name; }
    QString path(const QUuid& id) const { return path(ThemeStorageManager::fileName(id)); }
    QByteArray bytes(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void put(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(store.folder());
        ASSERT_FALSE(WholeFile::write(path(name), content));
    }
    QStringList files() const { return QDir(store.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QStringList names() const
    {
        QStringList result;
        for (const CustomThemeEntry& entry : store.loadThemes())
            result.append(entry.name);
        return result;
    }

    QTemporaryDir folder;
    QDateTime now = CustomThemeEntry::date(700000000);
    ThemeStorageManager store;
};

Theme paris() { return PredefinedThemes(PredefinedThemes::paris).theme(); }

QByteArray entryBytes(const QString& name, double modified, QUuid id = QUuid::createUuid())
{
    return QJsonDocument(CustomThemeEntry{id, name, paris(), modified, modified}.toJson()).toJson(QJsonDocument::Compact);
}

TEST_F(ThemeStorageTest, NothingStoredLoadsNothingAndMakesNothing)
{
    EXPECT_TRUE(store.loadThemes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(store.folder()));
}

TEST_F(ThemeStorageTest, EachThemeIsAFileNamedByItsIdInTheStoredForm)
{
    at(700000000.25);
    const std::optional<QUuid> first = store.saveTheme(QStringLiteral("Mine"), paris()).id;
    store.saveTheme(QStringLiteral("Mine"), paris());
    store.saveTheme(QString(), paris());
    const QList<CustomThemeEntry> entries = store.loadThemes();
    ASSERT_EQ(entries.size(), 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(files().size(), 3);
    for (const CustomThemeEntry& entry : entries) {
        EXPECT_TRUE(files().contains(entry.id.toString(QUuid::WithoutBraces).toUpper() + ".json"));
        EXPECT_EQ(entry.createdAt, 700000000.25);
        EXPECT_EQ(entry.modifiedAt, 700000000.25);
    }

    // Compact JSON, an upper-case canonical id, dates as numbers counted from 2001.
    const QByteArray stored = bytes(path(*first));
    EXPECT_FALSE(stored.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(stored).object();
    EXPECT_EQ(object.value("id").toString(), first->toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value("name").toString(), QStringLiteral("Mine"));
    EXPECT_TRUE(object.value("createdAt").isDouble());
    EXPECT_EQ(object.keys(), (QStringList{"createdAt", "id", "modifiedAt", "name", "theme"}));
}

TEST_F(ThemeStorageTest, TheLatestModifiedComesFirstAndAnUpdateKeepsItsCreation)
{
    at(100);
    store.saveTheme(QStringLiteral("A"), paris());
    at(200);
    store.saveTheme(QStringLiteral("B"), paris());
    EXPECT_EQ(names(), (QStringList{"B", "A"}));

    const CustomThemeEntry a = store.loadThemes().last();
    at(300);
    Theme changed = paris();
    changed.contentMargins = 80;
    store.updateTheme(a.id, QStringLiteral("A2"), changed);
    const CustomThemeEntry updated = store.loadThemes().first();
    EXPECT_EQ(updated.id, a.id);
    EXPECT_EQ(updated.name, QStringLiteral("A2"));
    EXPECT_EQ(updated.theme, changed);
    EXPECT_EQ(updated.createdAt, 100);
    EXPECT_EQ(updated.modifiedAt, 300);
    EXPECT_EQ(names(), (QStringList{"A2", "B"}));
    EXPECT_EQ(files().size(), 2);
}

// A delete of an unknown id writes nothing. An update of a theme whose file went (deleted by
// another Ovrin sharing the folder) writes it again under its id, created now; one with
// something else in its place leaves that as it is and says so.
TEST_F(ThemeStorageTest, AnUpdateWritesAThemeWhoseFileWentAgain)
{
    at(100);
    store.saveTheme(QStringLiteral("A"), paris());
    const QStringList before = files();
    store.deleteTheme(QUuid::createUuid());
    EXPECT_EQ(files(), before);
    EXPECT_EQ(names(), QStringList{"A"});

    const QUuid gone = store.loadThemes().first().id;
    store.deleteTheme(gone);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(store.loadThemes().isEmpty());
    at(200);
    const ThemeStorageManager::Written written = store.updateTheme(gone, QStringLiteral("A again"), paris());
    EXPECT_EQ(written.id, gone);
    EXPECT_TRUE(written.failure.isEmpty());
    const QList<CustomThemeEntry> entries = store.loadThemes();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id, gone);
    EXPECT_EQ(entries[0].name, QStringLiteral("A again"));
    EXPECT_EQ(entries[0].createdAt, 200);

    // A folder in its place is not written over.
    const QUuid taken = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(path(taken)));
    const ThemeStorageManager::Written refused = store.updateTheme(taken, QStringLiteral("B"), paris());
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.failure, QStringLiteral("In the theme's place in %1 is something else (a link, a folder or a file too "
                                              "large to be a theme); it is left as it is.")
                                   .arg(store.folder()));
    EXPECT_TRUE(QFileInfo(path(taken)).isDir());
    EXPECT_EQ(names(), QStringList{"A again"});
}

// Written by hand in the stored form: members in another order, "textStyles" alternating a
// type and its style, a weight as {"bold":{}}, fractional dates and no "tableStyle".
const char* const handWritten = R"({"modifiedAt":787000000.123456,"theme":{
  "contentMargins":80,"elementSpacing":24,
  "backgroundColor":{"red":1,"green":1,"blue":1},"altBackgroundColor":{"red":0,"green":0,"blue":0.5},
  "textStyles":["h1",{"fontSize":90,"fontWeight":{"bold":{}},"fontFamily":"Lora","textColor":{"red":0.1,"green":0.2,"blue":0.3},"altTextColor":{"red":1,"green":1,"blue":1}},
                "body",{"fontSize":40,"fontWeight":{"regular":{}},"fontFamily":"Inter","textColor":{"red":0,"green":0,"blue":0},"altTextColor":{"red":1,"green":1,"blue":1}}]},
  "name":"Hand","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","createdAt":786000000.5,"extra":true})";

TEST_F(ThemeStorageTest, ReadsAHandWrittenFile)
{
    put(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF.json"), handWritten);
    const QList<CustomThemeEntry> entries = store.loadThemes();
    ASSERT_EQ(entries.size(), 1);
    const CustomThemeEntry& entry = entries.first();
    EXPECT_EQ(entry.id, QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(entry.name, QStringLiteral("Hand"));
    EXPECT_EQ(entry.createdAt, 786000000.5);
    EXPECT_EQ(entry.modifiedAt, 787000000.123456);
    EXPECT_EQ(entry.theme.tableStyle, TableStyle::defaultStyle());
    EXPECT_EQ(entry.theme.textStyles.value(BlockType::h1).fontWeight, FontWeight::bold);
    EXPECT_EQ(entry.theme.textStyles.value(BlockType::h1).fontFamily, QStringLiteral("Lora"));
    EXPECT_EQ(entry.theme.textStyles.size(), 2);
}

// A file copied by hand under another theme's name, its content naming the first: the names are
// the ids, so an edit or a deletion of one never reaches the other.
TEST_F(ThemeStorageTest, TwoThemesNeverShareAnId)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QByteArray content = entryBytes(QStringLiteral("Twin"), 100, first);
    put(ThemeStorageManager::fileName(first), content);
    put(ThemeStorageManager::fileName(second), content);
    const QList<CustomThemeEntry> entries = store.loadThemes();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_NE(entries[0].id, entries[1].id);

    at(200);
    store.updateTheme(second, QStringLiteral("Edited"), paris());
    EXPECT_EQ(bytes(path(first)), content);
    EXPECT_EQ(names(), (QStringList{"Edited", "Twin"}));
    store.deleteTheme(second);
    EXPECT_EQ(names(), QStringList{"Twin"});
    EXPECT_EQ(store.loadThemes().first().id, first);
}

TEST_F(ThemeStorageTest, ANonFiniteNumberWritesNothing)
{
    const QUuid id = *store.saveTheme(QStringLiteral("A"), paris()).id;
    const QByteArray before = bytes(path(id));
    for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        Theme theme = paris();
        theme.contentMargins = bad;
        EXPECT_FALSE(store.saveTheme(QStringLiteral("Bad"), theme));
        store.updateTheme(id, QStringLiteral("Bad"), theme);
        EXPECT_EQ(bytes(path(id)), before);
        EXPECT_EQ(files().size(), 1);
    }
}

// Files that are no theme (not JSON, a missing member, a theme lacking a required one) are set
// aside as they are, never written over, and said; a file past its cap is not read and stays.
TEST_F(ThemeStorageTest, AnUnreadableFileIsSetAsideAndSaid)
{
    at(100);
    store.saveTheme(QStringLiteral("A"), paris());
    QJsonObject noDate = QJsonDocument::fromJson(entryBytes(QStringLiteral("B"), 100)).object();
    noDate.remove("modifiedAt");
    QJsonObject badTheme = QJsonDocument::fromJson(entryBytes(QStringLiteral("C"), 100)).object();
    QJsonObject theme = badTheme.value("theme").toObject();
    theme.remove("elementSpacing");
    badTheme["theme"] = theme;
    const QList<QByteArray> unreadable{"not json at all", QJsonDocument(noDate).toJson(),
                                       QJsonDocument(badTheme).toJson()};
    QStringList unreadableNames;
    for (const QByteArray& content : unreadable) {
        unreadableNames.append(ThemeStorageManager::fileName(QUuid::createUuid()));
        put(unreadableNames.last(), content);
    }
    const QString large = ThemeStorageManager::fileName(QUuid::createUuid());
    const QByteArray largeBytes = entryBytes(QString(ThemeStorageManager::maximumEntryBytes, u'x'), 100);
    put(large, largeBytes);
    // Not a theme's name: not the store's.
    put(QStringLiteral("notes.txt"), "mine");

    const ThemeStorageManager::Library library = store.loadLibrary();
    EXPECT_EQ(library.themes.size(), 1);
    EXPECT_EQ(library.setAside, 3);
    EXPECT_EQ(library.tooLarge, 1);
    EXPECT_EQ(library.note(), QStringLiteral("1 theme is too large to show. Themes not shown are kept in your themes "
                                             "folder as they are. 3 theme files could not be read. They are kept as "
                                             "they were, with names ending in \".unreadable\", in ")
                                  + store.folder() + u'.');
    for (int i = 0; i < unreadable.size(); ++i) {
        EXPECT_EQ(bytes(path(unreadableNames[i] + ".unreadable")), unreadable[i]);
        EXPECT_FALSE(QFileInfo::exists(path(unreadableNames[i])));
    }
    EXPECT_EQ(bytes(path(large)), largeBytes);
    EXPECT_EQ(bytes(path(QStringLiteral("notes.txt"))), QByteArray("mine"));

    // Said again at the next read; one more set aside under the same name goes beside the first.
    put(unreadableNames[0], "again");
    EXPECT_EQ(store.loadLibrary().setAside, 4);
    EXPECT_EQ(bytes(path(unreadableNames[0] + ".unreadable")), unreadable[0]);
    EXPECT_EQ(bytes(path(unreadableNames[0] + ".unreadable.2")), QByteArray("again"));

    // An edit of a theme whose file went bad meanwhile keeps the bad file aside.
    const QUuid a = store.loadThemes().first().id;
    put(ThemeStorageManager::fileName(a), "{ damaged");
    store.updateTheme(a, QStringLiteral("A again"), paris());
    EXPECT_EQ(bytes(path(ThemeStorageManager::fileName(a) + ".unreadable")), QByteArray("{ damaged"));
    EXPECT_EQ(names(), QStringList{"A again"});
}

// In a folder that cannot be written, a file that cannot be read cannot be set aside either: the
// page says so, naming it, and it stays as it was under its own name.
TEST(ThemeStorageReadOnly, AnUnreadableFileThatCannotBeSetAsideIsSaidToBeLeftAsItIs)
{
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    if (!disk)
        return;
    const QString folder = *disk + QStringLiteral("/themes");
    const QString first = ThemeStorageManager::fileName(QUuid::createUuid());
    const QString second = ThemeStorageManager::fileName(QUuid::createUuid());
    test::writeAll(folder + u'/' + first, "not json at all");
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(*disk).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    ThemeStorageManager store(folder);
    const ThemeStorageManager::Library one = store.loadLibrary();
    EXPECT_EQ(one.setAside, 0);
    EXPECT_EQ(one.leftAsTheyAre, QStringList{first});
    EXPECT_EQ(one.note(), QStringLiteral("The theme file \"") + first
                              + QStringLiteral("\" could not be read, nor set aside in its folder, so it is left as it is, in ")
                              + folder + u'.');
    EXPECT_EQ(test::readAll(folder + u'/' + first), QByteArray("not json at all"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{first});

    ASSERT_EQ(::mount(nullptr, QFile::encodeName(*disk).constData(), nullptr, MS_REMOUNT | MS_BIND, nullptr), 0)
        << std::strerror(errno);
    test::writeAll(folder + u'/' + second, "{ damaged");
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(*disk).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    EXPECT_EQ(store.loadLibrary().note(),
              QStringLiteral("2 theme files could not be read, nor set aside in their folder, so they are left as they "
                             "are, under their own names, in ")
                  + folder + u'.');
}

// A library past what a read lists: the most recently modified themes are listed, a long name is
// shown cut, a file past its cap is not read; the page says so.
TEST_F(ThemeStorageTest, ALibraryPastItsCapsListsItsLatestThemes)
{
    const qsizetype listed = ThemeStorageManager::maximumListedThemes;
    for (qsizetype i = 0; i < listed + 2; ++i)
        put(ThemeStorageManager::fileName(QUuid::createUuid()), entryBytes(QStringLiteral("Theme %1").arg(i), 1000 - double(i)));
    const QString longName(ThemeStorageManager::maximumNameLength + 40, u'n');
    put(ThemeStorageManager::fileName(QUuid::createUuid()), entryBytes(longName, 2000));
    put(ThemeStorageManager::fileName(QUuid::createUuid()), entryBytes(QString(ThemeStorageManager::maximumEntryBytes, u'x'), 3000));

    const ThemeStorageManager::Library library = store.loadLibrary();
    ASSERT_EQ(library.themes.size(), listed);
    EXPECT_EQ(library.themes.first().name, longName.left(ThemeStorageManager::maximumNameLength));
    EXPECT_EQ(library.themes.last().name, QStringLiteral("Theme %1").arg(listed - 2));
    EXPECT_EQ(library.unlisted, 3);
    EXPECT_EQ(library.tooLarge, 1);
    EXPECT_EQ(library.namesCut, 1);
    EXPECT_EQ(library.note(), QStringLiteral("Showing the 500 most recently changed of your 503 themes. 1 theme is too "
                                             "large to show. Themes not shown are kept in your themes folder as they "
                                             "are. 1 name is shown cut to 256 characters."));
}

// The GUI thread's way in: writes run on the store's worker in the order asked, and a read asked
// after them sees them all.
TEST_F(ThemeStorageTest, WritesAskedForAreSeenByTheNextRead)
{
    at(100);
    store.saveThemeLater(QStringLiteral("A"), paris());
    at(200);
    store.saveThemeLater(QStringLiteral("B"), paris());
    const auto read = [this]() -> QCoro::Task<ThemeStorageManager::Library> {
        QFuture<ThemeStorageManager::Library> reading = store.read();
        co_return co_await reading;
    };
    ThemeStorageManager::Library library = test::await(read());
    ASSERT_EQ(library.themes.size(), 2);
    EXPECT_EQ(store.lastRead().themes, library.themes);
    const QUuid a = library.themes.last().id;
    store.updateThemeLater(a, QStringLiteral("A2"), paris());
    store.deleteThemeLater(library.themes.first().id);
    library = test::await(read());
    ASSERT_EQ(library.themes.size(), 1);
    EXPECT_EQ(library.themes.first().name, QStringLiteral("A2"));
}

// The quit waits for the writes asked of the store until its deadline: one a disk holds is left
// (the process ends without it), and is still written once the disk answers.
TEST_F(ThemeStorageTest, TheWaitForWhatWasAskedEndsAtItsDeadline)
{
    QSemaphore writing;
    QSemaphore letGo;
    WholeFile::setBeforeSyncForTesting([&] {
        writing.release();
        letGo.acquire();
    });
    const auto noHook = qScopeGuard([&] {
        letGo.release(100);
        store.waitForAsked();
        WholeFile::setBeforeSyncForTesting({});
    });
    QFuture<ThemeStorageManager::Written> saving = store.saveThemeLater(QStringLiteral("Held"), paris());
    ASSERT_TRUE(writing.tryAcquire(1, 10000)) << "the write did not begin";
    EXPECT_FALSE(store.waitForAsked(QDeadlineTimer(50)));
    EXPECT_FALSE(saving.isFinished());
    letGo.release();
    EXPECT_TRUE(store.waitForAsked(QDeadlineTimer(QDeadlineTimer::Forever)));
    ASSERT_TRUE(saving.isFinished());
    EXPECT_TRUE(saving.result());
    EXPECT_EQ(names(), QStringList{QStringLiteral("Held")});
}

} // namespace
} // namespace ovrin
