/*
 * Converts font weights to and from case names and a JSON object whose key is the name, so bold is
 * written as {"bold": {}}.
 */
#include "theme/FontWeight.h"

#include "model/EnumText.h"
#include "platform/Json.h"

namespace ovrin {

namespace {
// Indexed by m_value; its length is also the case count given to allCases(), so a reordered entry
// changes the names written to JSON.
const char16_t* const caseNames[] = {u"ultralight", u"thin", u"light", u"regular", u"medium",
                                     u"semibold", u"bold", u"heavy", u"black"};
}

QList<FontWeight> FontWeight::allCases() { return enumtext::all<FontWeight, std::size(caseNames)>(); }

std::optional<FontWeight> FontWeight::fromRawValue(double number)
{
    // The match is exact: a number between two weights, or NaN, gives none.
    for (const FontWeight weight : allCases()) {
        if (weight.rawValue() == number)
            return weight;
    }
    return std::nullopt;
}

QString FontWeight::caseName() const { return QString::fromUtf16(caseNames[m_value]); }

QJsonObject FontWeight::toJson() const { return QJsonObject{{caseName(), QJsonObject()}}; }

FontWeight FontWeight::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("FontWeight"));
    std::optional<FontWeight> found;
    int count = 0;
    for (const FontWeight weight : allCases()) {
        if (object.contains(weight.caseName())) {
            found = weight;
            ++count;
        }
    }
    // Only known names are counted: {} fails, two weights fail, an unknown key beside one weight
    // passes.
    if (count != 1)
        throw json::DecodingError(QStringLiteral("Invalid number of keys found, expected one."));
    json::toObject(object.value(found->caseName()), found->caseName());
    return *found;
}

} // namespace ovrin
