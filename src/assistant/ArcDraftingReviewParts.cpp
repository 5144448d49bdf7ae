#include "assistant/ArcDraftingReviewParts.h"

#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ovrin::ArcDraftingReviewParts {

QLabel* title(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(SystemFont::font(28, QFont::DemiBold));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    label->setPalette(palette);
    return label;
}

QBoxLayout* buttonRow(const QString& secondaryTitle, const QString& secondaryName, std::function<void()> onSecondary,
                      std::function<void()> onLooksRight, QWidget* owner, QPushButton** secondary, QPushButton** primary)
{
    auto* row = new QHBoxLayout;
    *secondary = new QPushButton(secondaryTitle);
    (*secondary)->setObjectName(secondaryName);
    ButtonStyles::apply(*secondary, ButtonStyles::Kind::glass, ButtonStyles::Size::extraLarge);
    *primary = new QPushButton(QStringLiteral("Looks right"));
    (*primary)->setObjectName(QStringLiteral("looksRight"));
    ButtonStyles::apply(*primary, ButtonStyles::Kind::glassProminent, ButtonStyles::Size::extraLarge,
                        NamedColors::curtainRed());
    row->addWidget(*secondary);
    row->addStretch();
    row->addWidget(*primary);
    QObject::connect(*secondary, &QPushButton::clicked, owner,
                     ErrorBoundary::guarded(secondaryTitle, [action = std::move(onSecondary)] {
                         if (action)
                             action();
                     }));
    QObject::connect(*primary, &QPushButton::clicked, owner,
                     ErrorBoundary::guarded(QStringLiteral("Looks right"), [action = std::move(onLooksRight)] {
                         if (action)
                             action();
                     }));
    return row;
}

} // namespace ovrin::ArcDraftingReviewParts
