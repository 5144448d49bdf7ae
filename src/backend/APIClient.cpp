/*
 * Turns backend calls into transport requests and their outcomes into either body bytes or an
 * APIError. The request templates in the header call prepare first, so a bad address or token
 * fails before anything is sent, then await send and decode its bytes. Both steps pass a
 * TransportFailure through errorOf, so callers see one error type.
 */
#include "backend/APIClient.h"

#include "backend/BackendAddress.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>

namespace ovrin {

APIClient::APIClient(QString baseURL, Timeouts timeouts, QObject* parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_transport(new BackendTransport(timeouts, this))
{
    // Loops, so "base//" also becomes "base"; paths such as "/stats" bring their own slash.
    while (m_baseURL.endsWith(u'/'))
        m_baseURL.chop(1);
}

APIClient::~APIClient() = default;

APIClient& APIClient::shared()
{
    return SharedInstance<APIClient>::get([] {
        auto* made = new APIClient(BackendAddress::configured());
        // The analytics tracker may be the first user, from its own thread; the client still
        // belongs to the GUI thread, where every call is made.
        if (const QCoreApplication* app = QCoreApplication::instance(); app && made->thread() != app->thread())
            made->moveToThread(app->thread());
        return made;
    }, SharedLifetime::application);
}

APIError APIClient::errorOf(const TransportFailure& failure)
{
    switch (failure.kind()) {
    case TransportFailure::Kind::unsafeToken:
        return APIError::encodingError(failure.message());
    case TransportFailure::Kind::noReply:
    case TransportFailure::Kind::cancelled:
        return APIError::networkError(failure.message());
    // Leaves the switch for the invalidResponse below; these two kinds drop the transport's
    // message.
    case TransportFailure::Kind::invalidAddress:
    case TransportFailure::Kind::notHttp:
        break;
    }
    return APIError::invalidResponse();
}

TransportRequest APIClient::prepare(const QString& path, const std::optional<QString>& token) const
{
    try {
        return m_transport->prepare(m_baseURL, path, token);
    } catch (const TransportFailure& failure) {
        throw errorOf(failure);
    }
}

QCoro::Task<QByteArray> APIClient::send(TransportRequest request, QByteArray method, std::optional<QByteArray> body)
{
    TransportReply reply;
    try {
        reply = co_await m_transport->send(std::move(request), std::move(method), std::move(body));
    } catch (const TransportFailure& failure) {
        throw errorOf(failure);
    }

    const int code = reply.status;
    // The size limit counts as a failure of its own only here; with an error status, the status
    // decides the error.
    if (code >= 200 && code <= 299) {
        if (reply.bodyTooLarge)
            throw APIError::replyTooLarge();
        co_return std::move(reply.body);
    }
    if (code == 401)
        throw APIError::unauthorized();

    // An error body of another shape, or one too large to read, only loses the message.
    std::optional<QString> message;
    try {
        // decodeReply reports bad JSON or a missing message as an APIError, which is an Error, so
        // the catch takes it and message stays empty.
        message = decodeReply<ErrorResponse>(std::move(reply.body)).message;
    } catch (const Error&) {
    }
    throw APIError::httpError(code, message);
}

} // namespace ovrin
