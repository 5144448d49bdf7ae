/*
 * Keeps the text as a list of paragraphs, each with its own layout and its heights by width.
 * Changing the text drops only the caches it makes stale; the size queries and painting then fill
 * them again on demand, which is why const methods write to the list. The list holds at least one
 * paragraph, and setText relies on that when it appends.
 */
#include "assistant/RevealTextView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace ovrin {

RevealTextView::RevealTextView(QWidget* parent)
    : QWidget(parent)
    , m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_paragraphs.push_back(Paragraph{});
}

void RevealTextView::setText(const QString& text)
{
    if (text == m_text)
        return;
    // Painted, not a label: a screen reader reads the text by this name.
    setAccessibleName(text);
    if (text.startsWith(m_text)) {
        // Only the last paragraph and the ones the addition starts change.
        const QStringList added = text.mid(m_text.size()).split(u'\n');
        // Going from "a\nb" to "a\nbc\nd" adds "c\nd": "c" joins the paragraph "b", which loses
        // its caches, and "d" starts a new one.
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
    // Once five widths are held, the next one laid out empties the cache first, so a long resize
    // cannot make it grow without end.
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
    // The heights are added as fractions and rounded up once: 20.4 and 20.4 give 41, not 42.
    return int(std::ceil(total)) + 2 * m_margin;
}

QSize RevealTextView::sizeHint() const
{
    // A view no wider than its two margins has no room for text, so the height is worked out for
    // 320 instead.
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
    for (Paragraph& paragraph : m_paragraphs) {
        // Paragraphs above the clip are measured but not drawn, since their heights place the ones
        // below; past the clip nothing more is needed.
        if (top > clip.bottom())
            break;
        const qreal height = heightAt(paragraph, textWidth);
        if (top + height >= clip.top()) {
            // The height may come from the cache while the kept layout was made for another width,
            // so the layout is checked separately.
            if (!paragraph.layout || paragraph.layoutWidth != textWidth)
                layOut(paragraph, textWidth);
            paragraph.layout->draw(&painter, QPointF(m_margin, top));
        }
        top += height;
    }
}

void RevealTextView::changeEvent(QEvent* event)
{
    // Line breaks and heights made with the old font no longer hold.
    if (event->type() == QEvent::FontChange)
        relayoutAll();
    QWidget::changeEvent(event);
}

} // namespace ovrin
