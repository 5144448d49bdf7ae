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
// burst of continuous edits such as typing is one undo step: the state from before the
// burst's first edit, recorded as the burst begins. A burst lasts until the debounce
// interval passes without another edit of it.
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
    // a recording ends the redo history, and the burst under way: the next continuous
    // edit is a step of its own.
    void saveSnapshot(const Presentation& presentation);
    // A continuous edit, given the presentation as it was just before it: recorded with
    // saveSnapshot when it begins a burst, nothing more within one.
    void saveBurstSnapshot(const Presentation& before);
    // Ends the burst under way (undo, redo, moving to another slide or mode, presenting),
    // so that the next continuous edit begins a step of its own.
    void endBurst();
    bool isInBurst() const;

    std::optional<Presentation> popUndo();
    std::optional<Presentation> popRedo();
    // Append with the cap; the other stack is left alone.
    void pushUndo(const Presentation& presentation);
    void pushRedo(const Presentation& presentation);
    // Empties both stacks and ends the burst under way.
    void clearHistory();

Q_SIGNALS:
    // Either stack changed.
    void historyChanged();

private:
    std::optional<Presentation> pop(QList<Presentation>& stack);
    void push(QList<Presentation>& stack, const Presentation& presentation);

    QList<Presentation> m_undoStack;
    QList<Presentation> m_redoStack;
    // Runs while a burst lasts; every edit of the burst restarts it.
    std::unique_ptr<EditorClock::Timer> m_burst;
};

} // namespace ovrin
