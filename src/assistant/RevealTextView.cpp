#include "assistant/RevealTextView.h"

#include "ui/AnimatedValue.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ovrin {

RevealTextView::RevealTextView(QWidget* parent)
    : QWidget(parent)
    , m_color(palette().color(QPalette::WindowText))
    , m_fade(new AnimatedValue(1, [this](double) {
        if (!m_fade->isMoving() && m_fade->value() >= 1)
            m_fadeFrom = -1;
        update();
    }, this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_paragraphs.push_back(Paragraph{});
}

double RevealTextView::fadeProgress() const { return m_fadeFrom < 0 ? 1.0 : std::clamp(m_fade->value(), 0.0, 1.0); }

void RevealTextView::setText(const QString& text, const std::optional<Curve>& fadeIn)
{
    const qsizetype before = m_text.size();
    const bool grows = text.size() > before && text.startsWith(m_text);
    if (fadeIn && grows && isVisible()) {
        // The words added last time are fully in by now; these take their place.
        m_fadeFrom = before;
        m_fade->setValue(0);
        m_fade->animateTo(1, *fadeIn);
    } else if (m_fadeFrom >= 0) {
        m_fade->setValue(1);
    }
    if (text == m_text)
        return;
    // Painted, not a label: a screen reader reads the text by this name.
    setAccessibleName(text);
    if (text.startsWith(m_text)) {
        // Only the last paragraph and the ones the addition starts change.
        const QStringList added = text.mid(m_text.size()).split(u'\n');
        Paragraph& last = m_paragraphs.back();
        last.text += added.first();
        last.layout.reset();
        last.layoutWidth = -1;
        last.heights.clear();
        for (qsizetype i = 1; i < added.size(); ++i)
            m_paragraphs.push_back(Paragraph{added[i], nullptr, -1, {}});
    } else {
        m_paragraphs.clear();
        for (const QString& paragraph : text.split(u'\n'))
            m_paragraphs.push_back(Paragraph{paragraph, nullptr, -1, {}});
    }
    m_text = text;
    updateGeometry();
    update();
}

void RevealTextView::setMargin(int margin)
{
    if (m_margin == margin)
        return;
    m_margin = margin;
    updateGeometry();
    update();
}

void RevealTextView::setTextColor(const QColor& colour)
{
    m_color = colour;
    update();
}

qreal RevealTextView::layOut(Paragraph& paragraph, int textWidth) const
{
    paragraph.layout = std::make_unique<QTextLayout>(paragraph.text, font());
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    paragraph.layout->setTextOption(option);
    paragraph.layout->setCacheEnabled(true);
    paragraph.layout->beginLayout();
    qreal height = 0;
    for (QTextLine line = paragraph.layout->createLine(); line.isValid(); line = paragraph.layout->createLine()) {
        line.setLineWidth(textWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    paragraph.layout->endLayout();
    paragraph.layoutWidth = textWidth;
    if (paragraph.heights.size() > 4)
        paragraph.heights.clear();
    paragraph.heights.insert(textWidth, height);
    return height;
}

qreal RevealTextView::heightAt(Paragraph& paragraph, int textWidth) const
{
    const auto known = paragraph.heights.constFind(textWidth);
    return known != paragraph.heights.cend() ? *known : layOut(paragraph, textWidth);
}

void RevealTextView::relayoutAll()
{
    for (Paragraph& paragraph : m_paragraphs) {
        paragraph.layout.reset();
        paragraph.layoutWidth = -1;
        paragraph.heights.clear();
    }
    updateGeometry();
    update();
}

int RevealTextView::heightForWidth(int width) const
{
    const int textWidth = std::max(width - 2 * m_margin, 1);
    qreal total = 0;
    for (Paragraph& paragraph : m_paragraphs)
        total += heightAt(paragraph, textWidth);
    return int(std::ceil(total)) + 2 * m_margin;
}

QSize RevealTextView::sizeHint() const
{
    const int width = this->width() > 2 * m_margin ? this->width() : 320;
    return QSize(width, heightForWidth(width));
}

QSize RevealTextView::minimumSizeHint() const
{
    return QSize(2 * m_margin + fontMetrics().averageCharWidth() * 4, 2 * m_margin + fontMetrics().height());
}

void RevealTextView::paintEvent(QPaintEvent* event)
{
    const int textWidth = std::max(width() - 2 * m_margin, 1);
    QPainter painter(this);
    painter.setPen(m_color);
    const QRect clip = event->rect();
    qreal top = m_margin;
    qsizetype start = 0;
    for (Paragraph& paragraph : m_paragraphs) {
        if (top > clip.bottom())
            break;
        const qreal height = heightAt(paragraph, textWidth);
        if (top + height >= clip.top()) {
            if (!paragraph.layout || paragraph.layoutWidth != textWidth)
                layOut(paragraph, textWidth);
            const QPointF origin(m_margin, top);
            const QRegion fading = fadingRegion(paragraph, start, origin);
            if (fading.isEmpty()) {
                paragraph.layout->draw(&painter, origin);
            } else {
                // The words fading in are drawn apart, at the fade's opacity.
                painter.save();
                painter.setClipRegion(QRegion(rect()).subtracted(fading));
                paragraph.layout->draw(&painter, origin);
                painter.setClipRegion(fading);
                painter.setOpacity(fadeProgress());
                paragraph.layout->draw(&painter, origin);
                painter.restore();
            }
        }
        top += height;
        start += paragraph.text.size() + 1;
    }
}

QRegion RevealTextView::fadingRegion(const Paragraph& paragraph, qsizetype start, QPointF origin) const
{
    if (m_fadeFrom < 0 || fadeProgress() >= 1 || !paragraph.layout)
        return QRegion();
    const qsizetype from = m_fadeFrom - start;
    if (from > paragraph.text.size())
        return QRegion();
    QRegion region;
    for (int i = 0; i < paragraph.layout->lineCount(); ++i) {
        const QTextLine line = paragraph.layout->lineAt(i);
        if (line.textStart() + line.textLength() <= from)
            continue;
        const qreal left = from > line.textStart() ? line.cursorToX(int(from)) : line.x();
        const qreal right = std::max(line.x() + line.naturalTextWidth(), left) + 2;
        region += QRectF(origin.x() + left, origin.y() + line.y(), right - left, line.height()).toAlignedRect();
    }
    return region;
}

void RevealTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        relayoutAll();
    QWidget::changeEvent(event);
}

} // namespace ovrin
