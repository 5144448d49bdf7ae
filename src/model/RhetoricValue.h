#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace ovrin {

// One level of a rhetoric weighting. Written as "low", "middle" or "high".
class RhetoricValue {
public:
    enum Value : quint8 { low, middle, high };

    constexpr RhetoricValue() = default;
    constexpr RhetoricValue(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<RhetoricValue> allCases();
    // The written form: the case name.
    QString name() const;

    QJsonValue toJson() const { return name(); }
    // Also reads "mid", any letter case and spacing, and the older keyed form {"high": {}}.
    static RhetoricValue fromJson(const QJsonValue& value);

    friend constexpr bool operator==(RhetoricValue, RhetoricValue) = default;
    friend constexpr auto operator<=>(RhetoricValue, RhetoricValue) = default;
    friend size_t qHash(RhetoricValue v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

private:
    Value m_value = low;
};

} // namespace ovrin
