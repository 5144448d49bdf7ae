/*
 * Carries bytes into a QSaveFile in the order open, write, commit, and keeps the error of the step
 * that failed. A failing step returns false through failed(), which also cancels the save, so a
 * later write() or commit() stops at the stored failure. The flush and sync come before
 * QSaveFile's own commit, and flushToDisk() lends the same step to a device that its caller
 * commits.
 */
#include "platform/WholeFile.h"

#include "platform/SystemError.h"

#include <QMutex>

#include <cerrno>

#include <unistd.h>

namespace ovrin {

namespace {

QMutex beforeSyncLock;
std::function<void()> beforeSync;

// The buffer flushed and the file's bytes on the disk, the error number of the call that failed
// read right after it. A file system that cannot sync (EINVAL) has nothing more to wait for.
int flushAndSync(QFileDevice& file)
{
    // Copied under the lock but called outside it, so a slow hook holds up neither other writers
    // nor setBeforeSyncForTesting().
    std::function<void()> hook;
    {
        const QMutexLocker locked(&beforeSyncLock);
        hook = beforeSync;
    }
    if (hook)
        hook();
    errno = 0;
    // A failed flush must not return 0, which means success here: with errno at 0 and no error
    // from writeErrorOf(), the result is EIO.
    if (!file.flush())
        return errno ? errno : (writeErrorOf(file) ? writeErrorOf(file) : EIO);
    const int handle = file.handle();
    if (handle >= 0 && ::fsync(handle) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

} // namespace

WholeFile::WholeFile(const QString& path) : m_file(path) {}

WholeFile::~WholeFile() = default;

bool WholeFile::failed(int systemError)
{
    // The first failure stays. Its text is read before cancelWriting() below, which sets an error
    // of its own on the file.
    if (!m_failure) {
        QString reason = m_file.errorString();
        if (systemError != 0 && (m_file.error() == QFileDevice::NoError || reason.isEmpty()))
            reason = systemMessage(systemError);
        m_failure = Failure{reason, systemError};
    }
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

bool WholeFile::open(std::optional<QFileDevice::Permissions> permissions)
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        return failed(errno);
    if (permissions && !m_file.setPermissions(*permissions))
        return failed(errno);
    return true;
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (m_failure)
        return false;
    errno = 0;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        return failed(errno ? errno : writeErrorOf(m_file));
    return true;
}

bool WholeFile::commit()
{
    // Without an open file this returns false and leaves failure() empty.
    if (m_failure || !m_file.isOpen())
        return false;
    // A write through device() that failed is counted here.
    if (m_file.error() != QFileDevice::NoError)
        return failed(writeErrorOf(m_file));
    if (const int error = flushAndSync(m_file))
        return failed(error);
    errno = 0;
    if (!m_file.commit()) {
        m_failure = Failure{m_file.errorString(), errno};
        return false;
    }
    return true;
}

std::optional<WholeFile::Failure> WholeFile::write(const QString& path, QByteArrayView bytes,
                                                   std::optional<QFileDevice::Permissions> permissions)
{
    WholeFile file(path);
    if (file.open(permissions) && file.write(bytes) && file.commit())
        return std::nullopt;
    return file.failure();
}

void WholeFile::setBeforeSyncForTesting(std::function<void()> hook)
{
    const QMutexLocker locked(&beforeSyncLock);
    beforeSync = std::move(hook);
}

int WholeFile::flushToDisk(QIODevice& device)
{
    // A device that is no QFileDevice has nothing to sync and counts as failed.
    auto* file = qobject_cast<QFileDevice*>(&device);
    return file ? flushAndSync(*file) : EINVAL;
}

} // namespace ovrin
