#pragma once

#include "panels/InspectorTabHost.h"

namespace ovrin {

class NarrativeAgentInspectorContentView;
class PresentationViewModel;

// The inspector of arc mode: the arc Director panel and the context tab, under a picker
// tinted "CurtainRed".
class ArcRightInspectorContentView : public InspectorTabHost {
    Q_OBJECT
public:
    explicit ArcRightInspectorContentView(PresentationViewModel& viewModel, QWidget* parent = nullptr);

    NarrativeAgentInspectorContentView* director() const;

    static constexpr double textSize = 15;
};

} // namespace ovrin
