/*
 * Checks the sign-in state, then posts one polisher request as JSON and hands back the decoded
 * reply.
 */
#include "director/SlidesPolisherService.h"

#include "backend/BackendAddress.h"

namespace ovrin {

SlidesPolisherService::SlidesPolisherService()
    : SlidesPolisherService(BackendAddress::configured(), DirectorEndpoint::accountState)
{
}

SlidesPolisherService::SlidesPolisherService(const QString& baseURL, AuthStateProvider authState,
                                             Deadlines deadlines, BackendTransport* transport)
    : m_endpoint(baseURL, QStringLiteral("/polisher"), std::move(authState), deadlines, transport)
{
}

// The request is taken by value, so the coroutine owns its copy while it is suspended.
QCoro::Task<PolisherResponse> SlidesPolisherService::send(PolisherRequest request, QObject* owner) const
{
    // Only a signed-in account sends; a profile still to be completed does not count.
    const AuthState state = m_endpoint.authState();
    // Thrown inside a coroutine, this reaches the caller when the task is awaited. The state was
    // read once, so the token sent belongs to the state checked here.
    if (!state.isAuthenticated())
        throw PolisherError::unauthorized();
    DirectorCall call = m_endpoint.call(state.token(), json::pretty(request.toJson()), owner);
    auto sent = director::post<PolisherResponse, PolisherError>(std::move(call));
    co_return co_await std::move(sent);
}

} // namespace ovrin
