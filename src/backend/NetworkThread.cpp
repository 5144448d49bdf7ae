#include "backend/NetworkThread.h"

#include "platform/Log.h"
#include "platform/OnDemandLibrary.h"

#include <QMetaObject>
#include <QUrl>

// The library's functions are called through pointers: its checking macros would rename them.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace ovrin {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl is opened on first use, as it and the many libraries it links would otherwise be
// loaded at every start of the program, also the many that never reach the backend.
struct LibCurl {
    OnDemandLibrary library{OVRIN_LIBCURL_SONAME};
    OVRIN_ON_DEMAND_FUNCTION(library, curl_global_init);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_easy_init);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_easy_cleanup);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_easy_setopt);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_easy_getinfo);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_easy_strerror);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_version_info);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_slist_append);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_slist_free_all);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_init);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_cleanup);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_add_handle);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_remove_handle);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_perform);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_poll);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_wakeup);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_info_read);
    OVRIN_ON_DEMAND_FUNCTION(library, curl_multi_timeout);
    bool ready = false;
    bool tooOld = false;

    LibCurl()
    {
        if (!library.isComplete())
            return;
        // The options every request sets (CURLOPT_PROTOCOLS_STR, CURLOPT_QUICK_EXIT) came with 7.87.
        const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
        tooOld = !version || version->version_num < minimumVersion;
        ready = !tooOld && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }

    static constexpr unsigned minimumVersion = 0x075700;
};

const LibCurl& libcurl()
{
    static const LibCurl loaded;
    if (loaded.tooOld)
        throw TransportFailure(TransportFailure::Kind::noReply,
                               QStringLiteral("The network library %1 is older than version 7.87, which Ovrin needs.")
                                   .arg(QLatin1String(OVRIN_LIBCURL_SONAME)));
    if (!loaded.ready)
        throw TransportFailure(TransportFailure::Kind::noReply,
                               QStringLiteral("The network library %1 cannot be used: %2")
                                   .arg(QLatin1String(OVRIN_LIBCURL_SONAME), loaded.library.errorString()));
    return loaded;
}

const QString timedOut = QStringLiteral("The request timed out.");
const QString notConnected = QStringLiteral("The connection to the backend was not made in time.");
const QString notSecured = QStringLiteral("The secure connection to the backend was not made in time.");

bool isSentOnce(const QByteArray& method)
{
    return method != "GET" && method != "HEAD";
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

// Whether the exchange's connection was made (its secure handshake aside). libcurl 7.88 tells the
// connection's time only once the handshake is done too, but counts the connection as soon as it
// is made.
bool isConnected(const LibCurl& curl, CURL* easy)
{
    curl_off_t micros = 0;
    long connections = 0;
    return (curl.curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &micros) == CURLE_OK && micros > 0)
        || (curl.curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connections) == CURLE_OK && connections > 0);
}

// A redirect chain longer than this ends the call.
constexpr int maxRedirects = 10;

// What libcurl's failure means to a person; its own words where no plainer ones fit.
QString failureText(const LibCurl& curl, CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The backend's address could not be found.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The backend could not be reached.");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_SEND_ERROR:
        return QStringLiteral("The connection closed before the reply arrived.");
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("The connection closed before the whole reply arrived.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("The backend's certificate could not be verified.");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("A secure connection to the backend could not be made.");
    default:
        return QString::fromUtf8(curl.curl_easy_strerror(code));
    }
}

// One request on the network thread, from its start to its end.
struct Transfer {
    quint64 id = 0;
    NetworkThread::Request request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // The part of the body handed to libcurl.
    qint64 sent = 0;
    curl_off_t uploaded = 0;
    QByteArray received;
    qint64 headBytes = 0;
    bool headDone = false;
    long status = 0;
    bool tooLarge = false;
    bool headTooLarge = false;
    int redirects = 0;
    Clock::time_point started;
    Clock::time_point headStarted;
    Clock::time_point lastActivity;

    bool isSecure() const { return request.url.startsWith("https:"); }

    // When the first of its deadlines passes.
    Clock::time_point nextDeadline() const
    {
        const Deadlines& d = request.deadlines;
        Clock::time_point next = Clock::time_point::max();
        if (d.total)
            next = std::min(next, started + *d.total);
        if (!headDone)
            next = std::min(next, headStarted + d.head);
        if (d.inactivity.count() > 0)
            next = std::min(next, lastActivity + d.inactivity);
        return next;
    }

    // Why it ends now, when a deadline has passed.
    std::optional<QString> expired(Clock::time_point now) const
    {
        const Deadlines& d = request.deadlines;
        if (d.total && now >= started + *d.total)
            return timedOut;
        if (!headDone && now >= headStarted + d.head)
            return QStringLiteral("The answer's header did not end in time.");
        if (d.inactivity.count() > 0 && now >= lastActivity + d.inactivity)
            return timedOut;
        return std::nullopt;
    }
};

} // namespace

struct NetworkThread::State {
    struct Receiver {
        QObject* object;
        Done done;
    };

    std::mutex mutex;
    std::condition_variable endedCondition;
    bool stopping = false;
    bool ended = false;
    quint64 nextId = 1;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::vector<quint64> cancels;
    // Who is told of each request's end; a request whose receiver went has none.
    std::map<quint64, Receiver> receivers;
    CURLM* multi = nullptr;

    // Hands the outcome to the request's receiver, on its thread, unless it went.
    void deliver(quint64 id, Outcome outcome)
    {
        const std::lock_guard lock(mutex);
        const auto found = receivers.find(id);
        if (found == receivers.end())
            return;
        QObject* object = found->second.object;
        QMetaObject::invokeMethod(
            object, [done = std::move(found->second.done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); },
            Qt::QueuedConnection);
        receivers.erase(found);
    }

    void run();
};

namespace {

size_t onHeader(char* buffer, size_t size, size_t count, void* data)
{
    Transfer& t = *static_cast<Transfer*>(data);
    const size_t length = size * count;
    t.lastActivity = Clock::now();
    t.headBytes += qint64(length);
    if (t.headBytes > NetworkThread::maxHeadBytes) {
        t.headTooLarge = true;
        return 0;
    }
    const QByteArrayView line(buffer, qsizetype(length));
    if (line.startsWith("HTTP/")) {
        // A status line starts a head: that of an interim reply, or of the reply itself.
        const QList<QByteArray> parts = line.toByteArray().simplified().split(' ');
        t.status = parts.size() > 1 ? parts.at(1).toLong() : 0;
    } else if (line.size() > 15 && qstrnicmp(line.data(), "content-length:", 15) == 0) {
        bool ok = false;
        const qint64 announced = line.sliced(15).toByteArray().trimmed().toLongLong(&ok);
        if (ok && announced > t.request.maxReplyBytes) {
            t.tooLarge = true;
            return 0;
        }
        if (ok && announced > 0)
            t.received.reserve(announced);
    } else if (line.trimmed().isEmpty() && t.status >= 200) {
        t.headDone = true;
    }
    return length;
}

size_t onBody(char* buffer, size_t size, size_t count, void* data)
{
    Transfer& t = *static_cast<Transfer*>(data);
    const size_t length = size * count;
    t.lastActivity = Clock::now();
    // The body is kept as it comes, and the transfer stops as soon as it passes the limit.
    if (t.received.size() + qint64(length) > t.request.maxReplyBytes) {
        t.tooLarge = true;
        t.received = QByteArray();
        return 0;
    }
    t.received.append(buffer, qsizetype(length));
    return length;
}

size_t onUpload(char* buffer, size_t size, size_t count, void* data)
{
    Transfer& t = *static_cast<Transfer*>(data);
    const QByteArray& body = *t.request.body;
    const qint64 length = qMin(qint64(size * count), body.size() - t.sent);
    std::memcpy(buffer, body.constData() + t.sent, size_t(length));
    t.sent += length;
    return size_t(length);
}

// Only a read may be sent again (libcurl does so on a kept connection found closed): a body
// that cannot be rewound ends any other request instead, so the backend never sees it twice.
// (Such a request also goes on a connection of its own, where nothing is sent again.)
int onRewind(void* data, curl_off_t offset, int origin)
{
    Transfer& t = *static_cast<Transfer*>(data);
    if (origin != SEEK_SET || offset < 0 || offset > t.request.body.value_or(QByteArray()).size())
        return CURL_SEEKFUNC_CANTSEEK;
    t.sent = qint64(offset);
    return CURL_SEEKFUNC_OK;
}

int onProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    Transfer& t = *static_cast<Transfer*>(data);
    if (uploaded != t.uploaded) {
        t.uploaded = uploaded;
        t.lastActivity = Clock::now();
    }
    return 0;
}

// Sets one option of a handle; an option the library refuses is logged by its name.
template <class Value>
bool setOption(const LibCurl& curl, CURL* easy, CURLoption option, const char* name, Value value)
{
    const CURLcode code = curl.curl_easy_setopt(easy, option, value);
    if (code == CURLE_OK)
        return true;
    qCWarning(logBackend).noquote() << QStringLiteral("[NetworkThread] The network library refused the option %1: %2")
                                           .arg(QLatin1String(name), QString::fromUtf8(curl.curl_easy_strerror(code)));
    return false;
}

// Sets the request up on a handle of its own; false when libcurl refuses.
bool setUp(const LibCurl& curl, Transfer& t)
{
    t.easy = curl.curl_easy_init();
    if (!t.easy)
        return false;
    CURL* e = t.easy;
#define SET_OPTION(option, value) setOption(curl, e, option, #option, value)
    bool ok = SET_OPTION(CURLOPT_PRIVATE, static_cast<void*>(&t)) && SET_OPTION(CURLOPT_URL, t.request.url.constData())
        && SET_OPTION(CURLOPT_PROTOCOLS_STR, "http,https") && SET_OPTION(CURLOPT_NOSIGNAL, 1L)
        // Ending a request never waits for a name lookup still under way.
        && SET_OPTION(CURLOPT_QUICK_EXIT, 1L)
        // Straight to the backend, as before: no proxy from the environment.
        && SET_OPTION(CURLOPT_PROXY, "") && SET_OPTION(CURLOPT_SSL_VERIFYPEER, 1L) && SET_OPTION(CURLOPT_SSL_VERIFYHOST, 2L)
        // A call that ends closes its connection: none is kept open for reuse (libcurl would keep
        // it for minutes), whatever the reply, a redirect not followed among them.
        && SET_OPTION(CURLOPT_FORBID_REUSE, 1L)
        // Redirects are followed here, within the origin only.
        && SET_OPTION(CURLOPT_FOLLOWLOCATION, 0L) && SET_OPTION(CURLOPT_HEADERFUNCTION, &onHeader)
        && SET_OPTION(CURLOPT_HEADERDATA, static_cast<void*>(&t)) && SET_OPTION(CURLOPT_WRITEFUNCTION, &onBody)
        && SET_OPTION(CURLOPT_WRITEDATA, static_cast<void*>(&t)) && SET_OPTION(CURLOPT_NOPROGRESS, 0L)
        && SET_OPTION(CURLOPT_XFERINFOFUNCTION, &onProgress) && SET_OPTION(CURLOPT_XFERINFODATA, static_cast<void*>(&t))
        // The connection, a secure one's handshake included, within its deadline: libcurl's own,
        // which follows every address it tries at once.
        && SET_OPTION(CURLOPT_CONNECTTIMEOUT_MS, long(t.request.deadlines.connect.count()));
    for (const QByteArray& header : t.request.headers)
        t.headers = curl.curl_slist_append(t.headers, header.constData());
    // A body goes at once, without first asking whether the backend wants it.
    t.headers = curl.curl_slist_append(t.headers, "Expect:");
    ok = ok && SET_OPTION(CURLOPT_HTTPHEADER, t.headers);

    const QByteArray& method = t.request.method;
    // libcurl sends a request again by itself when a kept connection turns out closed before
    // any reply: never one that is sent once.
    if (isSentOnce(method))
        ok = ok && SET_OPTION(CURLOPT_FRESH_CONNECT, 1L);
    if (t.request.body || isSentOnce(method)) {
        if (!t.request.body)
            t.request.body = QByteArray();
        ok = ok && SET_OPTION(CURLOPT_POST, 1L) && SET_OPTION(CURLOPT_READFUNCTION, &onUpload)
            && SET_OPTION(CURLOPT_READDATA, static_cast<void*>(&t))
            && SET_OPTION(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.request.body->size()));
        if (!isSentOnce(method))
            ok = ok && SET_OPTION(CURLOPT_SEEKFUNCTION, &onRewind) && SET_OPTION(CURLOPT_SEEKDATA, static_cast<void*>(&t));
        if (method != "POST")
            ok = ok && SET_OPTION(CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method == "HEAD") {
        ok = ok && SET_OPTION(CURLOPT_NOBODY, 1L);
    } else {
        ok = ok && SET_OPTION(CURLOPT_HTTPGET, 1L);
    }
#undef SET_OPTION
    return ok;
}

void release(const LibCurl& curl, CURLM* multi, Transfer& t)
{
    if (t.easy) {
        // Taken out before its reply is whole, its connection is closed.
        curl.curl_multi_remove_handle(multi, t.easy);
        curl.curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl.curl_slist_free_all(t.headers);
    t.headers = nullptr;
}

NetworkThread::Outcome failed(TransportFailure::Kind kind, QString why)
{
    NetworkThread::Outcome outcome;
    outcome.failure = kind;
    outcome.why = std::move(why);
    return outcome;
}

} // namespace

void NetworkThread::State::run()
{
    const LibCurl& curl = libcurl();
    std::map<quint64, std::unique_ptr<Transfer>> live;
    const QString cancelledText = QStringLiteral("The request was cancelled.");

    const auto end = [&](Transfer& t, Outcome outcome) {
        release(curl, multi, t);
        const quint64 id = t.id;
        live.erase(id);
        deliver(id, std::move(outcome));
    };
    const auto begin = [&](Transfer& t) {
        const Clock::time_point now = Clock::now();
        t.headStarted = now;
        t.lastActivity = now;
        return curl.curl_multi_add_handle(multi, t.easy) == CURLM_OK;
    };

    // A request whose exchange ended: its reply, a redirect followed within the origin, or why
    // it failed.
    const auto finish = [&](Transfer& t, CURLcode result) {
        if (t.tooLarge) {
            Outcome outcome;
            outcome.status = int(t.status);
            outcome.bodyTooLarge = true;
            return end(t, std::move(outcome));
        }
        if (t.headTooLarge || (result == CURLE_OUT_OF_MEMORY && !t.headDone))
            return end(t, failed(TransportFailure::Kind::noReply, QStringLiteral("The answer's header was too large.")));
        // libcurl's only deadline is the connection's: which of its phases did not end is said.
        if (result == CURLE_OPERATION_TIMEDOUT)
            return end(t, failed(TransportFailure::Kind::noReply, isConnected(curl, t.easy) && t.isSecure() ? notSecured : notConnected));
        if (result != CURLE_OK)
            return end(t, failed(TransportFailure::Kind::noReply, failureText(curl, result)));
        long status = 0;
        curl.curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 0)
            return end(t, failed(TransportFailure::Kind::notHttp, QStringLiteral("The reply is not an HTTP reply.")));
        char* target = nullptr;
        if (isRedirect(status) && !isSentOnce(t.request.method)
            && curl.curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target) {
            // Never to another origin: the bearer token stays with the backend.
            const QUrl next(QString::fromUtf8(target), QUrl::StrictMode);
            if (!next.isValid() || !sameOrigin(QUrl(QString::fromUtf8(t.request.url)), next))
                return end(t, failed(TransportFailure::Kind::noReply,
                                     QStringLiteral("The backend redirected the request to another address.")));
            if (++t.redirects > maxRedirects)
                return end(t, failed(TransportFailure::Kind::noReply, QStringLiteral("The backend redirected too often.")));
            curl.curl_multi_remove_handle(multi, t.easy);
            t.request.url = next.toEncoded();
            t.received = QByteArray();
            t.headBytes = 0;
            t.headDone = false;
            t.status = 0;
            t.sent = 0;
            if (!setOption(curl, t.easy, CURLOPT_URL, "CURLOPT_URL", t.request.url.constData()) || !begin(t))
                return end(t, failed(TransportFailure::Kind::noReply, QStringLiteral("The redirect could not be followed.")));
            return;
        }
        Outcome outcome;
        outcome.status = int(status);
        outcome.body = std::move(t.received);
        end(t, std::move(outcome));
    };

    for (;;) {
        std::deque<std::unique_ptr<Transfer>> arrived;
        std::vector<quint64> cancelled;
        {
            const std::lock_guard lock(mutex);
            if (stopping)
                break;
            arrived.swap(incoming);
            cancelled.swap(cancels);
        }
        for (std::unique_ptr<Transfer>& t : arrived) {
            Transfer& transfer = *t;
            transfer.started = Clock::now();
            live.emplace(transfer.id, std::move(t));
            if (!setUp(curl, transfer) || !begin(transfer))
                end(transfer, failed(TransportFailure::Kind::noReply, QStringLiteral("The request could not be made.")));
        }
        for (const quint64 id : cancelled) {
            if (const auto found = live.find(id); found != live.end())
                end(*found->second, failed(TransportFailure::Kind::cancelled, cancelledText));
        }

        int running = 0;
        curl.curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl.curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* data = nullptr;
            curl.curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &data);
            finish(*static_cast<Transfer*>(data), message->data.result);
        }

        // Every deadline is checked against the clock, so none ends a request early.
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        std::vector<std::pair<Transfer*, QString>> expired;
        for (const auto& [id, t] : live) {
            if (std::optional<QString> why = t->expired(now))
                expired.emplace_back(t.get(), std::move(*why));
            else
                next = std::min(next, t->nextDeadline());
        }
        for (auto& [t, why] : expired)
            end(*t, failed(TransportFailure::Kind::noReply, std::move(why)));

        long wait = 1000;
        curl.curl_multi_timeout(multi, &wait);
        if (wait < 0 || wait > 1000)
            wait = 1000;
        if (next != Clock::time_point::max()) {
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            wait = std::clamp<long>(long(until), 0, wait);
        }
        curl.curl_multi_poll(multi, nullptr, 0, int(wait), nullptr);
    }

    // The thread ends: every request still under way is ended and its connection closed.
    while (!live.empty())
        end(*live.begin()->second, failed(TransportFailure::Kind::cancelled, cancelledText));
    std::deque<std::unique_ptr<Transfer>> notStarted;
    {
        const std::lock_guard lock(mutex);
        notStarted.swap(incoming);
    }
    for (const std::unique_ptr<Transfer>& t : notStarted)
        deliver(t->id, failed(TransportFailure::Kind::cancelled, cancelledText));
    const std::lock_guard lock(mutex);
    curl.curl_multi_cleanup(multi);
    multi = nullptr;
    ended = true;
    endedCondition.notify_all();
}

NetworkThread::NetworkThread()
    : m_state(std::make_shared<State>())
{
    const LibCurl& curl = libcurl();
    m_state->multi = curl.curl_multi_init();
    if (!m_state->multi)
        throw TransportFailure(TransportFailure::Kind::noReply, QStringLiteral("The network library could not start."));
    m_thread = std::thread([state = m_state] {
        pthread_setname_np(pthread_self(), "ovrin-network");
        state->run();
    });
}

NetworkThread::~NetworkThread()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        if (m_state->multi)
            libcurl().curl_multi_wakeup(m_state->multi);
    }
    std::unique_lock lock(m_state->mutex);
    const bool ended = m_state->endedCondition.wait_for(lock, std::chrono::milliseconds(endWaitMs),
                                                        [this] { return m_state->ended; });
    lock.unlock();
    // Its requests are told they were cancelled; one left waiting on a stuck library is let go
    // of, and the thread, which holds its own share of the state, ends with the process.
    if (ended) {
        m_thread.join();
    } else {
        {
            const std::lock_guard forgetting(m_state->mutex);
            m_state->receivers.clear();
        }
        m_thread.detach();
    }
}

quint64 NetworkThread::start(Request request, QObject* receiver, Done done)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    quint64 id = 0;
    {
        const std::lock_guard lock(m_state->mutex);
        id = m_state->nextId++;
        transfer->id = id;
        m_state->receivers.emplace(id, State::Receiver{receiver, std::move(done)});
        m_state->incoming.push_back(std::move(transfer));
        libcurl().curl_multi_wakeup(m_state->multi);
    }
    // A receiver that goes is told nothing more, and its request ends.
    QObject::connect(receiver, &QObject::destroyed, [state = std::weak_ptr<State>(m_state), id] {
        if (const std::shared_ptr<State> held = state.lock()) {
            const std::lock_guard lock(held->mutex);
            if (held->receivers.erase(id) > 0 && held->multi) {
                held->cancels.push_back(id);
                libcurl().curl_multi_wakeup(held->multi);
            }
        }
    });
    return id;
}

void NetworkThread::cancel(quint64 id)
{
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->multi)
        return;
    m_state->cancels.push_back(id);
    libcurl().curl_multi_wakeup(m_state->multi);
}

} // namespace ovrin
