/*
 * Maps story block categories to their stored texts and back. One table, indexed by the enum
 * value, serves writing, the exact lookup and the list of cases; a second one of accepted names,
 * older ones included, serves the lenient lookup handed to JSON reading.
 */
#include "model/StoryBlockCategory.h"

#include "model/EnumText.h"
#include "model/LegacyNames.h"

namespace ovrin {

namespace {

// Order and length must match the Value enum: turn is 3, and texts[3] is "turn". A case without an
// entry would make text() read past the end.
const char16_t* const texts[] = {u"hook", u"stakes", u"core", u"turn", u"audience", u"close", u"other"};

using C = StoryBlockCategory;
const legacy::Candidate<C> candidates[] = {
    {u"Hook", C::hook},         {u"Stakes", C::stakes},  {u"Tension", C::stakes}, {u"Core", C::core},
    {u"Turn", C::turn},         {u"Turning", C::turn},   {u"Audience", C::audience},
    {u"Close", C::close},       {u"Closing", C::close},  {u"Other", C::other},
};

} // namespace

QList<StoryBlockCategory> StoryBlockCategory::allCases() { return enumtext::all<StoryBlockCategory, std::size(texts)>(); }

std::optional<StoryBlockCategory> StoryBlockCategory::fromText(const QString& text)
{
    return enumtext::find<StoryBlockCategory>(texts, text);
}

QString StoryBlockCategory::text() const { return QString::fromUtf16(texts[m_value]); }

std::optional<StoryBlockCategory> StoryBlockCategory::fromLegacyName(const QString& name)
{
    // Built on the first call and reused by later ones.
    static const auto table = legacy::keyTable(candidates);
    return legacy::lookUp<StoryBlockCategory>(table, name);
}

StoryBlockCategory StoryBlockCategory::fromJson(const QJsonValue& value)
{
    return legacy::read<StoryBlockCategory>(value, fromLegacyName, "StoryBlockCategory",
                                            QStringLiteral("Unknown story block category: "),
                                            QStringLiteral("Unknown legacy story block category"));
}

} // namespace ovrin
