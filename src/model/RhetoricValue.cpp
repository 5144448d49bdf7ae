#include "model/RhetoricValue.h"

#include "platform/Json.h"
#include "platform/Text.h"

#include <QJsonObject>

namespace ovrin {

QList<RhetoricValue> RhetoricValue::allCases() { return {low, middle, high}; }

QString RhetoricValue::name() const
{
    switch (m_value) {
    case low: return QStringLiteral("low");
    case middle: return QStringLiteral("middle");
    case high: return QStringLiteral("high");
    }
    return QStringLiteral("low");
}

RhetoricValue RhetoricValue::fromJson(const QJsonValue& value)
{
    if (value.isString()) {
        const QString key = text::normalizedLegacyKey(value.toString());
        if (key == u"low")
            return low;
        if (key == u"middle" || key == u"mid")
            return middle;
        if (key == u"high")
            return high;
        // An unknown text falls through to the keyed form, which cannot open a text.
    }
    const QJsonObject object = json::toObject(value, QStringLiteral("RhetoricValue"));
    // The presence of the key decides; exact key texts only.
    if (object.contains(u"low"))
        return low;
    if (object.contains(u"middle"))
        return middle;
    if (object.contains(u"high"))
        return high;
    throw json::DecodingError(QStringLiteral("Unknown rhetoric value"));
}

} // namespace ovrin
