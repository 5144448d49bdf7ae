#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace ovrin::fuzz {

// The text form of a package's entries that the "entries" harness reads: entries one after
// another, each starting with a line "=====" followed by its name, the rest up to the next
// such line being its bytes. Text before the first marker is ignored.
inline const QByteArray kEntryMarker = QByteArrayLiteral("\n=====");

inline QList<std::pair<QString, QByteArray>> entriesFromText(const QByteArray& text)
{
    QList<std::pair<QString, QByteArray>> result;
    qsizetype at = text.indexOf(kEntryMarker);
    while (at >= 0) {
        const qsizetype nameStart = at + kEntryMarker.size();
        const qsizetype next = text.indexOf(kEntryMarker, nameStart);
        const QByteArray block = text.mid(nameStart, next < 0 ? -1 : next - nameStart);
        const qsizetype lineEnd = block.indexOf('\n');
        const QByteArray name = lineEnd < 0 ? block : block.left(lineEnd);
        result.append({QString::fromUtf8(name), lineEnd < 0 ? QByteArray() : block.mid(lineEnd + 1)});
        at = next;
    }
    return result;
}

inline QByteArray entriesToText(const QList<std::pair<QString, QByteArray>>& entries)
{
    QByteArray text;
    for (const auto& [name, bytes] : entries)
        text += kEntryMarker + name.toUtf8() + '\n' + bytes;
    return text;
}

} // namespace ovrin::fuzz
