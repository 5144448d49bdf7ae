#include "platform/Defaults.h"

#include "platform/ErrorBoundary.h"
#include "platform/SettingsFormat.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/OwnProcess.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace ovrin;

TEST(Defaults, TypedValuesSurviveReopening)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    {
        Defaults d(path);
        d.setBool(QStringLiteral("app.ovrin.flag"), true);
        d.setInt(QStringLiteral("app.ovrin.autosaveInterval"), -1);
        d.setDouble(QStringLiteral("app.ovrin.ratio"), 0.25);
        d.setString(QStringLiteral("app.ovrin.name"), QStringLiteral("Ada, \"Lovelace\""));
        d.setData(QStringLiteral("app.ovrin.recentFiles"), QByteArray("[{\"a\":1}]\0x", 12));
        d.setStringList(QStringLiteral("favoriteStoryBlocks"), {QStringLiteral("Hook"), QStringLiteral("a/b")});
        d.setStringList(QStringLiteral("app.ovrin.single"), {QStringLiteral("one")});
        d.setString(QStringLiteral("app.ovrin.key/with/slashes"), QStringLiteral("flat"));
    }
    Defaults d(path);
    EXPECT_TRUE(d.boolValue(QStringLiteral("app.ovrin.flag")));
    EXPECT_EQ(d.intValue(QStringLiteral("app.ovrin.autosaveInterval")), -1);
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("app.ovrin.ratio")), 0.25);
    EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.name")), QStringLiteral("Ada, \"Lovelace\""));
    EXPECT_EQ(d.dataValue(QStringLiteral("app.ovrin.recentFiles")), QByteArray("[{\"a\":1}]\0x", 12));
    EXPECT_EQ(d.stringListValue(QStringLiteral("favoriteStoryBlocks")),
              (QStringList{QStringLiteral("Hook"), QStringLiteral("a/b")}));
    EXPECT_EQ(d.stringListValue(QStringLiteral("app.ovrin.single")), QStringList{QStringLiteral("one")});
    EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.key/with/slashes")), QStringLiteral("flat"));
    EXPECT_TRUE(d.keys().contains(QStringLiteral("app.ovrin.key/with/slashes")));

    // Missing values give the caller's fallback.
    EXPECT_FALSE(d.contains(QStringLiteral("app.ovrin.none")));
    EXPECT_EQ(d.intValue(QStringLiteral("app.ovrin.none"), 30), 30);
    EXPECT_TRUE(d.boolValue(QStringLiteral("app.ovrin.none"), true));
    EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.none")), std::nullopt);
    EXPECT_EQ(d.dataValue(QStringLiteral("app.ovrin.name")), std::nullopt);
}

TEST(Defaults, ChangeSignalAndRemove)
{
    QTemporaryDir folder;
    Defaults d(folder.filePath(QStringLiteral("d.ini")));
    QSignalSpy spy(&d, &Defaults::changed);
    d.setInt(QStringLiteral("k"), 1);
    d.remove(QStringLiteral("k"));
    d.remove(QStringLiteral("k")); // nothing to remove, no signal
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("k"));
    EXPECT_FALSE(d.contains(QStringLiteral("k")));
}

// Two tests in a row each see a fresh shared store.
TEST(Defaults, IsolatedSharedStoreFirst)
{
    test::ScopedDefaults scoped;
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("app.ovrin.isolation")));
    Defaults::shared().setBool(QStringLiteral("app.ovrin.isolation"), true);
    EXPECT_EQ(&Defaults::shared(), &scoped.store());
}

TEST(Defaults, IsolatedSharedStoreSecond)
{
    test::ScopedDefaults scoped;
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("app.ovrin.isolation")));
    Defaults::shared().setBool(QStringLiteral("app.ovrin.isolation"), true);
}

TEST(Defaults, WrittenWhenTheEventLoopEnds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    Defaults d(path);
    d.syncWhenTheApplicationEnds();
    // Written as the last thing before the loop ends, like a window's geometry on closing.
    QTimer::singleShot(0, [&] {
        d.setString(QStringLiteral("app.ovrin.windowGeometry"), QStringLiteral("0,0,900,600"));
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(test::readAll(path).contains("app.ovrin.windowGeometry"));
}

// A worker may write the settings too: what its thread does not own (the batch's timer, the
// watchers of the writes) is left alone, and nothing is said.
TEST(Defaults, SyncedOffItsThreadTheChangesAreWrittenQuietly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    Defaults d(path);
    // The batch's timer runs on this thread.
    d.setString(QStringLiteral("app.ovrin.windowGeometry"), QStringLiteral("0,0,900,600"));
    test::CapturedOutput output;
    bool synced = false;
    std::thread([&] { synced = d.sync(); }).join();
    EXPECT_TRUE(synced);
    EXPECT_TRUE(test::readAll(path).contains("app.ovrin.windowGeometry"));
    EXPECT_EQ(output.text().toStdString(), "");
}

// On a full disk a write of the settings fails, and says so: the file stays byte for byte with
// every key it held, the changes are held, and they are written once there is room again.
TEST(Defaults, AFullDiskKeepsEverySettingAndWritesTheChangesOnceThereIsRoom)
{
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    if (!disk)
        return;
    const QString path = *disk + QStringLiteral("/config/defaults.ini");
    QDir().mkpath(QFileInfo(path).path());
    QByteArray before;
    {
        Defaults d(path);
        d.setBool(QStringLiteral("app.ovrin.hasSeenWelcome"), true);
        d.setString(QStringLiteral("app.ovrin.migrated"), QStringLiteral("2"));
        d.setStringList(QStringLiteral("app.ovrin.recent"), {QStringLiteral("a.ovrn"), QStringLiteral("b.ovrn")});
        ASSERT_TRUE(d.sync());
        before = test::readAll(path);
        ASSERT_FALSE(before.isEmpty());

        // Room for a small file, not for the settings; then for nothing at all.
        for (const qint64 leftFree : {qint64(4096), qint64(0)}) {
            SCOPED_TRACE(leftFree);
            const QString migrated = QString::number(leftFree ? 3 : 4);
            const QString filler = test::fillDisk(*disk, leftFree);
            QString printed;
            {
                test::CapturedOutput output;
                d.setString(QStringLiteral("app.ovrin.migrated"), migrated);
                d.setString(QStringLiteral("app.ovrin.added"), QString(8000, u'x'));
                EXPECT_FALSE(d.sync());
                EXPECT_FALSE(d.sync());
                printed = output.text();
            }
            EXPECT_EQ(test::readAll(path), before);
            EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.ini")});
            // Said once, with the cause a person can act on.
            EXPECT_EQ(printed.count(QStringLiteral("Ovrin could not save its settings to ") + path
                                    + QStringLiteral(": there is no space left on the disk.")),
                      1)
                << printed.toStdString();
            // What this process changed is still what it reads.
            EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.migrated")), migrated);

            QFile::remove(filler);
            EXPECT_TRUE(d.sync());
            before = test::readAll(path);
        }
    }
    Defaults again(path);
    EXPECT_TRUE(again.boolValue(QStringLiteral("app.ovrin.hasSeenWelcome")));
    EXPECT_EQ(again.stringValue(QStringLiteral("app.ovrin.migrated")), QStringLiteral("4"));
    EXPECT_EQ(again.stringValue(QStringLiteral("app.ovrin.added")), QString(8000, u'x'));
    EXPECT_EQ(again.stringListValue(QStringLiteral("app.ovrin.recent")),
              (QStringList{QStringLiteral("a.ovrn"), QStringLiteral("b.ovrn")}));
}

// A settings file that is there but cannot be read is said once as the start's failures are, naming
// it and why, and never written over: the store runs with the defaults, holds its changes through
// writes and the quit, and puts them in the file once it can be read again, keeping every key and
// every entry of a list it changed. A file past the largest size is one that cannot be read, and so
// is a link that leads nowhere (no first launch).
TEST(Defaults, ASettingsFileThatCannotBeReadIsSaidAndNeverWrittenOver)
{
    // Root reads a file of mode 0200: that case runs as an ordinary user, in a process of its own.
    const bool ordinary = test::asOrdinaryUser();
    const struct {
        const char* what;
        bool needsOrdinaryUser;
        std::function<void(const QString& path)> spoil;
        std::function<void(const QString& path)> mend;
        QString cause;
        QString remedy;
    } cases[] = {
        {"its owner may not read it", true,
         [](const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0); },
         [](const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0); },
         QStringLiteral("permission denied"), QStringLiteral("make sure you may read the file")},
        {"a folder in its place", false,
         [](const QString& path) {
             ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
             ASSERT_TRUE(QDir().mkdir(path));
         },
         [](const QString& path) {
             ASSERT_TRUE(QDir().rmdir(path));
             ASSERT_TRUE(QFile::rename(path + QStringLiteral(".aside"), path));
         },
         QStringLiteral("a folder stands in its place"), QStringLiteral("make sure the file can be read")},
        {"larger than a settings file may be", false,
         [](const QString& path) {
             ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
             QFile large(path);
             ASSERT_TRUE(large.open(QIODevice::WriteOnly));
             ASSERT_TRUE(large.resize(Defaults::largestFile + 1));
         },
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + QStringLiteral(".aside"), path));
         },
         QStringLiteral("it is larger than the 128 MiB a settings file may be"), QStringLiteral("make sure the file can be read")},
        {"a link that leads nowhere", false,
         [](const QString& path) {
             ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
             ASSERT_EQ(::symlink("elsewhere.ini", QFile::encodeName(path).constData()), 0);
         },
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + QStringLiteral(".aside"), path));
         },
         QStringLiteral("it is a link to <folder>/elsewhere.ini, where there is no file"), QStringLiteral("make sure the file can be read")},
    };
    QSettings::SettingsMap kept;
    for (int i = 0; i < 20; ++i)
        kept.insert(QStringLiteral("app.ovrin.kept%1").arg(i), QString::number(i));
    const QString recent = QStringLiteral("app.ovrin.recentDocumentURLs");
    kept.insert(recent, QStringList{QStringLiteral("earlier.ovrn"), QStringLiteral("first.ovrn")});
    const QByteArray before = SettingsFormat::text(kept);
    QStringList alerts;
    ErrorBoundary::setAlertHook([&](const QString& text) { alerts.append(text); });
    const auto noHook = qScopeGuard([] { ErrorBoundary::setAlertHook({}); });

    for (const auto& c : cases) {
        if (c.needsOrdinaryUser && !ordinary)
            continue;
        SCOPED_TRACE(c.what);
        alerts.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("defaults.ini"));
        const QString cause = QString(c.cause).replace(QStringLiteral("<folder>"), folder.path());
        test::writeAll(path, before);
        c.spoil(path);
        test::CapturedOutput output;
        Defaults d(path);
        EXPECT_TRUE(d.keys().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
        EXPECT_EQ(alerts.join(u'\n').toStdString(),
                  QStringLiteral("Ovrin could not read its settings from %1: %2. It runs with its default settings and "
                                 "leaves that file as it is; the settings you change are saved to it once it can be read.")
                      .arg(path, cause)
                      .toStdString());

        // Changes, their writes, the quit's question and the end's write: none writes over it.
        d.setBool(QStringLiteral("app.ovrin.hasSeenWelcome"), true);
        d.setString(QStringLiteral("app.ovrin.kept3"), QStringLiteral("changed"));
        d.setStringList(recent, {QStringLiteral("this session.ovrn")});
        EXPECT_FALSE(d.sync());
        d.setString(QStringLiteral("app.ovrin.kept4"), QStringLiteral("changed"));
        EXPECT_EQ(test::await(d.saved()), QStringLiteral("the file could not be read: ") + cause);
        EXPECT_EQ(d.unsavedRemedy(), c.remedy);
        d.syncAtTheEnd();
        EXPECT_EQ(alerts.size(), 1);
        c.mend(path);
        EXPECT_EQ(test::readAll(path), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("defaults.ini")});

        // Read again before a write: once it can be, the changes go into it with every key it held.
        d.setString(QStringLiteral("app.ovrin.kept5"), QStringLiteral("changed"));
        EXPECT_TRUE(d.sync());
        EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.kept7")), QStringLiteral("7"));
        QSettings::SettingsMap expected = kept;
        for (const char* changed : {"app.ovrin.kept3", "app.ovrin.kept4", "app.ovrin.kept5"})
            expected.insert(QString::fromLatin1(changed), QStringLiteral("changed"));
        expected.insert(QStringLiteral("app.ovrin.hasSeenWelcome"), QStringLiteral("true"));
        expected.insert(recent, QStringList{QStringLiteral("this session.ovrn"), QStringLiteral("earlier.ovrn"), QStringLiteral("first.ovrn")});
        EXPECT_EQ(test::readAll(path).toStdString(), SettingsFormat::text(expected).toStdString());
    }
}

// Two stores of one settings file (two processes, a tool beside them) lose nothing of each other's:
// a write puts in the file only the keys its store changed, set or removed; of a key both changed,
// the later write's value stands; and a store reads what the other wrote once it writes.
TEST(Defaults, TwoWritersOfOneSettingsFileLoseNothingOfEachOther)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    {
        Defaults first(path);
        for (const char* key : {"shared", "a", "b", "gone", "both", "toolGone"})
            first.setString(QString::fromLatin1(key), QStringLiteral("0"));
        ASSERT_TRUE(first.sync());
    }
    Defaults a(path);
    Defaults b(path);
    a.setString(QStringLiteral("a"), QStringLiteral("A"));
    a.setBool(QStringLiteral("flag"), true);
    a.remove(QStringLiteral("gone"));
    a.setString(QStringLiteral("both"), QStringLiteral("A"));
    ASSERT_TRUE(a.sync());
    {
        // A tool of its own, as QSettings writes.
        QSettings tool(path, QSettings::IniFormat);
        tool.setValue(QStringLiteral("tool"), QStringLiteral("T"));
        tool.remove(QStringLiteral("toolGone"));
    }
    b.setString(QStringLiteral("b"), QStringLiteral("B"));
    b.setString(QStringLiteral("both"), QStringLiteral("B"));
    b.setString(QStringLiteral("fresh"), QStringLiteral("B"));
    ASSERT_TRUE(b.sync());
    QSignalSpy told(&a, &Defaults::changed);
    a.setString(QStringLiteral("later"), QStringLiteral("A"));
    ASSERT_TRUE(a.sync());

    const QSettings::SettingsMap expected{
        {QStringLiteral("shared"), QStringLiteral("0")}, {QStringLiteral("a"), QStringLiteral("A")},
        {QStringLiteral("b"), QStringLiteral("B")},      {QStringLiteral("both"), QStringLiteral("B")},
        {QStringLiteral("fresh"), QStringLiteral("B")},  {QStringLiteral("tool"), QStringLiteral("T")},
        {QStringLiteral("later"), QStringLiteral("A")},  {QStringLiteral("flag"), QStringLiteral("true")},
    };
    EXPECT_EQ(test::readAll(path).toStdString(), SettingsFormat::text(expected).toStdString());
    QSettings::SettingsMap read;
    for (const QString& key : a.keys())
        read.insert(key, a.stringValue(key).value_or(QString()));
    EXPECT_EQ(SettingsFormat::text(read).toStdString(), SettingsFormat::text(expected).toStdString());
    // Told of what the others changed, and of its own change alone.
    QStringList toldOf;
    for (const QList<QVariant>& signal : told)
        toldOf.append(signal.at(0).toString());
    toldOf.sort();
    EXPECT_EQ(toldOf.join(u' ').toStdString(), "b both fresh later tool toolGone");
}

// Two Ovrins change one list (their recent files): each write applies what its store added, moved
// or removed on purpose to the list as the file holds it then, and only then the list's bound, so
// that neither loses the other's entries; one cut off by a store's own bound is no removal.
TEST(Defaults, AListTwoWritersChangeKeepsTheEntriesOfBoth)
{
    const auto texts = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* name : names)
            list.append(QString::fromLatin1(name));
        return list;
    };
    const QStringList tenFiles = texts({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
    const struct {
        const char* what;
        QStringList start;
        QStringList first;
        QStringList second;
        QSet<QString> secondRemoved;
        qsizetype most;
        QStringList expected;
    } cases[] = {
        {"each adds one", texts({"x", "y"}), texts({"a", "x", "y"}), texts({"b", "x", "y"}), {}, -1, texts({"b", "a", "x", "y"})},
        {"none in the file before", {}, texts({"a"}), texts({"b"}), {}, -1, texts({"b", "a"})},
        {"one removes, the other adds", texts({"x", "y"}), texts({"b", "x", "y"}), texts({"x"}), {QStringLiteral("y")}, -1,
         texts({"b", "x"})},
        {"one moves, the other adds", texts({"x", "y"}), texts({"y", "x"}), texts({"x", "y", "b"}), {}, -1, texts({"y", "b", "x"})},
        {"both add the same", texts({"x"}), texts({"a", "x"}), texts({"a", "x"}), {}, -1, texts({"a", "x"})},
        {"held to its most", texts({"x", "y", "z"}), texts({"a", "x", "y"}), texts({"b", "x", "y"}), {}, 3, texts({"b", "a", "x"})},
        {"one reopens the last, the other's bound cuts it off as it adds", tenFiles,
         texts({"J", "A", "B", "C", "D", "E", "F", "G", "H", "I"}), texts({"K", "A", "B", "C", "D", "E", "F", "G", "H", "I"}), {}, 10,
         texts({"K", "J", "A", "B", "C", "D", "E", "F", "G", "H"})},
        {"one adds, the other reopens the last", tenFiles, texts({"K", "A", "B", "C", "D", "E", "F", "G", "H", "I"}),
         texts({"J", "A", "B", "C", "D", "E", "F", "G", "H", "I"}), {}, 10, texts({"J", "K", "A", "B", "C", "D", "E", "F", "G", "H"})},
    };
    const QString key = QStringLiteral("app.ovrin.recentDocumentURLs");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("d.ini"));
        if (!c.start.isEmpty()) {
            Defaults before(path);
            before.setStringList(key, c.start);
        }
        Defaults first(path);
        Defaults second(path);
        first.setStringList(key, c.first, c.most);
        ASSERT_TRUE(first.sync());
        second.setStringList(key, c.second, c.most, c.secondRemoved);
        ASSERT_TRUE(second.sync());
        EXPECT_EQ(second.stringListValue(key), c.expected);
        EXPECT_EQ(Defaults(path).stringListValue(key), c.expected);
    }
}

// Another Ovrin's entry that a write of other keys takes in while this store's own change of the list
// waits for the next write stays: this store never held it, so it never removed it.
TEST(Defaults, AnEntryTakenInWhileTheListsChangeWaitsStays)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    const QString key = QStringLiteral("app.ovrin.recentDocumentURLs");
    Defaults ours(path);
    {
        Defaults theirs(path);
        theirs.setStringList(key, {QStringLiteral("P8")});
    }
    ours.setString(QStringLiteral("app.ovrin.other"), QStringLiteral("x"));
    auto otherWritten = ours.saved();
    ours.setStringList(key, {QStringLiteral("P7")}, 10);
    ASSERT_EQ(test::await(std::move(otherWritten)), std::nullopt);
    ASSERT_TRUE(ours.sync());
    const QStringList expected{QStringLiteral("P7"), QStringLiteral("P8")};
    EXPECT_EQ(ours.stringListValue(key), expected);
    EXPECT_EQ(Defaults(path).stringListValue(key), expected);
}

// Several Ovrins on one settings file, each adding its files to a full recent list at once, with
// writes of other settings under way as they do: every file each added is kept, up to the bound.
TEST(Defaults, SeveralWritersAtOnceKeepEveryEntryEachAdded)
{
    constexpr char child[] = "OVRIN_TEST_LIST_WRITER";
    constexpr int writers = 5;
    constexpr int most = 10;
    const QString key = QStringLiteral("app.ovrin.recentDocumentURLs");
    const auto added = [](int writer, int round) { return QStringLiteral("P%1-%2").arg(writer).arg(round); };
    if (qEnvironmentVariableIsSet(child)) {
        // "<writer> <settings file> <folder of the writers' ready marks>"
        const QStringList given = qEnvironmentVariable(child).split(u' ');
        ASSERT_EQ(given.size(), 3);
        const int writer = given.at(0).toInt();
        Defaults store(given.at(1));
        // Each has read the file before any adds to it.
        QFile ready(given.at(2) + QStringLiteral("/%1").arg(writer));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(given.at(2)).entryList(QDir::Files).size() == writers; }, 60000));
        for (int round = 0; round < 2; ++round) {
            store.setString(QStringLiteral("app.ovrin.writer%1").arg(writer), QString::number(round));
            auto otherWritten = store.saved();
            QStringList list = store.stringListValue(key).value_or(QStringList());
            list.prepend(added(writer, round));
            store.setStringList(key, list.mid(0, most), most);
            ASSERT_EQ(test::await(std::move(otherWritten)), std::nullopt);
            ASSERT_TRUE(store.sync());
        }
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    const QString marks = folder.filePath(QStringLiteral("ready"));
    ASSERT_TRUE(QDir().mkpath(marks));
    {
        Defaults before(path);
        QStringList old;
        for (int i = 0; i < most; ++i)
            old.append(QStringLiteral("old%1").arg(i));
        before.setStringList(key, old, most);
    }
    QStringList values;
    for (int writer = 0; writer < writers; ++writer)
        values.append(QStringLiteral("%1 %2 %3").arg(writer).arg(path, marks));
    for (const std::optional<int>& code : test::runTestAgainAtOnce(child, values, QStringLiteral("as one of several writers")))
        EXPECT_EQ(code, 0);
    QStringList expected;
    for (int writer = 0; writer < writers; ++writer)
        for (int round = 0; round < 2; ++round)
            expected.append(added(writer, round));
    QStringList kept = Defaults(path).stringListValue(key).value_or(QStringList());
    kept.sort();
    EXPECT_EQ(kept, expected);
}

// A write's outcome is taken in in the order the writes ran: a worker's sync() that lands a newer
// write first, then the outcome of an older one, leaves what the newer one found.
TEST(Defaults, AnOlderWriteIsNotTakenInAfterANewerOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    const QString key = QStringLiteral("recent");
    Defaults d(path);
    d.setStringList(key, {QStringLiteral("one")});
    ASSERT_TRUE(d.sync());
    // A write of another key under way on this thread, its outcome not taken in yet.
    d.setString(QStringLiteral("other"), QStringLiteral("x"));
    auto asked = d.saved();
    d.setStringList(key, {QStringLiteral("two"), QStringLiteral("one")});
    bool synced = false;
    std::thread([&] { synced = d.sync(); }).join();
    ASSERT_TRUE(synced);
    EXPECT_EQ(test::await(std::move(asked)), std::nullopt);
    EXPECT_EQ(d.stringListValue(key), (QStringList{QStringLiteral("two"), QStringLiteral("one")}));
}

// What a worker's sync() takes in from another writer is told, on the store's own thread.
TEST(Defaults, WhatASyncOffItsThreadTakesInIsToldOnTheStoresThread)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    Defaults d(path);
    {
        Defaults other(path);
        other.setString(QStringLiteral("theirs"), QStringLiteral("T"));
    }
    QStringList told;
    QObject::connect(&d, &Defaults::changed, &d, [&](const QString& key) {
        EXPECT_EQ(QThread::currentThread(), d.thread());
        told.append(key);
    }, Qt::DirectConnection);
    d.setString(QStringLiteral("ours"), QStringLiteral("O"));
    told.clear();
    std::thread([&] { EXPECT_TRUE(d.sync()); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
    EXPECT_EQ(told, QStringList{QStringLiteral("theirs")});
    EXPECT_EQ(d.stringValue(QStringLiteral("theirs")), QStringLiteral("T"));
}

// A write whose text is what the file holds already leaves the file as it is.
TEST(Defaults, AWriteOfWhatTheFileHoldsLeavesItAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    {
        Defaults before(path);
        before.setString(QStringLiteral("k"), QStringLiteral("1"));
    }
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &written), 0);
    Defaults d(path);
    d.setString(QStringLiteral("k"), QStringLiteral("1"));
    ASSERT_TRUE(d.sync());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, written.st_ino);
}
