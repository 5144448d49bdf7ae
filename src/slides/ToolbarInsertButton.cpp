/*
 * Builds a wide icon button that runs the given action on each click, filled with the gradient
 * from the start.
 */
#include "slides/ToolbarInsertButton.h"

#include "platform/ErrorBoundary.h"

namespace ovrin {

ToolbarInsertButton::ToolbarInsertButton(const QString& iconName, const QString& helpText, std::function<void()> action,
                                         QWidget* parent)
    : ToolbarButtonStyle(iconName, {}, wideWidth, parent)
{
    setActive(true);
    // With no title, the help text is what names the button.
    setToolTip(helpText);
    setAccessibleName(helpText);
    connect(this, &QAbstractButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("ToolbarInsertButton"), [action = std::move(action)] { action(); }));
}

} // namespace ovrin
