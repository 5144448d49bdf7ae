#pragma once

#include "arc/ArcBoardContext.h"
#include "arc/ArcDropZones.h"
#include "arc/ArcEmptyStateView.h"
#include "canvas/CanvasConfiguration.h"
#include "editor/ArcViewModel.h"
#include "editor/CanvasLayout.h"
#include "model/Arc.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace ovrin {

class AutoLayoutCanvasCard;
class FinalDropZone;
class KeyedWidgetList;
class PresentationViewModel;
class SheetManager;
class SpringAnimation;

// The board of the arc canvas: on the canvas card the title "Narrative Arc" over a grey
// panel that holds either the empty-arc state or a scroll column of one box per displayed
// section, the final drop zone and a bottom anchor. It owns the arc tip sheet and the
// "Coming next update" alert (both mark the window's SheetManager while up) and scrolls to
// the bottom when asked to. Rows are kept by section id, so a row survives every arc write
// that keeps its section. Main thread only.
class ArcCanvasContentView : public QWidget {
    Q_OBJECT

public:
    struct DisplayedSection {
        qsizetype index;
        StorySection section;
    };

    ArcCanvasContentView(PresentationViewModel& presentationViewModel, SheetManager& sheetManager,
                         const ArcViewModel& arcViewModel, const CanvasConfiguration& config = CanvasConfiguration::standard(),
                         QWidget* parent = nullptr);
    ~ArcCanvasContentView() override;

    static constexpr auto shownArcTutorialKey = "app.ovrin.shownArcTutorialKey";
    static constexpr int arcMaxWidth = 525;
    static constexpr double tipBodyTextSize = 15;

    // The sections in arc order with their arc positions; during a reveal only the revealed.
    static QList<DisplayedSection> displayedSections(const Arc& arc, bool sectionRevealActive,
                                                     const QSet<QUuid>& revealedSectionIDs);
    // The box of this section is the last: its id is the last displayed one's.
    static bool isLastBox(const QList<DisplayedSection>& displayed, const QUuid& sectionId);

    void setSectionReveal(bool active, const QSet<QUuid>& revealedSectionIDs);
    // What the empty state's "Write ideas" does; none shows "Coming next update".
    void setOnWriteIdeasRequested(std::function<void()> callback);
    bool hasWriteIdeasCallback() const { return bool(m_onWriteIdeasRequested); }
    void setCanvasLayout(const std::optional<CanvasLayout>& layout);

    // The empty state's two actions.
    void writeIdeasTapped();
    void tutorialTapped();
    // The standard defaults have not marked the arc tip as seen.
    bool showsTutorialPrompt() const { return m_showsTutorialPrompt; }
    bool isShowingTutorialSheet() const { return m_isShowingTutorialSheet; }
    bool isShowingIdeaDumpUnavailableAlert() const { return m_isShowingIdeaDumpUnavailableAlert; }
    QDialog* tutorialSheet() const { return m_tutorialSheet; }

    // A section the person has just added: once the board shows it, it takes the keys and is
    // scrolled into view, and kept there while the column settles around it, until it lets go
    // of the keys or the person scrolls.
    void showAddedSection(const QUuid& sectionId);

    // Brings the board up to date with the arc now (it also follows every change by itself,
    // once the event loop runs).
    void refresh();
    bool showsEmptyState() const;

    AutoLayoutCanvasCard* card() const { return m_card; }
    ArcDropZones& dropZones() const { return *m_zones; }
    QWidget* boardPanel() const { return m_panel; }
    QScrollArea* scrollArea() const { return m_scroll; }
    KeyedWidgetList* sectionList() const { return m_sections; }
    FinalDropZone* finalDropZone() const { return m_finalZone; }
    // The empty-arc state while the arc has no sections; null otherwise.
    ArcEmptyStateView* emptyState() const { return m_emptyState; }
    QLabel* titleLabel() const { return m_title; }

Q_SIGNALS:
    void showsTutorialPromptChanged(bool shows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the added section's box the keys once it is on the board.
    void keysToAddedSection();
    // Scrolls it into view after what is being handled now (a layout, the update).
    void revealAddedSoon();
    void scheduleRefresh();
    void refreshTutorialPrompt();
    ArcBoardContext boardContext() const;
    void scrollToBottom();
    QCoro::Task<> showIdeaDumpUnavailableAlert();
    void closeTutorialSheet();
    QWidget* makeSectionBox(const DisplayedSection& displayed, bool isLast);
    void updateSectionBox(QWidget* box, const DisplayedSection& displayed, bool isLast);

    PresentationViewModel& m_presentationViewModel;
    SheetManager& m_sheetManager;
    Binding<Arc> m_arc;
    const ArcViewModel& m_arcViewModel;
    CanvasConfiguration m_config;
    std::optional<CanvasLayout> m_layout;
    bool m_sectionRevealActive = false;
    QSet<QUuid> m_revealedSectionIDs;
    std::function<void()> m_onWriteIdeasRequested;
    bool m_showsTutorialPrompt = true;
    bool m_isShowingTutorialSheet = false;
    bool m_isShowingIdeaDumpUnavailableAlert = false;
    bool m_refreshScheduled = false;
    std::optional<QUuid> m_addedSection;
    bool m_addedTookKeys = false;
    bool m_revealQueued = false;

    AutoLayoutCanvasCard* m_card;
    QWidget* m_inner;
    QWidget* m_titleRow;
    QLabel* m_title;
    QWidget* m_panelHolder;
    QWidget* m_panel;
    QWidget* m_bottomGap;
    QStackedLayout* m_pages;
    QWidget* m_emptyPage;
    QPointer<ArcEmptyStateView> m_emptyState;
    QScrollArea* m_scroll;
    KeyedWidgetList* m_sections;
    FinalDropZone* m_finalZone;
    QWidget* m_bottomAnchor;
    ArcDropZones* m_zones;
    SpringAnimation* m_scrollAnimation;
    QPointer<QDialog> m_tutorialSheet;
};

} // namespace ovrin
