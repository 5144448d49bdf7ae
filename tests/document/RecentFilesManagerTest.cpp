#include "document/RecentFilesManager.h"

#include "platform/Defaults.h"
#include "platform/Error.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/StalledDisk.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace ovrin;

namespace {

const QString key = QString::fromLatin1(RecentFilesManager::userDefaultsKey);

class RecentFilesTest : public ::testing::Test {
protected:
    QUrl file(const QString& name)
    {
        QFile f(folder.filePath(name));
        f.open(QIODevice::WriteOnly);
        return QUrl::fromLocalFile(f.fileName());
    }

    QJsonArray stored() { return json::parse(*defaults.store().dataValue(key)).toArray(); }

    static QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

    static void settle(RecentFilesManager& manager) { test::await(manager.settled()); }
    // Another Ovrin's store opens P8: its list, as that Ovrin writes it.
    void addTheirs(Defaults& theirStore)
    {
        RecentFilesManager::RecentFile theirs;
        theirs.id = QUuid::createUuid();
        theirs.url = file(QStringLiteral("p8.ovrn"));
        theirs.title = QStringLiteral("P8");
        theirs.lastOpenedDate = at(1000);
        theirStore.setList(key, RecentFilesManager::encode({theirs}), RecentFilesManager::storedForm());
    }

    static QStringList titlesOf(const QList<RecentFilesManager::RecentFile>& files)
    {
        QStringList titles;
        for (const auto& file : files)
            titles.append(file.title);
        return titles;
    }

    test::ScopedDefaults defaults;
    QTemporaryDir folder;
};

} // namespace

TEST_F(RecentFilesTest, NewestFirstOneEntryPerFileAtMostTen)
{
    RecentFilesManager manager;
    EXPECT_TRUE(manager.recentFiles().isEmpty());

    const QUrl a = file(QStringLiteral("a.ovrn"));
    manager.addRecentFile(a, QStringLiteral("A"), at(1000), QByteArray("jpeg"));
    settle(manager);
    ASSERT_EQ(stored().size(), 1);
    manager.addRecentFile(a, QStringLiteral("A again"), at(2000));
    ASSERT_EQ(manager.recentFiles().size(), 1);
    EXPECT_EQ(manager.recentFiles().first().title, QStringLiteral("A again"));

    for (int i = 0; i < 10; ++i)
        manager.addRecentFile(file(QStringLiteral("f%1.ovrn").arg(i)), QString::number(i), at(3000 + i));
    settle(manager);
    // The eleventh distinct file pushed out the oldest one, "A again".
    EXPECT_EQ(stored().size(), 10);
    const auto loaded = manager.recentFiles();
    ASSERT_EQ(loaded.size(), 10);
    EXPECT_EQ(loaded.first().title, QStringLiteral("9"));
    EXPECT_EQ(loaded.last().title, QStringLiteral("0"));
    for (const auto& entry : loaded)
        EXPECT_NE(entry.url, a);
}

// A file's title of megabytes is stored and listed cut to what can be shown of it.
TEST_F(RecentFilesTest, AnEntryKeepsItsTitleCutToASaneLength)
{
    RecentFilesManager manager;
    const QString title(3 * 1024 * 1024, QLatin1Char('T'));
    manager.addRecentFile(file(QStringLiteral("long.ovrn")), title, at(1000));
    settle(manager);
    ASSERT_EQ(manager.recentFiles().size(), 1);
    EXPECT_EQ(manager.recentFiles().first().title.size(), text::kShownTextLength);
    EXPECT_TRUE(manager.recentFiles().first().title == text::elided(title));
    EXPECT_LT(defaults.store().dataValue(key)->size(), 4096);
}

TEST_F(RecentFilesTest, OneEntryPerFileUnderTheSpellingItWasReachedBy)
{
    RecentFilesManager manager;
    QDir(folder.path()).mkdir(QStringLiteral("real"));
    const QUrl real = file(QStringLiteral("real/talk.ovrn"));
    const QUrl other = file(QStringLiteral("other.ovrn"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("linked"))));
    const QUrl linked = QUrl::fromLocalFile(folder.filePath(QStringLiteral("linked/talk.ovrn")));

    manager.addRecentFile(real, QStringLiteral("Talk"), at(100));
    settle(manager);
    const QUuid id = manager.recentFiles().first().id;
    manager.addRecentFile(other, QStringLiteral("Other"), at(200));
    manager.addRecentFile(linked, QStringLiteral("Talk again"), at(300));
    settle(manager);
    const auto loaded = manager.recentFiles();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].title, QStringLiteral("Talk again"));
    EXPECT_EQ(loaded[0].url, linked);
    EXPECT_EQ(loaded[0].id, id);

    // A link that now leads elsewhere: the entry follows its bookmark to the file it was.
    ASSERT_TRUE(QFile::remove(linked.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).toLocalFile()));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("linked")));
    file(QStringLiteral("linked/talk.ovrn"));
    RecentFilesManager started;
    settle(started);
    EXPECT_EQ(started.recentFiles().first().url.toLocalFile(), QFileInfo(real.toLocalFile()).canonicalFilePath());

    // Removed through another spelling of its path.
    manager.removeRecentFile(QUrl::fromLocalFile(folder.path() + QStringLiteral("/real/../real/talk.ovrn")));
    settle(manager);
    ASSERT_EQ(manager.recentFiles().size(), 1);
    EXPECT_EQ(manager.recentFiles().first().title, QStringLiteral("Other"));
}

TEST_F(RecentFilesTest, StoredForm)
{
    RecentFilesManager manager;
    const QUrl a = file(QStringLiteral("talk.ovrn"));
    const QDateTime date = *json::parseDate(QStringLiteral("2025-03-14T09:26:53Z"));
    manager.addRecentFile(a, QStringLiteral("Talk"), date, QByteArray("\xff\xd8jpeg"), QByteArray("digest!!"));
    settle(manager);
    const QJsonObject entry = stored().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("lastOpenedDate")).toDouble(), 763637213.0);
    EXPECT_EQ(entry.value(QStringLiteral("url")).toString(), a.toString());
    EXPECT_EQ(entry.value(QStringLiteral("title")).toString(), QStringLiteral("Talk"));
    EXPECT_EQ(json::parseBase64(entry.value(QStringLiteral("thumbnailData")).toString()), QByteArray("\xff\xd8jpeg"));
    EXPECT_TRUE(entry.contains(QStringLiteral("bookmarkData")));
    EXPECT_EQ(json::parseBase64(entry.value(QStringLiteral("contentDigest")).toString()), QByteArray("digest!!"));
    EXPECT_EQ(manager.recentFiles().value(0).contentDigest, QByteArray("digest!!"));
    EXPECT_TRUE(json::parseUuid(entry.value(QStringLiteral("id")).toString()));

    // Without a thumbnail or a digest the key is left out, not null.
    manager.addRecentFile(a, QStringLiteral("Talk"), date);
    settle(manager);
    EXPECT_FALSE(stored().at(0).toObject().contains(QStringLiteral("thumbnailData")));
    EXPECT_FALSE(stored().at(0).toObject().contains(QStringLiteral("contentDigest")));

    // Reading gives the same entries, ids included.
    RecentFilesManager first;
    RecentFilesManager second;
    settle(first);
    settle(second);
    ASSERT_EQ(first.recentFiles().size(), 1);
    EXPECT_EQ(first.recentFiles(), second.recentFiles());
    EXPECT_EQ(first.recentFiles(), manager.recentFiles());
    EXPECT_EQ(first.recentFiles()[0].lastOpenedDate, date);
}

TEST_F(RecentFilesTest, LoadingDropsWhatCannotBeReached)
{
    RecentFilesManager manager;
    const QUrl kept1 = file(QStringLiteral("1.ovrn"));
    const QUrl kept3 = file(QStringLiteral("3.ovrn"));
    const QUrl vanished = file(QStringLiteral("gone.ovrn"));
    manager.addRecentFile(kept1, QStringLiteral("d1"), at(100));
    manager.addRecentFile(vanished, QStringLiteral("gone"), at(400));
    manager.addRecentFile(kept3, QStringLiteral("d3"), at(300));
    settle(manager);
    QFile::remove(vanished.toLocalFile());

    // Add one entry without a bookmark and one whose bookmark does not resolve.
    QJsonArray array = stored();
    QJsonObject noBookmark = array.at(0).toObject();
    noBookmark.remove(QStringLiteral("bookmarkData"));
    noBookmark.insert(QStringLiteral("title"), QStringLiteral("no bookmark"));
    QJsonObject badBookmark = array.at(0).toObject();
    badBookmark.insert(QStringLiteral("bookmarkData"), json::base64Text("not a path"));
    badBookmark.insert(QStringLiteral("title"), QStringLiteral("bad"));
    QJsonObject middle = array.at(0).toObject();
    middle.insert(QStringLiteral("url"), QUrl::fromLocalFile(folder.filePath(QStringLiteral("2.ovrn"))).toString());
    middle.insert(QStringLiteral("bookmarkData"), json::base64Text(file(QStringLiteral("2.ovrn")).toLocalFile().toUtf8()));
    middle.insert(QStringLiteral("title"), QStringLiteral("d2"));
    middle.insert(QStringLiteral("lastOpenedDate"), 200 - 978307200.0);
    array.append(noBookmark);
    array.append(badBookmark);
    array.append(middle);
    const QByteArray bytes = json::compact(array);
    defaults.store().setData(key, bytes);

    test::CapturedOutput output;
    RecentFilesManager loading;
    settle(loading);
    EXPECT_EQ(titlesOf(loading.recentFiles()), (QStringList{QStringLiteral("d3"), QStringLiteral("d2"), QStringLiteral("d1")}));
    EXPECT_EQ(output.lines().size(), 1);
    EXPECT_TRUE(output.text().startsWith(QStringLiteral("[RecentFilesManager] Failed to resolve bookmark for bad: ")));
    // Loading writes nothing back.
    EXPECT_EQ(defaults.store().dataValue(key), bytes);

    // Removing a file that is not listed still writes the filtered list.
    loading.removeRecentFile(QUrl::fromLocalFile(QStringLiteral("/nowhere.ovrn")));
    settle(loading);
    EXPECT_EQ(stored().size(), 3);
    loading.removeRecentFile(kept1);
    settle(loading);
    EXPECT_EQ(loading.recentFiles().size(), 2);
}

TEST_F(RecentFilesTest, OneUnreadableElementEmptiesTheList)
{
    RecentFilesManager manager;
    manager.addRecentFile(file(QStringLiteral("a.ovrn")), QStringLiteral("A"), at(100));
    settle(manager);
    QJsonArray array = stored();
    QJsonObject broken = array.at(0).toObject();
    broken.remove(QStringLiteral("title"));
    array.append(broken);
    defaults.store().setData(key, json::compact(array));
    const auto loaded = [] {
        RecentFilesManager loading;
        settle(loading);
        return loading.recentFiles();
    };
    EXPECT_TRUE(loaded().isEmpty());

    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("{}"), QByteArray("[1]"),
                                  QByteArray(R"([{"url":"file:///a","title":"t","lastOpenedDate":"x"}])"),
                                  QByteArray(R"([{"url":"file:///a","title":"t","lastOpenedDate":1,"bookmarkData":"%%"}])")}) {
        defaults.store().setData(key, bad);
        EXPECT_TRUE(loaded().isEmpty()) << bad.constData();
    }
}

TEST_F(RecentFilesTest, EntriesKeepTheirIds)
{
    RecentFilesManager manager;
    const QUrl a = file(QStringLiteral("a.ovrn"));
    const QUrl b = file(QStringLiteral("b.ovrn"));
    manager.addRecentFile(a, QStringLiteral("A"), at(100));
    manager.addRecentFile(b, QStringLiteral("B"), at(200));
    settle(manager);
    const QUuid idA = manager.recentFiles().last().id;
    const QUuid idB = manager.recentFiles().first().id;
    EXPECT_NE(idA, idB);
    const auto loaded = [] {
        RecentFilesManager loading;
        settle(loading);
        return loading.recentFiles();
    };

    // Across a reload of the store, a new manager and another save of the same file.
    EXPECT_EQ(RecentFilesManager().recentFiles(), manager.recentFiles());
    EXPECT_EQ(loaded(), manager.recentFiles());
    manager.addRecentFile(a, QStringLiteral("A renamed"), at(300));
    EXPECT_EQ(manager.recentFiles().first().id, idA);
    settle(manager);
    EXPECT_EQ(manager.recentFiles().first().id, idA);
    EXPECT_EQ(manager.recentFiles().last().id, idB);

    // Stored entries without a usable id get the id of their file, the same at every read;
    // copies of one id stay distinct.
    QJsonArray array = stored();
    QJsonObject first = array.at(0).toObject();
    first.insert(QStringLiteral("id"), QStringLiteral("not an id"));
    QJsonObject second = array.at(1).toObject();
    second.insert(QStringLiteral("id"), first.value(QStringLiteral("id")));
    defaults.store().setData(key, json::compact(QJsonArray{first, second}));
    const auto read = loaded();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read, loaded());
    EXPECT_EQ(read[0].id, RecentFilesManager::idForFile(a));
    EXPECT_NE(read[1].id, read[0].id);
}

TEST_F(RecentFilesTest, ChangeSignalsOnlyForRealChanges)
{
    RecentFilesManager manager;
    QSignalSpy changes(&manager, &RecentFilesManager::recentFilesChanged);
    const QUrl a = file(QStringLiteral("a.ovrn"));
    manager.addRecentFile(a, QStringLiteral("A"), at(100), QByteArray("jpeg"));
    manager.addRecentFile(a, QStringLiteral("A"), at(100), QByteArray("jpeg"));
    manager.removeRecentFile(file(QStringLiteral("never added.ovrn")));
    settle(manager);
    EXPECT_EQ(changes.size(), 1);
    manager.addRecentFile(a, QStringLiteral("A"), at(200), QByteArray("jpeg"));
    manager.removeRecentFile(a);
    settle(manager);
    EXPECT_EQ(changes.size(), 3);
}

// An entry whose file was renamed names it at its new path in its place, found however the
// stored URL spells the old path; another entry of the file at the new path goes.
TEST_F(RecentFilesTest, ARenamedFilesEntryIsFoundHoweverItIsSpelt)
{
    RecentFilesManager manager;
    QDir(folder.path()).mkdir(QStringLiteral("talks"));
    const QUrl talk = file(QStringLiteral("talks/Talk.ovrn"));
    const QUrl other = file(QStringLiteral("Other.ovrn"));
    const QUrl spelt = QUrl::fromLocalFile(folder.path() + QStringLiteral("/./talks//Talk.ovrn"));
    manager.addRecentFile(spelt, QStringLiteral("Talk"), at(100));
    manager.addRecentFile(other, QStringLiteral("Other"), at(200));
    settle(manager);
    const QUrl renamed = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks/Talk final.ovrn")));
    ASSERT_TRUE(QFile::rename(talk.toLocalFile(), renamed.toLocalFile()));
    const QUuid id = manager.recentFiles().last().id;

    manager.renameRecentFile(talk, renamed);
    settle(manager);
    ASSERT_EQ(manager.recentFiles().size(), 2);
    EXPECT_EQ(manager.recentFiles().last().url, renamed);
    EXPECT_EQ(manager.recentFiles().last().id, id);
    EXPECT_EQ(manager.recentFiles().last().title, QStringLiteral("Talk"));
}

// The list's upkeep looks at the files after the changes are asked for: an entry left out because
// its file was no longer where the entry said comes back, itself, with the rename that follows the
// file where it was moved, however late that comes.
TEST_F(RecentFilesTest, AnEntryLeftOutForAMovedFileComesBackWithTheRenameThatFollowsIt)
{
    RecentFilesManager manager;
    const QUrl talk = file(QStringLiteral("Talk.ovrn"));
    manager.addRecentFile(talk, QStringLiteral("Talk"), at(100), QByteArray("jpeg"));
    settle(manager);
    const RecentFilesManager::RecentFile entry = manager.recentFiles().value(0);
    const QUrl moved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Talk moved.ovrn")));
    ASSERT_TRUE(QFile::rename(talk.toLocalFile(), moved.toLocalFile()));
    manager.addRecentFile(file(QStringLiteral("Other.ovrn")), QStringLiteral("Other"), at(200));
    settle(manager);
    ASSERT_EQ(titlesOf(manager.recentFiles()), QStringList{QStringLiteral("Other")});

    manager.renameRecentFile(talk, moved);
    EXPECT_EQ(titlesOf(manager.recentFiles()), (QStringList{QStringLiteral("Other"), QStringLiteral("Talk")}));
    settle(manager);
    ASSERT_EQ(titlesOf(manager.recentFiles()), (QStringList{QStringLiteral("Other"), QStringLiteral("Talk")}));
    RecentFilesManager::RecentFile renamed = manager.recentFiles()[1];
    EXPECT_EQ(renamed.url, moved);
    EXPECT_EQ(renamed.bookmarkData, moved.toLocalFile().toUtf8());
    renamed.url = entry.url;
    renamed.bookmarkData = entry.bookmarkData;
    EXPECT_EQ(renamed, entry) << "the same entry, its id, title, date and thumbnail kept";
    EXPECT_EQ(RecentFilesManager::decode(*defaults.store().dataValue(key)), manager.recentFiles());
}

// A listed file on a disk that no longer answers (a network share whose server went away) holds up
// neither the windows nor the list: the list's upkeep waits on the disk on a worker while files
// are added, removed and renamed, each shown at once; once the disk answers, what the upkeep gives
// is stored with every change asked for meanwhile.
TEST_F(RecentFilesTest, AFileOnADiskThatStopsAnsweringHoldsUpNeitherTheWindowsNorTheList)
{
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Away.ovrn"), "away"}});
    if (!disk)
        return;
    const QUrl away = QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn")));
    const QUrl gone = file(QStringLiteral("gone.ovrn"));
    const QUrl a = file(QStringLiteral("a.ovrn"));
    const QUrl b = file(QStringLiteral("b.ovrn"));
    RecentFilesManager manager;
    manager.addRecentFile(away, QStringLiteral("Away"), at(100));
    manager.addRecentFile(gone, QStringLiteral("Gone"), at(200));
    settle(manager);
    const QByteArray before = *defaults.store().dataValue(key);

    disk->stall();
    manager.addRecentFile(a, QStringLiteral("A"), at(300));
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    EXPECT_EQ(titlesOf(manager.recentFiles()), (QStringList{QStringLiteral("A"), QStringLiteral("Gone"), QStringLiteral("Away")}));
    test::await(disk->aWorkerWaits());
    // The quit waits for every worker of the global pool.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the quit would wait on the disk";
    // While the upkeep waits, the event loop goes on and every change shows at once.
    test::await(test::aTimerFires());
    manager.removeRecentFile(gone);
    const QUrl moved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("a moved.ovrn")));
    ASSERT_TRUE(QFile::rename(a.toLocalFile(), moved.toLocalFile()));
    manager.renameRecentFile(a, moved);
    manager.addRecentFile(b, QStringLiteral("B"), at(400));
    EXPECT_EQ(titlesOf(manager.recentFiles()), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("Away")}));
    EXPECT_EQ(manager.recentFiles()[1].url, moved);
    EXPECT_EQ(defaults.store().dataValue(key), before) << "stored before its upkeep was done";
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";

    disk->release();
    settle(manager);
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    const auto listed = manager.recentFiles();
    EXPECT_EQ(titlesOf(listed), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("Away")}));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[1].url, moved);
    for (const auto& entry : listed)
        EXPECT_TRUE(entry.bookmarkData) << entry.title.toStdString();
    EXPECT_EQ(RecentFilesManager::decode(*defaults.store().dataValue(key)), listed);

    // A quit while the upkeep waits stores what was asked for as written, and the upkeep that
    // ends later stores nothing.
    disk->stall();
    manager.removeRecentFile(b);
    test::await(disk->aWorkerWaits());
    manager.applicationWillTerminate();
    const auto atQuit = RecentFilesManager::decode(*defaults.store().dataValue(key));
    ASSERT_TRUE(atQuit);
    EXPECT_EQ(titlesOf(*atQuit), (QStringList{QStringLiteral("A"), QStringLiteral("Away")}));
    disk->release();
    settle(manager);
    EXPECT_EQ(RecentFilesManager::decode(*defaults.store().dataValue(key)), atQuit);
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
}

// An upkeep whose look at the files fails keeps the changes it took: the file just opened stays
// listed, and the next upkeep, or the quit, stores it with what was asked for since.
TEST_F(RecentFilesTest, AFileOpenedWhileTheUpkeepFailsIsStoredByTheNextOne)
{
    struct Case {
        const char* next;
        std::function<void(RecentFilesManager&, const QUrl&)> follow;
        QStringList stored;
    };
    const QList<Case> cases{
        {"another file opened",
         [](RecentFilesManager& manager, const QUrl& later) {
             manager.addRecentFile(later, QStringLiteral("Later"), at(300));
             settle(manager);
         },
         {QStringLiteral("Later"), QStringLiteral("Opened"), QStringLiteral("First")}},
        {"the quit", [](RecentFilesManager& manager, const QUrl&) { manager.applicationWillTerminate(); },
         {QStringLiteral("Opened"), QStringLiteral("First")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        defaults.store().remove(key);
        std::atomic<bool> failing = false;
        RecentFilesManager manager(nullptr, [&failing](const auto& entries, auto* leftOut) {
            if (failing)
                throw Error(QStringLiteral("The disk failed"));
            return RecentFilesManager::checked(entries, leftOut);
        });
        manager.addRecentFile(file(QStringLiteral("first.ovrn")), QStringLiteral("First"), at(100));
        settle(manager);

        failing = true;
        test::CapturedOutput output;
        manager.addRecentFile(file(QStringLiteral("opened.ovrn")), QStringLiteral("Opened"), at(200));
        settle(manager);
        EXPECT_EQ(output.lines(), QStringList{QStringLiteral("[ErrorBoundary] Recent files failed: The disk failed")});
        EXPECT_EQ(titlesOf(manager.recentFiles()), (QStringList{QStringLiteral("Opened"), QStringLiteral("First")}));
        EXPECT_EQ(titlesOf(*RecentFilesManager::decode(*defaults.store().dataValue(key))),
                  QStringList{QStringLiteral("First")});

        failing = false;
        c.follow(manager, file(QStringLiteral("later.ovrn")));
        EXPECT_EQ(titlesOf(*RecentFilesManager::decode(*defaults.store().dataValue(key))), c.stored);
    }
}

// Two Ovrins on one settings file each open a presentation: after both have written, the file's
// list holds both, whichever wrote last.
TEST_F(RecentFilesTest, TwoOvrinsOnOneSettingsFileKeepEachOnesRecentFile)
{
    RecentFilesManager manager;
    Defaults other(defaults.store().fileName());
    manager.addRecentFile(file(QStringLiteral("p7.ovrn")), QStringLiteral("P7"), at(2000));
    settle(manager);
    addTheirs(other);
    ASSERT_TRUE(other.sync());
    ASSERT_TRUE(defaults.store().sync());
    const std::optional<QByteArray> stored = Defaults(defaults.store().fileName()).dataValue(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(titlesOf(RecentFilesManager::decode(*stored).value_or(QList<RecentFilesManager::RecentFile>())),
              (QStringList{QStringLiteral("P7"), QStringLiteral("P8")}));
}

// Another Ovrin's file taken in while an upkeep of this one's runs stays: the upkeep's change is
// applied to the list as stored when it ends, not to the one it began from.
TEST_F(RecentFilesTest, AnotherOvrinsFileTakenInDuringAnUpkeepStays)
{
    QSemaphore go;
    RecentFilesManager manager(nullptr, [&](const QList<RecentFilesManager::RecentFile>& entries, QList<RecentFilesManager::RecentFile>*) {
        go.acquire();
        return entries;
    });
    go.release();
    settle(manager);
    manager.addRecentFile(file(QStringLiteral("p7.ovrn")), QStringLiteral("P7"), at(2000));
    {
        Defaults other(defaults.store().fileName());
        addTheirs(other);
    }
    // This store takes the other's list in as it writes.
    defaults.store().setBool(QStringLiteral("app.ovrin.flag"), true);
    ASSERT_TRUE(defaults.store().sync());
    go.release();
    settle(manager);
    ASSERT_TRUE(defaults.store().sync());
    const std::optional<QByteArray> stored = Defaults(defaults.store().fileName()).dataValue(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(titlesOf(RecentFilesManager::decode(*stored).value_or(QList<RecentFilesManager::RecentFile>())),
              (QStringList{QStringLiteral("P7"), QStringLiteral("P8")}));
}

// Ten files listed, and another Ovrin on the settings file changes its list while this one changes
// its own: only an entry this one removed on purpose goes, and the bound holds for the list both
// make, so an entry that fell off the end of this one's list only stays where the other keeps it.
TEST_F(RecentFilesTest, AFullListKeepsWhatTheOtherOvrinKeptAndLosesOnlyWhatThisOneRemoved)
{
    using Files = QList<RecentFilesManager::RecentFile>;
    const struct {
        const char* what;
        std::function<Files(Files)> theirs;
        std::function<void(RecentFilesManager&)> ours;
        QStringList titles;
    } cases[] = {
        {"the other reopens the oldest as this one opens an eleventh",
         [](Files files) {
             files.last().lastOpenedDate = at(5000);
             files.prepend(files.takeLast());
             return files;
         },
         [this](RecentFilesManager& manager) { manager.addRecentFile(file(QStringLiteral("10.ovrn")), QStringLiteral("10"), at(6000)); },
         {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"),
          QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}},
        {"this one removes one the other keeps",
         [](Files files) { return files; },
         [this](RecentFilesManager& manager) { manager.removeRecentFile(file(QStringLiteral("5.ovrn"))); },
         {QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("4"),
          QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.store().remove(key);
        ASSERT_TRUE(defaults.store().sync());
        RecentFilesManager manager;
        for (int i = 0; i < 10; ++i)
            manager.addRecentFile(file(QStringLiteral("%1.ovrn").arg(i)), QString::number(i), at(1000 + i));
        settle(manager);
        ASSERT_TRUE(defaults.store().sync());
        {
            Defaults other(defaults.store().fileName());
            const Files listed = RecentFilesManager::decode(other.dataValue(key).value_or(QByteArray())).value_or(Files());
            ASSERT_EQ(listed.size(), 10);
            other.setList(key, RecentFilesManager::encode(c.theirs(listed)), RecentFilesManager::storedForm());
            ASSERT_TRUE(other.sync());
        }
        c.ours(manager);
        settle(manager);
        ASSERT_TRUE(defaults.store().sync());
        EXPECT_EQ(titlesOf(RecentFilesManager::decode(Defaults(defaults.store().fileName()).dataValue(key).value_or(QByteArray()))
                               .value_or(Files())),
                  c.titles);
    }
}
