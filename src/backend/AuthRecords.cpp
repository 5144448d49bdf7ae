/*
 * Turns the account requests into JSON objects and reads the reply to a verified code back into
 * records. Keys are written and looked up in camelCase, so a request goes through the snake_case
 * conversion after toJson, and a reply must be converted back before fromJson sees it.
 * VerifyResponse hands its inner object to APIUser, and an exception from either one leaves no
 * half-filled record behind.
 */
#include "backend/AuthRecords.h"

#include "backend/BackendCoding.h"
#include "platform/Json.h"

namespace ovrin {

QJsonObject RequestCodeRequest::toJson() const
{
    return QJsonObject{{QStringLiteral("email"), email}};
}

QJsonObject VerifyCodeRequest::toJson() const
{
    // The nested device object needs no conversion of its own, since the key conversion recurses
    // into it; deviceConfig itself becomes device_config.
    return QJsonObject{
        {QStringLiteral("email"), email},
        {QStringLiteral("code"), code},
        {QStringLiteral("deviceConfig"), deviceConfig.toJson()},
    };
}

QJsonObject UpdateProfileRequest::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name}};
}

APIUser APIUser::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("user"));
    APIUser user;
    user.id = json::requiredString(object, QStringLiteral("id"));
    user.name = json::requiredString(object, QStringLiteral("name"));
    user.email = json::requiredString(object, QStringLiteral("email"));
    // Arrives as create_date; requiredDate throws when the text has none of the accepted date
    // forms.
    user.createDate = backend::requiredDate(object, QStringLiteral("createDate"));
    return user;
}

QJsonObject APIUser::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), email},
        {QStringLiteral("createDate"), backend::dateText(createDate)},
    };
}

VerifyResponse VerifyResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("reply"));
    VerifyResponse response;
    response.token = json::requiredString(object, QStringLiteral("token"));
    response.user = APIUser::fromJson(json::required(object, QStringLiteral("user")));
    return response;
}

QJsonObject VerifyResponse::toJson() const
{
    return QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("user"), user.toJson()}};
}

} // namespace ovrin
