#pragma once

#include "backend/AuthState.h"
#include "backend/BackendTransport.h"
#include "platform/Json.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace ovrin {

// The one transport of the three Director clients, on the GUI thread, released with the
// application object. Its calls keep the Director's deadlines unless a client gives its own,
// and each call ends with the object it is tied to (DirectorCall::owner).
BackendTransport& directorTransport();

// One POST of a Director client.
struct DirectorCall {
    QString baseURL;
    QString path;
    // None: sent without an "Authorization" header.
    std::optional<QString> token;
    QByteArray body;
    Deadlines deadlines = Deadlines::director();
    // None: the Director's shared transport.
    BackendTransport* transport = nullptr;
    // The call ends (its connection closed) when this object is destroyed; none: not tied.
    QPointer<QObject> owner;
};

// Where one Director client sends, and whose sign-in state gives the token.
class DirectorEndpoint {
public:
    using AuthStateProvider = std::function<AuthState()>;

    // `baseURL` loses trailing slashes; `transport` none: the Director's shared transport.
    DirectorEndpoint(QString baseURL, QString path, AuthStateProvider authState, Deadlines deadlines,
                     BackendTransport* transport);
    // The account manager's state, as the shared clients read it.
    static AuthState accountState();

    // The backend's address followed by the path.
    QString apiURL() const { return m_baseURL + m_path; }
    // Read afresh for every request.
    AuthState authState() const { return m_authState(); }
    // A POST of the body, with the token when one is given, ended with `owner` when given.
    DirectorCall call(std::optional<QString> token, QByteArray body, QObject* owner = nullptr) const;

private:
    QString m_baseURL;
    QString m_path;
    AuthStateProvider m_authState;
    Deadlines m_deadlines;
    BackendTransport* m_transport;
};

namespace director {

// Sends the call and gives the reply whatever its status; throws TransportFailure.
QCoro::Task<TransportReply> exchange(DirectorCall call);

// A Director client's error type gives its cases as factories: networkError(text),
// httpError(status), decodingError(text), invalidResponse(), and unauthorized() when a 401
// has a case of its own (otherwise a 401 is an httpError). A refused address sends nothing
// and fails as invalidResponse; the body of a reply outside 2xx is never read.
template <typename Error>
Error errorOf(const TransportFailure& failure)
{
    switch (failure.kind()) {
    case TransportFailure::Kind::unsafeToken:
    case TransportFailure::Kind::noReply:
    case TransportFailure::Kind::cancelled:
        return Error::networkError(failure.message());
    case TransportFailure::Kind::invalidAddress:
    case TransportFailure::Kind::notHttp:
        break;
    }
    return Error::invalidResponse();
}

// Posts the call and reads a 2xx reply strictly as `Reply` (static Reply fromJson(QJsonValue)).
template <typename Reply, typename Error>
QCoro::Task<Reply> post(DirectorCall call)
{
    TransportReply reply;
    try {
        auto sent = exchange(std::move(call));
        reply = co_await std::move(sent);
    } catch (const TransportFailure& failure) {
        throw errorOf<Error>(failure);
    }
    if constexpr (requires { Error::unauthorized(); }) {
        if (reply.status == 401)
            throw Error::unauthorized();
    }
    if (reply.status < 200 || reply.status > 299)
        throw Error::httpError(reply.status);
    if (reply.bodyTooLarge)
        throw Error::replyTooLarge();
    try {
        co_return Reply::fromJson(json::parse(reply.body));
    } catch (const json::DecodingError& error) {
        throw Error::decodingError(error.message());
    }
}

} // namespace director

} // namespace ovrin
