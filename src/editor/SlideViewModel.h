#pragma once

#include "editor/CanvasLayout.h"
#include "editor/MarkdownParser.h"
#include "model/ContentBlockTransferable.h"
#include "model/Slide.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace ovrin {

class PresentationViewModel;

// The editing state of one slide canvas (focused, new, edited and dragged block, the image
// picker, the canvas layout) and the edits of a slide's content blocks. It never keeps a
// slide: each edit changes the slide it is handed, which the caller writes back through
// PresentationViewModel::selectedSlideBinding (that write takes the undo snapshot and syncs
// the document). A block is named by id: edits use the first block with it, removals
// remove every block with it. An unknown id, or a block of another kind than the edit
// needs, changes nothing. Fields announce only real changes. Main thread only.
class SlideViewModel : public QObject {
    Q_OBJECT
public:
    // Read on every text change, so a change in the preferences applies to the next one.

    explicit SlideViewModel(QObject* parent = nullptr);
    ~SlideViewModel() override;

    // The block selected on the canvas: the toolbars, copy and delete act on it.
    const std::optional<QUuid>& focusedContentBlockId() const { return m_focusedContentBlockId; }
    void setFocusedContentBlockId(const std::optional<QUuid>& id);
    // A block just added whose text field takes the keyboard; its editor clears it.
    const std::optional<QUuid>& newlyCreatedBlockId() const { return m_newlyCreatedBlockId; }
    void setNewlyCreatedBlockId(const std::optional<QUuid>& id);
    const std::optional<CanvasLayout>& canvasLayout() const { return m_canvasLayout; }
    void setCanvasLayout(const std::optional<CanvasLayout>& layout);
    // The block whose text field holds the keyboard.
    const std::optional<QUuid>& textFieldFocusedBlockId() const { return m_textFieldFocusedBlockId; }
    void setTextFieldFocusedBlockId(const std::optional<QUuid>& id);
    const std::optional<QUuid>& draggingBlockId() const { return m_draggingBlockId; }
    void setDraggingBlockId(const std::optional<QUuid>& id);
    bool isShowingImagePicker() const { return m_isShowingImagePicker; }
    void setShowingImagePicker(bool showing);
    // The image block that waits for a picked file.
    const std::optional<QUuid>& pendingImageBlockId() const { return m_pendingImageBlockId; }
    void setPendingImageBlockId(const std::optional<QUuid>& id);
    const MarkdownParser& markdownParser() const { return m_markdownParser; }

    // Adds an empty block of the type after `afterId` (at the end when no block has it) and
    // focuses it. An image block opens the image picker for itself; any other block is
    // announced as newly created when `focusText` is set.
    void addContentBlock(Slide& slide, BlockType type, const std::optional<QUuid>& afterId, bool focusText);
    // Appends a table of that size with a header row and focuses it. A negative count adds nothing.
    void insertTable(Slide& slide, qint64 rowCount, qint64 columnCount);
    // After the picker ended without a file: removes the pending block when it is an image
    // that never got a path (an image being replaced keeps its own).
    void discardPendingImageBlock(Slide& slide);
    // Opens the image picker for the focused block.
    void replaceFocusedImage();
    // Asks for the crop sheet of the focused image (the image's toolbar opens it).
    void cropFocusedImage() { Q_EMIT cropFocusedImageRequested(); }
    void removeBlock(Slide& slide, const QUuid& blockId);
    void deleteFocusedBlock(Slide& slide);
    // Focuses a block. Moving the focus from one block to another first records the
    // presentation at once, so the edits in one block make an undo step of their own.
    void focusBlock(const QUuid& blockId, PresentationViewModel* presentationViewModel = nullptr);
    // Focuses a block without recording anything: the keys moved on to it because the block
    // that had them went (an undo, a redo), which is no edit and must not end the redo history.
    void selectBlock(const QUuid& blockId, PresentationViewModel* presentationViewModel = nullptr);
    // A block is focused and its own text field is not being edited: copy takes the block.
    bool isBlockFocusedButNotEditing() const;
    void setFocusedBlockAlignment(Slide& slide, ContentAlignment alignment);
    bool isFocusedBlockType(const Slide& slide, BlockType type) const;
    bool isFocusedBlockAligned(const Slide& slide, ContentAlignment alignment) const;

    // Stores a text block's new text; with smart formatting on, a recognised line prefix is
    // taken off and sets the block's style.
    void updateTextContent(Slide& slide, const QUuid& blockId, const QString& text);
    void setTextBlockType(Slide& slide, const QUuid& blockId, BlockType type);
    // No colour brings back the theme's.
    void updateTextColor(Slide& slide, const QUuid& blockId, const std::optional<RGBColor>& color);
    void updateImagePath(Slide& slide, const QUuid& blockId, const QString& path);
    void updateImageHeight(Slide& slide, const QUuid& blockId, double height);
    void updateImageCornerRadius(Slide& slide, const QUuid& blockId, double radius);
    void addTableRow(Slide& slide, const QUuid& blockId, qint64 index, bool atEnd);
    void addTableColumn(Slide& slide, const QUuid& blockId, qint64 index, bool atEnd);
    void removeTableRow(Slide& slide, const QUuid& blockId, qint64 index);
    void removeTableColumn(Slide& slide, const QUuid& blockId, qint64 index);
    void setTableHeaderRow(Slide& slide, const QUuid& blockId, bool hasHeaderRow);
    void setTableHeaderColumn(Slide& slide, const QUuid& blockId, bool hasHeaderColumn);

    // Moves the block at the payload's source index to `targetIndex`, a position counted
    // before the move (0 first, the block count last); out-of-range positions move nothing.
    // False only for a payload from another slide.
    bool moveBlock(const ContentBlockTransferable& payload, Slide& slide, qint64 targetIndex);

Q_SIGNALS:
    void focusedContentBlockIdChanged();
    void newlyCreatedBlockIdChanged();
    void canvasLayoutChanged();
    void textFieldFocusedBlockIdChanged();
    void draggingBlockIdChanged();
    void isShowingImagePickerChanged(bool showing);
    void pendingImageBlockIdChanged();
    void cropFocusedImageRequested();

private:
    // The focused, newly created and text-field ids, which a removed focused block takes along.
    void clearFocus();

    std::optional<QUuid> m_focusedContentBlockId;
    std::optional<QUuid> m_newlyCreatedBlockId;
    std::optional<CanvasLayout> m_canvasLayout;
    std::optional<QUuid> m_textFieldFocusedBlockId;
    std::optional<QUuid> m_draggingBlockId;
    bool m_isShowingImagePicker = false;
    std::optional<QUuid> m_pendingImageBlockId;
    const MarkdownParser m_markdownParser{};
};

} // namespace ovrin
