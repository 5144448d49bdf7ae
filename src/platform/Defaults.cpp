#include "platform/Defaults.h"

#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/SettingsFormat.h"
#include "platform/SharedInstance.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ovrin {

namespace {

// The made shared store, written once more as the application object goes away.
Defaults* g_madeStore = nullptr;

void syncMadeStore()
{
    if (g_madeStore)
        g_madeStore->sync();
}

// Why a write of the settings file could not even be begun (its lock file, its partial file), as
// far as its folder tells: a full or read-only disk, a folder that may not be written; 0 where it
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

Defaults::Defaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(filePath, SettingsFormat::format()))
{
    // Written on the next turn of the event loop, where a failure is seen and said.
    m_writeSoon.setSingleShot(true);
    m_writeSoon.setInterval(0);
    connect(&m_writeSoon, &QTimer::timeout, this, &Defaults::sync);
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
    // QSettings writes on its own only from the event loop, which is over by then.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Defaults::sync);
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
        return store;
    });
}

QString Defaults::sharedFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Ovrin/defaults.ini");
}

bool Defaults::contains(const QString& key) const
{
    return m_settings->contains(storageKey(key));
}

QVariant Defaults::raw(const QString& key) const
{
    return m_settings->value(storageKey(key));
}

void Defaults::write(const QString& key, const QVariant& value)
{
    m_settings->setValue(storageKey(key), value);
    m_pending = true;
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
    if (!contains(key))
        return;
    m_settings->remove(storageKey(key));
    m_pending = true;
    writeSoon();
    Q_EMIT changed(key);
}

QStringList Defaults::keys() const
{
    QStringList result;
    for (const QString& k : m_settings->allKeys())
        result.append(userKey(k));
    return result;
}

void Defaults::writeSoon()
{
    if (!QCoreApplication::instance())
        return;
    if (QThread::currentThread() == thread())
        m_writeSoon.start();
    else
        QMetaObject::invokeMethod(&m_writeSoon, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

bool Defaults::sync()
{
    m_writeSoon.stop();
    m_settings->sync();
    // The last write tried since the last look tells (QSettings may have written on its own
    // meanwhile); where none was tried, changes not written mean the file could not even be
    // begun (its lock, its partial file).
    const SettingsFormat::Writes writes = SettingsFormat::writesOf(m_settings->fileName());
    const bool tried = writes.tried != m_writesSeen;
    m_writesSeen = writes.tried;
    const bool failed = tried ? writes.lastError != 0 : m_pending && m_settings->status() == QSettings::AccessError;
    if (!failed) {
        m_pending = false;
        m_unsavedSaid = false;
        return true;
    }
    // Said once until a write succeeds again: every change would otherwise say it anew.
    if (!m_unsavedSaid) {
        m_unsavedSaid = true;
        const int code = tried ? writes.lastError : whyNotBegun(m_settings->fileName());
        const QString cause = code ? plainCause(code) : QStringLiteral("the file could not be written");
        const QString text = QStringLiteral("Ovrin could not save its settings to %1: %2. The file is kept as it was; "
                                            "the changes are saved with the next one, or when Ovrin quits.")
                                 .arg(QDir::toNativeSeparators(m_settings->fileName()), cause);
        // An alert only while the application runs: at its end there is no window to say it in.
        if (QCoreApplication::instance() && QThread::currentThread() == thread() && thread()->loopLevel() > 0)
            ErrorBoundary::report(QStringLiteral("Saving the settings"), std::make_exception_ptr(Error(text, code)));
        else
            qCWarning(logPlatform).noquote() << text;
    }
    return false;
}

} // namespace ovrin
