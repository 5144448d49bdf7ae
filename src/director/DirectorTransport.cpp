#include "director/DirectorTransport.h"

#include "backend/AuthManager.h"
#include "platform/SharedInstance.h"

namespace ovrin {

BackendTransport& directorTransport()
{
    return SharedInstance<BackendTransport>::get([] {
        TransportLimits limits;
        limits.total = std::nullopt;
        return new BackendTransport(limits);
    }, SharedLifetime::application);
}

DirectorEndpoint::DirectorEndpoint(QString baseURL, QString path, AuthStateProvider authState,
                                   std::chrono::milliseconds inactivityLimit, BackendTransport* transport)
    : m_baseURL(std::move(baseURL))
    , m_path(std::move(path))
    , m_authState(std::move(authState))
    , m_inactivityLimit(inactivityLimit)
    , m_transport(transport)
{
    while (m_baseURL.endsWith(u'/'))
        m_baseURL.chop(1);
}

AuthState DirectorEndpoint::accountState()
{
    return AuthManager::shared().authState();
}

DirectorCall DirectorEndpoint::call(std::optional<QString> token, QByteArray body) const
{
    return DirectorCall{m_baseURL, m_path, std::move(token), std::move(body), m_inactivityLimit, m_transport};
}

namespace director {

QCoro::Task<TransportReply> exchange(DirectorCall call)
{
    BackendTransport& transport = call.transport ? *call.transport : directorTransport();
    // A refused address or token throws before anything is sent.
    QNetworkRequest request = transport.prepare(call.baseURL, call.path, call.token);
    request.setTransferTimeout(int(call.inactivityLimit.count()));
    auto sent = transport.send(std::move(request), QByteArrayLiteral("POST"), std::move(call.body));
    co_return co_await std::move(sent);
}

} // namespace director

} // namespace ovrin
