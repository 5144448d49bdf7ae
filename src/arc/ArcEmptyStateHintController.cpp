/*
 * Keeps the state of the hint arrow and tells the view of it through signals. Showing sets the
 * final values at once and leaves the tip to the reveal timer; dismissing sets the opacity to 0
 * and leaves the reset and the pending action to the hide timer.
 */
#include "arc/ArcEmptyStateHintController.h"

#include <chrono>

namespace ovrin {

ArcEmptyStateHintController::ArcEmptyStateHintController(EditorClock& clock, QObject* parent)
    : QObject(parent), m_reveal(clock.makeTimer()), m_hide(clock.makeTimer())
{
}

void ArcEmptyStateHintController::showBuildHint()
{
    // A fade under way is cut short here, and the action waiting on it is dropped.
    m_hide->stop();
    if (m_isHintVisible && m_hintOpacity > 0 && m_isArrowTipVisible) {
        ++m_arrowTipPulseToken;
        Q_EMIT changed();
        return;
    }
    m_reveal->stop();
    m_isHintVisible = true;
    m_hintOpacity = 1;
    m_isArrowTipVisible = false;
    m_drawProgress = 1;
    // Sent before changed, so that the view has rewound its line before it syncs and shows the
    // overlay.
    Q_EMIT drawingStarted();
    Q_EMIT changed();
    m_reveal->start(std::chrono::milliseconds(drawMs), [this] {
        if (m_isHintVisible && m_hintOpacity > 0 && m_drawProgress >= 1) {
            m_isArrowTipVisible = true;
            Q_EMIT changed();
        }
    });
}

void ArcEmptyStateHintController::dismissHintThen(std::function<void()> action)
{
    if (!(m_isHintVisible && m_hintOpacity > 0)) {
        if (action)
            action();
        return;
    }
    m_reveal->stop();
    m_hide->stop();
    m_isArrowTipVisible = false;
    m_hintOpacity = 0;
    Q_EMIT fadingStarted();
    Q_EMIT changed();
    m_hide->start(std::chrono::milliseconds(fadeMs), [this, action = std::move(action)] {
        // The state is back to hidden before the action runs.
        resetHint();
        if (action)
            action();
    });
}

void ArcEmptyStateHintController::resetHint()
{
    cancelHintTasks();
    m_isHintVisible = false;
    m_drawProgress = 0;
    m_hintOpacity = 0;
    m_isArrowTipVisible = false;
    Q_EMIT changed();
}

void ArcEmptyStateHintController::cancelHintTasks()
{
    m_reveal->stop();
    m_hide->stop();
}

} // namespace ovrin
