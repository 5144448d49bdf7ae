#pragma once

#include "editor/EditorClock.h"

#include <QObject>

#include <functional>
#include <memory>

namespace ovrin {

// When the empty state's hint arrow shows: hidden, drawing (0.9 s), complete (the tip shown)
// or fading (0.18 s, then the pending action). Two cancellable tasks on the clock's timers:
// revealing the tip, and ending a fade with its action. The view animates the changes it is
// told of. Main thread only.
class ArcEmptyStateHintController : public QObject {
    Q_OBJECT

public:
    explicit ArcEmptyStateHintController(EditorClock& clock, QObject* parent = nullptr);

    static constexpr int drawMs = 900;
    static constexpr int fadeMs = 180;

    bool isHintVisible() const { return m_isHintVisible; }
    // The value the line is drawn towards (the view animates to it).
    double drawProgress() const { return m_drawProgress; }
    double hintOpacity() const { return m_hintOpacity; }
    bool isArrowTipVisible() const { return m_isArrowTipVisible; }
    int arrowTipPulseToken() const { return m_arrowTipPulseToken; }
    bool isRevealPending() const { return m_reveal->isActive(); }
    bool isHidePending() const { return m_hide->isActive(); }

    // "Build manually": draws the line again, or pulses a complete hint's tip.
    void showBuildHint();
    // Fades a shown hint and runs the action once it has faded; else runs it at once.
    void dismissHintThen(std::function<void()> action);
    void resetHint();
    void cancelHintTasks();

Q_SIGNALS:
    void changed();
    // The line starts drawing from 0 (0.9 s, easing out).
    void drawingStarted();
    // The hint starts fading out (0.18 s).
    void fadingStarted();

private:
    std::unique_ptr<EditorClock::Timer> m_reveal;
    std::unique_ptr<EditorClock::Timer> m_hide;
    bool m_isHintVisible = false;
    double m_drawProgress = 0;
    double m_hintOpacity = 0;
    bool m_isArrowTipVisible = false;
    int m_arrowTipPulseToken = 0;
};

} // namespace ovrin
