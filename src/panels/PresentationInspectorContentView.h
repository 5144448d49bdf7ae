#pragma once

#include "app/EditCommands.h"
#include "model/StoryBlock.h"
#include "ui/FocusRing.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace ovrin {

class InspectorMainIdeaCard;
class KeyedWidgetList;
class PresentationViewModel;
class SlidePreviewView;
class StoryBlockContainterView;

// The left sidebar of an editor window in slides mode: every story block in arc order in its
// container with its slide thumbnails, under a card with the main idea of the block that
// holds the selected slide. It carries out the deletions the slide canvas of its own
// presentation announces, and changes the presentation only through the view model.
//
// The thumbnails are one stop of Tab, the slides list, as a list is: the sidebar itself takes
// the keys and shows them with the window's ring round the selected slide. Then the arrow keys
// select slides, Home and End the first and the last, Backspace or Delete deletes the selected
// one (the slide selected in its place coming into view), Copy, Cut and Paste take slides, and
// Return hands the keys to the slide canvas (keysToSlideCanvas; its window hands them back with
// takeKeys). In the Tab order the
// list comes right after the header of the selected slide's block. The list scrolls by itself
// only to show the selection and what the keyboard reaches: the selected slide whenever the
// selection changes (wherever it was changed) and when the list takes the keys, and a control
// of the list taking them; each comes to lie clear of the main-idea card, which covers the top
// of the list.
class PresentationInspectorContentView : public QWidget, public EditCommands, public FocusRing::Shaped {
    Q_OBJECT
public:
    PresentationInspectorContentView(QSet<QUuid> collapsedBlockIds, double mainIdeaCardHeight, QString shownSlidesTutorialKey,
                                     PresentationViewModel& viewModel, QWidget* parent = nullptr);

    // The story block holding the selected slide; none when no block holds it.
    std::optional<StoryBlock> selectedStoryBlock() const;
    // Its main idea trimmed; empty without one. With no slide at all, the main idea of the
    // arc's first story block, where the canvas's stand-in would be.
    QString selectedMainIdea() const;
    // Exactly one slide, the slides tip already seen and a first story block with a main
    // idea: every container then offers the canvas's jumpstart on the selected block.
    bool showsSelectedBlockJumpstart() const;

    const QSet<QUuid>& collapsedBlockIds() const { return m_collapsedBlockIds; }
    double mainIdeaCardHeight() const { return m_mainIdeaCardHeight; }
    // Flips a block with slides between collapsed and shown; a block without slides stays.
    void toggleCollapsed(const QUuid& blockId);
    // A thumbnail's report: kept per slide, applied when it is the selected slide's.
    void recordSlideOverflow(const QUuid& slideId, bool overflows);

    StoryBlockContainterView* container(const QUuid& blockId) const;
    SlidePreviewView* thumbnail(const QUuid& slideId) const;
    InspectorMainIdeaCard* card() const { return m_card; }
    QScrollArea* list() const { return m_scroll; }
    // The keys come back to the list from the slide canvas (Escape there).
    void takeKeys();
    KeyedWidgetList* containers() const { return m_containers; }

    // The Edit menu's commands while the sidebar has focus.
    void cut() override;
    void copy() override;
    void paste() override;
    void selectAll() override {}
    // Paste is offered only while the clipboard holds slides.
    bool canPaste() const override;

    // The selected slide's thumbnail (its block's title while the block is collapsed), seen
    // only in the part of the list the card leaves.
    FocusRing::Outline focusRingOutline() const override;
    // The part of the list's viewport the card leaves clear, in the sidebar's coordinates.
    QRect clearOfCard() const;

    // What the commands do: Copy puts the selected slide on the clipboard and tells whether
    // it did; Cut also deletes it unless it is the presentation's only slide; Paste inserts
    // the clipboard's slides after the selected slide, one undo step each.
    bool copySelectedSlide();
    bool cutSelectedSlide();
    void pasteSlidesAfterSelection();

    static constexpr auto defaultTutorialKey = "app.ovrin.shownSlidesTutorialKey";
    static constexpr auto emptyMainIdeaText = "No main idea yet for this block.";
    static constexpr int listTopGap = 12;
    static constexpr int listBottomPadding = 20;
    static constexpr double listCornerRadius = 16;

Q_SIGNALS:
    // Return on the list: the window's slide canvas takes the keys.
    void keysToSlideCanvas();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Scrolls the list so that `part` (in the list content's coordinates) lies clear of the card.
    void reveal(const QRect& part);
    void revealSelected();
    // Reveals the followed slide after what is being handled now (a layout, a key), while it
    // is still the selected slide.
    void revealFollowedSoon();
    void refresh();
    void updateThumbnails(StoryBlockContainterView* container, const StoryBlock& block, const QUuid& selectedSlideId);
    void applySelectedOverflow();
    void placeCard();

    PresentationViewModel& m_viewModel;
    QSet<QUuid> m_collapsedBlockIds;
    double m_mainIdeaCardHeight;
    QString m_shownSlidesTutorialKey;
    QScrollArea* m_scroll;
    QWidget* m_column;
    KeyedWidgetList* m_containers;
    InspectorMainIdeaCard* m_card;
    QHash<QUuid, bool> m_slideOverflow;
    std::optional<QUuid> m_overflowAppliedFor;
    // The selected slide brought into view (by the keys or a change of selection), kept in
    // view while it stays selected and the person does not scroll.
    std::optional<QUuid> m_followedSlide;
    // The selected slide the list last brought into view.
    std::optional<QUuid> m_shownSelection;
    bool m_revealQueued = false;
};

} // namespace ovrin
