#pragma once

#include "theme/RGBColor.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace ovrin {

class Theme;

// The colours of table blocks, each with its alternative-scheme variant. Emphasised cells
// are header rows and columns and highlighted rows and columns; secondary cells are the
// alternate ordinary rows, drawn like ordinary rows when their colour is absent.
struct TableStyle {
    RGBColor emphasisCellColor;
    RGBColor altEmphasisCellColor;
    RGBColor emphasisTextColor;
    RGBColor altEmphasisTextColor;
    RGBColor primaryCellColor;
    RGBColor altPrimaryCellColor;
    RGBColor primaryTextColor;
    RGBColor altPrimaryTextColor;
    std::optional<RGBColor> secondaryCellColor;
    std::optional<RGBColor> altSecondaryCellColor;
    RGBColor secondaryTextColor;
    RGBColor altSecondaryTextColor;
    RGBColor borderColor;
    RGBColor altBorderColor;

    // The style of a stored theme that has none; made once.
    static const TableStyle& defaultStyle();
    // The style matching a theme's colours: cells in the background, text in the body
    // colour, emphasis in the quote colour, alternate rows and borders tinted towards the text.
    static TableStyle fromTheme(const Theme& theme);

    // An absent secondary cell colour is left out.
    QJsonObject toJson() const;
    // The twelve mandatory colours are required; the secondary cell colours may be missing or null.
    static TableStyle fromJson(const QJsonValue& value);

    friend bool operator==(const TableStyle&, const TableStyle&) = default;
};

} // namespace ovrin
