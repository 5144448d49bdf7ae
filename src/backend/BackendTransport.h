#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace ovrin {

// The limits of one exchange with the backend. Both time limits end it as noReply. The
// whole-request limit is a real deadline, not an idle timer: a backend that trickles bytes
// cannot hold a call open past it.
struct TransportLimits {
    // A transfer during which nothing arrives for this long is ended.
    std::chrono::milliseconds inactivity{30000};
    // The whole request, however busy, is ended after this long; none: no such limit.
    std::optional<std::chrono::milliseconds> total{std::chrono::milliseconds{60000}};
    // The most bytes read from one reply body; the backend's replies are small JSON.
    qint64 maxReplyBytes = 8 * 1024 * 1024;
};

// Why an exchange gave no reply to read.
class TransportFailure : public Error {
public:
    enum class Kind {
        invalidAddress, // base and path form no URL the token may go to; nothing was sent
        unsafeToken,    // the bearer token would write further headers; nothing was sent
        noReply,        // no complete reply: no connection, dropped, timed out, cancelled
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

    // Sends and waits for the whole reply, whatever its status; throws noReply or notHttp.
    QCoro::Task<TransportReply> send(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body);

private:
    TransportLimits m_limits;
    QNetworkAccessManager* m_network;
};

} // namespace ovrin
