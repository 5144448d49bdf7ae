#pragma once

#include <QHash>
#include <QSettings>

#include <utility>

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

// The texts of a text's large values, by key: a value the next text holds unchanged (the same
// data) is not written out again, character by character.
using TextCache = QHash<QString, std::pair<QVariant, QByteArray>>;
// How large a value's text is kept in a TextCache.
inline constexpr qsizetype largeValue = 64 * 1024;

// The INI text of `values` (keys as QSettings names them), with the large values' texts kept in
// `cache` where one is given.
QByteArray text(const QSettings::SettingsMap& values, TextCache* cache = nullptr);
// The values of an INI text; a line that holds no key is left out.
QSettings::SettingsMap values(QByteArrayView text);

} // namespace SettingsFormat

} // namespace ovrin
