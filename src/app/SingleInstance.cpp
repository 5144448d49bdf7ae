#include "app/SingleInstance.h"

#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ovrin {

namespace {

const QByteArray acknowledgement = QByteArrayLiteral("ok");
constexpr int lengthSize = 4;

// What a quit keeps for the next start: one file per quit, written whole under a name of its own.
const QString keptPrefix = QStringLiteral("handed-on-");
const QString keptSuffix = QStringLiteral(".json");
// Far more than any quit keeps; a file past it is not one of ours.
constexpr qint64 maximumKeptSize = 256 * 1024 * 1024;

// Held while a start finds out whether an instance runs, and listens if none does. The system lets
// go of it when the process ends, however it ends, so none is ever left stale; and taking it
// writes nothing, so a full disk does not stop it.
class StartLock {
public:
    StartLock() = default;
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    ~StartLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    // 0 once held; EWOULDBLOCK while another start held it until `deadline`; else the error
    // number of the lock's file that could not be made or locked.
    int take(const QString& path, const QDeadlineTimer& deadline)
    {
        m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_descriptor < 0)
            return errno;
        while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return errno;
            if (deadline.hasExpired())
                return EWOULDBLOCK;
            // Another start holds it for the moment its hand-over takes.
            QThread::msleep(10);
        }
        return 0;
    }

private:
    int m_descriptor = -1;
};

// Writes `bytes` and waits for the running instance's answer.
bool sendMessage(QLocalSocket& socket, const QByteArray& bytes, int answerTimeout)
{
    QDeadlineTimer deadline(answerTimeout);
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    while (socket.bytesAvailable() < acknowledgement.size() && socket.state() == QLocalSocket::ConnectedState
           && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return socket.read(acknowledgement.size()) == acknowledgement;
}

// How many bytes a path adds to a message's JSON array.
qsizetype messageCost(const QUrl& file)
{
    return QJsonDocument(QJsonArray{file.toLocalFile()}).toJson(QJsonDocument::Compact).size() - 1;
}

} // namespace

// The server side, on the listening thread: reads each connection's one message, answers it and
// posts its list to the instance on the GUI thread.
class SingleInstance::Listener : public QObject {
public:
    Listener(SingleInstance& instance, int answerTimeout)
        : m_instance(instance)
        , m_answerTimeout(answerTimeout)
    {
    }

    bool listen(const QString& path, QString* error)
    {
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(path)) {
            *error = server->errorString();
            delete server;
            return false;
        }
        connect(server, &QLocalServer::newConnection, this, [this, server] { acceptConnections(server); });
        return true;
    }

private:
    void acceptConnections(QLocalServer* server);
    void read(QLocalSocket* socket);

    SingleInstance& m_instance;
    int m_answerTimeout;
};

SingleInstance::SingleInstance(QStringList folders, int answerTimeout, QObject* parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_answerTimeout(answerTimeout)
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

void SingleInstance::stopListening()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_listener, [listener = m_listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_listener = nullptr;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

std::optional<int> SingleInstance::handOverOrListen(const QList<QUrl>& files)
{
    if (m_folders.isEmpty()) {
        try {
            m_folders = AppPaths::instanceFolders();
        } catch (const Error& error) {
            return fail(error.message());
        }
    }

    // Two starts at the same moment must not both find no instance and both listen: a start holds
    // the locks of all its folders while it looks for an instance and, finding none, starts
    // listening in them all. Every start takes them in the same order (the runtime folder's
    // first), so two starts never each hold a lock the other waits for.
    const QDeadlineTimer deadline(m_answerTimeout);
    std::vector<std::unique_ptr<StartLock>> locks;
    QStringList usable;
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        const QString& folder = m_folders[i];
        QString why;
        if (QFile::encodeName(folder + QStringLiteral("/instance")).size() > maximumSocketPathLength) {
            why = QStringLiteral("The path of its socket is longer than %1 bytes: %2")
                      .arg(maximumSocketPathLength)
                      .arg(folder + QStringLiteral("/instance"));
        } else {
            auto lock = std::make_unique<StartLock>();
            const int error = lock->take(folder + QStringLiteral("/instance.lock"), deadline);
            if (error == EWOULDBLOCK)
                return fail(QStringLiteral("Another start of Ovrin did not finish in time."));
            if (error == 0) {
                locks.push_back(std::move(lock));
                usable.append(folder);
                continue;
            }
            why = QStringLiteral("Its lock cannot be made in %1: %2").arg(QDir::toNativeSeparators(folder), systemMessage(error));
        }
        // Left out while another remains: no other start can use it either.
        if (usable.isEmpty() && i == m_folders.size() - 1)
            return fail(why);
        qCWarning(logApp).noquote() << QStringLiteral("[SingleInstance] The lock and socket are not kept in %1: %2").arg(folder, why);
    }
    m_folders = usable;

    // Whoever holds the locks takes what an earlier quit kept, so it opens in one process only.
    const QList<QUrl> kept = takeKept();
    for (const QString& folder : std::as_const(m_folders)) {
        m_socketPath = folder + QStringLiteral("/instance");
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(m_answerTimeout)) {
            if (!kept.isEmpty() && !handOnKept(kept))
                keepForNextStart({kept});
            return handOver(socket, files);
        }
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) {
            if (!kept.isEmpty())
                keepForNextStart({kept});
            return fail(QStringLiteral("Cannot reach the running Ovrin: ") + socket.errorString());
        }
    }

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("SingleInstance"));
    m_listener = new Listener(*this, m_answerTimeout);
    m_listener->moveToThread(m_thread.get());
    m_thread->start();
    m_socketPath.clear();
    QString listenError;
    for (const QString& folder : std::as_const(m_folders)) {
        const QString path = folder + QStringLiteral("/instance");
        // A socket nobody answers on was left by a process that ended without removing it.
        QLocalServer::removeServer(path);
        bool listening = false;
        QString error;
        QMetaObject::invokeMethod(
            m_listener, [&] { listening = m_listener->listen(path, &error); }, Qt::BlockingQueuedConnection);
        if (listening) {
            if (m_socketPath.isEmpty())
                m_socketPath = path;
            continue;
        }
        listenError = QStringLiteral("Cannot listen on %1: %2").arg(path, error);
        qCWarning(logApp).noquote() << QStringLiteral("[SingleInstance] ") + listenError;
    }
    if (m_socketPath.isEmpty()) {
        stopListening();
        if (!kept.isEmpty())
            keepForNextStart({kept});
        return fail(listenError);
    }
    // The first hand-over this instance opens.
    if (!kept.isEmpty())
        m_waiting.append(kept);
    // Once the event loop has ended nothing handed over would open: a later start runs on its own.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
    return std::nullopt;
}

std::optional<int> SingleInstance::handOver(QLocalSocket& socket, const QList<QUrl>& files)
{
    const QByteArray bytes = message(files);
    if (bytes.size() - lengthSize > qsizetype(maximumMessageSize))
        return fail(QStringLiteral("Too many files to hand over to the running Ovrin."));
    if (sendMessage(socket, bytes, m_answerTimeout))
        return 0;
    return fail(QStringLiteral("Ovrin is already running but did not answer."));
}

bool SingleInstance::handOnKept(const QList<QUrl>& files)
{
    // Each message within what the running instance reads, each on a connection of its own.
    const qsizetype room = qsizetype(maximumMessageSize) - 2;
    qsizetype first = 0;
    while (first < files.size()) {
        qsizetype end = first;
        qsizetype size = 0;
        while (end < files.size() && (end == first || size + messageCost(files[end]) <= room))
            size += messageCost(files[end++]);
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (!socket.waitForConnected(m_answerTimeout)
            || !sendMessage(socket, message(files.mid(first, end - first)), m_answerTimeout)) {
            // What was not answered waits for the next start again.
            if (first > 0)
                keepForNextStart({files.mid(first)});
            return first > 0;
        }
        first = end;
    }
    return true;
}

bool SingleInstance::keepForNextStart(const QList<QList<QUrl>>& lists)
{
    const QList<QUrl> files = eachFileOnce(lists);
    if (files.isEmpty())
        return true;
    static std::atomic<int> written = 0;
    QString path;
    do
        path = m_folders.first() + u'/' + keptPrefix + QString::number(QCoreApplication::applicationPid()) + u'-'
            + QString::number(++written) + keptSuffix;
    while (QFileInfo::exists(path));
    if (const std::optional<WholeFile::Failure> failure = WholeFile::write(path, message(files).mid(lengthSize))) {
        m_error = QStringLiteral("Cannot keep the files for the next start: ") + failure->reason;
        return false;
    }
    return true;
}

QList<QUrl> SingleInstance::takeKept()
{
    QList<QUrl> taken;
    QSet<QUrl> seen;
    for (const QString& folder : std::as_const(m_folders)) {
        // Oldest first: in the order the quits kept them.
        const QFileInfoList kept = QDir(folder).entryInfoList({keptPrefix + u'*' + keptSuffix}, QDir::Files | QDir::Hidden,
                                                              QDir::Time | QDir::Reversed);
        for (const QFileInfo& info : kept) {
            QFile file(info.filePath());
            std::optional<QList<QUrl>> read;
            if (info.size() <= maximumKeptSize && file.open(QIODevice::ReadOnly))
                read = files(file.readAll());
            file.close();
            QFile::remove(info.filePath());
            if (!read) {
                qCWarning(logApp).noquote() << QStringLiteral("[SingleInstance] Dropped a malformed list of files kept for this start");
                continue;
            }
            for (const QUrl& url : std::as_const(*read))
                if (!seen.contains(url)) {
                    seen.insert(url);
                    taken.append(url);
                }
        }
    }
    return taken;
}

std::optional<int> SingleInstance::fail(const QString& reason)
{
    m_error = reason;
    qCritical("Ovrin cannot start: %s", qPrintable(reason));
    return 1;
}

QList<QUrl> SingleInstance::eachFileOnce(const QList<QList<QUrl>>& lists)
{
    QList<QUrl> files;
    QSet<QUrl> seen;
    for (const QList<QUrl>& list : lists)
        for (const QUrl& file : list)
            if (!seen.contains(file)) {
                seen.insert(file);
                files.append(file);
            }
    return files;
}

QByteArray SingleInstance::message(const QList<QUrl>& files)
{
    QJsonArray paths;
    for (const QUrl& file : files)
        paths.append(file.toLocalFile());
    const QByteArray json = QJsonDocument(paths).toJson(QJsonDocument::Compact);
    QByteArray bytes(lengthSize, '\0');
    qToBigEndian<quint32>(quint32(json.size()), bytes.data());
    return bytes + json;
}

std::optional<QList<QUrl>> SingleInstance::files(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QUrl> files;
    for (const QJsonValue& value : document.array()) {
        const QString path = value.toString();
        if (!value.isString() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            return std::nullopt;
        files.append(QUrl::fromLocalFile(path));
    }
    return files;
}

void SingleInstance::Listener::acceptConnections(QLocalServer* server)
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that stalls is not waited for.
        QTimer::singleShot(m_answerTimeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        read(socket);
    }
}

void SingleInstance::Listener::read(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < lengthSize)
        return;
    const quint32 length = qFromBigEndian<quint32>(socket->peek(lengthSize).constData());
    std::optional<QList<QUrl>> received;
    if (length <= maximumMessageSize) {
        if (socket->bytesAvailable() < lengthSize + qint64(length))
            return;
        socket->skip(lengthSize);
        received = SingleInstance::files(socket->read(length));
    }
    // Nothing in the connection is read any more: its one message is answered or dropped.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (!received) {
        qCWarning(logApp).noquote() << QStringLiteral("[SingleInstance] Dropped a malformed hand-over");
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Queued for the GUI thread before it is acknowledged: once the sender hears "ok", its list
    // is there.
    QMetaObject::invokeMethod(
        &m_instance, [&instance = m_instance, files = *received] { instance.deliver(files); }, Qt::QueuedConnection);
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
}

void SingleInstance::setReceiver(Receiver receiver)
{
    m_receiver = std::move(receiver);
    const QList<QList<QUrl>> waiting = std::exchange(m_waiting, {});
    for (const QList<QUrl>& files : waiting)
        deliver(files);
}

QList<QList<QUrl>> SingleInstance::endHandOvers()
{
    stopListening();
    m_ended = true;
    // Those the listener had answered and sent this thread's way before it stopped.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return std::exchange(m_waiting, {});
}

void SingleInstance::deliver(const QList<QUrl>& files)
{
    if (!m_receiver || m_ended) {
        m_waiting.append(files);
        return;
    }
    ErrorBoundary::guard(QStringLiteral("SingleInstance"), [&] { m_receiver(files); });
}

} // namespace ovrin
