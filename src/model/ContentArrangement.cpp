/*
 * Maps vertical arrangements to their stored texts and back through one table.
 */
#include "model/ContentArrangement.h"

#include "model/EnumText.h"

namespace ovrin {

namespace {
// Positions must match Value, since text() indexes directly: bottom is 2 and reads texts[2].
const char16_t* const texts[] = {u"top", u"center", u"bottom"};
}

QList<ContentArrangement> ContentArrangement::allCases() { return enumtext::all<ContentArrangement, std::size(texts)>(); }
std::optional<ContentArrangement> ContentArrangement::fromText(const QString& text)
{
    return enumtext::find<ContentArrangement>(texts, text);
}
QString ContentArrangement::text() const { return QString::fromUtf16(texts[m_value]); }
// A text outside the table, "Top" included, throws json::DecodingError.
ContentArrangement ContentArrangement::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<ContentArrangement>(texts, value, "ContentArrangement");
}

} // namespace ovrin
