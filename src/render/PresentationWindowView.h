#pragma once

#include "document/PresentationDocument.h"
#include "model/Presentation.h"
#include "model/Slide.h"
#include "render/PresentationWindowViewModel.h"
#include "render/ShownPictures.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace ovrin {

// The content of the presenter window: on black, the current slide as large as fits at
// 16:9, the end screen after the last slide, or nothing while the screen is blanked. Keys
// and clicks (left half back, right half on) move through the slides; running off either
// end or Escape closes the view's own window. Follows the document's presentation, so an
// edit made while presenting shows at once; when the document goes away the last
// presentation it had stays on.
class PresentationWindowView : public QWidget {
    Q_OBJECT
public:
    // The end screen's sizes on a 1920 x 1080 screen; elsewhere they scale as a slide does.
    static constexpr double endTitleSize = 64;
    static constexpr double endHintSize = 30;
    static constexpr double endLineGap = 20;

    explicit PresentationWindowView(PresentationDocument& document, std::optional<qsizetype> startIndex = std::nullopt,
                                    QWidget* parent = nullptr);

    const PresentationWindowViewModel& viewModel() const { return m_viewModel; }
    bool shouldBlankScreen() const { return m_shouldBlankScreen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nextStep();
    void previousStep();
    void closeWindow();
    void setBlankScreen(bool blank);
    // Takes the slide to show from the state when one shows, and repaints.
    void refresh();
    void paintEndScreen(QPainter& painter);

    // The document's presentation of the moment, kept when the document goes.
    Presentation m_presentation;
    PresentationWindowViewModel m_viewModel;
    bool m_shouldBlankScreen = false;
    Slide m_slide;
    // The current slide's pictures, decoded on workers for the size they are shown at.
    ShownPictures m_pictures;
    // Shown and not yet ended: "started" and "ended" come once per opening of the window.
    bool m_presenting = false;
    QPointer<QWidget> m_watchedWindow;
    // The window was asked to close; the hide that follows ends the presentation.
    bool m_windowClosing = false;
};

} // namespace ovrin
