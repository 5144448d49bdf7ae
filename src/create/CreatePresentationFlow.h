#pragma once

#include "backend/AnalyticsRecords.h"
#include "create/CreateValidationTarget.h"
#include "model/Presentation.h"
#include "ui/SavePanel.h"

#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QPushButton;

namespace ovrin {

class CreateViewModel;

// The new-presentation wizard as the root widget of its window: the current step, the bar
// with the back and forward buttons, the attention cue on the first missing answer, and at
// the end the new presentation written through a save panel, opened and handed to an
// editor window. Its window takes the navigation title; dismissing closes that window.
class CreatePresentationFlow : public QWidget {
    Q_OBJECT
public:
    // Reports one event with a presentation id; nobody waits for it.
    using TrackEvent = std::function<void(AnalyticsEventType type, QString presentationId)>;

    explicit CreatePresentationFlow(QWidget* parent = nullptr);
    ~CreatePresentationFlow() override;

    // The desktop's save panel unless replaced (tests script it).
    void setSavePanel(SavePanel::Ask panel) { m_savePanel = std::move(panel); }
    // The shared analytics manager unless replaced.
    void setTrackEvent(TrackEvent track) { m_trackEvent = std::move(track); }

    CreateViewModel* viewModel() const { return m_viewModel; }
    bool didInitialize() const { return m_didInitialize; }
    const std::optional<CreateValidationTarget>& validationTarget() const { return m_validationTarget; }
    int validationAttempt() const { return m_validationAttempt; }
    const std::optional<Presentation>& pendingPresentation() const { return m_pendingPresentation; }
    // The widget of the current step.
    QWidget* stepWidget() const { return m_stepWidget; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* forwardButton() const { return m_forwardButton; }

    // The forward action of the button and of Return in a text field.
    void handleNext();
    // Closes the window the flow sits in.
    void dismiss();

    // The file name proposed for a title: made safe to use as one name, at most 255 bytes of
    // UTF-8 with ".ovrn".
    static QString defaultFileName(const QString& title);

    // One size for both steps, so that the window keeps it from the first to the second: wide
    // enough for the sentence to read in few lines, tall enough for the longer step to show
    // whole above the bar.
    QSize sizeHint() const override;

    static constexpr int editorWindowDelayMs = 100;
    static constexpr int preferredWidth = 640;
    static constexpr double stepFontSize = 18;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyPrefill();
    void buildStep();
    void updateButtons();
    void updateTitle();
    void applyAttention();
    QCoro::Task<> saveAndOpen();

    CreateViewModel* m_viewModel;
    bool m_didInitialize = false;
    std::optional<CreateValidationTarget> m_validationTarget;
    int m_validationAttempt = 0;
    std::optional<Presentation> m_pendingPresentation;
    SavePanel::Ask m_savePanel;
    TrackEvent m_trackEvent;
    QWidget* m_stepHolder;
    QWidget* m_stepWidget = nullptr;
    QLayout* m_bar;
    mutable std::optional<QSize> m_stepsSize;
    QPushButton* m_backButton;
    QPushButton* m_forwardButton;
};

} // namespace ovrin
