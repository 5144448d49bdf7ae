/*
 * A one-byte value type wrapping an enum, so an arrangement can be compared, ordered, hashed and
 * stored as text.
 */
#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// Where a slide's stack of blocks sits vertically. Stored as the case name.
class ContentArrangement {
public:
    // These numbers index the text table in the .cpp, so reordering here means reordering there.
    enum Value : quint8 { top, center, bottom };

    constexpr ContentArrangement() = default;
    // Implicit, so a bare enumerator converts by itself where an arrangement is expected.
    constexpr ContentArrangement(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<ContentArrangement> allCases();
    static std::optional<ContentArrangement> fromText(const QString& text);
    QString text() const;

    QJsonValue toJson() const { return text(); }
    static ContentArrangement fromJson(const QJsonValue& value);

    friend constexpr bool operator==(ContentArrangement, ContentArrangement) = default;
    // Orders by declaration: top, then center, then bottom.
    friend constexpr auto operator<=>(ContentArrangement, ContentArrangement) = default;
    friend size_t qHash(ContentArrangement a, size_t seed = 0) noexcept { return ::qHash(int(a.m_value), seed); }

private:
    Value m_value = top;
};

} // namespace ovrin
