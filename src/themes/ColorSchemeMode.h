#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// Which of a theme's two colour schemes the theme editor shows and edits.
enum class ColorSchemeMode { standard, alt };

namespace ColorSchemeModes {
inline QList<ColorSchemeMode> allCases() { return {ColorSchemeMode::standard, ColorSchemeMode::alt}; }
inline QString rawValue(ColorSchemeMode mode)
{
    return mode == ColorSchemeMode::alt ? QStringLiteral("Alt") : QStringLiteral("Standard");
}
// Only the exact texts "Standard" and "Alt".
inline std::optional<ColorSchemeMode> fromRawValue(const QString& text)
{
    for (const ColorSchemeMode mode : allCases()) {
        if (rawValue(mode) == text)
            return mode;
    }
    return std::nullopt;
}
} // namespace ColorSchemeModes

} // namespace ovrin
