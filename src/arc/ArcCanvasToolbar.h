#pragma once

#include "slides/ToolbarRow.h"

namespace ovrin {

class PresentationViewModel;
class ToolbarButton;

// The arc-mode toolbar: the editor-mode switch ("Arc" active, "Slides" posts the switch for
// this window's presentation) and the Director feature buttons "Idea Dump", "Wildcard" and
// "Analysis", shown active but without an action yet.
class ArcCanvasToolbar : public ToolbarRow {
    Q_OBJECT

public:
    ArcCanvasToolbar(PresentationViewModel& presentationViewModel, int itemsPaddingValue = 4, QWidget* parent = nullptr);

    ToolbarButton* arcButton() const { return m_arc; }
    ToolbarButton* slidesButton() const { return m_slides; }
    ToolbarButton* ideaDumpButton() const { return m_ideaDump; }
    ToolbarButton* wildcardButton() const { return m_wildcard; }
    ToolbarButton* analysisButton() const { return m_analysis; }
    // The width the canvas leaves the toolbar: where the row with every title is wider, the
    // feature buttons show their icons alone, their titles in their tooltips.
    void fitTo(int room);

private:
    void switchToSlides();

    PresentationViewModel& m_presentationViewModel;
    ToolbarButton* m_arc;
    ToolbarButton* m_slides;
    ToolbarButton* m_ideaDump;
    ToolbarButton* m_wildcard;
    ToolbarButton* m_analysis;
};

} // namespace ovrin
