#pragma once

#include "canvas/CanvasConfiguration.h"
#include "editor/CanvasLayout.h"
#include "model/BlockType.h"
#include "ui/LoadingSheet.h"

#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <QDialog>

namespace ovrin {

class BaseCanvasView;
class PresentationViewModel;
class SheetManager;
class SlideCanvasContentView;
class SlideCanvasToolbar;
class SlideViewModel;

// The middle of an editor window in slides mode: the selected slide on the canvas frame with
// the slides toolbar above it. It owns the slide view model of this visit, carries out the
// insert and jumpstart commands posted for its own presentation, confirms slide deletion,
// shows the slides tip once per user (a second after it shows, once its window is active) and
// runs the Director's slide generation. Escape in the
// toolbar gives the keys back to the canvas, to the selected block if there is one.
class SlideCanvasView : public QWidget {
    Q_OBJECT

public:
    SlideCanvasView(PresentationViewModel& presentationViewModel, SheetManager& sheetManager, QWidget* parent = nullptr);
    ~SlideCanvasView() override;

    SlideViewModel& viewModel() const { return *m_viewModel; }
    BaseCanvasView* canvas() const { return m_canvas; }
    SlideCanvasToolbar* toolbar() const { return m_toolbar; }
    SlideCanvasContentView* content() const { return m_content; }
    LoadingSheet* loadingSheet() const { return m_loadingSheet; }
    // Generations waiting for the Director.
    int generationsInFlight() const { return m_generations; }

    // The layout the slide is drawn in within the frame's room: the largest area of the
    // slide's proportions there, beside the room's control column, so the blocks wrap as they
    // do on the slide whatever the room's shape. The card and the view model both take it.
    static CanvasLayout slideLayout(const CanvasLayout& room);
    static CanvasConfiguration configuration();

    // Asks, then announces the deletion of the shown slide.
    QCoro::Task<> confirmDeleteSlide();
    // Generates the slides of the arc's first story block with the Director.
    void jumpstartWithDirector();
    // Clears every block focus (a click on the canvas outside the card).
    void clearFocus();

    static constexpr auto shownSlidesTutorialKey = "app.ovrin.shownSlidesTutorialKey";
    static constexpr int tipDelayMs = 1000;
    static constexpr double tipBodyTextSize = 15;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observe();
    void addBlock(BlockType type);
    void showTipIfDue();
    void showError(const QString& message);
    QCoro::Task<> generate();
    void generationEnded();

    PresentationViewModel& m_presentationViewModel;
    SheetManager& m_sheetManager;
    SlideViewModel* m_viewModel;
    SlideCanvasToolbar* m_toolbar;
    SlideCanvasContentView* m_content;
    BaseCanvasView* m_canvas;
    QPointer<LoadingSheet> m_loadingSheet;
    QPointer<QDialog> m_tip;
    int m_generations = 0;
};

} // namespace ovrin
