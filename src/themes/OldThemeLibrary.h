#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ovrin {

// The custom themes of earlier versions: one JSON array in the settings file under `key`, with
// copies of stored values that were no array under `key` + ".unreadable" (".2", ".3" ...). The
// settings are read and written whole, so a large library cost every start, save and quit; the
// themes now live in files of their own (ThemeStorageManager), and this moves the old library there.
//
// The move loses nothing, whenever it is cut short. First the library's lines are taken out of the
// settings file into a file beside it, which holds the whole settings file as it was (a hard link,
// so it costs no copy), before the settings are written again without them. Then, on a worker,
// each theme goes to its file; a theme whose id another already has gets an id of its own, and
// both are kept; whatever cannot be read as a theme is kept byte for byte in a file ending in
// ".unreadable" beside them. Only once every theme is in a file does the file beside the settings
// go. Each step can be taken again: a theme already in its file is not written twice, so a move
// cut short is taken up at the next start.
class OldThemeLibrary {
public:
    static inline const QString key = QStringLiteral("app.ovrin.customThemes");

    // Takes the old library's lines out of the settings file at `settingsPath` into a file beside
    // it, which moveSetAside() moves. Nothing happens when the settings hold none. Reads the
    // settings once, as opening them does, and writes only what stays in them; call it before the
    // settings are opened. Gives why the library stays in the settings when it could not be taken
    // out (the system's words: "No space left on device"); it is taken out at a later start.
    static std::optional<QString> setAside(const QString& settingsPath);
    // The files setAside() left beside the settings at `settingsPath`, oldest first.
    static QStringList setAsideFiles(const QString& settingsPath);

    struct Moved {
        // Themes written to files of their own.
        qsizetype themes = 0;
        // Of those, themes that took a new id because another had theirs.
        qsizetype newIds = 0;
        // What could not be read as a theme, written to files of its own.
        qsizetype unreadable = 0;
        // Whether everything set aside is in files now; not when stopped or a write failed.
        bool finished = true;
    };
    // Moves every file setAside() left into `themesFolder`, created if needed. `stop` is asked
    // between two themes; once it says yes, the move ends, to be taken up again later.
    static Moved moveSetAside(const QString& settingsPath, const QString& themesFolder,
                              const std::function<bool()>& stop = {});
    // Moves one stored value of `key` (the library's bytes) into `themesFolder`.
    static Moved moveValue(const QByteArray& value, const QString& themesFolder,
                           const std::function<bool()>& stop = {});
};

} // namespace ovrin
