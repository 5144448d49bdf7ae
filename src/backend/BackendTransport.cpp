#include "backend/BackendTransport.h"

#include "backend/BackendAddress.h"
#include "backend/PreciseTimer.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <cstring>
#include <memory>

namespace ovrin {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// A request body that can be read once and never rewound. Qt sends a request again on its own
// when a connection drops before the reply, and it rewinds the body to do so; refusing the
// rewind ends the call instead, so the backend never sees one call twice.
class OnceOnlyBody : public QIODevice {
public:
    explicit OnceOnlyBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_position; }
    bool atEnd() const override { return m_position == m_bytes.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_bytes.size() - m_position);
        if (count <= 0)
            return -1;
        std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

bool isSentOnce(const QByteArray& method)
{
    return method != "GET" && method != "HEAD";
}

// Qt reports 4xx and 5xx replies as errors too; those still are HTTP replies with a status.
// A 407 counts among them: Qt files it with the proxy errors, yet the status came in a reply.
// A refused re-send is a dropped connection, though Qt files it with the content errors,
// unless a status came: then it is a redirect the body could not follow.
bool isTransferFailure(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    if (error == QNetworkReply::ContentReSendError)
        return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const int code = int(error);
    const bool contentOrServer = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    const bool proxyStatus = error == QNetworkReply::ProxyAuthenticationRequiredError
        && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 407;
    return !contentOrServer && !proxyStatus && error != QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

BackendTransport::BackendTransport(TransportLimits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_network(makeNetwork())
{
}

QNetworkAccessManager* BackendTransport::makeNetwork()
{
    auto* network = new QNetworkAccessManager(this);
    // Never follow a redirect to another origin: the bearer token must stay with the backend.
    network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    network->setAutoDeleteReplies(false);
    return network;
}

BackendTransport::~BackendTransport() = default;

QNetworkRequest BackendTransport::prepare(const QString& baseURL, const QString& path,
                                          const std::optional<QString>& token) const
{
    const QUrl url(baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !BackendAddress::isAcceptable(url))
        throw TransportFailure(TransportFailure::Kind::invalidAddress, QStringLiteral("Invalid address."));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (token) {
        // A line break in the token would let it write further headers: refuse to send it.
        if (token->contains(u'\r') || token->contains(u'\n') || token->contains(QChar(0)))
            throw TransportFailure(TransportFailure::Kind::unsafeToken,
                                   QStringLiteral("The bearer token holds a line break."));
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + token->toUtf8());
    }
    return request;
}

QCoro::Task<TransportReply> BackendTransport::send(QNetworkRequest request, QByteArray method,
                                                   std::optional<QByteArray> body, CallScope scope)
{
    // Qt's own transfer time-out runs on a coarse timer, which may end a transfer up to 5 %
    // early: the limits run here on precise ones instead.
    const Deadlines deadlines = scope.deadlines.value_or(m_limits.deadlines);
    request.setTransferTimeout(0);
    QNetworkReply* sent = nullptr;
    if (isSentOnce(method)) {
        // Streamed from a device Qt cannot rewind, so it cannot send the request again; a
        // redirect would have to send the body again too, so it ends the call with its status.
        auto device = std::make_unique<OnceOnlyBody>(body.value_or(QByteArray()));
        request.setHeader(QNetworkRequest::ContentLengthHeader, device->bytesAvailable());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        sent = m_network->sendCustomRequest(request, method, device.get());
        device.release()->setParent(sent);
    } else {
        sent = body ? m_network->sendCustomRequest(request, method, *body) : m_network->sendCustomRequest(request, method);
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(sent);

    // The handlers below touch this frame's locals; they go with `handlers` when the frame ends.
    QObject handlers;
    QByteArray received;
    bool tooLarge = false;
    const qint64 limit = m_limits.maxReplyBytes;
    QPointer<QNetworkReply> watched(sent);
    // Stopped from the event loop, not from inside the reply's own signal.
    const auto stop = [watched] {
        if (watched)
            QMetaObject::invokeMethod(watched.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };

    // Qt keeps little of the body itself: it is moved into one buffer as it arrives, and the
    // transfer stops as soon as the body is known to pass the limit.
    sent->setReadBufferSize(64 * 1024);
    QObject::connect(sent, &QNetworkReply::metaDataChanged, &handlers, [&, sent, stop] {
        const qint64 announced = sent->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > limit) {
            tooLarge = true;
            stop();
        } else if (announced > 0) {
            received.reserve(announced);
        }
    });
    QObject::connect(sent, &QNetworkReply::readyRead, &handlers, [&, sent, stop] {
        if (tooLarge)
            return;
        const qint64 available = sent->bytesAvailable();
        if (received.size() + available > limit) {
            tooLarge = true;
            received = QByteArray();
            stop();
            return;
        }
        const qsizetype had = received.size();
        received.resize(had + available);
        const qint64 read = sent->read(received.data() + had, available);
        received.resize(had + qMax<qint64>(read, 0));
    });

    // Why the call was ended before its reply was whole, when it was.
    std::optional<QString> ended;
    bool cancelled = false;
    const auto endWith = [&ended, watched](const QString& why) {
        if (!ended)
            ended = why;
        if (watched)
            watched->abort();
    };
    const QString timedOut = QStringLiteral("The request timed out.");

    // The whole request's deadline, the head's, and the idle limit that starts again whenever
    // bytes move.
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout, &handlers, [&] { endWith(timedOut); });
    if (deadlines.total) {
        PreciseTimer::setUp(deadline, *deadlines.total);
        deadline.start();
    }
    // Qt's HTTP thread reads a head that keeps coming a byte at a time without returning to
    // its event loop, so it hears neither the abort nor any other request of its manager: later
    // calls go through a manager of their own. The old one is kept, not deleted, since its
    // destruction would wait for that thread.
    QTimer head;
    QObject::connect(&head, &QTimer::timeout, &handlers, [&] {
        if (m_network == sent->manager())
            m_network = makeNetwork();
        endWith(QStringLiteral("The answer's header did not end in time."));
    });
    PreciseTimer::setUp(head, deadlines.head);
    head.start();
    QObject::connect(sent, &QNetworkReply::metaDataChanged, &handlers, [&head] { head.stop(); });
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, &handlers, [&] { endWith(timedOut); });
    if (deadlines.inactivity.count() > 0) {
        PreciseTimer::setUp(idle, deadlines.inactivity);
        idle.start();
        const auto moved = [&idle] { idle.start(); };
        QObject::connect(sent, &QNetworkReply::uploadProgress, &handlers, moved);
        QObject::connect(sent, &QNetworkReply::downloadProgress, &handlers, moved);
    }
    // The owner going ends the call from the event loop, once its destruction is over.
    if (scope.owner) {
        QObject::connect(scope.owner.data(), &QObject::destroyed, &handlers, [&cancelled, stop] {
            cancelled = true;
            stop();
        });
    }

    co_await sent;
    deadline.stop();
    head.stop();
    idle.stop();

    if (cancelled)
        throw TransportFailure(TransportFailure::Kind::cancelled, QStringLiteral("The request was cancelled."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!tooLarge) {
        if (isTransferFailure(*reply)) {
            QString why = reply->errorString();
            if (ended)
                why = *ended;
            else if (reply->error() == QNetworkReply::TimeoutError)
                why = timedOut;
            else if (reply->error() == QNetworkReply::ContentReSendError)
                why = QStringLiteral("The connection closed before the reply arrived.");
            throw TransportFailure(TransportFailure::Kind::noReply, why);
        }
        if (received.size() + reply->bytesAvailable() > limit)
            tooLarge = true;
        else
            received.append(reply->readAll());
    }
    if (!status.isValid())
        throw TransportFailure(TransportFailure::Kind::notHttp, QStringLiteral("The reply is not an HTTP reply."));
    if (tooLarge)
        co_return TransportReply{status.toInt(), QByteArray(), true};
    co_return TransportReply{status.toInt(), std::move(received), false};
}

} // namespace ovrin
