// An old theme library in the settings: 10,000 themes and one named by 64 MB, a settings file of
// some 100 MB. Measured once each, in seconds, with the settings holding it as earlier versions
// kept it (every start reads the whole file, every change of any setting writes it whole), and
// after the move to files of their own: the start's part on the GUI thread (the library set aside
// and the settings opened), the move and the first read on the store's worker, saving a theme,
// and the settings written at the quit.
//
//   build/default/bench/themes/ovrin_themes_old_library_bench [themes] [MB of the long name]
#include "BenchStart.h"
#include "platform/Defaults.h"
#include "theme/PredefinedThemes.h"
#include "themes/OldThemeLibrary.h"
#include "themes/ThemeStorageManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace ovrin;

namespace {

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

void say(const char* what, double value, const char* unit = "s")
{
    std::printf("%-62s %9.3f %s\n", what, value, unit);
    std::fflush(stdout);
}

QByteArray library(int count, qsizetype longName)
{
    QJsonArray array;
    const QList<PredefinedThemes> themes = PredefinedThemes::allCases();
    for (int i = 0; i < count; ++i)
        array.append(CustomThemeEntry{QUuid::createUuid(), QStringLiteral("Theme %1").arg(i + 1),
                                      themes[i % themes.size()].theme(), 700000000.0 + i, 700000000.0 + i}
                         .toJson());
    const QByteArray placeholder("named-at-length");
    array.append(CustomThemeEntry{QUuid::createUuid(), QString::fromLatin1(placeholder), Theme::defaultTheme(),
                                  700000000.0, 800000000.0}
                     .toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact).replace(placeholder, QByteArray(longName, 'a'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const qsizetype longName = (argc > 2 ? QByteArray(argv[2]).toLongLong() : 64) << 20;
    QTemporaryDir folder;
    const QString settingsPath = folder.filePath(QStringLiteral("config/defaults.ini"));
    const QString themesFolder = folder.filePath(QStringLiteral("data/themes"));
    const QByteArray stored = library(count, longName);
    const auto writeOldSettings = [&] {
        QFile::remove(settingsPath);
        Defaults settings(settingsPath);
        settings.setString(QStringLiteral("app.ovrin.backendURL"), QStringLiteral("https://example.org"));
        settings.setData(OldThemeLibrary::key, stored);
    };
    writeOldSettings();
    say("settings file with the library", double(QFileInfo(settingsPath).size()) / (1 << 20), "MB");

    // Before: what the settings cost with the library in them.
    {
        // A copy, so that nothing the process read before serves the open.
        const QString before = folder.filePath(QStringLiteral("config/before.ini"));
        QFile::copy(settingsPath, before);
        std::optional<Defaults> settings;
        say("before: start, the settings opened and the library's value read", seconds([&] {
                settings.emplace(before);
                (void)settings->dataValue(OldThemeLibrary::key);
            }));
        say("before: save a theme, the library's value written and synced", seconds([&] {
                QByteArray more = *settings->dataValue(OldThemeLibrary::key);
                more.insert(1, library(0, 8).chopped(1).sliced(1) + ',');
                settings->setData(OldThemeLibrary::key, more);
                settings->sync();
            }));
        say("before: quit after any setting changed, the settings synced", seconds([&] {
                settings->setInt(QStringLiteral("app.ovrin.launchCount"), 2);
                settings->sync();
            }));
    }

    // After: the first start moves the library; later starts find the settings small.
    writeOldSettings();
    say("after: of the GUI thread's part, the settings file read", seconds([&] {
            QFile file(settingsPath);
            if (file.open(QIODevice::ReadOnly))
                (void)file.readAll();
        }));
    say("after: of the GUI thread's part, a small file written whole", seconds([&] {
            WholeFile::write(folder.filePath(QStringLiteral("config/small.ini")), "[General]\n");
        }));
    ThemeStorageManager store(themesFolder);
    say("after: first start, GUI thread: library set aside", seconds([&] { OldThemeLibrary::setAside(settingsPath); }));
    say("after: first start, GUI thread: settings opened", seconds([&] {
            const Defaults settings(settingsPath);
            (void)settings.stringValue(QStringLiteral("app.ovrin.backendURL"));
        }));
    say("after: settings file", double(QFileInfo(settingsPath).size()) / 1024, "KiB");
    say("after: first start, worker: every theme moved to its file", seconds([&] {
            (void)OldThemeLibrary::moveSetAside(settingsPath, themesFolder);
        }));
    say("after: start, GUI thread: settings opened", seconds([&] {
            const Defaults settings(settingsPath);
            (void)settings.stringValue(QStringLiteral("app.ovrin.backendURL"));
        }));
    ThemeStorageManager::Library read;
    say("after: start, worker: the library read (10,001 files)", seconds([&] { read = store.loadLibrary(); }));
    say("after: save a theme, worker: its file written", seconds([&] {
            (void)store.saveTheme(QStringLiteral("New"), PredefinedThemes(PredefinedThemes::paris).theme());
        }));
    say("after: delete a theme, worker", seconds([&] { store.deleteTheme(read.themes.last().id); }));
    say("after: quit after a setting changed, the settings synced", seconds([&] {
            Defaults settings(settingsPath);
            settings.setInt(QStringLiteral("app.ovrin.launchCount"), 2);
            settings.sync();
        }));
    say("peak memory", bench::peakMB(), "MB");
    return 0;
}
