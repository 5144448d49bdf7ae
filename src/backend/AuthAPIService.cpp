#include "backend/AuthAPIService.h"

namespace ovrin {

QCoro::Task<void> AuthAPIService::requestCode(QString email)
{
    co_await m_client.request<EmptyResponse>(QStringLiteral("POST"), QStringLiteral("/auth/request-code"),
                                             RequestCodeRequest{email}, std::nullopt);
}

QCoro::Task<VerifyResponse> AuthAPIService::verifyCode(QString email, QString code)
{
    VerifyCodeRequest body{email, code, DeviceConfig::current()};
    co_return co_await m_client.request<VerifyResponse>(QStringLiteral("POST"), QStringLiteral("/auth/verify"),
                                                        std::move(body), std::nullopt);
}

QCoro::Task<APIUser> AuthAPIService::updateProfile(QString name, QString token)
{
    co_return co_await m_client.request<APIUser>(QStringLiteral("PUT"), QStringLiteral("/auth/profile"),
                                                 UpdateProfileRequest{name}, token);
}

QCoro::Task<void> AuthAPIService::logout(QString token)
{
    co_await m_client.request<EmptyResponse>(QStringLiteral("POST"), QStringLiteral("/auth/logout"), token);
}

} // namespace ovrin
