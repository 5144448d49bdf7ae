/*
 * Turns an autosave choice into its seconds and menu title, and a stored number back into a
 * choice, through two tables indexed by the enum value.
 */
#include "preferences/AutosaveInterval.h"

#include "model/EnumText.h"

#include <iterator>

namespace ovrin {

namespace {

// Both tables must follow the order of Value: fifteenMinutes is 2, so it reads 900 here and "15
// minutes" below.
constexpr qint64 rawValues[] = {30, 300, 900, -1};
const char* const titles[] = {"30 seconds", "5 minutes", "15 minutes", "Off"};

} // namespace

std::optional<AutosaveInterval> AutosaveInterval::fromRawValue(qint64 raw)
{
    for (std::size_t i = 0; i < std::size(rawValues); ++i) {
        if (rawValues[i] == raw)
            return AutosaveInterval(Value(i));
    }
    return std::nullopt;
}

qint64 AutosaveInterval::rawValue() const
{
    return rawValues[m_value];
}

QList<AutosaveInterval> AutosaveInterval::allCases()
{
    return enumtext::all<AutosaveInterval, std::size(rawValues)>();
}

QString AutosaveInterval::title() const
{
    return QString::fromLatin1(titles[m_value]);
}

} // namespace ovrin
