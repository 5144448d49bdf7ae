#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The time between two automatic saves of an open document, as the Editor tab offers it;
// the raw value is a number of seconds, -1 for off.
class AutosaveInterval {
public:
    enum Value : quint8 { thirtySeconds, fiveMinutes, fifteenMinutes, off };

    constexpr AutosaveInterval() = default;
    constexpr AutosaveInterval(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    // Exactly 30, 300, 900 and -1 convert.
    static std::optional<AutosaveInterval> fromRawValue(qint64 raw);
    qint64 rawValue() const;
    // In the order the menu offers them.
    static QList<AutosaveInterval> allCases();
    QString title() const;

    friend constexpr bool operator==(AutosaveInterval, AutosaveInterval) = default;

private:
    Value m_value = thirtySeconds;
};

} // namespace ovrin
