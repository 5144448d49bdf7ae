#include "editor/UndoRedoManager.h"

#include "model/StoredContent.h"

#include <QPointer>

namespace ovrin {

namespace {

// Where in a stack the newest entry that differs from `current` lies; -1 when none does.
qsizetype newestStep(const QList<Presentation>& stack, const Presentation& current)
{
    qsizetype index = stack.size() - 1;
    while (index >= 0 && sameStoredContent(stack[index], current))
        --index;
    return index;
}

} // namespace

UndoRedoManager::UndoRedoManager(EditorClock& clock, QObject* parent)
    : QObject(parent)
    , m_burst(clock.makeTimer())
{
}

UndoRedoManager::~UndoRedoManager() = default;

void UndoRedoManager::saveSnapshot(const Presentation& presentation)
{
    endBurst();
    // The edit of the last recording changed something if this one starts elsewhere.
    follow(presentation);
    // The redo history goes with the first change the edit makes, not before: an edit that
    // finds nothing to change is no reason to lose it.
    m_recorded = presentation;
    if (!m_undoStack.isEmpty() && sameStoredContent(m_undoStack.states.last(), presentation)) {
        // The same state recorded again: the step that follows begins where the person is now.
        if (m_placeReader)
            m_undoStack.places.last() = m_placeReader();
        return;
    }
    push(m_undoStack, presentation);
    Q_EMIT historyChanged();
}

void UndoRedoManager::follow(const Presentation& current)
{
    if (m_recorded && m_redoStack.isEmpty()) {
        // No redo history to keep or end: nothing more to watch for.
        m_recorded.reset();
        return;
    }
    if (!movedOn(current))
        return;
    m_recorded.reset();
    m_redoStack.clear();
    Q_EMIT historyChanged();
}

bool UndoRedoManager::movedOn(const Presentation& current) const
{
    // Any change of what is stored: a Redo after it would undo it.
    return m_recorded && !sameStoredContent(*m_recorded, current);
}

void UndoRedoManager::saveBurstSnapshot(const Presentation& before, const Presentation& after)
{
    if (sameStoredContent(before, after))
        return;
    // Two edits are one step only when the second goes on changing the one field the burst
    // changes (typing on in one text): a colour picked on another block, or anything but a
    // single field, is a step of its own however soon it comes.
    std::optional<StoredField> field = soleChangedField(before, after);
    const bool joins = m_held || (m_burst->isActive() && field && field == m_burstField);
    // Recorded as the burst begins, not when it ends: one Undo then goes back to where the
    // burst began, and nothing that interrupts the burst can lose or reorder its step.
    if (!joins)
        saveSnapshot(before);
    m_burstField = std::move(field);
    if (!m_held)
        m_burst->start(debounceInterval, [] {});
}

void UndoRedoManager::endBurst()
{
    ++m_burstNumber;
    m_burstField.reset();
    m_holds = 0;
    m_held = false;
    m_burst->stop();
}

bool UndoRedoManager::isInBurst() const
{
    return m_held || m_burst->isActive();
}

UndoRedoManager::BurstHold UndoRedoManager::holdBurst()
{
    if (!isInBurst())
        return {};
    ++m_holds;
    m_held = true;
    m_burst->stop();
    return BurstHold(nullptr, [self = QPointer<UndoRedoManager>(this), burst = m_burstNumber](void*) {
        if (self)
            self->releaseBurst(burst);
    });
}

void UndoRedoManager::releaseBurst(quint64 burst)
{
    if (burst != m_burstNumber || --m_holds > 0 || !m_held)
        return;
    m_held = false;
    m_burst->start(debounceInterval, [] {});
}

bool UndoRedoManager::canUndo(const Presentation& current) const
{
    return newestStep(m_undoStack.states, current) >= 0;
}

bool UndoRedoManager::canRedo(const Presentation& current) const
{
    if (movedOn(current))
        return false;
    return newestStep(m_redoStack.states, current) >= 0;
}

std::optional<Presentation> UndoRedoManager::popUndo(const Presentation& current, Place* place)
{
    settle(current);
    return pop(m_undoStack, current, place);
}

std::optional<Presentation> UndoRedoManager::popRedo(const Presentation& current, Place* place)
{
    settle(current);
    return pop(m_redoStack, current, place);
}

void UndoRedoManager::settle(const Presentation& current)
{
    follow(current);
    // Whatever the edit did, it is over: an undo or a redo moves through the history, it
    // starts no edit of its own.
    m_recorded.reset();
}

void UndoRedoManager::pushUndo(const Presentation& presentation)
{
    push(m_undoStack, presentation);
    Q_EMIT historyChanged();
}

void UndoRedoManager::pushRedo(const Presentation& presentation)
{
    push(m_redoStack, presentation);
    Q_EMIT historyChanged();
}

void UndoRedoManager::clearHistory()
{
    endBurst();
    m_recorded.reset();
    m_undoStack.clear();
    m_redoStack.clear();
    Q_EMIT historyChanged();
}

void UndoRedoManager::dropStepTakenBack(const Presentation& current)
{
    endBurst();
    if (m_undoStack.isEmpty() || !sameStoredContent(m_undoStack.states.last(), current))
        return;
    m_undoStack.states.removeLast();
    m_undoStack.places.removeLast();
    Q_EMIT historyChanged();
}

std::optional<Presentation> UndoRedoManager::pop(Stack& stack, const Presentation& current, Place* place)
{
    const qsizetype step = newestStep(stack.states, current);
    if (step < 0)
        return std::nullopt;
    Presentation restored = stack.states[step];
    if (place)
        *place = stack.places[step];
    stack.states.resize(step);
    stack.places.resize(step);
    Q_EMIT historyChanged();
    return restored;
}

void UndoRedoManager::push(Stack& stack, const Presentation& presentation)
{
    stack.states.append(presentation);
    stack.places.append(m_placeReader ? m_placeReader() : Place{});
    if (stack.states.size() > maxStackSize) {
        stack.states.removeFirst();
        stack.places.removeFirst();
    }
}

} // namespace ovrin
