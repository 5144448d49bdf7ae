#pragma once

#include "editor/EditorClock.h"
#include "model/Presentation.h"
#include "model/StoredContent.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// The undo and redo history of one editor window: whole presentations, each an
// independent value (copies share their unchanged parts). A snapshot that stores the same
// as the last one is not recorded, both stacks keep at most 30 entries, and a burst of
// continuous edits of one field, such as typing in one text, is one undo step: the state
// from before the burst's first edit, recorded as the burst begins. A burst lasts until the
// debounce interval passes without another edit of that field. A recorded state that stores
// what the presentation on screen stores is no step of its own: undo and redo pass over it,
// so each of them changes the presentation. A recording ends the redo history only once the
// edit it was made for changes anything the presentation stores: one that finds nothing to
// change (a focus moved, a refused move, a write to a slide that is gone) keeps it. Each
// state keeps where the person was in the editor as it was last recorded (a snapshot not
// recorded again moves the top state's place to where they are now), so that an undo or
// redo can take them back there.
class UndoRedoManager : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxStackSize = 30;
    static constexpr std::chrono::milliseconds debounceInterval{500};

    // Where the person was: the selected slide and the content block selected on it.
    struct Place {
        std::optional<QUuid> slideId;
        std::optional<QUuid> blockId;
        bool operator==(const Place&) const = default;
    };

    explicit UndoRedoManager(EditorClock& clock = EditorClock::system(), QObject* parent = nullptr);
    ~UndoRedoManager() override;

    // Whether the stacks hold anything at all.
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    // Whether undo, respectively redo, would change `current`.
    bool canUndo(const Presentation& current) const;
    bool canRedo(const Presentation& current) const;
    // Oldest first; the last entry is the next to restore.
    const QList<Presentation>& undoStack() const { return m_undoStack.states; }
    const QList<Presentation>& redoStack() const { return m_redoStack.states; }
    // Read as each state is recorded (saveSnapshot, pushUndo, pushRedo); without one, states
    // keep an empty place.
    void setPlaceReader(std::function<Place()> reader) { m_placeReader = std::move(reader); }

    // Records `presentation` unless the top of the undo stack stores the same, and
    // ends the burst under way: the next continuous edit is a step of its own. The redo
    // history lasts while the presentation still stores `presentation` (see follow).
    void saveSnapshot(const Presentation& presentation);
    // Ends the redo history once `current` stores anything other than the state of the
    // last recording: the edit after that recording changed something. The pops, canRedo and
    // the next recording ask this themselves; the editor also calls it as its presentation
    // changes, so that the redo stack holds nothing that Redo would no longer offer.
    void follow(const Presentation& current);
    // A continuous edit, given the presentation as it was just before it and just after it:
    // recorded with saveSnapshot when it begins a burst, nothing more within one. It goes on
    // the burst under way when that is held, or when both change the same one field
    // (soleChangedField); any other edit begins a burst of its own. An edit that changes
    // nothing stored is none: it neither records nor touches the burst.
    void saveBurstSnapshot(const Presentation& before, const Presentation& after);
    // Ends the burst under way (undo, redo, moving to another slide or mode, presenting),
    // so that the next continuous edit begins a step of its own.
    void endBurst();
    bool isInBurst() const;
    // Keeps the burst under way from running out while any copy of the hold lives, however
    // long that takes (a placeholder waiting on the slide while a panel is open): the edits
    // until then are one step with it. Once the last copy goes, the burst runs out as any
    // other does. Holds nothing when no burst is under way; endBurst ends a held one too, and
    // its holds then hold nothing, now or in a later burst.
    using BurstHold = std::shared_ptr<void>;
    [[nodiscard]] BurstHold holdBurst();

    // The newest state that differs from `current`, taken off its stack with the states
    // above it (equal to `current`); none, and the stack left alone, when there is none.
    // `place`, when given, receives where the person was as that state was recorded.
    std::optional<Presentation> popUndo(const Presentation& current, Place* place = nullptr);
    std::optional<Presentation> popRedo(const Presentation& current, Place* place = nullptr);
    // Append with the cap; the other stack is left alone.
    void pushUndo(const Presentation& presentation);
    void pushRedo(const Presentation& presentation);
    // Empties both stacks and ends the burst under way.
    void clearHistory();
    // Ends the burst under way and takes the newest state off the undo stack where it stores
    // what `current` stores: the edit it was recorded for has been taken back whole, and the
    // state would stay in the history as a step whose undo changes nothing.
    void dropStepTakenBack(const Presentation& current);

Q_SIGNALS:
    // Either stack changed.
    void historyChanged();

private:
    // Before an undo or a redo: the edit under way, if any, has ended.
    void settle(const Presentation& current);
    // Whether `current` stores anything other than the state of the last recording.
    bool movedOn(const Presentation& current) const;
    // The states of one stack and the places recorded with them, entry for entry.
    struct Stack {
        QList<Presentation> states;
        QList<Place> places;
        bool isEmpty() const { return states.isEmpty(); }
        void clear()
        {
            states.clear();
            places.clear();
        }
    };
    std::optional<Presentation> pop(Stack& stack, const Presentation& current, Place* place);
    void push(Stack& stack, const Presentation& presentation);

    Stack m_undoStack;
    Stack m_redoStack;
    std::function<Place()> m_placeReader;
    // The state the last recording was made at, until an undo or a redo, or the edit it was
    // made for changed it: the redo history lasts while the presentation is still that state.
    std::optional<Presentation> m_recorded;
    // Runs while a burst lasts; every edit of the burst restarts it.
    std::unique_ptr<EditorClock::Timer> m_burst;
    // The one field the burst under way changes; none when its last edit changed more.
    std::optional<StoredField> m_burstField;
    void releaseBurst(quint64 burst);

    // Which burst is under way: endBurst moves on to the next, so that a hold of an ended
    // burst let go later counts for none.
    quint64 m_burstNumber = 0;
    // Holds of the burst under way given out and still alive, and whether they keep it going.
    int m_holds = 0;
    bool m_held = false;
};

} // namespace ovrin
