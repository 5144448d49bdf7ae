/*
 * Maps alignments to their stored texts and back through one table.
 */
#include "model/ContentAlignment.h"

#include "model/EnumText.h"

namespace ovrin {

namespace {
// Indexed by Value, so a new case needs its text at the same position; trailing is 2 and reads
// texts[2].
const char16_t* const texts[] = {u"leading", u"center", u"trailing"};
}

QList<ContentAlignment> ContentAlignment::allCases() { return enumtext::all<ContentAlignment, std::size(texts)>(); }
std::optional<ContentAlignment> ContentAlignment::fromText(const QString& text)
{
    return enumtext::find<ContentAlignment>(texts, text);
}
QString ContentAlignment::text() const { return QString::fromUtf16(texts[m_value]); }
// Matching is exact, so "Center" throws json::DecodingError.
ContentAlignment ContentAlignment::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<ContentAlignment>(texts, value, "ContentAlignment");
}

} // namespace ovrin
