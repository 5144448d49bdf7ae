#pragma once

#include "arc/ArcBoardContext.h"
#include "arc/ArcPlaceholder.h"
#include "model/StorySection.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <qcorotask.h>

class QLabel;
class QToolButton;

namespace ovrin {

class ArcBoxMoves;
class ClipBox;

// One story block on the arc board, inside its section's box: the kind's symbol and name,
// the main-idea field, a delete control (asking first when the block has slides). The card
// drags as a one-block section; above and below it lie its block drop zones, shown as a
// placeholder in the section's colour while a story section hovers. Only the user's typing
// is written back; text the model puts into the field is not. Main thread only.
class StoryBlockBoxView : public QWidget {
    Q_OBJECT

public:
    enum class DropPosition { above, below };

    StoryBlockBoxView(const ArcBoardContext& context, const StoryBlock& storyBlock, qsizetype storyBlockIndex,
                      const StorySection& section, QWidget* parent = nullptr);

    // The key of a block box in its section: upper-case UUID, a hyphen, the index.
    static QString identity(const StoryBlock& block, qsizetype index);
    // The delete confirmation's message for a number of slides.
    static QString deleteMessage(qsizetype slideCount);
    // The built-in symbol of a block: its kind's, or the dashed circle of a custom block.
    static QString iconName(const StoryBlock& block);
    // The header row: the symbol in a circle of the category colour and the name, then room
    // for the delete control when asked.
    static QWidget* makeHeader(const StoryBlock& block, bool keepClearOfDelete);
    // The card's plain main-idea field: no frame, the description as placeholder.
    static QPlainTextEdit* makeField(const StoryBlock& block);
    // The card's rounded background.
    static void paintCard(QWidget* card);

    // Brings the box up to the model; the field takes a changed main idea without writing it back.
    void setBlock(const StoryBlock& storyBlock, qsizetype storyBlockIndex, const StorySection& section);

    const StoryBlock& storyBlock() const { return m_storyBlock; }
    qsizetype storyBlockIndex() const { return m_storyBlockIndex; }
    bool isDropTarget() const { return m_isDropTarget; }
    DropPosition dropPosition() const { return m_dropPosition; }
    bool isShowingDeleteAlert() const { return m_showDeleteAlert; }

    QWidget* card() const { return m_card; }
    QWidget* header() const { return m_header; }
    QPlainTextEdit* mainIdeaField() const { return m_field; }
    QToolButton* deleteButton() const { return m_delete; }
    QWidget* upperPlaceholder() const { return m_upper; }
    QWidget* lowerPlaceholder() const { return m_lower; }

    // Whether the block can go a place up (-1) or down (1) in its section, and moves it there as
    // a drag does.
    bool canMove(int step) const;
    void move(int step);
    // Takes the keys the box of the same block had before it was made anew in another place:
    // on the same control, the field's caret where it was. False when `old` had none.
    bool takeKeysFrom(const StoryBlockBoxView& old);
    // The menu with Move Up and Move Down that the keys or the mouse open on the box.
    ArcBoxMoves& moves() const { return *m_moves; }

    // The delete control: at once without slides, else after the confirmation.
    QCoro::Task<> deleteBlock();
    StorySectionTransferable dragPayload() const;
    // The picture that follows the pointer: the preview, clipped to its corners.
    QPixmap dragPicture() const;

    static constexpr int placeholderHeight = 80;
    static constexpr double cornerRadius = 24;
    static constexpr int maxFieldLines = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addZone(QWidget* owner, DropPosition position);
    void setTargeted(bool targeted, DropPosition position);
    void mainIdeaEdited();
    void fitField();
    void startDrag();
    void remove();

    ArcBoardContext m_context;
    StoryBlock m_storyBlock;
    qsizetype m_storyBlockIndex;
    StorySection m_section;
    bool m_isDropTarget = false;
    DropPosition m_dropPosition = DropPosition::above;
    bool m_showDeleteAlert = false;
    bool m_settingText = false;
    QPoint m_pressPosition;
    bool m_pressed = false;

    ArcPlaceholder* m_upper;
    ClipBox* m_upperBox;
    ArcPlaceholder* m_lower;
    ClipBox* m_lowerBox;
    QWidget* m_card;
    QWidget* m_header;
    QLabel* m_icon;
    QLabel* m_name;
    QPlainTextEdit* m_field;
    QToolButton* m_delete;
    ArcBoxMoves* m_moves;
};

} // namespace ovrin
