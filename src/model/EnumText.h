#pragma once

#include "platform/Json.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <iterator>
#include <optional>

// Shared plumbing of the enumerations whose stored form is one fixed text per case.
namespace ovrin::enumtext {

// The case whose text equals the given one exactly (case-sensitive, no trimming).
template <typename Enum, qsizetype N>
std::optional<Enum> find(const char16_t* const (&texts)[N], const QString& text)
{
    for (qsizetype i = 0; i < N; ++i) {
        if (text == QStringView(texts[i]))
            return Enum(typename Enum::Value(i));
    }
    return std::nullopt;
}

template <typename Enum, qsizetype N>
QList<Enum> all()
{
    QList<Enum> cases;
    cases.reserve(N);
    for (qsizetype i = 0; i < N; ++i)
        cases.append(Enum(typename Enum::Value(i)));
    return cases;
}

// Reads a stored text value; anything but one of the texts fails the read.
template <typename Enum, qsizetype N>
Enum fromJson(const char16_t* const (&texts)[N], const QJsonValue& value, const char* typeName)
{
    const QString text = json::toString(value, QString::fromLatin1(typeName));
    if (const auto found = find<Enum>(texts, text))
        return *found;
    throw json::DecodingError(QStringLiteral("Cannot initialize %1 from invalid String value %2")
                                  .arg(QLatin1String(typeName), text));
}

} // namespace ovrin::enumtext
