/*
 * Fills an inspector tab host with a newly made slides chat panel and gives that panel back under
 * its concrete type.
 */
#include "panels/SlidesRightInspectorContentView.h"

#include "assistant/AgentSuggestedRequest.h"
#include "assistant/SlidesAgentInspectorContentView.h"

namespace ovrin {

SlidesRightInspectorContentView::SlidesRightInspectorContentView(PresentationViewModel& viewModel,
                                                                 SlidesPolisherViewModel& slidesPolisherViewModel,
                                                                 QWidget* parent)
    : InspectorTabHost(new SlidesAgentInspectorContentView(&viewModel, slidesPolisherViewModel, textSize,
                                                           AgentSuggestedRequest::standard()),
                       std::nullopt, parent)
{
    setObjectName(QStringLiteral("slidesInspector"));
}

SlidesAgentInspectorContentView* SlidesRightInspectorContentView::director() const
{
    // The static cast relies on the host's director panel being the one the constructor made;
    // passing another kind of panel there would make it undefined behaviour.
    return static_cast<SlidesAgentInspectorContentView*>(directorPanel());
}

} // namespace ovrin
