/*
 * Supplies the shared tab host with its director panel and its tint.
 */
#include "panels/ArcRightInspectorContentView.h"

#include "assistant/NarrativeAgentInspectorContentView.h"
#include "platform/NamedColors.h"

namespace ovrin {

ArcRightInspectorContentView::ArcRightInspectorContentView(PresentationViewModel& viewModel, QWidget* parent)
    : InspectorTabHost(new NarrativeAgentInspectorContentView(&viewModel, textSize), NamedColors::curtainRed(), parent)
{
    setObjectName(QStringLiteral("arcInspector"));
}

NarrativeAgentInspectorContentView* ArcRightInspectorContentView::director() const
{
    // The unchecked cast relies on the constructor handing the host exactly this type, so change
    // both together.
    return static_cast<NarrativeAgentInspectorContentView*>(directorPanel());
}

} // namespace ovrin
