/*
 * Computes the theme editor's changes as functions that take a theme and return a new one, leaving
 * the given theme as it was and keeping no state between calls. Edits of fonts, weights, sizes and
 * single text colours go through withStyles(), and table colours through tableField() or
 * alternatingCell(), which point into a copy of the table style. A pick in a colour row also
 * derives the table style again, while a single text colour leaves it alone. The remaining
 * functions turn values into the labels shown and decide what the size field displays and applies.
 */
#include "themes/ThemeEdits.h"

#include "theme/TableStyle.h"
#include "theme/VariableFont.h"

#include <limits>

namespace ovrin::ThemeEdits {

namespace {

// Only `standard` is tested, so every other value selects the alternative colours throughout these
// functions.
bool isStandard(ColorSchemeMode scheme) { return scheme == ColorSchemeMode::standard; }

// The style of each listed type passed through `change`; a missing style stays missing.
template <class Change>
Theme withStyles(Theme theme, std::initializer_list<BlockType> types, Change change)
{
    // The theme came in by value, so `change` writes through the iterator into this copy and the
    // caller's theme is untouched.
    for (const BlockType type : types) {
        const auto style = theme.textStyles.find(type);
        if (style != theme.textStyles.end())
            change(*style);
    }
    return theme;
}

// The pairs run both ways, so a colour spreads whichever of the two types is edited. Types outside
// the pairs, such as quote, stand alone.
std::optional<BlockType> partner(BlockType type)
{
    switch (type.value()) {
    case BlockType::h1:
        return BlockType::h2;
    case BlockType::h2:
        return BlockType::h1;
    case BlockType::h3:
        return BlockType::body;
    case BlockType::body:
        return BlockType::h3;
    default:
        return std::nullopt;
    }
}

// The table field behind a well in a scheme (the alternating cell colour aside).
RGBColor* tableField(TableStyle& style, TableWell well, ColorSchemeMode scheme)
{
    const bool standard = isStandard(scheme);
    switch (well) {
    case TableWell::headerText:
        return standard ? &style.emphasisTextColor : &style.altEmphasisTextColor;
    case TableWell::headerCell:
        return standard ? &style.emphasisCellColor : &style.altEmphasisCellColor;
    case TableWell::normalText:
        return standard ? &style.primaryTextColor : &style.altPrimaryTextColor;
    case TableWell::normalCell:
        return standard ? &style.primaryCellColor : &style.altPrimaryCellColor;
    case TableWell::alternatingText:
        return standard ? &style.secondaryTextColor : &style.altSecondaryTextColor;
    case TableWell::border:
        return standard ? &style.borderColor : &style.altBorderColor;
    // This colour is optional, so it cannot be handed out as a plain RGBColor pointer. Callers
    // dereference the result unchecked and must therefore send this well to alternatingCell()
    // first.
    case TableWell::alternatingCell:
        break;
    }
    return nullptr;
}

// The reference points into `style`, which must outlive it. Assigning a colour turns alternation
// on for that scheme, and resetting it turns it off.
std::optional<RGBColor>& alternatingCell(TableStyle& style, ColorSchemeMode scheme)
{
    return isStandard(scheme) ? style.secondaryCellColor : style.altSecondaryCellColor;
}

// Decimal ASCII digits that fit a signed 64-bit integer; anything else is unreadable.
std::optional<qint64> readInteger(const QString& text)
{
    // Without this check an empty text would pass the loop and read as 0.
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        // Signs, spaces and digits of other scripts fail here, even those that QChar::isNumber()
        // accepts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a 7 still fits and gives the largest value, while an 8 lowers the limit to
        // 922337203685477579 and is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

RGBColor schemeColor(const TextStyle& style, ColorSchemeMode scheme)
{
    return isStandard(scheme) ? style.textColor : style.altTextColor;
}

TextStyle withSchemeColor(TextStyle style, ColorSchemeMode scheme, const RGBColor& color)
{
    (isStandard(scheme) ? style.textColor : style.altTextColor) = color;
    return style;
}

std::optional<RGBColor> colorRowValue(const Theme& theme, ColorRow row, ColorSchemeMode scheme)
{
    if (row == ColorRow::background)
        return isStandard(scheme) ? theme.backgroundColor : theme.altBackgroundColor;
    // first() needs a list that is not empty, so each row other than the background must colour at
    // least one type.
    const auto style = theme.textStyles.constFind(row.blockTypes().first());
    if (style == theme.textStyles.constEnd())
        return std::nullopt;
    return schemeColor(*style, scheme);
}

Theme pickRowColor(const Theme& theme, ColorRow row, ColorSchemeMode scheme, const RGBColor& color)
{
    Theme result = theme;
    if (row == ColorRow::background) {
        (isStandard(scheme) ? result.backgroundColor : result.altBackgroundColor) = color;
    } else {
        for (const BlockType type : row.blockTypes()) {
            const auto style = result.textStyles.find(type);
            if (style != result.textStyles.end())
                *style = withSchemeColor(*style, scheme, color);
        }
    }
    // Derived from `result`, not `theme`, so that it sees the colour just picked. The table style
    // is replaced whole, not merged with the one before.
    result.tableStyle = TableStyle::fromTheme(result);
    return result;
}

RGBColor tableWellValue(const Theme& theme, TableWell well, ColorSchemeMode scheme)
{
    // A copy, because the helpers below take a style they may change and the theme is const.
    // Nothing is written back.
    TableStyle style = theme.tableStyle;
    if (well == TableWell::alternatingCell) {
        const std::optional<RGBColor> cell = alternatingCell(style, scheme);
        return cell.value_or(RGBColor::fromHex(isStandard(scheme) ? QStringLiteral("F5F5F5") : QStringLiteral("1A1A1A")));
    }
    return *tableField(style, well, scheme);
}

Theme pickTableColor(const Theme& theme, TableWell well, ColorSchemeMode scheme, const RGBColor& color)
{
    Theme result = theme;
    // Picking this colour where it was absent makes alternatesRows() true for that scheme; the
    // other scheme keeps its own state.
    if (well == TableWell::alternatingCell)
        alternatingCell(result.tableStyle, scheme) = color;
    else
        *tableField(result.tableStyle, well, scheme) = color;
    return result;
}

bool alternatesRows(const Theme& theme, ColorSchemeMode scheme)
{
    TableStyle style = theme.tableStyle;
    return alternatingCell(style, scheme).has_value();
}

Theme derivedTableStyle(const Theme& theme, bool alternatingRows)
{
    Theme result = theme;
    result.tableStyle = TableStyle::fromTheme(theme);
    // Both schemes are cleared together, so neither is left alternating when the switch is off.
    if (!alternatingRows) {
        result.tableStyle.secondaryCellColor.reset();
        result.tableStyle.altSecondaryCellColor.reset();
    }
    return result;
}

Theme withAlternatingRows(const Theme& theme, bool alternatingRows)
{
    Theme result = theme;
    if (alternatingRows) {
        // Only the two alternating cell colours are taken from this derived style, so colours
        // picked by hand elsewhere in the table survive.
        const TableStyle derived = TableStyle::fromTheme(theme);
        result.tableStyle.secondaryCellColor = derived.secondaryCellColor;
        result.tableStyle.altSecondaryCellColor = derived.altSecondaryCellColor;
    } else {
        result.tableStyle.secondaryCellColor.reset();
        result.tableStyle.altSecondaryCellColor.reset();
    }
    return result;
}

QString marginsLabel(ContentMargins preset)
{
    switch (preset.value()) {
    case ContentMargins::small:
        return QStringLiteral("Compact");
    case ContentMargins::medium:
        return QStringLiteral("Balanced");
    case ContentMargins::large:
        return QStringLiteral("Airy");
    }
    // A preset without a case above would get this empty label.
    return {};
}

QString spacingLabel(ElementSpacing preset)
{
    switch (preset.value()) {
    case ElementSpacing::small:
        return QStringLiteral("Tight");
    case ElementSpacing::medium:
        return QStringLiteral("Normal");
    case ElementSpacing::large:
        return QStringLiteral("Loose");
    case ElementSpacing::extralarge:
        return QStringLiteral("Very Loose");
    }
    return {};
}

QString marginsLabel(double margins)
{
    // The number is first looked up as a preset, and the other overload then names it.
    const auto preset = ContentMargins::fromRawValue(margins);
    return preset ? marginsLabel(*preset) : QStringLiteral("Custom");
}

QString spacingLabel(double spacing)
{
    const auto preset = ElementSpacing::fromRawValue(spacing);
    return preset ? spacingLabel(*preset) : QStringLiteral("Custom");
}

Theme withMargins(const Theme& theme, double margins)
{
    Theme result = theme;
    // Stored as given, without rounding to a preset, so marginsLabel() may answer "Custom" for it
    // afterwards.
    result.contentMargins = margins;
    return result;
}

Theme withSpacing(const Theme& theme, double spacing)
{
    Theme result = theme;
    result.elementSpacing = spacing;
    return result;
}

Theme withHeadingFont(const Theme& theme, const QString& family)
{
    // Only the family changes; each heading keeps its own weight, size and colours.
    return withStyles(theme, {BlockType::h1, BlockType::h2, BlockType::h3},
                      [&](TextStyle& style) { style.fontFamily = family; });
}

Theme withBodyFont(const Theme& theme, const QString& family)
{
    return withStyles(theme, {BlockType::body, BlockType::quote}, [&](TextStyle& style) { style.fontFamily = family; });
}

QString headingFont(const Theme& theme)
{
    // h1 speaks for all headings: if withFont() has given h2 or h3 another family, this still
    // returns that of h1.
    return theme.fontFamily(BlockType::h1).value_or(QStringLiteral("Inter"));
}

QString bodyFont(const Theme& theme)
{
    return theme.fontFamily(BlockType::body).value_or(QStringLiteral("Inter"));
}

Theme withFont(const Theme& theme, BlockType type, const QString& family)
{
    return withStyles(theme, {type}, [&](TextStyle& style) { style.fontFamily = family; });
}

Theme withWeight(const Theme& theme, BlockType type, FontWeight weight)
{
    return withStyles(theme, {type}, [&](TextStyle& style) { style.fontWeight = weight; });
}

Theme withSize(const Theme& theme, BlockType type, double size)
{
    return withStyles(theme, {type}, [&](TextStyle& style) { style.fontSize = size; });
}

Theme withTextColor(const Theme& theme, BlockType type, ColorSchemeMode scheme, const RGBColor& color)
{
    const auto recolour = [&](TextStyle& style) { style = withSchemeColor(style, scheme, color); };
    Theme result = withStyles(theme, {type}, recolour);
    // The second pass starts from `result`, so both changes add up: a pick for h2 recolours h2 and
    // then h1, while one for quote stops after the first pass.
    if (const auto other = partner(type))
        result = withStyles(result, {*other}, recolour);
    return result;
}

QList<FontWeight> weightsFor(const QString& family)
{
    QList<FontWeight> weights = FontWeight::allCases();
    for (const VariableFont font : VariableFont::allCases()) {
        if (font.displayName() == family) {
            // Both limits are inclusive and the order is kept: a family that runs from regular to
            // bold keeps regular, medium, semibold and bold.
            weights.removeIf([&](FontWeight w) { return w < font.minimumWeight() || w > font.maximumWeight(); });
            break;
        }
    }
    return weights;
}

QString weightName(FontWeight weight)
{
    switch (weight.value()) {
    case FontWeight::ultralight:
        return QStringLiteral("Ultra Light");
    case FontWeight::thin:
        return QStringLiteral("Thin");
    case FontWeight::light:
        return QStringLiteral("Light");
    case FontWeight::regular:
        return QStringLiteral("Regular");
    case FontWeight::medium:
        return QStringLiteral("Medium");
    case FontWeight::semibold:
        return QStringLiteral("Semibold");
    case FontWeight::bold:
        return QStringLiteral("Bold");
    case FontWeight::heavy:
        return QStringLiteral("Heavy");
    case FontWeight::black:
        return QStringLiteral("Black");
    }
    return {};
}

QString sizeText(double size)
{
    // NaN and the infinities have no whole number to show, so the smallest size stands in for
    // them.
    if (!std::isfinite(size))
        return QString::number(minimumFontSize);
    // Clamped before the cast, because converting a double outside the range of qint64 is
    // undefined; 9.0e18 lies just inside it. A size of 23.9 shows as 23.
    return QString::number(qint64(std::trunc(std::clamp(size, -9.0e18, 9.0e18))));
}

// While typing, a number that is too low is left alone and gives no size; a commit always ends
// with a size in range.
SizeFieldStep sizeFieldStep(const QString& text, SizeFieldEvent event, double currentSize)
{
    if (event == SizeFieldEvent::committed) {
        // An unreadable text falls back to the current size, which a stored theme may hold
        // far outside the field's range: both are clamped before they become the field's int.
        const std::optional<qint64> typed = readInteger(text);
        // With "12px" the text is unreadable, so a current size of 23.9 gives 23 before clamping.
        // qint64 is spelled out because the bounds are int and std::clamp takes a single type.
        const qint64 size = std::clamp<qint64>(typed ? *typed : sizeText(currentSize).toLongLong(), minimumFontSize,
                                               maximumFontSize);
        // The size now lies between two int bounds, so the narrowing loses nothing.
        return {QString::number(size), int(size)};
    }
    // Only numeric characters stay; writing the rest back changes the text again, and the
    // rule then reads what is left.
    QString kept;
    for (const QChar c : text) {
        // isNumber() also accepts characters such as ½, so the kept text may still be unreadable
        // to readInteger() below.
        if (c.isNumber())
            kept.append(c);
    }
    // The field may be emptied while typing; no size is given until digits follow.
    if (kept.isEmpty())
        return {kept, std::nullopt};
    const std::optional<qint64> typed = readInteger(kept);
    // The text stays as typed because a low number may be the start of a larger one.
    if (!typed || *typed < minimumFontSize)
        return {kept, std::nullopt};
    // Capped at once, unlike a low number, since further digits could only make it larger.
    if (*typed > maximumFontSize)
        return {QString::number(maximumFontSize), maximumFontSize};
    // Leading zeros stay in the text while typing; a commit writes the number afresh and drops
    // them.
    return {kept, int(*typed)};
}

} // namespace ovrin::ThemeEdits
