#pragma once

#include "backend/APIClient.h"
#include "backend/AuthRecords.h"

#include <QCoro/QCoroTask>

namespace ovrin {

// The four account endpoints. Failures are the client's APIError, passed on unchanged.
class AuthAPIService {
public:
    explicit AuthAPIService(APIClient& client) : m_client(client) {}

    // "POST" "/auth/request-code", no token.
    QCoro::Task<void> requestCode(QString email);
    // "POST" "/auth/verify" with this machine's description, no token.
    QCoro::Task<VerifyResponse> verifyCode(QString email, QString code);
    // "PUT" "/auth/profile" with the token.
    QCoro::Task<APIUser> updateProfile(QString name, QString token);
    // "POST" "/auth/logout" with the token and no body.
    QCoro::Task<void> logout(QString token);

private:
    APIClient& m_client;
};

} // namespace ovrin
