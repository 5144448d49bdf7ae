/*
 * Carries one POST from a Director client to the backend and brings its reply back. An endpoint
 * holds the address, deadlines and transport that stay the same between requests, and call joins
 * them with a token and a body. exchange then prepares and sends the result over the call's own
 * transport, or over the shared one when none is set.
 */
#include "director/DirectorTransport.h"

#include "backend/AuthManager.h"
#include "platform/SharedInstance.h"

namespace ovrin {

BackendTransport& directorTransport()
{
    return SharedInstance<BackendTransport>::get([] {
        TransportLimits limits;
        const Deadlines director = Deadlines::director();
        limits.inactivity = director.inactivity;
        limits.total = director.total;
        limits.head = director.head;
        return new BackendTransport(limits);
    }, SharedLifetime::application);
}

DirectorEndpoint::DirectorEndpoint(QString baseURL, QString path, AuthStateProvider authState,
                                   Deadlines deadlines, BackendTransport* transport)
    : m_baseURL(std::move(baseURL))
    , m_path(std::move(path))
    , m_authState(std::move(authState))
    , m_deadlines(deadlines)
    , m_transport(transport)
{
    // A loop, since one chop would leave a slash of "host//"; joined with the path "/ideadump" the
    // address then has a single slash there.
    while (m_baseURL.endsWith(u'/'))
        m_baseURL.chop(1);
}

AuthState DirectorEndpoint::accountState()
{
    return AuthManager::shared().authState();
}

DirectorCall DirectorEndpoint::call(std::optional<QString> token, QByteArray body, QObject* owner) const
{
    // The token comes from the caller; the endpoint's own sign-in state is not asked here.
    return DirectorCall{m_baseURL, m_path, std::move(token), std::move(body), m_deadlines, m_transport, owner};
}

namespace director {

QCoro::Task<TransportReply> exchange(DirectorCall call)
{
    BackendTransport& transport = call.transport ? *call.transport : directorTransport();
    // A refused address or token throws before anything is sent.
    TransportRequest request = transport.prepare(call.baseURL, call.path, call.token);
    auto sent = transport.send(std::move(request), QByteArrayLiteral("POST"), std::move(call.body),
                               CallScope{call.owner, call.deadlines});
    co_return co_await std::move(sent);
}

} // namespace director

} // namespace ovrin
