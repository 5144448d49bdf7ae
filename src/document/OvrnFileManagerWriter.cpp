#include "document/OvrnFileManager.h"

#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/PackageFiles.h"
#include "document/PackageLimits.h"
#include "document/PackageRecords.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <memory>

// The package writer: a presentation into a package file.
namespace ovrin {

namespace {

using namespace package;

// One file of a package being written: its name in the package, its size and where its bytes
// come from.
struct PackageEntry {
    QString name;
    qint64 size = 0;
    ZipArchive::Provider bytes;
};

PackageEntry heldEntry(const QString& name, const QByteArray& bytes)
{
    return {name, bytes.size(), [bytes](qint64 position, qint64 size) { return bytes.mid(position, size); }};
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

// Why a picture's working copy is not there to be packed, as the first words of a sentence.
const QString kCopyRemoved = QStringLiteral("Its copy, kept while the presentation is open, was removed");

// Puts pictures whose working copies are gone back in their places, from the package the
// document's pictures came from (OvrnFileManager::PictureSource), opened at the first one.
class PicturesTakenAgain {
public:
    explicit PicturesTakenAgain(const std::optional<OvrnFileManager::PictureSource>& source) : m_source(source) {}

    // Puts the picture of the working copy `path` back there; gives why it could not, in a
    // sentence, else none.
    std::optional<QString> takeAgain(const QString& path)
    {
        const QString name = m_source ? m_source->names.value(path) : QString();
        if (name.isEmpty() || !ImagePickerService::isOwnWorkingCopyPath(path))
            return kCopyRemoved + u'.';
        if (!m_archive && m_refusal.isEmpty())
            open();
        if (!m_refusal.isEmpty())
            return m_refusal;
        const ZipArchive::Entry* found = nullptr;
        for (const ZipArchive::Entry& entry : m_entries) {
            if (entry.kind == ZipArchive::EntryKind::file && QDir::cleanPath(entry.path) == QStringLiteral("images/") + name)
                found = &entry; // the last of a name is the one a read unpacks
        }
        if (!found || found->size > PackageLimits::maximumPictureSize)
            return kCopyRemoved + QStringLiteral(", and the file it came from no longer holds it.");
        try {
            // Its folder too may be gone; the private folders above it are made again as such.
            ImagePickerService::tempImagesDirectory();
            if (!QDir().mkpath(QFileInfo(path).path()))
                throw Error(systemMessage(errno));
            // Written beside and moved into place, so a failure leaves no half picture.
            WholeFile copy(path);
            if (!copy.open())
                throw Error(copy.failure()->reason);
            m_archive->extract(*found, [&](QByteArrayView chunk) {
                if (!copy.write(chunk))
                    throw Error(copy.failure()->reason);
            });
            if (!copy.commit())
                throw Error(copy.failure()->reason);
        } catch (const Error& error) {
            return kCopyRemoved + QStringLiteral(", and it couldn\u2019t be taken again from the file it came from: ")
                 + error.message() + u'.';
        }
        qCDebug(logDocument).noquote() << QStringLiteral("[OvrnFileManager] Took image again from its file: ") + name;
        return std::nullopt;
    }

private:
    void open()
    {
        // The very file the pictures were read from or written to, while it still holds what it
        // held then: not one another program put in its place, nor it after a change.
        const KnownFile& package = m_source->package;
        if (!package.currentPath()) {
            m_refusal = kCopyRemoved + QStringLiteral(", and the file it came from was deleted, replaced or moved to "
                                                      "another disk since, so it couldn\u2019t be taken from there again.");
            return;
        }
        if (!package.isUnchanged()) {
            m_refusal = kCopyRemoved + QStringLiteral(", and the file it came from was changed by another program "
                                                      "since, so it couldn\u2019t be taken from there again.");
            return;
        }
        try {
            m_archive.emplace(ZipArchive::openForReading(package.reopen(), *package.currentPath()));
            m_entries = m_archive->entries();
        } catch (const Error& error) {
            m_refusal = kCopyRemoved + QStringLiteral(", and the file it came from couldn\u2019t be read: ")
                      + error.message() + u'.';
        }
    }

    const std::optional<OvrnFileManager::PictureSource>& m_source;
    std::optional<ZipArchive> m_archive;
    QList<ZipArchive::Entry> m_entries;
    QString m_refusal;
};

// Adds the presentation's images to `entries` under "images/", each measured in `measured` as
// the picture on the first slide that shows it, and gives, for each stored path that was packed,
// the name it has in the package. Only readable files inside the image folder are taken: any
// other path is kept as text and never opened. A working copy that is gone is taken again from
// `source`, or fails the save naming its slide: a slide never loses its picture unsaid.
QHash<QString, QString> packImages(const QList<Slide>& slides, QList<PackageEntry>& entries,
                                   QList<PackageLimits::Picture>& measured,
                                   const std::optional<OvrnFileManager::PictureSource>& source)
{
    QHash<QString, QString> packedNames;
    QSet<QString> takenNames;
    PicturesTakenAgain again(source);
    for (qsizetype number = 1; number <= slides.size(); ++number) {
        for (const ContentBlock& block : slides[number - 1].blocks) {
            const ImageBlock* image = block.imageBlock();
            if (!image || image->imagePath.isEmpty() || packedNames.contains(image->imagePath))
                continue;
            const QString path = image->imagePath;
            if (!ImagePickerService::isWorkingCopyPath(path))
                continue;
            QFileInfo file(QFileInfo(path).canonicalFilePath());
            if (!ImagePickerService::isInImagesFolder(path) || !file.isFile() || !file.isReadable()) {
                if (const std::optional<QString> why = again.takeAgain(path))
                    throw OvrnError::pictureMissing(PackageLimits::pictureOnSlide(number), *why);
                file = QFileInfo(QFileInfo(path).canonicalFilePath());
            }
            QString name = QFileInfo(path).fileName();
            // A hidden name would never reach the archive and a taken one would show the
            // other picture: both go in under a fresh name with the same extension.
            if (name.startsWith(u'.') || takenNames.contains(name))
                name = ImagePickerService::freshNameLike(name);
            // Its bytes are read as the archive is written.
            entries.append({QStringLiteral("images/") + name, file.size(), FileProvider(file.filePath(), file.size())});
            measured.append({PackageLimits::pictureOnSlide(number), file.size()});
            packedNames.insert(path, name);
            takenNames.insert(name);
            qCDebug(logDocument).noquote() << QStringLiteral("[OvrnFileManager] Packaged image: ") + name;
        }
    }
    return packedNames;
}

// Writes the entries as a new archive that replaces `destination` in one step (see
// OvrnFileManager::zipDirectory).
KnownFile writePackage(const QList<PackageEntry>& entries, const QUrl& destination,
                       const std::optional<QDateTime>& modificationDate, OvrnFileManager::MissingFolder missingFolder,
                       const std::function<void()>& beforeMove, std::optional<quint32> permissions)
{
    // As the system resolves it: after a linked folder, ".." is that folder's real parent.
    const QString given = destination.toLocalFile();
    const QString target = FileAccess::resolvedPath(given).value_or(given);
    const QString parent = QFileInfo(target).path();
    // Without it the archive cannot be made, and fails to say so.
    if (missingFolder == OvrnFileManager::MissingFolder::make && !QFileInfo::exists(parent))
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
    const QDateTime entryDate = QDateTime::currentDateTime();
    for (const PackageEntry& entry : entries)
        archive->addEntry(entry.name, ZipArchive::EntryKind::file, entry.size, entryDate, entry.bytes);
    return archive->finish(modificationDate.value_or(QDateTime()), beforeMove);
}

} // namespace

KnownFile OvrnFileManager::savePresentation(const Presentation& presentation, const QUrl& destination,
                                            MissingFolder missingFolder, const std::function<void()>& beforeMove,
                                            std::optional<quint32> permissions, const std::optional<PictureSource>& source,
                                            PictureNames* packed)
{
    const PackageCall call(destination);
    if (const std::optional<QString> refusal = PackageLimits::countRefusal(presentation))
        throw OvrnError::tooLarge(*refusal);
    // The records go into the archive from memory and the pictures from their own files.
    QList<PackageEntry> entries;

    QList<Slide> slides;
    for (const StoryBlock& block : presentation.arc.allBlocks())
        slides.append(block.slides);
    QList<PackageEntry> pictures;
    QList<PackageLimits::Picture> measuredPictures;
    const QHash<QString, QString> packedNames = packImages(slides, pictures, measuredPictures, source);

    QList<RecordEntry> records = outlineRecords(presentation);
    for (qsizetype i = 0; i < slides.size(); ++i)
        records.append(slideRecord(slides[i], i + 1, packedNames));

    // Measured as the reader will measure them, before anything is written: a package it would
    // refuse never takes the place of the file there.
    QList<PackageLimits::Record> measuredRecords;
    for (const RecordEntry& record : std::as_const(records)) {
        measuredRecords.append(PackageLimits::measured(record.what, record.bytes));
        entries.append(heldEntry(record.name, record.bytes));
    }
    if (const std::optional<QString> refusal = PackageLimits::refusal(measuredRecords, measuredPictures))
        throw OvrnError::tooLarge(*refusal);
    entries.append(pictures);

    // Linux keeps no settable creation date; the file gets its modification date only.
    KnownFile written = writePackage(entries, destination, presentation.modifiedAt, missingFolder, beforeMove, permissions);
    if (packed)
        *packed = packedNames;
    return written;
}

KnownFile OvrnFileManager::zipDirectory(const QString& sourceFolder, const QUrl& destination,
                                        const std::optional<QDateTime>& creationDate,
                                        const std::optional<QDateTime>& modificationDate,
                                        MissingFolder missingFolder, const std::function<void()>& beforeMove,
                                        std::optional<quint32> permissions)
{
    // Linux keeps no settable creation date; the file gets its modification date only.
    Q_UNUSED(creationDate);
    QList<PackageEntry> entries;
    QDirIterator it(sourceFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QString prefix = QDir(sourceFolder).absolutePath() + u'/';
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.fileName().startsWith(u'.') || !info.isFile() || info.isSymLink())
            continue;
        const QString path = info.absoluteFilePath();
        if (!path.startsWith(prefix))
            continue;
        entries.append({path.mid(prefix.size()), info.size(), FileProvider(path, info.size())});
    }
    return writePackage(entries, destination, modificationDate, missingFolder, beforeMove, permissions);
}

} // namespace ovrin
