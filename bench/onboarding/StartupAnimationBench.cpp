// The welcome animation's frames against the frame budget (1 / refresh rate).
//
// 1. Every frame of the timeline at 60 and 120 Hz, the overlay (backdrop, curtains, shadows)
//    rendered into an image of the screen's size (1920 x 1080 and 3840 x 2160, the latter at
//    pixel ratio 2 as a 4K screen runs) and the centre window (content under the spotlight)
//    into its 800 x 600 image at the same ratio: median and worst frame time, frames over
//    budget.
// 2. A real-time run of the controller on the offscreen platform: the time of each paint of
//    the overlay and the spotlight, and the gaps between frames while a motion runs; a gap
//    over 1.5 budgets counts as a dropped frame.
// Target: at 1920 x 1080 and 60 Hz no frame over budget and none dropped.
#include "onboarding/CurtainLayersView.h"
#include "onboarding/SpotlightView.h"
#include "onboarding/CurtainAnimationController.h"
#include "onboarding/StartupAnimationGeometry.h"
#include "onboarding/StartupTimeline.h"
#include "platform/NamedImages.h"
#include "theme/FontRegistry.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace ovrin;
using namespace ovrin::StartupTimeline;

namespace {

struct Figures {
    double median = 0;
    double worst = 0;
    int over = 0;
    int frames = 0;
};

// The calling thread's processor time in milliseconds: the frame's own work, without the
// time other processes held the processor (the machine may be shared).
double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Figures figuresOf(QList<double> times, double budget)
{
    Figures f;
    f.frames = int(times.size());
    if (times.isEmpty())
        return f;
    std::sort(times.begin(), times.end());
    f.median = times[times.size() / 2];
    f.worst = times.last();
    f.over = int(std::count_if(times.begin(), times.end(), [budget](double t) { return t > budget; }));
    return f;
}

QWidget* makeContent()
{
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor(40, 30, 60));
    content->setPalette(palette);
    auto* layout = new QVBoxLayout(content);
    auto* label = new QLabel(QStringLiteral("Every great talk\nstarts backstage"));
    QFont font = label->font();
    font.setPixelSize(34);
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return content;
}

// The overlay's state and the spotlight's hole `t` seconds into the full sequence.
struct FrameState {
    CurtainLayersView::State layers;
    std::optional<QPointF> centre;
    double radius = SpotlightView::initialSpotlightRadius;
};

FrameState stateAt(double t, const StartupAnimationGeometry& g, const CurtainLayersView::State& initial, QSizeF window)
{
    FrameState s;
    s.layers = initial;
    CurtainLayersView::State closed = CurtainLayersView::closing(initial, g, 1);
    closed.backdropAlpha = backdropAlpha;
    for (const Segment& segment : fullSequence()) {
        const double into = t - segment.start;
        if (into < 0)
            break;
        switch (segment.step) {
        case Step::backdropIn:
            s.layers.backdropAlpha = backdropAlpha * eased(backdropIn, into);
            break;
        case Step::curtainsClose:
            s.layers = CurtainLayersView::closing(s.layers, g, eased(curtainsClose, into));
            break;
        case Step::curtainsOpen:
            s.layers = CurtainLayersView::opening(closed, g, eased(curtainsOpen, into), eased(shadowsOut, into));
            s.layers.backdropAlpha = backdropAlpha * (1 - eased(backdropOut, into));
            break;
        case Step::spotlightMove:
            s.centre = StartupAnimationGeometry::spotlightCentre(eased(spotlightMove, into), window);
            break;
        case Step::spotlightExpand:
            s.radius = StartupAnimationGeometry::spotlightRadius(eased(spotlightExpand, into), window);
            break;
        default:
            break;
        }
    }
    return s;
}

void replay(QSize screen, double ratio, double rate)
{
    const double budget = 1000.0 / rate;
    CurtainLayersView layers(NamedImages::image(QStringLiteral("curtain")));
    layers.resize(screen);
    const CurtainLayersView::State initial = layers.initialState();
    QWidget window;
    window.resize(StartupAnimationGeometry::centerWindowSize);
    auto* content = makeContent();
    content->setParent(&window);
    content->setGeometry(window.rect());
    auto* spotlight = new SpotlightView(&window);
    spotlight->setGeometry(window.rect());
    QImage overlayImage(screen * ratio, QImage::Format_ARGB32_Premultiplied);
    overlayImage.setDevicePixelRatio(ratio);
    QImage windowImage(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    windowImage.setDevicePixelRatio(ratio);
    // The first drawing scales the artwork for the size, as showing the layers does.
    layers.render(&overlayImage);
    window.render(&windowImage);
    QList<double> overlayTimes;
    QList<double> windowTimes;
    QList<double> cpuTimes; // overlay and window together
    const double length = fullLength();
    for (int frame = 0; frame * (1.0 / rate) <= length; ++frame) {
        const double t = frame / rate;
        const FrameState s = stateAt(t, layers.geometryOfLayers(), initial, QSizeF(window.size()));
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadMs();
        layers.setState(s.layers);
        overlayImage.fill(Qt::transparent);
        layers.render(&overlayImage, QPoint(), QRegion(), QWidget::DrawChildren);
        overlayTimes.append(clock.nsecsElapsed() / 1e6);
        const double overlayCpu = threadMs() - cpuStart;
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && overlayCpu > budget)
            std::printf("  slow overlay frame at %.3f s: %.2f ms, processor %.2f ms (rotation %.2f, backdrop %.2f, shadow %.2f)\n",
                        t, overlayTimes.last(), overlayCpu, s.layers.rotation, s.layers.backdropAlpha, s.layers.shadowAlpha);
        clock.restart();
        spotlight->setVisible(bool(s.centre));
        if (s.centre)
            spotlight->setHole(*s.centre, s.radius);
        window.render(&windowImage);
        windowTimes.append(clock.nsecsElapsed() / 1e6);
        cpuTimes.append(threadMs() - cpuStart);
    }
    const Figures o = figuresOf(overlayTimes, budget);
    const Figures w = figuresOf(windowTimes, budget);
    QList<double> both;
    for (int i = 0; i < overlayTimes.size(); ++i)
        both.append(overlayTimes[i] + windowTimes[i]);
    const Figures b = figuresOf(both, budget);
    const Figures c = figuresOf(cpuTimes, budget);
    std::printf("%4dx%-4d @%3.0f Hz (budget %5.2f ms), %d frames: overlay median %5.2f worst %6.2f over %3d | "
                "window median %5.2f worst %6.2f over %3d | both median %5.2f worst %6.2f over %3d | both, processor time: "
                "median %5.2f worst %6.2f over %3d\n",
                screen.width() * int(ratio), screen.height() * int(ratio), rate, budget, o.frames, o.median, o.worst, o.over,
                w.median, w.worst, w.over, b.median, b.worst, b.over, c.median, c.worst, c.over);
}

// Times each paint of a widget and records when it happened.
class PaintClock : public QObject {
public:
    QList<double> paintTimes;
    QList<double> stamps;
    QElapsedTimer clock;
    bool recording = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || inside)
            return false;
        inside = true;
        QElapsedTimer paint;
        paint.start();
        QCoreApplication::sendEvent(watched, event);
        if (recording) {
            paintTimes.append(paint.nsecsElapsed() / 1e6);
            stamps.append(clock.nsecsElapsed() / 1e6);
        }
        inside = false;
        return true;
    }

private:
    bool inside = false;
};

void realTime(bool inWindow)
{
    CurtainAnimationController::Environment env = CurtainAnimationController::Environment::application();
    env.soundFile.clear();
    env.overlayPossible = [inWindow](QScreen*) { return !inWindow; };
    CurtainAnimationController controller(env);
    PaintClock paints;
    paints.clock.start();
    QList<QPair<double, double>> motionSpans; // start and end of the stretches where frames run
    double spanStart = -1;
    QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
        const double now = paints.clock.nsecsElapsed() / 1e6;
        const bool moving = step == Step::backdropIn || step == Step::curtainsClose || step == Step::curtainsOpen
            || step == Step::spotlightMove || step == Step::spotlightExpand;
        if (moving && spanStart < 0)
            spanStart = now;
        if (!moving && spanStart >= 0) {
            motionSpans.append({spanStart, now});
            spanStart = -1;
        }
        if (step == Step::overlayShown && controller.layers())
            controller.layers()->window()->installEventFilter(&paints);
        if (step == Step::curtainsOpen && controller.centerWindow())
            controller.centerWindow()->installEventFilter(&paints);
        paints.recording = true;
    });
    bool done = false;
    controller.play(makeContent, [&] { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        std::printf("the animation did not finish\n");
    const double rate = controller.refreshRate();
    const double budget = 1000.0 / rate;
    // Gaps between consecutive frames inside the stretches where a motion runs.
    int dropped = 0;
    double worstGap = 0;
    int gaps = 0;
    for (int i = 1; i < paints.stamps.size(); ++i) {
        const double a = paints.stamps[i - 1];
        const double b = paints.stamps[i];
        const bool inside = std::any_of(motionSpans.begin(), motionSpans.end(),
                                        [&](const auto& span) { return a >= span.first && b <= span.second; });
        if (!inside)
            continue;
        ++gaps;
        worstGap = std::max(worstGap, b - a);
        dropped += (b - a) > 1.5 * budget;
    }
    const Figures p = figuresOf(paints.paintTimes, budget);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("real time, %s, %dx%d @%.0f Hz (budget %.2f ms): %d paints, median %.2f ms, worst %.2f ms, over budget %d; "
                "%d frame gaps in motion, worst %.2f ms, dropped (> 1.5 budgets) %d\n",
                inWindow ? "in the window" : "overlay", screen.width(), screen.height(), rate, budget, p.frames, p.median,
                p.worst, p.over, gaps, worstGap, dropped);
    delete controller.centerWindow();
}

} // namespace

int main(int argc, char* argv[])
{
    // A 1920 x 1080 offscreen screen at 60 Hz for the real-time run.
    QTemporaryFile screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screens.open()) {
        screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    FontRegistry::shared().ensureRegistered();
    QApplication app(argc, argv);
    AppLook::apply(app);
    for (double rate : {60.0, 120.0}) {
        replay(QSize(1920, 1080), 1, rate);
        replay(QSize(1920, 1080), 2, rate);
    }
    realTime(false);
    realTime(true);
    return 0;
}
