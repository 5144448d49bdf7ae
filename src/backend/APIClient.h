#pragma once

#include "backend/APIError.h"
#include "backend/BackendCoding.h"
#include "backend/BackendTransport.h"
#include "platform/Json.h"

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace ovrin {

// A reply whose content the caller does not use: any well-formed JSON text reads as one.
struct EmptyResponse {
    static EmptyResponse fromJson(const QJsonValue&) { return {}; }
};

// The backend's error body: {"message": "..."}.
struct ErrorResponse {
    QString message;

    static ErrorResponse fromJson(const QJsonValue& value)
    {
        return ErrorResponse{json::requiredString(json::toObject(value, QStringLiteral("error")), QStringLiteral("message"))};
    }
};

// The JSON client of the maker's backend for the account, reminder, statistics and analytics
// endpoints. One call is one HTTPS request; every failure is an APIError. Records offer
// `QJsonObject toJson() const` (bodies) and `static T fromJson(const QJsonValue&)` (replies),
// both with camelCase field names: the client converts keys to and from snake_case. How a
// request travels (address, redirects, token, reply size, sent once) is BackendTransport's.
// Lives on the GUI thread.
class APIClient : public QObject {
    Q_OBJECT
public:
    // Time limits end a call with networkError; a reply past the size limit ends it as an
    // unreadable reply.
    using Timeouts = TransportLimits;

    // `baseURL` is the backend's origin; a trailing slash is dropped.
    explicit APIClient(QString baseURL, Timeouts timeouts = {}, QObject* parent = nullptr);
    ~APIClient() override;

    // The one client, on the configured backend address; created on first use, released with the
    // application object (its network access ends before Qt does).
    static APIClient& shared();

    const QString& baseURL() const { return m_baseURL; }

    // Calling from a coroutine: make the call in a statement of its own and await the task
    // afterwards, or pass a named body. g++ 12 destroys a brace-initialised temporary that
    // appears inside a co_await expression twice, so
    //     co_await client.request<R>("POST", "/x", Body{a, b}, token);   // frees a, b twice
    // corrupts memory, while
    //     auto call = client.request<R>("POST", "/x", Body{a, b}, token);
    //     co_await std::move(call);
    // is sound.

    // A call without body. `token`, when given, is sent as bearer token.
    template <typename Reply>
    QCoro::Task<Reply> request(QString method, QString path, std::optional<QString> token);

    // A call with a JSON body.
    template <typename Reply, typename Body>
    QCoro::Task<Reply> request(QString method, QString path, Body body, std::optional<QString> token);

private:
    // The request for a call, or invalidResponse / encodingError before anything is sent.
    TransportRequest prepare(const QString& path, const std::optional<QString>& token) const;
    // Sends and waits; gives the body of a 2xx reply and throws APIError for everything else.
    QCoro::Task<QByteArray> send(TransportRequest request, QByteArray method, std::optional<QByteArray> body);
    // The transport's failure as the client's error.
    static APIError errorOf(const TransportFailure& failure);

    template <typename Body>
    static QByteArray encodeBody(const Body& body);
    template <typename Reply>
    static Reply decodeReply(QByteArray bytes);

    QString m_baseURL;
    BackendTransport* m_transport;
};

template <typename Body>
QByteArray APIClient::encodeBody(const Body& body)
{
    try {
        return json::compact(backend::convertKeysToSnakeCase(body.toJson()));
    } catch (const Error& error) {
        throw APIError::encodingError(error.message());
    }
}

template <typename Reply>
Reply APIClient::decodeReply(QByteArray bytes)
{
    try {
        // The text is let go once parsed, so at most two forms of a reply are held at once.
        QJsonValue parsed = json::parse(bytes);
        bytes = QByteArray();
        return Reply::fromJson(backend::convertKeysFromSnakeCase(parsed));
    } catch (const APIError&) {
        throw;
    } catch (const Error& error) {
        throw APIError::decodingError(error.message());
    }
}

template <typename Reply>
QCoro::Task<Reply> APIClient::request(QString method, QString path, std::optional<QString> token)
{
    TransportRequest prepared = prepare(path, token);
    QByteArray bytes = co_await send(std::move(prepared), method.toUtf8(), std::nullopt);
    co_return decodeReply<Reply>(std::move(bytes));
}

template <typename Reply, typename Body>
QCoro::Task<Reply> APIClient::request(QString method, QString path, Body body, std::optional<QString> token)
{
    TransportRequest prepared = prepare(path, token);
    QByteArray encoded = encodeBody(body);
    QByteArray bytes = co_await send(std::move(prepared), method.toUtf8(), std::move(encoded));
    co_return decodeReply<Reply>(std::move(bytes));
}

} // namespace ovrin
