#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The nine weights of the font-weight scale. Stored as an object whose single key is the
// case name mapped to an empty object ({"bold": {}}), never as the number.
class FontWeight {
public:
    enum Value : quint8 { ultralight, thin, light, regular, medium, semibold, bold, heavy, black };

    constexpr FontWeight() = default;
    constexpr FontWeight(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<FontWeight> allCases();
    // 100 for ultralight up to 900 for black.
    constexpr int rawValue() const { return (int(m_value) + 1) * 100; }
    // Only an exact match of one of the nine numbers gives a weight.
    static std::optional<FontWeight> fromRawValue(double number);
    QString caseName() const;

    QJsonObject toJson() const;
    // Keys that are no case name are ignored; none or several case names fail with
    // "Invalid number of keys found, expected one."
    static FontWeight fromJson(const QJsonValue& value);

    friend constexpr bool operator==(FontWeight, FontWeight) = default;
    friend constexpr auto operator<=>(FontWeight, FontWeight) = default;
    friend size_t qHash(FontWeight weight, size_t seed = 0) noexcept { return ::qHash(int(weight.m_value), seed); }

private:
    Value m_value = regular;
};

} // namespace ovrin
