#include "platform/Defaults.h"

#include "platform/SettingsFormat.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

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

// The settings' own format is Qt's INI, both ways: what Qt wrote reads the same, and what it writes
// is what Qt writes, byte for byte.
TEST(Defaults, TheSettingsFileIsQtsIniBothWays)
{
    static const char controls[] = "tab\tline\nnul\0" "1 back\\slash\x7f";
    static const char bytes[] = "\0" "1\x80\xff" "A\xfe" "f[{\"a\":1}]";
    QVariantMap values{
        {QStringLiteral("bool"), true},
        {QStringLiteral("int"), qint64(-1)},
        {QStringLiteral("large"), qint64(9007199254740993LL)},
        {QStringLiteral("double"), 0.1},
        {QStringLiteral("plain"), QStringLiteral("Hello")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("quoted"), QStringLiteral("Ada, \"Lovelace\"; a=b")},
        {QStringLiteral("spaces"), QStringLiteral("  around  ")},
        {QStringLiteral("at"), QStringLiteral("@ByteArray(not bytes)")},
        {QStringLiteral("atat"), QStringLiteral("@@twice")},
        {QStringLiteral("unicode"), QStringLiteral("caf\u00e9 \u4e2d\u6587 \U0001F600")},
        {QStringLiteral("controls"), QString::fromUtf8(controls, sizeof controls - 1)},
        {QStringLiteral("bytes"), QByteArray(bytes, sizeof bytes - 1)},
        {QStringLiteral("noList"), QStringList()},
        {QStringLiteral("oneList"), QStringList{QStringLiteral("one")}},
        {QStringLiteral("list"), QStringList{QStringLiteral("a, b"), QStringLiteral(" c "), QStringLiteral("@d")}},
        {QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)},
        {QStringLiteral("odd key %/\u00e9 x"), QStringLiteral("v")},
        {QStringLiteral("app.ovrin.customThemes"), QStringLiteral("[{\"id\":\"x\"}]")},
        {QStringLiteral("rect"), QRect(-1, 2, 300, 40)},
        {QStringLiteral("size"), QSize(640, 480)},
        {QStringLiteral("point"), QPoint(-5, 7)},
    };
    // Pasted text can hold half of a pair: alone at either end, and before each character that
    // is escaped or makes the value quoted, in a text and in a list.
    const QString specials = QStringLiteral(";,=\"\\\t\n ");
    for (const char16_t half : {u'\xD800', u'\xDC00'}) {
        const QString h(QChar{half});
        const QString tag = QString::number(half, 16);
        values.insert(QStringLiteral("halfAtStart") + tag, h + QStringLiteral("x"));
        values.insert(QStringLiteral("halfAtEnd") + tag, QStringLiteral("x") + h);
        values.insert(QStringLiteral("halfAlone") + tag, h);
        for (qsizetype i = 0; i < specials.size(); ++i) {
            const QString name = QStringLiteral("half%1before%2").arg(tag).arg(i);
            values.insert(name, QStringLiteral("x") + h + specials.at(i) + QStringLiteral("y,z"));
            values.insert(name + QStringLiteral("list"), QStringList{h + specials.at(i), QStringLiteral("b") + h});
        }
    }
    QTemporaryDir folder;
    const auto written = [&](const QString& name, QSettings::Format format) {
        const QString path = folder.filePath(name);
        {
            QSettings settings(path, format);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        return test::readAll(path);
    };
    const auto read = [&](const QString& name, const QByteArray& bytes, QSettings::Format format) {
        const QString path = folder.filePath(name);
        test::writeAll(path, bytes);
        QVariantMap read;
        const QSettings settings(path, format);
        for (const QString& key : settings.allKeys())
            read.insert(key, settings.value(key));
        return read;
    };
    const QByteArray byQt = written(QStringLiteral("qt.ini"), QSettings::IniFormat);
    const QByteArray byOvrin = written(QStringLiteral("ovrin.ini"), SettingsFormat::format());
    EXPECT_EQ(byOvrin.toStdString(), byQt.toStdString());
    const QVariantMap expected = read(QStringLiteral("qt-by-qt.ini"), byQt, QSettings::IniFormat);
    ASSERT_EQ(expected.size(), values.size());
    EXPECT_EQ(read(QStringLiteral("ovrin-by-qt.ini"), byQt, SettingsFormat::format()), expected);
    EXPECT_EQ(read(QStringLiteral("qt-by-ovrin.ini"), byOvrin, QSettings::IniFormat), expected);

    // Text Qt reads leniently, written by hand: comments, sections, a line carried on, a BOM.
    const QByteArray byHand = "\xEF\xBB\xBF; a comment\n[General]\nkey = value ; a note\nlong=one \\\n two\n"
                              "  quoted = \"a;b\" \n[Group]\ninner=1\n[%General]\nx=2\nno equals here\n";
    EXPECT_EQ(read(QStringLiteral("hand-ovrin.ini"), byHand, SettingsFormat::format()),
              read(QStringLiteral("hand-qt.ini"), byHand, QSettings::IniFormat));
}
