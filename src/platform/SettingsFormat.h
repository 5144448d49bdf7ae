#pragma once

#include <QSettings>

namespace ovrin {

// The settings store's file format: Ovrin's own reader and writer of the INI text of Qt's
// QSettings::IniFormat. The store reads and writes its file itself, so that a write that did not
// reach the disk fails: Qt 6.4's own writer could leave an empty file on a full disk and say it
// succeeded.
//
// The text is Qt's both ways: what this writes is what QSettings writes for the same values, byte
// for byte, and a text reads as QSettings reads it, hand-edited or damaged ones too ("[General]",
// keys escaped with %XX, "@ByteArray()", "@Variant()", lists separated by commas, quotes and
// backslash escapes).
namespace SettingsFormat {

// The INI text of `values` (keys as QSettings names them).
QByteArray text(const QSettings::SettingsMap& values);
// The values of an INI text; a line that holds no key is left out.
QSettings::SettingsMap values(QByteArrayView text);

} // namespace SettingsFormat

} // namespace ovrin
