#pragma once

#include "platform/Json.h"
#include "platform/Text.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The one rule by which section kinds, story-block categories and predefined kinds are
// found by current or older names, and read from their current or older stored forms.
namespace ovrin::legacy {

template <typename Enum>
struct Candidate {
    const char16_t* name;
    typename Enum::Value value;
};

// Normalised candidate keys, in look-up order.
template <typename Enum>
using KeyTable = QList<std::pair<QString, typename Enum::Value>>;

template <typename Enum, qsizetype N>
KeyTable<Enum> keyTable(const Candidate<Enum> (&candidates)[N])
{
    KeyTable<Enum> table;
    table.reserve(N);
    for (const auto& candidate : candidates)
        table.append({text::normalizedLegacyKey(QString::fromUtf16(candidate.name)), candidate.value});
    return table;
}

// The first candidate whose normalised name equals the normalised text; an empty key matches nothing.
template <typename Enum>
std::optional<Enum> lookUp(const KeyTable<Enum>& table, const QString& name)
{
    const QString key = text::normalizedLegacyKey(name);
    if (key.isEmpty())
        return std::nullopt;
    for (const auto& [candidate, value] : table) {
        if (candidate == key)
            return Enum(value);
    }
    return std::nullopt;
}

// A stored text is looked up as it stands and fails at once when unknown; any other value
// must be an object whose first key names the case (older keyed form).
template <typename Enum, typename LookUp>
Enum read(const QJsonValue& value, LookUp lookUpName, const char* typeName, const QString& unknownText,
          const QString& unknownKeyed)
{
    if (value.isString()) {
        const QString stored = value.toString();
        if (const auto found = lookUpName(stored))
            return *found;
        throw json::DecodingError(unknownText + stored);
    }
    const QJsonObject object = json::toObject(value, QString::fromLatin1(typeName));
    if (!object.isEmpty()) {
        if (const auto found = lookUpName(object.constBegin().key()))
            return *found;
    }
    throw json::DecodingError(unknownKeyed);
}

} // namespace ovrin::legacy
