#pragma once

#include "arc/ArcSectionReveal.h"
#include "assistant/ArcDraftingContentView.h"
#include "canvas/CanvasConfiguration.h"
#include "editor/ArcViewModel.h"
#include "model/PresentationPurpose.h"
#include "model/StorySection.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

class ArcCanvasContentView;
class ArcCanvasToolbar;
class ArcDraftingToolbar;
class ArcDraftingViewModel;
class BaseCanvasView;
class PresentationViewModel;
class SheetManager;

// The middle of an editor window in arc mode: the arc toolbar over the board, or, while the
// arc is empty and the user writes down ideas, the drafting toolbar over the inline drafting
// overlay. It keeps the unsent draft stored after every change, shows drafting errors,
// appends a section on the menu's add-section command for its own presentation, and puts a
// drafted arc in place of the empty one, revealing its sections one after another. The
// callback hears whether inline drafting is open: on first show, on every change, and false
// when the canvas goes. Main thread only.
class ArcCanvasView : public QWidget {
    Q_OBJECT

public:
    ArcCanvasView(PresentationViewModel& presentationViewModel, SheetManager& sheetManager,
                  std::function<void(bool)> onInlineDraftingStateChange = {}, QWidget* parent = nullptr);
    ~ArcCanvasView() override;

    static constexpr auto placeholderFallbackPrompt = "What do you want them to do differently after this?";
    static constexpr double capsuleHeight = 42;
    static CanvasConfiguration configuration() { return CanvasConfiguration::standard(); }
    static QString prompt(PresentationPurpose purpose);
    // The drafting editor's prompts for these purposes: the two of highest priority, once
    // each; the fallback prompt alone when there are none.
    static QStringList placeholderPrompts(const QList<PresentationPurpose>& purposes);

    bool isInlineDraftingActive() const { return m_isInlineDraftingActive; }
    bool showsInlineDrafting() const;
    const ArcSectionReveal& sectionReveal() const { return *m_reveal; }
    ArcDraftingViewModel& draftingViewModel() const { return *m_drafting; }
    const ArcViewModel& arcViewModel() const { return m_arcViewModel; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool isShowingError() const { return m_showError; }

    BaseCanvasView* canvas() const { return m_canvas; }
    ArcCanvasToolbar* toolbar() const { return m_toolbar; }
    ArcDraftingToolbar* draftingToolbar() const { return m_draftingToolbar; }
    ArcCanvasContentView* board() const { return m_board; }
    // The overlay while inline drafting shows; null otherwise.
    ArcDraftingContentView* draftingContent() const { return m_draftingContent; }

    // Opens inline drafting; only while the arc is empty.
    void beginInlineDrafting();
    void cancelInlineDrafting();
    // The completion of drafting: the drafted sections replace the empty arc.
    void applyDraftedArc(const QList<StorySection>& sections);
    // What the overlay's buttons do.
    ArcDraftingContentView::Actions draftingActions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setInlineDraftingActive(bool active);
    void updateMode();
    void arcChanged();
    void draftTextChanged();
    void showDraftingError();
    QCoro::Task<> presentError(QString message);
    void handleAddSectionCommand(const QVariantMap& userInfo);
    // The completion handed to the drafting view model; safe to call after this canvas is gone.
    std::function<void(QList<StorySection>)> draftedArcCompletion();

    PresentationViewModel& m_presentationViewModel;
    SheetManager& m_sheetManager;
    std::function<void(bool)> m_onInlineDraftingStateChange;
    ArcViewModel m_arcViewModel;
    ArcDraftingViewModel* m_drafting;
    ArcSectionReveal* m_reveal;
    bool m_isInlineDraftingActive = false;
    bool m_appeared = false;
    bool m_arcWasEmpty = true;
    std::optional<QString> m_errorMessage;
    bool m_showError = false;
    // The last non-empty draft this canvas stored, shared with completions still under way.
    std::shared_ptr<QString> m_lastDraft;

    BaseCanvasView* m_canvas;
    QWidget* m_toolbarSlot;
    ArcCanvasToolbar* m_toolbar;
    ArcDraftingToolbar* m_draftingToolbar;
    QWidget* m_contentSlot;
    ArcCanvasContentView* m_board;
    QPointer<ArcDraftingContentView> m_draftingContent;
    bool m_showsDrafting = false;
};

} // namespace ovrin
