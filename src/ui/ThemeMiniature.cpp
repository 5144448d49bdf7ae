#include "ui/ThemeMiniature.h"

#include "ui/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace ovrin::ThemeMiniature {

namespace {

struct SampleLine {
    QString text;
    BlockType type;
    double size;
};

const SampleLine sampleLines[] = {
    {QStringLiteral("Here"), BlockType::h1, 20},
    {QStringLiteral("Will go"), BlockType::quote, 16},
    {QStringLiteral("Your ideas"), BlockType::body, 14},
};

constexpr double lineSpacing = 4;

// The font of a sample line: the style's face at the line's own size, else the default face.
QFont sampleFont(const Theme& theme, const SampleLine& line)
{
    const auto style = theme.textStyles.constFind(line.type);
    if (style != theme.textStyles.constEnd())
        return style->font(line.size);
    QFont font;
    font.setPixelSize(int(line.size));
    return font;
}

// The three lines in one scheme's colours, as a stack centred in the preview.
void paintSampleLines(QPainter& painter, const QRectF& rect, const Theme& theme, bool alternative)
{
    double total = -lineSpacing;
    QList<QFont> fonts;
    for (const SampleLine& line : sampleLines) {
        fonts.append(sampleFont(theme, line));
        total += QFontMetricsF(fonts.last()).height() + lineSpacing;
    }
    double y = rect.center().y() - total / 2;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const SampleLine& line = sampleLines[i];
        const double height = QFontMetricsF(fonts[i]).height();
        // Theme::textColor gives black (standard) or white (alternative) for a missing style.
        painter.setPen(theme.textColor(line.type, alternative));
        painter.setFont(fonts[i]);
        painter.drawText(QRectF(rect.left() - rect.width(), y, 3 * rect.width(), height), Qt::AlignCenter, line.text);
        y += height + lineSpacing;
    }
}

} // namespace

void paint(QPainter& painter, const QRectF& rect, const Theme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(ContinuousCorners::roundedRect(rect, cornerRadius));
    // The alternative scheme above-right of the diagonal, the standard one below-left.
    painter.fillRect(rect, theme.altBackgroundColor.color());
    QPolygonF lowerLeft({rect.topLeft(), rect.bottomLeft(), rect.bottomRight()});
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.backgroundColor.color());
    painter.drawPolygon(lowerLeft);
    paintSampleLines(painter, rect, theme, false);
    QPainterPath upperRight;
    upperRight.addPolygon(QPolygonF({rect.topLeft(), rect.topRight(), rect.bottomRight()}));
    upperRight.closeSubpath();
    painter.setClipPath(upperRight, Qt::IntersectClip);
    paintSampleLines(painter, rect, theme, true);
    painter.restore();
}

} // namespace ovrin::ThemeMiniature
