#include "ui/AgentButtonStyle.h"

#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QAbstractButton>

namespace ovrin {

void AgentButtonStyle::apply(QAbstractButton* button) const
{
    ButtonStyles::apply(button, ButtonStyles::Kind::agent, ButtonStyles::Size::regular, m_backgroundColor);
    button->setFont(SystemFont::font(fontSize, QFont::Medium));
    // A longer label makes the button wider, never taller.
    button->setFixedHeight(height);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace ovrin
