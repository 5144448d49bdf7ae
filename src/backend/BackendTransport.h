#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace ovrin {

class NetworkThread;

// How long one exchange may take. Each limit ends it as noReply "The request timed out." The
// whole-request limit is a real deadline, not an idle timer: a backend that trickles bytes
// cannot hold a call open past it.
struct Deadlines {
    // A transfer during which nothing arrives for this long is ended.
    std::chrono::milliseconds inactivity{30000};
    // The whole request, however busy, is ended after this long; none: no such limit.
    std::optional<std::chrono::milliseconds> total{std::chrono::milliseconds{60000}};
    // The reply's head (status line and header) must be complete this long after the request
    // went out. Its size is bounded too; a head that trickles in is bounded by time.
    std::chrono::milliseconds head{std::chrono::milliseconds{30000}};
    // The connection, and a secure one's handshake, must be made this long after the request
    // starts: a backend that is not there, or a plain server at an https address, is said
    // without waiting for the other deadlines, as the phase that did not end.
    std::chrono::milliseconds connect{std::chrono::milliseconds{15000}};

    // The account, reminder, statistics and analytics calls: small replies, made at once.
    static constexpr Deadlines account() { return {}; }
    // A Director call: the answer is written while the request waits, so the backend may be
    // silent for minutes; still every call ends.
    static constexpr Deadlines director()
    {
        return {std::chrono::milliseconds{180000}, std::chrono::milliseconds{300000}, std::chrono::milliseconds{200000}};
    }
    // An arc draft's steps: shorter answers, read by a person who waits at an overlay.
    static constexpr Deadlines ideaDump()
    {
        return {std::chrono::milliseconds{90000}, std::chrono::milliseconds{180000}, std::chrono::milliseconds{120000}};
    }

    friend bool operator==(const Deadlines&, const Deadlines&) = default;
};

// The limits of one exchange with the backend: its deadlines (those of a call, when it gives
// its own) and the size of its reply.
struct TransportLimits {
    Deadlines deadlines = Deadlines::account();
    // The most bytes read from one reply body; the backend's replies are small JSON.
    qint64 maxReplyBytes = 8 * 1024 * 1024;
};

// Why an exchange gave no reply to read.
class TransportFailure : public Error {
public:
    enum class Kind {
        invalidAddress, // base and path form no URL the token may go to; nothing was sent
        unsafeToken,    // the bearer token would write further headers; nothing was sent
        noReply,        // no complete reply: no connection, dropped, timed out
        cancelled,      // the object the call was tied to went, or it was cancelled
        notHttp,        // the reply carried no HTTP status
    };

    TransportFailure(Kind kind, QString text) : Error(std::move(text)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

    // What every alert says of a call that got no reply: that, and why (this failure's text).
    static QString alertText(const QString& why) { return QStringLiteral("Network error: ") + why; }

private:
    Kind m_kind;
};

// A reply as it came: its status and body. A body past the size limit is not kept: the
// transfer was stopped, `body` is empty and `bodyTooLarge` is set.
struct TransportReply {
    int status = 0;
    QByteArray body;
    bool bodyTooLarge = false;

    // What a person reads when a body passed the size limit.
    static QString tooLargeText() { return QStringLiteral("The answer was too large."); }
};

// What a call is tied to: while `owner` lives the call runs; once it is destroyed, the call is
// ended and its connection closed. A window's view model (or a part of it that one request
// belongs to) is the owner, so closing the window or cancelling ends what it started, though
// the transport itself lives with the application.
struct CallScope {
    QPointer<QObject> owner;
    // The call's own deadlines; none: the transport's.
    std::optional<Deadlines> deadlines;
};

// A request ready to go: its address and the headers it carries.
struct TransportRequest {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// How every request reaches the backend: only to an acceptable origin (https with the
// certificate verified, or http on loopback), redirects only within that origin, the bearer
// token only when it holds no line break, the reply's head and body read up to their limits,
// and a request other than GET or HEAD sent at most once. The requests travel on a network
// thread of the transport's own (libcurl's, made at the first call), which keeps every limit
// and closes a connection as soon as its call ends: by its reply, a deadline, a limit, its owner
// going, or the transport going; none is kept for reuse. Lives on the GUI thread.
class BackendTransport : public QObject {
    Q_OBJECT
public:
    explicit BackendTransport(TransportLimits limits = {}, QObject* parent = nullptr);
    // Ends the calls still under way and their connections; waits for the network thread only a
    // bounded time.
    ~BackendTransport() override;

    const TransportLimits& limits() const { return m_limits; }

    // The request for `baseURL` followed directly by `path`, with the JSON content type and
    // the bearer token when given; throws invalidAddress or unsafeToken.
    TransportRequest prepare(const QString& baseURL, const QString& path, const std::optional<QString>& token) const;

    // Sends and waits for the whole reply, whatever its status; throws noReply, cancelled or
    // notHttp.
    QCoro::Task<TransportReply> send(TransportRequest request, QByteArray method, std::optional<QByteArray> body,
                                     CallScope scope = {});

private:
    NetworkThread& network();

    TransportLimits m_limits;
    std::unique_ptr<NetworkThread> m_network;
};

} // namespace ovrin
