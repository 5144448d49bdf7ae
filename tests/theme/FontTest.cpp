/*
 * Checks the way from a slide's text style to the glyphs drawn: a family name and weight are
 * resolved to a shipped face, the face becomes a QFont, and Qt draws it. Names and numbers are
 * compared directly, but whether a weight is real is judged by ink, the summed darkness of a drawn
 * text. FreeType draws the same sample straight from the shipped file as the yardstick, so a wrong
 * instance or an artificial emboldening shows up as a ratio away from 1. Tests that draw use the
 * FontTest fixture, which registers the fonts before the first of them; tests of tables and
 * resolving rules do without it.
 */
#include "theme/FontRegistry.h"
#include "theme/FontVariation.h"
#include "theme/PredefinedThemes.h"
#include "theme/VariableFont.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <iostream>

using namespace ovrin;

namespace {

// The default size of 48 is also the pixel size handed to instanceInk below; the two must stay
// equal, or the ink ratios lose their meaning. The colours play no part in the measurements, as
// inkOf sets its own pen.
TextStyle style(const QString& family, FontWeight weight, double size = 48)
{
    return TextStyle{size, weight, family, RGBColor{0, 0, 0}, RGBColor{1, 1, 1}};
}

// Takes the whole route a slide's text takes, resolving included, so an unknown family gives Inter
// here and not an error.
QFont fontOf(const QString& family, FontWeight weight, double size = 48)
{
    return VariableFont::font(style(family, weight, size));
}

// Drawn by both inkOf and instanceInk. Their results can be compared only because the text is the
// same.
const QString sample = QStringLiteral("Hamburgefonstiv 0123");

// Darkness summed over a region of a white image with black text.
double ink(const QImage& image, const QRect& region)
{
    // White is 255 in the grey image and adds nothing, black adds 255, and an edge pixel of grey
    // 200 adds 55. The region must lie within the image, as the loops do not check it.
    double total = 0;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = region.left(); x <= region.right(); ++x)
            total += 255 - line[x];
    }
    return total;
}

// The ink of a text drawn in black on a white image 120 pixels high.
double inkOf(const QFont& font, const QString& text = sample, int width = 900)
{
    // The baseline at 80 leaves room above and below for text of 48 pixels. Text running past the
    // width is cut off and its ink lost, so a longer text needs a wider image.
    QImage image(width, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(QPointF(10, 80), text);
    // Painting has to be finished before the pixels are read.
    painter.end();
    return ink(image, image.rect());
}

// The ink of the sample as FreeType draws it straight from a shipped face: the named instance
// of the weight in a variable file, or the file of that weight. Negative when the face has
// no such instance. What Qt draws must match it: a synthetic emboldening would add ink.
double instanceInk(const FontRegistry::Face& face, int weight, int pixelSize)
{
    // Families with one file per weight have names such as "-latin-700-", and the loop picks that
    // file. A variable file has "wght" in that place, matches no number, and leaves the first file
    // chosen.
    QString file = face.files.value(0);
    for (const QString& candidate : face.files) {
        if (QFileInfo(candidate).fileName().contains(QStringLiteral("-latin-%1-").arg(weight)))
            file = candidate;
    }
    // FreeType takes the path as bytes in the file system's encoding, not as a QString.
    const QByteArray path = QFile::encodeName(file);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return -1;
    // Stays negative unless an instance is found and opened, so a missing weight fails the ratio
    // checks instead of passing as a text without ink.
    double total = -1;
    FT_Face ftFace = nullptr;
    FT_Long index = 0;
    // The face is opened twice: here to look for the number of the named instance, and again below
    // with that number, which makes FreeType apply the instance's coordinates.
    if (FT_New_Face(library, path.constData(), 0, &ftFace) == 0) {
        FT_MM_Var* variations = nullptr;
        if (FT_HAS_MULTIPLE_MASTERS(ftFace) && FT_Get_MM_Var(ftFace, &variations) == 0) {
            // A file with axes must name the wanted weight among its instances. A file without
            // axes skips this block and keeps index 0, the face as it stands.
            index = -1;
            for (FT_UInt axis = 0; axis < variations->num_axis; ++axis) {
                if (variations->axis[axis].tag != FT_MAKE_TAG('w', 'g', 'h', 't'))
                    continue;
                for (FT_UInt i = 0; i < variations->num_namedstyles; ++i) {
                    // Axis coordinates are 16.16 fixed-point numbers, so weight 700 is stored as
                    // 700 * 65536 = 45875200. If several instances share the weight, the last one
                    // is taken.
                    if (variations->namedstyle[i].coords[axis] == FT_Fixed(weight) * 65536)
                        index = FT_Long(i + 1) << 16;
                }
            }
            FT_Done_MM_Var(library, variations);
        }
        FT_Done_Face(ftFace);
    }
    if (index >= 0 && FT_New_Face(library, path.constData(), index, &ftFace) == 0) {
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(pixelSize));
        total = 0;
        // Glyphs are rendered one by one, without kerning or shaping. That moves letters but
        // hardly changes their ink, which is why only a family with joined letters needs a wider
        // tolerance.
        for (const QChar c : sample) {
            // Hinting is off because it would reshape the stems and so change the ink. A character
            // that fails to load adds nothing to the sum.
            if (FT_Load_Char(ftFace, c.unicode(), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
                continue;
            // The bitmap holds coverage from 0 to 255, the same scale as the darkness summed by
            // ink. Rows lie pitch bytes apart, which may be more than the width, so the row start
            // is reckoned from pitch.
            const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
            for (unsigned y = 0; y < bitmap.rows; ++y) {
                for (unsigned x = 0; x < bitmap.width; ++x)
                    total += bitmap.buffer[y * bitmap.pitch + x];
            }
        }
        FT_Done_Face(ftFace);
    }
    // The library goes last, after the faces and the axis data made with it.
    FT_Done_FreeType(library);
    return total;
}

// The weights each family's shipped files offer as named instances (or files), within the
// family's range. A missing weight is drawn with the closest one offered.
const QMap<QString, QList<int>> shippedWeights{
    {"Inter", {100, 200, 300, 400, 500, 600, 700, 800, 900}},
    {"Work Sans", {100, 200, 300, 400, 500, 600, 700, 800, 900}},
    {"Urbanist", {100, 200, 300, 400, 500, 600, 700, 800, 900}},
    {"Open Sans", {300, 400, 600, 700, 800}},
    {"Oswald", {200, 300, 400, 500, 600, 700}},
    {"Lora", {400, 500, 600, 700}},
    {"Merriweather", {300, 400, 500, 600, 700, 800, 900}},
    {"Museo Moderno", {200, 300, 400, 500, 600, 700, 800, 900}},
    {"Playfair Display", {500, 600, 700, 800, 900}},
    {"Roboto Slab", {100, 200, 300, 400, 500, 600, 700, 800, 900}},
    {"Newsreader", {200, 300, 400, 500, 600, 700, 800}},
    {"Playwrite IE", {100, 200, 300, 400}},
    {"Texturina", {200, 300, 400, 500, 600, 700, 800, 900}},
    {"JetBrains Mono", {100, 200, 300, 400, 500, 700, 800}},
    {"Space Grotesk", {300, 400, 500, 700}},
    {"Nunito", {200, 300, 400, 500, 600, 700, 800, 900}},
    {"Poppins", {100, 200, 300, 400, 500, 600, 700, 800, 900}},
};

class FontTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Without the registration the lookups by face
    // name would have nothing to find.
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }
};

} // namespace

TEST(VariableFontTest, FamilyTable)
{
    const QList<VariableFont> all = VariableFont::allCases();
    ASSERT_EQ(all.size(), 17);
    EXPECT_EQ(all.first(), VariableFont::inter);
    EXPECT_EQ(all.last(), VariableFont::poppins);
    for (const VariableFont family : all) {
        EXPECT_EQ(VariableFont::fromRawValue(family.rawValue()), family);
        EXPECT_LE(family.minimumWeight(), family.maximumWeight());
    }
    // Raw values are face names, matched exactly and with case: "Inter-Regular" is found, while
    // the display name "Inter" and the lower-case form give nothing.
    EXPECT_EQ(VariableFont::fromRawValue(QStringLiteral("Inter-Regular")), VariableFont::inter);
    EXPECT_FALSE(VariableFont::fromRawValue(QStringLiteral("Inter")));
    EXPECT_FALSE(VariableFont::fromRawValue(QStringLiteral("inter-regular")));
    EXPECT_EQ(VariableFont::fromRawValue(QStringLiteral("Poppins Devanagari")), VariableFont::poppins);

    // Gathered in table order, so the comparison below depends on the order of allCases as well as
    // on which families lack an italic.
    QStringList upright;
    for (const VariableFont family : all) {
        if (!family.hasItalicFace())
            upright << family.displayName();
    }
    EXPECT_EQ(upright, (QStringList{"Oswald", "Roboto Slab", "Playwrite IE", "Space Grotesk"}));
    // Face names cannot be built from the display name and a fixed ending; the table holds them as
    // the registry knows them.
    EXPECT_EQ(VariableFont(VariableFont::merriweather).italicFontName(), QStringLiteral("Merriweather-LightItalic"));
    EXPECT_EQ(VariableFont(VariableFont::newsreader).rawValue(), QStringLiteral("Newsreader16pt-Regular"));
}

TEST(VariableFontTest, WeightsAreClampedIntoTheFamilysRange)
{
    // Lora spans 400 to 700, so a lighter request gives 400 and a heavier one 700, while semibold
    // passes through. Playwrite IE ends at 400, so even bold comes out regular.
    const VariableFont lora(VariableFont::lora), playwrite(VariableFont::playwriteIE), inter(VariableFont::inter);
    EXPECT_EQ(lora.clampedWeight(FontWeight::ultralight), FontWeight::regular);
    EXPECT_EQ(lora.clampedWeight(FontWeight::black), FontWeight::bold);
    EXPECT_EQ(lora.clampedWeight(FontWeight::semibold), FontWeight::semibold);
    EXPECT_EQ(playwrite.clampedWeight(FontWeight::bold), FontWeight::regular);
    for (const FontWeight weight : FontWeight::allCases())
        EXPECT_EQ(inter.clampedWeight(weight), weight);
}

TEST(VariableFontTest, ResolvingTextStyles)
{
    // Each row gives a request and the resolution expected from it. An empty size keeps the
    // style's 48, and a given one replaces it. Unknown texts fall back to Inter, among them "lora"
    // in lower case and the face name "Lora-Regular". The weight is clamped to the family found,
    // so Lora turns black into 700. Oswald has no italic face: the upright one is chosen, but
    // italicRequest still records what was asked.
    const struct {
        const char* family;
        FontWeight weight;
        std::optional<double> size;
        VariableFont::Value resolvedFamily;
        const char* face;
        int weightAxis;
        double drawnSize;
        bool italicRequest;
    } cases[] = {
        {"Lora-Italic", FontWeight::black, {}, VariableFont::lora, "Lora-Italic", 700, 48, true},
        {"Oswald-Italic", FontWeight::bold, {}, VariableFont::oswald, "Oswald-Regular", 700, 48, true},
        {"No Such Family", FontWeight::bold, {}, VariableFont::inter, "Inter-Regular", 700, 48, false},
        {"Inter", FontWeight::heavy, {}, VariableFont::inter, "Inter-Regular", 800, 48, false},
        {"Inter", FontWeight::heavy, 20, VariableFont::inter, "Inter-Regular", 800, 20, false},
        {"Playfair Display", FontWeight::light, {}, VariableFont::playfairDisplay, "PlayfairDisplay-Regular", 500, 48, false},
        {"Playwrite IE-Italic", FontWeight::regular, {}, VariableFont::playwriteIE, "Playwrite IE", 400, 48, true},
        {"Lora-Italic-Italic", FontWeight::regular, {}, VariableFont::lora, "Lora-Italic", 400, 48, true},
        {"", FontWeight::regular, {}, VariableFont::inter, "Inter-Regular", 400, 48, false},
        {"Inter-Regular", FontWeight::regular, {}, VariableFont::inter, "Inter-Regular", 400, 48, false},
        {"Lora-Regular", FontWeight::regular, {}, VariableFont::inter, "Inter-Regular", 400, 48, false},
        {"lora", FontWeight::regular, {}, VariableFont::inter, "Inter-Regular", 400, 48, false},
        {"Nunito-Italic", FontWeight::ultralight, {}, VariableFont::nunito, "Nunito-ExtraLightItalic", 200, 48, true},
        {"Poppins", FontWeight::black, {}, VariableFont::poppins, "Poppins Devanagari", 900, 48, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        // Resolving is a matter of names and numbers alone, so this test does not use the fixture
        // that registers the fonts.
        const FontResolution resolution = VariableFont::resolve(style(QString::fromUtf8(c.family), c.weight), c.size);
        EXPECT_EQ(resolution.family, c.resolvedFamily);
        EXPECT_EQ(resolution.faceName, QString::fromUtf8(c.face));
        EXPECT_EQ(resolution.weight.rawValue(), c.weightAxis);
        EXPECT_EQ(resolution.size, c.drawnSize);
        EXPECT_EQ(resolution.italicRequest, c.italicRequest);
    }
}

TEST_F(FontTest, VariableFontRequests)
{
    const QHash<FontAxis::Name, double> bold{{FontAxis::Name::weight, 700}};
    const std::optional<QFont> font = variableFont(QStringLiteral("Inter-Regular"), 42, bold);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pixelSize(), 42);
    // QFont repeats what was asked for; the QFontInfo check below tells which weight Qt really
    // matched.
    EXPECT_EQ(font->weight(), QFont::Bold);
    EXPECT_EQ(font->style(), QFont::StyleNormal);
    EXPECT_EQ(QFontInfo(*font).weight(), 700);

    EXPECT_FALSE(variableFont(QStringLiteral("Inter"), 42, bold)); // a display name, not a face
    EXPECT_FALSE(variableFont(QStringLiteral("Helvetica-Bold"), 42, bold));
    // Inter has a weight axis but no width axis, and a request naming an axis the face lacks is
    // refused as a whole rather than served in part. A size that is not a number is refused too.
    EXPECT_FALSE(variableFont(QStringLiteral("Inter-Regular"), 42, {{FontAxis::Name::width, 80}}));
    EXPECT_FALSE(variableFont(QStringLiteral("Inter-Regular"), qQNaN(), bold));

    // Without a weight the face is drawn at the weight its name stands for.
    const std::optional<QFont> light = variableFont(QStringLiteral("Merriweather-Light"), 30, {});
    ASSERT_TRUE(light);
    EXPECT_EQ(QFontInfo(*light).weight(), 300);
}

TEST_F(FontTest, UnshippableFaceGivesTheSystemFontOfTheSize)
{
    FontResolution resolution;
    resolution.faceName = QStringLiteral("NoSuchFace-Regular");
    resolution.size = 33;
    resolution.weight = FontWeight::black;
    const QFont font = VariableFont::font(resolution);
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    EXPECT_EQ(font.pixelSize(), 33);
    EXPECT_EQ(font.family(), system.family());
    EXPECT_EQ(font.weight(), system.weight());

    // Stored sizes are read as they stand; whatever they hold, the font gets a whole pixel size.
    const struct {
        double size;
        int pixelSize;
        bool shipped;
    } sizes[] = {{qQNaN(), 1, false}, {-5, 1, false}, {0, 1, false}, {0.4, 1, true}, {23.5, 24, true}, {1e12, 1000000, true}};
    // Sizes that are not a number, zero or negative give the system font at 1 pixel. Positive ones
    // keep the shipped face: 0.4 is raised to 1, 23.5 rounds to 24, and 1e12 is held at 1000000.
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size);
        const QFont sized = fontOf(QStringLiteral("Inter"), FontWeight::bold, c.size);
        EXPECT_EQ(sized.pixelSize(), c.pixelSize);
        // Tells the two outcomes apart by family name, which works as long as the system font's
        // family is not the shipped one.
        EXPECT_EQ(sized.family() == system.family(), !c.shipped);
    }
}

TEST_F(FontTest, EveryFamilyDrawsWithItsOwnShippedFaces)
{
    for (const VariableFont family : VariableFont::allCases()) {
        for (const bool italic : {false, true}) {
            SCOPED_TRACE(family.displayName().toStdString() + (italic ? " italic" : ""));
            const QString text = family.displayName() + (italic ? QStringLiteral("-Italic") : QString());
            const QFont font = fontOf(text, FontWeight::regular);
            const QFontInfo info(font);
            EXPECT_EQ(info.family(), QStringLiteral("Ovrin ") + family.displayName());
            // A family without an italic face must come out upright even when italic is asked for,
            // rather than slanted by Qt.
            EXPECT_EQ(info.style() != QFont::StyleNormal, italic && family.hasItalicFace());

            // A raw font stands for one physical face, so its characters are looked up there
            // alone. Asking through QFont could hide a gap behind a fallback font.
            const QRawFont raw = QRawFont::fromFont(font);
            EXPECT_EQ(raw.familyName(), info.family());
            for (const char32_t c : {U'A', U'g', U'0'})
                EXPECT_TRUE(raw.supportsCharacter(c));
        }
    }
}

TEST_F(FontTest, NamedWeightInstancesAreServed)
{
    QStringList report;
    for (const VariableFont family : VariableFont::allCases()) {
        for (const bool italic : {false, true}) {
            if (italic && !family.hasItalicFace())
                continue;
            SCOPED_TRACE(family.displayName().toStdString() + (italic ? " italic" : ""));
            const QString text = family.displayName() + (italic ? QStringLiteral("-Italic") : QString());
            // Qt's font database is asked with the name the family is registered under, which
            // differs from the display name.
            const QString registered = QFontInfo(fontOf(text, FontWeight::regular)).family();

            // The weights Qt lists for the face, within the family's range.
            QList<int> listed;
            for (const QString& styleName : QFontDatabase::styles(registered)) {
                const int weight = QFontDatabase::weight(registered, styleName);
                const bool italicStyle = QFontDatabase::italic(registered, styleName);
                const std::optional<FontWeight> named = FontWeight::fromRawValue(weight);
                // Keeps a style only if its slant is the one looked at, its weight is one
                // FontWeight knows, and clamping leaves that weight alone. Playfair Display starts
                // at 500, for example, so a 400 style in its files would be left out. Two styles
                // of the same weight count once.
                if (italicStyle == italic && named && family.clampedWeight(*named) == *named && !listed.contains(weight))
                    listed << weight;
            }
            // The drawing loop below compares each weight with the one before it, so the list must
            // ascend.
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, shippedWeights.value(family.displayName()));
            if (!italic) {
                QStringList weights;
                for (const int w : listed)
                    weights << QString::number(w);
                report << family.displayName() + QStringLiteral(": ") + weights.join(u' ');
            }

            // Each listed weight is drawn by a face of its own, heavier than the one before,
            // and carries the ink of the shipped instance of that weight: nothing synthetic.
            const std::optional<FontRegistry::Face> face = FontRegistry::shared().face(italic ? family.italicFontName() : family.rawValue());
            ASSERT_TRUE(face);
            // (Playwrite IE's cursive joins are shaped in context, which lone glyphs are not;
            // an emboldening would still add far more than that.)
            const double tolerance = family == VariableFont::playwriteIE ? 0.05 : 0.01;
            // Starting from 0 lets the lightest weight pass. After that each must carry over 2
            // percent more ink than its forerunner, so two weights served by the same instance
            // fail with a ratio of 1.
            double previous = 0;
            for (const int weight : listed) {
                const double current = inkOf(fontOf(text, *FontWeight::fromRawValue(weight)));
                EXPECT_GT(current, previous * 1.02) << weight;
                // The 48 is the default size of fontOf. Where the file has no such instance,
                // instanceInk is negative and the ratio cannot come near 1.
                EXPECT_NEAR(current / instanceInk(*face, weight, 48), 1.0, tolerance) << weight;
                previous = current;
            }
        }
    }
    std::cout << report.join(u'\n').toStdString() << std::endl;
}

// The direction of the search matters, not just the distance. 450 lies 150 from both 300 and 600,
// and the lighter wins; 600 lies 100 from both 500 and 700, and the heavier wins. This is the
// order CSS uses for matching font weights. With nothing offered, the wanted weight comes back
// unchanged.
TEST(FontRegistryTest, ClosestOfferedWeight)
{
    const QList<int> openSans{300, 400, 600, 700, 800}, oswald{200, 300, 400, 500, 600, 700};
    const struct {
        QList<int> offered;
        int wanted;
        int drawn;
    } cases[] = {
        {openSans, 600, 600}, // offered
        {openSans, 500, 400}, // 400 to 500: up to 500, then lighter
        {{300, 450, 600}, 400, 450},
        {{300, 600}, 450, 300},
        {{600, 700}, 400, 600}, // nothing lighter: heavier
        {oswald, 100, 200}, // below 400: lighter first, then heavier
        {{100, 300, 400}, 200, 100},
        {{100, 300, 500, 700}, 600, 700}, // above 500: heavier first, then lighter
        {openSans, 900, 800},
        {{}, 650, 650},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(FontRegistry::closestWeight(c.offered, c.wanted), c.drawn);
    }
}

TEST_F(FontTest, MissingWeightsAreDrawnWithTheClosestInstance)
{
    // The weights inside a family's range that its files lack, upright and italic alike.
    const struct {
        const char* family;
        FontWeight wanted;
        int drawn;
    } cases[] = {
        {"Open Sans", FontWeight::medium, 400},     {"Open Sans-Italic", FontWeight::medium, 400},
        {"JetBrains Mono", FontWeight::semibold, 700}, {"JetBrains Mono-Italic", FontWeight::semibold, 700},
        {"Space Grotesk", FontWeight::semibold, 700}, {"Oswald", FontWeight::ultralight, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const FontResolution resolution = VariableFont::resolve(style(QString::fromLatin1(c.family), c.wanted));
        // Resolving keeps the weight asked for, since it lies within the family's range. The
        // closest instance is chosen only when the font is made, so the two weights may differ
        // from here on.
        EXPECT_EQ(resolution.weight, c.wanted);
        const QFont font = VariableFont::font(resolution);
        EXPECT_EQ(QFontInfo(font).weight(), c.drawn);
        const std::optional<FontRegistry::Face> face = FontRegistry::shared().face(resolution.faceName);
        ASSERT_TRUE(face);
        // Compared with the instance of the drawn weight, not the wanted one: medium Open Sans
        // must have the plain ink of 400, with nothing added to make it look like 500.
        EXPECT_NEAR(inkOf(font) / instanceInk(*face, c.drawn, 48), 1.0, 0.01);
    }
}

TEST_F(FontTest, BuiltInThemesUseOnlyShippedWeights)
{
    // A custom theme may ask for a weight a family's files lack (drawn with the nearest one);
    // the built-in looks never do.
    for (const PredefinedThemes builtIn : PredefinedThemes::allCases()) {
        // The loop variable hides the helper function of the same name inside this block.
        for (const TextStyle& style : builtIn.textStyles()) {
            SCOPED_TRACE(builtIn.rawValue().toStdString() + " " + style.fontFamily.toStdString());
            const FontResolution resolution = VariableFont::resolve(style);
            // A family absent from the table gives an empty list here, so a theme naming an
            // unknown family fails as well.
            EXPECT_TRUE(shippedWeights.value(style.fontFamily).contains(resolution.weight.rawValue()));
            EXPECT_EQ(QFontInfo(VariableFont::font(resolution)).weight(), resolution.weight.rawValue());
        }
    }
}

TEST_F(FontTest, WeightsAreRealNotSynthetic)
{
    const double thin = inkOf(fontOf(QStringLiteral("Inter"), FontWeight::ultralight));
    const double black = inkOf(fontOf(QStringLiteral("Inter"), FontWeight::black));
    EXPECT_GT(black, 3 * thin);

    // No synthetic emboldening is ever applied, so the difference is the design's own.
    EXPECT_TRUE(qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD"));
    const QFont loraRegular = fontOf(QStringLiteral("Lora"), FontWeight::regular);
    const QFont loraBold = fontOf(QStringLiteral("Lora"), FontWeight::bold);
    // The style name comes from the physical face, so it shows that the bold instance itself was
    // chosen and not a thickened regular.
    EXPECT_EQ(QRawFont::fromFont(loraBold).styleName(), QStringLiteral("Bold"));
    EXPECT_GT(inkOf(loraBold), 1.3 * inkOf(loraRegular));

    // Each weight of Inter is darker than the one before.
    double previous = 0;
    for (const FontWeight weight : FontWeight::allCases()) {
        const double current = inkOf(fontOf(QStringLiteral("Inter"), weight));
        // Asks only for more ink, without the 2 percent margin used for the listed weights above.
        EXPECT_GT(current, previous) << weight.rawValue();
        previous = current;
    }
}

TEST_F(FontTest, WeightsSurviveAPdfPage)
{
    // The page is turned back into pixels by an outside tool, so what is measured is the fonts
    // embedded in the PDF and not Qt's own drawing.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils, installed by scripts/setup) is needed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("weights.pdf"));

    const QList<QFont> fonts{fontOf(QStringLiteral("Inter"), FontWeight::ultralight), fontOf(QStringLiteral("Inter"), FontWeight::black),
                             fontOf(QStringLiteral("Lora"), FontWeight::regular), fontOf(QStringLiteral("Lora"), FontWeight::bold)};
    {
        // The inner block ends the painter first and then the writer, in reverse order of their
        // making. The file must be complete before pdftoppm reads it.
        QPdfWriter writer(pdf);
        // At 72 dots per inch one unit is one point, and pdftoppm is run at 72 as well, so a 48
        // pixel font stays 48 pixels high and its ink can be set against inkOf. Without margins,
        // drawing starts at the corner of the page.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(900, 480), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.setPen(Qt::black);
        for (int i = 0; i < fonts.size(); ++i) {
            painter.setFont(fonts[i]);
            // Four rows of 120 fill the height of 480, with baselines at 80, 200, 320 and 440.
            // Each row is laid out like the image in inkOf.
            painter.drawText(QPointF(10, 80 + 120 * i), sample);
        }
    }
    QProcess process;
    // With -singlefile the tool adds no page number, so the picture is named page.png.
    process.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                             pdf, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("OVRIN_FONT_SAMPLE_DIR"))
        page.save(qEnvironmentVariable("OVRIN_FONT_SAMPLE_DIR") + QStringLiteral("/pdf-weights.png"));

    QList<double> inks;
    // Cuts the page into the four rows again. The intersection keeps ink within the picture should
    // it come out slightly smaller than the page.
    for (int i = 0; i < fonts.size(); ++i)
        inks << ink(page, QRect(0, 120 * i, page.width(), 120).intersected(page.rect()));
    EXPECT_GT(inks[1], 3 * inks[0]);
    EXPECT_GT(inks[3], 1.3 * inks[2]);
    // The same text on a page and in an image carries about the same ink.
    EXPECT_NEAR(inks[1] / inkOf(fonts[1]), 1.0, 0.25);
}

TEST_F(FontTest, LatinExtendedLettersComeFromTheShippedFamilyAtTheirWeight)
{
    const QString extended = QStringLiteral("\u0104\u0105\u0150\u0151"); // Ąą Őő
    for (const VariableFont family : VariableFont::allCases()) {
        for (const bool italic : {false, true}) {
            SCOPED_TRACE(family.displayName().toStdString() + (italic ? " italic" : ""));
            const QString text = family.displayName() + (italic ? QStringLiteral("-Italic") : QString());
            QList<double> inks;
            // Lightest first: the last check of the loop reads inks[0] as the minimum weight and
            // inks[1] as the maximum.
            for (const FontWeight weight : {family.minimumWeight(), family.maximumWeight()}) {
                const QFont font = fontOf(text, weight);
                // A layout splits its text into glyph runs by the physical font that supplies
                // them, which shows where each part came from. The leading A brings in the main
                // Latin file, and the letters after it the extended one.
                QTextLayout layout(QStringLiteral("A") + extended, font);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                QStringList families;
                for (const QGlyphRun& run : layout.glyphRuns())
                    families << run.rawFont().familyName();
                // The order of the runs is of no interest. Comparing the full list also rules out
                // a third font that stepped in for a missing letter.
                families.sort();
                const QString own = QStringLiteral("Ovrin ") + family.displayName();
                // Playwrite IE ships Latin in one file.
                const QStringList expected = family == VariableFont::playwriteIE ? QStringList{own} : QStringList{own, own + QStringLiteral(" Ext")};
                EXPECT_EQ(families, expected);

                inks << inkOf(font, extended, 400);
            }
            // The extended letters follow the weight asked for, not the file's default.
            EXPECT_GT(inks[1], 1.2 * inks[0]);
        }
    }
}

TEST_F(FontTest, SampleSheet)
{
    // A picture of every family at four weights, for a person to look at; saved when asked.
    const int lineHeight = 44;
    // Seventeen families with two rows each at 44 pixels make 1496, which is also the last
    // baseline; the extra 20 leave room for its descenders. A new family needs the 17 raised, or
    // its rows fall off the sheet.
    QImage sheet(1400, lineHeight * 17 * 2 + 20, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    int y = lineHeight;
    for (const VariableFont family : VariableFont::allCases()) {
        for (const bool italic : {false, true}) {
            int x = 10;
            for (const FontWeight weight : {FontWeight::ultralight, FontWeight::regular, FontWeight::bold, FontWeight::black}) {
                const QString text = family.displayName() + (italic ? QStringLiteral("-Italic") : QString());
                const QFont font = fontOf(text, weight, 30);
                painter.setFont(font);
                // The label shows the weight after clamping, so Lora's first column reads 400
                // although ultralight was asked for.
                const QString label = QStringLiteral("%1 %2%3 Őą").arg(family.displayName()).arg(family.clampedWeight(weight).rawValue())
                                          .arg(italic ? QStringLiteral(" it") : QString());
                painter.drawText(QPointF(x, y), label);
                // Four columns start at 10, 355, 700 and 1045, within the width of 1400.
                x += 345;
            }
            y += lineHeight;
        }
    }
    painter.end();
    // Only an empty sheet fails; judging the looks is left to the person.
    EXPECT_GT(ink(sheet, sheet.rect()), 0);
    if (qEnvironmentVariableIsSet("OVRIN_FONT_SAMPLE_DIR"))
        sheet.save(qEnvironmentVariable("OVRIN_FONT_SAMPLE_DIR") + QStringLiteral("/families.png"));
}

TEST(EditorFontTest, FixedSystemFontsPerBlockType)
{
    // These fonts follow from the block type alone, with no text style or theme involved.
    const QFont h2 = VariableFont::editorFont(BlockType::h2), h3 = VariableFont::editorFont(BlockType::h3);
    EXPECT_EQ(h2.weight(), QFont::DemiBold);
    EXPECT_EQ(h3.weight(), QFont::DemiBold);
    EXPECT_EQ(h2.pixelSize(), 26);
    EXPECT_EQ(h3.pixelSize(), 22);
    EXPECT_EQ(VariableFont::editorFont(BlockType::h1).pixelSize(), 30);
    EXPECT_EQ(VariableFont::editorFont(BlockType::h1).weight(), QFont::Bold);
    EXPECT_EQ(VariableFont::editorFont(BlockType::quote).weight(), QFont::Medium);
    EXPECT_EQ(VariableFont::editorFont(BlockType::table).pixelSize(), 14);
    // Compares whole QFont values, not just size and weight, so these block types must share every
    // setting of the body font.
    EXPECT_EQ(VariableFont::editorFont(BlockType::image), VariableFont::editorFont(BlockType::body));
    EXPECT_EQ(VariableFont::editorFont(BlockType::presenterNotes), VariableFont::editorFont(BlockType::body));
}
