/*
 * Shows a hint as one rich-text label, which holds both the symbol and the text, over a rounded
 * background painted by the widget. The constructor builds the label's HTML once, while m_text
 * keeps the text as it was given. The layout margins and paintEvent() both start from
 * outerPadding, which keeps the text inside the background.
 */
#include "launcher/ResourcesInfoLine.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ovrin {

ResourcesInfoLine::ResourcesInfoLine(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("resourcesInfoLine"));
    QColor colour = NamedColors::simpleForeground();
    colour.setAlphaF(0.6f);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("resourcesInfoLineText"));
    m_label->setFont(SystemFont::font(12, QFont::Medium));
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    // Rich text would drop the leading space after the inline symbol.
    QString escaped = text.toHtmlEscaped();
    // Escaping has to come first, or the ampersand of the inserted entity would be escaped too. "
    // Tips & more" becomes "&nbsp;Tips &amp; more".
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QStringLiteral("&nbsp;"));
    QPalette dimmed = m_label->palette();
    dimmed.setColor(QPalette::WindowText, colour);
    m_label->setPalette(dimmed);
    m_label->setText(Icons::inlineHtml(QStringLiteral("info.circle.fill"), 12, colour, Icons::weightFor(QFont::Medium))
                     + escaped);
    auto* layout = new QHBoxLayout(this);
    // The background starts 16 from the edge and the text 6 further in, at 22.
    layout->setContentsMargins(outerPadding + 6, 8, outerPadding + 6, 8);
    layout->setSpacing(0);
    layout->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ResourcesInfoLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(outerPadding, 0, -outerPadding, 0);
    painter.fillPath(ContinuousCorners::roundedRect(shape, cornerRadius), NamedColors::groupedBackground());
}

} // namespace ovrin
