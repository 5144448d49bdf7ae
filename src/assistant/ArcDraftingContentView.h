#pragma once

#include "assistant/ArcDraftingViewModel.h"
#include "canvas/CanvasConfiguration.h"
#include "editor/CanvasLayout.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QStackedLayout;

namespace ovrin {

class AnimatedValue;
class ArcDraftingTextEditor;
class AutoLayoutCanvasCard;

// The arc-mode surface of inline drafting: on the canvas card, a panel holding the writing
// surface (the raw-thoughts editor over the "Find my Arc" bar) and, over it, the screen of the
// drafting phase (loading, gist review, flow review, questions). The phase follows from the
// view model alone (taken once its fields have settled after a change, so passing states
// never show); every decision goes to one of the five actions the arc board supplies.
// While a screen shows, the writing surface is disabled (no clicks, wheel, hover or focus) and
// covered by a blurred still picture of itself; screens cross-fade in 0.22 s.
class ArcDraftingContentView : public QWidget {
    Q_OBJECT
public:
    enum class OverlayPhase { none, loading, gistReview, flowReview, questions };

    struct Actions {
        std::function<void()> onFindMyArcTap;
        std::function<void()> onGistConfirmed;
        std::function<void()> onReturnToWriting;
        std::function<void()> onFlowConfirmed;
        std::function<void()> onQuestionFlowSubmit;
    };

    static constexpr double blurRadius = 18;
    static constexpr int fadeMs = 220;
    static constexpr int panelPadding = 10;
    static constexpr double panelCornerRadius = 14;
    static constexpr double panelFillOpacity = 0.2;

    ArcDraftingContentView(ArcDraftingViewModel& viewModel, const QStringList& placeholderPromptVariants,
                           Actions actions, const CanvasConfiguration& config = CanvasConfiguration::standard(),
                           double buttonBarHeight = 86, double editorHorizontalPadding = 20,
                           double canvasTopPadding = 20, QWidget* parent = nullptr);

    // Loading wins over the step; writing shows no screen.
    static OverlayPhase phaseOf(bool isShowingLoadingOverlay, ArcDraftingViewModel::Step step);
    static OverlayPhase phaseOf(const ArcDraftingViewModel& viewModel);

    OverlayPhase phase() const { return m_phase; }
    // The screen of the phase; none while writing.
    QWidget* currentScreen() const { return m_screen; }
    QWidget* writingSurface() const { return m_writingSurface; }
    ArcDraftingTextEditor* textEditor() const { return m_textEditor; }
    QPushButton* findMyArcButton() const { return m_findMyArc; }
    AutoLayoutCanvasCard* card() const { return m_card; }
    // The still picture laid over the writing surface while it is blocked; null otherwise.
    QPixmap blurredSurface() const { return m_phase == OverlayPhase::none ? QPixmap() : m_blurred; }
    void setCanvasLayout(const std::optional<CanvasLayout>& layout);
    // Gives the keys to the step shown: the writing area, the gist's "Looks right", the flow's
    // text or the question flow; while loading, the surface itself holds them. Done on every
    // change of phase and by the host once it shows the surface.
    void focusStep();

Q_SIGNALS:
    void phaseChanged(ArcDraftingContentView::OverlayPhase phase);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Panel;
    class Cover;

    // The view model's fields change one by one; the phase is taken once they all have.
    void scheduleRefresh();
    void refreshPhase();
    QWidget* makeScreen(OverlayPhase phase);
    void showScreen(QWidget* screen);
    void grabWritingSurface();
    void fadeCover(double to);
    // Keeps the keys on the surface when a control of it that holds them is about to be disabled.
    void holdKeys();
    void run(const std::function<void()>& action, const char* name);

    ArcDraftingViewModel& m_viewModel;
    Actions m_actions;
    OverlayPhase m_phase = OverlayPhase::none;

    AutoLayoutCanvasCard* m_card;
    QWidget* m_writingSurface;
    ArcDraftingTextEditor* m_textEditor;
    QPushButton* m_findMyArc;
    Cover* m_cover;
    QWidget* m_screenLayer;
    QPointer<QWidget> m_screen;
    QPixmap m_blurred;
    AnimatedValue* m_coverFade;
    bool m_refreshScheduled = false;
    QString m_shownLoadingTitle;
};

} // namespace ovrin
