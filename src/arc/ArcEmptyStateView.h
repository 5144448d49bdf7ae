#pragma once

#include "arc/ArcBoardContext.h"
#include "arc/ArcEmptyStateHintGeometry.h"

#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QVariantAnimation;

namespace ovrin {

class ArcEmptyStateActionCard;
class ArcEmptyStateHelpPill;
class ArcEmptyStateHintController;
class ArcEmptyStateHintOverlay;

// What the arc board shows while the arc has no sections: the heading, three ways to begin
// ("Use materials", "Write ideas", "Build manually"), the tour pill while the tip is unseen,
// and the hint arrow that "Build manually" draws towards the story-block library. The whole
// view is a section zone at index 0: a dropped story block becomes the first section.
// Main thread only.
class ArcEmptyStateView : public QWidget {
    Q_OBJECT

public:
    ArcEmptyStateView(const ArcBoardContext& context, double availableWidth, bool showsTutorialPrompt,
                      std::function<void()> onWriteIdeasTapped, std::function<void()> onTutorialTapped,
                      QWidget* parent = nullptr);
    ~ArcEmptyStateView() override;

    static constexpr int maxContentWidth = 525;
    static constexpr double compactLayoutThreshold = 660;
    static bool isCompact(double availableWidth) { return availableWidth < compactLayoutThreshold; }
    static int cardWidth(double availableWidth);

    void setAvailableWidth(double availableWidth);
    // As wide as its content, as high as its content.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setShowsTutorialPrompt(bool shows);
    bool showsTutorialPrompt() const { return m_showsTutorialPrompt; }

    // The 525-wide frame the hint is measured in lies centred in the view (the cards may
    // reach beyond it); its top-left corner.
    QPoint frameOrigin() const;
    // Frames in that frame's coordinates; a zero rectangle is ignored.
    void reportTitleFrame(const QRectF& frame);
    void reportBuildCardFrame(const QRectF& frame);
    const QRectF& titleFrame() const { return m_titleFrame; }
    const QRectF& buildCardFrame() const { return m_buildCardFrame; }
    std::optional<ArcEmptyStateHintGeometry> hintGeometry() const;

    // A story-section drag over the view, or gone from it.
    void setDropTargeted(bool targeted);
    bool isDropTarget() const { return m_isDropTarget; }
    bool isShowingComingSoonAlert() const { return m_isShowingComingSoonAlert; }
    // The "Coming next update" alert of a way to begin not offered yet, above `about`'s window;
    // ends once answered.
    static QCoro::Task<> askComingNextUpdate(QWidget* about);

    ArcEmptyStateHintController& hint() const { return *m_hint; }
    ArcEmptyStateHintOverlay* overlay() const { return m_overlay; }
    QLabel* heading() const { return m_heading; }
    QWidget* cardRow() const { return m_cardRow; }
    QWidget* dropPlaceholder() const { return m_dropPlaceholder; }
    ArcEmptyStateActionCard* useMaterialsCard() const { return m_cards[0]; }
    ArcEmptyStateActionCard* writeIdeasCard() const { return m_cards[1]; }
    ArcEmptyStateActionCard* buildManuallyCard() const { return m_cards[2]; }
    ArcEmptyStateHelpPill* helpPill() const { return m_pill; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutCards();
    // Each card's width: the width for the available width of the canvas, but never more than
    // the view's own room holds (the board's panel is narrower than the canvas).
    void fitCards();
    void measureFrames();
    void syncOverlay();
    QCoro::Task<> showComingSoonAlert();

    ArcBoardContext m_context;
    double m_availableWidth;
    bool m_showsTutorialPrompt;
    std::function<void()> m_onWriteIdeasTapped;
    std::function<void()> m_onTutorialTapped;
    QRectF m_titleFrame;
    QRectF m_buildCardFrame;
    bool m_isDropTarget = false;
    bool m_isShowingComingSoonAlert = false;
    int m_shownPulseToken = 0;

    ArcEmptyStateHintController* m_hint;
    ArcEmptyStateHintOverlay* m_overlay;
    QWidget* m_content;
    QLabel* m_heading;
    QWidget* m_cardRow;
    QBoxLayout* m_cardLayout = nullptr;
    ArcEmptyStateActionCard* m_cards[3];
    ArcEmptyStateHelpPill* m_pill;
    QWidget* m_dropPlaceholder;
    QVariantAnimation* m_drawAnimation;
    QVariantAnimation* m_fadeAnimation;
};

} // namespace ovrin
