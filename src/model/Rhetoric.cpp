/*
 * Writes and reads the three weightings as one JSON object, leaving the form of each level to
 * RhetoricValue.
 */
#include "model/Rhetoric.h"

#include "platform/Json.h"

namespace ovrin {

QJsonObject Rhetoric::toJson() const
{
    return QJsonObject{{QStringLiteral("ethos"), ethos.toJson()},
                       {QStringLiteral("logos"), logos.toJson()},
                       {QStringLiteral("pathos"), pathos.toJson()}};
}

Rhetoric Rhetoric::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("Rhetoric"));
    // Filled by position: the three members share one type, so a swapped order would compile and
    // silently mix up the weightings.
    return Rhetoric{RhetoricValue::fromJson(json::required(object, QStringLiteral("ethos"))),
                    RhetoricValue::fromJson(json::required(object, QStringLiteral("logos"))),
                    RhetoricValue::fromJson(json::required(object, QStringLiteral("pathos")))};
}

} // namespace ovrin
