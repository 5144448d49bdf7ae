#include "document/OvrnFileManager.h"

#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/PackageFiles.h"
#include "document/PackageLimits.h"
#include "document/PackageRecords.h"
#include "model/ModelRanges.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/Text.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

// The package reader: a package file into a presentation.
namespace ovrin {

namespace {

using namespace package;
using namespace Qt::StringLiterals;

// An entry's name inside the package as a message shows it: cut to a sane length, as it comes
// from the file.
QString shown(const QString& name)
{
    return text::elided(name);
}

// A record file of the package that is a folder, or is not there; `name` is the entry's name
// inside the package.
Error notAFile(const QString& name, bool folder)
{
    return Error(QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because %2.")
                     .arg(shown(name),
                          folder ? QStringLiteral("it is a folder") : QStringLiteral("there is no such file")));
}

// A failure to unpack the entry `name` into the work folder, with the errno the failing call
// left, named by the entry's path inside the package (the work folder is the program's own
// business). A name the disk cannot take (too long, or a file where another entry made a
// folder) is the package's fault: the file is damaged. Any other failure is the system's
// (too many files open, a full disk, no permission) and carries its number.
[[noreturn]] void failUnpacking(const QString& name, int code)
{
    const QString failure = QStringLiteral("Could not unpack ") + shown(name);
    switch (code) {
    case 0:
        throw Error(failure);
    case ENAMETOOLONG:
    case EISDIR:
    case ENOTDIR:
    case EEXIST:
        throw OvrnError::corruptedFile(failure + QStringLiteral(": ") + systemMessage(code));
    default:
        throw Error(failure + QStringLiteral(": ") + systemMessage(code), code);
    }
}

// Makes `path`, a folder inside the work folder, for the entry `name`.
void makeFolderFor(const QString& path, const QString& name)
{
    if (!QDir().mkpath(path))
        failUnpacking(name, errno);
}

// An entry past a cap of what reading may cost; `name` is the entry's name inside the package.
OvrnError tooLarge(const QString& name)
{
    return OvrnError::tooLarge(QStringLiteral("%1 is too large").arg(QFileInfo(name).fileName()));
}

bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return false;
    const QStringList components = name.split(u'/');
    return !components.contains(QStringLiteral(".."));
}

bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// What a read cut of what the file holds, gathered as it goes, so that the person is told and
// nothing writes the cut presentation over the file unasked. (A record that cannot be read fails
// the whole read with its reason: nothing is left out.)
struct Losses {
    qint64 textsCut = 0;
    // The tables cut to the model's limits, by id: the cells kept and the cells the file holds.
    QHash<QUuid, std::pair<qint64, qint64>> tablesCut;
    // What was cut to the caps of sections, story blocks, slides and blocks, in plain words.
    QStringList countsCut;

    // In plain words, one line for each kind of loss; the slides are numbered as the
    // presentation shows them.
    QStringList described(const Presentation& presentation) const;
};

QStringList Losses::described(const Presentation& presentation) const
{
    QStringList lines = countsCut;
    QList<std::pair<qsizetype, std::pair<qint64, qint64>>> tables; // slide number, cells
    const QList<Slide> slides = presentation.allSlides();
    QSet<QUuid> told;
    for (qsizetype number = 1; number <= slides.size(); ++number) {
        for (const ContentBlock& block : slides.at(number - 1).blocks) {
            const TableBlock* table = block.tableBlock();
            if (table && tablesCut.contains(table->id) && !told.contains(table->id)) {
                told.insert(table->id);
                tables.append({number, tablesCut.value(table->id)});
            }
        }
    }
    constexpr qsizetype kTablesNamed = 3;
    if (tables.size() <= kTablesNamed) {
        for (const auto& [number, cells] : std::as_const(tables))
            lines.append(QStringLiteral("a table on slide %1 was cut to %2 of its %3 cells")
                             .arg(number)
                             .arg(PackageLimits::counted(cells.first), PackageLimits::counted(cells.second)));
    } else {
        lines.append(QStringLiteral("%1 tables were cut to %2 cells, the first on slide %3")
                         .arg(PackageLimits::counted(tables.size()), PackageLimits::counted(TableBlock::maxCells))
                         .arg(tables.constFirst().first));
    }
    if (textsCut == 1)
        lines.append(QStringLiteral("a text was cut to %1 characters").arg(PackageLimits::counted(Presentation::maxTextLength)));
    else if (textsCut > 1)
        lines.append(QStringLiteral("%1 texts were cut to %2 characters")
                         .arg(PackageLimits::counted(textsCut), PackageLimits::counted(Presentation::maxTextLength)));
    return lines;
}

ContentAlignment alignmentOr(const QString& text, ContentAlignment fallback)
{
    return ContentAlignment::fromText(text).value_or(fallback);
}

// A record's stored id; one that is not a UUID makes the package unreadable.
QUuid recordId(const QString& text, QLatin1StringView what)
{
    const std::optional<QUuid> id = json::parseUuid(text);
    if (!id)
        throw OvrnError::corruptedFile(QStringLiteral("Invalid ") + what + QStringLiteral(" UUID: ") + text);
    return *id;
}

std::optional<ContentBlock> contentBlock(const SerializableContentBlock& record, Losses& losses)
{
    const QUuid id = recordId(record.id, "content block"_L1);
    if (record.blockType == u"text") {
        TextBlock text;
        text.id = id;
        text.type = BlockType::fromText(record.type).value_or(BlockType::body);
        text.content = record.content.value_or(QString());
        text.contentAlignment = alignmentOr(record.contentAlignment, ContentAlignment::leading);
        text.overrideColor = record.overrideColor;
        return ContentBlock(text);
    }
    if (record.blockType == u"image") {
        ImageBlock image;
        image.id = id;
        // The name as stored, until the package's own pictures are in place.
        image.imagePath = record.imagePath.value_or(QString());
        image.imageHeight = record.imageHeight.value_or(200);
        image.cornerRadius = record.cornerRadius.value_or(0);
        image.contentAlignment = alignmentOr(record.contentAlignment, ContentAlignment::center);
        ModelRanges::hold(image);
        return ContentBlock(image);
    }
    if (record.blockType == u"table") {
        // Built straight from the stored rows: a default table for the stored column
        // count would only be thrown away, and a huge or negative count must not build one.
        TableBlock table;
        table.id = id;
        table.contentAlignment = alignmentOr(record.contentAlignment, ContentAlignment::center);
        table.columnCount = record.columnCount.value_or(3);
        table.hasHeaderRow = record.hasHeaderRow.value_or(true);
        table.hasHeaderColumn = record.hasHeaderColumn.value_or(false);
        for (const QList<SerializableTableCell>& row : record.tableRows.value_or(QList<QList<SerializableTableCell>>())) {
            QList<TableCell> cells;
            cells.reserve(row.size());
            for (const SerializableTableCell& cell : row)
                cells.append(TableCell{cell.content});
            table.rows.append(cells);
        }
        for (qint64 index : record.highlightedRows.value_or(QList<qint64>()))
            table.highlightedRows.insert(index);
        for (qint64 index : record.highlightedColumns.value_or(QList<qint64>()))
            table.highlightedColumns.insert(index);
        // The model's limits apply from the start: past them, the table is cut to its grid
        // as any table from outside is, so a few bytes never stand for millions of cells.
        if (table.exceedsLimits()) {
            qint64 stored = 0;
            for (const QList<TableCell>& row : std::as_const(table.rows))
                stored += row.size();
            table = table.normalized();
            losses.tablesCut.insert(id, {table.rows.size() * table.columnCount, stored});
        }
        return ContentBlock(table);
    }
    return std::nullopt;
}

Slide slideFrom(const SerializableSlide& record, Losses& losses)
{
    QList<ContentBlock> blocks;
    for (const SerializableContentBlock& block : record.blocks) {
        if (std::optional<ContentBlock> converted = contentBlock(block, losses))
            blocks.append(*converted);
    }
    Slide slide(recordId(record.id, "slide"_L1), blocks,
                ContentArrangement::fromText(record.contentArrangement).value_or(ContentArrangement::top),
                record.overrideColor, record.usesAltScheme);
    // A slide stored without blocks was left blank on purpose; only a slide whose stored
    // blocks were all left out gets the default blocks (the constructor puts them in).
    if (record.blocks.isEmpty())
        slide.blocks.clear();
    return slide;
}

StoryBlock storyBlockFrom(const SerializableStoryBlock& record)
{
    // Read for every block, so a malformed value fails the load whichever kind it is.
    const Rhetoric rhetoric = Rhetoric::fromJson(record.rhetoric);
    const StoryBlockCategory category = StoryBlockCategory::fromJson(record.category);
    std::optional<PredefinedBlockType> kind;
    if (record.blockType.type == u"predefined" && record.blockType.predefinedType)
        kind = PredefinedBlockType::fromLegacyName(*record.blockType.predefinedType);
    StoryBlock block;
    if (kind) {
        block = StoryBlock::fromPredefined(*kind, record.mainIdea);
    } else {
        block.name = record.name;
        block.description = record.description;
        block.mainIdea = record.mainIdea;
        block.rhetoric = rhetoric;
        block.category = category;
        block.blockType = StoryBlockType::custom();
    }
    block.id = recordId(record.id, "story block"_L1);
    return block;
}

// Cuts every text in `value` (keys aside) that is longer than a presentation's text may be;
// gives how many it cut. A value is copied only where it changes.
qint64 capTexts(QJsonValue& value)
{
    qint64 cut = 0;
    if (value.isString()) {
        if (value.toString().size() > Presentation::maxTextLength) {
            value = Presentation::cappedText(value.toString());
            cut = 1;
        }
    } else if (value.isArray()) {
        const QJsonArray source = value.toArray();
        QJsonArray array = source;
        for (qsizetype i = 0; i < source.size(); ++i) {
            QJsonValue element = source.at(i);
            if (const qint64 inner = capTexts(element)) {
                array.replace(i, element);
                cut += inner;
            }
        }
        if (cut)
            value = array;
    } else if (value.isObject()) {
        // Walked in order, not looked up by key: a look-up goes through the keys one by one.
        const QJsonObject source = value.toObject();
        QJsonObject object = source;
        for (auto member = source.constBegin(); member != source.constEnd(); ++member) {
            QJsonValue inner = member.value();
            if (const qint64 count = capTexts(inner)) {
                object.insert(member.key(), inner);
                cut += count;
            }
        }
        if (cut)
            value = object;
    }
    return cut;
}

// A record's JSON, its texts cut to what a presentation holds; counts those cut in `cut`.
QJsonValue withCappedTexts(QJsonValue value, qint64& cut)
{
    cut += capTexts(value);
    return value;
}

QJsonObject parseMetadata(const QByteArray& bytes, qint64& textsCut)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw json::DecodingError(QStringLiteral("metadata.json is not valid JSON: %1 at offset %2")
                                      .arg(error.errorString())
                                      .arg(error.offset));
    if (!document.isObject())
        throw OvrnError::corruptedFile(QStringLiteral("metadata.json is not a dictionary"));
    return withCappedTexts(document.object(), textsCut).toObject();
}

// The brief, read after the arc so that the arc's errors come first.
void readBrief(const QJsonObject& metadata, Presentation& presentation)
{
    const QJsonValue audience = metadata.value(QStringLiteral("audience"));
    if (audience.isUndefined())
        throw OvrnError::corruptedFile(QStringLiteral("Missing audience in metadata.json"));
    presentation.audience = Audience::fromJson(audience);

    const QJsonValue duration = metadata.value(QStringLiteral("duration"));
    if (!duration.isString())
        throw OvrnError::corruptedFile(QStringLiteral("Missing or invalid duration in metadata.json"));
    presentation.duration =
        PresentationDuration::fromText(duration.toString()).value_or(PresentationDuration::thirtyMinutes);

    const QJsonValue id = metadata.value(QStringLiteral("id"));
    const std::optional<QUuid> uuid = id.isString() ? json::parseUuid(id.toString()) : std::nullopt;
    if (!uuid)
        throw OvrnError::corruptedFile(QStringLiteral("Missing or invalid presentation ID in metadata.json"));
    presentation.id = *uuid;

    const QJsonValue title = metadata.value(QStringLiteral("title"));
    if (!title.isString())
        throw OvrnError::corruptedFile(QStringLiteral("Missing or invalid title in metadata.json"));
    presentation.title = title.toString();

    presentation.author = metadata.value(QStringLiteral("author")).toString();
    presentation.description = metadata.value(QStringLiteral("description")).toString();

    const QJsonValue purpose = metadata.value(QStringLiteral("purpose"));
    const QJsonArray purposes = purpose.toArray();
    const bool allTexts = std::all_of(purposes.begin(), purposes.end(), [](const QJsonValue& v) { return v.isString(); });
    if (!purpose.isArray() || !allTexts)
        throw OvrnError::corruptedFile(QStringLiteral("Missing or invalid purpose in metadata.json"));
    presentation.purpose.clear();
    for (const QJsonValue& text : purposes) {
        if (const std::optional<PresentationPurpose> known = PresentationPurpose::fromText(text.toString()))
            presentation.purpose.append(*known);
    }

    const auto date = [&](const QString& key) {
        const QJsonValue value = metadata.value(key);
        const std::optional<QDateTime> parsed = value.isString() ? json::parseDate(value.toString()) : std::nullopt;
        return parsed.value_or(QDateTime::currentDateTimeUtc());
    };
    presentation.createdAt = date(QStringLiteral("created_at"));
    presentation.modifiedAt = date(QStringLiteral("modified_at"));
}

// The pictures unpacked into `folder`, by their names in the package: each one's working copy.
QHash<QString, QString> unpackedImages(const QString& folder)
{
    QHash<QString, QString> images;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        images.insert(name, dir.filePath(name));
        qCDebug(logDocument).noquote() << QStringLiteral("[OvrnFileManager] Extracted image to temp: ") + name;
    }
    return images;
}

// Hands every image block of the presentation to `visit`, to read or change.
template <typename Visit>
void forEachImage(Presentation& presentation, Visit visit)
{
    for (StorySection& section : presentation.arc.sections) {
        for (StoryBlock& block : section.blocks) {
            for (Slide& slide : block.slides) {
                for (ContentBlock& content : slide.blocks) {
                    if (ImageBlock* image = content.imageBlock())
                        visit(*image);
                }
            }
        }
    }
}

// Refuses pictures that would cost more than the file that brings them: one past its cap, named
// by `nameOf`, or all of them together past what the file's own size allows. Extraction holds
// every entry to its declared size, so declared sizes are checked, before anything is read or
// written.
void checkPictures(const QList<ZipArchive::Entry>& pictures, qint64 fileSize,
                   const std::function<QString(const ZipArchive::Entry&)>& nameOf)
{
    const qint64 allowed = PackageLimits::picturesAllowance + fileSize * PackageLimits::picturesPerFileByte;
    qint64 total = 0;
    for (const ZipArchive::Entry& picture : pictures) {
        total += picture.size;
        if (picture.size > PackageLimits::maximumPictureSize)
            throw OvrnError::tooLarge(PackageLimits::tooLarge(nameOf(picture)));
        if (total > allowed)
            throw OvrnError::tooLarge(PackageLimits::picturesTooLarge());
    }
}

// Fails the whole package when an entry has an unsafe name (absolute, or with a ".."
// component) or the entries declare absurd sizes, before anything is read or written.
void checkEntries(const QList<ZipArchive::Entry>& entries)
{
    qint64 total = 0;
    for (const ZipArchive::Entry& entry : entries) {
        if (!isSafeEntryName(entry.path))
            throw OvrnError::corruptedFile(QStringLiteral("Unsafe entry name in archive: ") + shown(entry.path));
        if (entry.kind != ZipArchive::EntryKind::file)
            continue;
        if (entry.size > PackageLimits::maximumEntrySize)
            throw OvrnError::corruptedFile(QStringLiteral("Archive entry is too large: ") + shown(entry.path));
        total += entry.size;
        if (total > PackageLimits::maximumTotalSize)
            throw OvrnError::corruptedFile(QStringLiteral("Archive contents are too large"));
    }
}

// A package opened for reading, its entries checked (checkEntries), with its file entries by the
// paths unpacking them would give. Files are read from the archive into memory as unpacking
// would leave them: of several entries of one path the last one's, each of them checked, and a
// folder where a file entry inside it makes one.
class PackageContents {
public:
    explicit PackageContents(const QString& path)
        : m_archive(ZipArchive::openForReading(path)), m_entries(m_archive.entries())
    {
        checkEntries(m_entries);
        for (const ZipArchive::Entry& entry : m_entries) {
            // Folders come from the files' paths; links are never followed.
            if (entry.kind != ZipArchive::EntryKind::file)
                continue;
            const QString path = QDir::cleanPath(entry.path);
            m_files[path].append(&entry);
            for (qsizetype slash = path.indexOf(u'/'); slash > 0; slash = path.indexOf(u'/', slash + 1))
                m_folders.insert(path.left(slash));
        }
    }
    PackageContents(const PackageContents&) = delete;
    PackageContents& operator=(const PackageContents&) = delete;

    const ZipArchive& archive() const { return m_archive; }
    const QList<ZipArchive::Entry>& entries() const { return m_entries; }

    // The file entries inside `folder`, in stored order.
    QList<ZipArchive::Entry> filesIn(const QString& folder) const
    {
        QList<ZipArchive::Entry> files;
        for (const ZipArchive::Entry& entry : m_entries) {
            if (entry.kind == ZipArchive::EntryKind::file && QDir::cleanPath(entry.path).startsWith(folder + u'/'))
                files.append(entry);
        }
        return files;
    }

    // Whether the package has the folder; a file in its place cannot be listed.
    bool hasFolder(const QString& folder) const
    {
        if (m_folders.contains(folder))
            return true;
        if (m_files.contains(folder))
            throw Error(QStringLiteral("Could not list the folder %1").arg(folder));
        return false;
    }

    // The bytes of the record at `path`, a path inside the package. They are held as they come,
    // never past the record's caps nor the records' total (a declared size is only a claim, and
    // one past them is refused before anything is read).
    QByteArray read(const QString& path)
    {
        const QList<const ZipArchive::Entry*> found = m_files.value(path);
        const bool folder = m_folders.contains(path);
        if (folder || found.isEmpty())
            throw notAFile(QFileInfo(path).fileName(), folder);
        // A record past its own cap is named; past the total, the total is (not the record that
        // happened to be read last).
        const auto check = [&](qint64 record, qint64 records, qint64 marks) {
            if (record > PackageLimits::maximumRecordSize || marks > PackageLimits::maximumRecordMarks)
                throw tooLarge(path);
            if (records > PackageLimits::maximumRecordsSize)
                throw OvrnError::tooLarge(PackageLimits::recordsTooLarge());
        };
        QByteArray data;
        for (const ZipArchive::Entry* entry : found) {
            data.clear();
            PackageLimits::StructureMarks marks;
            check(entry->size, m_recordBytes + entry->size, 0);
            m_archive.extract(*entry, [&](QByteArrayView chunk) {
                m_recordBytes += chunk.size();
                marks.add(chunk);
                check(data.size() + chunk.size(), m_recordBytes, marks.count());
                data.append(chunk);
            });
        }
        return data;
    }

    // How many texts of the records read so far were cut to what a presentation holds.
    qint64& textsCut() { return m_textsCut; }

    // The JSON of the record at `path`, its texts cut to what a presentation holds.
    QJsonValue record(const QString& path) { return withCappedTexts(json::parse(read(path)), m_textsCut); }

    // Reads the record files of a package folder, those whose extension is exactly "json", in
    // name order, handing each one's JSON, name and size to `take`. A package without the folder
    // has no such records; a folder named like a record cannot be read like one.
    template <typename Take>
    void forEachRecord(const QString& folder, Take take)
    {
        if (!hasFolder(folder))
            return;
        const QString prefix = folder + u'/';
        QSet<QString> names;
        for (auto file = m_files.cbegin(); file != m_files.cend(); ++file) {
            if (!file.key().startsWith(prefix))
                continue;
            const QString name = file.key().mid(prefix.size()).section(u'/', 0, 0);
            // Told from the name's own text: QFileInfo misreads the suffix of a name longer than
            // a file name may be, and such a record would be passed over without a word.
            if (name.endsWith(u".json"))
                names.insert(name);
        }
        QStringList sorted(names.cbegin(), names.cend());
        std::sort(sorted.begin(), sorted.end());
        for (const QString& name : std::as_const(sorted)) {
            const QByteArray bytes = read(prefix + name);
            take(withCappedTexts(json::parse(bytes), m_textsCut), name, qint64(bytes.size()));
        }
    }

private:
    const ZipArchive m_archive;
    const QList<ZipArchive::Entry> m_entries;
    QHash<QString, QList<const ZipArchive::Entry*>> m_files;
    QSet<QString> m_folders;
    qint64 m_recordBytes = 0; // read so far, of every record
    qint64 m_textsCut = 0;
};

// The package's metadata, once its manifest says it is of a version this program reads.
QJsonObject readMetadata(PackageContents& package)
{
    const Manifest manifest = Manifest::fromJson(package.record(QStringLiteral("manifest.json")));
    if (!OvrnFileManager::isSupportedVersion(manifest.formatVersion))
        throw OvrnError::unsupportedVersion(manifest.formatVersion);
    return parseMetadata(package.read(QStringLiteral("metadata.json")), package.textsCut());
}

// Extraction fills files with several threads only when there is enough to share out.
constexpr qint64 kParallelExtractionBytes = qint64(8) << 20;
constexpr int kExtractionThreads = 4;

// Files made during the preparation stay open for their filling, up to this many.
constexpr qsizetype kFilesKeptOpen = 128;

struct Extraction {
    const ZipArchive::Entry* entry;
    QString destination;         // none where the entry is only read and checked
    std::unique_ptr<QFile> file; // open, or null where it is opened again
    bool again = false;          // an earlier entry has the same file: it starts anew
};

// Writes an entry's bytes into its file, made empty before; an entry that fails its
// checks takes its file with it. An entry without a file is read through for its checks.
void fillFile(const ZipArchive& archive, Extraction& extraction)
{
    const ZipArchive::Entry& entry = *extraction.entry;
    const QString& destination = extraction.destination;
    if (destination.isEmpty()) {
        archive.extract(entry, [](QByteArrayView) {});
        return;
    }
    if (!extraction.file) {
        extraction.file = std::make_unique<QFile>(destination);
        // Not truncated again (as WriteOnly would) unless an earlier entry filled it: ext4
        // pushes a file that was truncated and written to disk when it is closed.
        const QIODevice::OpenMode mode = extraction.again ? QIODevice::WriteOnly | QIODevice::Truncate
                                                          : QIODevice::ReadWrite | QIODevice::ExistingOnly;
        if (!extraction.file->open(mode | QIODevice::Unbuffered))
            failUnpacking(entry.path, errno);
    }
    QFile& file = *extraction.file;
    try {
        archive.extract(entry, [&](QByteArrayView chunk) {
            if (file.write(chunk.data(), chunk.size()) != chunk.size())
                failUnpacking(entry.path, errno);
        });
        file.close();
        if (file.error() != QFileDevice::NoError)
            failUnpacking(entry.path, errno);
    } catch (...) {
        file.close();
        QFile::remove(destination);
        throw;
    }
}

// Unpacks the file entries of `entries`, checked before, below `folder`: those `keep` takes
// (every one without it); the others are read and checked all the same, and made no file, so
// a damaged entry fails the whole package wherever it is. The folder is made for a first file.
void unpack(const ZipArchive& archive, const QList<ZipArchive::Entry>& entries, const QString& folder,
            const std::function<bool(const ZipArchive::Entry&)>& keep = {})
{
    // The places of the files are made and the files created in stored order, here; their
    // bytes are then filled in by a few threads at once. A failure is the one the first
    // failing entry in stored order gives, as if they had gone one by one.
    QString root;
    std::vector<Extraction> extractions;
    std::exception_ptr preparationFailure;
    QSet<std::pair<dev_t, ino_t>> createdFiles;
    bool oneByOne = false;
    qint64 bytes = 0;
    for (const ZipArchive::Entry& entry : entries) {
        // Folders come from the files' paths; links are never made.
        if (entry.kind != ZipArchive::EntryKind::file)
            continue;
        try {
            bytes += entry.size;
            if (keep && !keep(entry)) {
                extractions.push_back(Extraction{&entry, QString(), nullptr, false});
                continue;
            }
            if (root.isEmpty()) {
                if (!QDir().mkpath(folder)) {
                    const int code = errno;
                    throw Error(
                        QStringLiteral("Could not make a folder to unpack the package into: %1").arg(systemMessage(code)),
                        code);
                }
                root = QFileInfo(folder).canonicalFilePath();
            }
            const QString destination = QDir::cleanPath(root + u'/' + entry.path);
            const QString parent = QFileInfo(destination).absolutePath();
            makeFolderFor(parent, entry.path);
            const QString realParent = QFileInfo(parent).canonicalFilePath();
            if (!isInside(destination, root) || destination == root || !isInside(realParent, root))
                throw OvrnError::corruptedFile(QStringLiteral("Unsafe entry name in archive: ") + shown(entry.path));
            auto file = std::make_unique<QFile>(destination);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                failUnpacking(entry.path, errno);
            // Two entries landing in one file must go one by one, in stored order.
            struct stat info {};
            const bool known = ::fstat(file->handle(), &info) != 0 || createdFiles.contains({info.st_dev, info.st_ino});
            oneByOne = oneByOne || known;
            createdFiles.insert({info.st_dev, info.st_ino});
            Extraction extraction{&entry, destination, nullptr, known};
            if (!known && qsizetype(extractions.size()) < kFilesKeptOpen)
                extraction.file = std::move(file);
            extractions.push_back(std::move(extraction));
        } catch (...) {
            preparationFailure = std::current_exception();
            break;
        }
    }

    std::vector<std::exception_ptr> failures(size_t(extractions.size()));
    std::atomic<qsizetype> next{0};
    std::atomic<bool> failed{false};
    // Entries are taken in stored order, and none after a failure, so every entry before
    // the first failing one is done.
    const auto work = [&] {
        while (!failed) {
            const qsizetype i = next++;
            if (i >= qsizetype(extractions.size()))
                return;
            try {
                fillFile(archive, extractions[size_t(i)]);
            } catch (...) {
                failures[size_t(i)] = std::current_exception();
                failed = true;
            }
        }
    };
    const int helpers = oneByOne || bytes < kParallelExtractionBytes || extractions.size() < 2
                            ? 0
                            : std::clamp(QThread::idealThreadCount(), 1, kExtractionThreads) - 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the threads there are do the work
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();

    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    if (preparationFailure)
        std::rethrow_exception(preparationFailure);
}

} // namespace

Presentation OvrnFileManager::loadPresentation(const QUrl& url, QStringList* leftOut, PictureNames* pictureNames)
{
    Losses losses;
    PackageCall call(url);
    // The records are read from the archive into memory; only the pictures become files.
    PackageContents package(url.toLocalFile());
    const QJsonObject metadata = readMetadata(package);

    Presentation presentation;
    presentation.theme = Theme::fromJson(package.record(QStringLiteral("theme.json")));
    const SectionsIndex index = SectionsIndex::fromJson(package.record(QStringLiteral("arc/sections.json")));

    const QString imagesFolder = QStringLiteral("images");
    const bool hasPictures = package.hasFolder(imagesFolder);

    // Story blocks and slides by their id text as stored, each with its record's name and size,
    // and each block with its slide ids.
    struct StoredBlock {
        StoryBlock block;
        QStringList slideIds;
        QString record;
        qint64 bytes = 0; // its record's, and those of the slides it places
    };
    QHash<QString, StoredBlock> storyBlocks;
    package.forEachRecord(QStringLiteral("arc/blocks"), [&](const QJsonValue& value, const QString& name, qint64 bytes) {
        const SerializableStoryBlock record = SerializableStoryBlock::fromJson(value);
        storyBlocks.insert(record.id, {storyBlockFrom(record), record.slideIds, name, bytes});
    });

    QHash<QString, std::pair<Slide, qint64>> slides;
    package.forEachRecord(QStringLiteral("slides"), [&](const QJsonValue& value, const QString&, qint64 bytes) {
        const SerializableSlide record = SerializableSlide::fromJson(value);
        slides.insert(record.id, {slideFrom(record, losses), bytes});
    });

    // A block or slide costs again at each place the arc gives it (a save writes it once for
    // each): all those places may not take more than the records may, so ids repeated in a few
    // bytes never stand for millions of slides.
    for (StoredBlock& stored : storyBlocks) {
        for (const QString& id : std::as_const(stored.slideIds)) {
            if (const auto found = slides.constFind(id); found != slides.cend()) {
                stored.block.slides.append(found->first);
                stored.bytes += found->second;
                if (stored.bytes > PackageLimits::maximumRecordsSize)
                    throw OvrnError::tooLarge(PackageLimits::recordsTooLarge());
            }
        }
    }

    qint64 placed = 0;
    for (const SectionReference& reference : index.sections) {
        StorySection section;
        for (const QString& id : reference.blockIds) {
            if (const auto found = storyBlocks.constFind(id); found != storyBlocks.cend()) {
                section.blocks.append(found->block);
                placed += found->bytes;
                if (placed > PackageLimits::maximumRecordsSize)
                    throw OvrnError::tooLarge(PackageLimits::recordsTooLarge());
            }
        }
        section.id = recordId(reference.id, "section"_L1);
        section.type = StorySectionType::fromLegacyName(reference.type).value_or(StorySectionType::core);
        presentation.arc.sections.append(section);
    }

    readBrief(metadata, presentation);
    // The window builds a view of each section, story block, slide and block: past their caps
    // the first so many are kept, and the pictures of those alone unpacked.
    losses.countsCut = PackageLimits::cutToCounts(presentation);

    // The pictures last, once every record has read: within their caps, and only those the
    // slides name become files. Only such a name leads to a file; any other is kept as it
    // stands and never followed.
    if (hasPictures) {
        const QList<ZipArchive::Entry> pictures = package.filesIn(imagesFolder);
        // Each name the slides give, with the first slide that shows it: a picture is known by it.
        QHash<QString, qsizetype> named;
        const QList<Slide> slides = presentation.allSlides();
        for (qsizetype number = 1; number <= slides.size(); ++number) {
            for (const ContentBlock& content : slides[number - 1].blocks) {
                if (const ImageBlock* image = content.imageBlock(); image && !named.contains(image->imagePath))
                    named.insert(image->imagePath, number);
            }
        }
        const auto nameIn = [&](const ZipArchive::Entry& entry) {
            const QString name = QDir::cleanPath(entry.path).mid(imagesFolder.size() + 1);
            return !name.contains(u'/') && !name.startsWith(u'.') && named.contains(name) ? name : QString();
        };
        const auto isNamed = [&](const ZipArchive::Entry& entry) { return !nameIn(entry).isEmpty(); };
        checkPictures(pictures, package.archive().fileSize(), [&](const ZipArchive::Entry& entry) {
            const QString name = nameIn(entry);
            return name.isEmpty() ? shown(QFileInfo(entry.path).fileName()) : PackageLimits::pictureOnSlide(named.value(name));
        });
        QSet<QString> unpacked;
        for (const ZipArchive::Entry& picture : pictures) {
            if (isNamed(picture))
                unpacked.insert(QDir::cleanPath(picture.path));
        }
        if (unpacked.size() > PackageLimits::maximumPictures)
            throw OvrnError::tooLarge(PackageLimits::tooManyPictures());
        // Unpacked where they stay while the document is open, in a folder of this open's own: no
        // other document's copies are ever taken for its own, so each goes with its document.
        const QString root = unpacked.isEmpty() ? QString() : ImagePickerService::makePicturesFolder();
        auto removeUnfinished = qScopeGuard([&] {
            if (!root.isEmpty())
                OvrnFileManager::removeTemporaryDirectory(root);
        });
        unpack(package.archive(), pictures, root, isNamed);
        if (!unpacked.isEmpty()) {
            const QHash<QString, QString> images = unpackedImages(root + u'/' + imagesFolder);
            forEachImage(presentation, [&](ImageBlock& image) {
                image.imagePath = images.value(image.imagePath, image.imagePath);
            });
            if (pictureNames) {
                for (auto image = images.cbegin(); image != images.cend(); ++image)
                    pictureNames->insert(image.value(), image.key());
            }
        }
        removeUnfinished.dismiss();
    }
    if (leftOut) {
        losses.textsCut = package.textsCut();
        *leftOut = losses.described(presentation);
    }
    return presentation;
}

OvrnFileManager::Summary OvrnFileManager::loadSummary(const QUrl& url)
{
    // Straight from the archive into memory: no work folder, and the records and pictures
    // are never read.
    PackageContents package(url.toLocalFile());
    Presentation brief;
    readBrief(readMetadata(package), brief);
    return Summary{brief.title, brief.description};
}

void OvrnFileManager::unzipArchive(const QUrl& archiveUrl, const QString& folder)
{
    // Every entry is checked before anything is written.
    const PackageContents package(archiveUrl.toLocalFile());
    unpack(package.archive(), package.entries(), folder);
}

bool OvrnFileManager::isSupportedVersion(const QString& version)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    QList<qint64> numbers;
    for (const QString& piece : version.split(u'.', Qt::SkipEmptyParts)) {
        if (!integer.match(piece).hasMatch())
            continue;
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok);
        if (ok)
            numbers.append(number);
    }
    return numbers.size() == 3 && numbers[0] == 1 && numbers[1] < 2;
}

void OvrnFileManager::removeTemporaryDirectory(const QString& path)
{
    if (path.isEmpty())
        return;
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0)
        return;
    // A link is removed itself, never what it points at.
    if (S_ISDIR(info.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(native.constData());
}

} // namespace ovrin
