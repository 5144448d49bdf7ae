/*
 * Wraps a label's plain text into a limited number of lines and paints them itself instead of
 * leaving that to QLabel. Height and painting take their lines from the same wrapping, at the
 * width left inside the margins, so the height asked for matches what is drawn. The label stores
 * no wrapped lines: each layout query and each paint asks for them again.
 */
#include "ui/LineLimitedLabel.h"

#include "ui/TextLines.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ovrin {

LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget* parent) : QLabel(parent), m_maxLines(maxLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QMargins LineLimitedLabel::textMargins() const
{
    const int frame = frameWidth() + margin();
    return contentsMargins() + QMargins(frame, frame, frame, frame);
}

QStringList LineLimitedLabel::linesAt(int width) const
{
    const QMargins margins = textMargins();
    return TextLines::wrapped(text(), font(), std::max(1, width - margins.left() - margins.right()), m_maxLines);
}

QStringList LineLimitedLabel::shownLines() const { return linesAt(width()); }

int LineLimitedLabel::heightForWidth(int width) const
{
    const QMargins margins = textMargins();
    // Where wrapping gives no line, one is still counted. Two lines at a spacing of 20 with
    // margins of 4 above and below give 48.
    const qsizetype lines = std::max<qsizetype>(1, linesAt(width).size());
    return int(lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize LineLimitedLabel::sizeHint() const
{
    const int width = QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    // As a wrapped label's: one line high; the height for a width comes from heightForWidth.
    const QMargins margins = textMargins();
    return {QLabel::minimumSizeHint().width(), fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

void LineLimitedLabel::paintEvent(QPaintEvent* event)
{
    // QFrame's painting is called, not QLabel's, which would draw the whole text beneath the
    // wrapped lines.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = rect() - textMargins();
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    const int lineSpacing = fontMetrics().lineSpacing();
    int y = area.top();
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(area.left(), y, area.width(), lineSpacing), horizontal | Qt::AlignTop, line);
        y += lineSpacing;
    }
}

} // namespace ovrin
