#include "sheets/ThemePickerCard.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace ovrin {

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

ThemePickerCard::ThemePickerCard(const Theme& theme, const QString& themeName, bool isSelected,
                                 std::function<void()> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_themeName(themeName)
    , m_isSelected(isSelected)
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("themePickerCard"));
    setAccessibleName(themeName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRectF ThemePickerCard::previewRect() { return {double(outlineRoom), double(outlineRoom), previewWidth, previewHeight}; }

QFont ThemePickerCard::nameFont() const { return SystemFont::font(SystemFont::Style::caption); }

QList<std::pair<QString, QRectF>> ThemePickerCard::nameLines() const
{
    QTextLayout layout(m_themeName, nameFont());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<QString, QRectF>> lines;
    double y = previewRect().bottom() + outlineRoom + nameSpacing;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(previewWidth);
        const QString text = m_themeName.mid(line.textStart(), line.textLength()).trimmed();
        lines.append({text, QRectF(previewRect().left(), y, previewWidth, line.height())});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

QSize ThemePickerCard::sizeHint() const
{
    const auto lines = nameLines();
    const double bottom = lines.isEmpty() ? previewRect().bottom() + outlineRoom : lines.last().second.bottom();
    return {int(previewWidth) + 2 * outlineRoom, int(std::ceil(bottom))};
}

void ThemePickerCard::paintPreview(QPainter& painter, const QRectF& rect, const Theme& theme)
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

void ThemePickerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewRect();
    paintPreview(painter, preview, m_theme);
    if (m_isSelected) {
        // Along the edge: half the stroke inside the preview, half outside.
        QPen pen(NamedColors::accentColor(), outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousCorners::roundedRect(preview, cornerRadius));
    }
    painter.setFont(nameFont());
    painter.setPen(NamedColors::label());
    for (const auto& [text, rect] : nameLines())
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, text);
}

void ThemePickerCard::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ThemePickerCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_onSelect)
        m_onSelect();
}

} // namespace ovrin
