#pragma once

#include "document/PackageLimits.h"
#include "document/PresentationDocument.h"
#include "editor/Binding.h"
#include "editor/EditorClock.h"
#include "editor/UndoRedoManager.h"
#include "model/Arc.h"
#include "model/PredefinedBlockType.h"
#include "model/Presentation.h"
#include "model/Slide.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace ovrin {

// The state behind one editor window: the presentation being edited, the selected slide,
// the story and content blocks last worked on, and the open document that receives the
// edits. Views read its fields and call its operations; an edit changes the presentation,
// records undo snapshots and then copies the presentation into the document, which counts
// as edited while its stored content differs from its file's. `presentation` announces
// every assignment and mutation, every other field only a real change. Main thread only.
class PresentationViewModel : public QObject {
    Q_OBJECT
public:
    PresentationViewModel(Presentation presentation, PresentationDocument* document,
                          EditorClock& clock = EditorClock::system(), QObject* parent = nullptr);
    ~PresentationViewModel() override;

    const Presentation& presentation() const { return m_presentation; }
    // Replaces the presentation whole, as the Director chat does; nothing is recorded or synced.
    void setPresentation(const Presentation& presentation);
    // A position in allSlides(); it may lie outside, and selectedSlide() then falls back.
    qsizetype selectedSlideIndex() const { return m_selectedSlideIndex; }
    void setSelectedSlideIndex(qsizetype index);
    bool selectedSlideHasOverflow() const { return m_selectedSlideHasOverflow; }
    void setSelectedSlideHasOverflow(bool overflow);
    const std::optional<QUuid>& lastInteractedBlockId() const { return m_lastInteractedBlockId; }
    void setLastInteractedBlockId(const std::optional<QUuid>& id);
    const std::optional<QUuid>& focusedContentBlockId() const { return m_focusedContentBlockId; }
    void setFocusedContentBlockId(const std::optional<QUuid>& id);
    // The document receiving the edits; null once the registry has let it go.
    PresentationDocument* document() const { return m_document; }
    // The editor's key in commands and notifications: the id of the open document it edits (an
    // editor without one has an id of its own). Never the presentation's stored id, which two
    // copies of one file share.
    const QUuid& documentId() const { return m_documentId; }
    // What the document was last given, or the state it started from or was saved with.
    const Presentation& lastSynchronised() const { return m_lastSynchronised; }
    UndoRedoManager& undoManager() { return m_undoManager; }
    const UndoRedoManager& undoManager() const { return m_undoManager; }

    // Copies the presentation into the document when its stored content differs from what
    // was last synchronised (the dates alone never count); the document is then dirty unless
    // that content is its file's (PresentationDocument::markEdited). Every edit ends here: one
    // that takes the presentation past what can be saved and opened again (PackageLimits) is
    // taken back, the presentation announced as it was, and refused (editRefused) with its reason.
    void syncDocument();
    // Says why an edit was not made, through editRefused, and in the log.
    void refuseEdit(const QString& why);
    // Takes the current presentation as synchronised and empties both stacks (after a save).
    void resetHistory();
    // Edits `document` from now on, starting from its presentation with an empty history.
    void attachDocument(PresentationDocument& document);
    // Each changes the presentation or does nothing at all; canUndo and canRedo tell which.
    // The selection goes back to where the person was as the restored state was recorded (the
    // slide, and the block selected on it when it is there), else stays on the slide it was on;
    // a slide that neither finds leaves the selected position as it is.
    void undo();
    void redo();
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    // Records the current presentation at once; the burst under way ends.
    void saveUndoSnapshot();
    // While any copy lives, the edit under way stays one undo step (UndoRedoManager::holdBurst)
    // and the document's autosave writes nothing: a state the person is still making (an empty
    // placeholder waiting while a panel is open) is no state for the file to hold, since no undo
    // comes back to it.
    [[nodiscard]] UndoRedoManager::BurstHold holdStep();

    // The slides of every story block of every section, in flat order.
    QList<Slide> allSlides() const;
    // The slide at selectedSlideIndex, else the first slide, else a new default slide that
    // is not stored (another id on every call).
    Slide selectedSlide() const;
    // Selects the first slide with this id; an unknown id changes nothing.
    void selectSlide(const QUuid& slideId);
    // Each ends the burst under way and reports whether the selection moved.
    bool selectPreviousSlide();
    bool selectNextSlide();
    // The slide at this flat position, or the nearest end of the slides.
    bool selectSlideAt(qsizetype index);

    // Replaces the first slide with the slide's id; an unknown id changes nothing.
    // No snapshot, stamp or sync: callers do those.
    void updateSlide(const Slide& slide);

    // Structural slide edits. Each that changes something records a snapshot of the
    // presentation as it was first (which ends the burst under way), stamps
    // modifiedAt, syncs the document and prints its line; a refusal prints its line and
    // changes nothing. Ids in lines are upper-case UUID text.
    void updateTheme(const Theme& theme);
    // Adds a default slide to the first story block when no block has a slide; false when
    // the arc has no story block at all.
    bool ensureDefaultSlide();
    // Inserts the slide, or a default one, after the selected slide. Nothing is inserted
    // when the presentation has no slide.
    void addSlideAfterSelected(const std::optional<Slide>& slide = std::nullopt);
    // Appends the slide, or a default one, to a story block and selects it.
    bool addSlide(const QUuid& storyBlockId, const std::optional<Slide>& slide = std::nullopt);
    // Refuses the last slide of the presentation; a story block may lose its only slide.
    bool deleteSlide(const QUuid& slideId);
    // Keeps the selection on a sensible slide once the slide at `deletedIndex` is gone.
    void adjustSelectionAfterDeletion(qsizetype deletedIndex);
    // Inserts the slides, in order, after the selected slide as one edit: one snapshot, one
    // undo step however many they are (a paste), the last of them selected. Nothing, and no
    // snapshot, without slides or a story block holding the selected slide.
    void insertSlidesAfterSelected(const QList<Slide>& slides);
    // Inserts after the slide with `afterId`, in order, and raises the selected index by as
    // many, whichever slide was selected. Takes no snapshot: callers take one first.
    void insertSlides(const QUuid& afterId, const QList<Slide>& slides);
    void insertSlide(const QUuid& afterId, const Slide& slide);
    // Moves a slide to `index` of a story block (within its own block, counted once it is
    // removed). The selected slide stays selected. An index outside the block puts the slide
    // back, but the snapshot already taken stays.
    bool moveSlide(const QUuid& slideId, const QUuid& targetStoryBlockId, qsizetype index, bool appendAtEnd);
    // Puts the dragged slide right before the target slide; with no target, or one no slide
    // has, at the start of its own story block.
    bool dropSlide(const QUuid& draggedSlideId, const std::optional<QUuid>& targetSlideId);
    bool moveSlideToBlockStart(const QUuid& slideId);
    // The first slide with this id and where it lies, found in one walk.
    std::optional<std::pair<Slide, SlideLocation>> locateSlide(const QUuid& slideId) const;

    // Write-backs of the slide editor and the arc board: continuous edits, so a burst of
    // writes of one field (typing in one text) is one undo step holding the presentation from
    // before its first write, and a write that changes anything else is a step of its own
    // (UndoRedoManager::saveBurstSnapshot); each write synchronises the document. A write of
    // the arc also stamps modifiedAt; a write of the slide does not. Writing an arc of the
    // same stored content changes nothing at all; writing a slide that no slide has (the
    // stand-in the canvas shows while there is none), or the slide as it is, records nothing
    // and keeps the redo history.
    Binding<Slide> selectedSlideBinding();
    Binding<Arc> arcBinding();

Q_SIGNALS:
    void presentationChanged();
    void selectedSlideIndexChanged(qsizetype index);
    void selectedSlideHasOverflowChanged(bool overflow);
    void lastInteractedBlockIdChanged();
    void focusedContentBlockIdChanged();
    void documentChanged();
    // An undo or redo selected again the block that was selected as the restored state was
    // recorded (focusedContentBlockId): the screen that holds the keys puts them on it.
    void selectedBlockRestored();
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    // An edit was not made; `why` says so in a sentence or two, for an alert of the window.
    void editRefused(const QString& why);

private:
    void setDocument(PresentationDocument* document);
    // Follows the saves of the document it edits now.
    void followSaves();
    // Undo and redo: the popped state takes the place of the current one, which is pushed.
    void restore(std::optional<Presentation> (UndoRedoManager::*pop)(const Presentation&, UndoRedoManager::Place*),
                 void (UndoRedoManager::*push)(const Presentation&), const QString& line);
    // Where the person is now, recorded with each undo state.
    UndoRedoManager::Place place() const;
    void announceHistory();

    EditorClock& m_clock;
    Presentation m_presentation;
    qsizetype m_selectedSlideIndex = 0;
    bool m_selectedSlideHasOverflow = false;
    std::optional<QUuid> m_lastInteractedBlockId;
    std::optional<QUuid> m_focusedContentBlockId;
    QPointer<PresentationDocument> m_document;
    // A save of the document ends the burst under way (see PresentationDocument::savingStarted).
    QMetaObject::Connection m_documentSaving;
    // Kept when the registry lets go of the document: the editor is still that document's.
    QUuid m_documentId;
    // A shared copy costs nothing.
    Presentation m_lastSynchronised;
    UndoRedoManager m_undoManager;
    // Measures each synchronised state against the package limits.
    PackageGauge m_gauge;
    bool m_canUndo = false;
    bool m_canRedo = false;

    // Story-block insertion from the library and the hooks of slide generation.
public:
    struct StoryBlockNeighbours {
        std::optional<StoryBlock> previous;
        std::optional<StoryBlock> next;
    };

    // The clock whose date edits stamp.
    EditorClock& clock() const { return m_clock; }
    // A fresh block of the kind right after the story block last interacted with, else alone
    // in a new section at the front typed by the kind's category; it becomes the block last
    // interacted with, so successive additions line up. An edit like the others: snapshot,
    // stamp and sync.
    void addStoryBlock(PredefinedBlockType kind);
    // The first block of the first section; none when that section has no blocks.
    std::optional<StoryBlock> firstStoryBlock() const;
    // The blocks before and after the block with this id in Arc::allBlocks() order, across
    // section boundaries; none for both when no block has the id.
    StoryBlockNeighbours neighbouringStoryBlocks(const QUuid& storyBlockId) const;
    // Gives the block these slides in place of its own, selects the first of them, stamps and
    // syncs after a snapshot of the state before. An unknown id changes nothing.
    void replaceSlides(const QUuid& storyBlockId, const QList<Slide>& slides);
    // Selects the flat position of the block's first slide (where it would start when it has
    // none). An unknown id changes nothing.
    void selectFirstSlide(const QUuid& storyBlockId);
};

} // namespace ovrin
