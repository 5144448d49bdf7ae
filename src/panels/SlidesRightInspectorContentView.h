#pragma once

#include "app/EditorMode.h"
#include "panels/InspectorTabHost.h"

namespace ovrin {

class PresentationViewModel;
class SlidesAgentInspectorContentView;
class SlidesPolisherViewModel;

// The inspector of slides mode: the window's Director chat and the context tab, under an
// untinted picker. The chat's state lives in the window's polisher view model, so it
// survives the tab and mode switches that remake this view.
class SlidesRightInspectorContentView : public InspectorTabHost {
    Q_OBJECT
public:
    SlidesRightInspectorContentView(PresentationViewModel& viewModel, SlidesPolisherViewModel& slidesPolisherViewModel,
                                    QWidget* parent = nullptr);

    SlidesAgentInspectorContentView* director() const;

    static constexpr EditorMode editorMode = EditorMode::slides;
    static constexpr double textSize = 15;
};

} // namespace ovrin
