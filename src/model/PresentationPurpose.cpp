/*
 * Ties each purpose of a talk to its text through one table, which listing, look-up, writing and
 * reading all share.
 */
#include "model/PresentationPurpose.h"

#include "model/EnumText.h"

namespace ovrin {

namespace {
// Must follow the order of Value, because text() indexes with it: pitchIdea is 8 and gives "Pitch
// an Idea". A new purpose needs its entry at the same place in both.
const char16_t* const textsPresentationPurpose[] = {u"Motivate", u"Educate", u"Train", u"Sell", u"Raise Money",
    u"Persuade", u"Entertain", u"Report", u"Pitch an Idea", u"Recruit", u"Update/Status", u"Other"};
}

QList<PresentationPurpose> PresentationPurpose::allCases()
{
    return enumtext::all<PresentationPurpose, std::size(textsPresentationPurpose)>();
}
std::optional<PresentationPurpose> PresentationPurpose::fromText(const QString& text)
{
    return enumtext::find<PresentationPurpose>(textsPresentationPurpose, text);
}
QString PresentationPurpose::text() const { return QString::fromUtf16(textsPresentationPurpose[m_value]); }
PresentationPurpose PresentationPurpose::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<PresentationPurpose>(textsPresentationPurpose, value, "PresentationPurpose");
}

} // namespace ovrin
