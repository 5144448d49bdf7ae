#pragma once

#include <QEasingCurve>
#include <QList>

namespace ovrin {

// The steps of the welcome animation, their durations and timing curves as data. Seconds are
// the animation's own; the controller scales them (tests run the whole in a fraction).
namespace StartupTimeline {

enum class Step {
    idle,
    overlayShown,    // the pause before the sequence
    backdropIn,
    curtainsClose,
    curtainsOpen,    // the centre window is shown; curtains open, shadows and backdrop fade
    spotlightMove,
    spotlightExpand,
    spotlightRemoved,
    finalPause,
    finished,
};

enum class Timing { easeIn, easeOut, easeInEaseOut };

struct Motion {
    double seconds = 0;
    Timing timing = Timing::easeInEaseOut;
};

inline constexpr double overlayPause = 0.1;
inline constexpr Motion backdropIn{1.0, Timing::easeInEaseOut};
inline constexpr Motion curtainsClose{1.8, Timing::easeOut};
inline constexpr Motion curtainsOpen{0.8, Timing::easeIn};
inline constexpr Motion shadowsOut{0.4, Timing::easeOut};
inline constexpr Motion backdropOut{0.8, Timing::easeOut};
inline constexpr Motion spotlightMove{2.0, Timing::easeInEaseOut};
inline constexpr Motion spotlightExpand{1.0, Timing::easeOut};
// Also the wait before finishing when there is nothing to present.
inline constexpr double finalPause = 0.5;
inline constexpr double backdropAlpha = 0.95;

// The cubic Bézier curves of the three timings: (0.42,0,1,1), (0,0,0.58,1), (0.42,0,0.58,1).
QEasingCurve curve(Timing timing);
// The eased fraction of a motion `seconds` into it, clamped to [0, 1].
double eased(const Motion& motion, double seconds);
QString name(Step step);

// One motion of the full sequence, its start in seconds from play() (overlay path, every
// resource present; the next-turn hops count as no time).
struct Segment {
    Step step;
    double start = 0;
    Motion motion;
};
// The sequence as run with every resource, for the benchmark's frame-by-frame replay.
QList<Segment> fullSequence();
double fullLength();

} // namespace StartupTimeline

} // namespace ovrin
