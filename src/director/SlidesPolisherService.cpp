#include "director/SlidesPolisherService.h"

#include "backend/AuthManager.h"
#include "backend/BackendAddress.h"
#include "director/DirectorTransport.h"

namespace ovrin {

namespace {

const QString polisherPath = QStringLiteral("/polisher");

} // namespace

SlidesPolisherService::SlidesPolisherService()
    : SlidesPolisherService(BackendAddress::configured(), [] { return AuthManager::shared().authState(); })
{
}

SlidesPolisherService::SlidesPolisherService(const QString& baseURL, AuthStateProvider authState,
                                             std::chrono::milliseconds inactivityLimit, BackendTransport* transport)
    : m_baseURL(baseURL)
    , m_authState(std::move(authState))
    , m_inactivityLimit(inactivityLimit)
    , m_transport(transport)
{
    while (m_baseURL.endsWith(u'/'))
        m_baseURL.chop(1);
    m_apiURL = m_baseURL + polisherPath;
}

QCoro::Task<PolisherResponse> SlidesPolisherService::send(PolisherRequest request) const
{
    // Only a signed-in account sends; a profile still to be completed does not count.
    const AuthState state = m_authState();
    if (!state.isAuthenticated())
        throw PolisherError::unauthorized();
    DirectorCall call{m_baseURL, polisherPath, state.token(), json::pretty(request.toJson()),
                      m_inactivityLimit, m_transport};
    auto sent = director::post<PolisherResponse, PolisherError>(std::move(call));
    co_return co_await std::move(sent);
}

} // namespace ovrin
