/*
 * Builds interface fonts: the design picks a face, the variable font is asked for at the wanted
 * weight, and the platform's font steps in when there is none. A named style is first resolved to
 * a size and a weight and then takes the same path, in the standard design.
 */
#include "theme/SystemFont.h"

#include "theme/FontVariation.h"

#include <QFontDatabase>

namespace ovrin {

QFont SystemFont::font(double size, int weight, Design design)
{
    QString face = QStringLiteral("Inter-Regular");
    if (design == Design::monospaced)
        face = QStringLiteral("JetBrainsMono-Regular");
    else if (design == Design::rounded)
        face = QStringLiteral("Nunito");
    // The weight goes in as an axis value, so "Regular" in a face name does not fix the weight.
    if (std::optional<QFont> shipped = variableFont(face, size, {{FontAxis::Name::weight, double(weight)}})) {
        // Interface text is hinted for the screen, unlike slide text.
        shipped->setHintingPreference(QFont::PreferDefaultHinting);
        return *shipped;
    }
    // Without the shipped files (they failed loudly at start-up), the platform's face.
    QFont fallback = QFontDatabase::systemFont(design == Design::monospaced ? QFontDatabase::FixedFont
                                                                            : QFontDatabase::GeneralFont);
    // The platform's font brings its own size and weight, so both are replaced.
    fallback.setPixelSize(pixelSizeFor(size));
    fallback.setWeight(QFont::Weight(weight));
    return fallback;
}

QFont SystemFont::font(Style style) { return font(size(style), weight(style)); }

double SystemFont::size(Style style)
{
    switch (style) {
    case Style::largeTitle: return 26;
    case Style::title: return 22;
    case Style::title2: return 17;
    case Style::title3: return 15;
    case Style::headline: return 13;
    case Style::body: return 13;
    case Style::callout: return 12;
    case Style::subheadline: return 11;
    case Style::footnote: return 10;
    case Style::caption: return 10;
    }
    // Reached only by a value outside the enumeration.
    return 13;
}

// Headline and body are both 13 in size, so only the weight sets them apart.
int SystemFont::weight(Style style) { return style == Style::headline ? QFont::DemiBold : QFont::Normal; }

} // namespace ovrin
