/*
 * Checks the built-in themes against a table of expected values kept apart from the program's own
 * definitions. The `rows` table drives the first two tests by position: one walks the cases beside
 * it to check names, look-up and JSON, the other builds a theme per row and compares its margins,
 * colours, text roles and table style. The last two tests work without the table, one giving
 * Canvas in plain numbers and the other passing the font families through `VariableFont::resolve`.
 * The tests share only constants, so they can run in any order.
 */
#include "platform/Json.h"
#include "theme/PredefinedThemes.h"
#include "theme/VariableFont.h"

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// Takes the digits without a leading hash, as the palettes below give them.
RGBColor hex(const char* text) { return RGBColor::fromHex(QString::fromLatin1(text)); }

// Holds no weight: the first four roles have the same weights in each theme, and the quote's is in
// the row itself.
struct Role {
    const char* family;
    double size;
};

// One row per built-in theme, as the look is written down: margins, spacing, the standard
// palette (background, primary, secondary, accent), the alternative palette, the five text
// roles and the quote's weight.
struct Row {
    PredefinedThemes::Value theme;
    const char* name;
    double margins;
    double spacing;
    // Index 0 is the background, 1 primary, 2 secondary and 3 accent; `roleColour` and the table
    // style checks pick entries by these positions.
    const char* standard[4];
    // Same positions as `standard`, so a single index gives both the normal and the alternative
    // colour of a role.
    const char* alternative[4];
    // In the order h1, h2, h3, body, quote, which has to stay that of `roleTypes` below.
    Role roles[5];
    FontWeight::Value quoteWeight;
};

// Rows stand in the order of `PredefinedThemes::allCases()`, since the first test pairs the two by
// index. A new theme needs its row at the matching position, not just at the end.
const Row rows[] = {
    {PredefinedThemes::canvas, "Canvas", 110, 36, {"FBFBF7", "111111", "4B4B4B", "0A84FF"}, {"151515", "F5F5F5", "C9C9C9", "7DC3FF"},
     {{"Inter", 94}, {"Inter", 72}, {"Inter", 56}, {"Inter", 42}, {"Inter", 50}}, FontWeight::semibold},
    {PredefinedThemes::paris, "Paris", 130, 48, {"F6F1EA", "211C1A", "6B5C56", "B65C6D"}, {"1E1B1A", "F7F1EB", "D4C3BB", "F2B8C6"},
     {{"Playfair Display", 96}, {"Playfair Display", 72}, {"Inter", 52}, {"Inter", 40}, {"Lora", 54}}, FontWeight::semibold},
    {PredefinedThemes::lisbon, "Lisbon", 110, 48, {"FFF7EC", "17324A", "5A6C7C", "E58B2A"}, {"18324A", "F6F3EC", "D8E2EB", "FFD17A"},
     {{"Poppins", 92}, {"Poppins", 70}, {"Work Sans", 54}, {"Work Sans", 40}, {"Museo Moderno", 48}}, FontWeight::medium},
    {PredefinedThemes::rome, "Rome", 130, 36, {"F6F0E6", "2B211D", "6D5B50", "A34D36"}, {"2B1F1A", "F5EDE1", "D4C3B6", "D98A6A"},
     {{"Newsreader", 98}, {"Newsreader", 74}, {"Inter", 54}, {"Inter", 40}, {"Merriweather", 52}}, FontWeight::semibold},
    {PredefinedThemes::berlin, "Berlin", 80, 36, {"E5E2DC", "17191C", "5F646B", "171B48"}, {"111317", "ECE8E1", "B8B2A8", "FFF3AD"},
     {{"Urbanist", 92}, {"Urbanist", 68}, {"Inter", 52}, {"Inter", 40}, {"Space Grotesk", 50}}, FontWeight::medium},
    {PredefinedThemes::tokyo, "Tokyo", 110, 24, {"F6F2F8", "160F1E", "6A5E7F", "842DD3"}, {"0F0A14", "F7F3FB", "CEC3DD", "7A6CE9"},
     {{"Urbanist", 88}, {"Urbanist", 66}, {"Inter", 50}, {"Inter", 38}, {"JetBrains Mono", 46}}, FontWeight::medium},
    {PredefinedThemes::shanghai, "Shanghai", 110, 48, {"F4F0EC", "1C222B", "6B7077", "0A7B66"}, {"161B22", "F5EFE7", "CBD0D7", "BC4D49"},
     {{"Playfair Display", 92}, {"Urbanist", 70}, {"Urbanist", 54}, {"Inter", 40}, {"Museo Moderno", 50}}, FontWeight::medium},
    {PredefinedThemes::sanFrancisco, "San Francisco", 110, 36, {"F7F2EA", "1B232C", "66717D", "D17302"}, {"121A24", "F6F4EF", "C8D2DC", "5C8FFF"},
     {{"Inter", 94}, {"Inter", 72}, {"Inter", 56}, {"Inter", 42}, {"Roboto Slab", 48}}, FontWeight::medium},
    {PredefinedThemes::rio, "Rio", 110, 48, {"F5FCEB", "271F1A", "7B6A5B", "47986B"}, {"123B46", "F7F3EA", "C9DED7", "F5C94A"},
     {{"Nunito", 96}, {"Nunito", 72}, {"Nunito", 54}, {"Work Sans", 42}, {"Lora", 50}}, FontWeight::semibold},
    {PredefinedThemes::zurich, "Zurich", 130, 36, {"F7F7F5", "17191B", "676C72", "C40019"}, {"191C1F", "F7F8FA", "CED3D8", "FF5C5C"},
     {{"Inter", 90}, {"Inter", 68}, {"Inter", 52}, {"Inter", 40}, {"Roboto Slab", 46}}, FontWeight::medium},
    {PredefinedThemes::istanbul, "Istanbul", 130, 48, {"F6EBDD", "2B221B", "786757", "B74000"}, {"1B2E36", "EFF1EE", "C7D2D5", "D99A2B"},
     {{"Newsreader", 94}, {"Work Sans", 70}, {"Work Sans", 54}, {"Work Sans", 40}, {"Lora", 50}}, FontWeight::semibold},
    {PredefinedThemes::cairo, "Cairo", 130, 60, {"FAF3E3", "2A2118", "6B5A45", "2E5EAA"}, {"201A12", "F6EEDB", "D6C5A8", "E4B648"},
     {{"Merriweather", 96}, {"Merriweather", 72}, {"Inter", 56}, {"Inter", 42}, {"Texturina", 52}}, FontWeight::medium},
    {PredefinedThemes::copenhagen, "Copenhagen", 110, 48, {"F4F6F3", "1F2523", "5E6863", "5B7C99"}, {"1E2422", "F1F4F7", "CBD5D0", "A7C4D6"},
     {{"Work Sans", 92}, {"Work Sans", 70}, {"Work Sans", 54}, {"Nunito", 40}, {"Lora", 48}}, FontWeight::medium},
};

} // namespace

// Pins the raw names and the case order, and shows the two ways a look-up fails: `fromRawValue`
// gives an empty result, `fromJson` throws.
TEST(PredefinedThemesTest, NamesOrderAndLookUp)
{
    const QList<PredefinedThemes> all = PredefinedThemes::allCases();
    // Has to stop the test on a mismatch, because the loop indexes `rows` with positions taken
    // from `all`.
    ASSERT_EQ(all.size(), int(std::size(rows)));
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], rows[i].theme);
        EXPECT_EQ(all[i].rawValue(), QString::fromLatin1(rows[i].name));
        EXPECT_EQ(all[i].id(), all[i].rawValue());
        EXPECT_EQ(PredefinedThemes::fromRawValue(all[i].rawValue()), all[i]);
        EXPECT_EQ(PredefinedThemes::fromJson(all[i].toJson()), all[i]);
    }
    EXPECT_EQ(all.first(), PredefinedThemes::canvas);
    EXPECT_EQ(all.last(), PredefinedThemes::copenhagen);
    EXPECT_EQ(PredefinedThemes::fromRawValue(QStringLiteral("San Francisco")), PredefinedThemes::sanFrancisco);
    // Names match exactly: a dropped space, another case or a leading blank finds nothing, though
    // "San Francisco" and "Canvas" are both names.
    EXPECT_FALSE(PredefinedThemes::fromRawValue(QStringLiteral("SanFrancisco")));
    EXPECT_FALSE(PredefinedThemes::fromRawValue(QStringLiteral("canvas")));
    EXPECT_FALSE(PredefinedThemes::fromRawValue(QStringLiteral(" Canvas")));
    EXPECT_THROW(PredefinedThemes::fromJson(QJsonValue(QStringLiteral("canvas"))), json::DecodingError);
    EXPECT_THROW(PredefinedThemes::fromJson(QJsonValue(3)), json::DecodingError);
    // Compared with the name's hash worked out in the same run, so no fixed number is tied to Qt's
    // hash function.
    EXPECT_EQ(qHash(PredefinedThemes(PredefinedThemes::rio)), qHash(QStringLiteral("Rio")));
}

// Builds the theme of each row and compares it field by field. For Canvas the quote (i = 4) takes
// entry 3 of both palettes, 0A84FF and 7DC3FF, with the row's own weight, while h2 (i = 1) takes
// entry 1, 111111 and F5F5F5, with semibold.
TEST(PredefinedThemesTest, ThemesMatchTheirDefinitions)
{
    const FontWeight roleWeights[4] = {FontWeight::bold, FontWeight::semibold, FontWeight::medium, FontWeight::regular};
    const BlockType roleTypes[5] = {BlockType::h1, BlockType::h2, BlockType::h3, BlockType::body, BlockType::quote};
    // Palette entry of each role's colour: h1, h2 primary; h3, body secondary; quote accent.
    const int roleColour[5] = {1, 1, 2, 2, 3};

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PredefinedThemes builtIn(row.theme);
        const Theme theme = builtIn.theme();
        EXPECT_EQ(theme.contentMargins, row.margins);
        EXPECT_EQ(theme.elementSpacing, row.spacing);
        EXPECT_EQ(theme.backgroundColor, hex(row.standard[0]));
        EXPECT_EQ(theme.altBackgroundColor, hex(row.alternative[0]));

        // The keys of a QMap come sorted, so this checks both that just these five types have a
        // style and that `BlockType` orders them this way.
        ASSERT_EQ(theme.textStyles.keys(), QList<BlockType>(std::begin(roleTypes), std::end(roleTypes)));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(roleTypes[i].text().toStdString());
            const TextStyle style = theme.textStyles.value(roleTypes[i]);
            EXPECT_EQ(style.fontFamily, QString::fromLatin1(row.roles[i].family));
            EXPECT_EQ(style.fontSize, row.roles[i].size);
            // The row stores the plain enum value, so it is wrapped to give both branches the type
            // `FontWeight`.
            EXPECT_EQ(style.fontWeight, i < 4 ? roleWeights[i] : FontWeight(row.quoteWeight));
            EXPECT_EQ(style.textColor, hex(row.standard[roleColour[i]]));
            EXPECT_EQ(style.altTextColor, hex(row.alternative[roleColour[i]]));
        }

        EXPECT_EQ(builtIn.textStyles(), theme.textStyles);
        EXPECT_EQ(builtIn.tableStyle(), theme.tableStyle);
        // The table style is the one derived from the theme's own colours.
        EXPECT_EQ(theme.tableStyle, TableStyle::fromTheme(theme));
        // The check above compares the style with `fromTheme` itself; these two tie it to the row.
        // The emphasis cell takes the quote's accent and the primary text the body's colour, so
        // Canvas gives 0A84FF and 4B4B4B.
        EXPECT_EQ(theme.tableStyle.emphasisCellColor, hex(row.standard[3]));
        EXPECT_EQ(theme.tableStyle.primaryTextColor, hex(row.standard[2]));
        // Equal cases give equal values, so the picker recognises the current theme.
        EXPECT_EQ(builtIn.theme(), theme);
    }
}

// Writes the colours as fractions of 255 instead of going through `hex`, so that the reading of
// hex digits is checked too: FB is 251, F7 is 247, 15 is 21, 11 is 17 and F5 is 245.
TEST(PredefinedThemesTest, CanvasInNumbers)
{
    const Theme canvas = PredefinedThemes(PredefinedThemes::canvas).theme();
    EXPECT_EQ(canvas.backgroundColor, (RGBColor{251 / 255.0, 251 / 255.0, 247 / 255.0}));
    EXPECT_EQ(canvas.altBackgroundColor, (RGBColor{21 / 255.0, 21 / 255.0, 21 / 255.0}));
    const TextStyle h1 = canvas.textStyles.value(BlockType::h1);
    EXPECT_EQ(h1.fontFamily, QStringLiteral("Inter"));
    EXPECT_EQ(h1.fontSize, 94);
    EXPECT_EQ(h1.fontWeight, FontWeight::bold);
    EXPECT_EQ(h1.textColor, (RGBColor{17 / 255.0, 17 / 255.0, 17 / 255.0}));
    EXPECT_EQ(h1.altTextColor, (RGBColor{245 / 255.0, 245 / 255.0, 245 / 255.0}));
}

// A family that resolved to some other one would come back with a different display name, so a
// misspelt or unavailable family in a built-in theme shows up here.
TEST(PredefinedThemesTest, EveryFamilyNamedResolvesToItsOwnFamily)
{
    for (const PredefinedThemes builtIn : PredefinedThemes::allCases()) {
        for (const TextStyle& style : builtIn.textStyles()) {
            SCOPED_TRACE(style.fontFamily.toStdString());
            EXPECT_EQ(VariableFont::resolve(style).family.displayName(), style.fontFamily);
        }
    }
}
