/*
 * Answers what a block type looks like in a theme, lists the theme's colours with their roles, and
 * converts the theme to and from JSON. The lookups share the textStyles map, which need not have
 * an entry for a type, so each has its own answer for a missing one. The colour and role lists
 * both come from distinctColors and therefore match by position.
 */
#include "theme/Theme.h"

#include "model/ModelRanges.h"
#include "platform/Json.h"
#include "theme/ColorRow.h"
#include "theme/PredefinedThemes.h"

#include <algorithm>

namespace ovrin {

const Theme& Theme::defaultTheme()
{
    // Built on the first call and kept, so the reference stays valid and the canvas row is
    // expanded only once for it.
    static const Theme theme = PredefinedThemes(PredefinedThemes::canvas).theme();
    return theme;
}

QMap<BlockType, TextStyle> Theme::defaultTextStyles()
{
    const RGBColor black = RGBColor::fromHex(QStringLiteral("000000"));
    const RGBColor white = RGBColor::fromHex(QStringLiteral("FFFFFF"));
    const QString inter = QStringLiteral("Inter");
    // The sizes equal those of canvas, but the weights differ: h2 and quote are bold instead of
    // semibold, and h3 is regular instead of medium.
    return {
        {BlockType::h1, TextStyle{94, FontWeight::bold, inter, black, white}},
        {BlockType::h2, TextStyle{72, FontWeight::bold, inter, black, white}},
        {BlockType::h3, TextStyle{56, FontWeight::regular, inter, black, white}},
        {BlockType::body, TextStyle{42, FontWeight::regular, inter, black, white}},
        {BlockType::quote, TextStyle{50, FontWeight::bold, inter, black, white}},
    };
}

std::optional<double> Theme::fontSize(BlockType type) const
{
    // Images and tables have no size even if the map held an entry for them. Presenter notes
    // borrow the body size, and type is a copy, so reassigning it does not reach the caller.
    switch (type.value()) {
    case BlockType::image:
    case BlockType::table:
        return std::nullopt;
    case BlockType::presenterNotes:
        type = BlockType::body;
        break;
    default:
        break;
    }
    const auto style = textStyles.constFind(type);
    if (style == textStyles.constEnd())
        return std::nullopt;
    return style->fontSize;
}

std::optional<QString> Theme::fontFamily(BlockType type) const
{
    // Unlike fontSize, this does not send presenter notes to the body style: they have no family.
    if (!type.isText() || type == BlockType::presenterNotes)
        return std::nullopt;
    const auto style = textStyles.constFind(type);
    if (style == textStyles.constEnd())
        return std::nullopt;
    return style->fontFamily;
}

QColor Theme::textColor(BlockType type, bool alternative) const
{
    // Notes are grey in both schemes, whatever the theme's colours are.
    if (type == BlockType::presenterNotes)
        return QColor(Qt::gray);
    // Table text follows the body style here, not the colours in tableStyle.
    if (type == BlockType::table)
        type = BlockType::body;
    const auto style = textStyles.constFind(type);
    // Serves types without a style: black, or white in the alternative scheme.
    if (style == textStyles.constEnd())
        return alternative ? QColor(Qt::white) : QColor(Qt::black);
    return (alternative ? style->altTextColor : style->textColor).color();
}

namespace {

// The role a text colour of a block type plays: the theme editor's colour row that sets it,
// else the type itself.
QString textColorRole(BlockType type)
{
    if (const std::optional<ColorRow> row = ColorRow::of(type))
        return row->name();
    switch (type.value()) {
    case BlockType::presenterNotes:
        return QStringLiteral("Presenter Notes");
    case BlockType::image:
        return QStringLiteral("Image");
    case BlockType::table:
        return QStringLiteral("Table");
    default:
        return {};
    }
}

} // namespace

QList<std::pair<QString, RGBColor>> Theme::distinctColors() const
{
    const QString background = ColorRow(ColorRow::background).name();
    // The backgrounds come first, so a text colour equal to one of them is listed under the
    // background's name.
    QList<std::pair<QString, RGBColor>> colors{{background, backgroundColor},
                                               {QStringLiteral("Alternative ") + background, altBackgroundColor}};
    for (const BlockType type : BlockType::allCases()) {
        const auto style = textStyles.constFind(type);
        if (style != textStyles.constEnd())
            colors << std::pair(textColorRole(type), style->textColor)
                   << std::pair(QStringLiteral("Alternative ") + textColorRole(type), style->altTextColor);
    }
    QList<std::pair<QString, RGBColor>> distinct;
    for (const auto& color : colors) {
        // Keeps the first entry of each colour, compared by exact components, along with that
        // entry's role. Canvas collects 12 entries, two backgrounds and two colours for each of
        // five styles, and 8 remain: h1 shares its pair with h2, and h3 shares its pair with body.
        if (std::none_of(distinct.cbegin(), distinct.cend(), [&](const auto& seen) { return seen.second == color.second; }))
            distinct.append(color);
    }
    return distinct;
}

QList<QColor> Theme::themeColors() const
{
    QList<QColor> result;
    for (const auto& color : distinctColors())
        result.append(color.second.color());
    return result;
}

QStringList Theme::themeColorRoles() const
{
    // Must walk the same list as themeColors, since entry i here names colour i there.
    QStringList result;
    for (const auto& color : distinctColors())
        result.append(color.first);
    return result;
}

QJsonObject Theme::toJson() const
{
    // The map is written as one flat array of key, style, key, style, so five styles make ten
    // elements. QMap iterates in key order, which keeps the output the same for equal themes.
    QJsonArray styles;
    for (auto it = textStyles.constBegin(); it != textStyles.constEnd(); ++it) {
        styles.append(it.key().toJson());
        styles.append(it.value().toJson());
    }
    return QJsonObject{{QStringLiteral("contentMargins"), contentMargins},
                       {QStringLiteral("elementSpacing"), elementSpacing},
                       {QStringLiteral("altBackgroundColor"), altBackgroundColor.toJson()},
                       {QStringLiteral("backgroundColor"), backgroundColor.toJson()},
                       {QStringLiteral("textStyles"), styles},
                       {QStringLiteral("tableStyle"), tableStyle.toJson()}};
}

Theme Theme::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("Theme"));
    Theme theme;
    theme.contentMargins = json::requiredDouble(object, QStringLiteral("contentMargins"));
    theme.elementSpacing = json::requiredDouble(object, QStringLiteral("elementSpacing"));
    theme.altBackgroundColor = RGBColor::fromJson(json::required(object, QStringLiteral("altBackgroundColor")));
    theme.backgroundColor = RGBColor::fromJson(json::required(object, QStringLiteral("backgroundColor")));

    const QJsonArray styles = json::requiredArray(object, QStringLiteral("textStyles"));
    // Checked before the loop, which reads elements i and i + 1 together and would run past the
    // end of an odd-length array.
    if (styles.size() % 2 != 0)
        throw json::DecodingError(QStringLiteral("Expected collection of key-value pairs; encountered odd-length array instead."));
    // If a block type occurs twice, the later style replaces the earlier one.
    for (qsizetype i = 0; i < styles.size(); i += 2)
        theme.textStyles.insert(BlockType::fromJson(styles.at(i)), TextStyle::fromJson(styles.at(i + 1)));

    const QJsonValue table = object.value(QStringLiteral("tableStyle"));
    // A missing or null table style gets the fixed default and not one derived from the colours
    // just read.
    theme.tableStyle = table.isUndefined() || table.isNull() ? TableStyle::defaultStyle() : TableStyle::fromJson(table);
    // Comes last, when every member is filled, so the whole theme is held to the ranges at once.
    ModelRanges::hold(theme);
    return theme;
}

} // namespace ovrin
