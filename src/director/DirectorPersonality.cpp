/*
 * Turns a stored number into a personality and a personality into its texts, with the enum value
 * as the index into both tables and the length of the title table as the limit for valid numbers.
 */
#include "director/DirectorPersonality.h"

#include "model/EnumText.h"
#include "platform/Defaults.h"
#include "platform/Preferences.h"

namespace ovrin {

namespace {

// Both tables follow the order of Value: raw 2 is storyteller, with the title "Storyteller" and
// the warm summary.
const char16_t* const titles[] = {u"Coach", u"Critic", u"Storyteller", u"Producer"};
const char16_t* const summaries[] = {
    u"constructive, steady, practical",
    u"sharp, direct, standards-first",
    u"warm, imaginative, narrative-driven",
    u"decisive, \u201Cship it,\u201D outcome-focused",
};

} // namespace

std::optional<DirectorPersonality> DirectorPersonality::fromRawValue(qint64 raw)
{
    // Checked at full width, because narrowing to the quint8 enum would turn 256 into 0, which is
    // coach.
    if (raw < 0 || raw >= qint64(std::size(titles)))
        return std::nullopt;
    return DirectorPersonality(Value(raw));
}

QList<DirectorPersonality> DirectorPersonality::allCases()
{
    return enumtext::all<DirectorPersonality, std::size(titles)>();
}

QString DirectorPersonality::title() const
{
    return QString::fromUtf16(titles[m_value]);
}

QString DirectorPersonality::summary() const
{
    return QString::fromUtf16(summaries[m_value]);
}

QString DirectorPersonality::wireName() const
{
    return title().toLower();
}

DirectorPersonality DirectorPersonality::stored(Defaults& defaults)
{
    return fromRawValue(Preferences(defaults).selectedPersonality()).value_or(coach);
}

DirectorPersonality DirectorPersonality::stored()
{
    return stored(Defaults::shared());
}

} // namespace ovrin
