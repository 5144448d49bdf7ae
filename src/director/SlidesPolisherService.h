#pragma once

#include "director/DirectorTransport.h"
#include "director/PolisherError.h"
#include "director/PolisherRequest.h"
#include "director/PolisherResponse.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace ovrin {

// The HTTPS client of the slides polisher: one request per call of `send`, the account's
// token required, every failure a PolisherError. Each polisher chat owns one. GUI thread only.
class SlidesPolisherService {
public:
    // The sign-in state whose token is sent; only `authenticated` sends.
    using AuthStateProvider = DirectorEndpoint::AuthStateProvider;

    // How long a call may take; a call past them fails as a network error.
    static constexpr Deadlines defaultDeadlines = Deadlines::director();

    // "/polisher" on the configured backend, the account manager's state, the Director's transport.
    SlidesPolisherService();
    SlidesPolisherService(const QString& baseURL, AuthStateProvider authState,
                          Deadlines deadlines = defaultDeadlines,
                          BackendTransport* transport = nullptr);

    QString apiURL() const { return m_endpoint.apiURL(); }

    // Sends the request, pretty-printed, and reads the reply strictly. Nothing is sent unless
    // signed in; the body of a non-2xx reply is never read. The request ends (as a network
    // error) when `owner`, if given, is destroyed.
    QCoro::Task<PolisherResponse> send(PolisherRequest request, QObject* owner = nullptr) const;

private:
    DirectorEndpoint m_endpoint;
};

} // namespace ovrin
