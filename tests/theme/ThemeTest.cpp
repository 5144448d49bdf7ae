/*
 * Checks how themes and their parts are stored, read, looked up and compared. The helpers build
 * small stored themes as JSON or `Theme` values in memory; the coding tests pass them through
 * `fromJson` and `toJson`, and the look-up tests ask for sizes, families and colours per block
 * type. Later tests cover table colours derived from a theme, the defaults, equality and the
 * limits put on numbers as they are read. Several tests change a copy of one valid object in a
 * single place, so a failure points at that change.
 */
#include "platform/Json.h"
#include "theme/ContentMargins.h"
#include "theme/ElementSpacing.h"
#include "theme/FontWeight.h"
#include "theme/PredefinedThemes.h"
#include "theme/Theme.h"
#include "model/ImageBlock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace ovrin;

namespace {

QJsonValue parse(const char* text) { return json::parse(QByteArray(text)); }

RGBColor hex(const char* text) { return RGBColor::fromHex(QString::fromLatin1(text)); }

const RGBColor black{0, 0, 0};
const RGBColor white{1, 1, 1};

// A stored theme with the given text styles and table style (left out when empty).
QJsonObject storedTheme(const char* textStyles, const char* tableStyle = nullptr)
{
    // The spacing of 36.5 is none of the presets, so reading it back shows that a stored number is
    // kept and not moved to 36 or 48.
    QJsonObject object = parse(R"({
        "contentMargins": 110, "elementSpacing": 36.5,
        "altBackgroundColor": {"red": 0, "green": 0, "blue": 0},
        "backgroundColor": {"red": 1, "green": 1, "blue": 1}})").toObject();
    object.insert(QStringLiteral("textStyles"), parse(textStyles));
    // A null pointer leaves the key out altogether; a test that wants a stored JSON null has to
    // insert it itself.
    if (tableStyle)
        object.insert(QStringLiteral("tableStyle"), parse(tableStyle));
    return object;
}

// Other tests depend on this exact text: some cut or replace pieces such as `{"bold": {}}`, and a
// changed blank would leave those replacements without effect. Its values are also those of the h1
// style in TextStylesAreAFlatAlternatingArray.
const char* h1Style = R"({"fontSize": 94, "fontWeight": {"bold": {}}, "fontFamily": "Inter",
    "textColor": {"red": 0, "green": 0, "blue": 0}, "altTextColor": {"red": 1, "green": 1, "blue": 1}})";

// Turns the outcome into text so that callers can compare messages. They test for the "read
// without error" wording literally, so it has to change in step with them. Exceptions of other
// types pass through and fail the test.
std::string decodingError(const QJsonValue& value)
{
    try {
        Theme::fromJson(value);
    } catch (const json::DecodingError& error) {
        return error.message().toStdString();
    }
    return "read without error";
}

// The table style is the fixed default and is not derived from the colours passed in; tests of the
// derivation call `TableStyle::fromTheme` themselves.
Theme themeWith(QMap<BlockType, TextStyle> styles, RGBColor background = white, RGBColor altBackground = black)
{
    Theme theme;
    theme.contentMargins = 110;
    theme.elementSpacing = 36;
    theme.backgroundColor = background;
    theme.altBackgroundColor = altBackground;
    theme.textStyles = std::move(styles);
    theme.tableStyle = TableStyle::defaultStyle();
    return theme;
}

} // namespace

// Cases run in steps of 100, so index 3 is 400 (regular) and index 6 is 700 (bold).
TEST(FontWeightTest, NumbersMatchExactlyAndCasesKeepTheirOrder)
{
    const QList<FontWeight> all = FontWeight::allCases();
    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(all.first(), FontWeight::ultralight);
    EXPECT_EQ(all.last(), FontWeight::black);
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), (i + 1) * 100);
        EXPECT_EQ(FontWeight::fromRawValue((i + 1) * 100), all[i]);
    }
    EXPECT_EQ(FontWeight::fromRawValue(400), FontWeight::regular);
    EXPECT_EQ(FontWeight::fromRawValue(700), FontWeight::bold);
    // Numbers between two weights are not rounded: 450 lies halfway between 400 and 500 and gives
    // nothing.
    EXPECT_FALSE(FontWeight::fromRawValue(450));
    EXPECT_FALSE(FontWeight::fromRawValue(650));
    EXPECT_FALSE(FontWeight::fromRawValue(0));
}

// A weight is stored as an object whose single known key is the case name and whose value is an
// empty object.
TEST(FontWeightTest, StoredAsAKeyedObject)
{
    // Pins the written bytes, because a round trip alone would still pass if reading and writing
    // changed their shape together.
    EXPECT_EQ(QJsonDocument(FontWeight(FontWeight::bold).toJson()).toJson(QJsonDocument::Compact), "{\"bold\":{}}");
    for (const FontWeight weight : FontWeight::allCases())
        EXPECT_EQ(FontWeight::fromJson(weight.toJson()), weight);

    EXPECT_EQ(FontWeight::fromJson(parse(R"({"bold": {}})")), FontWeight::bold);
    // Keys that are no case name are ignored, and so is the content of the case's object.
    EXPECT_EQ(FontWeight::fromJson(parse(R"({"bold": {}, "extra": 1})")), FontWeight::bold);
    // What the inner object holds does not matter, but it has to be an object: `{"bold": 1}` is
    // refused in the next test.
    EXPECT_EQ(FontWeight::fromJson(parse(R"({"heavy": {"x": 1}})")), FontWeight::heavy);
}

// Only keys that are case names count, and exactly one is needed. Two known keys give two; an
// empty object, `extra` and `Bold` give none, since the match is case-sensitive. These share one
// message, while a value of the wrong type may fail with another.
TEST(FontWeightTest, MalformedWeightsFail)
{
    // Has to outlive `cases`, whose rows keep pointers into this string.
    const std::string wrongCount = "Invalid number of keys found, expected one.";
    struct Case {
        const char* stored;
        const char* message; // the exact message, or nullptr for any failure
    } cases[] = {
        {R"({"bold": {}, "thin": {}})", wrongCount.c_str()},
        {R"({})", wrongCount.c_str()},
        {R"({"extra": {}})", wrongCount.c_str()},
        {R"({"Bold": {}})", wrongCount.c_str()},
        {"700", nullptr},
        {R"("bold")", nullptr},
        {R"({"bold": 1})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        try {
            // Parsing happens inside the try as well, so a `DecodingError` from either step counts
            // as the expected failure.
            FontWeight::fromJson(parse(c.stored));
            ADD_FAILURE() << "read without error";
        } catch (const json::DecodingError& error) {
            if (c.message) {
                EXPECT_EQ(error.message().toStdString(), c.message);
            }
        }
    }
}

// Presets are found by their exact number only; 100 and 50 lie between presets and give nothing.
TEST(ThemePresetsTest, MarginsAndSpacingMatchExactly)
{
    EXPECT_EQ(ContentMargins::fromRawValue(110), ContentMargins::medium);
    EXPECT_EQ(ContentMargins::fromRawValue(80), ContentMargins::small);
    EXPECT_EQ(ContentMargins::fromRawValue(130), ContentMargins::large);
    EXPECT_FALSE(ContentMargins::fromRawValue(100));
    EXPECT_EQ(ElementSpacing::fromRawValue(60), ElementSpacing::extralarge);
    EXPECT_FALSE(ElementSpacing::fromRawValue(50));

    // Collecting the values into lists checks the number of presets and their ascending order in
    // one comparison.
    QList<double> margins, spacings;
    for (const ContentMargins m : ContentMargins::allCases())
        margins << m.rawValue();
    for (const ElementSpacing s : ElementSpacing::allCases())
        spacings << s.rawValue();
    EXPECT_EQ(margins, (QList<double>{80, 110, 130}));
    EXPECT_EQ(spacings, (QList<double>{24, 36, 48, 60}));
}

// The map of styles is written as name, style, name, style in one array, not as an object keyed by
// block type.
TEST(ThemeCodingTest, TextStylesAreAFlatAlternatingArray)
{
    Theme theme = themeWith({{BlockType::h1, TextStyle{94, FontWeight::bold, QStringLiteral("Inter"), black, white}}});
    const QJsonObject stored = theme.toJson();

    // QJsonObject gives its keys sorted, so the list is alphabetical and says nothing about the
    // order of writing.
    EXPECT_EQ(stored.keys(), (QStringList{"altBackgroundColor", "backgroundColor", "contentMargins", "elementSpacing",
                                          "tableStyle", "textStyles"}));
    const QJsonArray expected{QStringLiteral("h1"), parse(h1Style)};
    EXPECT_EQ(stored.value(QStringLiteral("textStyles")).toArray(), expected);
    EXPECT_EQ(stored.value(QStringLiteral("contentMargins")).toDouble(), 110);

    theme.textStyles.clear();
    // `toArray` gives an empty array for an absent key too. The round trip on the next line
    // settles it, because a theme without `textStyles` cannot be read.
    EXPECT_EQ(theme.toJson().value(QStringLiteral("textStyles")).toArray(), QJsonArray());
    EXPECT_EQ(Theme::fromJson(theme.toJson()), theme);

    // Keys a reader does not know are ignored, at every level.
    QJsonObject withExtras = stored;
    withExtras.insert(QStringLiteral("cornerRadius"), 12);
    // Qt's JSON types are values: `toArray` and `toObject` give copies, so each changed piece has
    // to be put back into its parent. Entry 0 is the name "h1" and entry 1 its style.
    QJsonArray styles = withExtras.value(QStringLiteral("textStyles")).toArray();
    QJsonObject h1 = styles.at(1).toObject();
    h1.insert(QStringLiteral("lineHeight"), 1.2);
    styles.replace(1, h1);
    withExtras.insert(QStringLiteral("textStyles"), styles);
    QJsonObject table = withExtras.value(QStringLiteral("tableStyle")).toObject();
    table.insert(QStringLiteral("shadowColor"), QStringLiteral("000000"));
    withExtras.insert(QStringLiteral("tableStyle"), table);
    EXPECT_EQ(Theme::fromJson(withExtras), Theme::fromJson(stored));
}

// A theme stored without a table style, or with a null one, reads as if it held the default, and
// writing it again puts the whole default into the file.
TEST(ThemeCodingTest, MissingOrNullTableStyleGivesTheDefaultWrittenBackInFull)
{
    const QString textStyles = QStringLiteral(R"(["h1", %1])").arg(QLatin1String(h1Style));
    const QByteArray styles = textStyles.toUtf8();

    QJsonObject withNull = storedTheme(styles.constData());
    withNull.insert(QStringLiteral("tableStyle"), QJsonValue::Null);
    // Runs the same checks on both forms, the key left out and the key set to null.
    for (const QJsonObject& stored : {storedTheme(styles.constData()), withNull}) {
        const Theme theme = Theme::fromJson(stored);
        EXPECT_EQ(theme.tableStyle, TableStyle::defaultStyle());
        EXPECT_EQ(theme.elementSpacing, 36.5);
        EXPECT_EQ(theme.textStyles.value(BlockType::h1).fontWeight, FontWeight::bold);

        const QJsonObject table = theme.toJson().value(QStringLiteral("tableStyle")).toObject();
        // 14 colours, with the two optional secondary cell colours among them, as the default sets
        // both.
        EXPECT_EQ(table.size(), 14);
        EXPECT_EQ(table.value(QStringLiteral("secondaryCellColor")).toObject(), hex("F5F5F5").toJson());
        EXPECT_EQ(table.value(QStringLiteral("altBorderColor")).toObject(), hex("444444").toJson());
    }
}

// Inside a table style that is present, a missing optional colour means "none" and is not filled
// from the default, unlike a table style missing as a whole.
TEST(ThemeCodingTest, AbsentSecondaryCellColourStaysAbsent)
{
    QJsonObject table = TableStyle::defaultStyle().toJson();
    // One key is removed and the other set to null, so that both ways of being absent are covered.
    table.remove(QStringLiteral("secondaryCellColor"));
    table.insert(QStringLiteral("altSecondaryCellColor"), QJsonValue::Null);
    const TableStyle style = TableStyle::fromJson(table);
    EXPECT_FALSE(style.secondaryCellColor);
    EXPECT_FALSE(style.altSecondaryCellColor);
    EXPECT_NE(style, TableStyle::defaultStyle());

    const QJsonObject written = style.toJson();
    // 14 keys less the two absent ones; an absent colour is left out and not written as null.
    EXPECT_EQ(written.size(), 12);
    EXPECT_FALSE(written.contains(QStringLiteral("secondaryCellColor")));
    EXPECT_FALSE(written.contains(QStringLiteral("altSecondaryCellColor")));
    EXPECT_EQ(TableStyle::fromJson(written), style);

    QJsonObject missingMandatory = TableStyle::defaultStyle().toJson();
    missingMandatory.remove(QStringLiteral("borderColor"));
    EXPECT_THROW(TableStyle::fromJson(missingMandatory), json::DecodingError);
}

// The second h1 replaces the first as a whole, so the size goes from 94 to 20 and the family from
// Inter to Lora, with a single entry left in the map.
TEST(ThemeCodingTest, LaterPairWinsWhenABlockTypeRepeats)
{
    const QString styles = QStringLiteral(R"(["h1", %1, "h1", {"fontSize": 20, "fontWeight": {"thin": {}},
        "fontFamily": "Lora", "textColor": {"red": 0.5, "green": 0, "blue": 0},
        "altTextColor": {"red": 1, "green": 1, "blue": 1}}])").arg(QLatin1String(h1Style));
    const Theme theme = Theme::fromJson(storedTheme(styles.toUtf8().constData()));
    ASSERT_EQ(theme.textStyles.size(), 1);
    const TextStyle h1 = theme.textStyles.value(BlockType::h1);
    EXPECT_EQ(h1.fontSize, 20);
    EXPECT_EQ(h1.fontWeight, FontWeight::thin);
    EXPECT_EQ(h1.fontFamily, QStringLiteral("Lora"));
    EXPECT_EQ(h1.textColor, (RGBColor{0.5, 0, 0}));
}

// One bad style makes the whole theme unreadable; it is not skipped to save the rest.
TEST(ThemeCodingTest, UnreadableThemesFailAsAWhole)
{
    const QString h1 = QLatin1String(h1Style);
    // `replace` changes a string in place, so each variant starts from its own copy of `h1`.
    const QString weight700 = QString(h1).replace(QStringLiteral(R"({"bold": {}})"), QStringLiteral("700"));
    const QString twoWeights = QString(h1).replace(QStringLiteral(R"({"bold": {}})"), QStringLiteral(R"({"bold": {}, "thin": {}})"));
    const QString noFamily = QString(h1).replace(QStringLiteral(R"("fontFamily": "Inter",)"), QString());

    const std::string wrongCount = "Invalid number of keys found, expected one.";
    struct Case {
        const char* what;
        QString textStyles;
        std::string message; // the exact message, or empty for any failure
    } cases[] = {
        {"keyed object in place of the array", QStringLiteral(R"({"h1": %1})").arg(h1), {}},
        {"odd number of entries", QStringLiteral(R"(["h1", %1, "h2"])").arg(h1), {}},
        {"unknown block type", QStringLiteral(R"(["h4", %1])").arg(h1), {}},
        {"block type in another case", QStringLiteral(R"(["H1", %1])").arg(h1), {}},
        {"number in place of a name", QStringLiteral(R"([1, %1])").arg(h1), {}},
        {"weight as a number", QStringLiteral(R"(["h1", %1])").arg(weight700), {}},
        {"two weights", QStringLiteral(R"(["h1", %1])").arg(twoWeights), wrongCount},
        {"style without family", QStringLiteral(R"(["h1", %1])").arg(noFamily), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored theme is parsed before `decodingError` is entered, so only a failure of
        // `Theme::fromJson` itself is caught there.
        const std::string message = decodingError(storedTheme(c.textStyles.toUtf8().constData()));
        EXPECT_NE(message, "read without error");
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        }
    }

    // The mandatory keys. `tableStyle` is not among them because its absence gives the default.
    for (const char* key : {"contentMargins", "elementSpacing", "altBackgroundColor", "backgroundColor", "textStyles"}) {
        SCOPED_TRACE(key);
        // An empty style array is valid, so the removed key is the only thing wrong with this
        // object.
        QJsonObject stored = storedTheme("[]");
        stored.remove(QLatin1String(key));
        EXPECT_NE(decodingError(stored), "read without error");
    }
    QJsonObject textMargins = storedTheme("[]");
    // Text holding digits is not turned into a number.
    textMargins.insert(QStringLiteral("contentMargins"), QStringLiteral("110"));
    EXPECT_NE(decodingError(textMargins), "read without error");
    EXPECT_NE(decodingError(QJsonValue(QJsonArray())), "read without error");
}

// Going through text also checks that colour fractions such as Canvas's 251/255 come back equal
// after being written as decimals.
TEST(ThemeCodingTest, EveryBuiltInThemeRoundTrips)
{
    for (const PredefinedThemes builtIn : PredefinedThemes::allCases()) {
        SCOPED_TRACE(builtIn.rawValue().toStdString());
        const Theme theme = builtIn.theme();
        // Through the bytes of a stored package entry, keys sorted.
        const Theme read = Theme::fromJson(json::parse(json::pretty(theme.toJson())));
        EXPECT_EQ(read, theme);
        EXPECT_EQ(read.tableStyle, theme.tableStyle);
    }
}

// With no styles at all there is no size or family to give, but a colour is still returned: grey
// for presenter notes, otherwise black, or white on the alternative background.
TEST(ThemeLookupTest, EmptyTextStylesFallBack)
{
    const Theme theme = themeWith({});
    for (const BlockType type : BlockType::allCases()) {
        SCOPED_TRACE(type.text().toStdString());
        EXPECT_FALSE(theme.fontSize(type));
        EXPECT_FALSE(theme.fontFamily(type));
        if (type == BlockType::presenterNotes) {
            EXPECT_EQ(theme.textColor(type, false), QColor(Qt::gray));
            EXPECT_EQ(theme.textColor(type, true), QColor(Qt::gray));
        } else {
            EXPECT_EQ(theme.textColor(type, false), QColor(Qt::black));
            EXPECT_EQ(theme.textColor(type, true), QColor(Qt::white));
        }
    }
    EXPECT_EQ(theme.themeColors(), (QList<QColor>{white.color(), black.color()}));
    // Equal backgrounds give one entry, not two.
    EXPECT_EQ(themeWith({}, white, white).themeColors(), QList<QColor>{white.color()});
}

// Shows which block types use their own style, which borrow the body's and which fall back. The
// colour list and the role list run in parallel: white is "Background", red "Primary" and grey
// "Alternative Secondary".
TEST(ThemeLookupTest, PerBlockLookups)
{
    const RGBColor red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, grey{0.5, 0.5, 0.5};
    // The notes' own style holds 10, Oswald and red so that using it by mistake would show. Its
    // red also repeats h1's, which the colour list must give only once.
    const Theme theme = themeWith({
        {BlockType::h1, TextStyle{94, FontWeight::bold, QStringLiteral("Lora"), red, green}},
        {BlockType::body, TextStyle{42, FontWeight::regular, QStringLiteral("Inter"), blue, grey}},
        {BlockType::presenterNotes, TextStyle{10, FontWeight::thin, QStringLiteral("Oswald"), red, red}},
    });

    EXPECT_EQ(theme.fontSize(BlockType::h1), 94);
    EXPECT_EQ(theme.fontFamily(BlockType::h1), QStringLiteral("Lora"));
    EXPECT_EQ(theme.textColor(BlockType::h1, false), red.color());
    EXPECT_EQ(theme.textColor(BlockType::h1, true), green.color());
    // A type without a style gives no size; it does not borrow h1's.
    EXPECT_FALSE(theme.fontSize(BlockType::h2));

    // Presenter notes: the body's size, no family, grey whatever their own style holds.
    EXPECT_EQ(theme.fontSize(BlockType::presenterNotes), 42);
    EXPECT_FALSE(theme.fontFamily(BlockType::presenterNotes));
    EXPECT_EQ(theme.textColor(BlockType::presenterNotes, false), QColor(Qt::gray));

    // Tables take the body's colours; images ask for a style of their own.
    EXPECT_FALSE(theme.fontSize(BlockType::table));
    EXPECT_FALSE(theme.fontFamily(BlockType::table));
    EXPECT_EQ(theme.textColor(BlockType::table, false), blue.color());
    EXPECT_EQ(theme.textColor(BlockType::table, true), grey.color());
    EXPECT_EQ(theme.textColor(BlockType::image, false), QColor(Qt::black));
    EXPECT_EQ(theme.textColor(BlockType::image, true), QColor(Qt::white));

    // Backgrounds first, then each style's two colours in block-type order, repeats dropped.
    EXPECT_EQ(theme.themeColors(), (QList<QColor>{white.color(), black.color(), red.color(), green.color(),
                                                  blue.color(), grey.color()}));
    // Each named by the role it first plays, as the theme editor names its colour rows.
    EXPECT_EQ(theme.themeColorRoles(),
              (QStringList{QStringLiteral("Background"), QStringLiteral("Alternative Background"), QStringLiteral("Primary"),
                           QStringLiteral("Alternative Primary"), QStringLiteral("Secondary"),
                           QStringLiteral("Alternative Secondary")}));
}

// Cells and text come from the theme's backgrounds and body style, the emphasis cells from the
// quote style when there is one.
TEST(TableStyleTest, DerivedFromAThemesColours)
{
    const Theme theme = themeWith({{BlockType::body, TextStyle{42, FontWeight::regular, QStringLiteral("Inter"), black, white}}},
                                  white, black);
    const TableStyle style = TableStyle::fromTheme(theme);
    EXPECT_EQ(style.emphasisCellColor, black); // no quote style: black and white
    EXPECT_EQ(style.altEmphasisCellColor, white);
    EXPECT_EQ(style.emphasisTextColor, white);
    EXPECT_EQ(style.altEmphasisTextColor, black);
    EXPECT_EQ(style.primaryCellColor, white);
    EXPECT_EQ(style.primaryTextColor, black);
    // With a white background and black text, the secondary cell lies 0.05 from the background and
    // the border 0.2. The alternative side mirrors this from black: 0.05 and 0.2.
    EXPECT_EQ(style.secondaryCellColor, (RGBColor{0.95, 0.95, 0.95}));
    EXPECT_EQ(style.altSecondaryCellColor, (RGBColor{0.05, 0.05, 0.05}));
    EXPECT_EQ(style.borderColor, (RGBColor{0.8, 0.8, 0.8}));
    EXPECT_EQ(style.altBorderColor, (RGBColor{0.2, 0.2, 0.2}));

    // Two colours with no channel in common, so mixing up the normal and the alternative accent
    // would show.
    const RGBColor accent{0.1, 0.2, 0.3}, altAccent{0.7, 0.8, 0.9};
    Theme withQuote = theme;
    withQuote.textStyles.insert(BlockType::quote, TextStyle{50, FontWeight::bold, QStringLiteral("Lora"), accent, altAccent});
    const TableStyle quoted = TableStyle::fromTheme(withQuote);
    EXPECT_EQ(quoted.emphasisCellColor, accent);
    EXPECT_EQ(quoted.altEmphasisCellColor, altAccent);
}

TEST(ThemeDefaultsTest, DefaultTextStylesAndTableColours)
{
    const QMap<BlockType, TextStyle> styles = Theme::defaultTextStyles();
    // Stops here on a mismatch, since the loop below indexes `values`, which come in this same key
    // order.
    ASSERT_EQ(styles.keys(), (QList<BlockType>{BlockType::h1, BlockType::h2, BlockType::h3, BlockType::body, BlockType::quote}));
    const QList<std::pair<double, FontWeight>> expected{{94, FontWeight::bold},   {72, FontWeight::bold},
                                                        {56, FontWeight::regular}, {42, FontWeight::regular},
                                                        {50, FontWeight::bold}};
    const QList<TextStyle> values = styles.values();
    for (int i = 0; i < expected.size(); ++i) {
        const TextStyle& style = values[i];
        EXPECT_EQ(style.fontSize, expected[i].first);
        EXPECT_EQ(style.fontWeight, expected[i].second);
        EXPECT_EQ(style.fontFamily, QStringLiteral("Inter"));
        EXPECT_EQ(style.textColor, black);
        EXPECT_EQ(style.altTextColor, white);
    }

    const TableStyle& table = TableStyle::defaultStyle();
    // The optional secondary cell colours are dereferenced here, which relies on the default
    // setting both.
    const QList<std::pair<RGBColor, const char*>> colours{
        {table.emphasisCellColor, "000000"},    {table.altEmphasisCellColor, "FFFFFF"},
        {table.emphasisTextColor, "FFFFFF"},    {table.altEmphasisTextColor, "000000"},
        {table.primaryCellColor, "FFFFFF"},     {table.altPrimaryCellColor, "000000"},
        {table.primaryTextColor, "000000"},     {table.altPrimaryTextColor, "FFFFFF"},
        {*table.secondaryCellColor, "F5F5F5"},  {*table.altSecondaryCellColor, "1A1A1A"},
        {table.secondaryTextColor, "000000"},   {table.altSecondaryTextColor, "FFFFFF"},
        {table.borderColor, "CCCCCC"},          {table.altBorderColor, "444444"},
    };
    for (const auto& [colour, text] : colours)
        EXPECT_EQ(colour, hex(text)) << text;

    // The default theme is Canvas, whose styles are not `defaultTextStyles()`: Canvas has h2 in
    // semibold and text in 111111, the default styles have bold and black.
    EXPECT_EQ(Theme::defaultTheme(), PredefinedThemes(PredefinedThemes::canvas).theme());
    // Both calls give the same address, so callers share one object and may keep a reference to
    // it.
    EXPECT_EQ(&Theme::defaultTheme(), &Theme::defaultTheme());
}

// Starts each change from a fresh copy of `theme`, so that a single difference decides each
// comparison.
TEST(ThemeEqualityTest, ComparesFieldByFieldWithCanonicalText)
{
    const Theme theme = PredefinedThemes(PredefinedThemes::paris).theme();
    Theme other = theme;
    EXPECT_EQ(other, theme);

    // There is no tolerance: a size of 96 and one larger by a billionth are different.
    other.textStyles[BlockType::h1].fontSize += 1e-9;
    EXPECT_NE(other, theme);

    other = theme;
    other.tableStyle.secondaryCellColor.reset();
    EXPECT_NE(other, theme);

    other = theme;
    other.textStyles.remove(BlockType::quote);
    EXPECT_NE(other, theme);

    // The same visible name in two spellings: one character U+00E9, or an e followed by the
    // combining accent U+0301. Family names compare by canonical equivalence, so the styles are
    // equal.
    TextStyle precomposed{40, FontWeight::regular, QStringLiteral("Caf\u00e9"), black, white};
    TextStyle decomposed = precomposed;
    decomposed.fontFamily = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(precomposed, decomposed);
}

// Every number a stored theme, a stored colour or a stored picture gives is held to the model's
// range as it is read: what a slide can draw, what the editors offer. A number that is no number
// at all gives the low end; one within its range is kept as it stands.
TEST(ModelRangesTest, NumbersReadAreHeldToTheModelsRanges)
{
    // JSON text has no way to write infinity or NaN, so the cases put the doubles straight into
    // the objects instead of parsing them.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ranges checked: colour components 0 to 1, font sizes 5 to 200, margins 0 to 270, spacing 0
    // to 120, image heights 0 to 10800 and corner radii 0 to 50. NaN has rows of its own because
    // it compares false with both limits, so a plain clamp would let it through.
    const struct {
        const char* what;
        double stored;
        double held;
    } componentCases[] = {{"huge", 1e308, 1}, {"negative", -1, 0}, {"within", 0.5, 0.5}, {"infinite", inf, 1},
                          {"below", -inf, 0}, {"no number", nan, 0}},
      sizeCases[] = {{"huge", 1e6, 200}, {"negative", -50, 5}, {"largest", 1e308, 200}, {"within", 94, 94},
                     {"infinite", inf, 200}, {"no number", nan, 5}},
      marginCases[] = {{"huge", 1e9, 270}, {"negative", -1e9, 0}, {"within", 110, 110}, {"no number", nan, 0}},
      spacingCases[] = {{"huge", 1e9, 120}, {"negative", -1e9, 0}, {"within", 36.5, 36.5}, {"infinite", inf, 120}},
      heightCases[] = {{"huge", 1e308, 10800}, {"negative", -3, 0}, {"within", 380, 380}, {"no number", nan, 0}},
      radiusCases[] = {{"huge", 1e9, 50}, {"negative", -1e9, 0}, {"within", 24, 24}, {"infinite", -inf, 0}};

    for (const auto& c : componentCases) {
        // Blue stays at 0.25 to show that each component is limited by itself: 1e308 gives 1, 1,
        // 0.25 and does not scale the others down.
        const RGBColor color = RGBColor::fromJson(QJsonObject{{"red", c.stored}, {"green", c.stored}, {"blue", 0.25}});
        EXPECT_EQ(color, (RGBColor{c.held, c.held, 0.25})) << c.what;
        // Drawn as read, within sRGB: an sRGB colour is its own plain RGB form.
        EXPECT_EQ(color.color(), color.color().toRgb()) << c.what;
    }
    for (const auto& c : sizeCases) {
        QJsonObject style = parse(h1Style).toObject();
        style.insert("fontSize", c.stored);
        EXPECT_EQ(TextStyle::fromJson(style).fontSize, c.held) << c.what;
    }
    for (const auto& c : marginCases) {
        QJsonObject theme = storedTheme("[]");
        theme.insert("contentMargins", c.stored);
        EXPECT_EQ(Theme::fromJson(theme).contentMargins, c.held) << c.what;
    }
    for (const auto& c : spacingCases) {
        QJsonObject theme = storedTheme("[]");
        theme.insert("elementSpacing", c.stored);
        EXPECT_EQ(Theme::fromJson(theme).elementSpacing, c.held) << c.what;
    }
    // Height and radius both lie within their ranges, so only the value replaced in each loop is
    // put to the test.
    ImageBlock image{QUuid::createUuid(), ContentAlignment::center, QStringLiteral("p.png"), 380, 24};
    for (const auto& c : heightCases) {
        QJsonObject stored = image.toJson();
        stored.insert("imageHeight", c.stored);
        EXPECT_EQ(ImageBlock::fromJson(stored).imageHeight, c.held) << c.what;
    }
    for (const auto& c : radiusCases) {
        QJsonObject stored = image.toJson();
        stored.insert("cornerRadius", c.stored);
        EXPECT_EQ(ImageBlock::fromJson(stored).cornerRadius, c.held) << c.what;
    }
}

// A colour made in the program past sRGB (an extended colour a picker gives) is drawn within it.
TEST(ModelRangesTest, AColourIsDrawnWithinSRGBWhateverItHolds)
{
    // Building the colour directly goes round `fromJson` and its limits, so `color()` has to bring
    // the channels into range itself: 1e308 becomes 1, -1 becomes 0 and 0.5 stays.
    const QColor drawn = RGBColor{1e308, -1, 0.5}.color();
    // QColor's equality also compares the colour's spec, so one held in extended RGB would differ
    // from its `toRgb()` form.
    EXPECT_EQ(drawn, drawn.toRgb());
    EXPECT_EQ(drawn, QColor::fromRgbF(1, 0, 0.5));
}
