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
#include <QSet>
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
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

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

// The texts of the large values last written to each settings file, for its next write: a library
// of themes kept there is not written out again, character by character, at every change. Used on
// the writer's one thread alone.
SettingsFormat::TextCache& textCacheOf(const QString& path)
{
    static QHash<QString, SettingsFormat::TextCache> caches;
    return caches[path];
}

// The settings file is a symbolic link that leads nowhere.
constexpr int danglingLink = ENOLINK;
// The settings file is past Defaults::largestFile.
constexpr int tooLarge = EFBIG;

// Why the settings file at `path` could not be read, in words that follow a colon.
QString readCause(int code, const QString& path)
{
    if (code == EISDIR)
        return QStringLiteral("a folder stands in its place");
    if (code == EINVAL)
        return QStringLiteral("it is not a regular file");
    if (code == danglingLink)
        return QStringLiteral("it is a link to %1, where there is no file").arg(QDir::toNativeSeparators(QFile::symLinkTarget(path)));
    if (code == tooLarge)
        return QStringLiteral("it is larger than the %1 MiB a settings file may be").arg(Defaults::largestFile >> 20);
    return plainCause(code);
}

// A cause a person can act on: the room, a right, a read.
QString unsavedCause(int code, bool atRead, const QString& path)
{
    if (code == ETIMEDOUT)
        return QStringLiteral("the disk did not answer in time");
    if (atRead)
        return QStringLiteral("the file could not be read: ") + readCause(code, path);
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
        const int code = error.systemError() ? error.systemError() : EIO;
        // A link that leads nowhere is someone's settings elsewhere, not a first launch.
        struct stat link {};
        if (noFile(code) && ::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return {{}, danglingLink};
        return {{}, code};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > Defaults::largestFile) {
        ::close(descriptor);
        return {{}, tooLarge};
    }
    SettingsRead read;
    read.bytes.reserve(qsizetype(status.st_size));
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

// A list's entries by ids that tell each from the others, also where one id stands twice.
QList<Defaults::Entry> distinct(QList<Defaults::Entry> entries)
{
    QHash<QString, int> seen;
    for (Defaults::Entry& entry : entries) {
        if (const int before = seen[entry.id]++; before > 0)
            entry.id += QChar(0) + QString::number(before);
    }
    return entries;
}

// The ids of `ours` that stand in the same order as in `base`: the entries this store kept where
// they were. The longest such run; past a size where that costs too much, every entry both hold.
QSet<QString> keptInPlace(const QList<Defaults::Entry>& base, const QList<Defaults::Entry>& ours)
{
    QSet<QString> kept;
    const qsizetype rows = base.size();
    const qsizetype columns = ours.size();
    if (rows * columns > 4'000'000) {
        QSet<QString> inBase;
        for (const Defaults::Entry& entry : base)
            inBase.insert(entry.id);
        for (const Defaults::Entry& entry : ours)
            if (inBase.contains(entry.id))
                kept.insert(entry.id);
        return kept;
    }
    // The longest common run, from the back: length[i][j] for base from i and ours from j.
    std::vector<quint32> length(size_t((rows + 1) * (columns + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> quint32& { return length[size_t(i * (columns + 1) + j)]; };
    for (qsizetype i = rows - 1; i >= 0; --i)
        for (qsizetype j = columns - 1; j >= 0; --j)
            at(i, j) = base.at(i).id == ours.at(j).id ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    for (qsizetype i = 0, j = 0; i < rows && j < columns;) {
        if (base.at(i).id == ours.at(j).id) {
            kept.insert(ours.at(j).id);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

// The id an entry of a list had before distinct() told it from others of the same id.
QString ownId(const QString& id)
{
    const qsizetype cut = id.indexOf(QChar(0));
    return cut < 0 ? id : id.left(cut);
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
    // Its place in the order the writes run.
    quint64 number = 0;
    quint64 version = 0;
    // The keys changed since the file was last read or written: set to these values, or removed.
    QSettings::SettingsMap set;
    QStringList removed;
    // The lists among them, changed entry by entry from what the file held as this store last read
    // or wrote it.
    QHash<QString, ListForm> lists;
    QSettings::SettingsMap base;
    // The entries of those lists this store removed on purpose.
    QHash<QString, QSet<QString>> removedEntries;
    // The file's text and values as this store last read or wrote it: where the file still holds
    // that text, its values need no reading again.
    QByteArray knownText;
    QSettings::SettingsMap knownValues;
    // The error number, -1 for a failure that gave none; set before `done` is released.
    int error = 0;
    // The failure was the file's read, before anything was written.
    bool atRead = false;
    // What the file holds now, once written, and its text.
    QSettings::SettingsMap written;
    QByteArray writtenText;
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
        m_read = m_values;
        m_readText = read.bytes;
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

void Defaults::write(const QString& key, const QVariant& value, const ListForm* list, const QSet<QString>& removed)
{
    const std::optional<QList<Entry>> entries = list ? list->parted(value) : std::nullopt;
    {
        const QMutexLocker locked(&m_lock);
        const QString stored = storageKey(key);
        ++m_version;
        if (list)
            m_lists.insert(stored, *list);
        else
            m_lists.remove(stored);
        if (entries) {
            // An entry removed and listed again is no longer removed.
            QHash<QString, quint64>& gone = m_removed[stored];
            for (const QString& id : removed)
                gone.insert(id, m_version);
            for (const Entry& entry : *entries)
                gone.remove(entry.id);
            if (gone.isEmpty())
                m_removed.remove(stored);
        } else {
            m_removed.remove(stored);
        }
        m_values.insert(stored, value);
        m_changed.insert(stored, m_version);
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

Defaults::ListForm Defaults::textsForm(qsizetype most)
{
    Defaults::ListForm form;
    form.parted = [](const QVariant& value) -> std::optional<QList<Defaults::Entry>> {
        QList<Defaults::Entry> entries;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            return entries;
        case QMetaType::QString:
            // The INI form reads a one-element list back as a plain text.
            return QList<Defaults::Entry>{{value.toString(), value}};
        case QMetaType::QStringList:
            for (const QString& text : value.toStringList())
                entries.append({text, text});
            return entries;
        default:
            return std::nullopt;
        }
    };
    form.joined = [](const QList<QVariant>& values) {
        QStringList texts;
        for (const QVariant& value : values)
            texts.append(value.toString());
        return QVariant(texts);
    };
    form.most = most;
    return form;
}

void Defaults::setBool(const QString& key, bool value) { write(key, value); }
void Defaults::setInt(const QString& key, qint64 value) { write(key, value); }
void Defaults::setDouble(const QString& key, double value) { write(key, value); }
void Defaults::setString(const QString& key, const QString& value) { write(key, value); }
void Defaults::setData(const QString& key, const QByteArray& value) { write(key, value); }
void Defaults::setStringList(const QString& key, const QStringList& value, qsizetype most, const QSet<QString>& removed)
{
    const ListForm form = textsForm(most);
    write(key, value, &form, removed);
}

void Defaults::setList(const QString& key, const QVariant& value, const ListForm& form, const QSet<QString>& removed)
{
    write(key, value, &form, removed);
}

QVariant Defaults::mergedList(const QVariant& base, const QVariant& ours, const QVariant& theirs, const ListForm& form,
                              const QSet<QString>& removed)
{
    const std::optional<QList<Entry>> oursParted = form.parted(ours);
    const std::optional<QList<Entry>> theirsParted = form.parted(theirs);
    if (!oursParted || !theirsParted)
        return ours;
    const QList<Entry> mine = distinct(*oursParted);
    const QList<Entry> before = distinct(form.parted(base).value_or(QList<Entry>()));
    QHash<QString, QVariant> inBase;
    for (const Entry& entry : before)
        inBase.insert(entry.id, entry.value);
    QHash<QString, QVariant> inOurs;
    for (const Entry& entry : mine)
        inOurs.insert(entry.id, entry.value);
    const QSet<QString> kept = keptInPlace(before, mine);

    // Theirs, less what this store removed and what it put elsewhere; an entry both kept with this
    // store's value where it changed it. One this store's list lacks but that it did not remove (cut
    // off by its bound, or never taken in) stays: the bound holds for the merged list alone. Where
    // this store lists an entry, the copies it lists are all there are.
    QList<Entry> merged;
    for (Entry entry : distinct(*theirsParted)) {
        const auto own = inOurs.constFind(entry.id);
        if (own == inOurs.cend()) {
            if (removed.contains(ownId(entry.id)) || inOurs.contains(ownId(entry.id)))
                continue;
        } else if (!kept.contains(entry.id)) {
            continue;
        } else if (*own != inBase.value(entry.id)) {
            entry.value = *own;
        }
        merged.append(entry);
    }
    // What this store added or moved, after the entry it follows here.
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (kept.contains(mine.at(i).id))
            continue;
        qsizetype at = 0;
        for (qsizetype back = i - 1; back >= 0 && at == 0; --back) {
            const QString& id = mine.at(back).id;
            const auto found = std::find_if(merged.cbegin(), merged.cend(), [&](const Entry& entry) { return entry.id == id; });
            if (found != merged.cend())
                at = found - merged.cbegin() + 1;
        }
        merged.insert(at, mine.at(i));
    }
    if (form.most >= 0 && merged.size() > form.most)
        merged.resize(form.most);
    QList<QVariant> values;
    values.reserve(merged.size());
    for (const Entry& entry : merged)
        values.append(entry.value);
    return form.joined(values);
}

void Defaults::remove(const QString& key)
{
    {
        const QMutexLocker locked(&m_lock);
        if (m_values.remove(storageKey(key)) == 0)
            return;
        m_lists.remove(storageKey(key));
        m_removed.remove(storageKey(key));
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

quint64 Defaults::changesSoFar() const
{
    const QMutexLocker locked(&m_lock);
    return m_version;
}

bool Defaults::written(quint64 changes) const
{
    const QMutexLocker locked(&m_lock);
    return m_savedVersion >= changes;
}

void Defaults::forgetUnsaved()
{
    const QMutexLocker locked(&m_lock);
    m_savedVersion = m_version;
}

void Defaults::writeAgain()
{
    if (!m_writing && unsaved())
        startWrite(true);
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
        if (const auto value = m_values.constFind(it.key()); value != m_values.cend()) {
            write->set.insert(it.key(), *value);
            if (const auto list = m_lists.constFind(it.key()); list != m_lists.cend()) {
                write->lists.insert(it.key(), *list);
                if (const auto base = m_read.constFind(it.key()); base != m_read.cend())
                    write->base.insert(it.key(), *base);
                if (const auto gone = m_removed.constFind(it.key()); gone != m_removed.cend())
                    write->removedEntries.insert(it.key(), QSet<QString>(gone->keyBegin(), gone->keyEnd()));
            }
        } else {
            write->removed.append(it.key());
        }
    }
    write->version = m_version;
    write->number = ++m_writesQueued;
    write->knownText = m_readText;
    write->knownValues = m_read;
    write->finished = QtConcurrent::run(writerPool(), [write, path = m_path] {
        // The file as it stands, with this store's changes put in: what other writers put there stays.
        const FolderLock locked(path);
        const SettingsRead read = readSettings(path);
        if (read.error != 0 && !noFile(read.error)) {
            // What could not be read is never written over.
            write->error = read.error;
            write->atRead = true;
        } else {
            QSettings::SettingsMap values = read.bytes == write->knownText ? write->knownValues : SettingsFormat::values(read.bytes);
            for (auto it = write->set.cbegin(); it != write->set.cend(); ++it) {
                const auto list = write->lists.constFind(it.key());
                values.insert(it.key(), list == write->lists.cend()
                                            ? it.value()
                                            : mergedList(write->base.value(it.key()), it.value(), values.value(it.key()), *list,
                                                         write->removedEntries.value(it.key())));
            }
            for (const QString& key : std::as_const(write->removed))
                values.remove(key);
            // What the file holds already is not written again.
            const QByteArray text = SettingsFormat::text(values, &textCacheOf(path));
            const std::optional<WholeFile::Failure> failure = text == read.bytes ? std::nullopt : WholeFile::write(path, text);
            write->error = !failure ? 0 : failure->systemError ? failure->systemError : -1;
            if (!failure) {
                write->written = std::move(values);
                write->writtenText = text;
            }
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
    const int error = write->error > 0 ? write->error : write->error < 0 ? whyNotBegun(m_path) : 0;
    noteOutcome(error, write->atRead);
    if (error != 0) {
        sayUnsaved(error);
        return false;
    }
    tell(takeInWritten(*write));
    return true;
}

void Defaults::noteOutcome(int error, bool atRead)
{
    const QMutexLocker locked(&m_lock);
    m_lastError = error;
    m_lastErrorAtRead = atRead;
}

void Defaults::tell(const QStringList& keys)
{
    if (keys.isEmpty())
        return;
    if (QThread::currentThread() == thread()) {
        for (const QString& key : keys)
            Q_EMIT changed(key);
        return;
    }
    // Told where its observers live; at the process's end, where no event loop runs any more,
    // there is no one left to tell.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(this, [this, keys] { tell(keys); }, Qt::QueuedConnection);
}

bool Defaults::awaitWrite(QDeadlineTimer deadline)
{
    if (!m_writing)
        return true;
    if (!m_writing->done.tryAcquire(1, int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        {
            const QMutexLocker locked(&m_lock);
            m_lastError = ETIMEDOUT;
        }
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
    for (auto list = m_removed.begin(); list != m_removed.end();) {
        for (auto it = list->begin(); it != list->end();)
            it = it.value() <= ended.version ? list->erase(it) : std::next(it);
        list = list->isEmpty() ? m_removed.erase(list) : std::next(list);
    }
    // The file as an earlier write found it is older than what a later one, taken in already, found.
    if (ended.number <= m_writeTakenIn)
        return takenIn;
    m_writeTakenIn = ended.number;
    m_read = ended.written;
    m_readText = ended.writtenText;
    const auto takeIn = [&](const QString& key, const QVariant& value) {
        const auto held = m_values.constFind(key);
        if (held == m_values.cend() || !writtenAlike(*held, value)) {
            m_values.insert(key, value);
            takenIn.append(userKey(key));
        }
    };
    // The entries of a list removed since this write was queued.
    const auto removedSince = [&](const QString& key) {
        const QHash<QString, quint64> gone = m_removed.value(key);
        return QSet<QString>(gone.keyBegin(), gone.keyEnd());
    };
    // This store's own changes stand as it holds them; every other key is as the file has it.
    const auto ours = [&](const QString& key) {
        return m_changed.contains(key) || ended.set.contains(key) || ended.removed.contains(key);
    };
    for (auto it = ended.written.cbegin(); it != ended.written.cend(); ++it) {
        // A list this write changed entry by entry holds the others' entries too: taken in, with
        // what this store changed in it since.
        if (const auto list = ended.lists.constFind(it.key()); list != ended.lists.cend()) {
            if (!m_changed.contains(it.key()))
                takeIn(it.key(), it.value());
            else if (const auto held = m_values.constFind(it.key()); held != m_values.cend())
                takeIn(it.key(), mergedList(ended.set.value(it.key()), *held, it.value(), *list, removedSince(it.key())));
            continue;
        }
        if (!ours(it.key()))
            takeIn(it.key(), it.value());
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
    tell(takenIn);
    const int error = ended->error > 0 ? ended->error : ended->error < 0 ? whyNotBegun(m_path) : 0;
    noteOutcome(error, ended->atRead);
    if (error == 0) {
        const QMutexLocker locked(&m_lock);
        m_unsavedSaid = false;
    } else if (!ended->saidByCaller) {
        sayUnsaved(error);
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
    if (!awaitWrite(deadline))
        return false;
    const QMutexLocker locked(&m_lock);
    return m_lastError == 0;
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
                co_return unsavedCause(ETIMEDOUT, false, m_path);
            auto ended = qCoro(this, &Defaults::writeEnded, std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
            co_await std::move(ended);
            if (!self)
                co_return std::nullopt;
        }
        if (written())
            co_return std::nullopt;
        if (tried) {
            const QMutexLocker locked(&m_lock);
            if (m_lastError != 0)
                co_return unsavedCause(m_lastError, m_lastErrorAtRead, m_path);
        }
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
                              .arg(QDir::toNativeSeparators(m_path), unsavedCause(code, code == m_lastError && m_lastErrorAtRead, m_path));
    // At the end there is no later write to promise.
    if (m_ending)
        return start + QStringLiteral(" The file is kept as it was; the changes made since it was last saved are lost.");
    return start + QStringLiteral(" The file is kept as it was; the changes are saved with the next one, or when Ovrin quits.");
}

QString Defaults::unsavedRemedy() const
{
    const QMutexLocker locked(&m_lock);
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
                             .arg(QDir::toNativeSeparators(m_path), readCause(code, m_path));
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
    QString text;
    bool ending = false;
    {
        // Said once until a write succeeds again, every change would otherwise say it anew; and once
        // more at the end, where the promise of a later write no longer holds.
        const QMutexLocker locked(&m_lock);
        if (m_unsavedSaid && !(m_ending && !m_endSaid))
            return;
        m_unsavedSaid = true;
        m_endSaid = m_ending;
        ending = m_ending;
        text = unsavedText(code);
    }
    // An alert only while the application runs: at its end there is no window to say it in.
    if (QCoreApplication::instance() && QThread::currentThread() == thread() && thread()->loopLevel() > 0 && !ending)
        ErrorBoundary::report(QStringLiteral("Saving the settings"), std::make_exception_ptr(Error(text, code)));
    else
        qCWarning(logPlatform).noquote() << text;
}

} // namespace ovrin
