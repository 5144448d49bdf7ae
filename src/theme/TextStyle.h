#pragma once

#include "theme/FontWeight.h"
#include "theme/RGBColor.h"

#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace ovrin {

// The look of one text block type: size in points, weight, family (a display name such
// as "Playfair Display"; "-Italic" anywhere in it asks for the italic face) and the text
// colours of the standard and the alternative scheme.
struct TextStyle {
    double fontSize = 0;
    FontWeight fontWeight;
    QString fontFamily;
    RGBColor textColor;
    RGBColor altTextColor;

    // The font this style is drawn in, at the given size or its own (see VariableFont::font).
    QFont font(std::optional<double> size = std::nullopt) const;

    QJsonObject toJson() const;
    // All five keys are required; throws json::DecodingError.
    static TextStyle fromJson(const QJsonValue& value);

    friend bool operator==(const TextStyle& a, const TextStyle& b);
};

} // namespace ovrin
