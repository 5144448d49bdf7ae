#pragma once

#include "model/StoryBlock.h"
#include "ui/FocusRing.h"

#include <QAbstractButton>
#include <QPointer>

#include <optional>

namespace ovrin {

class FavoritesManager;
class PresentationViewModel;
class SymbolTransition;

// What every card of the story-block library does, whatever it looks like: it shows a fresh
// block of its kind, a click (or Space or Return) adds a block of the kind to the arc, a press
// moved past the drag distance drags the kind to the arc board (a new payload with new ids per
// drag), and its heart, a button of its own, toggles the favourite and does nothing else. The
// heart follows the favourites at once.
// From the keyboard the card and its heart are two stops of Tab: the card adds its block, the
// heart (a check box that is checked for a favourite) toggles the favourite. Each wears the
// window's ring round its own shape.
class LibraryCard : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT
public:
    LibraryCard(StoryBlock storyBlock, PresentationViewModel& viewModel, FavoritesManager& favorites, QWidget* parent = nullptr);

    FocusRing::Outline focusRingOutline() const override;

    const StoryBlock& storyBlock() const { return m_storyBlock; }
    // None for a custom block.
    std::optional<PredefinedBlockType> kind() const { return m_storyBlock.blockType.predefinedType(); }
    bool isFavorite() const;
    QColor categoryColor() const;
    // Where the heart is, in the card.
    QRect heartRect() const;
    // The heart, placed by the card's layout: a check box that paints itself and takes its own
    // clicks.
    QAbstractButton* heartButton() const { return m_heartButton; }
    // "heart.fill" for a favourite, "heart" otherwise.
    QString heartSymbol() const;
    // The heart's symbol, replaced with an animation when the favourites change.
    const SymbolTransition& heartTransition() const;

    // The gestures, also for tests: a tap, a heart click, a drag.
    void tap();
    void toggleHeart();
    void startDrag();

    static constexpr double cornerRadius = 24;

    // A fresh block of the kind, as every card shows it: a new id, an empty main idea.
    static StoryBlock libraryBlock(PredefinedBlockType kind);
    // The fixed key of a kind's card in a keyed list.
    static QUuid keyOf(PredefinedBlockType kind);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The size of the heart's symbol, in points.
    void setHeartSymbolSize(double size);
    void paintIconDisc(QPainter& painter, const QRectF& disc, double symbolSize) const;
    QPixmap dragPicture() const;

    FavoritesManager& m_favorites;

private:
    StoryBlock m_storyBlock;
    PresentationViewModel& m_viewModel;
    // Where a press that may become a drag began.
    std::optional<QPoint> m_pressedAt;
    QAbstractButton* m_heartButton;
};

} // namespace ovrin
