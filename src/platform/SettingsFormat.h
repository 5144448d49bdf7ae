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
// The INI text of `values` (keys as QSettings names them), as QSettings writes it.
QByteArray text(const QSettings::SettingsMap& values);
// The values of an INI text, as QSettings reads them; what cannot be read is left out.
QSettings::SettingsMap values(QByteArrayView text);

} // namespace SettingsFormat

} // namespace ovrin
