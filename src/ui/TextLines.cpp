/*
 * Breaks a text into plain strings and draws such strings as centred rows. Drawing does not wrap
 * again, so the painter needs the font and width the lines were wrapped with.
 */
#include "ui/TextLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace ovrin::TextLines {

QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1)
        return lines;
    QString laidOut = text;
    // The layout breaks at this separator, not at '\n'. One character replaces one, so line
    // positions also index the original text.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Simplifying turns later breaks into spaces: "a\nb\nc" with maxLines 2 gives "a" and "b
        // c".
        if (lines.size() == maxLines - 1) {
            // The last line shown takes the rest of the text, elided.
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // An empty line stays as an empty string, and so keeps its row when drawn.
        lines.append(laidOut.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void paintCentred(QPainter& painter, const QStringList& lines, QPointF topLeft, double width)
{
    const double lineHeight = QFontMetricsF(painter.font()).height();
    double y = topLeft.y();
    for (const QString& line : lines) {
        const QRectF rect(topLeft.x(), y, width, lineHeight);
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, line);
        painter.restore();
        y += lineHeight;
    }
}

} // namespace ovrin::TextLines
