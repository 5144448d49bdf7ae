/*
 * Applies the canvas's edits to a slide's content blocks and keeps track of which block they
 * concern. An edit takes the caller's slide by reference, finds the block by id through the lookup
 * helpers, narrows it to text, image or table, and writes into it in place; the caller then stores
 * the slide. The focused, pending and newly created ids link the calls: adding a block sets them,
 * later edits read them, and removing the focused block clears the focus ids. The setters share
 * one compare-then-write helper that decides whether a signal goes out. Undo is touched here
 * solely when focus moves between two blocks and a presentation view model was passed.
 */
#include "editor/SlideViewModel.h"

#include "editor/PresentationViewModel.h"
#include "platform/Preferences.h"
#include "platform/Log.h"

#include <algorithm>

namespace ovrin {

namespace {

// Sets a field and reports whether its value changed.
template <class T>
bool assign(T& field, const T& value)
{
    // An equal value returns before the write, so the setters emit nothing; two views that feed
    // each other the same id therefore settle instead of looping.
    if (field == value)
        return false;
    field = value;
    return true;
}

// Takes an optional so that callers can pass the focused id as it is: no id gives null, the same
// answer as an id that no block has. The pointer leads into slide.blocks and holds until that list
// is next changed.
const ContentBlock* firstBlock(const Slide& slide, const std::optional<QUuid>& blockId)
{
    if (!blockId)
        return nullptr;
    const auto found = std::find_if(slide.blocks.cbegin(), slide.blocks.cend(),
                                    [&](const ContentBlock& block) { return block.hasId(*blockId); });
    return found == slide.blocks.cend() ? nullptr : &*found;
}

ContentBlock* firstBlock(Slide& slide, const QUuid& blockId)
{
    const auto found = std::find_if(slide.blocks.begin(), slide.blocks.end(),
                                    [&](const ContentBlock& block) { return block.hasId(blockId); });
    return found == slide.blocks.end() ? nullptr : &*found;
}

// Two things end in null here, an unknown id and a block of another kind, so the edits below need
// a single check. The image and table lookups work the same way.
TextBlock* textBlockIn(Slide& slide, const QUuid& blockId)
{
    ContentBlock* block = firstBlock(slide, blockId);
    return block ? block->textBlock() : nullptr;
}

ImageBlock* imageBlockIn(Slide& slide, const QUuid& blockId)
{
    ContentBlock* block = firstBlock(slide, blockId);
    return block ? block->imageBlock() : nullptr;
}

TableBlock* tableBlockIn(Slide& slide, const QUuid& blockId)
{
    ContentBlock* block = firstBlock(slide, blockId);
    return block ? block->tableBlock() : nullptr;
}

void removeAll(Slide& slide, const QUuid& blockId)
{
    slide.blocks.removeIf([&](const ContentBlock& block) { return block.hasId(blockId); });
}

// Each call makes a fresh id. The image starts with an empty path, which is how
// discardPendingImageBlock later recognises one that never received a file.
ContentBlock newBlock(BlockType type)
{
    const QUuid id = QUuid::createUuid();
    if (type.isImage())
        return ImageBlock{id, ContentAlignment::center, QString(), 400, 0};
    if (type.isTable())
        return TableBlock(id, ContentAlignment::center, 3, true, false);
    return TextBlock{id, type, ContentAlignment::leading, QString(), std::nullopt};
}

} // namespace

SlideViewModel::SlideViewModel(QObject* parent) : QObject(parent) {}

SlideViewModel::~SlideViewModel() = default;

void SlideViewModel::setFocusedContentBlockId(const std::optional<QUuid>& id)
{
    if (assign(m_focusedContentBlockId, id))
        Q_EMIT focusedContentBlockIdChanged();
}

void SlideViewModel::setNewlyCreatedBlockId(const std::optional<QUuid>& id)
{
    if (assign(m_newlyCreatedBlockId, id))
        Q_EMIT newlyCreatedBlockIdChanged();
}

void SlideViewModel::setCanvasLayout(const std::optional<CanvasLayout>& layout)
{
    if (assign(m_canvasLayout, layout))
        Q_EMIT canvasLayoutChanged();
}

void SlideViewModel::setTextFieldFocusedBlockId(const std::optional<QUuid>& id)
{
    if (assign(m_textFieldFocusedBlockId, id))
        Q_EMIT textFieldFocusedBlockIdChanged();
}

void SlideViewModel::setDraggingBlockId(const std::optional<QUuid>& id)
{
    if (assign(m_draggingBlockId, id))
        Q_EMIT draggingBlockIdChanged();
}

void SlideViewModel::setShowingImagePicker(bool showing)
{
    if (assign(m_isShowingImagePicker, showing))
        Q_EMIT isShowingImagePickerChanged(showing);
}

void SlideViewModel::setPendingImageBlockId(const std::optional<QUuid>& id)
{
    if (assign(m_pendingImageBlockId, id))
        Q_EMIT pendingImageBlockIdChanged();
}

void SlideViewModel::addContentBlock(Slide& slide, BlockType type, const std::optional<QUuid>& afterId,
                                     bool focusText)
{
    const ContentBlock block = newBlock(type);
    const QUuid id = block.id();
    const ContentBlock* after = firstBlock(std::as_const(slide), afterId);
    // The pointer's distance from the start of the list is its index, worked out before the insert
    // can move the storage: a block found at index 2 puts the new one at 3.
    if (after)
        slide.blocks.insert(after - slide.blocks.constData() + 1, block);
    else
        slide.blocks.append(block);
    if (type.isImage()) {
        // The pending id is set before the picker is shown, because the signal may run its
        // listeners at once and they can already ask which block the file is for.
        setPendingImageBlockId(id);
        setShowingImagePicker(true);
    }
    // Without a presentation view model this records no snapshot and leaves that model's focused
    // id alone.
    focusBlock(id);
    if (focusText && !type.isImage())
        setNewlyCreatedBlockId(id);
}

void SlideViewModel::insertTable(Slide& slide, qint64 rowCount, qint64 columnCount)
{
    if (rowCount < 0 || columnCount < 0)
        return;
    // The model's table comes with its header row and two empty rows; fit it to the count.
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, columnCount, true, false);
    // The minimum lets resize shorten but not lengthen. For 2 rows the initial 3 are cut to 2; for
    // 5 they stay 3 and the loop appends two through addRow. A count of 0 drops the header row as
    // well.
    table.rows.resize(qsizetype(std::min<qint64>(rowCount, table.rows.size())));
    while (table.rows.size() < rowCount)
        table.addRow(0, true);
    slide.blocks.append(table);
    setFocusedContentBlockId(table.id);
}

void SlideViewModel::discardPendingImageBlock(Slide& slide)
{
    if (!m_pendingImageBlockId)
        return;
    const QUuid pending = *m_pendingImageBlockId;
    // An empty path marks a block added for this picker run. An image being replaced still has its
    // old path, so it stays and just the pending id is cleared below.
    if (const ImageBlock* image = imageBlockIn(slide, pending); image && image->imagePath.isEmpty()) {
        removeAll(slide, pending);
        if (m_focusedContentBlockId == pending)
            clearFocus();
    }
    setPendingImageBlockId(std::nullopt);
}

void SlideViewModel::replaceFocusedImage()
{
    if (!m_focusedContentBlockId)
        return;
    // Works on the id alone, as there is no slide here to look in. If the focused block is not an
    // image, updateImagePath and discardPendingImageBlock leave it unchanged.
    setPendingImageBlockId(m_focusedContentBlockId);
    setShowingImagePicker(true);
}

void SlideViewModel::removeBlock(Slide& slide, const QUuid& blockId)
{
    removeAll(slide, blockId);
    // Focus on another block survives the removal, along with its text field state.
    if (m_focusedContentBlockId == blockId)
        clearFocus();
}

void SlideViewModel::deleteFocusedBlock(Slide& slide)
{
    if (!m_focusedContentBlockId)
        return;
    // The id is passed by reference to the field itself, so the removal has to come before
    // clearFocus empties that field.
    removeAll(slide, *m_focusedContentBlockId);
    clearFocus();
}

void SlideViewModel::focusBlock(const QUuid& blockId, PresentationViewModel* presentationViewModel)
{
    // Going from block A to B records a snapshot; focusing A again, or focusing A when nothing was
    // focused, does not. It comes before the selection changes, so the state is recorded while the
    // block being left is still the selected one.
    if (m_focusedContentBlockId && *m_focusedContentBlockId != blockId && presentationViewModel)
        presentationViewModel->saveUndoSnapshot();
    selectBlock(blockId, presentationViewModel);
}

void SlideViewModel::selectBlock(const QUuid& blockId, PresentationViewModel* presentationViewModel)
{
    setFocusedContentBlockId(blockId);
    if (presentationViewModel)
        presentationViewModel->setFocusedContentBlockId(blockId);
}

bool SlideViewModel::isBlockFocusedButNotEditing() const
{
    // Also true while a text field of some other block is being edited, since the two ids are
    // compared rather than the second merely tested for presence.
    return m_focusedContentBlockId && m_textFieldFocusedBlockId != m_focusedContentBlockId;
}

void SlideViewModel::setFocusedBlockAlignment(Slide& slide, ContentAlignment alignment)
{
    if (!m_focusedContentBlockId)
        return;
    if (ContentBlock* block = firstBlock(slide, *m_focusedContentBlockId))
        block->setContentAlignment(alignment);
}

bool SlideViewModel::isFocusedBlockType(const Slide& slide, BlockType type) const
{
    const ContentBlock* block = firstBlock(slide, m_focusedContentBlockId);
    return block && block->type() == type;
}

bool SlideViewModel::isFocusedBlockAligned(const Slide& slide, ContentAlignment alignment) const
{
    const ContentBlock* block = firstBlock(slide, m_focusedContentBlockId);
    return block && block->contentAlignment() == alignment;
}

void SlideViewModel::updateTextContent(Slide& slide, const QUuid& blockId, const QString& typed)
{
    TextBlock* block = textBlockIn(slide, blockId);
    if (!block)
        return;
    // Cut as the field cuts it, before a heading's mark comes off.
    const QString text = Presentation::cappedText(typed);
    const MarkdownParser::Result parsed = m_markdownParser.parse(text);
    if (Preferences().smartFormatting()) {
        block->content = parsed.text;
        // Without a recognised prefix the type stays, so ordinary typing in a heading does not
        // turn it back into another style.
        if (parsed.matched)
            block->type = parsed.blockType;
    } else {
        block->content = text;
    }
}

void SlideViewModel::setTextBlockType(Slide& slide, const QUuid& blockId, BlockType type)
{
    if (TextBlock* block = textBlockIn(slide, blockId))
        block->type = type;
}

void SlideViewModel::updateTextColor(Slide& slide, const QUuid& blockId, const std::optional<RGBColor>& color)
{
    if (TextBlock* block = textBlockIn(slide, blockId))
        block->overrideColor = color;
}

void SlideViewModel::updateImagePath(Slide& slide, const QUuid& blockId, const QString& path)
{
    ImageBlock* block = imageBlockIn(slide, blockId);
    if (!block)
        return;
    // The pending id is left set. A later discardPendingImageBlock finds the path filled, keeps
    // the block and clears the id.
    block->imagePath = path;
    qCDebug(logEditor).noquote() << QStringLiteral("[SlideViewModel] Updated image block path: ") + path;
}

void SlideViewModel::updateImageHeight(Slide& slide, const QUuid& blockId, double height)
{
    if (ImageBlock* block = imageBlockIn(slide, blockId))
        block->imageHeight = height;
}

void SlideViewModel::updateImageCornerRadius(Slide& slide, const QUuid& blockId, double radius)
{
    if (ImageBlock* block = imageBlockIn(slide, blockId))
        block->cornerRadius = radius;
}

void SlideViewModel::addTableRow(Slide& slide, const QUuid& blockId, qint64 index, bool atEnd)
{
    if (TableBlock* table = tableBlockIn(slide, blockId))
        table->addRow(index, atEnd);
}

void SlideViewModel::addTableColumn(Slide& slide, const QUuid& blockId, qint64 index, bool atEnd)
{
    if (TableBlock* table = tableBlockIn(slide, blockId))
        table->addColumn(index, atEnd);
}

void SlideViewModel::removeTableRow(Slide& slide, const QUuid& blockId, qint64 index)
{
    if (TableBlock* table = tableBlockIn(slide, blockId))
        table->removeRow(index);
}

void SlideViewModel::removeTableColumn(Slide& slide, const QUuid& blockId, qint64 index)
{
    if (TableBlock* table = tableBlockIn(slide, blockId))
        table->removeColumn(index);
}

void SlideViewModel::setTableHeaderRow(Slide& slide, const QUuid& blockId, bool hasHeaderRow)
{
    if (TableBlock* table = tableBlockIn(slide, blockId))
        table->hasHeaderRow = hasHeaderRow;
}

void SlideViewModel::setTableHeaderColumn(Slide& slide, const QUuid& blockId, bool hasHeaderColumn)
{
    if (TableBlock* table = tableBlockIn(slide, blockId))
        table->hasHeaderColumn = hasHeaderColumn;
}

bool SlideViewModel::moveBlock(const ContentBlockTransferable& payload, Slide& slide, qint64 targetIndex)
{
    if (slide.id != payload.sourceSlideId) {
        qCInfo(logEditor).noquote() << QStringLiteral("CONTENT BLOCK DROP ERROR: Cannot drop block from different slide");
        return false;
    }
    const qint64 source = payload.sourceBlockIndex;
    const qint64 count = slide.blocks.size();
    // A target equal to the count is valid and means the end. Positions that move nothing still
    // return true, as false is kept for a payload from another slide.
    if (source < 0 || source >= count || targetIndex == source || targetIndex < 0 || targetIndex > count)
        return true;
    const ContentBlock block = slide.blocks.takeAt(qsizetype(source));
    // Taking the block out shifts everything behind it down by one, so a target further on must
    // follow. With A B C D, source 1 and target 3, the list becomes A C D, the target 2, and the
    // result A C B D. Moving backwards needs no correction: source 3 to target 1 gives A D B C.
    if (source < targetIndex)
        --targetIndex;
    slide.blocks.insert(qsizetype(targetIndex), block);
    return true;
}

// Each setter announces its own change, so a listener to the first signal can still see the other
// two ids set. The pending image and dragged block ids are not part of the focus and stay.
void SlideViewModel::clearFocus()
{
    setFocusedContentBlockId(std::nullopt);
    setNewlyCreatedBlockId(std::nullopt);
    setTextFieldFocusedBlockId(std::nullopt);
}

} // namespace ovrin
