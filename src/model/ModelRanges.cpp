/*
 * Forces numbers into their allowed ranges; each hold overload changes its argument in place
 * through held.
 */
#include "model/ModelRanges.h"

#include "model/ImageBlock.h"
#include "theme/RGBColor.h"
#include "theme/TextStyle.h"
#include "theme/Theme.h"

#include <algorithm>
#include <cmath>

namespace ovrin::ModelRanges {

double held(double value, double minimum, double maximum)
{
    // NaN compares false with everything, so clamp would let it through.
    if (std::isnan(value))
        return minimum;
    // Infinities end at a bound, so an infinite font size becomes 200. Needs minimum <= maximum.
    return std::clamp(value, minimum, maximum);
}

void hold(RGBColor& color)
{
    // Pointers let the loop write back: a red of 1.2 becomes 1.
    for (double* component : {&color.red, &color.green, &color.blue})
        *component = held(*component, minimumComponent, maximumComponent);
}

void hold(TextStyle& style)
{
    style.fontSize = held(style.fontSize, minimumFontSize, maximumFontSize);
}

void hold(Theme& theme)
{
    theme.contentMargins = held(theme.contentMargins, 0, maximumContentMargins);
    theme.elementSpacing = held(theme.elementSpacing, 0, maximumElementSpacing);
}

void hold(ImageBlock& block)
{
    block.imageHeight = held(block.imageHeight, 0, maximumImageHeight);
    block.cornerRadius = held(block.cornerRadius, 0, maximumCornerRadius);
}

} // namespace ovrin::ModelRanges
