#pragma once

#include "editor/EditorClock.h"
#include "model/Presentation.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace ovrin {

// The undo and redo history of one editor window: whole presentations, each an
// independent value (copies share their unchanged parts). A snapshot that is structurally
// the same as the last one is not recorded, both stacks keep at most 30 entries, and a
// debounced snapshot turns a burst of edits such as typing into one recording.
class UndoRedoManager : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxStackSize = 30;
    static constexpr std::chrono::milliseconds debounceInterval{500};

    explicit UndoRedoManager(EditorClock& clock = EditorClock::system(), QObject* parent = nullptr);
    ~UndoRedoManager() override;

    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    // Oldest first; the last entry is the next to restore.
    const QList<Presentation>& undoStack() const { return m_undoStack; }
    const QList<Presentation>& redoStack() const { return m_redoStack; }

    // Records `presentation` unless the top of the undo stack is structurally the same;
    // a recording ends the redo history.
    void saveSnapshot(const Presentation& presentation);
    // Records `presentation` with saveSnapshot after the debounce interval, unless another
    // call or cancelPendingSnapshot comes first.
    void scheduleSnapshot(const Presentation& presentation);
    void cancelPendingSnapshot();
    bool hasPendingSnapshot() const;

    std::optional<Presentation> popUndo();
    std::optional<Presentation> popRedo();
    // Append with the cap; the other stack is left alone.
    void pushUndo(const Presentation& presentation);
    void pushRedo(const Presentation& presentation);
    // Empties both stacks; a pending snapshot still lands.
    void clearHistory();

Q_SIGNALS:
    // Either stack changed.
    void historyChanged();

private:
    std::optional<Presentation> pop(QList<Presentation>& stack);
    void push(QList<Presentation>& stack, const Presentation& presentation);

    QList<Presentation> m_undoStack;
    QList<Presentation> m_redoStack;
    // Owned here, so a manager that is gone never records.
    std::unique_ptr<EditorClock::Timer> m_snapshotDebouncer;
};

} // namespace ovrin
