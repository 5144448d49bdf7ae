/*
 * Adds help text and a click action to the styled button, fixing a square width when there is no
 * title.
 */
#include "slides/ToolbarButton.h"

#include "platform/ErrorBoundary.h"

namespace ovrin {

ToolbarButton::ToolbarButton(const QString& title, const QString& iconName, const QString& helpText,
                             std::function<void()> action, QWidget* parent)
    : ToolbarButtonStyle(iconName, title, title.isEmpty() ? controlHeight : 0, parent)
{
    setToolTip(helpText);
    setAccessibleName(helpText);
    // TableInsertButton passes no action and connects the click itself.
    if (action)
        connect(this, &QAbstractButton::clicked, this,
                ErrorBoundary::guarded(QStringLiteral("ToolbarButton"), [action = std::move(action)] { action(); }));
}

} // namespace ovrin
