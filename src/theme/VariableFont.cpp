/*
 * Turns the font wishes of a text style into a QFont. A constant table holds each family's names
 * and weight limits, and the accessors read it with the enum value as index. resolve() works out
 * family, face, size and weight without making a font; font() then asks for that shipped face and
 * falls back to the system font. editorFont() stands apart: it reads neither the table nor a
 * style.
 */
#include "theme/VariableFont.h"

#include "model/EnumText.h"
#include "theme/FontAxis.h"
#include "theme/FontVariation.h"
#include "theme/SystemFont.h"

#include <QFontDatabase>

#include <algorithm>
#include <iterator>

namespace ovrin {

namespace {

// A style stores the display name, while the two face names are what a font is requested by, so
// the three are not interchangeable.
struct Family {
    const char* displayName;
    const char* regularFace;
    const char* italicFace;
    FontWeight::Value minimumWeight;
    FontWeight::Value maximumWeight;
};

using W = FontWeight;
// The rows must stand in the order of VariableFont::Value, because m_value indexes them directly;
// a row out of place would give later families the wrong faces and limits. A family without an
// italic repeats its regular face, as Oswald does, and hasItalicFace() relies on the two being
// equal.
const Family families[] = {
    {"Inter", "Inter-Regular", "Inter-Italic", W::ultralight, W::black},
    {"Work Sans", "WorkSans-Regular", "WorkSans-Italic", W::ultralight, W::black},
    {"Urbanist", "Urbanist-Regular", "Urbanist-Italic", W::ultralight, W::black},
    {"Open Sans", "OpenSans-Regular", "OpenSans-Italic", W::light, W::heavy},
    {"Oswald", "Oswald-Regular", "Oswald-Regular", W::ultralight, W::bold},
    {"Lora", "Lora-Regular", "Lora-Italic", W::regular, W::bold},
    {"Merriweather", "Merriweather-Light", "Merriweather-LightItalic", W::light, W::black},
    {"Museo Moderno", "MuseoModerno-Thin", "MuseoModerno-ThinItalic", W::thin, W::black},
    {"Playfair Display", "PlayfairDisplay-Regular", "PlayfairDisplay-Italic", W::medium, W::black},
    {"Roboto Slab", "RobotoSlab-Regular", "RobotoSlab-Regular", W::ultralight, W::black},
    {"Newsreader", "Newsreader16pt-Regular", "Newsreader16pt-Italic", W::thin, W::heavy},
    {"Playwrite IE", "Playwrite IE", "Playwrite IE", W::ultralight, W::regular},
    {"Texturina", "Texturina", "Texturina-MediumItalic", W::thin, W::black},
    {"JetBrains Mono", "JetBrainsMono-Regular", "JetBrainsMono-Italic", W::ultralight, W::heavy},
    {"Space Grotesk", "Space Grotesk", "Space Grotesk", W::light, W::bold},
    {"Nunito", "Nunito", "Nunito-ExtraLightItalic", W::thin, W::black},
    {"Poppins", "Poppins Devanagari", "PoppinsDevanagari-ThinItalic", W::ultralight, W::black},
};

const QString italicMarker = QStringLiteral("-Italic");

} // namespace

// The table's length serves as the number of cases, so a new family needs both an enumerator and a
// row.
QList<VariableFont> VariableFont::allCases() { return enumtext::all<VariableFont, std::size(families)>(); }

QString VariableFont::rawValue() const { return QString::fromLatin1(families[m_value].regularFace); }

std::optional<VariableFont> VariableFont::fromRawValue(const QString& text)
{
    // "Nunito" is found, as its regular face has the same name as the family, but "Inter" is not:
    // that face is "Inter-Regular".
    for (const VariableFont family : allCases()) {
        if (family.rawValue() == text)
            return family;
    }
    return std::nullopt;
}

QString VariableFont::displayName() const { return QString::fromLatin1(families[m_value].displayName); }
QString VariableFont::italicFontName() const { return QString::fromLatin1(families[m_value].italicFace); }
FontWeight VariableFont::minimumWeight() const { return families[m_value].minimumWeight; }
FontWeight VariableFont::maximumWeight() const { return families[m_value].maximumWeight; }

FontWeight VariableFont::clampedWeight(FontWeight weight) const
{
    // A weight inside the limits stays as it is. Oswald asked for black gives bold, its maximum;
    // Playfair Display asked for regular gives medium, its minimum.
    const int raw = std::max(minimumWeight().rawValue(), std::min(weight.rawValue(), maximumWeight().rawValue()));
    // raw is one of three existing weights' raw values, which is why the optional is dereferenced
    // without a check.
    return *FontWeight::fromRawValue(raw);
}

FontResolution VariableFont::resolve(const TextStyle& style, std::optional<double> size)
{
    FontResolution resolution;
    QString familyText = style.fontFamily;
    // The marker has to go before the family is looked up, since no display name contains it:
    // "Lora-Italic" is searched as "Lora" and ends with the face "Lora-Italic". "Oswald-Italic"
    // also sets italicRequest, yet its face is still "Oswald-Regular".
    resolution.italicRequest = familyText.contains(italicMarker);
    if (resolution.italicRequest)
        familyText.remove(italicMarker);

    const QList<VariableFont> cases = allCases();
    const auto match = std::find_if(cases.begin(), cases.end(),
                                    [&](VariableFont family) { return family.displayName() == familyText; });
    resolution.family = match != cases.end() ? *match : VariableFont(inter);
    resolution.size = size.value_or(style.fontSize);
    // Clamped only once the family is settled, as the limits are the family's; an unknown family
    // is held to Inter's.
    resolution.weight = resolution.family.clampedWeight(style.fontWeight);
    resolution.faceName = resolution.italicRequest ? resolution.family.italicFontName() : resolution.family.rawValue();
    return resolution;
}

QFont VariableFont::font(const TextStyle& style, std::optional<double> size)
{
    return font(resolve(style, size));
}

QFont VariableFont::font(const FontResolution& resolution)
{
    // Only the weight axis is set, from a weight that resolve() has already brought into range; it
    // is not clamped again here.
    const QHash<FontAxis::Name, double> axes{{FontAxis::Name::weight, double(resolution.weight.rawValue())}};
    if (std::optional<QFont> shipped = variableFont(resolution.faceName, resolution.size, axes))
        return *shipped;
    // The system font of the size, at its own default weight.
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fallback.setPixelSize(pixelSizeFor(resolution.size));
    return fallback;
}

QFont VariableFont::editorFont(BlockType type)
{
    struct Entry {
        int size;
        QFont::Weight weight;
    };
    // These values hold for a type that none of the cases below names.
    Entry entry{16, QFont::Normal};
    switch (type.value()) {
    case BlockType::h1: entry = {30, QFont::Bold}; break;
    case BlockType::h2: entry = {26, QFont::DemiBold}; break;
    case BlockType::h3: entry = {22, QFont::DemiBold}; break;
    case BlockType::body: entry = {16, QFont::Normal}; break;
    case BlockType::quote: entry = {18, QFont::Medium}; break;
    case BlockType::presenterNotes: entry = {16, QFont::Normal}; break;
    case BlockType::image: entry = {16, QFont::Normal}; break;
    case BlockType::table: entry = {14, QFont::Normal}; break;
    }
    return SystemFont::font(entry.size, entry.weight);
}

} // namespace ovrin
