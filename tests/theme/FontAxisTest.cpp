/*
 * Checks how variation axes are named, packed into numbers, compared and read out of font files.
 * The first three tests need no font: they turn axis texts into names or 32-bit tag numbers and
 * back, and compare plain FontAxis values. The last one registers the shipped fonts with the
 * shared registry, since its lookups go through the fonts Qt then knows, and reads axes both from
 * QFont values and from a file path.
 */
#include "theme/FontAxis.h"
#include "theme/FontRegistry.h"
#include "theme/FontVariation.h"
#include "theme/VariableFont.h"

#include <QFontDatabase>
#include <QHash>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(FontAxisNameTest, RegisteredTagsAndCustomNames)
{
    // Matching minds case: "wght" is the weight axis, while "WGHT" is a custom name. A custom name
    // keeps its text unchanged, even an empty one.
    const struct {
        const char* text;
        FontAxis::Name::Kind kind;
    } cases[] = {
        {"ital", FontAxis::Name::italic}, {"opsz", FontAxis::Name::opticalSize}, {"slnt", FontAxis::Name::slant},
        {"wght", FontAxis::Name::weight}, {"wdth", FontAxis::Name::width},       {"WGHT", FontAxis::Name::custom},
        {"GRAD", FontAxis::Name::custom}, {"", FontAxis::Name::custom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FontAxis::Name name = FontAxis::Name::fromText(QString::fromLatin1(c.text));
        EXPECT_EQ(name.kind(), c.kind);
        EXPECT_EQ(name.text(), QString::fromLatin1(c.text));
    }

    EXPECT_EQ(FontAxis::Name::fromText(QStringLiteral("wght")), FontAxis::Name(FontAxis::Name::weight));
    // Equality looks at the kind as well as the text, so a custom axis spelt "wght" is not the
    // weight axis.
    EXPECT_NE(FontAxis::Name::makeCustom(QStringLiteral("wght")), FontAxis::Name(FontAxis::Name::weight));
    EXPECT_EQ(FontAxis::Name::makeCustom(QStringLiteral("GRAD")), FontAxis::Name::fromText(QStringLiteral("GRAD")));
    EXPECT_NE(FontAxis::Name::makeCustom(QStringLiteral("GRAD")), FontAxis::Name::makeCustom(QStringLiteral("XTRA")));

    // Three inserts leave two keys. The name read from "wght" equals the weight name, so 800
    // replaces 700, while the custom "wght" keeps 300 under a key of its own.
    QHash<FontAxis::Name, double> axes;
    axes.insert(FontAxis::Name::weight, 700);
    axes.insert(FontAxis::Name::makeCustom(QStringLiteral("wght")), 300);
    axes.insert(FontAxis::Name::fromText(QStringLiteral("wght")), 800);
    EXPECT_EQ(axes.size(), 2);
    EXPECT_EQ(axes.value(FontAxis::Name::weight), 800);
}

TEST(FontAxisTest, TagNumbersAndTexts)
{
    // The first character lands in the highest byte: w is 119, g 103, h 104 and t 116.
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("wght")), (119u << 24) | (103u << 16) | (104u << 8) | 116u);
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("WGHT")), (87u << 24) | (71u << 16) | (72u << 8) | 84u);
    EXPECT_EQ(FontAxis::tagText(FontAxis::tagNumber(QStringLiteral("wdth"))), QStringLiteral("wdth"));
    EXPECT_EQ(FontAxis::Name::fromText(FontAxis::tagText(FontAxis::tagNumber(QStringLiteral("wdth")))).kind(),
              FontAxis::Name::width);

    // Short texts fill the lowest bytes; long ones keep their last four characters.
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("ab")), 0x6162u);
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("xwght")), FontAxis::tagNumber(QStringLiteral("wght")));
    EXPECT_EQ(FontAxis::tagNumber(QString()), 0u);
    // Only single ASCII characters count: CR LF is one line feed, others are skipped.
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("a\r\nb")), 0x610a62u);
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("w\u00e9ght")), FontAxis::tagNumber(QStringLiteral("wght")));
    // An e with a combining accent is one character and is skipped whole. If its bare e counted,
    // the last four letters would be "eght" and the numbers would differ.
    EXPECT_EQ(FontAxis::tagNumber(QStringLiteral("we\u0301ght")), FontAxis::tagNumber(QStringLiteral("wght")));

    // Each byte becomes one character, from the highest down, so a zero byte gives a null
    // character instead of ending the text.
    EXPECT_EQ(FontAxis::tagText(0x00ff4120u), QString(QChar(0)) + QChar(0xff) + QStringLiteral("A "));
}

TEST(FontAxisTest, EqualityAndHashing)
{
    const FontAxis weight{FontAxis::tagNumber(QStringLiteral("wght")), FontAxis::Name::weight, QStringLiteral("Weight"), 100, 900, 400};
    FontAxis other = weight;
    EXPECT_EQ(other, weight);
    other.defaultValue = 500;
    EXPECT_NE(other, weight);

    // 0.0 and -0.0 compare equal but differ in their bits. Equal axes must hash alike, or a QHash
    // could miss a key it holds.
    FontAxis slantZero{FontAxis::tagNumber(QStringLiteral("slnt")), FontAxis::Name::slant, QStringLiteral("Slant"), -10, 0.0, 0.0};
    FontAxis slantNegativeZero = slantZero;
    slantNegativeZero.maximumValue = -0.0;
    slantNegativeZero.defaultValue = -0.0;
    EXPECT_EQ(slantZero, slantNegativeZero);
    EXPECT_EQ(qHash(slantZero), qHash(slantNegativeZero));
}

TEST(FontAxisTest, AxesOfShippedFonts)
{
    ASSERT_TRUE(FontRegistry::shared().ensureRegistered());
    const FontAxis weight{FontAxis::tagNumber(QStringLiteral("wght")), FontAxis::Name::weight, QStringLiteral("Weight"), 100, 900, 400};

    // The font asked for is bold, yet the default stays 400: the axis describes the file, not the
    // weight chosen from it.
    const QList<FontAxis> inter = variationAxes(VariableFont::font(TextStyle{42, FontWeight::bold, QStringLiteral("Inter"), {}, {}}));
    EXPECT_EQ(inter, QList<FontAxis>{weight});

    // Lora weighs 400 to 700; Newsreader's file also carries its optical size.
    const QList<FontAxis> lora = variationAxes(VariableFont::font(TextStyle{42, FontWeight::regular, QStringLiteral("Lora-Italic"), {}, {}}));
    ASSERT_EQ(lora.size(), 1);
    EXPECT_EQ(lora[0].minimumValue, 400);
    EXPECT_EQ(lora[0].maximumValue, 700);

    const QList<FontAxis> newsreader = variationAxes(VariableFont::font(TextStyle{42, FontWeight::regular, QStringLiteral("Newsreader"), {}, {}}));
    // Only the names are compared, so the order of the axes does not matter here.
    QList<FontAxis::Name> names;
    for (const FontAxis& axis : newsreader)
        names << axis.name;
    EXPECT_TRUE(names.contains(FontAxis::Name(FontAxis::Name::weight)));
    EXPECT_TRUE(names.contains(FontAxis::Name(FontAxis::Name::opticalSize)));

    // Poppins ships one file per weight, without axes; so has the system font.
    EXPECT_TRUE(variationAxes(VariableFont::font(TextStyle{42, FontWeight::bold, QStringLiteral("Poppins"), {}, {}})).isEmpty());
    EXPECT_TRUE(variationAxes(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).isEmpty());
    // A path that cannot be opened gives an empty list, the same answer as a font without axes.
    EXPECT_TRUE(variationAxes(QStringLiteral("/no/such/font.ttf")).isEmpty());
}
