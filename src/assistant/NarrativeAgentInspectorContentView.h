#pragma once

#include <QWidget>

namespace ovrin {

class DirectorSettingsLine;
class PresentationViewModel;

// The arc-mode Director tab: the monochrome mark in the middle and the Director settings line
// at the bottom, following the stored settings live. It edits nothing; the editor's view
// model and the text size are kept for the inspector's sake but change nothing drawn.
class NarrativeAgentInspectorContentView : public QWidget {
    Q_OBJECT
public:
    explicit NarrativeAgentInspectorContentView(PresentationViewModel* viewModel, double textSize = 15,
                                                QWidget* parent = nullptr);

    PresentationViewModel* viewModel() const { return m_viewModel; }
    double textSize() const { return m_textSize; }
    DirectorSettingsLine* settingsLine() const { return m_settingsLine; }

private:
    PresentationViewModel* m_viewModel;
    double m_textSize;
    DirectorSettingsLine* m_settingsLine;
};

} // namespace ovrin
