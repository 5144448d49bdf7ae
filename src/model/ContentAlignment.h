/*
 * A one-byte value type wrapping an enum, so an alignment can be compared, ordered, hashed and
 * stored as text.
 */
#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// Horizontal alignment of a block's content. Stored as the case name.
class ContentAlignment {
public:
    // The numbers index the text table in the .cpp, so both lists change together.
    enum Value : quint8 { leading, center, trailing };

    constexpr ContentAlignment() = default;
    // Implicit, so a bare enumerator such as ContentAlignment::leading works wherever an alignment
    // is expected.
    constexpr ContentAlignment(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<ContentAlignment> allCases();
    static std::optional<ContentAlignment> fromText(const QString& text);
    QString text() const;

    QJsonValue toJson() const { return text(); }
    static ContentAlignment fromJson(const QJsonValue& value);

    friend constexpr bool operator==(ContentAlignment, ContentAlignment) = default;
    // Orders by declaration: leading, then center, then trailing.
    friend constexpr auto operator<=>(ContentAlignment, ContentAlignment) = default;
    friend size_t qHash(ContentAlignment a, size_t seed = 0) noexcept { return ::qHash(int(a.m_value), seed); }

private:
    Value m_value = leading;
};

} // namespace ovrin
