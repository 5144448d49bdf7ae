#pragma once

#include "editor/ClipboardRecords.h"
#include "editor/Pasteboard.h"
#include "model/ContentBlock.h"
#include "model/Slide.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Copy and paste of content blocks and slides through the clipboard, as the records of
// ClipboardRecords.h in compact JSON. Pasting hands out fresh copies in which every slide
// and every block has a new id, so a presentation never holds one id twice. Clipboard bytes
// are outside input: what does not decode gives a line and no value, a pasted table is
// reshaped to a full grid, and nothing read there can crash or half-fill a result.
// Main thread only.
class PasteboardService {
public:
    struct PastedContentBlocks {
        QList<ContentBlock> blocks;
        QUuid sourceSlideId;
    };

    explicit PasteboardService(Pasteboard& pasteboard);

    // Over the desktop's clipboard; kept for the life of the process.
    static PasteboardService& shared();

    Pasteboard& pasteboard() const { return m_pasteboard; }

    // The blocks of the content-block record, in record order, each with a new id; an entry
    // that does not decode as the kind its type names is left out. No value when the
    // clipboard holds no such record (silently) or bytes that are not one (with a line).
    std::optional<PastedContentBlocks> pasteContentBlocks() const;
    // The slides of the slide record, in order, each with a new id and new block ids; a
    // slide left without blocks gets the starter blocks of a new slide.
    std::optional<QList<Slide>> pasteSlides() const;

    // The copy commands' writes: clear the clipboard, then store the one record. A record
    // that cannot be encoded writes nothing and gives false.
    bool copyContentBlocks(const ContentBlockClipboardData& record);
    bool copySlides(const SlideClipboardData& record);

    // The pictures (working copies) the last record this service wrote shows: a document that
    // goes leaves them in place for a paste. Kept until the next copy, whoever took the clipboard
    // since: looking would wait on the program that did.
    const QSet<QString>& copiedPictures() const { return m_copiedPictures; }

private:
    // Takes the pictures `blocks` show as those of the record on the clipboard.
    void holdPictures(const QList<ContentBlock>& blocks);

    Pasteboard& m_pasteboard;
    QSet<QString> m_copiedPictures;
};

} // namespace ovrin
