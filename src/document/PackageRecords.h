#pragma once

#include "model/Presentation.h"
#include "theme/RGBColor.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The records of the package's own JSON entries, used by the package writer and reader
// only. Keys are snake_case; keys marked optional are left out when absent, never null.
// Reading requires the other keys, ignores unknown ones and throws json::DecodingError.
namespace ovrin::package {

struct FileCount {
    qint64 slides = 0;
    qint64 blocks = 0;
    qint64 images = 0;

    QJsonObject toJson() const;
    static FileCount fromJson(const QJsonValue& value);
};

// "manifest.json".
struct Manifest {
    QString formatVersion;
    QString createdWith;
    FileCount fileCount;
    QString compression;

    QJsonObject toJson() const;
    static Manifest fromJson(const QJsonValue& value);
};

struct SectionReference {
    QString id;
    QString type;
    QStringList blockIds;

    QJsonObject toJson() const;
    static SectionReference fromJson(const QJsonValue& value);
};

// "arc/sections.json".
struct SectionsIndex {
    QList<SectionReference> sections;

    QJsonObject toJson() const;
    static SectionsIndex fromJson(const QJsonValue& value);
};

struct SerializableBlockType {
    QString type;                          // "predefined" or "custom"
    std::optional<QString> predefinedType; // the kind's display name

    QJsonObject toJson() const;
    static SerializableBlockType fromJson(const QJsonValue& value);
};

// One entry in arc/blocks. Rhetoric and category are kept as stored JSON; they are
// decoded by the model's readers, which accept older forms.
struct SerializableStoryBlock {
    QString id;
    QString name;
    QString description;
    QString mainIdea;
    QJsonValue rhetoric;
    QJsonValue category;
    SerializableBlockType blockType;
    QStringList slideIds;

    QJsonObject toJson() const;
    static SerializableStoryBlock fromJson(const QJsonValue& value);
};

struct SerializableTableCell {
    QString content;
};

// One record shape for text, image and table blocks; "block_type" says which.
struct SerializableContentBlock {
    QString id;
    QString type;
    QString contentAlignment;
    QString blockType;
    std::optional<QString> content;
    std::optional<RGBColor> overrideColor;
    std::optional<QString> imagePath;
    std::optional<double> imageHeight;
    std::optional<double> cornerRadius;
    std::optional<QList<QList<SerializableTableCell>>> tableRows;
    std::optional<qint64> columnCount;
    std::optional<bool> hasHeaderRow;
    std::optional<bool> hasHeaderColumn;
    std::optional<QList<qint64>> highlightedRows;
    std::optional<QList<qint64>> highlightedColumns;

    QJsonObject toJson() const;
    static SerializableContentBlock fromJson(const QJsonValue& value);
};

// One entry in slides.
struct SerializableSlide {
    QString id;
    QString contentArrangement;
    bool usesAltScheme = false;
    std::optional<RGBColor> overrideColor;
    QList<SerializableContentBlock> blocks;

    QJsonObject toJson() const;
    static SerializableSlide fromJson(const QJsonValue& value);
};

// A JSON entry of a package as the writer makes it: its name in the package, what a person
// knows it as ("slide 3", "the theme") and its text.
struct RecordEntry {
    QString name;
    QString what;
    QByteArray bytes;
};

// The entries of the records that hold all but the slides (manifest, metadata, theme, the arc's
// sections and its story blocks), in the order the writer adds them.
QList<RecordEntry> outlineRecords(const Presentation& presentation);
// The entry of the slide at `number` (from 1) in flat order. Its pictures are named by
// `packedNames` (a stored path to the picture's name in the package); a path without one is
// kept only where it is a plain name (as a file stored it), and written empty where it is a path.
RecordEntry slideRecord(const Slide& slide, qsizetype number, const QHash<QString, QString>& packedNames);

} // namespace ovrin::package
