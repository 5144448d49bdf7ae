/*
 * Reads, writes and compares the style of one text block type, and leaves the making of its font
 * to VariableFont. Reading goes key by key into a fresh style and holds the finished style to the
 * model's ranges at the end, so a caller never receives values that skipped this step.
 */
#include "theme/TextStyle.h"

#include "model/ModelRanges.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "theme/VariableFont.h"

namespace ovrin {

QFont TextStyle::font(std::optional<double> size) const { return VariableFont::font(*this, size); }

QJsonObject TextStyle::toJson() const
{
    return QJsonObject{{QStringLiteral("fontSize"), fontSize},
                       {QStringLiteral("fontWeight"), fontWeight.toJson()},
                       {QStringLiteral("fontFamily"), fontFamily},
                       {QStringLiteral("textColor"), textColor.toJson()},
                       {QStringLiteral("altTextColor"), altTextColor.toJson()}};
}

TextStyle TextStyle::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("TextStyle"));
    TextStyle style;
    style.fontSize = json::requiredDouble(object, QStringLiteral("fontSize"));
    style.fontWeight = FontWeight::fromJson(json::required(object, QStringLiteral("fontWeight")));
    style.fontFamily = json::requiredString(object, QStringLiteral("fontFamily"));
    style.textColor = RGBColor::fromJson(json::required(object, QStringLiteral("textColor")));
    style.altTextColor = RGBColor::fromJson(json::required(object, QStringLiteral("altTextColor")));
    ModelRanges::hold(style);
    return style;
}

bool operator==(const TextStyle& a, const TextStyle& b)
{
    // Written out, not defaulted, because the family names are compared by text::canonicallyEqual
    // and not by QString equality. Sizes and colours must match exactly, so a style with a NaN in
    // it is unequal even to itself.
    return a.fontSize == b.fontSize && a.fontWeight == b.fontWeight
        && text::canonicallyEqual(a.fontFamily, b.fontFamily) && a.textColor == b.textColor
        && a.altTextColor == b.altTextColor;
}

} // namespace ovrin
