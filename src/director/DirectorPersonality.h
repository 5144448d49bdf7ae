#pragma once

#include "platform/Preferences.h"

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

class Defaults;

// The Director's character, stored as its raw value under "app.ovrin.selectedPersonality".
class DirectorPersonality {
public:
    enum Value : quint8 { coach, critic, storyteller, producer };

    static inline const QString settingKey = QString::fromLatin1(Preferences::selectedPersonalityKey);

    constexpr DirectorPersonality() = default;
    constexpr DirectorPersonality(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    // Exactly 0 to 3 convert.
    static std::optional<DirectorPersonality> fromRawValue(qint64 raw);
    constexpr int rawValue() const { return int(m_value); }
    // In the order every menu offers them.
    static QList<DirectorPersonality> allCases();

    QString title() const;
    QString summary() const;
    // The form the Director services are sent: the title in lower case.
    QString wireName() const;

    // The stored choice; an unset or unknown value is coach. Every reader goes through here.
    static DirectorPersonality stored(Defaults& defaults);
    static DirectorPersonality stored();

    friend constexpr bool operator==(DirectorPersonality, DirectorPersonality) = default;

private:
    Value m_value = coach;
};

} // namespace ovrin
