#pragma once

#include <QSettings>

namespace ovrin {

// The settings' file format: the INI text of QSettings::IniFormat, read and written by Ovrin itself
// so that a write that did not reach the disk fails. Qt 6.4 writes its INI through a QSaveFile
// whose commit() counts no failure of its last flush: on a full disk it put an empty file in the
// settings' place and said it succeeded, and every setting was gone. This format's writer flushes
// and syncs and fails when a byte did not land; QSettings then drops its partial file, the old file
// stays as it was, status() says AccessError, and the values stay held to be written again.
//
// The text is Qt's own INI, both ways: files Qt wrote read as Qt reads them, and what this writes
// reads the same through QSettings::IniFormat ("[General]", keys escaped with %XX, "@ByteArray()",
// "@Variant()", lists separated by commas, quotes and backslash escapes).
namespace SettingsFormat {

// The format, registered with QSettings on first use.
QSettings::Format format();
// The writes of the settings file at `path` (as QSettings names it) this process tried: how many,
// and the error number of the last one (0: it was written). QSettings' status() keeps the first
// error for good, so it cannot say whether a later write succeeded; this can.
struct Writes {
    quint64 tried = 0;
    int lastError = 0;
};
Writes writesOf(const QString& path);

} // namespace SettingsFormat

} // namespace ovrin
