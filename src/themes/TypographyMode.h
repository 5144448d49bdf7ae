#pragma once

#include <QList>
#include <QString>

namespace ovrin {

// The form of the theme editor's typography controls: two font rows, or a card per style.
enum class TypographyMode { simplified, granular };

namespace TypographyModes {
inline QList<TypographyMode> allCases() { return {TypographyMode::simplified, TypographyMode::granular}; }
inline QString rawValue(TypographyMode mode)
{
    return mode == TypographyMode::granular ? QStringLiteral("Granular") : QStringLiteral("Simplified");
}
} // namespace TypographyModes

} // namespace ovrin
