/*
 * Keeps the working copy of a presentation with its slide selection, focus and undo history, and
 * passes edits on to the document. A typical edit checks its arguments, saves an undo snapshot,
 * changes m_presentation, corrects the selection, emits presentationChanged and ends in
 * syncDocument. The order matters: the snapshot must hold the state before the edit, and
 * syncDocument may roll back to m_lastSynchronised. Undo and redo share restore, which exchanges
 * the current state for a recorded one. Slides are found by id or by a flat index from 0 across
 * sections and blocks, whereas slideNumber counts from 1.
 */
#include "editor/PresentationViewModel.h"

#include "model/StoredContent.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"

#include <algorithm>

namespace ovrin {

// Without a document the view model makes up an id, so undoRedoPerformed still has one to carry.
// m_lastSynchronised starts as a copy of the presentation, so a syncDocument before the first edit
// finds nothing to hand on.
PresentationViewModel::PresentationViewModel(Presentation presentation, PresentationDocument* document,
                                             EditorClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_presentation(std::move(presentation))
    , m_document(document)
    , m_documentId(document ? document->id() : QUuid::createUuid())
    , m_lastSynchronised(m_presentation)
    , m_undoManager(clock)
{
    // The undo manager asks through this reader where the person is, which lets restore bring back
    // the slide and block along with the content.
    m_undoManager.setPlaceReader([this] { return place(); });
    connect(&m_undoManager, &UndoRedoManager::historyChanged, this, &PresentationViewModel::announceHistory);
    connect(&m_undoManager, &UndoRedoManager::historyChanged, this, &PresentationViewModel::handHistoryToDocument);
    // Whether a recorded state is a step depends on the presentation it would replace.
    connect(this, &PresentationViewModel::presentationChanged, this, &PresentationViewModel::announceHistory);
    followSaves();
}

PresentationViewModel::~PresentationViewModel()
{
    // Nothing can bring back what the history held once the window is gone.
    if (m_document)
        m_document->setUndoHistory({});
}

// Replaces the working copy without an undo step, a time stamp or a sync. A caller that means it
// as an edit has to add these, and one that loads content has to reset m_lastSynchronised, as
// attachDocument does.
void PresentationViewModel::setPresentation(const Presentation& presentation)
{
    m_presentation = presentation;
    Q_EMIT presentationChanged();
}

// The index is stored without a range check. selectedSlide and place both fall back to the first
// slide when it lies outside the presentation, so a stale index does not break them.
void PresentationViewModel::setSelectedSlideIndex(qsizetype index)
{
    if (m_selectedSlideIndex == index)
        return;
    m_selectedSlideIndex = index;
    Q_EMIT selectedSlideIndexChanged(index);
}

void PresentationViewModel::setSelectedSlideHasOverflow(bool overflow)
{
    if (m_selectedSlideHasOverflow == overflow)
        return;
    m_selectedSlideHasOverflow = overflow;
    Q_EMIT selectedSlideHasOverflowChanged(overflow);
}

// The id is looked up as a story block when addStoryBlock decides where a new block goes; one that
// is no longer found there counts as none.
void PresentationViewModel::setLastInteractedBlockId(const std::optional<QUuid>& id)
{
    if (m_lastInteractedBlockId == id)
        return;
    m_lastInteractedBlockId = id;
    Q_EMIT lastInteractedBlockIdChanged();
}

// The focused block is part of place(), so it is recorded with undo states and can be focused
// again by restore.
void PresentationViewModel::setFocusedContentBlockId(const std::optional<QUuid>& id)
{
    if (m_focusedContentBlockId == id)
        return;
    m_focusedContentBlockId = id;
    Q_EMIT focusedContentBlockIdChanged();
}

void PresentationViewModel::setDocument(PresentationDocument* document)
{
    // Documents are the same when their ids are.
    const std::optional<QUuid> oldId = m_document ? std::optional(m_document->id()) : std::nullopt;
    const std::optional<QUuid> newId = document ? std::optional(document->id()) : std::nullopt;
    // A document that is let go must not keep the history of a view model that no longer edits it.
    // The test compares pointers, so another object with the same id is also a change here,
    // although documentChanged stays silent for it.
    if (m_document && m_document != document)
        m_document->setUndoHistory({});
    m_document = document;
    handHistoryToDocument();
    followSaves();
    // When the document is taken away, the last id stays, so notifications keep naming the same
    // document.
    if (newId)
        m_documentId = *newId;
    if (oldId != newId)
        Q_EMIT documentChanged();
}

void PresentationViewModel::followSaves()
{
    // Drops the connection to the document followed before; otherwise its saves would go on ending
    // bursts here. On the first call there is no connection yet and this does nothing.
    disconnect(m_documentSaving);
    if (!m_document)
        return;
    // The state a save writes is a step of its own, as in a text editor: typing on after it
    // begins the next step, so undo comes back to what the file holds and leaves it clean.
    m_documentSaving = connect(m_document, &PresentationDocument::savingStarted, this,
                               [this] { m_undoManager.endBurst(); });
}

// Hands the working copy to the document if its stored content differs from the last state handed
// on. Edits call it last, because it may put the old state back. The baseline advances even
// without a document, so the refusal check works the same for a presentation that has none.
void PresentationViewModel::syncDocument()
{
    if (sameStoredContent(m_presentation, m_lastSynchronised))
        return;
    // A state that could not be saved and opened again is no state to go on from, whichever
    // view or Director action made it. One that was already past (a presentation made whole
    // elsewhere) still takes edits, so it can be brought back within.
    if (const std::optional<QString> refusal = m_gauge.refusal(m_presentation);
        refusal && !m_gauge.refusal(m_lastSynchronised)) {
        // Listeners already heard of the refused state through the edit's own presentationChanged,
        // so they are told again after the rollback. The document never receives the refused state
        // from here.
        m_presentation = m_lastSynchronised;
        Q_EMIT presentationChanged();
        refuseEdit(QStringLiteral("With this change, %1 to save and open again. The presentation is kept as it "
                                  "was before it.")
                       .arg(*refusal));
        return;
    }
    m_lastSynchronised = m_presentation;
    if (!m_document)
        return;
    m_document->setPresentation(m_presentation);
    m_document->markEdited();
}

void PresentationViewModel::refuseEdit(const QString& why)
{
    qCWarning(logEditor).noquote() << QStringLiteral("EDIT REFUSED: ") + why;
    Q_EMIT editRefused(why);
}

// Makes the present state the baseline and empties the history, so that what is held now counts
// neither as an edit to hand on nor as something to undo.
void PresentationViewModel::resetHistory()
{
    m_lastSynchronised = m_presentation;
    m_undoManager.clearHistory();
}

void PresentationViewModel::attachDocument(PresentationDocument& document)
{
    // The document is set first, so that listeners of the signals that follow already find it in
    // place. Moving the baseline afterwards keeps the freshly loaded content from being marked as
    // edited by the next syncDocument.
    setDocument(&document);
    setPresentation(document.presentation());
    setSelectedSlideIndex(0);
    m_lastSynchronised = m_presentation;
    m_undoManager.clearHistory();
}

// Takes a state from the undo stack and leaves the present one on the redo stack; redo calls the
// same code with the stacks exchanged.
void PresentationViewModel::undo()
{
    restore(&UndoRedoManager::popUndo, &UndoRedoManager::pushRedo,
            QStringLiteral("UNDO: Restored previous presentation state"));
}

void PresentationViewModel::redo()
{
    restore(&UndoRedoManager::popRedo, &UndoRedoManager::pushUndo,
            QStringLiteral("REDO: Restored next presentation state"));
}

void PresentationViewModel::restore(std::optional<Presentation> (UndoRedoManager::*pop)(const Presentation&,
                                                                                    UndoRedoManager::Place*),
                                    void (UndoRedoManager::*push)(const Presentation&), const QString& line)
{
    // Closes a running burst of typing first, so that typing after the undo starts a step of its
    // own.
    m_undoManager.endBurst();
    // Nothing that would leave the presentation as it is counts as a step, in either direction.
    UndoRedoManager::Place placed;
    std::optional<Presentation> restored = (m_undoManager.*pop)(m_presentation, &placed);
    if (!restored)
        return;
    // Both the place and the pushed state must be taken before m_presentation is replaced, since
    // they describe what is being left.
    const UndoRedoManager::Place left = place();
    (m_undoManager.*push)(m_presentation);
    m_presentation = *restored;
    // Back where the person was as the state was recorded, else on the slide shown until now,
    // found by its id: a slide the undo took away or put back before it moves the others.
    std::optional<qsizetype> number = placed.slideId ? m_presentation.slideNumber(*placed.slideId) : std::nullopt;
    if (!number && left.slideId)
        number = m_presentation.slideNumber(*left.slideId);
    // If neither slide exists in the restored state, the index stays as it was. Example: with
    // slides A, B, C and C shown at index 2, an undo that removes A finds C as number 2 and
    // selects index 1.
    if (number)
        setSelectedSlideIndex(*number - 1);
    // The block is searched for on the slide just selected. If it is not there, the focus is left
    // alone and selectedBlockRestored is not sent.
    bool blockRestored = false;
    if (number && placed.slideId && placed.blockId) {
        for (const ContentBlock& block : selectedSlide().blocks)
            blockRestored = blockRestored || block.id() == *placed.blockId;
        if (blockRestored)
            setFocusedContentBlockId(placed.blockId);
    }
    Q_EMIT presentationChanged();
    // The restored state becomes the new baseline, so the next syncDocument compares against it
    // and not against the state that was undone.
    m_lastSynchronised = m_presentation;
    // Unlike syncDocument, the document takes the restored state even when it looks the same.
    if (m_document) {
        m_document->setPresentation(m_presentation);
        m_document->markEdited();
    }
    // For this document's editors alone: typing in another window goes on.
    NotificationCenter::shared().post(Notifications::undoRedoPerformed,
                                      {{Notifications::documentIdKey, QVariant::fromValue(m_documentId)}});
    // Sent last, once listeners have been told of the restored presentation and the focus names
    // the block.
    if (blockRestored)
        Q_EMIT selectedBlockRestored();
    qCDebug(logEditor).noquote() << line;
}

// Falls back to the first slide for an index out of range, as selectedSlide does, so the recorded
// slide is the one that method returns.
UndoRedoManager::Place PresentationViewModel::place() const
{
    const QList<Slide> slides = allSlides();
    if (slides.isEmpty())
        return {std::nullopt, m_focusedContentBlockId};
    const bool inside = m_selectedSlideIndex >= 0 && m_selectedSlideIndex < slides.size();
    return {slides[inside ? m_selectedSlideIndex : 0].id, m_focusedContentBlockId};
}

void PresentationViewModel::saveUndoSnapshot()
{
    m_undoManager.saveSnapshot(m_presentation);
}

// Ties the hold on the undo burst and the hold on the document's autosave to one handle. Both live
// until the last copy of the handle is gone; without a document the second is null.
UndoRedoManager::BurstHold PresentationViewModel::holdStep()
{
    return std::make_shared<std::pair<UndoRedoManager::BurstHold, PresentationDocument::AutosaveHold>>(
        m_undoManager.holdBurst(), m_document ? m_document->holdAutosave() : nullptr);
}

QList<Slide> PresentationViewModel::allSlides() const
{
    return m_presentation.allSlides();
}

Slide PresentationViewModel::selectedSlide() const
{
    const QList<Slide> slides = allSlides();
    if (m_selectedSlideIndex >= 0 && m_selectedSlideIndex < slides.size())
        return slides[m_selectedSlideIndex];
    if (!slides.isEmpty())
        return slides.first();
    // With no slides at all the caller gets a blank slide that is not part of the presentation.
    // Looking up its id finds nothing, which is how insertSlidesAfterSelected notices the case.
    return Slide();
}

// An unknown id leaves the selection as it is. Unlike the stepping methods below, this does not
// end the undo burst, so moveSlide can use it in the middle of an edit.
void PresentationViewModel::selectSlide(const QUuid& slideId)
{
    if (const std::optional<qsizetype> number = m_presentation.slideNumber(slideId))
        setSelectedSlideIndex(*number - 1);
}

bool PresentationViewModel::selectPreviousSlide()
{
    // The burst ends even when there is no slide to go to.
    m_undoManager.endBurst();
    if (m_selectedSlideIndex <= 0)
        return false;
    setSelectedSlideIndex(m_selectedSlideIndex - 1);
    return true;
}

bool PresentationViewModel::selectNextSlide()
{
    m_undoManager.endBurst();
    // In an empty presentation the right side is -1, so index 0 already stops here.
    if (m_selectedSlideIndex >= allSlides().size() - 1)
        return false;
    setSelectedSlideIndex(m_selectedSlideIndex + 1);
    return true;
}

bool PresentationViewModel::selectSlideAt(qsizetype index)
{
    m_undoManager.endBurst();
    const qsizetype count = allSlides().size();
    // Must come before the clamp, whose upper bound would be -1 and so lie below its lower bound,
    // which std::clamp does not allow. With five slides, a request for 99 gives index 4.
    if (count == 0)
        return false;
    index = std::clamp<qsizetype>(index, 0, count - 1);
    if (index == m_selectedSlideIndex)
        return false;
    setSelectedSlideIndex(index);
    return true;
}

// Finds the slide's place by its id and overwrites it there, whichever slide is selected. It
// records no undo step and does not sync; selectedSlideBinding does both around it.
void PresentationViewModel::updateSlide(const Slide& slide)
{
    const std::optional<SlideLocation> location = m_presentation.slideLocation(slide.id);
    if (!location)
        return;
    m_presentation.arc.sections[location->sectionIndex].blocks[location->blockIndex].slides[location->slideIndex] = slide;
    Q_EMIT presentationChanged();
    qCDebug(logEditor).noquote() << QStringLiteral("SLIDE UPDATED: ") + json::uuidText(slide.id);
}

void PresentationViewModel::updateTheme(const Theme& theme)
{
    m_undoManager.saveSnapshot(m_presentation);
    m_presentation.theme = theme;
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    syncDocument();
}

// Makes sure there is a slide to show. True means that one existed or was added; false means that
// no section has a story block to hold one, and then nothing changes.
bool PresentationViewModel::ensureDefaultSlide()
{
    const QList<StorySection>& sections = std::as_const(m_presentation).arc.sections;
    qsizetype target = -1;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        for (const StoryBlock& block : sections[s].blocks) {
            if (!block.slides.isEmpty())
                return true;
        }
        // Remembers the first section with a block, but the search goes on, since a slide in a
        // later section makes the addition needless.
        if (target < 0 && !sections[s].blocks.isEmpty())
            target = s;
    }
    if (target < 0)
        return false;
    m_undoManager.saveSnapshot(m_presentation);
    m_presentation.arc.sections[target].blocks.first().slides.append(Slide());
    setSelectedSlideIndex(0);
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    syncDocument();
    qCDebug(logEditor).noquote() << QStringLiteral("AUTO-CREATED: Default slide in first block");
    return true;
}

void PresentationViewModel::addSlideAfterSelected(const std::optional<Slide>& slide)
{
    insertSlidesAfterSelected({slide.value_or(Slide())});
}

void PresentationViewModel::insertSlidesAfterSelected(const QList<Slide>& slides)
{
    const QUuid selected = selectedSlide().id;
    // Checked before the snapshot, so that a call that inserts nothing records nothing.
    if (slides.isEmpty() || !m_presentation.slideLocation(selected))
        return;
    m_undoManager.saveSnapshot(m_presentation);
    insertSlides(selected, slides);
}

bool PresentationViewModel::addSlide(const QUuid& storyBlockId, const std::optional<Slide>& slide)
{
    const std::optional<std::pair<qsizetype, qsizetype>> position = m_presentation.storyBlockPosition(storyBlockId);
    if (!position) {
        qCInfo(logEditor).noquote() << QStringLiteral("ADD SLIDE ERROR: Could not find block with id ") + json::uuidText(storyBlockId);
        return false;
    }
    m_undoManager.saveSnapshot(m_presentation);
    const Slide added = slide.value_or(Slide());
    QList<StorySection>& sections = m_presentation.arc.sections;
    // Taken only after the snapshot. QList copies share their data until one is written to, so a
    // reference into the lists from before the copy could change the recorded state as well.
    StoryBlock& block = sections[position->first].blocks[position->second];
    block.slides.append(added);
    // Counts the slides up to the end of the target block, the new one included; less one, that is
    // its flat index. With 2 slides in the first block and 3 in the second, adding to the second
    // gives 2 + 4 - 1 = 5.
    qsizetype flatIndex = 0;
    for (qsizetype s = 0; s <= position->first; ++s) {
        const QList<StoryBlock>& blocks = sections[s].blocks;
        const qsizetype blockCount = s == position->first ? position->second + 1 : blocks.size();
        for (qsizetype b = 0; b < blockCount; ++b)
            flatIndex += blocks[b].slides.size();
    }
    flatIndex -= 1;
    setSelectedSlideIndex(flatIndex);
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    syncDocument();
    qCDebug(logEditor).noquote() << QStringLiteral("SLIDE ADDED: %1 to block %2 at global index %3")
                .arg(json::uuidText(added.id), json::uuidText(storyBlockId))
                .arg(flatIndex);
    return true;
}

bool PresentationViewModel::deleteSlide(const QUuid& slideId)
{
    const std::optional<SlideLocation> location = m_presentation.slideLocation(slideId);
    if (!location) {
        qCInfo(logEditor).noquote() << QStringLiteral("DELETE ERROR: Could not find slide to delete");
        return false;
    }
    // Read before the removal, after which the slide has no number. The lookup above succeeded, so
    // there is a value here.
    const qsizetype deletedIndex = *m_presentation.slideNumber(slideId) - 1;
    if (allSlides().size() < 2) {
        qCInfo(logEditor).noquote() << QStringLiteral("DELETE ERROR: Cannot delete the last slide in the presentation");
        return false;
    }
    m_undoManager.saveSnapshot(m_presentation);
    m_presentation.arc.sections[location->sectionIndex].blocks[location->blockIndex].slides.removeAt(
        location->slideIndex);
    adjustSelectionAfterDeletion(deletedIndex);
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    qCDebug(logEditor).noquote() << QStringLiteral("SLIDE DELETED: ") + json::uuidText(slideId);
    syncDocument();
    return true;
}

// Keeps the same slide selected when an earlier one goes: selected 3, deleted 1, gives 2. If the
// selected slide itself goes, the one before it is selected, or for index 0 the slide that moves
// up into its place.
void PresentationViewModel::adjustSelectionAfterDeletion(qsizetype deletedIndex)
{
    const qsizetype count = allSlides().size();
    if (count == 0) {
        setSelectedSlideIndex(0);
        return;
    }
    qsizetype index = m_selectedSlideIndex;
    if (index >= deletedIndex && index > 0)
        --index;
    setSelectedSlideIndex(std::min(index, count - 1));
}

void PresentationViewModel::insertSlide(const QUuid& afterId, const Slide& slide)
{
    insertSlides(afterId, {slide});
}

// Puts the slides, in their order, right behind the given one in the same story block. It saves no
// snapshot itself; insertSlidesAfterSelected does so before calling it.
void PresentationViewModel::insertSlides(const QUuid& afterId, const QList<Slide>& slides)
{
    const std::optional<SlideLocation> location = m_presentation.slideLocation(afterId);
    if (!location || slides.isEmpty())
        return;
    QList<Slide>& held = m_presentation.arc.sections[location->sectionIndex].blocks[location->blockIndex].slides;
    const qsizetype at = location->slideIndex + 1;
    held = held.first(at) + slides + held.sliced(at);
    // With the selected slide at index 2 as the anchor and three new slides, this selects index 5,
    // the last of them.
    setSelectedSlideIndex(m_selectedSlideIndex + slides.size());
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    QUuid after = afterId;
    for (const Slide& slide : slides) {
        qCDebug(logEditor).noquote() << QStringLiteral("SLIDE ADDED: %1 after %2").arg(json::uuidText(slide.id), json::uuidText(after));
        after = slide.id;
    }
    syncDocument();
}

// Moves a slide to a position in a story block, where `index` counts the target's slides after the
// moved one has been taken out. The slide shown before stays selected, even when its flat index
// changes.
bool PresentationViewModel::moveSlide(const QUuid& slideId, const QUuid& targetStoryBlockId, qsizetype index,
                                      bool appendAtEnd)
{
    const std::optional<std::pair<Slide, SlideLocation>> located = locateSlide(slideId);
    const std::optional<std::pair<qsizetype, qsizetype>> target =
        m_presentation.storyBlockPosition(targetStoryBlockId);
    if (!located || !target) {
        qCInfo(logEditor).noquote() << QStringLiteral("DRAG DROP ERROR: Could not find source slide or target block");
        return false;
    }
    // These refer to the copies made by locateSlide, not into the presentation, so they stay valid
    // once the slide is removed from its list.
    const auto& [slide, from] = *located;
    const auto [targetSection, targetBlock] = *target;
    m_undoManager.saveSnapshot(m_presentation);
    const QUuid keep = selectedSlide().id;
    QList<StorySection>& sections = m_presentation.arc.sections;
    QList<Slide>& sourceSlides = sections[from.sectionIndex].blocks[from.blockIndex].slides;
    QList<Slide>& targetSlides = sections[targetSection].blocks[targetBlock].slides;
    if (appendAtEnd)
        index = targetSlides.size();
    qCDebug(logEditor).noquote() << QStringLiteral("SLIDE MOVE: Moving slide %1 from [%2,%3,%4] to [%5,%6,%7]")
                .arg(json::uuidText(slideId))
                .arg(from.sectionIndex)
                .arg(from.blockIndex)
                .arg(from.slideIndex)
                .arg(targetSection)
                .arg(targetBlock)
                .arg(index);
    const bool sameBlock = from.sectionIndex == targetSection && from.blockIndex == targetBlock;
    sourceSlides.removeAt(from.slideIndex);
    const qsizetype remaining = targetSlides.size();
    // Within one block the removal shortens the list, so an index at the old end is pulled back:
    // with 3 slides, appending gives index 3, 2 remain, and the slide goes in at 2. In another
    // block an index past the end is refused.
    const qsizetype finalIndex = sameBlock ? std::min(index, remaining) : index;
    if (finalIndex < 0 || finalIndex > remaining) {
        // Puts the slide back where it was, so a refused move leaves the presentation unchanged.
        sourceSlides.insert(from.slideIndex, slide);
        qCInfo(logEditor).noquote() << QStringLiteral("DRAG DROP ERROR: Invalid final insertion index %1 for target block with %2 slides "
                               "after removal")
                    .arg(finalIndex)
                    .arg(remaining);
        return false;
    }
    targetSlides.insert(finalIndex, slide);
    selectSlide(keep);
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    qCDebug(logEditor).noquote() << QStringLiteral("SLIDE MOVED SUCCESS: %1 to block %2 at index %3")
                .arg(json::uuidText(slideId), json::uuidText(targetStoryBlockId))
                .arg(finalIndex);
    syncDocument();
    return true;
}

// Places the dragged slide directly before the target slide. Without a target, or with one that no
// longer exists, it goes to the start of its own block.
bool PresentationViewModel::dropSlide(const QUuid& draggedSlideId, const std::optional<QUuid>& targetSlideId)
{
    const std::optional<SlideLocation> source = m_presentation.slideLocation(draggedSlideId);
    if (!source) {
        qCInfo(logEditor).noquote() << QStringLiteral("DRAG DROP ERROR: Could not find source slide");
        return false;
    }
    const std::optional<SlideLocation> target =
        targetSlideId ? m_presentation.slideLocation(*targetSlideId) : std::nullopt;
    if (!target)
        return moveSlideToBlockStart(draggedSlideId);
    if (draggedSlideId == *targetSlideId) {
        qCInfo(logEditor).noquote() << QStringLiteral("DRAG DROP ERROR: Cannot drop slide on itself");
        return false;
    }
    // In a block A, B, C, D, dropping A on C turns index 2 into 1 and gives B, A, C, D. Dropping D
    // on B keeps index 1 and gives A, D, B, C.
    qsizetype index = target->slideIndex;
    // Removing the dragged slide first shifts the later slides of its own block down.
    if (source->blockId == target->blockId && source->slideIndex < index)
        --index;
    return moveSlide(draggedSlideId, target->blockId, index, false);
}

bool PresentationViewModel::moveSlideToBlockStart(const QUuid& slideId)
{
    const std::optional<SlideLocation> location = m_presentation.slideLocation(slideId);
    if (!location)
        return false;
    return moveSlide(slideId, location->blockId, 0, false);
}

std::optional<std::pair<Slide, SlideLocation>> PresentationViewModel::locateSlide(const QUuid& slideId) const
{
    const std::optional<SlideLocation> location = m_presentation.slideLocation(slideId);
    if (!location)
        return std::nullopt;
    return std::pair{
        m_presentation.arc.sections[location->sectionIndex].blocks[location->blockIndex].slides[location->slideIndex],
        *location};
}

Binding<Slide> PresentationViewModel::selectedSlideBinding()
{
    // The binding may outlive the view model. QPointer then turns null, so reads give a default
    // slide and writes are ignored.
    const QPointer<PresentationViewModel> self(this);
    return Binding<Slide>(
        [self] { return self ? self->selectedSlide() : Slide(); },
        [self](const Slide& slide) {
            if (!self)
                return;
            // The old state is copied before updateSlide overwrites it, because the burst snapshot
            // needs both sides of the change. The write goes by the slide's id, so a late one for
            // a slide no longer selected still reaches the right slide.
            const Presentation old = self->m_presentation;
            self->updateSlide(slide);
            self->m_undoManager.saveBurstSnapshot(old, self->m_presentation);
            self->syncDocument();
        });
}

Binding<Arc> PresentationViewModel::arcBinding()
{
    const QPointer<PresentationViewModel> self(this);
    return Binding<Arc>(
        [self] { return self ? self->m_presentation.arc : Arc(); },
        [self](const Arc& arc) {
            if (!self)
                return;
            // Views write back after every operation, a refused one too: an arc whose stored
            // content is unchanged is no edit (no stamp, no undo step, no sync).
            Presentation edited = self->m_presentation;
            edited.arc = arc;
            if (sameStoredContent(edited, self->m_presentation))
                return;
            const Presentation old = self->m_presentation;
            self->m_presentation.arc = arc;
            self->m_presentation.modifiedAt = self->m_clock.now();
            Q_EMIT self->presentationChanged();
            self->m_undoManager.saveBurstSnapshot(old, self->m_presentation);
            self->syncDocument();
        });
}

// Runs on each historyChanged and when a document is set. Both stacks count, since a redo can
// bring pictures back just as an undo can.
void PresentationViewModel::handHistoryToDocument()
{
    // The pictures a state of the history shows must outlive any other window they came from.
    if (m_document)
        m_document->setUndoHistory(m_undoManager.undoStack() + m_undoManager.redoStack());
}

// Runs after changes of the history and of the presentation. The two flags keep the last announced
// answers, so a signal goes out only when an answer changes.
void PresentationViewModel::announceHistory()
{
    // A change of the presentation after a recording is the edit that ends the redo history.
    m_undoManager.follow(m_presentation);
    const bool canUndo = m_undoManager.canUndo(m_presentation);
    const bool canRedo = m_undoManager.canRedo(m_presentation);
    if (canUndo != m_canUndo) {
        m_canUndo = canUndo;
        Q_EMIT canUndoChanged(canUndo);
    }
    if (canRedo != m_canRedo) {
        m_canRedo = canRedo;
        Q_EMIT canRedoChanged(canRedo);
    }
}

void PresentationViewModel::addStoryBlock(PredefinedBlockType kind)
{
    m_undoManager.saveSnapshot(m_presentation);
    const StoryBlock block = StoryBlock::fromPredefined(kind);
    const std::optional<std::pair<qsizetype, qsizetype>> touched =
        m_lastInteractedBlockId ? m_presentation.storyBlockPosition(*m_lastInteractedBlockId) : std::nullopt;
    // The new block goes right behind the last touched one, in the same section. With none
    // touched, or one since removed, it opens a new section at the front.
    if (touched) {
        m_presentation.arc.sections[touched->first].blocks.insert(touched->second + 1, block);
    } else {
        // Every predefined kind's category ("hook" ... "close") names a section type.
        const StorySectionType type =
            StorySectionType::fromLegacyName(block.category.text()).value_or(StorySectionType::hook);
        m_presentation.arc.sections.prepend(StorySection{QUuid::createUuid(), type, {block}});
    }
    // Makes the new block the touched one, so several added in a row line up in the order of
    // adding.
    setLastInteractedBlockId(block.id);
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    syncDocument();
}

// Looks at the first section only: if that has no blocks, there is no value even when later
// sections have some.
std::optional<StoryBlock> PresentationViewModel::firstStoryBlock() const
{
    const QList<StorySection>& sections = m_presentation.arc.sections;
    if (sections.isEmpty() || sections.first().blocks.isEmpty())
        return std::nullopt;
    return sections.first().blocks.first();
}

// Gives copies of the blocks before and after the given one. At either end that side stays empty,
// and an unknown id leaves both empty.
PresentationViewModel::StoryBlockNeighbours
PresentationViewModel::neighbouringStoryBlocks(const QUuid& storyBlockId) const
{
    const QList<StoryBlock> blocks = m_presentation.arc.allBlocks();
    const auto it =
        std::find_if(blocks.cbegin(), blocks.cend(), [&](const StoryBlock& b) { return b.id == storyBlockId; });
    if (it == blocks.cend())
        return {};
    const qsizetype i = it - blocks.cbegin();
    StoryBlockNeighbours neighbours;
    if (i >= 1)
        neighbours.previous = blocks[i - 1];
    if (i < blocks.size() - 1)
        neighbours.next = blocks[i + 1];
    return neighbours;
}

// Exchanges all slides of one story block as a single undo step; an unknown block changes and
// records nothing.
void PresentationViewModel::replaceSlides(const QUuid& storyBlockId, const QList<Slide>& slides)
{
    const std::optional<std::pair<qsizetype, qsizetype>> position = m_presentation.storyBlockPosition(storyBlockId);
    if (!position)
        return;
    m_undoManager.saveSnapshot(m_presentation);
    m_presentation.arc.sections[position->first].blocks[position->second].slides = slides;
    // Needs the new slides in place, and comes before presentationChanged so that listeners find
    // the matching selection.
    selectFirstSlide(storyBlockId);
    m_presentation.modifiedAt = m_clock.now();
    Q_EMIT presentationChanged();
    syncDocument();
}

// The flat index of a block's first slide is the number of slides in the blocks before it: after
// blocks of 2 and 3 slides it is 5. An unknown id leaves the selection alone.
void PresentationViewModel::selectFirstSlide(const QUuid& storyBlockId)
{
    qsizetype slidesBefore = 0;
    for (const StorySection& section : std::as_const(m_presentation.arc.sections)) {
        for (const StoryBlock& block : section.blocks) {
            if (block.id == storyBlockId) {
                setSelectedSlideIndex(slidesBefore);
                return;
            }
            slidesBefore += block.slides.size();
        }
    }
}

} // namespace ovrin
