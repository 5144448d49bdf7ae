#include "backend/AuthAPIService.h"

namespace ovrin {

// Each call is made in a statement of its own and then awaited: g++ 12 destroys a
// brace-initialised temporary inside a co_await expression twice (see APIClient.h).

QCoro::Task<void> AuthAPIService::requestCode(QString email)
{
    auto call = m_client.request<EmptyResponse>(QStringLiteral("POST"), QStringLiteral("/auth/request-code"),
                                                RequestCodeRequest{email}, std::nullopt);
    co_await std::move(call);
}

QCoro::Task<VerifyResponse> AuthAPIService::verifyCode(QString email, QString code)
{
    VerifyCodeRequest body{email, code, DeviceConfig::current()};
    auto call = m_client.request<VerifyResponse>(QStringLiteral("POST"), QStringLiteral("/auth/verify"),
                                                 std::move(body), std::nullopt);
    co_return co_await std::move(call);
}

QCoro::Task<APIUser> AuthAPIService::updateProfile(QString name, QString token)
{
    auto call = m_client.request<APIUser>(QStringLiteral("PUT"), QStringLiteral("/auth/profile"),
                                          UpdateProfileRequest{name}, token);
    co_return co_await std::move(call);
}

QCoro::Task<void> AuthAPIService::logout(QString token)
{
    auto call = m_client.request<EmptyResponse>(QStringLiteral("POST"), QStringLiteral("/auth/logout"), token);
    co_await std::move(call);
}

} // namespace ovrin
