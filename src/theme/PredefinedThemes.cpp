/*
 * Turns compact constant rows into text styles, a table style or a whole theme, afresh at each
 * request. The enum value is the index into both the name table and the definition table, so the
 * enum in the header, the names and the rows must keep one order. A row is first expanded without
 * its own table colours. These are then derived from the expanded backgrounds and text styles,
 * which therefore have to be set first. Conversions from text and JSON go through the shared
 * enumtext helpers with the same name table.
 */
#include "theme/PredefinedThemes.h"

#include "model/EnumText.h"
#include "theme/ContentMargins.h"
#include "theme/ElementSpacing.h"
#include "theme/FontWeight.h"

namespace ovrin {

namespace {

// Each name sits at the position of its case: sanFrancisco is 7 and finds "San Francisco", with
// the space. These texts are also what gets stored, so rewording one stops fromRawValue from
// matching the old text.
const char16_t* const displayNames[] = {u"Canvas", u"Paris", u"Lisbon", u"Rome", u"Berlin",
                                        u"Tokyo", u"Shanghai", u"San Francisco", u"Rio",
                                        u"Zurich", u"Istanbul", u"Cairo", u"Copenhagen"};

// Colours as six hexadecimal digits: background, primary, secondary, accent.
struct ThemePalette {
    const char* background;
    const char* primary;
    const char* secondary;
    const char* accent;
};

// Holds no colours: a role gets them from the palettes during expansion, so the same typography
// serves both schemes.
struct ThemeTextRole {
    double fontSize;
    FontWeight fontWeight;
    const char* fontFamily;
};

struct ThemeTypography {
    ThemeTextRole h1, h2, h3, body, quote;
};

// Margins and spacing stay as named steps here, and expansion takes their raw numbers. The two
// palettes share one typography, so the schemes of a theme differ in colour only.
struct ThemeDefinition {
    ContentMargins contentMargins;
    ElementSpacing elementSpacing;
    ThemePalette standardPalette;
    ThemePalette altPalette;
    ThemeTypography typography;
};

using M = ContentMargins;
using S = ElementSpacing;
using W = FontWeight;

// The first four roles always weigh bold, semibold, medium and regular; the quote's varies.
constexpr ThemeTypography typography(const char* h1Family, double h1, const char* h2Family, double h2,
                                     const char* h3Family, double h3, const char* bodyFamily, double body,
                                     const char* quoteFamily, double quote, FontWeight quoteWeight)
{
    // The braces fill h1, h2, h3, body and quote by position. Canvas thus becomes 94 bold, 72
    // semibold, 56 medium, 42 regular and a quote of 50 semibold.
    return ThemeTypography{{h1, W::bold, h1Family},     {h2, W::semibold, h2Family},
                           {h3, W::medium, h3Family},   {body, W::regular, bodyFamily},
                           {quote, quoteWeight, quoteFamily}};
}

// Within a row the standard palette comes before the alternative one. The strings are literals
// that live as long as the program, so the rows can hold plain pointers; QString and RGBColor
// objects are made only on expansion.
const ThemeDefinition definitions[] = {
    // canvas
    {M::medium, S::medium, {"FBFBF7", "111111", "4B4B4B", "0A84FF"}, {"151515", "F5F5F5", "C9C9C9", "7DC3FF"},
     typography("Inter", 94, "Inter", 72, "Inter", 56, "Inter", 42, "Inter", 50, W::semibold)},
    // paris
    {M::large, S::large, {"F6F1EA", "211C1A", "6B5C56", "B65C6D"}, {"1E1B1A", "F7F1EB", "D4C3BB", "F2B8C6"},
     typography("Playfair Display", 96, "Playfair Display", 72, "Inter", 52, "Inter", 40, "Lora", 54, W::semibold)},
    // lisbon
    {M::medium, S::large, {"FFF7EC", "17324A", "5A6C7C", "E58B2A"}, {"18324A", "F6F3EC", "D8E2EB", "FFD17A"},
     typography("Poppins", 92, "Poppins", 70, "Work Sans", 54, "Work Sans", 40, "Museo Moderno", 48, W::medium)},
    // rome
    {M::large, S::medium, {"F6F0E6", "2B211D", "6D5B50", "A34D36"}, {"2B1F1A", "F5EDE1", "D4C3B6", "D98A6A"},
     typography("Newsreader", 98, "Newsreader", 74, "Inter", 54, "Inter", 40, "Merriweather", 52, W::semibold)},
    // berlin
    {M::small, S::medium, {"E5E2DC", "17191C", "5F646B", "171B48"}, {"111317", "ECE8E1", "B8B2A8", "FFF3AD"},
     typography("Urbanist", 92, "Urbanist", 68, "Inter", 52, "Inter", 40, "Space Grotesk", 50, W::medium)},
    // tokyo
    {M::medium, S::small, {"F6F2F8", "160F1E", "6A5E7F", "842DD3"}, {"0F0A14", "F7F3FB", "CEC3DD", "7A6CE9"},
     typography("Urbanist", 88, "Urbanist", 66, "Inter", 50, "Inter", 38, "JetBrains Mono", 46, W::medium)},
    // shanghai
    {M::medium, S::large, {"F4F0EC", "1C222B", "6B7077", "0A7B66"}, {"161B22", "F5EFE7", "CBD0D7", "BC4D49"},
     typography("Playfair Display", 92, "Urbanist", 70, "Urbanist", 54, "Inter", 40, "Museo Moderno", 50, W::medium)},
    // sanFrancisco
    {M::medium, S::medium, {"F7F2EA", "1B232C", "66717D", "D17302"}, {"121A24", "F6F4EF", "C8D2DC", "5C8FFF"},
     typography("Inter", 94, "Inter", 72, "Inter", 56, "Inter", 42, "Roboto Slab", 48, W::medium)},
    // rio
    {M::medium, S::large, {"F5FCEB", "271F1A", "7B6A5B", "47986B"}, {"123B46", "F7F3EA", "C9DED7", "F5C94A"},
     typography("Nunito", 96, "Nunito", 72, "Nunito", 54, "Work Sans", 42, "Lora", 50, W::semibold)},
    // zurich
    {M::large, S::medium, {"F7F7F5", "17191B", "676C72", "C40019"}, {"191C1F", "F7F8FA", "CED3D8", "FF5C5C"},
     typography("Inter", 90, "Inter", 68, "Inter", 52, "Inter", 40, "Roboto Slab", 46, W::medium)},
    // istanbul
    {M::large, S::large, {"F6EBDD", "2B221B", "786757", "B74000"}, {"1B2E36", "EFF1EE", "C7D2D5", "D99A2B"},
     typography("Newsreader", 94, "Work Sans", 70, "Work Sans", 54, "Work Sans", 40, "Lora", 50, W::semibold)},
    // cairo
    {M::large, S::extralarge, {"FAF3E3", "2A2118", "6B5A45", "2E5EAA"}, {"201A12", "F6EEDB", "D6C5A8", "E4B648"},
     typography("Merriweather", 96, "Merriweather", 72, "Inter", 56, "Inter", 42, "Texturina", 52, W::medium)},
    // copenhagen
    {M::medium, S::large, {"F4F6F3", "1F2523", "5E6863", "5B7C99"}, {"1E2422", "F1F4F7", "CBD5D0", "A7C4D6"},
     typography("Work Sans", 92, "Work Sans", 70, "Work Sans", 54, "Nunito", 40, "Lora", 48, W::medium)},
};

// Compares lengths only. A name without a row stops the build, but two swapped rows would compile
// and show one theme under the other's name.
static_assert(std::size(definitions) == std::size(displayNames));

// Reading never fails, so a mistyped colour in the table shows up as a wrong colour and not as an
// error.
RGBColor color(const char* hex) { return RGBColor::fromHex(QString::fromLatin1(hex)); }

TextStyle style(const ThemeTextRole& role, const char* textColor, const char* altTextColor)
{
    return TextStyle{role.fontSize, role.fontWeight, QString::fromUtf8(role.fontFamily), color(textColor),
                     color(altTextColor)};
}

// Margins, spacing, backgrounds and text styles; the table style comes from these.
Theme themeWithoutTable(const ThemeDefinition& definition)
{
    const ThemePalette& standard = definition.standardPalette;
    const ThemePalette& alt = definition.altPalette;
    const ThemeTypography& type = definition.typography;
    Theme theme;
    theme.contentMargins = definition.contentMargins.rawValue();
    theme.elementSpacing = definition.elementSpacing.rawValue();
    theme.altBackgroundColor = color(alt.background);
    theme.backgroundColor = color(standard.background);
    // Primary colours h1 and h2, secondary colours h3 and body, accent colours the quote. Canvas
    // body text is thus 4B4B4B on FBFBF7, and C9C9C9 on 151515 in the alternative scheme. The
    // table style later looks up body and quote here and would fall back to black and white
    // without them.
    theme.textStyles = {
        {BlockType::h1, style(type.h1, standard.primary, alt.primary)},
        {BlockType::h2, style(type.h2, standard.primary, alt.primary)},
        {BlockType::h3, style(type.h3, standard.secondary, alt.secondary)},
        {BlockType::body, style(type.body, standard.secondary, alt.secondary)},
        {BlockType::quote, style(type.quote, standard.accent, alt.accent)},
    };
    // Only fills the member: theme() replaces it, and the other callers do not read it.
    theme.tableStyle = TableStyle::defaultStyle();
    return theme;
}

} // namespace

QList<PredefinedThemes> PredefinedThemes::allCases()
{
    return enumtext::all<PredefinedThemes, std::size(displayNames)>();
}

// The literals end in a null character, so fromUtf16 finds the length itself.
QString PredefinedThemes::rawValue() const { return QString::fromUtf16(displayNames[m_value]); }

std::optional<PredefinedThemes> PredefinedThemes::fromRawValue(const QString& text)
{
    return enumtext::find<PredefinedThemes>(displayNames, text);
}

PredefinedThemes PredefinedThemes::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<PredefinedThemes>(displayNames, value, "PredefinedThemes");
}

QMap<BlockType, TextStyle> PredefinedThemes::textStyles() const
{
    // The text styles do not depend on the table colours, so these are not derived here.
    return themeWithoutTable(definitions[m_value]).textStyles;
}

TableStyle PredefinedThemes::tableStyle() const
{
    // Gives the same style as theme().tableStyle, since both derive it from the same expanded row.
    return TableStyle::fromTheme(themeWithoutTable(definitions[m_value]));
}

Theme PredefinedThemes::theme() const
{
    Theme theme = themeWithoutTable(definitions[m_value]);
    // Must follow the expansion, because fromTheme reads the backgrounds and the body and quote
    // colours of this very object. It does not read tableStyle, so the default still in place has
    // no influence.
    theme.tableStyle = TableStyle::fromTheme(theme);
    return theme;
}

} // namespace ovrin
