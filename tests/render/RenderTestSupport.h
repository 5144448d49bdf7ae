/*
 * Supplies the inputs the render tests are built from: a theme of strong colours, one-call makers
 * of blocks and slides, and a picture source that reads from a map. Blocks go through slideOf into
 * a Slide, which a test lays out or draws with the probe theme. Each block and slide gets a fresh
 * random id.
 */
#pragma once

#include "model/Slide.h"
#include "render/SlideImageSource.h"
#include "theme/Theme.h"

#include <QColor>
#include <QImage>
#include <QMap>

#include <cmath>

namespace ovrin::test {

// Takes channels of 0 to 255 and stores fractions of one; dividing by 255.0 keeps it from being
// integer division, so 200 becomes about 0.784.
inline RGBColor rgb(int red, int green, int blue) { return RGBColor{red / 255.0, green / 255.0, blue / 255.0}; }

// Compares channel by channel with the tolerance included, and leaves alpha out: two colours that
// differ only in opacity count as near.
inline bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A theme whose every colour is told apart at a glance: the standard scheme on white, the
// alternative on black, and margins and spacing of the examples (110 and 36).
inline Theme probeTheme()
{
    // What is not set below, such as fonts and sizes, stays as the default theme has it.
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110;
    theme.elementSpacing = 36;
    theme.backgroundColor = rgb(255, 255, 255);
    theme.altBackgroundColor = rgb(0, 0, 0);
    for (TextStyle& style : theme.textStyles) {
        style.textColor = rgb(200, 0, 0);
        style.altTextColor = rgb(0, 200, 0);
    }
    TableStyle& table = theme.tableStyle;
    table.emphasisCellColor = rgb(250, 0, 0);
    table.emphasisTextColor = rgb(255, 255, 255);
    table.primaryCellColor = rgb(0, 250, 0);
    table.primaryTextColor = rgb(0, 0, 0);
    table.secondaryCellColor = rgb(0, 0, 250);
    table.secondaryTextColor = rgb(255, 255, 255);
    table.borderColor = rgb(120, 120, 120);
    table.altEmphasisCellColor = rgb(250, 250, 0);
    table.altEmphasisTextColor = rgb(0, 0, 0);
    table.altPrimaryCellColor = rgb(0, 250, 250);
    table.altPrimaryTextColor = rgb(0, 0, 0);
    table.altSecondaryCellColor = rgb(250, 0, 250);
    table.altSecondaryTextColor = rgb(0, 0, 0);
    table.altBorderColor = rgb(60, 60, 60);
    return theme;
}

inline TextBlock textBlock(BlockType type, const QString& content, ContentAlignment alignment = ContentAlignment::leading)
{
    return TextBlock{QUuid::createUuid(), type, alignment, content, std::nullopt};
}

inline ImageBlock imageBlock(const QString& path, double height, double cornerRadius = 0,
                        ContentAlignment alignment = ContentAlignment::leading)
{
    return ImageBlock{QUuid::createUuid(), alignment, path, height, cornerRadius};
}

inline Slide slideOf(QList<ContentBlock> blocks, ContentArrangement arrangement = ContentArrangement::top)
{
    Slide slide(QUuid::createUuid(), {}, arrangement);
    slide.blocks = std::move(blocks);
    return slide;
}

// Pictures by name, without files.
class FakeImages : public SlideImageSource {
public:
    QMap<QString, QImage> images;
    // The requested size is ignored, so a known picture comes back at its own size.
    Picture picture(const QString& path, const QSize& = QSize()) const override
    {
        // Three outcomes the layout must tell apart: an empty path gives a default Picture, a
        // known one its image, an unknown one the placeholder.
        if (path.isEmpty())
            return {};
        if (images.contains(path))
            return {Picture::Kind::image, images.value(path), {}};
        return {Picture::Kind::placeholder, {}, {}};
    }
};

} // namespace ovrin::test
