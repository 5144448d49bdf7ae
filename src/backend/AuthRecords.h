#pragma once

#include "backend/DeviceConfig.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Request and reply records of the account endpoints. Field names are the camelCase names;
// the backend client converts them to and from snake_case keys. Every field is required.
namespace ovrin {

struct RequestCodeRequest {
    QString email;
    QJsonObject toJson() const;
};

struct VerifyCodeRequest {
    QString email;
    QString code;
    DeviceConfig deviceConfig;
    QJsonObject toJson() const;
};

struct UpdateProfileRequest {
    QString name;
    QJsonObject toJson() const;
};

// The account as the backend describes it.
struct APIUser {
    QString id;
    QString name;
    QString email;
    QDateTime createDate;

    static APIUser fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

struct VerifyResponse {
    QString token;
    APIUser user;

    static VerifyResponse fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

} // namespace ovrin
