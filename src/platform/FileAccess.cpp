#include "platform/FileAccess.h"

#include "platform/ContentDigest.h"
#include "platform/Error.h"
#include "platform/SystemError.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace ovrin {

NotAFileError::NotAFileError(const QString& path)
    : Error(QStringLiteral("%1: It is not a file Ovrin can open").arg(text::elided(QFileInfo(path).fileName())))
{
}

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

int openRegularFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(absolute(path));
    const auto refused = [&](int code) {
        return Error(QStringLiteral("Could not open %1: %2").arg(QFileInfo(path).fileName(), systemMessage(code)), code);
    };
    // Looked at before it is opened: a device is never opened at all.
    struct stat status;
    if (::stat(native.constData(), &status) != 0)
        throw refused(errno);
    if (!S_ISREG(status.st_mode))
        throw NotAFileError(path);
    // Opened without waiting, so that a pipe put in its place meanwhile cannot hold the open
    // until another program writes to it; what was opened is what counts.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw refused(errno);
    const auto closeAndThrow = [fd](const auto& error) {
        ::close(fd);
        throw error;
    };
    if (::fstat(fd, &status) != 0)
        closeAndThrow(refused(errno));
    if (!S_ISREG(status.st_mode))
        closeAndThrow(NotAFileError(path));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        closeAndThrow(refused(errno));
    return fd;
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
    return ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT && errno != EROFS;
}

bool isOnReadOnlyDisk(const QString& path)
{
    struct statvfs disk;
    const QString absolutePath = absolute(path);
    if (::statvfs(QFile::encodeName(absolutePath).constData(), &disk) != 0
        && ::statvfs(QFile::encodeName(QFileInfo(absolutePath).path()).constData(), &disk) != 0)
        return false;
    return disk.f_flag & ST_RDONLY;
}

namespace {

// Whether `path` is `folder` or lies inside it.
bool isWithin(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// Whether `folder` is the top of a disk: a file system is mounted there.
bool isMountPoint(const QString& folder)
{
    return QStorageInfo(folder).rootPath() == folder;
}

// The name a file system gives a file deleted while a program holds it open, followed by the
// hexadecimal number it makes up: NFS's ".nfs…", FUSE's ".fuse_hidden…".
bool isDeletionName(const QString& name)
{
    const auto hexadecimal = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
    for (const QLatin1String prefix : {QLatin1String(".nfs"), QLatin1String(".fuse_hidden")}) {
        const QStringView number = QStringView(name).mid(prefix.size());
        if (name.startsWith(prefix) && !number.isEmpty() && std::all_of(number.begin(), number.end(), hexadecimal))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> trashFolderOf(const QString& path)
{
    const QString resolved = resolvedPath(path).value_or(absolute(path));
    // A relative or empty value is no data folder.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.startsWith(u'/'))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString own = dataHome + QStringLiteral("/Trash");
    const QString home = resolvedPath(own).value_or(own);
    if (isWithin(resolved, home))
        return home;
    const QString uid = QString::number(::getuid());
    const QStringList parts = resolved.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype at = 0; at < parts.size(); ++at) {
        const QString top = u'/' + parts.mid(0, at).join(u'/');
        QString trash;
        if (parts[at] == QStringLiteral(".Trash-") + uid)
            trash = joined(top, {parts[at]});
        else if (parts[at] == QStringLiteral(".Trash") && at + 1 < parts.size() && parts[at + 1] == uid)
            trash = joined(top, {parts[at], uid});
        if (!trash.isEmpty() && isMountPoint(top))
            return trash;
    }
    return std::nullopt;
}

bool isDeletedByMove(const QString& from, const QString& to)
{
    if (isDeletionName(QFileInfo(to).fileName()))
        return true;
    const std::optional<QString> into = trashFolderOf(to);
    return into && into != trashFolderOf(from);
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
    identity.m_permissions = quint32(status.st_mode & 07777);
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

// A descriptor of the file, closed with the last copy of the record holding it. Held open rather
// than looked for: a file renamed or moved into any folder of its disk is found at once. What it
// costs: the disk it lies on is in use while its document is open (a removable one is then
// refused ejection, and named as held by this program), as it is in use by its saves anyway.
struct KnownFile::Held {
    explicit Held(int descriptor) : fd(descriptor) {}
    ~Held() { ::close(fd); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    const int fd;
};

KnownFile KnownFile::held(int descriptor)
{
    KnownFile known;
    known.m_identity = FileIdentity::ofOpen(descriptor);
    if (!known.m_identity.exists())
        return known;
    if (const int held = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); held >= 0)
        known.m_held = std::make_shared<const Held>(held);
    return known;
}

KnownFile KnownFile::read(int descriptor)
{
    return readFrom(descriptor, nullptr);
}

KnownFile KnownFile::readFrom(int descriptor, int* failure)
{
    KnownFile known = held(descriptor);
    if (!known.m_identity.exists())
        return known;
    // Without its hold, it could not be followed where it is moved to.
    if (!known.m_held && failure)
        *failure = errno;
    // The file was just written or read, so its bytes are mostly still in memory.
    ContentDigest digest;
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(descriptor, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (failure)
                *failure = errno;
            return known;
        }
        if (got == 0)
            break;
        digest.add(QByteArrayView(buffer.constData(), qsizetype(got)));
        offset += got;
    }
    // Bytes read while another program wrote are not the file's content at any one moment.
    if (FileIdentity::ofOpen(descriptor) == known.m_identity && qint64(offset) == known.m_identity.m_size)
        known.m_digest = digest.bytes();
    return known;
}

KnownFile KnownFile::written(int descriptor, const ContentDigest& digest)
{
    KnownFile known = held(descriptor);
    if (known.m_identity.exists() && digest.size() == known.m_identity.m_size)
        known.m_digest = digest.bytes();
    return known;
}

namespace {

// A descriptor of the regular file `path` leads to now, or -1 (FileAccess::openRegularFile).
// Where there is a file that the system would not open or look at (too many files open, no
// permission, a disk error), `failure`, when given, takes its error number; where there is none,
// or it is no regular file, 0.
int openIfRegular(const QString& path, int* failure = nullptr)
{
    try {
        return FileAccess::openRegularFile(path);
    } catch (const NotAFileError&) {
        return -1;
    } catch (const Error& error) {
        const int code = error.systemError();
        if (failure && code != ENOENT && code != ENOTDIR)
            *failure = code;
        return -1;
    }
}

std::optional<KnownFile> readAndClose(int descriptor)
{
    KnownFile known = KnownFile::read(descriptor);
    ::close(descriptor);
    if (!known.identity().exists())
        return std::nullopt;
    return known;
}

} // namespace

std::optional<KnownFile> KnownFile::read(const QString& path)
{
    const int fd = openIfRegular(path);
    if (fd < 0)
        return std::nullopt;
    return readAndClose(fd);
}

Beside<std::optional<KnownFile>> KnownFile::startReading(const QString& path)
{
    int failure = 0;
    const int fd = openIfRegular(path, &failure);
    return Beside<std::optional<KnownFile>>([fd, failure, path]() -> std::optional<KnownFile> {
        const auto failed = [&](int code) {
            return Error(QStringLiteral("Could not read %1: %2").arg(path, systemMessage(code)), code);
        };
        if (failure != 0)
            throw failed(failure);
        if (fd < 0)
            return std::nullopt;
        int readFailure = 0;
        KnownFile known = readFrom(fd, &readFailure);
        ::close(fd);
        if (readFailure != 0)
            throw failed(readFailure);
        if (!known.identity().exists())
            return std::nullopt;
        return known;
    });
}

std::optional<QString> KnownFile::currentPath() const
{
    if (!m_held)
        return std::nullopt;
    QByteArray path;
#ifdef F_GETPATH
    char buffer[PATH_MAX];
    if (::fcntl(m_held->fd, F_GETPATH, buffer) != 0)
        return std::nullopt;
    path = QByteArray(buffer);
#else
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_held->fd);
    const ssize_t size = ::readlink(link.constData(), buffer, sizeof buffer);
    if (size <= 0 || size_t(size) >= sizeof buffer)
        return std::nullopt;
    path = QByteArray(buffer, size);
#endif
    // A deleted file's path is marked so; another file may have its name by now. Only a path
    // that leads to the very file held is its path.
    struct stat held;
    struct stat there;
    if (!path.startsWith('/') || ::fstat(m_held->fd, &held) != 0 || held.st_nlink == 0
        || ::stat(path.constData(), &there) != 0 || there.st_dev != held.st_dev || there.st_ino != held.st_ino)
        return std::nullopt;
    return QFile::decodeName(path);
}

bool KnownFile::isUnchanged() const
{
    if (!m_held)
        return false;
    struct stat held {};
    if (::fstat(m_held->fd, &held) != 0 || held.st_nlink == 0)
        return false;
    const FileIdentity now = FileIdentity::ofOpen(m_held->fd);
    if (now == m_identity)
        return true;
    if (m_digest.isEmpty() || !m_identity.differsOnlyInChangeTime(now))
        return false;
    const KnownFile current = read(m_held->fd);
    return current.m_digest == m_digest
        && (current.m_identity == m_identity || m_identity.differsOnlyInChangeTime(current.m_identity));
}

int KnownFile::reopen() const
{
    if (!m_held)
        throw Error(QStringLiteral("The file is no longer held"));
    // A new opening of the very file held, with an offset of its own, wherever it is now.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_held->fd);
    const int descriptor = ::open(link.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int code = errno;
        throw Error(QStringLiteral("Could not open the file again: %1").arg(systemMessage(code)), code);
    }
    return descriptor;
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
