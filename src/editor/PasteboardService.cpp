#include "editor/PasteboardService.h"

#include "document/ImagePickerService.h"
#include "model/Presentation.h"
#include "model/TransferType.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"

namespace ovrin {

namespace {

// A pasted block: a new id and every other field as decoded; a table reshaped to a full grid;
// its texts cut to what a presentation holds, as a file read back would cut them.
ContentBlock pastedCopy(ContentBlock block)
{
    const QUuid id = QUuid::createUuid();
    if (TextBlock* text = block.textBlock()) {
        text->id = id;
        text->content = Presentation::cappedText(text->content);
    } else if (ImageBlock* image = block.imageBlock()) {
        image->id = id;
    } else if (TableBlock* table = block.tableBlock()) {
        *table = table->normalized();
        table->id = id;
        for (QList<TableCell>& row : table->rows) {
            for (TableCell& cell : row)
                cell.content = Presentation::cappedText(cell.content);
        }
    }
    return block;
}

Slide pastedCopy(const Slide& slide)
{
    QList<ContentBlock> blocks;
    for (const ContentBlock& block : slide.blocks)
        blocks.append(pastedCopy(block));
    // The public constructor gives a slide left without blocks the starter blocks.
    return Slide(QUuid::createUuid(), blocks, slide.contentArrangement, slide.overrideColor, slide.usesAltScheme);
}

template <class Record>
std::optional<Record> decoded(const QByteArray& bytes)
{
    try {
        return Record::fromJson(json::parse(bytes));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// Qt writes a number that is not finite as null, so encoding never fails outright; a record
// whose bytes would not read back whole counts as one that could not be encoded. This keeps
// a cut from deleting a block that could never be pasted.
bool readsBack(const QByteArray& bytes, const ContentBlockClipboardData& record)
{
    const std::optional<ContentBlockClipboardData> read = decoded<ContentBlockClipboardData>(bytes);
    if (!read || read->blocks.size() != record.blocks.size())
        return false;
    try {
        for (const SerializedBlock& entry : read->blocks)
            entry.block();
    } catch (const json::DecodingError&) {
        return false;
    }
    return true;
}

bool readsBack(const QByteArray& bytes, const SlideClipboardData& record)
{
    const std::optional<SlideClipboardData> read = decoded<SlideClipboardData>(bytes);
    if (!read || read->slides.size() != record.slides.size())
        return false;
    for (qsizetype i = 0; i < record.slides.size(); ++i) {
        if (read->slides[i].blocks.size() != record.slides[i].blocks.size())
            return false;
    }
    return true;
}

// The record stored under `type`: no value without one, and the failure line and no value
// for bytes that are not one.
template <class Record>
std::optional<Record> read(const Pasteboard& pasteboard, const QString& type, const QString& failure)
{
    const std::optional<QByteArray> bytes = pasteboard.data(type);
    if (!bytes)
        return std::nullopt;
    std::optional<Record> record = decoded<Record>(*bytes);
    if (!record)
        qCInfo(logEditor).noquote() << failure;
    return record;
}

template <class Record>
bool write(Pasteboard& pasteboard, const QString& type, const Record& record)
{
    const QByteArray bytes = json::compact(record.toJson());
    if (!readsBack(bytes, record))
        return false;
    pasteboard.replace(type, bytes);
    return true;
}

} // namespace

PasteboardService::PasteboardService(Pasteboard& pasteboard)
    : m_pasteboard(pasteboard)
{
}

PasteboardService& PasteboardService::shared()
{
    return SharedInstance<PasteboardService>::get([] {
        auto* service = new PasteboardService(*new SystemPasteboard);
        // The pictures of what this process copied stay while the clipboard may hold them.
        ImagePickerService::setHeldElsewhere([] { return PasteboardService::shared().copiedPictures(); });
        return service;
    });
}

std::optional<PasteboardService::PastedContentBlocks> PasteboardService::pasteContentBlocks() const
{
    const auto record = read<ContentBlockClipboardData>(
        m_pasteboard, TransferType::contentBlock(),
        QStringLiteral("[PasteboardService] Failed to decode content blocks from pasteboard"));
    if (!record)
        return std::nullopt;
    PastedContentBlocks pasted{{}, record->sourceSlideId};
    for (const SerializedBlock& entry : record->blocks) {
        try {
            pasted.blocks.append(pastedCopy(entry.block()));
        } catch (const json::DecodingError&) {
            // Data that is not the kind its type names: this entry is left out.
        }
    }
    qCDebug(logEditor).noquote() << QStringLiteral("[PasteboardService] Read %1 content block(s) from pasteboard").arg(pasted.blocks.size());
    return pasted;
}

std::optional<QList<Slide>> PasteboardService::pasteSlides() const
{
    const auto record = read<SlideClipboardData>(
        m_pasteboard, TransferType::slide(), QStringLiteral("[PasteboardService] Failed to decode slides from pasteboard"));
    if (!record)
        return std::nullopt;
    QList<Slide> slides;
    for (const Slide& slide : record->slides)
        slides.append(pastedCopy(slide));
    qCDebug(logEditor).noquote() << QStringLiteral("[PasteboardService] Read %1 slide(s) from pasteboard").arg(slides.size());
    return slides;
}

bool PasteboardService::copyContentBlocks(const ContentBlockClipboardData& record)
{
    QList<ContentBlock> blocks;
    for (const SerializedBlock& entry : record.blocks) {
        try {
            blocks.append(entry.block());
        } catch (const json::DecodingError&) {
            // What cannot be decoded shows no picture.
        }
    }
    if (!write(m_pasteboard, TransferType::contentBlock(), record))
        return false;
    holdPictures(blocks);
    return true;
}

bool PasteboardService::copySlides(const SlideClipboardData& record)
{
    QList<ContentBlock> blocks;
    for (const Slide& slide : record.slides)
        blocks.append(slide.blocks);
    if (!write(m_pasteboard, TransferType::slide(), record))
        return false;
    holdPictures(blocks);
    return true;
}

void PasteboardService::holdPictures(const QList<ContentBlock>& blocks)
{
    m_copiedPictures.clear();
    for (const ContentBlock& block : blocks) {
        if (const ImageBlock* image = block.imageBlock(); image && !image->imagePath.isEmpty())
            m_copiedPictures.insert(image->imagePath);
    }
}

} // namespace ovrin
