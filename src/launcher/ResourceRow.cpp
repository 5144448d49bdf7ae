/*
 * Builds a push button whose face is three child labels in a row, a symbol, the title and a
 * chevron, in place of the button's own text and icon. The constructor lays them out once, and
 * sizeHint() then takes its measure from that row.
 */
#include "launcher/ResourceRow.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ovrin {

ResourceRow::ResourceRow(const QString& icon, const QString& title, QWidget* parent)
    : QPushButton(parent), m_icon(icon), m_title(title)
{
    setObjectName(QStringLiteral("resourceRow"));
    // The button's own text stays empty, so assistive tools get the title from here.
    setAccessibleName(title);
    ButtonStyles::apply(this, ButtonStyles::Kind::bordered);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const double size = 17;
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Icons::pixmap(icon, size, NamedColors::curtainRed(), Icons::weightFor(QFont::Medium)));
    symbol->setFixedWidth(22);
    symbol->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("resourceRowTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::font(size, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    label->setPalette(palette);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron.right"), size, NamedColors::gray()));
    chevron->setFixedWidth(20);
    chevron->setAlignment(Qt::AlignCenter);
    // Mouse events pass through the labels to the button beneath, which makes the whole row one
    // click target.
    for (QLabel* part : {symbol, label, chevron})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(ButtonStyles::horizontalPadding(ButtonStyles::Size::regular), 5,
                               ButtonStyles::horizontalPadding(ButtonStyles::Size::regular), 5);
    layout->setSpacing(6);
    layout->addWidget(symbol);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(chevron);
}

QSize ResourceRow::sizeHint() const
{
    // QPushButton's hint knows nothing of the labels, so the layout gives the width and the larger
    // of the two heights wins: a layout hint of 200 by 27 and a button height of 32 give 200 by
    // 32.
    return layout() ? layout()->sizeHint().expandedTo(QSize(0, QPushButton::sizeHint().height())) : QPushButton::sizeHint();
}

} // namespace ovrin
