#pragma once

#include "theme/Theme.h"

#include <QRectF>

class QPainter;

namespace ovrin {

// The small picture of a theme on the theme picker's cards and the themes page's tiles: the
// two schemes split along the diagonal (standard below-left, alternative above-right), each
// half with three sample lines in the theme's h1, quote and body styles in its colours.
namespace ThemeMiniature {

// Draws into the rectangle, clipped to its rounded shape; the painter is left as it was.
void paint(QPainter& painter, const QRectF& rect, const Theme& theme);

constexpr double width = 100;
constexpr double height = 120;
constexpr double cornerRadius = 12;

} // namespace ThemeMiniature

} // namespace ovrin
