/*
 * Checks the ThemeEdits functions, which take a theme and return a changed copy, by building the
 * expected theme by hand and comparing it whole, so a stray change to another field fails too.
 * Most tests start from sample() and write one shared colour, often in both colour schemes. Row
 * picks derive the table style anew from the changed theme, while table picks and text colour
 * edits leave the rest of the theme alone. The last tests cover the font, weight and size
 * controls, ending with a table of inputs for the size field.
 */
#include "themes/ThemeEdits.h"

#include "theme/PredefinedThemes.h"
#include "theme/TableStyle.h"

#include <gtest/gtest.h>

namespace ovrin {
namespace {

using namespace ThemeEdits;

// Must differ from the colours the themes already hold: the row test looks it up with indexOf,
// which returns the first match, and would otherwise read the role of an older entry.
const RGBColor picked{0.2, 0.4, 0.6};
const ColorSchemeMode standard = ColorSchemeMode::standard;
const ColorSchemeMode alt = ColorSchemeMode::alt;

// Paris with h2 and body coloured apart from their partners, so a pick visibly joins them.
Theme sample()
{
    Theme theme = PredefinedThemes(PredefinedThemes::paris).theme();
    theme.textStyles[BlockType::h2].textColor = RGBColor{0.9, 0, 0};
    theme.textStyles[BlockType::h2].altTextColor = RGBColor{0, 0.9, 0};
    theme.textStyles[BlockType::body].textColor = RGBColor{0.5, 0.5, 0};
    // Empties the alternating cell of the standard scheme only. A test that needs the alternative
    // one empty as well resets it itself.
    theme.tableStyle.secondaryCellColor.reset();
    return theme;
}

// value() gives a default style for a type the theme lacks and adds nothing to the map, so a
// missing type shows up here as a default colour and not as an error.
RGBColor colour(const Theme& theme, BlockType type, ColorSchemeMode scheme)
{
    return schemeColor(theme.textStyles.value(type), scheme);
}

// A pick in a row writes its colours, and the theme's colours (what a colour picker offers) name
// the colour picked after that row.
TEST(ColorEdits, APickWritesItsFieldsInTheSchemeShownAndDerivesTheTableStyle)
{
    // written lists the text styles whose colour the row sets. It is empty for the background,
    // which lives in two fields of the theme itself and is handled apart below.
    struct Case {
        ColorRow row;
        const char* name;
        QList<BlockType> written;
    };
    const Case cases[] = {
        {ColorRow::background, "Background", {}},
        {ColorRow::primary, "Primary", {BlockType::h1, BlockType::h2}},
        {ColorRow::secondary, "Secondary", {BlockType::h3, BlockType::body}},
        {ColorRow::accent, "Accent", {BlockType::quote}},
    };
    // Fails when a row is added to ColorRow without a case here, since the loop would otherwise
    // pass over it silently.
    ASSERT_EQ(ColorRow::allCases().size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        for (const ColorSchemeMode scheme : {standard, alt}) {
            const ColorSchemeMode other = scheme == standard ? alt : standard;
            const Theme before = sample();
            const Theme after = pickRowColor(before, c.row, scheme, picked);
            SCOPED_TRACE(std::string(c.name) + (scheme == alt ? " alternative" : ""));
            Theme expected = before;
            if (c.row == ColorRow::background)
                (scheme == standard ? expected.backgroundColor : expected.altBackgroundColor) = picked;
            for (const BlockType type : c.written)
                expected.textStyles[type] = withSchemeColor(expected.textStyles[type], scheme, picked);
            // Has to come after the colours are written, because the table style is derived from
            // the theme as it stands after the pick. The whole style is replaced, so table colours
            // set earlier by hand do not outlive a row pick.
            expected.tableStyle = TableStyle::fromTheme(expected);
            EXPECT_EQ(after, expected);
            EXPECT_EQ(colorRowValue(after, c.row, scheme), picked);
            // The other scheme keeps its colours.
            for (const BlockType type : c.written)
                EXPECT_EQ(colour(after, type, other), colour(before, type, other));
            EXPECT_EQ(c.row.name(), QLatin1String(c.name));
            // themeColors() and themeColorRoles() are parallel lists, so the index found in one
            // names the colour in the other. A pick of the accent in the alternative scheme reads
            // "Alternative Accent". The assertion below stops the test before a -1 is used as an
            // index.
            const qsizetype at = after.themeColors().indexOf(picked.color());
            ASSERT_GE(at, 0);
            EXPECT_EQ(after.themeColorRoles().value(at),
                      (scheme == alt ? QStringLiteral("Alternative ") : QString()) + QLatin1String(c.name));
        }
    }
}

TEST(ColorEdits, MissingStylesAreShownAsNothingAndSkipped)
{
    Theme theme = sample();
    theme.textStyles.remove(BlockType::quote);
    theme.textStyles.remove(BlockType::h2);
    // The accent row reads the quote style, so without that style it has no value to show, as
    // opposed to a default colour.
    EXPECT_EQ(colorRowValue(theme, ColorRow::accent, standard), std::nullopt);
    const Theme accent = pickRowColor(theme, ColorRow::accent, standard, picked);
    // With its only style gone the accent pick writes no text colour, yet the table style is still
    // derived again, so the result need not equal the theme passed in.
    Theme derivedOnly = theme;
    derivedOnly.tableStyle = TableStyle::fromTheme(theme);
    EXPECT_EQ(accent, derivedOnly);
    const Theme primary = pickRowColor(theme, ColorRow::primary, alt, picked);
    // A pick skips the missing partner and does not create it, while h1, which is present, still
    // takes the colour.
    EXPECT_FALSE(primary.textStyles.contains(BlockType::h2));
    EXPECT_EQ(colour(primary, BlockType::h1, alt), picked);
}

TEST(TableEdits, AWellReadsAndWritesOnlyItsSchemesField)
{
    const Theme theme = PredefinedThemes(PredefinedThemes::tokyo).theme();
    const TableWell wells[] = {TableWell::headerText, TableWell::headerCell,      TableWell::normalText,
                               TableWell::normalCell, TableWell::alternatingText, TableWell::alternatingCell,
                               TableWell::border};
    for (const TableWell well : wells) {
        for (const ColorSchemeMode scheme : {standard, alt}) {
            const ColorSchemeMode other = scheme == standard ? alt : standard;
            const Theme after = pickTableColor(theme, well, scheme, picked);
            EXPECT_EQ(tableWellValue(after, well, scheme), picked);
            EXPECT_EQ(tableWellValue(after, well, other), tableWellValue(theme, well, other));
            // With the old table style put back, the comparison covers everything outside it: a
            // table pick must not reach text styles, background or layout.
            Theme rest = after;
            rest.tableStyle = theme.tableStyle;
            EXPECT_EQ(rest, theme);
        }
    }
}

TEST(TableEdits, AnAbsentAlternatingCellShowsAPlaceholderWithoutWriting)
{
    Theme theme = sample();
    // sample() has already emptied the standard one, so now both schemes fall back to their own
    // placeholder, a light grey and a dark grey.
    theme.tableStyle.altSecondaryCellColor.reset();
    EXPECT_EQ(tableWellValue(theme, TableWell::alternatingCell, standard), RGBColor::fromHex("F5F5F5"));
    EXPECT_EQ(tableWellValue(theme, TableWell::alternatingCell, alt), RGBColor::fromHex("1A1A1A"));
    EXPECT_FALSE(alternatesRows(theme, standard));
    // Picking a colour for the absent cell is what turns alternation on, and only for the scheme
    // picked: the alternative field stays empty.
    const Theme picked1 = pickTableColor(theme, TableWell::alternatingCell, standard, picked);
    EXPECT_EQ(picked1.tableStyle.secondaryCellColor, picked);
    EXPECT_FALSE(picked1.tableStyle.altSecondaryCellColor.has_value());
    EXPECT_TRUE(alternatesRows(picked1, standard));
}

TEST(TableEdits, SwitchesDeriveOrDropTheAlternatingCells)
{
    // Gives the header cell a colour set by hand, so the checks below can tell an edit that
    // derives the whole style from one that keeps what was there.
    Theme theme = pickTableColor(sample(), TableWell::headerCell, standard, picked);
    const TableStyle derived = TableStyle::fromTheme(theme);

    const Theme off = derivedTableStyle(theme, false);
    EXPECT_EQ(off.tableStyle.emphasisCellColor, derived.emphasisCellColor);
    // The fields are optionals, so this asks whether either holds a colour at all, and passes only
    // when both are empty.
    EXPECT_FALSE(off.tableStyle.secondaryCellColor || off.tableStyle.altSecondaryCellColor);
    EXPECT_EQ(derivedTableStyle(theme, true).tableStyle, derived);

    // "Alternating rows" touches only the two alternating cell colours.
    const Theme on = withAlternatingRows(theme, true);
    EXPECT_EQ(on.tableStyle.emphasisCellColor, picked);
    EXPECT_EQ(on.tableStyle.secondaryCellColor, derived.secondaryCellColor);
    EXPECT_EQ(on.tableStyle.altSecondaryCellColor, derived.altSecondaryCellColor);
    // Starts from the theme with alternation on, so the two cells are dropped again while the
    // header colour set by hand stays.
    const Theme dropped = withAlternatingRows(on, false);
    EXPECT_FALSE(dropped.tableStyle.secondaryCellColor || dropped.tableStyle.altSecondaryCellColor);
    EXPECT_EQ(dropped.tableStyle.emphasisCellColor, picked);
}

TEST(LayoutEdits, LabelsNameThePresetEqualToTheValueExactly)
{
    // 100 lies between two presets, and 110.5 and 109.99999 lie close to Balanced: all three read
    // "Custom", since a value is neither rounded nor matched to the nearest preset.
    const std::pair<double, const char*> margins[] = {
        {80, "Compact"}, {110, "Balanced"}, {130, "Airy"}, {100, "Custom"}, {110.5, "Custom"}, {109.99999, "Custom"}};
    for (const auto& [value, label] : margins)
        EXPECT_EQ(marginsLabel(value), QString::fromLatin1(label)) << value;
    const std::pair<double, const char*> spacings[] = {
        {24, "Tight"}, {36, "Normal"}, {48, "Loose"}, {60, "Very Loose"}, {40, "Custom"}};
    for (const auto& [value, label] : spacings)
        EXPECT_EQ(spacingLabel(value), QString::fromLatin1(label)) << value;

    const Theme airy = withMargins(sample(), 130);
    EXPECT_EQ(airy.contentMargins, 130);
    EXPECT_EQ(airy.elementSpacing, sample().elementSpacing);
    Theme expected = airy;
    expected.elementSpacing = 24;
    EXPECT_EQ(withSpacing(airy, 24), expected);
}

TEST(TypographyEdits, FontsGoToTheirStylesOnly)
{
    Theme theme = sample();
    // Taken out to show that a font edit passes over a heading the theme lacks and does not add
    // it.
    theme.textStyles.remove(BlockType::h3);
    theme.textStyles[BlockType::h1].fontFamily = QStringLiteral("Lora-Italic");
    const Theme heading = withHeadingFont(theme, QStringLiteral("Oswald"));
    EXPECT_FALSE(heading.textStyles.contains(BlockType::h3));
    EXPECT_EQ(heading.textStyles.value(BlockType::h1).fontFamily, QStringLiteral("Oswald"));
    EXPECT_EQ(heading.textStyles.value(BlockType::h2).fontFamily, QStringLiteral("Oswald"));
    EXPECT_EQ(heading.textStyles.value(BlockType::body), theme.textStyles.value(BlockType::body));
    EXPECT_EQ(heading.textStyles.value(BlockType::h1).fontWeight, theme.textStyles.value(BlockType::h1).fontWeight);

    const Theme body = withBodyFont(theme, QStringLiteral("Nunito"));
    EXPECT_EQ(body.textStyles.value(BlockType::body).fontFamily, QStringLiteral("Nunito"));
    EXPECT_EQ(body.textStyles.value(BlockType::quote).fontFamily, QStringLiteral("Nunito"));
    EXPECT_EQ(body.textStyles.value(BlockType::h1), theme.textStyles.value(BlockType::h1));

    // Read from the theme the edits above were given, not from their results: it still has its old
    // font, because each edit returned a copy.
    EXPECT_EQ(headingFont(theme), QStringLiteral("Lora-Italic"));
    theme.textStyles.remove(BlockType::h1);
    theme.textStyles.remove(BlockType::body);
    // Without h1 and body there is no style to read, so both getters fall back to Inter. Setting a
    // font on the missing h1 then leaves the theme as it was.
    EXPECT_EQ(headingFont(theme), QStringLiteral("Inter"));
    EXPECT_EQ(bodyFont(theme), QStringLiteral("Inter"));
    EXPECT_EQ(withFont(theme, BlockType::h1, QStringLiteral("Lora")), theme);
}

TEST(TypographyEdits, CardEditsChangeOneFieldAndColoursReachThePartner)
{
    const Theme theme = sample();
    EXPECT_EQ(withWeight(theme, BlockType::h3, FontWeight::black).textStyles.value(BlockType::h3).fontWeight,
              FontWeight::black);
    EXPECT_EQ(withSize(theme, BlockType::quote, 61).textStyles.value(BlockType::quote).fontSize, 61);

    struct Case {
        BlockType card;
        QList<BlockType> coloured;
    };
    // Partners work both ways: a colour given to h1 reaches h2 and one given to h2 reaches h1, and
    // likewise for h3 and body. Quote has no partner.
    const Case cases[] = {{BlockType::h1, {BlockType::h1, BlockType::h2}},
                          {BlockType::h2, {BlockType::h2, BlockType::h1}},
                          {BlockType::h3, {BlockType::h3, BlockType::body}},
                          {BlockType::body, {BlockType::body, BlockType::h3}},
                          {BlockType::quote, {BlockType::quote}}};
    for (const Case& c : cases) {
        for (const ColorSchemeMode scheme : {standard, alt}) {
            const Theme after = withTextColor(theme, c.card, scheme, picked);
            Theme expected = theme;
            for (const BlockType type : c.coloured)
                expected.textStyles[type] = withSchemeColor(expected.textStyles[type], scheme, picked);
            // No derivation of the table style here.
            EXPECT_EQ(after, expected) << int(c.card.value()) << int(scheme);
        }
    }
}

TEST(TypographyEdits, WeightMenusFollowTheFamily)
{
    const auto names = [](const QString& family) {
        QStringList result;
        for (const FontWeight weight : weightsFor(family))
            result.append(weightName(weight));
        return result;
    };
    EXPECT_EQ(names("Lora"), (QStringList{"Regular", "Medium", "Semibold", "Bold"}));
    EXPECT_EQ(names("Playwrite IE"), (QStringList{"Ultra Light", "Thin", "Light", "Regular"}));
    EXPECT_EQ(names("Playfair Display"), (QStringList{"Medium", "Semibold", "Bold", "Heavy", "Black"}));
    // Families are matched by their exact name. The "-Italic" suffix or a lower-case first letter
    // makes Lora unknown, and an unknown family is offered all nine weights instead of four.
    EXPECT_EQ(weightsFor("Lora-Italic").size(), 9);
    EXPECT_EQ(weightsFor("lora").size(), 9);
}

TEST(TypographyEdits, TheSizeFieldStep)
{
    using E = SizeFieldEvent;
    // One step of the field: text is what it holds, event tells typing from committing, and
    // current is the size in use. shown is the text the field then has, and size the value to
    // apply, where nullopt means that nothing is applied.
    struct Case {
        const char16_t* text;
        E event;
        double current;
        const char16_t* shown;
        std::optional<int> size;
    };
    // While typing, a number under 5 stays as typed but is not applied, so "1" can grow into "18";
    // one over 200 is cut at once, and letters are dropped. On commit "3" is raised to 5, and text
    // that gives no number falls back to the current size without its fraction, 42.7 becoming 42.
    // The twenty-digit number does not fit a signed 64-bit integer and counts as no number, so it
    // is not cut to 200 as 1234 is.
    const Case cases[] = {
        {u"1", E::changed, 42, u"1", std::nullopt},
        {u"18", E::changed, 42, u"18", 18},
        {u"250", E::changed, 42, u"200", 200},
        {u"12a", E::changed, 42, u"12", 12},
        {u"a", E::changed, 42, u"", std::nullopt},
        {u"", E::changed, 42, u"", std::nullopt},
        {u"4", E::changed, 42, u"4", std::nullopt},
        {u"5", E::changed, 42, u"5", 5},
        {u"123", E::changed, 42, u"123", 123},
        {u"1234", E::changed, 42, u"200", 200},
        // Numeric but not decimal ASCII: kept, never applied.
        {u"\u0661\u0662", E::changed, 42, u"\u0661\u0662", std::nullopt},
        {u"1\u00bd", E::changed, 42, u"1\u00bd", std::nullopt},
        {u"12345678901234567890", E::changed, 42, u"12345678901234567890", std::nullopt},
        {u"3", E::committed, 42, u"5", 5},
        {u"999", E::committed, 42, u"200", 200},
        {u"", E::committed, 42.7, u"42", 42},
        {u"12345678901234567890", E::committed, 42.7, u"42", 42},
        {u"\u0661\u0662", E::committed, 30, u"30", 30},
        {u"64", E::committed, 42, u"64", 64},
        // A stored size outside the field's range falls back clamped: shown and applied alike.
        {u"", E::committed, 1e10, u"200", 200},
        {u"", E::committed, -1e10, u"5", 5},
        {u"", E::committed, 3, u"5", 5},
    };
    for (const Case& c : cases) {
        const SizeFieldStep step = sizeFieldStep(QString::fromUtf16(c.text), c.event, c.current);
        EXPECT_EQ(step.text, QString::fromUtf16(c.shown)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(step.size, c.size) << QString::fromUtf16(c.text).toStdString();
    }
    // The fraction is dropped, not rounded, which would give 43.
    EXPECT_EQ(sizeText(42.7), QStringLiteral("42"));
}

} // namespace
} // namespace ovrin
