#pragma once

#include "document/PackageRecords.h"
#include "model/Presentation.h"
#include "platform/ZipArchive.h"

#include <QDateTime>
#include <QString>

namespace ovrin::test {

// Writes `presentation` as the package writer lays it out, without the writer's check against
// the package limits: a package an older program or another tool wrote. Pictures are left out.
// Needs ovrin_document.
inline void writeUncheckedPackage(const Presentation& presentation, const QString& path)
{
    ZipArchive archive = ZipArchive::create(path);
    const auto add = [&](const package::RecordEntry& record) {
        archive.addEntry(record.name, ZipArchive::EntryKind::file, record.bytes.size(), QDateTime::currentDateTime(),
                         [bytes = record.bytes](qint64 at, qint64 size) { return bytes.mid(at, size); });
    };
    for (const package::RecordEntry& record : package::outlineRecords(presentation))
        add(record);
    const QList<Slide> slides = presentation.allSlides();
    for (qsizetype i = 0; i < slides.size(); ++i)
        add(package::slideRecord(slides[i], i + 1, {}));
    archive.finish(QDateTime());
}

} // namespace ovrin::test
