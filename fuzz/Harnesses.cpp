#include "Harnesses.h"

#include "EntriesText.h"

#include "pictures/PictureReading.h"
#include "document/OvrnFileManager.h"
#include "document/PackageRecords.h"
#include "model/Audience.h"
#include "platform/AppPaths.h"
#include "platform/Defaults.h"
#include "platform/Json.h"
#include "platform/ZipArchive.h"
#include "theme/Theme.h"
#include "themes/OldThemeLibrary.h"
#include "themes/ThemeStorageManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ovrin::fuzz {

namespace {

// Kept small so that one input never stands for a large file: the reader's behaviour on
// large entries is the tests' business.
constexpr qint64 kExtractedBytesLimit = qint64(64) << 20;

QTemporaryDir* g_folder = nullptr;

QString scratchFile(const char* name)
{
    return g_folder->filePath(QString::fromLatin1(name));
}

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort(); // the harness's own folder must work
}

// Loads a package; afterwards the pictures it brought are removed, so the image folder
// does not grow from input to input.
void loadAndForget(const QString& path)
{
    try {
        OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path));
    } catch (const Error&) {
    }
    QDir(AppPaths::imagesFolder()).removeRecursively();
}

} // namespace

void setUp()
{
    if (g_folder)
        return;
    // tmpfs when there is one: the reader makes and removes a folder for every input with pictures.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/ovrin-fuzz-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/ovrin-fuzz-XXXXXX");
    g_folder = new QTemporaryDir(base);
    if (!g_folder->isValid())
        std::abort();
    std::atexit([] {
        delete g_folder;
        g_folder = nullptr;
    });
    AppPaths::setBaseForTesting(g_folder->filePath(QStringLiteral("private")));
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, STDOUT_FILENO);
}

int package(const uint8_t* data, size_t size)
{
    const QString path = scratchFile("package.ovrn");
    writeFile(path, data, size);
    loadAndForget(path);
    return 0;
}

int entries(const uint8_t* data, size_t size)
{
    const QString path = scratchFile("entries.ovrn");
    QFile::remove(path);
    try {
        ZipArchive archive = ZipArchive::create(path);
        for (const auto& entry : entriesFromText(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)))) {
            const QByteArray bytes = entry.second;
            archive.addEntry(entry.first, ZipArchive::EntryKind::file, bytes.size(), {},
                             [bytes](qint64 position, qint64 length) { return bytes.mid(position, length); });
        }
        archive.finish();
    } catch (const Error&) {
        return 0; // a name the archive cannot hold
    }
    loadAndForget(path);
    return 0;
}

int zip(const uint8_t* data, size_t size)
{
    const QString path = scratchFile("archive.zip");
    writeFile(path, data, size);
    try {
        const ZipArchive archive = ZipArchive::openForReading(path);
        qint64 total = 0;
        for (const ZipArchive::Entry& entry : archive.entries()) {
            if (entry.kind != ZipArchive::EntryKind::file)
                continue;
            archive.extract(entry, [&](QByteArrayView chunk) {
                total += chunk.size();
                if (total > kExtractedBytesLimit)
                    throw Error(QStringLiteral("enough"));
            });
        }
    } catch (const Error&) {
    }
    return 0;
}

int records(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 7) {
        case 0: OvrnFileManager::isSupportedVersion(package::Manifest::fromJson(json::parse(text)).formatVersion); break;
        case 1: package::SectionsIndex::fromJson(json::parse(text)); break;
        case 2: package::SerializableStoryBlock::fromJson(json::parse(text)); break;
        case 3: package::SerializableSlide::fromJson(json::parse(text)); break;
        case 4: Theme::fromJson(json::parse(text)); break;
        case 5: Audience::fromJson(json::parse(text)); break;
        case 6: OvrnFileManager::isSupportedVersion(QString::fromUtf8(text)); break;
        }
    } catch (const Error&) {
    }
    return 0;
}

int picture(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Small sizes, as slides show pictures: a picture decoded at its own size may be as large as
    // the limit allows, which says nothing more.
    const QSize shown(64, 48);
    (void)PictureReading::decode(bytes, shown);
    (void)PictureReading::decodeWithin(bytes, QSize(300, 300));
    const QString path = scratchFile("picture");
    writeFile(path, data, size);
    (void)PictureReading::sizeOfFile(path);
    (void)PictureReading::decodingBytesOfFile(path, shown);
    if (!PictureReading::decodeFile(path, shown))
        (void)PictureReading::whyNotShown(path, shown);
    return 0;
}

int themes(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString settings = scratchFile("themes.ini");
    const QString folder = scratchFile("themes");
    const QString other = QStringLiteral("app.ovrin.other");
    {
        Defaults defaults(settings);
        defaults.setString(other, QStringLiteral("kept"));
        defaults.setData(OldThemeLibrary::key, bytes);
    }
    // The library leaves the settings, which keep everything else.
    OldThemeLibrary::setAside(settings);
    {
        const Defaults defaults(settings);
        if (defaults.contains(OldThemeLibrary::key) || defaults.stringValue(other) != QStringLiteral("kept"))
            std::abort();
    }
    const OldThemeLibrary::Moved moved = OldThemeLibrary::moveSetAside(settings, folder);
    if (!moved.finished || !OldThemeLibrary::setAsideFiles(settings).isEmpty())
        std::abort();
    // A move taken up again writes nothing twice.
    const OldThemeLibrary::Moved again = OldThemeLibrary::moveValue(bytes, folder);
    if (again.themes != 0 || again.unreadable != 0)
        std::abort();
    {
        ThemeStorageManager store(folder);
        const ThemeStorageManager::Library library = store.loadLibrary();
        (void)library.note();
        // A write that changes none of the themes lists the same themes again.
        store.deleteTheme(QUuid::createUuid());
        if (store.loadLibrary().themes != library.themes)
            std::abort();
        // The input as a theme file of its own.
        writeFile(folder + u'/' + ThemeStorageManager::fileName(QUuid::createUuid()), data, size);
        (void)store.loadLibrary().note();
    }
    QDir(folder).removeRecursively();
    QFile::remove(settings);
    return 0;
}

} // namespace ovrin::fuzz
