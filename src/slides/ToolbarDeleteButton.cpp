/*
 * Builds a wide icon button that runs the given action on each click.
 */
#include "slides/ToolbarDeleteButton.h"

#include "platform/ErrorBoundary.h"

namespace ovrin {

ToolbarDeleteButton::ToolbarDeleteButton(const QString& helpText, std::function<void()> action, QWidget* parent)
    : ToolbarButtonStyle(QStringLiteral("delete.left.fill"), {}, wideWidth, parent)
{
    // With no title, the help text is what names the button.
    setToolTip(helpText);
    setAccessibleName(helpText);
    connect(this, &QAbstractButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("ToolbarDeleteButton"), [action = std::move(action)] { action(); }));
}

} // namespace ovrin
