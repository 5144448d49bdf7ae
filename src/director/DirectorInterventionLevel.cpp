/*
 * Gives each level its texts, its wire name and its conversion from a stored number. A level's
 * value is its index into both text tables, so the enumeration and the tables must keep the same
 * order and length.
 */
#include "director/DirectorInterventionLevel.h"

#include "model/EnumText.h"
#include "platform/Defaults.h"
#include "platform/Preferences.h"

namespace ovrin {

namespace {

const char16_t* const titles[] = {u"Minimal", u"Balanced", u"Assertive"};
const char16_t* const summaries[] = {
    u"Just polish, don\u2019t touch my thinking.",
    u"Help me improve the message, but keep it my message.",
    u"Be a co-writer. Take liberties.",
};

} // namespace

std::optional<DirectorInterventionLevel> DirectorInterventionLevel::fromRawValue(qint64 raw)
{
    // The range is tested before the cast because Value is 8 bits wide: 256 would wrap to 0 and
    // pass as minimal.
    if (raw < 0 || raw >= qint64(std::size(titles)))
        return std::nullopt;
    return DirectorInterventionLevel(Value(raw));
}

QList<DirectorInterventionLevel> DirectorInterventionLevel::allCases()
{
    return enumtext::all<DirectorInterventionLevel, std::size(titles)>();
}

QString DirectorInterventionLevel::title() const
{
    return QString::fromUtf16(titles[m_value]);
}

QString DirectorInterventionLevel::summary() const
{
    return QString::fromUtf16(summaries[m_value]);
}

QString DirectorInterventionLevel::wireName() const
{
    // Rewording a title also changes what the services receive.
    return title().toLower();
}

DirectorInterventionLevel DirectorInterventionLevel::stored(Defaults& defaults)
{
    return fromRawValue(Preferences(defaults).interventionLevel()).value_or(balanced);
}

DirectorInterventionLevel DirectorInterventionLevel::stored()
{
    return stored(Defaults::shared());
}

} // namespace ovrin
