#pragma once

#include "model/BlockType.h"
#include "model/ModelRanges.h"
#include "theme/ColorRow.h"
#include "theme/ContentMargins.h"
#include "theme/ElementSpacing.h"
#include "theme/FontWeight.h"
#include "theme/RGBColor.h"
#include "theme/Theme.h"
#include "themes/ColorSchemeMode.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The theme editor's write rules, free of widgets: each takes the edited theme and gives the
// whole new one. The sections only show values and call these.
namespace ThemeEdits {

// The colour of a text style in a scheme: its text colour or its alternative text colour.
RGBColor schemeColor(const TextStyle& style, ColorSchemeMode scheme);
// The style with the colour of that scheme replaced.
TextStyle withSchemeColor(TextStyle style, ColorSchemeMode scheme, const RGBColor& color);

// --- "Colors" ---

// The colour a row shows: the background of the scheme, or the scheme colour of the first type
// the row colours; none when that style is missing (the row keeps what it showed).
std::optional<RGBColor> colorRowValue(const Theme& theme, ColorRow row, ColorSchemeMode scheme);
// A pick in a row: the background, or every type the row colours, takes the colour in the
// scheme shown (missing styles are skipped, never added), then the table style is derived
// again from the result.
Theme pickRowColor(const Theme& theme, ColorRow row, ColorSchemeMode scheme, const RGBColor& color);

// --- "Table Style" ---

enum class TableWell { headerText, headerCell, normalText, normalCell, alternatingText, alternatingCell, border };

// The colour a well shows in a scheme; an absent alternating cell colour shows F5F5F5
// (standard) or 1A1A1A (alternative) and is not written.
RGBColor tableWellValue(const Theme& theme, TableWell well, ColorSchemeMode scheme);
// Only that field of that scheme takes the colour.
Theme pickTableColor(const Theme& theme, TableWell well, ColorSchemeMode scheme, const RGBColor& color);
// Whether rows of the scheme alternate in colour (its alternating cell colour is present).
bool alternatesRows(const Theme& theme, ColorSchemeMode scheme);
// "Custom colors" switched off: the derived table style, without alternating cell colours
// unless rows alternate.
Theme derivedTableStyle(const Theme& theme, bool alternatingRows);
// "Alternating rows" switched: both alternating cell colours set to the derived ones, or
// both removed; the other twelve colours kept.
Theme withAlternatingRows(const Theme& theme, bool alternatingRows);

// --- "Layout" ---

// The label of the preset equal to the value exactly, else "Custom".
QString marginsLabel(double margins);
QString spacingLabel(double spacing);
QString marginsLabel(ContentMargins preset);
QString spacingLabel(ElementSpacing preset);
Theme withMargins(const Theme& theme, double margins);
Theme withSpacing(const Theme& theme, double spacing);

// --- "Typography" ---

// Heading font: the family of h1, h2 and h3; body font: of body and quote.
Theme withHeadingFont(const Theme& theme, const QString& family);
Theme withBodyFont(const Theme& theme, const QString& family);
// The family shown on a simplified row: of h1 (heading) or body, else "Inter".
QString headingFont(const Theme& theme);
QString bodyFont(const Theme& theme);
Theme withFont(const Theme& theme, BlockType type, const QString& family);
Theme withWeight(const Theme& theme, BlockType type, FontWeight weight);
Theme withSize(const Theme& theme, BlockType type, double size);
// The scheme colour of the type and of its partner (h1 with h2, h3 with body); the table
// style is not derived again.
Theme withTextColor(const Theme& theme, BlockType type, ColorSchemeMode scheme, const RGBColor& color);

// The weights a family offers, lightest first; all nine for a text that is no family's
// display name.
QList<FontWeight> weightsFor(const QString& family);
QString weightName(FontWeight weight);

// The size field: what a change of its text or its commit (Return, losing the focus) gives.
// A commit always shows and applies the same size, from minimumFontSize to maximumFontSize.
struct SizeFieldStep {
    QString text;
    std::optional<int> size;
    friend bool operator==(const SizeFieldStep&, const SizeFieldStep&) = default;
};
enum class SizeFieldEvent { changed, committed };
SizeFieldStep sizeFieldStep(const QString& text, SizeFieldEvent event, double currentSize);
// The text a size field shows for a size: the whole number toward zero.
QString sizeText(double size);

// The model's range of font sizes, in whole numbers.
constexpr int minimumFontSize = int(ModelRanges::minimumFontSize);
constexpr int maximumFontSize = int(ModelRanges::maximumFontSize);

} // namespace ThemeEdits

} // namespace ovrin
