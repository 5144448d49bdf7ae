/*
 * Builds the whole panel in the constructor: the two font sizes passed in set the sizes of the
 * icon, title and message there, and the getters only report them afterwards.
 */
#include "ui/ComingSoonView.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/CappedWidthBox.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ovrin {

ComingSoonView::ComingSoonView(double titleFontSize, double generalFontSize, QWidget* parent)
    : QWidget(parent), m_titleFontSize(titleFontSize), m_generalFontSize(generalFontSize)
{
    const QColor gray = NamedColors::gray();
    // A copy of the view's palette with just the text role changed, shared by both text labels.
    // The icon needs no palette, since its pixmap is made in the gray directly.
    QPalette grayText = palette();
    grayText.setColor(QPalette::WindowText, gray);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("comingSoonIcon"));
    // The symbol is set 10 larger than the title: a title of 20 gives an icon of 30.
    const double iconFontSize = titleFontSize + 10;
    icon->setPixmap(Icons::pixmap(QStringLiteral("tropicalstorm"), iconFontSize, gray, Icons::weightFor(QFont::Medium)));
    icon->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(tr("Coming Soon"), this);
    title->setObjectName(QStringLiteral("comingSoonTitle"));
    title->setFont(SystemFont::font(titleFontSize, QFont::Bold));
    title->setPalette(grayText);
    title->setAlignment(Qt::AlignCenter);

    auto* message = new QLabel(tr("We're working on this, you can tells us what you want first in Settings > Share Feedback"), this);
    message->setObjectName(QStringLiteral("comingSoonMessage"));
    message->setFont(SystemFont::font(generalFontSize));
    message->setPalette(grayText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    // As wide as its text allows, up to 320, and no wider than the view: the lines wrap there.
    auto* messageBox = new CappedWidthBox(std::min(320, message->fontMetrics().horizontalAdvance(message->text())), message);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    // This stretch and the one after the message have equal weight, so spare height is split
    // evenly and the content stays in the middle.
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    // Given no alignment, unlike the icon and title: an aligned item is held to its size hint,
    // while this one can take the width the layout has.
    layout->addWidget(messageBox);
    layout->addStretch(1);
}

} // namespace ovrin
