#include "localbackend/LocalBackend.h"

#include "backend/AnalyticsRecords.h"
#include "backend/AuthRecords.h"
#include "backend/BackendCoding.h"
#include "backend/ReminderRecords.h"
#include "localbackend/DirectorReplies.h"
#include "localbackend/SessionStore.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace ovrin {

namespace {

// The link between two classes: the listener gives its timer this object name, and handleRequest
// finds the timer on the socket by it.
const char* const requestDeadlineName = "requestDeadline";

// Accepts the connections of the HTTP side. A connection gets a time limit to send a whole
// request, from its first byte (or its opening); one that is still half-sent then is dropped,
// so a client cannot hold the stand-in's memory and sockets by sending slowly.
class DeadlineTcpServer : public QTcpServer {
public:
    // The limit is fixed for the listener's life; a new value takes a new start().
    explicit DeadlineTcpServer(std::chrono::milliseconds limit)
        : m_limit(limit)
    {
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        // The listener is the parent, so sockets still open go when it is deleted.
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // A child of the socket, so the timer ends with the connection and cannot fire on a
        // deleted socket.
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QLatin1String(requestDeadlineName));
        deadline->setSingleShot(true);
        deadline->setInterval(m_limit);
        // abort() closes at once, without waiting for data still to be written.
        connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
        // Connected before the HTTP side reads, so the clock runs before a request is handled.
        connect(socket, &QTcpSocket::readyRead, deadline, [deadline] {
            // A running clock is not restarted, so more bytes do not buy more time: with a limit
            // of 5 seconds, bytes after 3 and 4 seconds leave the end at 5. Once handleRequest has
            // stopped the clock, the first bytes of the next request on the same connection start
            // it again.
            if (!deadline->isActive())
                deadline->start();
        });
        // Started at the opening too, so a connection that sends nothing is dropped as well.
        deadline->start();
        // An override of incomingConnection has to queue the socket itself, or the HTTP side would
        // not get it from the listener.
        addPendingConnection(socket);
    }

private:
    std::chrono::milliseconds m_limit;
};

} // namespace

// The HTTP side; lives on the backend's thread and hands every request to LocalBackend.
class LocalBackendServer : public QAbstractHttpServer {
public:
    explicit LocalBackendServer(LocalBackend& backend)
        : m_backend(backend)
    {
    }

    // Listens on 127.0.0.1; 0 when it cannot, and why.
    quint16 listenOnLoopback(quint16 port, std::chrono::milliseconds requestTimeLimit, QString& why)
    {
        // Created here and not in the constructor because this runs on the backend's thread, where
        // the listener and its sockets have to live.
        auto* listener = new DeadlineTcpServer(requestTimeLimit);
        if (!listener->listen(QHostAddress::LocalHost, port)) {
            why = listener->errorString();
            // Not handed over yet at this point, so it is still ours to delete.
            delete listener;
            return 0;
        }
        // From here on the HTTP server is the listener's parent and deletes it.
        bind(listener);
        // Port 0 asks the system for a free port, so the number returned can differ from the one
        // asked for.
        return listener->serverPort();
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        // The request arrived whole: its clock stops.
        if (auto* deadline = socket->findChild<QTimer*>(QLatin1String(requestDeadlineName), Qt::FindDirectChildrenOnly))
            deadline->stop();
        // Just the path of the URL is kept. A query string is therefore neither recorded nor part
        // of what scripts and endpoints are matched with.
        LocalBackend::RecordedRequest recorded{methodText(request.method()), request.url().path(),
                                               request.headers(), request.body()};
        // respond has released the mutex when it returns. The delay below thus holds up other
        // requests, which share this thread, but not calls from outside such as requests().
        const LocalBackend::Reply reply = m_backend.respond(recorded);
        // Holding the thread is what a slow backend looks like to the client.
        if (reply.delay.count() > 0)
            QThread::msleep(static_cast<unsigned long>(reply.delay.count()));
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        responder.writeHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
        // The length is written by hand because the responder sends the parts as given; on a
        // connection that stays open the client needs it to know where the body ends.
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
        for (const auto& [name, value] : reply.headers)
            responder.writeHeader(name, value);
        responder.writeBody(reply.body);
        // Tells the HTTP server that the request was dealt with, unknown paths included, as those
        // already got a 404 from route.
        return true;
    }

    // Has to be implemented, but there is nothing to do, because handleRequest returns true for
    // each request.
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    // The names match the method column of the endpoint table in route. "OTHER" is in no row, so
    // on a known path it leads to status 405.
    static QString methodText(QHttpServerRequest::Method method)
    {
        switch (method) {
        case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
        case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
        case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
        case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
        case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
        case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
        case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
        default: return QStringLiteral("OTHER");
        }
    }

    LocalBackend& m_backend;
};

namespace {

// Used for two things: how long a code is good for, and how long the window lasts in which code
// requests are counted.
constexpr int codeLifetimeSeconds = 10 * 60;
// The fifth wrong code discards the pending one.
constexpr int maxCodeAttempts = 5;
constexpr int maxCodeRequestsPerWindow = 5;

// The body of an error reply, as in {"message":"Not found"}.
QByteArray message(const QString& text)
{
    return json::compact(QJsonObject{{QStringLiteral("message"), text}});
}

// An address as the access-code line shows it: at most maxPrintedAddress characters, control
// characters shown as "?", so no address can flood or rewrite the terminal.
QString printableAddress(const QString& email)
{
    QString shown = email.left(LocalBackend::maxPrintedAddress);
    for (QChar& c : shown) {
        // Format characters include the marks that change writing direction, which could make the
        // line read differently from what it holds.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    // Characters are replaced one for one, so a difference in length can only come from the cut.
    if (email.size() > shown.size())
        shown += QStringLiteral("...");
    return shown;
}

// 32 random bytes from the system's generator, written as 64 hexadecimal digits.
QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts in 32-bit words, so 32 bytes are 8 of them. The length must stay a multiple
    // of 4, or the last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// A reply record as the backend sends it: the client's own record, keys in snake_case.
template <typename Record>
QByteArray wire(const Record& record)
{
    // Gives replies the key style that request bodies use, as in session_id.
    return json::compact(backend::convertKeysToSnakeCase(record.toJson()));
}

} // namespace

// Header names are compared without regard to case, as HTTP has it. Of several headers with one
// name, the first is returned.
std::optional<QByteArray> LocalBackend::RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// The recorded body for a test to look into. A body that is malformed, or is JSON but not an
// object, gives an empty object, so the result does not tell these cases apart.
QJsonObject LocalBackend::RecordedRequest::jsonBody() const
{
    try {
        return json::parse(body).toObject();
    } catch (const Error&) {
        return {};
    }
}

LocalBackend::LocalBackend(QObject* parent)
    : QObject(parent)
{
    // The thread gets its name before it starts; start() is what sets it running.
    m_thread.setObjectName(QStringLiteral("LocalBackend"));
}

LocalBackend::~LocalBackend()
{
    // Ends the thread before the members that its requests use are destroyed.
    stop();
}

// Returns the bound port, or 0 if it could not listen, with the reason in why. It must be called
// from a thread other than the backend's, since it waits for that thread.
quint16 LocalBackend::start(quint16 port, QString* why)
{
    // A second call while running returns the port in use and ignores the one asked for; why is
    // left as it was.
    if (m_server)
        return m_port;
    // Done before the thread starts, so the first request already finds the restored sessions.
    restore();
    // Made without a parent, because an object with a parent cannot be moved to another thread.
    m_server = new LocalBackendServer(*this);
    m_server->moveToThread(&m_thread);
    m_thread.start();
    quint16 bound = 0;
    // The lock covers just the reading of the limit and is released before the blocking call
    // below.
    const std::chrono::milliseconds limit = [this] {
        QMutexLocker lock(&m_mutex);
        return m_requestTimeLimit;
    }();
    QString refused;
    // Runs the listening on the backend's thread and waits for it to finish, which is what allows
    // the lambda to write to local variables by reference.
    QMetaObject::invokeMethod(
        m_server, [this, port, limit, &bound, &refused] { bound = m_server->listenOnLoopback(port, limit, refused); },
        Qt::BlockingQueuedConnection);
    m_port = bound;
    if (why)
        *why = refused;
    // Takes the server and the thread down again, so a later start() can try afresh, perhaps with
    // another port.
    if (bound == 0)
        stop();
    return bound;
}

// Does nothing when not running, so it can be called twice. Accounts, sessions, scripts and
// recorded requests stay in memory and are there after another start().
void LocalBackend::stop()
{
    if (!m_server)
        return;
    // The server is deleted on the thread it lives on, as its sockets and timers require. The
    // blocking call also waits for a request in progress, including its scripted delay, so no
    // handler runs afterwards.
    QMetaObject::invokeMethod(m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
    m_server = nullptr;
    m_thread.quit();
    m_thread.wait();
    m_port = 0;
}

// Useful after a successful start(); before that or after stop() the port in it is 0.
QString LocalBackend::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LocalBackend::setPrintsAccessCodes(bool prints)
{
    QMutexLocker lock(&m_mutex);
    m_printsCodes = prints;
}

void LocalBackend::setLogsRequests(bool logs)
{
    QMutexLocker lock(&m_mutex);
    m_logsRequests = logs;
}

// Applies to requests recorded from now on; those already in the log are not changed.
void LocalBackend::setKeepsRequestBodies(bool keeps)
{
    QMutexLocker lock(&m_mutex);
    m_keepsBodies = keeps;
}

// Takes effect at the next start(), which passes the limit on to the listener.
void LocalBackend::setRequestTimeLimit(std::chrono::milliseconds limit)
{
    QMutexLocker lock(&m_mutex);
    m_requestTimeLimit = limit;
}

// An empty folder means that nothing is read or written. Setting it while the backend runs affects
// later writes, but does not load what the folder holds.
void LocalBackend::setDataFolder(const QString& folder)
{
    QMutexLocker lock(&m_mutex);
    m_dataFolder = folder;
}

void LocalBackend::restore()
{
    QMutexLocker lock(&m_mutex);
    if (m_dataFolder.isEmpty())
        return;
    const SessionStore store(m_dataFolder);
    SessionStore::Contents contents;
    try {
        contents = store.read();
    } catch (const Error& error) {
        // The unreadable store is set aside and the backend starts empty, so a damaged file does
        // not stop it. The warning names the new place if there is one.
        const QString aside = store.setAside();
        qCWarning(logLocalbackend).noquote() << (QStringLiteral("[LocalBackend] The kept sessions cannot be read (%1); it starts without them%2")
                    .arg(error.message(), aside.isEmpty() ? QString() : QStringLiteral(", and keeps the file as ") + aside));
        return;
    }
    for (const SessionStore::Account& kept : contents.accounts) {
        // accountFor makes up an id and a creation time for a new account; the kept values then
        // replace them, so the client sees the same account as before.
        Account& account = accountFor(kept.email);
        account.id = kept.id;
        account.name = kept.name;
        account.created = kept.created;
        account.reminder = kept.reminder;
    }
    for (const SessionStore::Session& session : contents.sessions) {
        // After stop() and start() on one object the digests are already in memory. Adding them to
        // the order again would list a session twice and distort the count that issueToken limits.
        if (!m_tokens.contains(session.digest))
            m_sessionOrder.push_back(session.digest);
        m_tokens.insert(session.digest, session.email);
    }
}

// Writes the whole state anew after each change. The caller must hold m_mutex; locking it here as
// well would deadlock.
void LocalBackend::keep() const
{
    if (m_dataFolder.isEmpty())
        return;
    SessionStore::Contents contents;
    QSet<QString> signedIn;
    // Follows m_sessionOrder, so the file lists the oldest session first and a restored backend
    // drops sessions in the same order.
    for (const QByteArray& digest : m_sessionOrder) {
        const QString email = m_tokens.value(digest);
        contents.sessions.append(SessionStore::Session{digest, email});
        signedIn.insert(email);
    }
    // The accounts that can still be reached through a session.
    for (const Account& account : m_accounts) {
        // An account without a session is left out of the file. After a logout from its last
        // session it lives on in memory, but a restart forgets its name and reminder.
        if (!signedIn.contains(account.email))
            continue;
        contents.accounts.append(
            SessionStore::Account{account.id, account.email, account.name, account.created, account.reminder});
    }
    // A failed write is logged and no more: the request that caused it still succeeds, and the
    // state in memory stays right.
    try {
        SessionStore(m_dataFolder).write(contents);
    } catch (const Error& error) {
        qCWarning(logLocalbackend).noquote() << QStringLiteral("[LocalBackend] The sessions cannot be kept: ") + error.message();
    }
}

// Scripts wait in a queue, and respond takes the first that fits the path of a request.
void LocalBackend::scriptReply(ScriptedReply reply)
{
    QMutexLocker lock(&m_mutex);
    m_scripted.push_back(std::move(reply));
}

// A short form that leaves the path, the headers and the repeating at their defaults. It takes no
// lock itself, as the call at its end does.
void LocalBackend::scriptReply(int status, QByteArray body, std::chrono::milliseconds delay)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.delay = delay;
    scriptReply(std::move(reply));
}

// Hands out a copy made under the lock, so the caller can go through it while more requests come
// in.
QList<LocalBackend::RecordedRequest> LocalBackend::requests() const
{
    QMutexLocker lock(&m_mutex);
    return QList<RecordedRequest>(m_requests.begin(), m_requests.end());
}

void LocalBackend::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Gives the code without looking at its age, so one that has run out is still returned until
// verify() or a new request replaces or removes it.
std::optional<QString> LocalBackend::pendingAccessCode(const QString& email) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_codes.constFind(email);
    if (it == m_codes.constEnd())
        return std::nullopt;
    return it->code;
}

// Signs in without the code exchange, for a caller that needs a token at once. An account that
// exists is kept but gets the new name.
QString LocalBackend::signIn(const QString& email, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    accountFor(email).name = name;
    const QString token = issueToken(email);
    keep();
    return token;
}

// Moves the issue time back from now. An age of 600 seconds is enough for verify() to call the
// code expired. An address without a pending code is ignored.
void LocalBackend::ageAccessCode(const QString& email, std::chrono::seconds age)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_codes.find(email);
    if (it != m_codes.end())
        it->issued = QDateTime::currentDateTimeUtc().addSecs(-age.count());
}

// The same for the window of code requests: at 600 seconds the next request drops the window and
// counts from zero.
void LocalBackend::ageCodeRequests(const QString& email, std::chrono::seconds age)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_codeRequests.find(email);
    if (it != m_codeRequests.end())
        it->windowStart = QDateTime::currentDateTimeUtc().addSecs(-age.count());
}

LocalBackend::Reply LocalBackend::respond(const RecordedRequest& request)
{
    // Held until the reply is ready, so a request and the changes it makes are one step for calls
    // from other threads. The handlers below rely on it and do not lock.
    QMutexLocker lock(&m_mutex);
    // The log gets a copy, so leaving out its body does not take the body from the handlers.
    RecordedRequest logged = request;
    if (!m_keepsBodies)
        logged.body = QByteArray();
    m_requests.push_back(std::move(logged));
    // Drops the oldest entries once there are more than maxLoggedRequests, so a long run does not
    // grow without end.
    while (m_requests.size() > size_t(maxLoggedRequests))
        m_requests.pop_front();
    Reply reply;
    const auto scripted = std::find_if(m_scripted.begin(), m_scripted.end(), [&](const ScriptedReply& s) {
        // A script without a path fits any request. Scripts for other paths are passed over and
        // stay in the queue.
        return s.path.isEmpty() || s.path == request.path;
    });
    if (scripted != m_scripted.end()) {
        reply = Reply(scripted->status, scripted->body);
        reply.delay = scripted->delay;
        reply.headers = scripted->headers;
        // Erased only after its values were copied, since the iterator is invalid afterwards. A
        // repeating script stays and hides later ones for the same path. A scripted reply bypasses
        // route, so it needs no token and changes no account.
        if (!scripted->repeats)
            m_scripted.erase(scripted);
    } else {
        try {
            reply = route(request);
        } catch (const Error& error) {
            // Covers errors from handlers as well, such as a missing required field, so the client
            // gets a 400 with the reason.
            reply = Reply{400, message(error.message())};
        }
    }
    if (m_logsRequests)
        qCInfo(logLocalbackend).noquote() << QStringLiteral("[LocalBackend] %1 %2 %3").arg(request.method, request.path).arg(reply.status);
    return reply;
}

// The email of the account a request is signed in to, or none if the header is missing, is not of
// the Bearer kind or holds an unknown token.
std::optional<QString> LocalBackend::bearerAccount(const RecordedRequest& request) const
{
    const std::optional<QByteArray> header = request.header(QByteArrayLiteral("Authorization"));
    if (!header || !header->startsWith("Bearer "))
        return std::nullopt;
    // "Bearer " is 7 characters long, and the token starts after it. The table is keyed by digest,
    // so the token has to be digested before the look-up.
    const auto it = m_tokens.constFind(SessionStore::digest(QString::fromUtf8(header->mid(7))));
    if (it == m_tokens.constEnd())
        return std::nullopt;
    return *it;
}

// The caller gets the token itself, while memory and store hold its digest. m_tokens and
// m_sessionOrder have to change together, here and in logout. Writing to the store is left to the
// caller.
QString LocalBackend::issueToken(const QString& email)
{
    const QString token = randomToken();
    const QByteArray digest = SessionStore::digest(token);
    m_tokens.insert(digest, email);
    m_sessionOrder.push_back(digest);
    // The oldest sessions go once there are many.
    while (m_sessionOrder.size() > size_t(SessionStore::maxSessions)) {
        m_tokens.remove(m_sessionOrder.front());
        m_sessionOrder.pop_front();
    }
    return token;
}

// Finds the account or creates it, so it does not fail. The reference points into m_accounts; use
// it before another account is added, which may move the entries.
LocalBackend::Account& LocalBackend::accountFor(const QString& email)
{
    auto it = m_accounts.find(email);
    if (it == m_accounts.end()) {
        Account account;
        account.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        account.email = email;
        account.created = QDateTime::currentDateTimeUtc();
        it = m_accounts.insert(email, account);
    }
    return *it;
}

// Checks in a fixed order: the body, the path, the method, then the token. A malformed body on an
// unknown path therefore gets 400 and not 404.
LocalBackend::Reply LocalBackend::route(const RecordedRequest& request)
{
    const QString& path = request.path;
    const QString& method = request.method;

    QJsonObject body;
    // An empty body is allowed and counts as an empty object; a handler that needs fields reports
    // the first one missing.
    if (!request.body.isEmpty()) {
        QJsonValue parsed;
        try {
            parsed = json::parse(request.body);
        } catch (const Error&) {
            return Reply{400, message(QStringLiteral("Malformed JSON body"))};
        }
        if (!parsed.isObject())
            return Reply{400, message(QStringLiteral("The body must be a JSON object"))};
        body = parsed.toObject();
    }

    struct Endpoint {
        const char* method;
        const char* path;
    };
    // Each path stands here once with its one method. That lets the first match on the path settle
    // the matter: POST to /stats is a 405, while a path not listed is a 404.
    static const Endpoint endpoints[] = {
        {"POST", "/auth/request-code"}, {"POST", "/auth/verify"}, {"PUT", "/auth/profile"},
        {"POST", "/auth/logout"}, {"POST", "/reminders/schedule"}, {"GET", "/reminders/status"},
        {"POST", "/reminders/dismiss-banner"}, {"GET", "/stats"}, {"POST", "/analytics/track"},
        {"POST", "/ideadump"}, {"POST", "/contentmaster"}, {"POST", "/polisher"},
    };
    const auto known = std::find_if(std::begin(endpoints), std::end(endpoints),
                                    [&](const Endpoint& e) { return path == QLatin1String(e.path); });
    if (known == std::end(endpoints))
        return Reply{404, message(QStringLiteral("Not found"))};
    if (method != QLatin1String(known->method))
        return Reply{405, message(QStringLiteral("Method not allowed"))};

    // Handled before the token check, because a client asking for a code or sending one in has no
    // token yet.
    if (path == u"/auth/request-code")
        return requestCode(body);
    if (path == u"/auth/verify")
        return verify(body);

    const std::optional<QString> account = bearerAccount(request);
    // The idea dump also serves signed-out users; a token it is given must still be valid.
    if (path == u"/ideadump") {
        // No header means a signed-out user and goes on. A header that leads to no account is
        // refused, so a client with an ended session notices it.
        if (!account && request.header(QByteArrayLiteral("Authorization")))
            return Reply{401, message(QStringLiteral("Unauthorized"))};
        return director(request, account, body);
    }
    if (!account)
        return Reply{401, message(QStringLiteral("Unauthorized"))};

    if (path == u"/auth/profile")
        return updateProfile(*account, body);
    if (path == u"/auth/logout")
        return logout(request);
    if (path == u"/reminders/schedule")
        return scheduleReminder(*account, body);
    if (path == u"/reminders/status")
        return reminderStatus(*account);
    if (path == u"/reminders/dismiss-banner")
        return dismissBanner(*account);
    if (path == u"/stats")
        return stats(*account);
    if (path == u"/analytics/track")
        return track(*account, body);
    // What is left of the table is /contentmaster and /polisher. A path added to the table without
    // a branch above would land here and be answered as a polisher request.
    return director(request, account, body);
}

// Issues a code for an address, whether or not it has an account; the account is made when the
// code is verified.
LocalBackend::Reply LocalBackend::requestCode(const QJsonObject& body)
{
    const QString email = json::requiredString(body, QStringLiteral("email"));
    static const QRegularExpression address(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    if (!address.match(email).hasMatch())
        return Reply{400, message(QStringLiteral("Invalid email address"))};

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Windows that have run out hold nothing back; dropping them keeps the table small.
    m_codeRequests.removeIf([&now](const auto& entry) {
        // Runs over the entries of all addresses, not just this one. For this address it is also
        // what lets the count begin again after 600 seconds.
        return entry.value().windowStart.secsTo(now) >= codeLifetimeSeconds;
    });
    // A few codes per address within one lifetime of a code; more are refused.
    CodeRequests& requests = m_codeRequests[email];
    // A new entry has no start time yet. The window starts with its first request and is not moved
    // by later ones.
    if (!requests.windowStart.isValid())
        requests.windowStart = now;
    // Five requests pass and the sixth gets 429. The refusal comes before the code is touched, so
    // the last one sent stays good.
    if (requests.sent >= maxCodeRequestsPerWindow)
        return Reply{429, message(QStringLiteral("Too many requests"))};
    ++requests.sent;
    // A new code takes the place of the pending one, so an older message no longer helps, and its
    // wrong attempts count from zero.
    PendingCode& pending = m_codes[email];
    // Six digits with leading zeros: 42 becomes "000042". The code is text, and verify() compares
    // it as text.
    pending.code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    pending.issued = now;
    pending.attempts = 0;
    if (m_printsCodes)
        qCInfo(logLocalbackend).noquote() << QStringLiteral("[LocalBackend] Access code for %1: %2").arg(printableAddress(email), pending.code);
    return Reply{200, QByteArrayLiteral("{}")};
}

// Exchanges a code for a token. It makes the account on the first sign-in and finds it again
// later.
LocalBackend::Reply LocalBackend::verify(const QJsonObject& body)
{
    const QString email = json::requiredString(body, QStringLiteral("email"));
    const QString code = json::requiredString(body, QStringLiteral("code"));
    const QJsonObject device = json::requiredObject(body, QStringLiteral("device_config"));
    // The device's values are checked for being there and not used further.
    for (const char* key : {"platform", "form_factor", "os_version", "app_version"})
        json::requiredString(device, QLatin1String(key));

    const auto it = m_codes.find(email);
    if (it == m_codes.end() || it->code.isEmpty())
        return Reply{400, message(QStringLiteral("Invalid verification code"))};
    // Looked at before the code is compared, so a right code that comes too late gets 410. The
    // entry is then gone, and a second try gets 400.
    if (it->issued.secsTo(QDateTime::currentDateTimeUtc()) >= codeLifetimeSeconds) {
        m_codes.erase(it);
        return Reply{410, message(QStringLiteral("Verification code expired"))};
    }
    if (it->code != code) {
        ++it->attempts;
        // Four wrong codes leave the pending one in place. After the fifth even the right code is
        // refused, and a new one must be requested.
        if (it->attempts >= maxCodeAttempts)
            m_codes.erase(it);
        return Reply{400, message(QStringLiteral("Invalid verification code"))};
    }
    // A code works once; sending it again finds no entry.
    m_codes.erase(it);

    const Account& account = accountFor(email);
    // issueToken touches the tokens and not the accounts, so the reference to the account stays
    // good.
    const VerifyResponse reply{issueToken(email), APIUser{account.id, account.name, account.email, account.created}};
    keep();
    return Reply{200, wire(reply)};
}

LocalBackend::Reply LocalBackend::updateProfile(const QString& email, const QJsonObject& body)
{
    Account& account = accountFor(email);
    // A missing name throws before the assignment, so the old name stays and nothing is written.
    account.name = json::requiredString(body, QStringLiteral("name"));
    keep();
    return Reply{200, wire(APIUser{account.id, account.name, account.email, account.created})};
}

LocalBackend::Reply LocalBackend::logout(const RecordedRequest& request)
{
    const QByteArray header = request.header(QByteArrayLiteral("Authorization")).value_or(QByteArray());
    // route has already matched this header with an account, so the part after "Bearer " is a
    // known token.
    const QByteArray digest = SessionStore::digest(QString::fromUtf8(header.mid(7)));
    // Ends this one session; others of the same account go on. The digest has to leave both
    // tables, or keep() would write a session that has no email.
    m_tokens.remove(digest);
    m_sessionOrder.erase(std::remove(m_sessionOrder.begin(), m_sessionOrder.end(), digest), m_sessionOrder.end());
    keep();
    return Reply{200, QByteArrayLiteral("{}")};
}

LocalBackend::Reply LocalBackend::scheduleReminder(const QString& email, const QJsonObject& body)
{
    const ScheduleReminderRequest request = ScheduleReminderRequest::fromJson(body);
    // An account has one reminder. A new one replaces the old, including its mark that the banner
    // was dismissed.
    accountFor(email).reminder = Reminder{request.date, request.topic};
    keep();
    return Reply{200, wire(ReminderMessageResponse{QStringLiteral("Reminder scheduled")})};
}

LocalBackend::Reply LocalBackend::reminderStatus(const QString& email)
{
    const Account& account = accountFor(email);
    ReminderStatusResponse reply;
    reply.hasReminder = account.reminder.has_value();
    // A dismissed banner hides the banner alone; the reminder, its topic and its date are still
    // reported.
    reply.showBanner = account.reminder && !account.reminder->bannerDismissed;
    if (account.reminder) {
        reply.topic = account.reminder->topic;
        reply.date = account.reminder->date;
        const QDate day = QDate::fromString(account.reminder->date, QStringLiteral("yyyy-MM-dd"));
        // Counted in whole days from the local date: 0 for today, 1 for tomorrow, negative for a
        // day gone by. A date in another form is returned as text with daysUntil left unset.
        if (day.isValid())
            reply.daysUntil = QDate::currentDate().daysTo(day);
    }
    return Reply{200, wire(reply)};
}

LocalBackend::Reply LocalBackend::dismissBanner(const QString& email)
{
    Account& account = accountFor(email);
    // Dismissing without a reminder changes nothing and is still answered with success.
    if (account.reminder)
        account.reminder->bannerDismissed = true;
    keep();
    return Reply{200, wire(ReminderMessageResponse{QStringLiteral("Banner dismissed")})};
}

LocalBackend::Reply LocalBackend::stats(const QString& email)
{
    const Account& account = accountFor(email);
    // The counts come from director(). keep() does not write them, so they do not survive a
    // restart.
    return Reply{200, wire(AnalyticsStatsResponse{account.tokensIn, account.tokensOut, false})};
}

// Takes the editor's events. Opening hands out a session id, closing gives it back, and other
// known events are acknowledged without being stored.
LocalBackend::Reply LocalBackend::track(const QString& email, const QJsonObject& body)
{
    const QString eventText = json::requiredString(body, QStringLiteral("event_type"));
    const std::optional<AnalyticsEventType> event = analyticsEventTypeFromText(eventText);
    if (!event)
        return Reply{400, message(QStringLiteral("Unknown event type: ") + eventText)};

    AnalyticsTrackResponse reply{true, std::nullopt, std::nullopt};
    if (*event == AnalyticsEventType::editorClosed) {
        const QString session = json::requiredString(body, QStringLiteral("session_id"));
        // An id that is unknown and one that belongs to another account give the same answer. It
        // is status 200 with success set to false, so the client has to read the body.
        if (m_sessions.value(session) != email) {
            reply.success = false;
            reply.message = QStringLiteral("Unknown session");
        } else {
            // Removed on closing, so closing the same session twice reports it as unknown the
            // second time.
            m_sessions.remove(session);
            reply.message = QStringLiteral("Session closed");
        }
        return Reply{200, wire(reply)};
    }
    // Needed for events other than closing, which is identified by its session id alone and has
    // returned by now.
    json::requiredString(body, QStringLiteral("presentation_id"));
    if (*event == AnalyticsEventType::editorOpened) {
        const QString session = json::uuidText(QUuid::createUuid());
        // These are sessions of the editor, apart from the sign-in sessions in m_tokens, and they
        // are held in memory alone.
        m_sessions.insert(session, email);
        reply.sessionId = session;
    }
    return Reply{200, wire(reply)};
}

LocalBackend::Reply LocalBackend::director(const RecordedRequest& request, const std::optional<QString>& email,
                                           const QJsonObject& body)
{
    // The reply is built first. If the request is faulty the builder throws, and nothing is added
    // to the counts.
    QJsonObject reply;
    if (request.path == u"/ideadump")
        reply = localbackend::ideaDumpReply(body);
    else if (request.path == u"/contentmaster")
        reply = localbackend::contentMasterReply(body);
    else
        reply = localbackend::polisherReply(body);
    const QByteArray bytes = json::compact(reply);
    // Roughly four characters to a token, as the usage page counts them.
    if (email) {
        Account& account = accountFor(*email);
        // Whole division of the size in bytes: a body of 1000 bytes adds 250, one of 3 bytes adds
        // 0. An idea dump from a signed-out user is counted for nobody.
        account.tokensIn += request.body.size() / 4;
        account.tokensOut += bytes.size() / 4;
    }
    return Reply{200, bytes};
}

} // namespace ovrin
