#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <libdeflate.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace ovrin {

namespace FileAccess {

namespace {

// A relative path is taken from the working folder, as the system takes it; nothing is cleaned.
QString absolute(const QString& path)
{
    return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
}

// `folder` followed by `parts`, with no empty and no "." parts.
QString joined(const QString& folder, QStringList parts)
{
    parts.removeAll(QString());
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty())
        return folder;
    return (folder.endsWith(u'/') ? folder : folder + u'/') + parts.join(u'/');
}

std::optional<QString> realPath(const QString& path)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return std::nullopt;
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
}

std::optional<QString> linkTarget(const QString& path)
{
    char target[PATH_MAX];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (size <= 0 || size_t(size) >= sizeof target)
        return std::nullopt;
    return QFile::decodeName(QByteArray(target, size));
}

} // namespace

bool startAccessing(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    if (info.exists())
        return info.isReadable();
    const std::optional<QString> resolved = resolvedPath(url.toLocalFile());
    if (!resolved)
        return false;
    const QFileInfo folder(QFileInfo(*resolved).path());
    return folder.isDir() && folder.isWritable();
}

void stopAccessing(const QUrl&)
{
}

std::optional<QByteArray> createBookmark(const QUrl& url, QString* error)
{
    if (!url.isLocalFile()) {
        if (error)
            *error = QStringLiteral("The URL is not a file URL.");
        return std::nullopt;
    }
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because there is no such file.")
                         .arg(QFileInfo(url.toLocalFile()).fileName());
        return std::nullopt;
    }
    return path.toUtf8();
}

std::optional<QUrl> resolveBookmark(const QByteArray& bookmark, QString* error)
{
    const QString path = QString::fromUtf8(bookmark);
    if (path.isEmpty() || !path.startsWith(u'/') || path.contains(QChar(0)) || path.toUtf8() != bookmark) {
        if (error)
            *error = QStringLiteral("The bookmark data isn't in the correct format.");
        return std::nullopt;
    }
    return standardized(QUrl::fromLocalFile(path));
}

std::optional<QString> resolvedPath(const QString& path)
{
    QString existing = absolute(path);
    QStringList rest;
    // The links followed from a path that leads nowhere yet; as many as the system follows.
    int links = 0;
    for (;;) {
        if (const std::optional<QString> real = realPath(existing))
            return joined(*real, rest);
        if (errno == ELOOP)
            return std::nullopt;
        // A link to nothing yet: a file written through it lands where it points.
        if (const std::optional<QString> target = linkTarget(existing)) {
            if (++links > 40)
                return std::nullopt;
            existing = target->startsWith(u'/') ? *target : existing.left(existing.lastIndexOf(u'/') + 1) + *target;
            continue;
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest.prepend(existing.mid(slash + 1));
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
}

QUrl standardized(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.adjusted(QUrl::NormalizePathSegments);
    QStringList parts = absolute(url.toLocalFile()).split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    // What a ".." leads to is for the file system to say: a linked folder's parent is not
    // the folder its link sits in.
    const qsizetype last = parts.lastIndexOf(QStringLiteral(".."));
    if (last < 0)
        return QUrl::fromLocalFile(joined(QStringLiteral("/"), parts));
    const QString head = u'/' + parts.mid(0, last + 1).join(u'/');
    return QUrl::fromLocalFile(joined(resolvedPath(head).value_or(head), parts.mid(last + 1)));
}

bool sameFile(const QUrl& a, const QUrl& b)
{
    return FileIdentity::of(a) == FileIdentity::of(b);
}

bool isReadOnly(const QString& path)
{
    const QByteArray native = QFile::encodeName(absolute(path));
    struct stat status;
    if (::stat(native.constData(), &status) != 0)
        return false;
    if ((status.st_mode & 0222) == 0)
        return true;
    return ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

} // namespace FileAccess

namespace {

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The generation number of the inode of an open file; none where the file system keeps none.
quint64 generationOf(int fd)
{
#ifdef FS_IOC_GETVERSION
    // Some file systems write an int, some a long: a zeroed long takes either.
    long generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
        return quint64(quint32(generation));
#else
    Q_UNUSED(fd);
#endif
    return 0;
}

} // namespace

bool FileIdentity::differsOnlyInChangeTime(const FileIdentity& other) const
{
    return m_exists && other.m_exists && m_device == other.m_device && m_inode == other.m_inode
        && m_generation == other.m_generation && m_modified == other.m_modified && m_size == other.m_size
        && m_changed != other.m_changed;
}

FileIdentity FileIdentity::existing(const struct ::stat& status, quint64 generation)
{
    FileIdentity identity;
    identity.m_exists = true;
    identity.m_device = quint64(status.st_dev);
    identity.m_inode = quint64(status.st_ino);
    identity.m_generation = generation;
    identity.m_changed = nanoseconds(status.st_ctim);
    identity.m_modified = nanoseconds(status.st_mtim);
    identity.m_size = qint64(status.st_size);
    return identity;
}

FileIdentity FileIdentity::ofOpen(int descriptor)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return {};
    return existing(status, generationOf(descriptor));
}

FileIdentity FileIdentity::of(const QUrl& url)
{
    FileIdentity identity;
    if (!url.isLocalFile()) {
        identity.m_path = FileAccess::standardized(url).toString(QUrl::FullyEncoded);
        return identity;
    }
    // The path as given: the system resolves its links and ".." itself.
    const QString path = FileAccess::absolute(url.toLocalFile());
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status;
    if (::stat(encoded.constData(), &status) != 0) {
        identity.m_path = FileAccess::resolvedPath(path).value_or(path);
        return identity;
    }
    // The generation is read from the file opened, and then all the values are the open file's;
    // only a regular file is opened, never a pipe or a device, which opening may disturb.
    if (S_ISREG(status.st_mode)) {
        const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            identity = ofOpen(fd);
            ::close(fd);
            if (identity.exists())
                return identity;
        }
    }
    return existing(status, 0);
}

KnownFile KnownFile::read(int descriptor)
{
    KnownFile known;
    known.m_identity = FileIdentity::ofOpen(descriptor);
    if (!known.m_identity.exists())
        return known;
    // Two unrelated sums of the bytes, 64 bits in all, which no accidental change of a file of
    // the same size matches, computed at several gigabytes a second (a cryptographic hash would
    // take most of a save's time on a deck of photos); the file was just written or read, so its
    // bytes are mostly still in memory. It is compared only with the same file, whose identity
    // differs in nothing but its change time.
    quint32 crc = 0;
    quint32 adler = 1;
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(descriptor, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return known;
        if (got == 0)
            break;
        crc = quint32(libdeflate_crc32(crc, buffer.constData(), size_t(got)));
        adler = quint32(libdeflate_adler32(adler, buffer.constData(), size_t(got)));
        offset += got;
    }
    // Bytes read while another program wrote are not the file's content at any one moment.
    if (FileIdentity::ofOpen(descriptor) == known.m_identity && qint64(offset) == known.m_identity.m_size) {
        known.m_digest.resize(8);
        qToLittleEndian(crc, known.m_digest.data());
        qToLittleEndian(adler, known.m_digest.data() + 4);
    }
    return known;
}

std::optional<KnownFile> KnownFile::read(const QString& path)
{
    const QByteArray native = QFile::encodeName(FileAccess::absolute(path));
    struct stat status;
    // Only a regular file is opened, never a pipe or a device, which opening may disturb.
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    KnownFile known = read(fd);
    ::close(fd);
    if (!known.m_identity.exists())
        return std::nullopt;
    return known;
}

std::optional<KnownFile> KnownFile::recognise(const FileIdentity& now, const QString& path) const
{
    if (now == m_identity)
        return *this;
    if (m_digest.isEmpty() || !m_identity.differsOnlyInChangeTime(now))
        return std::nullopt;
    std::optional<KnownFile> current = read(path);
    if (!current || current->m_digest != m_digest
        || !(current->m_identity == m_identity || m_identity.differsOnlyInChangeTime(current->m_identity)))
        return std::nullopt;
    return current;
}

} // namespace ovrin
