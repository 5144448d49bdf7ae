#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The six kinds of story section. Stored as the title ("Hook" ... "Close").
class StorySectionType {
public:
    enum Value : quint8 { hook, stakes, core, turn, audience, close };

    constexpr StorySectionType() = default;
    constexpr StorySectionType(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<StorySectionType> allCases();
    // Exact, case-sensitive match of a title.
    static std::optional<StorySectionType> fromTitle(const QString& title);
    QString title() const;
    // Current and older titles in any letter case and spacing ("Tension" -> stakes).
    static std::optional<StorySectionType> fromLegacyName(const QString& name);

    QJsonValue toJson() const { return title(); }
    static StorySectionType fromJson(const QJsonValue& value);

    friend constexpr bool operator==(StorySectionType, StorySectionType) = default;
    friend constexpr auto operator<=>(StorySectionType, StorySectionType) = default;
    friend size_t qHash(StorySectionType t, size_t seed = 0) noexcept { return ::qHash(int(t.m_value), seed); }

private:
    Value m_value = hook;
};

} // namespace ovrin
