/*
 * Plays a curtain intro and ends by handing over a centre window that holds the caller's content.
 * play() starts the sound and then a chain in which each step starts the next: backdrop in,
 * curtains closed, window shown, curtains and backdrop out, content under a moving spotlight,
 * final pause. Two helpers drive it: after() waits once, and run() animates on a shared frame
 * timer, where several motions may overlap. A missing sound, screen, curtain image or content
 * skips its part, and the chain still ends in complete().
 */
#include "onboarding/CurtainAnimationController.h"

#include "app/MacOSAppDelegate.h"
#include "onboarding/MediaSoundPlayer.h"
#include "onboarding/SpotlightView.h"
#include "onboarding/StartupAnimationGeometry.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/NamedImages.h"
#include "platform/Resources.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowTranslucency.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace ovrin {

namespace {

const QString tag = QStringLiteral("[STARTUP-ANIMATION]: ");

// The centre window's content: every child fills it (the hosted flow, the spotlight over it
// and, when the animation plays inside the window, the layers on top).
class FillingHost : public QWidget {
public:
    FillingHost()
    {
        // Black behind the content, as the window's background; the palette does not reach
        // the content, which has its own.
        setAutoFillBackground(true);
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
    }

protected:
    // Children also include objects that are not widgets, and windows that merely have this
    // parent; both are left alone.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
                widget->setGeometry(rect());
        }
    }
    // A child added later gets its size here, since the host may never be resized again.
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (event->added()) {
            if (auto* widget = qobject_cast<QWidget*>(event->child()); widget && !widget->isWindow())
                widget->setGeometry(rect());
        }
    }
};

// The fraction is not clamped: from 0 to 0.5, a fraction of 0.5 gives 0.25 and one above 1
// overshoots.
double lerp(double from, double to, double fraction) { return from + (to - from) * fraction; }

} // namespace

CurtainAnimationController::Environment CurtainAnimationController::Environment::application()
{
    Environment env;
    env.screen = [] { return QGuiApplication::primaryScreen(); };
    env.curtain = [] { return NamedImages::image(QStringLiteral("curtain")); };
    env.soundFile = Resources::path(QStringLiteral("sounds/ovrin_intro.mp3"));
    env.makePlayer = [](const QString& file) -> StartupSoundPlayer* { return new MediaSoundPlayer(file); };
    env.overlayPossible = overlayPossibleOn;
    env.makeCenterWindow = MacOSAppDelegate::makeOnboardingWindow;
    return env;
}

// A missing screen, or a compositor state that cannot be determined, counts as no, and
// setupOverlay() then plays the animation inside the window.
bool CurtainAnimationController::overlayPossibleOn(QScreen* screen)
{
    // Only X11 with a compositing manager lets a see-through window lie over everything.
    return screen && QGuiApplication::platformName() == QLatin1String("xcb")
        && WindowTranslucency::x11CompositingManagerRuns().value_or(false);
}

CurtainAnimationController::CurtainAnimationController(Environment environment, QObject* parent)
    : StartupAnimationController(parent)
    , m_env(std::move(environment))
{
    // ensureCenterWindow() calls this factory without a check, unlike the other hooks, so it must
    // be set.
    if (!m_env.makeCenterWindow)
        m_env.makeCenterWindow = MacOSAppDelegate::makeOnboardingWindow;
    // now() divides by the scale, so zero and negative values fall back to normal speed.
    if (m_env.timeScale <= 0)
        m_env.timeScale = 1;
    // Qt's default coarse timers may be off by 5 percent, which would make frames uneven.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, ErrorBoundary::guarded(QStringLiteral("Welcome animation"), [this] { frame(); }));
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    connect(&m_delay, &QTimer::timeout, this, ErrorBoundary::guarded(QStringLiteral("Welcome animation"), [this] {
        // The slot is emptied before the call because the step may call after() and fill it again.
        if (auto then = std::exchange(m_afterDelay, {}))
            then();
    }));
}

// Until complete() has run, the window and the player belong to the controller. Afterwards they
// outlive it, and only the animation's own layers are deleted.
CurtainAnimationController::~CurtainAnimationController()
{
    delete m_layers.data();
    delete m_spotlight.data();
    if (!m_handedOver) {
        delete m_centerWindow.data();
        delete m_audioPlayer.data();
    }
}

// The hand-over is marked first, so a completion that deletes the controller leaves window and
// player alive. The callback is taken out of its member, so a second call runs nothing, and no
// member is touched after it.
void CurtainAnimationController::complete()
{
    m_handedOver = true;
    if (auto completion = std::exchange(m_completion, {}))
        completion();
}

void CurtainAnimationController::setStep(Step step)
{
    m_step = step;
    Q_EMIT stepChanged(step);
}

// The zero delay lets play() return before the first step, so even without a screen the completion
// never runs inside this call.
void CurtainAnimationController::play(ContentProvider contentProvider, std::function<void()> completion)
{
    m_contentProvider = std::move(contentProvider);
    m_completion = std::move(completion);
    prepareSound();
    after(0, [this] { setupOverlay(); });
}

// Sound is optional: whatever is missing gets logged, and the animation goes on in silence.
void CurtainAnimationController::prepareSound()
{
    if (m_env.soundFile.isEmpty() || !QFileInfo(m_env.soundFile).isFile() || !m_env.makePlayer) {
        qCInfo(logOnboarding).noquote() << tag + QStringLiteral("Startup sound file not found in bundle");
        return;
    }
    StartupSoundPlayer* player = m_env.makePlayer(m_env.soundFile);
    if (!player) {
        qCInfo(logOnboarding).noquote() << tag + QStringLiteral("Could not create audio player: no player");
        return;
    }
    // The player outlives the controller when taken over, so it is nobody's child.
    player->setParent(nullptr);
    // The player is the connection's context and the lambda holds nothing of the controller, so
    // errors are still logged after the hand-over.
    connect(player, &StartupSoundPlayer::failed, player,
            [](const QString& error) { qCInfo(logOnboarding).noquote() << tag + QStringLiteral("Could not create audio player: ") + error; });
    m_audioPlayer = player;
    player->play();
}

void CurtainAnimationController::setupOverlay()
{
    QScreen* screen = m_env.screen ? m_env.screen() : nullptr;
    if (!screen) {
        complete();
        return;
    }
    m_screen = screen;
    // A reported rate of 1 or less is replaced by 60, because run() divides by it.
    m_refreshRate = screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    m_inWindow = !(m_env.overlayPossible && m_env.overlayPossible(screen));
    std::optional<QImage> curtain = m_env.curtain ? m_env.curtain() : std::nullopt;
    // Inside the window the layers are a child of the host, so the window must exist first. As an
    // overlay they are a window of their own over the whole screen, and the centre window is not
    // made until showCenterWindow().
    if (m_inWindow) {
        ensureCenterWindow();
        m_layers = new CurtainLayersView(std::move(curtain), m_host.data());
        m_layers->raise();
        m_layers->show();
        m_centerWindow->show();
        m_centerWindow->raise();
    } else {
        m_layers = new CurtainLayersView(std::move(curtain));
        m_layers->makeOverlayWindow();
        m_layers->setGeometry(screen->geometry());
        m_layers->show();
    }
    setStep(Step::overlayShown);
    after(StartupTimeline::overlayPause, [this] { startSequence(); });
}

// Both routes come through here, the in-window one twice, so an existing window is kept.
void CurtainAnimationController::ensureCenterWindow()
{
    if (m_centerWindow)
        return;
    auto* host = new FillingHost;
    m_host = host;
    m_centerWindow = m_env.makeCenterWindow(host);
    // Over the whole screen the overlay's curtains open on the window's place at its centre;
    // a window that holds the curtains itself opens as any other window does.
    if (m_inWindow)
        WindowPlacement::fitAndCentre(m_centerWindow, m_centerWindow->size());
    else if (m_screen)
        m_centerWindow->setGeometry(StartupAnimationGeometry::centerWindow(m_screen->geometry()));
}

void CurtainAnimationController::startSequence()
{
    setStep(Step::backdropIn);
    run(StartupTimeline::backdropIn,
        [this](double f) { updateLayers([f](CurtainLayersView::State& s) { s.backdropAlpha = lerp(0, StartupTimeline::backdropAlpha, f); }); },
        [this] { closeCurtains(); });
}

void CurtainAnimationController::closeCurtains()
{
    if (!m_layers || !m_layers->hasCurtains() || !m_screen) {
        showCenterWindow();
        return;
    }
    setStep(Step::curtainsClose);
    // State and geometry are fixed at the start, so each frame is worked out from the same
    // beginning and not from the frame before.
    const CurtainLayersView::State from = m_layers->state();
    const StartupAnimationGeometry g = m_layers->geometryOfLayers();
    run(StartupTimeline::curtainsClose,
        [this, from, g](double f) {
            const CurtainLayersView::State closing = CurtainLayersView::closing(from, g, f);
            // Only the four curtain fields are copied; the backdrop's alpha stays as it is on
            // screen.
            updateLayers([&](CurtainLayersView::State& s) {
                s.leftX = closing.leftX;
                s.rightX = closing.rightX;
                s.rotation = closing.rotation;
                s.shadowAlpha = closing.shadowAlpha;
            });
        },
        [this] { showCenterWindow(); });
}

void CurtainAnimationController::showCenterWindow()
{
    if (!m_screen) {
        presentContent();
        return;
    }
    ensureCenterWindow();
    m_centerWindow->show();
    // Showing the centre window can bring it to the front, so an overlay is raised again to keep
    // covering it.
    if (m_layers && m_layers->isWindow())
        m_layers->raise();
    setStep(Step::curtainsOpen);
    if (m_layers && m_layers->hasCurtains()) {
        const CurtainLayersView::State from = m_layers->state();
        const StartupAnimationGeometry g = m_layers->geometryOfLayers();
        // Two motions of their own lengths: the curtains and the shadows.
        run(StartupTimeline::curtainsOpen, [this, from, g](double f) {
            // opening() takes separate fractions for curtains and shadow. This run uses only the
            // positions and the next only the shadow, so the two can overlap without overwriting
            // each other.
            const CurtainLayersView::State opened = CurtainLayersView::opening(from, g, f, 0);
            updateLayers([&](CurtainLayersView::State& s) {
                s.leftX = opened.leftX;
                s.rightX = opened.rightX;
            });
        });
        run(StartupTimeline::shadowsOut, [this, from, g](double f) {
            const double shadow = CurtainLayersView::opening(from, g, 0, f).shadowAlpha;
            updateLayers([&](CurtainLayersView::State& s) { s.shadowAlpha = shadow; });
        });
    }
    // The content waits for this run alone; the curtain and shadow runs have no callback.
    const double backdrop = m_layers ? m_layers->state().backdropAlpha : 0;
    run(StartupTimeline::backdropOut,
        [this, backdrop](double f) { updateLayers([&](CurtainLayersView::State& s) { s.backdropAlpha = lerp(backdrop, 0, f); }); },
        [this] { presentContent(); });
}

void CurtainAnimationController::presentContent()
{
    // With nothing to host, the spotlight is skipped, but the final pause and finish() still
    // follow.
    if (!m_centerWindow || !m_host || !m_contentProvider) {
        setStep(Step::finalPause);
        after(StartupTimeline::finalPause, [this] { finish(); });
        return;
    }
    QWidget* content = m_contentProvider();
    if (!content) {
        setStep(Step::finalPause);
        after(StartupTimeline::finalPause, [this] { finish(); });
        return;
    }
    // Becoming a child sizes the content through childEvent(). Qt hides a widget when its parent
    // changes, so show() must come after.
    content->setParent(m_host);
    content->show();
    m_hosted = content;
    // Created after the content, the spotlight lies above it, as later siblings stack on top.
    m_spotlight = new SpotlightView(m_host);
    m_spotlight->show();
    // In the window the layers stay on top until the end; they are clear by now.
    if (m_layers && !m_layers->isWindow())
        m_layers->raise();
    // The size is read once, so both spotlight motions follow a path for the same area.
    const QSizeF size = m_host->size();
    m_spotlight->setHole(StartupAnimationGeometry::spotlightCentre(0, size), SpotlightView::initialSpotlightRadius);
    setStep(Step::spotlightMove);
    run(StartupTimeline::spotlightMove,
        [this, size](double f) {
            if (m_spotlight)
                m_spotlight->setHole(StartupAnimationGeometry::spotlightCentre(f, size), SpotlightView::initialSpotlightRadius);
        },
        [this, size] {
            if (!m_spotlight)
                return;
            setStep(Step::spotlightExpand);
            run(StartupTimeline::spotlightExpand,
                [this, size](double f) {
                    // The centre stays at the end of its path, fraction 1, while the radius grows.
                    if (m_spotlight)
                        m_spotlight->setHole(StartupAnimationGeometry::spotlightCentre(1, size),
                                             StartupAnimationGeometry::spotlightRadius(f, size));
                },
                [this] { removeSpotlight(); });
        });
}

// This is reached from frame(), so the spotlight is only hidden at first and deleted on a later
// pass of the event loop.
void CurtainAnimationController::removeSpotlight()
{
    if (!m_spotlight)
        return;
    m_spotlight->hide();
    setStep(Step::spotlightRemoved);
    after(0, [this] {
        delete m_spotlight.data();
        setStep(Step::finalPause);
        after(StartupTimeline::finalPause, [this] { finish(); });
    });
}

void CurtainAnimationController::finish()
{
    // Stopping the timer and dropping the runs comes first, so no motion reaches the layers or
    // spotlight while they are taken down.
    m_frameTimer.stop();
    m_runs.clear();
    if (m_layers) {
        // deleteLater() acts only back in the event loop, so the layers are hidden to vanish at
        // once.
        m_layers->hide();
        m_layers->deleteLater();
    }
    m_layers = nullptr;
    delete m_spotlight.data();
    // Only the pointer is dropped; the content stays a child of the host.
    m_hosted = nullptr;
    if (m_centerWindow) {
        m_centerWindow->show();
        m_centerWindow->raise();
        m_centerWindow->activateWindow();
    }
    setStep(Step::finished);
    // This must stay last, as the completion may delete the controller.
    complete();
}

void CurtainAnimationController::run(StartupTimeline::Motion motion, std::function<void(double)> apply,
                                     std::function<void()> done)
{
    // One clock serves all runs and is started once; each run remembers its own start time on it.
    if (!m_clock.isValid())
        m_clock.start();
    // The starting state is set at once, not at the first tick, and before the function is moved
    // into the list.
    apply(0);
    m_runs.append(Run{motion, now(), std::move(apply), std::move(done)});
    if (!m_frameTimer.isActive()) {
        // The interval is the screen's frame time in whole milliseconds, at least 1: at 60 Hz,
        // 16.7 becomes 17.
        m_frameTimer.start(std::max(1, int(std::lround(1000.0 / m_refreshRate))));
    }
}

// Only one wait can be pending: a second call replaces the callback and restarts the timer. With a
// time scale of 2, a wait of 0.5 seconds takes 1000 ms.
void CurtainAnimationController::after(double seconds, std::function<void()> then)
{
    m_afterDelay = std::move(then);
    m_delay.start(int(std::lround(seconds * 1000 * m_env.timeScale)));
}

// Gives animation time in seconds: 3 real seconds at a time scale of 2 count as 1.5, so motions
// stretch as much as the waits in after().
double CurtainAnimationController::now() const
{
    return m_clock.nsecsElapsed() / 1e9 / m_env.timeScale;
}

void CurtainAnimationController::frame()
{
    const double at = now();
    QList<std::function<void()>> finished;
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        const double elapsed = at - it->start;
        // The value is applied before the length is checked, so a run whose time is up still gets
        // a last frame.
        it->apply(StartupTimeline::eased(it->motion, elapsed));
        if (elapsed >= it->motion.seconds) {
            // Callbacks are collected and called after the loop, because one that calls run()
            // appends to the list and would invalidate the iterator.
            if (it->done)
                finished.append(std::move(it->done));
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
    // The timer stops before the callbacks, so that a run() among them finds it idle and starts it
    // again; stopping afterwards would freeze the new motion.
    if (m_runs.isEmpty())
        m_frameTimer.stop();
    for (auto& done : finished)
        done();
}

// Reads the current state, changes it and writes it back, so overlapping runs keep each other's
// values as long as each touches only its own fields. Without layers it does nothing.
void CurtainAnimationController::updateLayers(const std::function<void(CurtainLayersView::State&)>& change)
{
    if (!m_layers)
        return;
    CurtainLayersView::State state = m_layers->state();
    change(state);
    m_layers->setState(state);
}

} // namespace ovrin
