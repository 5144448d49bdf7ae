#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// Which part of a talk a story beat serves. Stored as the lower-case case name.
class StoryBlockCategory {
public:
    enum Value : quint8 { hook, stakes, core, turn, audience, close, other };

    constexpr StoryBlockCategory() = default;
    constexpr StoryBlockCategory(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<StoryBlockCategory> allCases();
    // Exact, case-sensitive match of a stored text.
    static std::optional<StoryBlockCategory> fromText(const QString& text);
    QString text() const;
    // Current and older names in any letter case and spacing ("Tension" -> stakes).
    static std::optional<StoryBlockCategory> fromLegacyName(const QString& name);

    QJsonValue toJson() const { return text(); }
    static StoryBlockCategory fromJson(const QJsonValue& value);

    friend constexpr bool operator==(StoryBlockCategory, StoryBlockCategory) = default;
    friend constexpr auto operator<=>(StoryBlockCategory, StoryBlockCategory) = default;
    friend size_t qHash(StoryBlockCategory c, size_t seed = 0) noexcept { return ::qHash(int(c.m_value), seed); }

private:
    Value m_value = hook;
};

} // namespace ovrin
