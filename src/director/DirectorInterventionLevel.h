#pragma once

#include "platform/Preferences.h"

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

class Defaults;

// How much freedom the Director takes with the user's content, stored as its raw value under
// "app.ovrin.interventionLevel".
class DirectorInterventionLevel {
public:
    enum Value : quint8 { minimal, balanced, assertive };

    static inline const QString settingKey = QString::fromLatin1(Preferences::interventionLevelKey);

    constexpr DirectorInterventionLevel() = default;
    constexpr DirectorInterventionLevel(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    // Exactly 0, 1 and 2 convert.
    static std::optional<DirectorInterventionLevel> fromRawValue(qint64 raw);
    constexpr int rawValue() const { return int(m_value); }
    // In the order every menu offers them.
    static QList<DirectorInterventionLevel> allCases();

    QString title() const;
    QString summary() const;
    // The form the Director services are sent: the title in lower case.
    QString wireName() const;

    // The stored choice; an unset or unknown value is balanced, for the settings window and
    // the Director requests alike. Every reader goes through here.
    static DirectorInterventionLevel stored(Defaults& defaults);
    static DirectorInterventionLevel stored();

    friend constexpr bool operator==(DirectorInterventionLevel, DirectorInterventionLevel) = default;

private:
    Value m_value = balanced;
};

} // namespace ovrin
