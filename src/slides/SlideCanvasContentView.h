#pragma once

#include "app/EditCommands.h"
#include "canvas/CanvasConfiguration.h"
#include "editor/Binding.h"
#include "editor/CanvasLayout.h"
#include "model/Slide.h"
#include "ui/FocusRing.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QSet>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QMimeData;
class QScrollArea;

namespace ovrin {

class AutoLayoutCanvasCard;
class ContentBlockView;
class DropZoneView;
class KeyedWidgetList;
class PresentationViewModel;
class SlideViewModel;

// The slide on the canvas card: a header band with the overflow badge and the slide's
// number, a scroll area with one ContentBlockView per block (kept by id and updated in
// place, so focus and caret survive every write of the slide) and a drop area after the
// last block. A click on a row focuses its block and edits it from the click on; a click no
// row takes focuses or adds a block, or clears the focus. The canvas answers Copy, Cut and
// Paste of whole blocks while it or a block holds the keyboard focus.
//
// From the keyboard the canvas is three places, each a step further in: the canvas itself (a
// stop of Tab, ringed round the card), a block (each a stop of Tab, selected as it takes the
// keys, ringed round its shape) and the block's text. Return goes a step in: from the canvas
// to the selected block, else the first (on an empty slide it starts a text block, as a click
// does), from a block into its text or table. Escape comes a step out: from the text to its
// block, from a block to the canvas (the block let go of), and from the canvas to the slides
// list. On the canvas Down takes the first block and Up the last; on a block they go to the
// block above or below, and Backspace or Delete deletes it, its neighbour taking the keys. A
// character typed on a block enters its text (a table's first cell) at the end and is typed
// there; the letters that insert blocks (T, I) do so only on the canvas itself.
//
// With no slide in the presentation (the last one undone) the card stands in for none: empty,
// headed "No slides", and taking nothing, so that nothing typed is lost and the redo history
// that can bring the slides back stays.
class SlideCanvasContentView : public QWidget, public EditCommands, public FocusRing::Shaped {
    Q_OBJECT

public:
    SlideCanvasContentView(Binding<Slide> slide, SlideViewModel& viewModel, PresentationViewModel& presentationViewModel,
                           CanvasConfiguration config = {}, QWidget* parent = nullptr);

    // The frame's layout; the card is empty until there is one.
    void setCanvasLayout(const std::optional<CanvasLayout>& layout);
    // Brings header, colours and rows up to date with the bound slide.
    void refresh();

    AutoLayoutCanvasCard* card() const { return m_card; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* dropArea() const { return m_dropArea; }
    DropZoneView* dropZone() const { return m_dropZone; }
    QFrame* badge() const { return m_badge; }
    QLabel* slideLabel() const { return m_label; }
    ContentBlockView* row(const QUuid& blockId) const;
    bool showLastBlockDropZone() const { return m_showLastBlockDropZone; }

    // The drag data of a block of the slide: only the compact JSON of its transfer record
    // under the content-block type (no text, so no text field takes it). An unknown id
    // is sent as index 0 of type body.
    static QMimeData* dragData(const Slide& slide, const QUuid& blockId);
    // Drags a block row through the application's drag runner. The row stays dimmed until
    // the drop delegate clears the mark after a drop; a drag that nothing took clears it
    // as it ends.
    void startDrag(const QUuid& blockId);

    // A click on empty space of the scroll area.
    void handleBackgroundTap();
    // The keys come to the canvas from the slides list (Return there).
    void takeKeys();
    // The keys come back from outside the canvas (Escape in its toolbar): to the selected
    // block, else to the canvas.
    void takeKeysBack();

    FocusRing::Outline focusRingOutline() const override;

    void copy() override;
    void cut() override;
    void paste() override;
    void selectAll() override {}
    // Copy's work; false when nothing was copied.
    bool copyFocusedBlock();

Q_SIGNALS:
    // Escape on the canvas: the window's slides list takes the keys.
    void keysToSlidesList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The keys pressed on a block that holds them: false for those the block leaves alone.
    bool blockKeyPressed(ContentBlockView* view, QKeyEvent* event);
    // Gives the keys to the block's row, from the keyboard.
    void giveKeysTo(const QUuid& blockId);
    // An undo or redo selected a block again: it is selected here, and takes the keys the
    // canvas holds.
    void takeRestoredBlock();
    // Lets the selected block go, as a click beside the blocks does.
    void letBlockGo();
    // The stand-in shown while the presentation has no slide (the last one undone): it takes
    // no blocks, no drop and no paste.
    bool showsNoSlide() const;
    void setShowLastBlockDropZone(bool shown);
    void discardEmptyTrailingBlock(const std::optional<QUuid>& newlyCreated);
    void applyDragging();
    void animateDimming(ContentBlockView* view, const QUuid& id, bool dimmed);

    Binding<Slide> m_slide;
    SlideViewModel& m_viewModel;
    PresentationViewModel& m_presentationViewModel;
    CanvasConfiguration m_config;
    std::optional<CanvasLayout> m_layout;
    bool m_showLastBlockDropZone = false;
    // Where a press on a row began, for telling a drag from a click.
    std::optional<QPoint> m_pressAt;
    // While the rows are brought up to date.
    bool m_refreshing = false;

    AutoLayoutCanvasCard* m_card;
    QWidget* m_content;
    QWidget* m_header;
    QFrame* m_badge;
    QLabel* m_label;
    QScrollArea* m_scroll;
    KeyedWidgetList* m_rows;
    // The rows shown dimmed, as the dragged block's.
    QSet<QUuid> m_dimmedRows;
    QWidget* m_dropArea;
    DropZoneView* m_dropZone;
    QPointer<QVariantAnimation> m_dropZoneAnimation;
    QWidget* m_bottomBand;
};

} // namespace ovrin
