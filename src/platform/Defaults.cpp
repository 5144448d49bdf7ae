#include "platform/Defaults.h"

#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Log.h"
#include "platform/OpenFilesLimit.h"
#include "platform/SettingsFormat.h"
#include "platform/SharedInstance.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorosignal.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ovrin {

namespace {

// The made shared store, written once more as the application object goes away.
Defaults* g_madeStore = nullptr;

void syncMadeStore()
{
    if (g_madeStore)
        g_madeStore->syncAtTheEnd();
}

// The settings' writes, one at a time in the order asked. Never waited for nor destroyed: a write
// held by a disk that no longer answers must not hold the process at its end. Its thread is started
// with the first store and kept, so a write asked when the files have run out has it.
QThreadPool* writerPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        keepThreads(*made, 1);
        return made;
    }();
    return pool;
}

// Why a settings file that is there could not be read, in words that follow a colon.
QString readCause(int code)
{
    if (code == EISDIR)
        return QStringLiteral("a folder stands in its place");
    if (code == EINVAL)
        return QStringLiteral("it is not a regular file");
    return plainCause(code);
}

// A cause a person can act on: the room, a right, a read.
QString unsavedCause(int code, bool atRead = false)
{
    if (code == ETIMEDOUT)
        return QStringLiteral("the disk did not answer in time");
    if (atRead)
        return QStringLiteral("the file could not be read: ") + readCause(code);
    if (code == EACCES || code == EPERM)
        return QStringLiteral("the file or its folder may not be written (%1)").arg(plainCause(code));
    return code ? plainCause(code) : QStringLiteral("the file could not be written");
}

// There is no settings file to read: none has been written yet.
bool noFile(int code)
{
    return code == ENOENT || code == ENOTDIR;
}

// The settings file's bytes, or the error number of why they could not be read (see noFile). Only
// a regular file is read: a pipe in its place does not hold the reader.
struct SettingsRead {
    QByteArray bytes;
    int error = 0;
};

SettingsRead readSettings(const QString& path)
{
    int descriptor = -1;
    try {
        descriptor = FileAccess::openRegularFile(path);
    } catch (const NotAFileError&) {
        return {{}, QFileInfo(path).isDir() ? EISDIR : EINVAL};
    } catch (const Error& error) {
        return {{}, error.systemError() ? error.systemError() : EIO};
    }
    SettingsRead read;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            read.bytes.append(buffer, got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            read = {{}, errno};
            break;
        }
    }
    ::close(descriptor);
    return read;
}

// Held while a write reads the settings file and puts it back: another Ovrin process writing the
// same file waits, so that neither writes over what the other put in between. The lock is on
// the folder, which leaves no file of its own behind (a full disk has no room for one). Where
// the folder cannot be locked, the write goes on without it.
class FolderLock {
public:
    explicit FolderLock(const QString& file)
        : m_descriptor(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_descriptor >= 0)
            while (::flock(m_descriptor, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    const int m_descriptor;
};

// Whether two values are written alike: one this process set (a bool) and the same read back
// from the file (the text "true") are the same setting.
bool writtenAlike(const QVariant& a, const QVariant& b)
{
    return a == b || SettingsFormat::text({{QStringLiteral("k"), a}}) == SettingsFormat::text({{QStringLiteral("k"), b}});
}

// Why a write of the settings file failed where the system gave no error number (its partial
// file could not be made), as far as its folder tells: a full or read-only disk, a folder that may not be written; 0 where it
// tells nothing.
int whyNotBegun(const QString& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    struct statvfs disk {};
    if (::statvfs(folder.constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY)
            return EROFS;
        if (disk.f_bavail == 0 || disk.f_favail == 0)
            return ENOSPC;
    }
    return ::access(folder.constData(), W_OK) == 0 ? 0 : errno;
}

// QSettings reads "/" and "\" as group separators; our keys are flat, so keep them flat.
QString storageKey(const QString& key)
{
    QString k = key;
    k.replace(u'/', QStringLiteral("%2F"));
    k.replace(u'\\', QStringLiteral("%5C"));
    return k;
}

QString userKey(const QString& stored)
{
    QString k = stored;
    k.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    k.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    return k;
}

} // namespace

// A write of the settings: the changes it holds, and once `done` is released, its outcome.
struct Defaults::Write {
    quint64 version = 0;
    // The keys changed since the file was last read or written: set to these values, or removed.
    QSettings::SettingsMap set;
    QStringList removed;
    // The error number, -1 for a failure that gave none; set before `done` is released.
    int error = 0;
    // The failure was the file's read, before anything was written.
    bool atRead = false;
    // What the file holds now, once written.
    QSettings::SettingsMap written;
    // Its failure is said by the one who asked for it (the quit's question).
    bool saidByCaller = false;
    QSemaphore done;
    QFuture<void> finished;
};

Defaults::Defaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_path(filePath)
{
    writerPool();
    const SettingsRead read = readSettings(filePath);
    if (read.error == 0) {
        m_values = SettingsFormat::values(read.bytes);
    } else if (!noFile(read.error)) {
        // Said here once: the writes that fail on it until it can be read say nothing more.
        m_unsavedSaid = true;
        sayUnreadable(read.error);
    }
    // Changes that come together (every key typed in a text kept here) go in one write.
    m_batch.setSingleShot(true);
    m_batch.setInterval(batchInterval);
    connect(&m_batch, &QTimer::timeout, this, [this] {
        if (!m_writing && unsaved())
            startWrite();
    });
}

Defaults::~Defaults()
{
    sync();
    // A store destroyed while installed must not be handed out afterwards.
    if (SharedInstance<Defaults>::installed() == this)
        SharedInstance<Defaults>::install(nullptr);
}

void Defaults::syncWhenTheApplicationEnds()
{
    // The batch's timer no longer runs by then.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Defaults::syncAtTheEnd);
}

Defaults& Defaults::shared()
{
    return SharedInstance<Defaults>::get([] {
        const QString path = sharedFilePath();
        QDir().mkpath(QFileInfo(path).path());
        auto* store = new Defaults(path);
        store->syncWhenTheApplicationEnds();
        // Never released, so it is still there when the application object is destroyed.
        g_madeStore = store;
        qAddPostRoutine(syncMadeStore);
        // Also where the process ends without the application object going: the display's
        // connection lost (Qt's X11 plugin then calls exit()), or anything else that calls exit().
        std::atexit(syncMadeStore);
        return store;
    });
}

QString Defaults::sharedFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Ovrin/defaults.ini");
}

bool Defaults::contains(const QString& key) const
{
    const QMutexLocker locked(&m_lock);
    return m_values.contains(storageKey(key));
}

QVariant Defaults::raw(const QString& key) const
{
    const QMutexLocker locked(&m_lock);
    return m_values.value(storageKey(key));
}

void Defaults::write(const QString& key, const QVariant& value)
{
    {
        const QMutexLocker locked(&m_lock);
        m_values.insert(storageKey(key), value);
        m_changed.insert(storageKey(key), ++m_version);
    }
    writeSoon();
    Q_EMIT changed(key);
}

bool Defaults::boolValue(const QString& key, bool fallback) const
{
    const QVariant v = raw(key);
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == u"true")
            return true;
        if (s == u"false")
            return false;
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        return ok ? n != 0 : fallback;
    }
    return v.toBool();
}

qint64 Defaults::intValue(const QString& key, qint64 fallback) const
{
    const QVariant v = raw(key);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : fallback;
}

double Defaults::doubleValue(const QString& key, double fallback) const
{
    bool ok = false;
    const double d = raw(key).toDouble(&ok);
    return ok ? d : fallback;
}

std::optional<QString> Defaults::stringValue(const QString& key) const
{
    const QVariant v = raw(key);
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> Defaults::dataValue(const QString& key) const
{
    const QVariant v = raw(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QStringList> Defaults::stringListValue(const QString& key) const
{
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    // The INI form reads a one-element list back as a plain string.
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    return std::nullopt;
}

void Defaults::setBool(const QString& key, bool value) { write(key, value); }
void Defaults::setInt(const QString& key, qint64 value) { write(key, value); }
void Defaults::setDouble(const QString& key, double value) { write(key, value); }
void Defaults::setString(const QString& key, const QString& value) { write(key, value); }
void Defaults::setData(const QString& key, const QByteArray& value) { write(key, value); }
void Defaults::setStringList(const QString& key, const QStringList& value) { write(key, value); }

void Defaults::remove(const QString& key)
{
    {
        const QMutexLocker locked(&m_lock);
        if (m_values.remove(storageKey(key)) == 0)
            return;
        m_changed.insert(storageKey(key), ++m_version);
    }
    writeSoon();
    Q_EMIT changed(key);
}

QStringList Defaults::keys() const
{
    const QMutexLocker locked(&m_lock);
    QStringList result;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        result.append(userKey(it.key()));
    return result;
}

bool Defaults::unsaved() const
{
    const QMutexLocker locked(&m_lock);
    return m_version != m_savedVersion;
}

void Defaults::forgetUnsaved()
{
    const QMutexLocker locked(&m_lock);
    m_savedVersion = m_version;
}

void Defaults::writeSoon()
{
    if (!QCoreApplication::instance())
        return;
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &Defaults::writeSoon, Qt::QueuedConnection);
        return;
    }
    // A write under way takes the next batch in hand as it ends.
    if (!m_writing && !m_batch.isActive())
        m_batch.start();
}

std::shared_ptr<Defaults::Write> Defaults::queueWrite(bool saidByCaller)
{
    auto write = std::make_shared<Write>();
    write->saidByCaller = saidByCaller;
    // Taken and queued at once: two threads queueing writes put them in the order of what they hold.
    const QMutexLocker locked(&m_lock);
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
        if (const auto value = m_values.constFind(it.key()); value != m_values.cend())
            write->set.insert(it.key(), *value);
        else
            write->removed.append(it.key());
    }
    write->version = m_version;
    write->finished = QtConcurrent::run(writerPool(), [write, path = m_path] {
        // The file as it stands, with this store's changes put in: what other writers put there stays.
        const FolderLock locked(path);
        const SettingsRead read = readSettings(path);
        if (read.error != 0 && !noFile(read.error)) {
            // What could not be read is never written over.
            write->error = read.error;
            write->atRead = true;
        } else {
            QSettings::SettingsMap values = SettingsFormat::values(read.bytes);
            for (auto it = write->set.cbegin(); it != write->set.cend(); ++it)
                values.insert(it.key(), it.value());
            for (const QString& key : std::as_const(write->removed))
                values.remove(key);
            const std::optional<WholeFile::Failure> failure = WholeFile::write(path, SettingsFormat::text(values));
            write->error = !failure ? 0 : failure->systemError ? failure->systemError : -1;
            if (!failure)
                write->written = std::move(values);
        }
        write->done.release();
    });
    return write;
}

void Defaults::startWrite(bool saidByCaller)
{
    m_batch.stop();
    auto write = queueWrite(saidByCaller);
    m_writing = write;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, write] {
        watcher->deleteLater();
        // sync() may have taken it in already.
        if (m_writing == write)
            takeOutcome(std::exchange(m_writing, {}));
    });
    watcher->setFuture(write->finished);
}

bool Defaults::writeNow(QDeadlineTimer deadline)
{
    if (!unsaved())
        return true;
    const std::shared_ptr<Write> write = queueWrite();
    if (!write->done.tryAcquire(1, int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        sayUnsaved(ETIMEDOUT);
        return false;
    }
    m_lastErrorAtRead = write->atRead;
    if (write->error != 0) {
        m_lastError = write->error > 0 ? write->error : whyNotBegun(m_path);
        sayUnsaved(m_lastError);
        return false;
    }
    m_lastError = 0;
    const QStringList takenIn = takeInWritten(*write);
    // Told on its own thread alone: elsewhere this is the process's end.
    if (QThread::currentThread() == thread()) {
        for (const QString& key : takenIn)
            Q_EMIT changed(key);
    }
    return true;
}

bool Defaults::awaitWrite(QDeadlineTimer deadline)
{
    if (!m_writing)
        return true;
    if (!m_writing->done.tryAcquire(1, int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        m_lastError = ETIMEDOUT;
        sayUnsaved(ETIMEDOUT);
        return false;
    }
    takeOutcome(std::exchange(m_writing, {}));
    return true;
}

QStringList Defaults::takeInWritten(const Write& ended)
{
    // Keys another writer changed in the file, taken in here.
    QStringList takenIn;
    const QMutexLocker locked(&m_lock);
    m_savedVersion = std::max(m_savedVersion, ended.version);
    for (auto it = m_changed.begin(); it != m_changed.end();)
        it = it.value() <= ended.version ? m_changed.erase(it) : std::next(it);
    // This store's own changes stand as it holds them; every other key is as the file has it.
    const auto ours = [&](const QString& key) {
        return m_changed.contains(key) || ended.set.contains(key) || ended.removed.contains(key);
    };
    for (auto it = ended.written.cbegin(); it != ended.written.cend(); ++it) {
        if (ours(it.key()))
            continue;
        const auto held = m_values.constFind(it.key());
        if (held == m_values.cend() || !writtenAlike(*held, it.value())) {
            m_values.insert(it.key(), it.value());
            takenIn.append(userKey(it.key()));
        }
    }
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (ended.written.contains(it.key()) || ours(it.key())) {
            ++it;
        } else {
            takenIn.append(userKey(it.key()));
            it = m_values.erase(it);
        }
    }
    return takenIn;
}

void Defaults::takeOutcome(const std::shared_ptr<Write>& ended)
{
    const QStringList takenIn = ended->error == 0 ? takeInWritten(*ended) : QStringList();
    bool changedSince = false;
    {
        const QMutexLocker locked(&m_lock);
        changedSince = m_version != ended->version;
    }
    for (const QString& key : takenIn)
        Q_EMIT changed(key);
    m_lastErrorAtRead = ended->atRead;
    if (ended->error == 0) {
        m_lastError = 0;
        m_unsavedSaid = false;
    } else {
        m_lastError = ended->error > 0 ? ended->error : whyNotBegun(m_path);
        if (!ended->saidByCaller)
            sayUnsaved(m_lastError);
    }
    // What changed while it was written goes in the next batch: after a failure, that is the next try.
    if (changedSince)
        writeSoon();
    Q_EMIT writeEnded();
}

bool Defaults::sync()
{
    // Its batch's timer and the watchers of its writes belong to its thread: elsewhere the
    // changes are written as at the end, touching neither.
    if (QThread::currentThread() != thread())
        return writeNow(QDeadlineTimer(longestWait));
    m_batch.stop();
    const QDeadlineTimer deadline(longestWait);
    if (!awaitWrite(deadline))
        return false;
    if (!unsaved())
        return true;
    startWrite();
    return awaitWrite(deadline) && m_lastError == 0;
}

QCoro::Task<std::optional<QString>> Defaults::saved()
{
    QPointer<Defaults> self(this);
    m_batch.stop();
    // The changes made until now: those made while they are written go in a later write, or
    // the quit would chase a person (or a window closing) who keeps changing settings.
    const quint64 asked = [this] {
        const QMutexLocker locked(&m_lock);
        return m_version;
    }();
    const auto written = [this, asked] {
        const QMutexLocker locked(&m_lock);
        return m_savedVersion >= asked;
    };
    const QDeadlineTimer deadline(longestWait);
    bool tried = false;
    for (;;) {
        while (m_writing && !written()) {
            if (deadline.hasExpired())
                co_return unsavedCause(ETIMEDOUT);
            auto ended = qCoro(this, &Defaults::writeEnded, std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
            co_await std::move(ended);
            if (!self)
                co_return std::nullopt;
        }
        if (written())
            co_return std::nullopt;
        if (tried && m_lastError != 0)
            co_return unsavedCause(m_lastError, m_lastErrorAtRead);
        startWrite(true);
        tried = true;
    }
}

void Defaults::syncAtTheEnd()
{
    // One budget for every end the process runs through (the event loop's, the application
    // object's, exit()): a disk that does not answer holds the end once.
    std::chrono::milliseconds left;
    {
        const QMutexLocker locked(&m_lock);
        m_ending = true;
        left = m_endWaitLeft;
    }
    QElapsedTimer waited;
    waited.start();
    writeNow(QDeadlineTimer(left));
    const QMutexLocker locked(&m_lock);
    m_endWaitLeft = std::max(m_endWaitLeft - std::chrono::milliseconds(waited.elapsed()), std::chrono::milliseconds(0));
}

QString Defaults::unsavedText(int code) const
{
    const QString start = QStringLiteral("Ovrin could not save its settings to %1: %2.")
                              .arg(QDir::toNativeSeparators(m_path), unsavedCause(code, code == m_lastError && m_lastErrorAtRead));
    // At the end there is no later write to promise.
    if (m_ending)
        return start + QStringLiteral(" The file is kept as it was; the changes made since it was last saved are lost.");
    return start + QStringLiteral(" The file is kept as it was; the changes are saved with the next one, or when Ovrin quits.");
}

QString Defaults::unsavedRemedy() const
{
    // A write the disk has not answered.
    if (m_writing || m_lastError == ETIMEDOUT)
        return QStringLiteral("wait until the disk answers");
    if (m_lastErrorAtRead)
        return m_lastError == EACCES || m_lastError == EPERM ? QStringLiteral("make sure you may read the file")
                                                             : QStringLiteral("make sure the file can be read");
    if (m_lastError == EACCES || m_lastError == EPERM)
        return QStringLiteral("make sure you may write the file and its folder");
    switch (causeOf(m_lastError)) {
    case SystemCause::noSpace:
        return QStringLiteral("make room on the disk");
    case SystemCause::readOnlyDisk:
        return QStringLiteral("make the disk writable");
    case SystemCause::tooManyFiles:
        return QStringLiteral("close some windows or other programs");
    default:
        return QStringLiteral("put that right");
    }
}

void Defaults::sayUnreadable(int code)
{
    const QString text = QStringLiteral("Ovrin could not read its settings from %1: %2. It runs with its default settings and "
                                        "leaves that file as it is; the settings you change are saved to it once it can be read.")
                             .arg(QDir::toNativeSeparators(m_path), readCause(code));
    // As the application's failures are said, once its event loop runs: the store is made before
    // the application's alerts are set up.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            this, [text, code] { ErrorBoundary::report(QStringLiteral("Reading the settings"), std::make_exception_ptr(Error(text, code))); },
            Qt::QueuedConnection);
    else
        qCWarning(logPlatform).noquote() << text;
}

void Defaults::sayUnsaved(int code)
{
    // Said once until a write succeeds again, every change would otherwise say it anew; and once
    // more at the end, where the promise of a later write no longer holds.
    if (m_unsavedSaid && !(m_ending && !m_endSaid))
        return;
    m_unsavedSaid = true;
    m_endSaid = m_ending;
    const QString text = unsavedText(code);
    // An alert only while the application runs: at its end there is no window to say it in.
    if (QCoreApplication::instance() && QThread::currentThread() == thread() && thread()->loopLevel() > 0 && !m_ending)
        ErrorBoundary::report(QStringLiteral("Saving the settings"), std::make_exception_ptr(Error(text, code)));
    else
        qCWarning(logPlatform).noquote() << text;
}

} // namespace ovrin
