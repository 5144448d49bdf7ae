/*
 * Gives the shared placeholder this tab's text sizes and its object name.
 */
#include "panels/ContextInspectorContentView.h"

namespace ovrin {

ContextInspectorContentView::ContextInspectorContentView(QWidget* parent)
    : ComingSoonView(titleSize, textSize, parent)
{
    setObjectName(QStringLiteral("contextInspector"));
}

} // namespace ovrin
