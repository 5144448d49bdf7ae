/*
 * Checks and builds requests on the calling side, then passes them to a network thread and waits
 * for the result without blocking. A call goes through prepare, which refuses a bad address or
 * token before anything is sent, and then send, which turns the outcome into a reply or a
 * TransportFailure. The network thread is created by the first send and shared by later ones.
 */
#include "backend/BackendTransport.h"

#include "backend/BackendAddress.h"
#include "backend/NetworkThread.h"

#include <QCoro/QCoroSignal>

namespace ovrin {

namespace {

// Where the network thread hands a call's end to the call waiting on the GUI thread.
class CallEnd : public QObject {
    Q_OBJECT
public:
    NetworkThread::Outcome outcome;

Q_SIGNALS:
    void ended();
};

} // namespace

BackendTransport::BackendTransport(TransportLimits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
{
}

BackendTransport::~BackendTransport() = default;

NetworkThread& BackendTransport::network()
{
    if (!m_network)
        m_network = std::make_unique<NetworkThread>();
    return *m_network;
}

TransportRequest BackendTransport::prepare(const QString& baseURL, const QString& path,
                                           const std::optional<QString>& token) const
{
    const QUrl url(baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !BackendAddress::isAcceptable(url))
        throw TransportFailure(TransportFailure::Kind::invalidAddress, QStringLiteral("Invalid address."));

    TransportRequest request{url, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}};
    if (token) {
        // A line break in the token would let it write further headers: refuse to send it.
        if (token->contains(u'\r') || token->contains(u'\n') || token->contains(QChar(0)))
            throw TransportFailure(TransportFailure::Kind::unsafeToken,
                                   QStringLiteral("The bearer token holds a line break."));
        request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token->toUtf8()});
    }
    return request;
}

QCoro::Task<TransportReply> BackendTransport::send(TransportRequest request, QByteArray method,
                                                   std::optional<QByteArray> body, CallScope scope)
{
    NetworkThread::Request out;
    out.url = request.url.toEncoded();
    out.method = std::move(method);
    out.body = std::move(body);
    for (const auto& [name, value] : request.headers)
        out.headers.append(name + ": " + value);
    out.deadlines = scope.deadlines.value_or(m_limits.deadlines());
    out.maxReplyBytes = m_limits.maxReplyBytes;

    NetworkThread& thread = network();
    CallEnd end;
    const quint64 id = thread.start(std::move(out), &end, [&end](NetworkThread::Outcome outcome) {
        // The outcome must be in place before the signal, because the waiting coroutine reads it
        // as soon as it resumes.
        end.outcome = std::move(outcome);
        Q_EMIT end.ended();
    });
    // The owner going ends the call, whatever the network thread was about to hand over.
    bool cancelled = false;
    if (scope.owner) {
        // Using the call's end object as context drops this connection when the call finishes, so
        // the captured references cannot be used afterwards. The QPointer covers a transport
        // destroyed before the owner.
        QObject::connect(scope.owner.data(), &QObject::destroyed, &end, [&cancelled, self = QPointer(this), id] {
            cancelled = true;
            if (self && self->m_network)
                self->m_network->cancel(id);
        });
    }

    // The owner's destruction does not resume this wait itself; it marks the call and asks for its
    // cancellation, and the coroutine goes on when ended is emitted.
    co_await qCoro(&end, &CallEnd::ended);

    NetworkThread::Outcome outcome = std::move(end.outcome);
    // Tested first, so a reply that arrived just as the owner went is still reported as cancelled.
    if (cancelled || outcome.failure == TransportFailure::Kind::cancelled)
        throw TransportFailure(TransportFailure::Kind::cancelled, QStringLiteral("The request was cancelled."));
    if (outcome.failure)
        throw TransportFailure(*outcome.failure, outcome.why);
    // An HTTP error status is not a failure here; the caller must check status and bodyTooLarge.
    co_return TransportReply{outcome.status, std::move(outcome.body), outcome.bodyTooLarge};
}

} // namespace ovrin

#include "BackendTransport.moc"
