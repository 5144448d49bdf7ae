/*
 * Carries out edits and drops on a caller's list of story sections. An edit first turns ids into
 * list positions, refuses with a log line if something it needs is missing, and only then changes
 * the list. Block payloads are matched by the block's id in its source section, whole-section
 * payloads by the index recorded in them. Target indexes count gaps in the list as it stands
 * before the dragged item is taken out, so a move within one list steps down by one when the item
 * leaves from before its target.
 */
#include "editor/ArcViewModel.h"

#include "model/Presentation.h"
#include "model/StoryBlock.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <algorithm>

namespace ovrin {

namespace {

QString idText(const QUuid& id)
{
    return json::uuidText(id);
}

// Positions by id; -1 when there is none.
qsizetype sectionIndex(const QList<StorySection>& sections, const QUuid& id)
{
    // The first match wins. Only ids are compared, so a section whose type or blocks have changed
    // since is still found.
    const auto it = std::find_if(sections.cbegin(), sections.cend(), [&](const StorySection& s) { return s.id == id; });
    return it == sections.cend() ? -1 : it - sections.cbegin();
}

// Looks in this one section only, so a block that has moved to another section counts as absent
// here.
qsizetype blockIndex(const StorySection& section, const QUuid& id)
{
    const auto it = std::find_if(section.blocks.cbegin(), section.blocks.cend(),
                                 [&](const StoryBlock& b) { return b.id == id; });
    return it == section.blocks.cend() ? -1 : it - section.blocks.cbegin();
}

// An index the caller passes, bounded to the positions a list of `count` offers.
qsizetype bounded(qint64 index, qsizetype count)
{
    // Clamped in 64 bits before the cast, so a huge index cannot wrap. With a count of 3, an index
    // of 9 gives 3 (the end) and -2 gives 0.
    return qsizetype(std::clamp<qint64>(index, 0, count));
}

// A whole section's payload still describes the arc: its section sits at its recorded index.
bool sourceStillThere(const StorySectionTransferable& payload, const QList<StorySection>& sections)
{
    const qint64 s = payload.sourceSectionIndex;
    // The range tests come first because the subscript needs a valid position. With three
    // sections, a recorded index of 3 is refused without reading the list, and index 1 passes only
    // if the section there still has the payload's id.
    return s >= 0 && s < sections.size() && sections[qsizetype(s)].id == payload.sectionId;
}

// Takes the dragged block (the payload's first) out of its source section when that section
// still holds it; reports whether it did.
bool removeFromSource(const StorySectionTransferable& payload, QList<StorySection>& sections)
{
    // A payload without a source section has nothing to take out. That is no refusal: both callers
    // go on and insert the payload's blocks.
    if (!payload.sourceSectionId)
        return false;
    const qsizetype s = sectionIndex(sections, *payload.sourceSectionId);
    if (s < 0)
        return false;
    // first() needs a non-empty list; createSection and dropBlocks turn away an empty payload
    // before they call here.
    const qsizetype b = blockIndex(sections[s], payload.blocks.first().id);
    if (b < 0)
        return false;
    // Only the block goes. The section keeps its place in the list, so section positions a caller
    // looked up earlier stay valid.
    sections[s].blocks.removeAt(b);
    return true;
}

// The section a drop lands in; -1 with its line when it is gone.
qsizetype dropTarget(const QList<StorySection>& sections, const QUuid& targetSectionId)
{
    const qsizetype t = sectionIndex(sections, targetSectionId);
    if (t < 0)
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Target section %1 not found").arg(idText(targetSectionId));
    return t;
}

// `at` must lie between 0 and the block count, which callers ensure with bounded. Adding k keeps
// the payload's order: with blocks A, B and `at` 1, new blocks X, Y land at 1 and 2 and B moves to
// 3.
void insertBlocks(StorySection& section, qsizetype at, const QList<StoryBlock>& blocks)
{
    for (qsizetype k = 0; k < blocks.size(); ++k)
        section.blocks.insert(at + k, blocks[k]);
}

} // namespace

void ArcViewModel::addSection(QList<StorySection>& sections, StorySectionType type,
                              const std::optional<QUuid>& afterId) const
{
    StorySection section{QUuid::createUuid(), type, {}};
    // An afterId that matches no section ends up as -1, just like no afterId, so the new section
    // goes to the end and nothing is refused.
    const qsizetype after = afterId ? sectionIndex(sections, *afterId) : -1;
    if (after >= 0)
        sections.insert(after + 1, section);
    else
        sections.append(section);
}

bool ArcViewModel::removeSection(QList<StorySection>& sections, const QUuid& sectionId) const
{
    const qsizetype s = sectionIndex(sections, sectionId);
    if (s < 0) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC ERROR: Could not find section with ID ") + idText(sectionId);
        return false;
    }
    sections.removeAt(s);
    qCDebug(logEditor).noquote() << QStringLiteral("SECTION REMOVED: ") + idText(sectionId);
    return true;
}

void ArcViewModel::addStoryBlock(QList<StorySection>& sections, const QUuid& sectionId, PredefinedBlockType kind,
                                 const std::optional<QUuid>& afterBlockId) const
{
    const qsizetype s = sectionIndex(sections, sectionId);
    if (s < 0) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC ERROR: Could not find section with ID ") + idText(sectionId);
        return;
    }
    // Built after the section check, so a refused call creates no block.
    const StoryBlock block = StoryBlock::fromPredefined(kind);
    StorySection& section = sections[s];
    // An unknown afterBlockId, such as that of a block in another section, means the end of this
    // section rather than a refusal.
    const qsizetype after = afterBlockId ? blockIndex(section, *afterBlockId) : -1;
    if (after >= 0)
        section.blocks.insert(after + 1, block);
    else
        section.blocks.append(block);
    qCDebug(logEditor).noquote() << QStringLiteral("STORY BLOCK ADDED: %1 to section %2").arg(idText(block.id), idText(sectionId));
}

bool ArcViewModel::removeStoryBlock(QList<StorySection>& sections, const QUuid& sectionId, const QUuid& blockId) const
{
    const qsizetype s = sectionIndex(sections, sectionId);
    if (s < 0) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC ERROR: Could not find section with ID ") + idText(sectionId);
        return false;
    }
    const qsizetype b = blockIndex(sections[s], blockId);
    if (b < 0) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC ERROR: Could not find block with ID %1 in section %2")
                    .arg(idText(blockId), idText(sectionId));
        return false;
    }
    sections[s].blocks.removeAt(b);
    qCDebug(logEditor).noquote() << QStringLiteral("STORY BLOCK REMOVED: %1 from section %2").arg(idText(blockId), idText(sectionId));
    return true;
}

void ArcViewModel::updateMainIdea(QList<StorySection>& sections, const QUuid& sectionId, const QUuid& blockId,
                                  const QString& mainIdea) const
{
    const qsizetype s = sectionIndex(sections, sectionId);
    // A missing section is turned into a missing block, so one check and one message cover both
    // cases and the list is not subscripted with -1.
    const qsizetype b = s < 0 ? -1 : blockIndex(sections[s], blockId);
    if (b < 0) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC ERROR: Could not find block %1 in section %2")
                    .arg(idText(blockId), idText(sectionId));
        return;
    }
    // Goes through the same capping as the title and author in the presentation info form, so the
    // stored text can differ from the one passed in.
    sections[s].blocks[b].mainIdea = Presentation::cappedText(mainIdea);
    qCDebug(logEditor).noquote() << QStringLiteral("STORY BLOCK UPDATED: %1 main idea updated").arg(idText(blockId));
}

// Takes the dragged block out of its old section, then wraps the payload's blocks in a new section
// with a fresh id and the payload's section type. If the source no longer holds the block, nothing
// is removed and the payload's copies are inserted all the same.
bool ArcViewModel::createSection(const StorySectionTransferable& payload, QList<StorySection>& sections,
                                 qint64 targetSectionIndex) const
{
    if (payload.blocks.isEmpty()) {
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Transient section has no blocks");
        return false;
    }
    // A true result implies that sourceSectionId is set, which the dereference in the log line
    // depends on.
    if (removeFromSource(payload, sections)) {
        qCDebug(logEditor).noquote() << QStringLiteral("BLOCK REMOVED: Removed block %1 from source section %2")
                    .arg(idText(payload.blocks.first().id), idText(*payload.sourceSectionId));
    }
    // The source section stays even when it is now empty, so the count is as before.
    const qsizetype q = bounded(targetSectionIndex, sections.size());
    sections.insert(q, StorySection{QUuid::createUuid(), payload.sectionType, payload.blocks});
    qCDebug(logEditor).noquote() << QStringLiteral("SECTION CREATED: New %1 section at index %2 with %3 block(s)")
                .arg(payload.sectionType.title())
                .arg(q)
                .arg(payload.blocks.size());
    return true;
}

// Looks up the target before touching anything, so a vanished target leaves the source section as
// it was. The source id then picks the path: the target's own id means one block is reordered,
// anything else means the blocks come in from outside.
bool ArcViewModel::dropBlocks(const StorySectionTransferable& payload, QList<StorySection>& sections,
                              const QUuid& targetSectionId, qint64 targetBlockIndex) const
{
    if (payload.blocks.isEmpty()) {
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Transient section has no blocks to merge");
        return false;
    }
    const qsizetype t = dropTarget(sections, targetSectionId);
    if (t < 0)
        return false;

    // An empty sourceSectionId never equals an id, so a payload without a source skips the
    // reordering and is inserted further down.
    if (payload.sourceSectionId == targetSectionId) {
        QList<StoryBlock>& blocks = sections[t].blocks;
        const qsizetype s = blockIndex(sections[t], payload.blocks.first().id);
        if (s < 0) {
            qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Could not find source block for reordering");
            return false;
        }
        // A target of s + 1, the gap right behind the block, is not caught here, but it works out
        // to s below and the block returns to its place.
        if (s == targetBlockIndex) {
            qCDebug(logEditor).noquote() << QStringLiteral("BLOCK REORDER: No change needed, already at position %1").arg(targetBlockIndex);
            return true;
        }
        // The section's own block moves, not the payload's copy of it.
        const StoryBlock moved = blocks.takeAt(s);
        // Taking the block out shifts later ones down by one, hence the step back when moving
        // towards the end. In A B C D, moving A (0) to target 3 gives p = 2 and B C A D; moving D
        // (3) to target 1 keeps p = 1 and gives A D B C. The size is read after takeAt, so a
        // target past the end lands last.
        const qsizetype p = bounded(s < targetBlockIndex ? targetBlockIndex - 1 : targetBlockIndex, blocks.size());
        blocks.insert(p, moved);
        qCDebug(logEditor).noquote() << QStringLiteral("BLOCK REORDERED: Within section %1 from index %2 to %3")
                    .arg(idText(targetSectionId))
                    .arg(s)
                    .arg(p);
        return true;
    }

    if (removeFromSource(payload, sections))
        qCDebug(logEditor).noquote() << QStringLiteral("BLOCK MOVED: Removed from source section ") + idText(*payload.sourceSectionId);
    // t still holds, since the removal took out a block and not a section. The source was a
    // different section, so targetBlockIndex needs no step back here.
    StorySection& target = sections[t];
    const qsizetype q = bounded(targetBlockIndex, target.blocks.size());
    insertBlocks(target, q, payload.blocks);
    qCDebug(logEditor).noquote() << QStringLiteral("BLOCKS MERGED: %1 block(s) merged into section %2 at index %3")
                .arg(payload.blocks.size())
                .arg(idText(targetSectionId))
                .arg(q);
    return true;
}

void ArcViewModel::reorderSections(QList<StorySection>& sections, qint64 sourceIndex, qint64 targetIndex) const
{
    const qint64 n = sections.size();
    if (sourceIndex < 0 || sourceIndex >= n) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC REORDER ERROR: Invalid source index %1").arg(sourceIndex);
        return;
    }
    // Indexes out of range are refused here, whereas block drops pull them into range. A target
    // equal to n is valid: it is the gap behind the last section.
    if (targetIndex < 0 || targetIndex > n) {
        qCInfo(logEditor).noquote() << QStringLiteral("ARC REORDER ERROR: Invalid target index %1").arg(targetIndex);
        return;
    }
    if (sourceIndex == targetIndex) {
        qCDebug(logEditor).noquote() << QStringLiteral("ARC REORDER: No change needed, source equals target (%1)").arg(sourceIndex);
        return;
    }
    const StorySection moved = sections.takeAt(qsizetype(sourceIndex));
    // n was read before takeAt, so n - 1 is the count now and the last place to insert. With four
    // sections, moving 1 to target 3 gives p = 2, 1 to target 4 gives 3, and 3 to target 1 stays
    // 1.
    const qint64 p = std::clamp<qint64>(sourceIndex < targetIndex ? targetIndex - 1 : targetIndex, 0, n - 1);
    sections.insert(qsizetype(p), moved);
    qCDebug(logEditor).noquote() << QStringLiteral("SECTION REORDERED: Moved section from index %1 to %2 (target was %3)")
                .arg(sourceIndex)
                .arg(p)
                .arg(targetIndex);
}

// reorderSections goes by index alone, so the id check has to come first: if the arc changed
// during the drag, the recorded index could now name another section.
bool ArcViewModel::moveSection(const StorySectionTransferable& payload, QList<StorySection>& sections,
                               qint64 targetSectionIndex) const
{
    if (!sourceStillThere(payload, sections)) {
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Source section validation failed");
        return false;
    }
    // Accepted even when the reorder refuses or finds nothing to do.
    reorderSections(sections, payload.sourceSectionIndex, targetSectionIndex);
    return true;
}

// Every refusal comes before the first change, so the blocks cannot join the target while the
// source section stays behind.
bool ArcViewModel::mergeSections(const StorySectionTransferable& payload, QList<StorySection>& sections,
                                 const QUuid& targetSectionId, qint64 targetBlockIndex) const
{
    if (payload.blocks.isEmpty()) {
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Persistent section has no blocks to merge");
        return false;
    }
    const qsizetype t = dropTarget(sections, targetSectionId);
    if (t < 0)
        return false;
    if (!sourceStillThere(payload, sections)) {
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Source section validation failed for merge");
        return false;
    }
    if (payload.sectionId == targetSectionId) {
        qCInfo(logEditor).noquote() << QStringLiteral("SECTION DROP ERROR: Cannot merge section into itself");
        return false;
    }
    // Blocks go in before the source section goes out, because t was looked up with that section
    // still in the list. With the source at 0 and the target at 2, removing first would leave the
    // target at 1.
    StorySection& target = sections[t];
    // The payload's copies join the target; the source section's own blocks go away with it in the
    // removal below.
    insertBlocks(target, bounded(targetBlockIndex, target.blocks.size()), payload.blocks);
    sections.removeAt(qsizetype(payload.sourceSectionIndex));
    qCDebug(logEditor).noquote() << QStringLiteral("SECTIONS MERGED: %1 block(s) merged from section %2 into %3, source section removed")
                .arg(payload.blocks.size())
                .arg(idText(payload.sectionId), idText(targetSectionId));
    return true;
}

} // namespace ovrin
