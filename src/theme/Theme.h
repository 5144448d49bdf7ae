#pragma once

#include "model/BlockType.h"
#include "theme/RGBColor.h"
#include "theme/TableStyle.h"
#include "theme/TextStyle.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace ovrin {

// The whole look of a presentation: margin and spacing in points, the slide backgrounds of
// the standard and the alternative scheme, a text style per block type (any may be missing)
// and the table colours.
struct Theme {
    double contentMargins = 0;
    double elementSpacing = 0;
    RGBColor altBackgroundColor;
    RGBColor backgroundColor;
    QMap<BlockType, TextStyle> textStyles;
    TableStyle tableStyle;

    // The theme of new presentations (the built-in Canvas theme); made once.
    static const Theme& defaultTheme();
    // The text styles of a new theme in the theme editor; a fresh map each time.
    static QMap<BlockType, TextStyle> defaultTextStyles();

    // Per-block look-ups; a needed style that is missing gives none, or black (standard)
    // and white (alternative) for colours. Presenter notes take the body size and are grey.
    std::optional<double> fontSize(BlockType type) const;
    std::optional<QString> fontFamily(BlockType type) const;
    QColor textColor(BlockType type, bool alternative) const;
    // The distinct theme colours a colour picker offers, in order of first occurrence.
    QList<QColor> themeColors() const;
    // The role of each of those colours where it first occurs ("Background", "Primary",
    // "Alternative Accent"), as the theme editor names its colour rows.
    QStringList themeColorRoles() const;

    // All six keys are written; "textStyles" is a flat array alternating a block-type
    // name and its style.
    QJsonObject toJson() const;
    // Throws json::DecodingError; a missing or null "tableStyle" gives TableStyle::defaultStyle().
    static Theme fromJson(const QJsonValue& value);

    friend bool operator==(const Theme&, const Theme&) = default;

private:
    // Each distinct colour with the role it first plays.
    QList<std::pair<QString, RGBColor>> distinctColors() const;
};

} // namespace ovrin
