#include "backend/APIClient.h"

#include "backend/BackendAddress.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace ovrin {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Qt reports 4xx and 5xx replies as errors too; those still are HTTP replies with a status.
// A 407 counts among them: Qt files it with the proxy errors, yet the status came in a reply.
bool isTransferFailure(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    const int code = int(error);
    const bool contentOrServer = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    const bool proxyStatus = error == QNetworkReply::ProxyAuthenticationRequiredError
        && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 407;
    return !contentOrServer && !proxyStatus && error != QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

APIClient::APIClient(QString baseURL, Timeouts timeouts, QObject* parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_timeouts(timeouts)
    , m_network(new QNetworkAccessManager(this))
{
    while (m_baseURL.endsWith(u'/'))
        m_baseURL.chop(1);
    // Never follow a redirect to another origin: the bearer token must stay with the backend.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_network->setAutoDeleteReplies(false);
}

APIClient::~APIClient() = default;

APIClient& APIClient::shared()
{
    static APIClient* client = [] {
        auto* made = new APIClient(BackendAddress::configured());
        // The analytics tracker may be the first user, from its own thread; the client still
        // belongs to the GUI thread, where every call is made.
        if (const QCoreApplication* app = QCoreApplication::instance(); app && made->thread() != app->thread())
            made->moveToThread(app->thread());
        return made;
    }();
    return *client;
}

QNetworkRequest APIClient::prepare(const QString& path, const std::optional<QString>& token) const
{
    const QUrl url(m_baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !BackendAddress::isAcceptable(url))
        throw APIError::invalidResponse();

    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_timeouts.inactivity.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (token) {
        // A line break in the token would let it write further headers: refuse to send it.
        if (token->contains(u'\r') || token->contains(u'\n') || token->contains(QChar(0)))
            throw APIError::encodingError(QStringLiteral("The bearer token holds a line break."));
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + token->toUtf8());
    }
    return request;
}

QCoro::Task<QByteArray> APIClient::send(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body)
{
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        body ? m_network->sendCustomRequest(request, method, *body) : m_network->sendCustomRequest(request, method));

    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QPointer<QNetworkReply> watched(reply.get());
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut, watched] {
        timedOut = true;
        if (watched)
            watched->abort();
    });
    deadline.start(m_timeouts.total);

    co_await reply.get();
    deadline.stop();

    if (isTransferFailure(*reply)) {
        const bool expired = timedOut || reply->error() == QNetworkReply::TimeoutError;
        throw APIError::networkError(expired ? QStringLiteral("The request timed out.") : reply->errorString());
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw APIError::invalidResponse();

    const int code = status.toInt();
    const QByteArray bytes = reply->readAll();
    if (code >= 200 && code <= 299)
        co_return bytes;
    if (code == 401)
        throw APIError::unauthorized();

    std::optional<QString> message;
    try {
        message = decodeReply<ErrorResponse>(bytes).message;
    } catch (const Error&) {
        // An error body of another shape only loses the message.
    }
    throw APIError::httpError(code, message);
}

} // namespace ovrin
