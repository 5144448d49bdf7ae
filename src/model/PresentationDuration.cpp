/*
 * Ties each planned length to its text through one table, which listing, look-up, writing and
 * reading all share.
 */
#include "model/PresentationDuration.h"

#include "model/EnumText.h"

namespace ovrin {

namespace {
// Must follow the order of Value, because text() indexes with it: fifteenMinutes is 2 and gives
// "15min". Rewording an entry also changes the stored form.
const char16_t* const textsPresentationDuration[] = {u"30s", u"5min", u"15min", u"30min", u">1hr"};
}

QList<PresentationDuration> PresentationDuration::allCases()
{
    return enumtext::all<PresentationDuration, std::size(textsPresentationDuration)>();
}
std::optional<PresentationDuration> PresentationDuration::fromText(const QString& text)
{
    return enumtext::find<PresentationDuration>(textsPresentationDuration, text);
}
QString PresentationDuration::text() const { return QString::fromUtf16(textsPresentationDuration[m_value]); }
PresentationDuration PresentationDuration::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<PresentationDuration>(textsPresentationDuration, value, "PresentationDuration");
}

} // namespace ovrin
