#pragma once

#include "model/BlockType.h"
#include "theme/FontWeight.h"
#include "theme/TextStyle.h"

#include <QFont>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

struct FontResolution;

// The seventeen font families slide text is set in, each shipped with the application.
// The raw value is the PostScript name of the family's regular face.
class VariableFont {
public:
    enum Value : quint8 {
        inter, workSans, urbanist, openSans, oswald, lora, merriweather, museoModerno,
        playfairDisplay, robotoSlab, newsreader, playwriteIE, texturina, jetbrainsMono,
        spaceGrotesk, nunito, poppins
    };

    constexpr VariableFont(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<VariableFont> allCases();
    QString rawValue() const;
    // Exact, case-sensitive match of a regular-face PostScript name ("Inter-Regular"), not a display name.
    static std::optional<VariableFont> fromRawValue(const QString& text);
    QString displayName() const;
    // The regular face for the four families that have no italic face.
    QString italicFontName() const;
    bool hasItalicFace() const { return italicFontName() != rawValue(); }
    FontWeight minimumWeight() const;
    FontWeight maximumWeight() const;
    // The weight moved into the family's range.
    FontWeight clampedWeight(FontWeight weight) const;

    // "-Italic" anywhere in the family text asks for the italic face; a family text that is
    // no display name gives Inter; without a size the style's own size is used.
    static FontResolution resolve(const TextStyle& style, std::optional<double> size = std::nullopt);
    // The shipped face at the resolved weight, or the system font of the size when the face
    // cannot be made.
    static QFont font(const TextStyle& style, std::optional<double> size = std::nullopt);
    static QFont font(const FontResolution& resolution);

    // The fixed interface font of the editor's text field for a block type.
    static QFont editorFont(BlockType type);

    friend constexpr bool operator==(VariableFont, VariableFont) = default;
    friend size_t qHash(VariableFont family, size_t seed = 0) { return ::qHash(family.rawValue(), seed); }

private:
    Value m_value;
};

// What a text style asks for: the family, the face by PostScript name, the size and the
// weight axis value.
struct FontResolution {
    VariableFont family = VariableFont::inter;
    QString faceName;
    double size = 0;
    FontWeight weight;
    bool italicRequest = false;
};

} // namespace ovrin
