#pragma once

#include "document/PresentationDocument.h"
#include "editor/Binding.h"
#include "editor/EditorClock.h"
#include "editor/UndoRedoManager.h"
#include "model/Arc.h"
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
// records undo snapshots and then copies the presentation into the document and marks it
// dirty when its stored content changed. `presentation` announces every assignment and
// mutation, every other field only a real change. Main thread only.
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
    // What the document was last given, or the state it started from or was saved with.
    const Presentation& lastSynchronised() const { return m_lastSynchronised; }
    UndoRedoManager& undoManager() { return m_undoManager; }
    const UndoRedoManager& undoManager() const { return m_undoManager; }

    // Copies the presentation into the document and marks it dirty when its stored content
    // differs from what was last synchronised; the dates alone never count.
    void syncDocument();
    // Takes the current presentation as synchronised and empties both stacks (after a save).
    void resetHistory();
    // Edits `document` from now on, starting from its presentation with an empty history.
    void attachDocument(PresentationDocument& document);
    void undo();
    void redo();
    // Records the current presentation at once, dropping a pending debounced snapshot.
    void saveUndoSnapshot();

    // The slides of every story block of every section, in flat order.
    QList<Slide> allSlides() const;
    // The slide at selectedSlideIndex, else the first slide, else a new default slide that
    // is not stored (another id on every call).
    Slide selectedSlide() const;
    // Selects the first slide with this id; an unknown id changes nothing.
    void selectSlide(const QUuid& slideId);
    // Both drop a pending debounced snapshot and report whether the selection moved.
    bool selectPreviousSlide();
    bool selectNextSlide();

    // Replaces the first slide with the slide's id; an unknown id changes nothing.
    // No snapshot, stamp or sync: callers do those.
    void updateSlide(const Slide& slide);

    // Write-backs of the slide editor and the arc board: each write schedules a debounced
    // snapshot of the presentation as it was before it and synchronises the document. A
    // write of the arc also stamps modifiedAt; a write of the slide does not.
    Binding<Slide> selectedSlideBinding();
    Binding<Arc> arcBinding();

Q_SIGNALS:
    void presentationChanged();
    void selectedSlideIndexChanged(qsizetype index);
    void selectedSlideHasOverflowChanged(bool overflow);
    void lastInteractedBlockIdChanged();
    void focusedContentBlockIdChanged();
    void documentChanged();
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);

private:
    void setDocument(PresentationDocument* document);
    // Undo and redo: the current presentation is pushed, the popped one takes its place.
    void restore(std::optional<Presentation> (UndoRedoManager::*pop)(),
                 void (UndoRedoManager::*push)(const Presentation&), const QString& line);
    void announceHistory();

    EditorClock& m_clock;
    Presentation m_presentation;
    qsizetype m_selectedSlideIndex = 0;
    bool m_selectedSlideHasOverflow = false;
    std::optional<QUuid> m_lastInteractedBlockId;
    std::optional<QUuid> m_focusedContentBlockId;
    QPointer<PresentationDocument> m_document;
    // A shared copy costs nothing.
    Presentation m_lastSynchronised;
    UndoRedoManager m_undoManager;
    bool m_canUndo = false;
    bool m_canRedo = false;
};

} // namespace ovrin
