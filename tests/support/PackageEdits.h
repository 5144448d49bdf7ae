#pragma once

#include "platform/Json.h"
#include "platform/ZipArchive.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <utility>

namespace ovrin::test {

// Writes the package at `path` again with every entry as it is, but for those `change` gives
// other bytes for (it takes each file entry's name inside the package and its bytes), and with
// the `added` entries after them. Such a package stands for one an older program or another tool
// wrote: the package writer itself refuses what it may hold.
inline void rewritePackage(const QString& path, const std::function<QByteArray(const QString& name, const QByteArray& bytes)>& change,
                           const QList<std::pair<QString, QByteArray>>& added = {})
{
    QList<std::pair<QString, QByteArray>> files;
    {
        const ZipArchive archive = ZipArchive::openForReading(path);
        for (const ZipArchive::Entry& entry : archive.entries()) {
            if (entry.kind != ZipArchive::EntryKind::file)
                continue;
            QByteArray bytes;
            archive.extract(entry, [&](QByteArrayView chunk) { bytes.append(chunk); });
            files.append({entry.path, change(entry.path, bytes)});
        }
    }
    files += added;
    ZipArchive archive = ZipArchive::create(path);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [name, bytes] : std::as_const(files)) {
        archive.addEntry(name, ZipArchive::EntryKind::file, bytes.size(), now,
                         [bytes = bytes](qint64 position, qint64 size) { return bytes.mid(position, size); });
    }
    archive.finish();
}

// A slide record (its JSON as the package writer stores it) whose tables hold `rows` rows: the
// rows stored, then their last one again and again.
inline QByteArray withTableRows(const QByteArray& record, qsizetype rows)
{
    QJsonObject slide = QJsonDocument::fromJson(record).object();
    QJsonArray blocks = slide.value(QStringLiteral("blocks")).toArray();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        QJsonObject block = blocks.at(i).toObject();
        if (block.value(QStringLiteral("block_type")).toString() != QStringLiteral("table"))
            continue;
        QJsonArray stored = block.value(QStringLiteral("table_rows")).toArray();
        while (stored.size() < rows && !stored.isEmpty())
            stored.append(stored.last());
        block.insert(QStringLiteral("table_rows"), stored);
        blocks.replace(i, block);
    }
    slide.insert(QStringLiteral("blocks"), blocks);
    return QJsonDocument(slide).toJson(QJsonDocument::Compact);
}

// A slide record (its JSON as the package writer stores it) whose blocks are image blocks
// showing the named pictures, one each.
inline QByteArray withImageBlocks(const QByteArray& record, const QStringList& pictures)
{
    QJsonObject slide = QJsonDocument::fromJson(record).object();
    QJsonArray blocks;
    for (const QString& picture : pictures) {
        blocks.append(QJsonObject{{QStringLiteral("id"), json::uuidText(QUuid::createUuid())},
                                  {QStringLiteral("type"), QStringLiteral("image")},
                                  {QStringLiteral("block_type"), QStringLiteral("image")},
                                  {QStringLiteral("content_alignment"), QStringLiteral("center")},
                                  {QStringLiteral("image_path"), picture}});
    }
    slide.insert(QStringLiteral("blocks"), blocks);
    return json::pretty(slide);
}

} // namespace ovrin::test
