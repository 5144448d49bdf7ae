/*
 * Checks two ways of handling colours: RGBColor, a value of three components with its own JSON and
 * hex forms, and Color, a set of functions over QColor for hex, luminance, stored data and spoken
 * names. Their hex readers differ on purpose of the tables below: three digits are a plain number
 * to RGBColor, but a doubled short form to Color. The tests share no state and can run in any
 * order.
 */
#include "platform/Json.h"
#include "theme/Color.h"
#include "theme/RGBColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace ovrin;

TEST(RGBColor, JsonFormKeepsComponentsAsTheyStandWithinSRGB)
{
    for (const RGBColor& color : {RGBColor{1, 0.5, 0}, RGBColor{0.999, 0.001, 0.25}}) {
        const QJsonObject object = color.toJson();
        // QJsonObject lists its keys sorted, so this order says nothing of the order they were put
        // in.
        EXPECT_EQ(object.keys(), (QStringList{"blue", "green", "red"}));
        EXPECT_EQ(RGBColor::fromJson(object), color);
    }
    // Past sRGB, each is held to its range as it is read.
    EXPECT_EQ(RGBColor::fromJson(RGBColor{1.5, -0.2, 0.25}.toJson()), (RGBColor{1, 0, 0.25}));
    // A key that is not a component is passed over, and the alpha has no effect on the colour.
    EXPECT_EQ(RGBColor::fromJson(json::parse(R"({"red":1,"green":0,"blue":0,"alpha":0.5})")), (RGBColor{1, 0, 0}));
    // A component that is missing, null or text is refused, with no default put in its place.
    for (const char* bad : {R"({"red":1,"green":0})", R"({"red":"1","green":0,"blue":0})", R"([1,0,0])", "null",
                            R"({"red":null,"green":0,"blue":0})"}) {
        EXPECT_THROW(RGBColor::fromJson(json::parse(bad)), json::DecodingError) << bad;
    }
}

TEST(RGBColor, HexStringTruncates)
{
    // Each component is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, and
    // 0.999 gives 254.745 and so FE. Values past the range are held to it, and NaN counts as 0.
    const struct {
        RGBColor color;
        const char* hex;
    } cases[] = {
        {{1, 0.5, 0}, "#FF7F00"},      {{0.5, 0.5, 0.5}, "#7F7F7F"}, {{0, 0, 0}, "#000000"},
        {{1, 1, 1}, "#FFFFFF"},        {{0.999, 0, 0}, "#FE0000"},   {{1.5, -0.2, NAN}, "#FF0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.hexString(), QString::fromLatin1(c.hex));
}

TEST(RGBColor, FromHexNeverFails)
{
    // The text is read as one number whose low 24 bits are the colour. "80FF0000" therefore loses
    // its leading 80, and "FFF" is 0x000FFF, giving 0, 15, 255. Every # is dropped, even between
    // digits, and twenty digits, too many for 64 bits, still give white.
    const struct {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"1A1A1A", 26, 26, 26},     {"#1A1A1A", 26, 26, 26},  {"  F5F5F5\n", 245, 245, 245},
        {"80FF0000", 255, 0, 0},    {"FFF", 0, 15, 255},      {"0x00FF00", 0, 255, 0},
        {"GHIJKL", 0, 0, 0},        {"", 0, 0, 0},            {"#12#34#56", 0x12, 0x34, 0x56},
        {"FFFFFFFFFFFFFFFFFFFF", 255, 255, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RGBColor::fromHex(QString::fromLatin1(c.text)), (RGBColor{c.r / 255.0, c.g / 255.0, c.b / 255.0}))
            << c.text;
    }
}

TEST(RGBColor, ColorConversions)
{
    const QColor drawn = RGBColor{1, 0.5, 0}.color();
    // A plain RGB colour: converting it to RGB changes nothing, not even its colour model.
    EXPECT_EQ(drawn, drawn.toRgb());
    EXPECT_FLOAT_EQ(drawn.alphaF(), 1.0f);
    const auto back = RGBColor::fromColor(drawn);
    ASSERT_TRUE(back);
    // QColor keeps 16 bits for a component, so 0.5 comes back as about 32768/65535. The tolerance
    // allows that but not a trip through 8 bits, where 128/255 is already 0.502.
    EXPECT_NEAR(back->green, 0.5, 1e-4);
    // Opacity is dropped; other colour models are converted.
    const auto fromHsv = RGBColor::fromColor(QColor::fromHsvF(0, 1, 1, 0.3f));
    ASSERT_TRUE(fromHsv);
    EXPECT_NEAR(fromHsv->red, 1, 1e-4);
    EXPECT_NEAR(fromHsv->blue, 0, 1e-4);
    // An extended colour keeps components outside 0 to 1.
    const auto extended = RGBColor::fromColor(QColor::fromRgbF(1.5f, -0.25f, 0.5f));
    ASSERT_TRUE(extended);
    EXPECT_NEAR(extended->red, 1.5, 1e-3);
    EXPECT_NEAR(extended->green, -0.25, 1e-3);
    // An invalid QColor has no components to take, so the result is empty, not black.
    EXPECT_FALSE(RGBColor::fromColor(QColor()));
}

TEST(Color, FromHexByCharacterCount)
{
    // The count is taken after the ends are trimmed of signs: six characters are opaque, eight
    // start with alpha, three are doubled (F80 is FF 88 00), and another count gives opaque black.
    // "FF FF FF" counts as eight because of its inner spaces, and reading stops at the first,
    // leaving 0x000000FF: blue with alpha 0.
    const struct {
        const char* text;
        int a, r, g, b;
    } cases[] = {
        {"#FF8000", 255, 255, 128, 0}, {"80FF0000", 128, 255, 0, 0}, {"F80", 255, 255, 136, 0},
        {"#FFFFFF!", 255, 255, 255, 255}, {"FF FF FF", 0, 0, 0, 255}, {"12345", 255, 0, 0, 0},
        {"", 255, 0, 0, 0}, {"ZZZZZZZZ", 0, 0, 0, 0}, {"(0x1234)", 255, 0, 0x12, 0x34},
    };
    for (const auto& c : cases) {
        const QColor color = Color::fromHex(QString::fromLatin1(c.text));
        EXPECT_EQ(color.alpha(), c.a) << c.text;
        EXPECT_EQ(color.red(), c.r) << c.text;
        EXPECT_EQ(color.green(), c.g) << c.text;
        EXPECT_EQ(color.blue(), c.b) << c.text;
    }
}

TEST(Color, Luminance)
{
    EXPECT_DOUBLE_EQ(Color::luminance(Color::fromHex("000000")), 0);
    EXPECT_NEAR(Color::luminance(Color::fromHex("FFFFFF")), 1, 1e-9);
    EXPECT_NEAR(Color::luminance(QColor::fromRgbF(1, 0, 0)), 0.2126, 1e-6);
    // 0.5 is made linear before weighing: ((0.5 + 0.055) / 1.055) to the power 2.4 is about 0.214.
    EXPECT_NEAR(Color::luminance(QColor::fromRgbF(0.5, 0.5, 0.5)), 0.214, 1e-3);
    // The threshold itself takes the division.
    const QColor threshold = RGBColor{0.03928, 0.03928, 0.03928}.color();
    // Expected from redF(), since QColor has already rounded 0.03928 to its 16 bits.
    EXPECT_NEAR(Color::luminance(threshold), threshold.redF() / 12.92, 1e-9);
    // An invalid colour gets the middle value, neither dark nor light.
    EXPECT_DOUBLE_EQ(Color::luminance(QColor()), 0.5);
    EXPECT_NEAR(Color::luminance(QColor::fromCmykF(0, 0, 0, 0)), 1, 1e-4);
}

TEST(Color, FixedColorsAndDataForm)
{
    EXPECT_EQ(Color::scarlet(), QColor(252, 25, 0));
    EXPECT_EQ(Color::greenYellow(), QColor(173, 255, 47));
    EXPECT_EQ(Color::dimGray(), QColor(105, 105, 105));

    const QColor color = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_EQ(Color::decode(Color::encode(color)), color);
    // An invalid colour does not survive the trip as invalid: it comes back valid, with alpha 0.
    EXPECT_EQ(Color::decode(Color::encode(QColor())), QColor(Qt::transparent));
    EXPECT_THROW(Color::decode(QByteArray("junk")), json::DecodingError);
    EXPECT_THROW(Color::decode(QByteArray()), json::DecodingError);
}

// What a screen reader says of a colour: its hue by a common name, dark or light by its
// lightness, greys by lightness alone, whatever model the colour was made in.
TEST(Color, SpokenName)
{
    // Hue alone does not settle the name: (139, 69, 19) and (255, 149, 0) have hues of 25 and 35
    // degrees, yet the darker is brown. Near the greys, (20, 20, 31) has channels 11 apart and is
    // still blue, while (250, 250, 252), 2 apart, is white.
    const std::pair<QColor, const char*> cases[] = {
        {QColor(0, 0, 128), "dark blue"},        {QColor(20, 20, 31), "dark blue"},
        {QColor(0, 122, 255), "blue"},           {QColor(173, 216, 250), "light blue"},
        {QColor(255, 0, 0), "red"},              {QColor(252, 25, 0), "red"},
        {QColor(255, 149, 0), "orange"},         {QColor(139, 69, 19), "brown"},
        {QColor(255, 204, 0), "yellow"},         {QColor(0, 100, 0), "dark green"},
        {QColor(52, 199, 89), "green"},          {QColor(0, 200, 200), "cyan"},
        {QColor(175, 82, 222), "purple"},        {QColor(255, 105, 180), "pink"},
        {QColor(0, 0, 0), "black"},              {QColor(255, 255, 255), "white"},
        {QColor(105, 105, 105), "gray"},         {QColor(60, 60, 60), "dark gray"},
        {QColor(200, 200, 200), "light gray"},   {QColor(250, 250, 252), "white"},
        {QColor(255, 0, 0).toExtendedRgb(), "red"}, {QColor(0, 0, 128).toHsv(), "dark blue"},
    };
    for (const auto& [colour, name] : cases)
        EXPECT_EQ(Color::spokenName(colour), QString::fromLatin1(name)) << colour.name().toStdString();
}
