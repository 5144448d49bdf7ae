/*
 * Maps the kinds of story section to their titles and back. Writing and the exact lookup use the
 * title table, while JSON reading is handed the lenient lookup, which also knows older names; a
 * section read as "Closing" is therefore written again as "Close".
 */
#include "model/StorySectionType.h"

#include "model/EnumText.h"
#include "model/LegacyNames.h"

namespace ovrin {

namespace {

// Indexed by the enum value, so the order must match Value: audience is 4, and titles[4] is
// "Audience".
const char16_t* const titles[] = {u"Hook", u"Stakes", u"Core", u"Turn", u"Audience", u"Close"};

using T = StorySectionType;
// Several names may share one kind. There is no "Other" here, as sections have no such case.
const legacy::Candidate<T> candidates[] = {
    {u"Hook", T::hook}, {u"Stakes", T::stakes},     {u"Tension", T::stakes}, {u"Core", T::core},   {u"Turn", T::turn},
    {u"Turning", T::turn}, {u"Audience", T::audience}, {u"Close", T::close},   {u"Closing", T::close},
};

} // namespace

QList<StorySectionType> StorySectionType::allCases() { return enumtext::all<StorySectionType, std::size(titles)>(); }

std::optional<StorySectionType> StorySectionType::fromTitle(const QString& title)
{
    return enumtext::find<StorySectionType>(titles, title);
}

QString StorySectionType::title() const { return QString::fromUtf16(titles[m_value]); }

std::optional<StorySectionType> StorySectionType::fromLegacyName(const QString& name)
{
    static const auto table = legacy::keyTable(candidates);
    return legacy::lookUp<StorySectionType>(table, name);
}

StorySectionType StorySectionType::fromJson(const QJsonValue& value)
{
    return legacy::read<StorySectionType>(value, fromLegacyName, "StorySectionType",
                                          QStringLiteral("Unknown story section type: "),
                                          QStringLiteral("Unknown legacy story section type"));
}

} // namespace ovrin
