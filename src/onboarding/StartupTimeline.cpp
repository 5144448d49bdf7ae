/*
 * Turns the timing constants into values a frame can use: the eased fraction of a motion, a step's
 * name, and the whole sequence laid end to end. eased() looks up curves made by curve(), while
 * fullSequence() adds up durations to find each start and fullLength() reads the end of its last
 * segment.
 */
#include "onboarding/StartupTimeline.h"

#include <QPointF>

#include <algorithm>

namespace ovrin::StartupTimeline {

QEasingCurve curve(Timing timing)
{
    // A Bézier spline easing starts at (0,0) by itself, so each case gives two control points and
    // the end point (1,1).
    QEasingCurve result(QEasingCurve::BezierSpline);
    switch (timing) {
    case Timing::easeIn:
        result.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        break;
    case Timing::easeOut:
        result.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    case Timing::easeInEaseOut:
        result.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    }
    return result;
}

double eased(const Motion& motion, double seconds)
{
    // A motion without length counts as already done, which also keeps the division below from
    // dividing by zero.
    if (motion.seconds <= 0)
        return 1;
    const double fraction = std::clamp(seconds / motion.seconds, 0.0, 1.0);
    if (fraction <= 0 || fraction >= 1)
        return fraction;
    // One curve per timing, built once: valueForProgress is what runs every frame.
    static const QEasingCurve curves[] = {curve(Timing::easeIn), curve(Timing::easeOut), curve(Timing::easeInEaseOut)};
    // The enum value is the index, so the table must keep the order of Timing.
    return curves[int(motion.timing)].valueForProgress(fraction);
}

QString name(Step step)
{
    switch (step) {
    case Step::idle: return QStringLiteral("idle");
    case Step::overlayShown: return QStringLiteral("overlayShown");
    case Step::backdropIn: return QStringLiteral("backdropIn");
    case Step::curtainsClose: return QStringLiteral("curtainsClose");
    case Step::curtainsOpen: return QStringLiteral("curtainsOpen");
    case Step::spotlightMove: return QStringLiteral("spotlightMove");
    case Step::spotlightExpand: return QStringLiteral("spotlightExpand");
    case Step::spotlightRemoved: return QStringLiteral("spotlightRemoved");
    case Step::finalPause: return QStringLiteral("finalPause");
    case Step::finished: return QStringLiteral("finished");
    }
    return {};
}

QList<Segment> fullSequence()
{
    QList<Segment> segments;
    double at = overlayPause;
    segments.append({Step::backdropIn, at, backdropIn});
    at += backdropIn.seconds;
    segments.append({Step::curtainsClose, at, curtainsClose});
    at += curtainsClose.seconds;
    // The backdrop's fade ends the open step; curtains and shadows run beside it.
    segments.append({Step::curtainsOpen, at, backdropOut});
    at += backdropOut.seconds;
    segments.append({Step::spotlightMove, at, spotlightMove});
    at += spotlightMove.seconds;
    segments.append({Step::spotlightExpand, at, spotlightExpand});
    at += spotlightExpand.seconds;
    // finalPause is a bare number of seconds, so it is wrapped in a Motion here. It starts at 0.1
    // + 1.0 + 1.8 + 0.8 + 2.0 + 1.0 = 6.7.
    segments.append({Step::finalPause, at, {finalPause, Timing::easeInEaseOut}});
    return segments;
}

double fullLength()
{
    const Segment last = fullSequence().constLast();
    // The segments follow one another, so the last one's end is the total: 6.7 + 0.5 = 7.2
    // seconds.
    return last.start + last.motion.seconds;
}

} // namespace ovrin::StartupTimeline
