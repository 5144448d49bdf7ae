#pragma once

namespace ovrin {

struct ImageBlock;
struct RGBColor;
struct TextStyle;
struct Theme;

// The ranges of the model's numbers: what the editors offer and what a slide can draw. Numbers
// read from outside (a package, a stored theme, the pasteboard) are held to them as they are read,
// here alone: a number past its range draws nothing that one inside it does not, and one that is
// not finite draws nothing at all (or a blank page in a PDF). Sizes are in units of the
// 1920 x 1080 reference slide.
namespace ModelRanges {

// A colour component: sRGB from 0 to 1.
constexpr double minimumComponent = 0;
constexpr double maximumComponent = 1;
// A font size, as the theme editor's size field takes it.
constexpr double minimumFontSize = 5;
constexpr double maximumFontSize = 200;
// A theme's margins and the gap between the blocks of a slide, which together leave room for the
// content: at the largest margins the content keeps half the slide's height, and a line of the
// largest size (under twice the size high in every shipped font) and the largest gap after it
// still fit within that half, so the next block begins on the slide too. The theme editor's
// presets reach 130 and 60.
constexpr double maximumContentMargins = 270;
constexpr double maximumElementSpacing = 120;
// A picture's height: from none to ten slides tall, more than any drag of its handle makes.
constexpr double maximumImageHeight = 10800;
// A picture's corner radius, in percent of its height, as the crop sheet's slider sets it: up
// to half, a round end.
constexpr double maximumCornerRadius = 50;

// `value` within [minimum, maximum]; one that is not a number at all gives the minimum.
double held(double value, double minimum, double maximum);

// The same in place for the numbers of a value read, each where it is read (its fromJson): a
// colour's components, a text style's size (its colours are colours read), a theme's margins and
// spacing (its styles and colours are read on their own), a picture's height and corner radius.
void hold(RGBColor& color);
void hold(TextStyle& style);
void hold(Theme& theme);
void hold(ImageBlock& block);

} // namespace ModelRanges

} // namespace ovrin
