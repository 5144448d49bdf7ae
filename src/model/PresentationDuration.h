#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The planned length of a talk. Stored as its text value, which is also its label.
class PresentationDuration {
public:
    enum Value : quint8 { thirtySeconds, fiveMinutes, fifteenMinutes, thirtyMinutes, overOneHour };

    constexpr PresentationDuration() = default;
    constexpr PresentationDuration(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<PresentationDuration> allCases();
    // Exact, case-sensitive match of a text value.
    static std::optional<PresentationDuration> fromText(const QString& text);
    QString text() const;

    QJsonValue toJson() const { return text(); }
    static PresentationDuration fromJson(const QJsonValue& value);

    friend constexpr bool operator==(PresentationDuration, PresentationDuration) = default;
    friend constexpr auto operator<=>(PresentationDuration, PresentationDuration) = default;
    friend size_t qHash(PresentationDuration v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

private:
    Value m_value = thirtySeconds;
};

} // namespace ovrin
