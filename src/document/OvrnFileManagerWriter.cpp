#include "document/OvrnFileManager.h"

#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/PackageFiles.h"
#include "document/PackageRecords.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

// The package writer: a presentation into a package file.
namespace ovrin {

namespace {

using namespace package;

// Written with the system's own calls, so a failure keeps its error number (a full disk).
void writeFile(const QString& path, const QByteArray& data)
{
    const auto failure = [&](int code) {
        return Error(QStringLiteral("Could not write %1: %2").arg(QFileInfo(path).fileName(), systemMessage(code)),
                     code);
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw failure(errno);
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int code = errno;
            ::close(fd);
            throw failure(code);
        }
        done += written;
    }
    if (::close(fd) != 0)
        throw failure(errno);
}

void writeJson(const QString& path, const QJsonValue& value)
{
    writeFile(path, json::pretty(value));
}

QString fileNumber(const char* pattern, qsizetype number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, int(number));
    return QString::fromLatin1(buffer);
}


SerializableContentBlock serializable(const ContentBlock& block, const QHash<QString, QString>& packedNames)
{
    SerializableContentBlock record;
    record.id = json::uuidText(block.id());
    record.contentAlignment = block.contentAlignment().text();
    if (const TextBlock* text = block.textBlock()) {
        record.type = text->type.text();
        record.blockType = QStringLiteral("text");
        record.content = text->content;
        record.overrideColor = text->overrideColor;
    } else if (const ImageBlock* image = block.imageBlock()) {
        record.type = QStringLiteral("image");
        record.blockType = QStringLiteral("image");
        record.imagePath = packedNames.value(image->imagePath, image->imagePath);
        record.imageHeight = image->imageHeight;
        record.cornerRadius = image->cornerRadius;
    } else if (const TableBlock* table = block.tableBlock()) {
        record.type = QStringLiteral("table");
        record.blockType = QStringLiteral("table");
        QList<QList<SerializableTableCell>> rows;
        for (const QList<TableCell>& row : table->rows) {
            QList<SerializableTableCell> cells;
            for (const TableCell& cell : row)
                cells.append({cell.content});
            rows.append(cells);
        }
        record.tableRows = rows;
        record.columnCount = table->columnCount;
        record.hasHeaderRow = table->hasHeaderRow;
        record.hasHeaderColumn = table->hasHeaderColumn;
        record.highlightedRows = QList<qint64>(table->highlightedRows.cbegin(), table->highlightedRows.cend());
        record.highlightedColumns = QList<qint64>(table->highlightedColumns.cbegin(), table->highlightedColumns.cend());
    }
    return record;
}

// Places the image at `source` in the package folder as `destination`. A hard link when
// the two share a file system (the image folder and the work folders do), else a copy.
bool placeImage(const QString& source, const QString& destination, QString* reason)
{
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    QFile file(source);
    if (file.copy(destination))
        return true;
    *reason = file.errorString();
    return false;
}

// Copies the presentation's images into `imagesFolder` and gives, for each stored path
// that was packed, the name it has in the package. Only files inside the image folder are
// taken: any other path is kept as text and never opened.
QHash<QString, QString> packImages(const QList<Slide>& slides, const QString& imagesFolder)
{
    QHash<QString, QString> packedNames;
    QSet<QString> takenNames;
    for (const Slide& slide : slides) {
        for (const ContentBlock& block : slide.blocks) {
            const ImageBlock* image = block.imageBlock();
            if (!image || image->imagePath.isEmpty() || packedNames.contains(image->imagePath))
                continue;
            const QString path = image->imagePath;
            if (!ImagePickerService::isInImagesFolder(path))
                continue;
            QString name = QFileInfo(path).fileName();
            // A hidden name would never reach the archive and a taken one would show the
            // other picture: both go in under a fresh name with the same extension.
            if (name.startsWith(u'.') || takenNames.contains(name))
                name = ImagePickerService::freshNameLike(name);
            QString reason;
            if (placeImage(QFileInfo(path).canonicalFilePath(), imagesFolder + u'/' + name, &reason)) {
                packedNames.insert(path, name);
                takenNames.insert(name);
                logLine(QStringLiteral("[OvrnFileManager] Packaged image: ") + name);
            } else {
                logLine(QStringLiteral("[OvrnFileManager] Failed to copy image ") + name + QStringLiteral(": ") + reason);
            }
        }
    }
    return packedNames;
}

QJsonObject metadataObject(const Presentation& presentation)
{
    QJsonArray purposes;
    for (const PresentationPurpose& purpose : presentation.purpose)
        purposes.append(purpose.text());
    return {{QStringLiteral("id"), json::uuidText(presentation.id)},
            {QStringLiteral("title"), presentation.title},
            {QStringLiteral("author"), presentation.author},
            {QStringLiteral("description"), presentation.description},
            {QStringLiteral("duration"), presentation.duration.text()},
            {QStringLiteral("audience"), presentation.audience.toJson()},
            {QStringLiteral("purpose"), purposes},
            {QStringLiteral("created_at"), json::dateText(presentation.createdAt)},
            {QStringLiteral("modified_at"), json::dateText(presentation.modifiedAt)}};
}

// Hands out a file's bytes by position, opening it on the first request and closing it
// after the last, so that only one file is open while the archive is written.
class FileProvider {
public:
    FileProvider(QString path, qint64 size) : m_path(std::move(path)), m_size(size) {}

    QByteArray operator()(qint64 position, qint64 size)
    {
        if (!m_file) {
            m_file = std::make_shared<QFile>(m_path);
            if (!m_file->open(QIODevice::ReadOnly))
                throw Error(QStringLiteral("Could not read %1: %2").arg(m_path, m_file->errorString()));
        }
        if (m_file->pos() != position && !m_file->seek(position))
            throw Error(QStringLiteral("Could not read %1: %2").arg(m_path, m_file->errorString()));
        QByteArray data = m_file->read(size);
        if (position + size >= m_size)
            m_file.reset();
        return data;
    }

private:
    QString m_path;
    qint64 m_size;
    std::shared_ptr<QFile> m_file; // shared: the provider is copied into a std::function
};


} // namespace

KnownFile OvrnFileManager::savePresentation(const Presentation& presentation, const QUrl& destination,
                                            MissingFolder missingFolder, const std::function<void()>& beforeMove,
                                            std::optional<quint32> permissions)
{
    const PackageCall call(destination);
    const QString root = call.workFolder();

    makeFolder(root + QStringLiteral("/arc/blocks")); // and "arc" with it
    makeFolder(root + QStringLiteral("/slides"));
    makeFolder(root + QStringLiteral("/images"));

    const QList<StoryBlock> blocks = presentation.arc.allBlocks();
    QList<Slide> slides;
    for (const StoryBlock& block : blocks)
        slides.append(block.slides);
    QSet<QString> imagePaths;
    for (const Slide& slide : std::as_const(slides)) {
        for (const ContentBlock& block : slide.blocks) {
            if (const ImageBlock* image = block.imageBlock(); image && !image->imagePath.isEmpty())
                imagePaths.insert(image->imagePath);
        }
    }

    Manifest manifest;
    manifest.formatVersion = QStringLiteral("1.1.0");
    manifest.createdWith = QStringLiteral("Ovrin 1.1");
    manifest.fileCount = {slides.size(), blocks.size(), imagePaths.size()};
    manifest.compression = QStringLiteral("zip_deflate");
    writeJson(root + QStringLiteral("/manifest.json"), manifest.toJson());
    writeJson(root + QStringLiteral("/metadata.json"), metadataObject(presentation));
    writeJson(root + QStringLiteral("/theme.json"), presentation.theme.toJson());

    SectionsIndex index;
    for (const StorySection& section : presentation.arc.sections) {
        SectionReference reference{json::uuidText(section.id), section.type.title(), {}};
        for (const StoryBlock& block : section.blocks)
            reference.blockIds.append(json::uuidText(block.id));
        index.sections.append(reference);
    }
    writeJson(root + QStringLiteral("/arc/sections.json"), index.toJson());

    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const StoryBlock& block = blocks[i];
        SerializableStoryBlock record;
        record.id = json::uuidText(block.id);
        record.name = block.name;
        record.description = block.description;
        record.mainIdea = block.mainIdea;
        record.rhetoric = block.rhetoric.toJson();
        record.category = block.category.toJson();
        if (const std::optional<PredefinedBlockType> kind = block.blockType.predefinedType())
            record.blockType = {QStringLiteral("predefined"), kind->displayName()};
        else
            record.blockType = {QStringLiteral("custom"), std::nullopt};
        for (const Slide& slide : block.slides)
            record.slideIds.append(json::uuidText(slide.id));
        writeJson(root + QStringLiteral("/arc/blocks/") + fileNumber("block_%03d.json", i + 1), record.toJson());
    }

    const QHash<QString, QString> packedNames = packImages(slides, root + QStringLiteral("/images"));

    for (qsizetype i = 0; i < slides.size(); ++i) {
        const Slide& slide = slides[i];
        SerializableSlide record;
        record.id = json::uuidText(slide.id);
        record.contentArrangement = slide.contentArrangement.text();
        record.usesAltScheme = slide.usesAltScheme;
        record.overrideColor = slide.overrideColor;
        for (const ContentBlock& block : slide.blocks)
            record.blocks.append(serializable(block, packedNames));
        writeJson(root + QStringLiteral("/slides/") + fileNumber("slide_%03d.json", i + 1), record.toJson());
    }

    return zipDirectory(root, destination, presentation.createdAt, presentation.modifiedAt, missingFolder, beforeMove,
                        permissions);
}

KnownFile OvrnFileManager::zipDirectory(const QString& sourceFolder, const QUrl& destination,
                                        const std::optional<QDateTime>& creationDate,
                                        const std::optional<QDateTime>& modificationDate,
                                        MissingFolder missingFolder, const std::function<void()>& beforeMove,
                                        std::optional<quint32> permissions)
{
    // Linux keeps no settable creation date; the file gets its modification date only.
    Q_UNUSED(creationDate);
    // As the system resolves it: after a linked folder, ".." is that folder's real parent.
    const QString given = destination.toLocalFile();
    const QString target = FileAccess::resolvedPath(given).value_or(given);
    const QString parent = QFileInfo(target).path();
    // Without it the archive cannot be made, and fails to say so.
    if (missingFolder == MissingFolder::make && !QFileInfo::exists(parent))
        makeFolder(parent);

    // The archive makes its file beside the destination at once and moves it over the
    // destination only when complete, so a failure leaves the previous file as it was.
    std::optional<ZipArchive> archive;
    try {
        archive.emplace(ZipArchive::create(target, permissions));
    } catch (const Error& error) {
        // "Could not create archive at <destination>: <reason>"
        throw OvrnError::corruptedFile(error.message(), error.systemError());
    }

    QDirIterator it(sourceFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QString prefix = QDir(sourceFolder).absolutePath() + u'/';
    const QDateTime entryDate = QDateTime::currentDateTime();
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.fileName().startsWith(u'.') || !info.isFile() || info.isSymLink())
            continue;
        const QString path = info.absoluteFilePath();
        if (!path.startsWith(prefix))
            continue;
        archive->addEntry(path.mid(prefix.size()), ZipArchive::EntryKind::file, info.size(), entryDate,
                          FileProvider(path, info.size()));
    }
    return archive->finish(modificationDate.value_or(QDateTime()), beforeMove);
}


} // namespace ovrin
