#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace ovrin {

// How long one exchange may take. Each limit ends it as noReply "The request timed out." The
// whole-request limit is a real deadline, not an idle timer: a backend that trickles bytes
// cannot hold a call open past it.
struct Deadlines {
    // A transfer during which nothing arrives for this long is ended.
    std::chrono::milliseconds inactivity{30000};
    // The whole request, however busy, is ended after this long; none: no such limit.
    std::optional<std::chrono::milliseconds> total{std::chrono::milliseconds{60000}};
    // The reply's head (status line and header) must be complete this long after the request
    // went out. Qt gathers a head in memory with no bound of its own and tells nothing of it
    // until it is whole, so a head that never ends is bounded by time.
    std::chrono::milliseconds head{std::chrono::milliseconds{30000}};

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

// How every request reaches the backend: only to an acceptable origin (https, or http on
// loopback), redirects only within that origin, the bearer token only when it holds no line
// break, the reply judged by its HTTP status before Qt's error classification, its body read
// up to a limit, and a request other than GET or HEAD sent at most once (Qt's HTTP layer would
// otherwise send it again by itself when a connection drops before the reply). Lives on the
// GUI thread.
class BackendTransport : public QObject {
    Q_OBJECT
public:
    explicit BackendTransport(TransportLimits limits = {}, QObject* parent = nullptr);
    ~BackendTransport() override;

    const TransportLimits& limits() const { return m_limits; }

    // The request for `baseURL` followed directly by `path`, with the JSON content type and
    // the bearer token when given; throws invalidAddress or unsafeToken.
    QNetworkRequest prepare(const QString& baseURL, const QString& path, const std::optional<QString>& token) const;

    // Sends and waits for the whole reply, whatever its status; throws noReply, cancelled or
    // notHttp.
    QCoro::Task<TransportReply> send(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                                     CallScope scope = {});

private:
    QNetworkAccessManager* makeNetwork();

    TransportLimits m_limits;
    QNetworkAccessManager* m_network;
};

} // namespace ovrin
