#pragma once

#include "app/StartupAnimationController.h"
#include "onboarding/CurtainLayersView.h"
#include "onboarding/SpotlightView.h"
#include "onboarding/StartupSoundPlayer.h"
#include "onboarding/StartupTimeline.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace ovrin {




// The first launch's welcome: a black backdrop fades in over the main screen, two curtains
// swing in and meet, then open on the 800 x 600 centre window, whose content shows through a
// spotlight that travels and widens until the whole window is seen. The welcome sound starts
// first. Where a see-through window cannot be put over the screen (Wayland, X11 without a
// compositing manager), the same layers play inside the centre window, shown from the start.
//
// Steps follow each other as the timeline says; frames come at the screen's refresh rate and
// the delays are timers of the controller. At the end the centre window and the player are
// handed over to the application (centerWindow, audioPlayer): from the completion on, the
// controller never deletes them. Main thread only.
class CurtainAnimationController : public StartupAnimationController {
    Q_OBJECT

public:
    using Step = StartupTimeline::Step;

    // What the animation uses from its surroundings; tests give their own.
    struct Environment {
        // The screen to cover; none: nothing is shown and the completion runs at once.
        std::function<QScreen*()> screen;
        // The curtain artwork; none: no curtains or shadows.
        std::function<std::optional<QImage>()> curtain;
        // The welcome sound's file; a missing file plays nothing.
        QString soundFile;
        std::function<StartupSoundPlayer*(const QString& file)> makePlayer;
        // Whether a see-through window on top can be put over the screen.
        std::function<bool(QScreen*)> overlayPossible;
        // The centre window around its content (the application's onboarding window).
        std::function<QWidget*(QWidget* content)> makeCenterWindow;
        // Seconds of the timeline per real second's worth: below 1 runs faster.
        double timeScale = 1;

        // The application's: the primary screen, the named image "curtain", the bundled
        // "ovrin_intro.mp3" through the sound module, and the compositing check of X11.
        static Environment application();
    };

    explicit CurtainAnimationController(Environment environment = Environment::application(), QObject* parent = nullptr);
    // Windows and a player not yet handed over go with the controller.
    ~CurtainAnimationController() override;

    // Starts the sound now and the animation on the next event-loop turn.
    void play(ContentProvider contentProvider, std::function<void()> completion) override;

    Step step() const { return m_step; }
    bool playsInWindow() const { return m_inWindow; }
    // The layers (overlay window or the centre window's top layer) while they exist.
    CurtainLayersView* layers() const { return m_layers; }
    SpotlightView* spotlight() const { return m_spotlight; }
    QWidget* hostedContent() const { return m_hosted; }
    QWidget* centerWindow() const override { return m_centerWindow; }
    StartupSoundPlayer* audioPlayer() const override { return m_audioPlayer; }
    // Frames per second of the screen being covered.
    double refreshRate() const { return m_refreshRate; }

    static bool overlayPossibleOn(QScreen* screen);

Q_SIGNALS:
    void stepChanged(ovrin::StartupTimeline::Step step);

private:
    struct Run {
        StartupTimeline::Motion motion;
        double start = 0;
        std::function<void(double eased)> apply;
        std::function<void()> done;
    };

    void setStep(Step step);
    void prepareSound();
    void setupOverlay();
    void startSequence();
    void closeCurtains();
    void showCenterWindow();
    void presentContent();
    void removeSpotlight();
    void finish();
    void complete();

    void ensureCenterWindow();
    void run(StartupTimeline::Motion motion, std::function<void(double)> apply, std::function<void()> done = {});
    void after(double seconds, std::function<void()> then);
    void frame();
    double now() const;
    void updateLayers(const std::function<void(CurtainLayersView::State&)>& change);

    Environment m_env;
    ContentProvider m_contentProvider;
    std::function<void()> m_completion;
    Step m_step = Step::idle;
    bool m_inWindow = false;
    QPointer<QScreen> m_screen;
    double m_refreshRate = 60;

    QPointer<CurtainLayersView> m_layers;
    QPointer<QWidget> m_centerWindow;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_hosted;
    QPointer<SpotlightView> m_spotlight;
    QPointer<StartupSoundPlayer> m_audioPlayer;
    // Set at the completion: the window and the player belong to the application then.
    bool m_handedOver = false;

    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    QTimer m_delay;
    std::function<void()> m_afterDelay;
    QList<Run> m_runs;
};

} // namespace ovrin
