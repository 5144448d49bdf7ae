#include "themes/OldThemeLibrary.h"

#include "platform/Defaults.h"
#include "theme/PredefinedThemes.h"
#include "themes/ThemeStorageManager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace ovrin {
namespace {

QByteArray entryBytes(const QString& name, double modified, QUuid id = QUuid::createUuid())
{
    const PredefinedThemes theme(PredefinedThemes::paris);
    return QJsonDocument(CustomThemeEntry{id, name, theme.theme(), modified, modified}.toJson())
        .toJson(QJsonDocument::Compact);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The settings of an earlier version beside a themes folder, both in a folder of the test's own.
class OldThemeLibraryTest : public ::testing::Test {
protected:
    OldThemeLibraryTest() { QDir().mkpath(QFileInfo(settingsPath).path()); }

    // Other settings of every kind, with the library and a copy of an unreadable one.
    void writeSettings(const QByteArray& library, const QByteArray& unreadableCopy = {})
    {
        Defaults settings(settingsPath);
        settings.setString(QStringLiteral("app.ovrin.backendURL"), QStringLiteral("https://example.org/a,b;c"));
        settings.setInt(QStringLiteral("app.ovrin.launchCount"), 7);
        settings.setStringList(QStringLiteral("app.ovrin.recentFiles"), {QStringLiteral("/a/b.ovrn"), QStringLiteral("/c")});
        settings.setData(OldThemeLibrary::key, library);
        if (!unreadableCopy.isNull())
            settings.setData(OldThemeLibrary::key + QStringLiteral(".unreadable"), unreadableCopy);
    }
    void expectTheRestKept() const
    {
        const Defaults settings(settingsPath);
        EXPECT_FALSE(settings.contains(OldThemeLibrary::key));
        EXPECT_FALSE(settings.contains(OldThemeLibrary::key + QStringLiteral(".unreadable")));
        EXPECT_EQ(settings.stringValue(QStringLiteral("app.ovrin.backendURL")), QStringLiteral("https://example.org/a,b;c"));
        EXPECT_EQ(settings.intValue(QStringLiteral("app.ovrin.launchCount")), 7);
        EXPECT_EQ(settings.stringListValue(QStringLiteral("app.ovrin.recentFiles")),
                  (QStringList{QStringLiteral("/a/b.ovrn"), QStringLiteral("/c")}));
        EXPECT_LT(QFileInfo(settingsPath).size(), 1024);
    }
    // The bytes of every file in the themes folder, by name.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> result;
        for (const QString& name : QDir(themesFolder).entryList(QDir::Files))
            result.insert(name, readAll(themesFolder + u'/' + name));
        return result;
    }
    QStringList listedNames() const
    {
        QStringList names;
        for (const CustomThemeEntry& entry : ThemeStorageManager(themesFolder).loadThemes())
            names.append(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir folder;
    const QString settingsPath = folder.filePath(QStringLiteral("config/Ovrin/defaults.ini"));
    const QString themesFolder = folder.filePath(QStringLiteral("data/ovrin/themes"));
};

TEST_F(OldThemeLibraryTest, SettingsWithoutALibraryAreLeftAlone)
{
    {
        Defaults settings(settingsPath);
        settings.setString(QStringLiteral("app.ovrin.note"), QStringLiteral("app.ovrin.customThemes"));
    }
    const QByteArray before = readAll(settingsPath);
    OldThemeLibrary::setAside(settingsPath);
    EXPECT_EQ(readAll(settingsPath), before);
    EXPECT_TRUE(OldThemeLibrary::setAsideFiles(settingsPath).isEmpty());
    OldThemeLibrary::setAside(folder.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("none.ini"))));
}

// Two themes with one id both keep their file (the second under an id of its own); what is no theme
// is kept byte for byte beside them, and the Themes page says so.
TEST_F(OldThemeLibraryTest, EveryThemeMovesToAFileOfItsOwnAndTheSettingsKeepTheRest)
{
    const QUuid shared = QUuid::createUuid();
    const QByteArray a = entryBytes(QStringLiteral("A"), 100, shared);
    const QByteArray b = entryBytes(QStringLiteral("B"), 200, shared);
    const QByteArray c = entryBytes(QStringLiteral("C"), 300);
    writeSettings('[' + a + ",42," + b + ',' + c + ']', "not json at all");
    const QByteArray original = readAll(settingsPath);

    OldThemeLibrary::setAside(settingsPath);
    expectTheRestKept();
    ASSERT_EQ(OldThemeLibrary::setAsideFiles(settingsPath).size(), 1);
    EXPECT_EQ(readAll(OldThemeLibrary::setAsideFiles(settingsPath).first()), original);

    const OldThemeLibrary::Moved moved = OldThemeLibrary::moveSetAside(settingsPath, themesFolder);
    EXPECT_TRUE(moved.finished);
    EXPECT_EQ(moved.themes, 3);
    EXPECT_EQ(moved.newIds, 1);
    EXPECT_EQ(moved.unreadable, 2);
    EXPECT_TRUE(OldThemeLibrary::setAsideFiles(settingsPath).isEmpty());

    const QMap<QString, QByteArray> moved_files = files();
    EXPECT_EQ(moved_files.size(), 5);
    EXPECT_EQ(moved_files.value(ThemeStorageManager::fileName(shared)), a);
    QStringList unreadable;
    for (auto it = moved_files.begin(); it != moved_files.end(); ++it)
        if (it.key().endsWith(ThemeStorageManager::unreadableSuffix))
            unreadable.append(QString::fromUtf8(it.value()));
    std::sort(unreadable.begin(), unreadable.end());
    EXPECT_EQ(unreadable, (QStringList{"42", "not json at all"}));

    const ThemeStorageManager::Library library = ThemeStorageManager(themesFolder).loadLibrary();
    ASSERT_EQ(library.themes.size(), 3);
    EXPECT_EQ(library.themes[1].name, QStringLiteral("B"));
    EXPECT_NE(library.themes[1].id, shared);
    EXPECT_EQ(library.themes[2].id, shared);
    EXPECT_EQ(library.setAside, 2);
    EXPECT_TRUE(library.note().startsWith(QStringLiteral("2 theme files could not be read.")));
}

// A settings file that is a symbolic link (as dotfile managers leave it) stays one, naming the same
// file, and every theme of its library moves.
TEST_F(OldThemeLibraryTest, ASettingsFileThatIsALinkStaysOneAndEveryThemeMoves)
{
    const QString target = folder.filePath(QStringLiteral("dotfiles/ovrin.ini"));
    writeSettings('[' + entryBytes(QStringLiteral("A"), 100) + ',' + entryBytes(QStringLiteral("B"), 200) + ']');
    QDir().mkpath(QFileInfo(target).path());
    ASSERT_TRUE(QFile::rename(settingsPath, target));
    ASSERT_TRUE(QFile::link(target, settingsPath));

    OldThemeLibrary::setAside(settingsPath);
    EXPECT_TRUE(QFileInfo(settingsPath).isSymLink());
    EXPECT_EQ(QFileInfo(settingsPath).symLinkTarget(), target);
    expectTheRestKept();

    const OldThemeLibrary::Moved moved = OldThemeLibrary::moveSetAside(settingsPath, themesFolder);
    EXPECT_TRUE(moved.finished);
    EXPECT_EQ(moved.themes, 2);
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(OldThemeLibrary::setAsideFiles(settingsPath).isEmpty());
    EXPECT_TRUE(QFileInfo(settingsPath).isSymLink());
}

// Cut short anywhere (here, after a few themes; and once before the settings were written again,
// so that the library was set aside twice), a move is taken up at the next start and ends with each
// theme once.
TEST_F(OldThemeLibraryTest, AMoveCutShortIsTakenUpWithNothingLost)
{
    QList<QByteArray> entries;
    QStringList expected;
    const QUuid shared = QUuid::createUuid();
    for (int i = 0; i < 30; ++i) {
        expected.append(QStringLiteral("Theme %1").arg(i, 2, 10, QLatin1Char('0')));
        entries.append(entryBytes(expected.last(), 100 + i, i == 3 || i == 20 ? shared : QUuid::createUuid()));
    }
    entries.insert(10, "{\"no\":\"theme\"}");
    writeSettings('[' + entries.join(',') + ']');
    const QByteArray original = readAll(settingsPath);
    OldThemeLibrary::setAside(settingsPath);
    // The settings as they were, as if the start ended before writing them again.
    ASSERT_FALSE(WholeFile::write(settingsPath, original));
    OldThemeLibrary::setAside(settingsPath);
    EXPECT_EQ(OldThemeLibrary::setAsideFiles(settingsPath).size(), 2);
    expectTheRestKept();

    int asked = 0;
    const OldThemeLibrary::Moved first =
        OldThemeLibrary::moveSetAside(settingsPath, themesFolder, [&] { return ++asked > 12; });
    EXPECT_FALSE(first.finished);
    EXPECT_EQ(OldThemeLibrary::setAsideFiles(settingsPath).size(), 2);
    EXPECT_LT(files().size(), 31);

    const OldThemeLibrary::Moved second = OldThemeLibrary::moveSetAside(settingsPath, themesFolder);
    EXPECT_TRUE(second.finished);
    EXPECT_TRUE(OldThemeLibrary::setAsideFiles(settingsPath).isEmpty());
    EXPECT_EQ(files().size(), 31);
    EXPECT_EQ(listedNames(), expected);
    EXPECT_EQ(first.themes + second.themes, 30);
}

// A library kept as text rather than the bytes Ovrin writes: text as the settings write it, and a
// line written by hand that the settings would read as a list. It is moved like any other.
TEST_F(OldThemeLibraryTest, ALibraryStoredAsTextIsMovedNotLost)
{
    const QByteArray library = '[' + entryBytes(QStringLiteral("One"), 100) + ',' + entryBytes(QStringLiteral("Two"), 200) + ']';
    const struct {
        const char* form;
        std::function<void()> write;
    } forms[] = {
        {"text", [&] {
             QSettings settings(settingsPath, QSettings::IniFormat);
             settings.setValue(OldThemeLibrary::key, QString::fromUtf8(library));
         }},
        {"a line by hand", [&] {
             QFile file(settingsPath);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[General]\napp.ovrin.other=1\napp.ovrin.customThemes=" + library + "\n");
         }},
    };
    for (const auto& [form, write] : forms) {
        SCOPED_TRACE(form);
        QFile::remove(settingsPath);
        QDir(themesFolder).removeRecursively();
        write();
        OldThemeLibrary::setAside(settingsPath);
        EXPECT_FALSE(QSettings(settingsPath, QSettings::IniFormat).contains(OldThemeLibrary::key));
        EXPECT_TRUE(OldThemeLibrary::moveSetAside(settingsPath, themesFolder).finished);
        EXPECT_EQ(listedNames(), (QStringList{"One", "Two"}));
        EXPECT_EQ(files().size(), 2);
    }
}

} // namespace
} // namespace ovrin
