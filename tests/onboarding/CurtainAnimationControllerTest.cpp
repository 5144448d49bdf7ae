/*
 * Plays the startup animation through CurtainAnimationController, with the screen, curtain image,
 * sound, overlay and centre window supplied by its Environment. SetUp fills env with working
 * entries, and a test alters what it is about before it builds the controller from env. playToEnd
 * records the steps and waits for the completion, in which a RecordingDelegate takes the window
 * and the player. The tests then compare the steps with everyStep and check what is handed over,
 * what goes, and when.
 */
#include "onboarding/CurtainLayersView.h"
#include "onboarding/SpotlightView.h"
#include "onboarding/CurtainAnimationController.h"
#include "onboarding/StartupSoundPlayer.h"
#include "support/CapturedOutput.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace ovrin;
using Step = StartupTimeline::Step;

namespace {

// Counts starts in place of making a sound, so the tests need no audio device and can tell that
// the sound was started once.
class FakePlayer : public StartupSoundPlayer {
public:
    void play() override { ++plays; }
    int plays = 0;
};

// The application delegate's side: takes the window and the player, then lets the
// controller go.
struct RecordingDelegate {
    // A test deletes the window by hand at its end. The QPointer turns null if the window goes
    // earlier, and deleting null does nothing.
    QPointer<QWidget> window;
    // Owns the player from the completion on and deletes it together with the delegate.
    std::unique_ptr<StartupSoundPlayer> player;
    int completions = 0;
};

class CurtainAnimationControllerTest : public test::UiTest {
protected:
    void SetUp() override
    {
        // A QTemporaryFile gets its real name on opening, and env needs that name below. The
        // content does not matter, because the fake player does not read it.
        soundFile.open();
        soundFile.write("not really sound");
        soundFile.flush();
        env.screen = [] { return QGuiApplication::primaryScreen(); };
        env.curtain = [] {
            QImage image(100, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(180, 20, 30));
            return std::optional<QImage>(image);
        };
        env.soundFile = soundFile.fileName();
        env.makePlayer = [this](const QString&) -> StartupSoundPlayer* {
            auto* player = new FakePlayer;
            // A second, non-owning look at the player: tests can read its count, and it turns null
            // when the player is deleted.
            made = player;
            return player;
        };
        // The overlay path is the default here; tests of the other path return false instead.
        env.overlayPossible = [](QScreen*) { return true; };
        env.makeCenterWindow = [](QWidget* content) {
            auto* window = new QWidget;
            auto* layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
            // Adding the content to the layout makes it a child of the window, so deleting the
            // window deletes the content as well.
            layout->addWidget(content);
            window->setFixedSize(800, 600);
            return window;
        };
        // Scales the timeline down, so that a full run fits well inside the five seconds playToEnd
        // waits.
        env.timeScale = 0.03;
    }

    // Plays to the end with a white content holding one button in the middle.
    void playToEnd(CurtainAnimationController& controller, RecordingDelegate& delegate)
    {
        // Connected before play, so that the first step is recorded too.
        QObject::connect(&controller, &CurtainAnimationController::stepChanged, [this](Step step) { steps.append(step); });
        controller.play(
            [this] {
                auto* content = new QWidget;
                content->setAutoFillBackground(true);
                QPalette palette = content->palette();
                palette.setColor(QPalette::Window, Qt::white);
                content->setPalette(palette);
                button = new QPushButton(QStringLiteral("Start"), content);
                // The button's middle is 350 + 50 across and 280 + 20 down, which is 400, 300: the
                // middle of the 800 by 600 window, where the click test aims.
                button->setGeometry(350, 280, 100, 40);
                return content;
            },
            [&controller, &delegate] {
                ++delegate.completions;
                // Window and player are fetched inside the completion, while the controller still
                // has them to give. From here on they belong to the delegate.
                delegate.window = controller.centerWindow();
                delegate.player.reset(controller.audioPlayer());
            });
        // The wait keeps the event loop turning, which the animation needs to move on, and ends as
        // soon as the completion has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.completions > 0; }, 5000));
    }

    QTemporaryFile soundFile;
    CurtainAnimationController::Environment env;
    QPointer<FakePlayer> made;
    QPointer<QPushButton> button;
    QList<Step> steps;
};

// The order that both the overlay and the in-window path must give. A test that expects fewer
// steps removes them from a copy.
const QList<Step> everyStep{Step::overlayShown,  Step::backdropIn,      Step::curtainsClose,
                            Step::curtainsOpen,  Step::spotlightMove,   Step::spotlightExpand,
                            Step::spotlightRemoved, Step::finalPause,   Step::finished};

} // namespace

TEST_F(CurtainAnimationControllerTest, OverlayPathRunsEveryStepAndHandsOverWindowAndPlayer)
{
    // Lives outside the controller's block, so the window and the player can be checked after the
    // controller is gone.
    RecordingDelegate delegate;
    QPointer<CurtainLayersView> layers;
    bool overlayWasWindow = false;
    {
        CurtainAnimationController controller(env);
        QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
            // The layers have to be looked at during a step, because they are released by the time
            // the completion has run.
            if (step == Step::curtainsClose) {
                layers = controller.layers();
                overlayWasWindow = layers && layers->isWindow() && layers->isVisible();
                EXPECT_EQ(layers->geometry(), QGuiApplication::primaryScreen()->geometry());
                // The centre window comes only when the curtains open.
                EXPECT_EQ(controller.centerWindow(), nullptr);
            }
        });
        playToEnd(controller, delegate);
        EXPECT_FALSE(controller.playsInWindow());
        EXPECT_EQ(steps, everyStep);
        // finish releases the layers, spotlight and hosted view, keeps window and player.
        EXPECT_EQ(controller.layers(), nullptr);
        EXPECT_EQ(controller.spotlight(), nullptr);
        EXPECT_EQ(controller.hostedContent(), nullptr);
    }
    EXPECT_TRUE(overlayWasWindow);
    ASSERT_TRUE(delegate.window);
    EXPECT_TRUE(delegate.window->isVisible());
    EXPECT_EQ(delegate.window->geometry().size(), QSize(800, 600));
    // Within the few pixels a platform's frame may move it by.
    const QRect centred = StartupAnimationGeometry::centerWindow(QGuiApplication::primaryScreen()->geometry());
    // manhattanLength adds the offsets across and down: 3 and 1 make 4 and pass, 3 and 2 make 5
    // and fail.
    EXPECT_LE((delegate.window->geometry().topLeft() - centred.topLeft()).manhattanLength(), 4);
    ASSERT_TRUE(delegate.player);
    EXPECT_EQ(static_cast<FakePlayer*>(delegate.player.get())->plays, 1);
    EXPECT_EQ(delegate.completions, 1);
    QTest::qWait(1);
    // An object given to deleteLater goes when its DeferredDelete event is handled. Sending those
    // events by hand makes the check on the layers below certain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(layers);
    // The controller is gone and the delegate holds just a QPointer, so the test has to delete the
    // window.
    delete delegate.window.data();
}

TEST_F(CurtainAnimationControllerTest, InWindowPathPlaysTheSameStepsInsideTheCentreWindow)
{
    env.overlayPossible = [](QScreen*) { return false; };
    RecordingDelegate delegate;
    CurtainAnimationController controller(env);
    bool shownFromTheStart = false;
    bool layersInside = false;
    QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
        // The first step is where the paths differ: the centre window is already up here, while
        // the overlay path has none until the curtains open.
        if (step == Step::overlayShown) {
            shownFromTheStart = controller.centerWindow() && controller.centerWindow()->isVisible();
            layersInside = controller.layers() && !controller.layers()->isWindow()
                && controller.layers()->window() == controller.centerWindow();
        }
    });
    playToEnd(controller, delegate);
    EXPECT_TRUE(controller.playsInWindow());
    EXPECT_TRUE(shownFromTheStart);
    EXPECT_TRUE(layersInside);
    EXPECT_EQ(steps, everyStep);
    ASSERT_TRUE(delegate.window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The layers are gone from the window; the content stays.
    EXPECT_TRUE(delegate.window->findChildren<CurtainLayersView*>().isEmpty());
    EXPECT_NE(delegate.window->findChild<QPushButton*>(), nullptr);
    delete delegate.window.data();
}

TEST_F(CurtainAnimationControllerTest, WithoutAScreenNothingIsShownAndTheCompletionRunsOnTheNextTurn)
{
    env.screen = [] { return static_cast<QScreen*>(nullptr); };
    CurtainAnimationController controller(env);
    int completions = 0;
    controller.play([] { return new QWidget; }, [&] { ++completions; });
    // play returns before the completion runs even when there is nothing to show, so a caller sees
    // the same order in either case.
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }, 1000));
    EXPECT_EQ(controller.centerWindow(), nullptr);
    EXPECT_EQ(controller.layers(), nullptr);
    // The sound had started all the same.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->plays, 1);
}

TEST_F(CurtainAnimationControllerTest, WithoutTheCurtainImageTheBackdropStillFadesAroundTheWindow)
{
    env.curtain = [] { return std::optional<QImage>(); };
    RecordingDelegate delegate;
    CurtainAnimationController controller(env);
    // Lies outside the range of an alpha, so the check below also fails if the step or the layers
    // never came.
    double backdropAtOpen = -1;
    QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
        if (step == Step::curtainsOpen && controller.layers())
            backdropAtOpen = controller.layers()->state().backdropAlpha;
    });
    playToEnd(controller, delegate);
    QList<Step> expected = everyStep;
    // With no curtains to draw, closing them drops out as a step; the other eight keep their
    // order.
    expected.removeAll(Step::curtainsClose);
    EXPECT_EQ(steps, expected);
    EXPECT_NEAR(backdropAtOpen, StartupTimeline::backdropAlpha, 1e-9);
    delete delegate.window.data();
}

TEST_F(CurtainAnimationControllerTest, ASilentAnimationSaysWhyAndStillCompletes)
{
    struct Case {
        bool fileExists;
        bool playerFails;
        QString line;
    };
    const QList<Case> cases{
        {false, false, QStringLiteral("[STARTUP-ANIMATION]: Startup sound file not found in bundle")},
        {true, true, QStringLiteral("[STARTUP-ANIMATION]: Could not create audio player: Could not decode")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The list belongs to the fixture and would otherwise still hold the steps of the case
        // before.
        steps.clear();
        env.soundFile = c.fileExists ? soundFile.fileName() : QStringLiteral("/nonexistent/ovrin_intro.mp3");
        // Replaces the entry for good, which does no harm because this case is the last in the
        // list.
        if (c.playerFails) {
            env.makePlayer = [](const QString&) -> StartupSoundPlayer* {
                auto* player = new FakePlayer;
                // The failure comes on a later turn of the event loop, once the controller has had
                // the chance to connect to the signal. With the player as context, the call is
                // dropped if the player is deleted first.
                QTimer::singleShot(0, player, [player] { Q_EMIT player->failed(QStringLiteral("Could not decode")); });
                return player;
            };
        }
        test::CapturedOutput output;
        RecordingDelegate delegate;
        CurtainAnimationController controller(env);
        playToEnd(controller, delegate);
        EXPECT_TRUE(output.lines().contains(c.line));
        EXPECT_EQ(steps, everyStep);
        // A missing file leaves no player to hand over, while a player that could not decode its
        // file is still handed over.
        EXPECT_EQ(bool(delegate.player), c.fileExists);
        delete delegate.window.data();
    }
}

TEST_F(CurtainAnimationControllerTest, ClicksReachTheContentUnderTheSpotlightAndNoBlackRemains)
{
    env.overlayPossible = [](QScreen*) { return false; };
    RecordingDelegate delegate;
    CurtainAnimationController controller(env);
    int clicks = 0;
    bool clickedUnderSpotlight = false;
    QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
        // Clicks while the spotlight is moving, when it and the layers still lie over the content.
        if (step != Step::spotlightMove)
            return;
        QWidget* window = controller.centerWindow();
        ASSERT_TRUE(controller.spotlight() && controller.spotlight()->isVisible());
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        // What a click in the window's middle lands on: the spotlight and layers let it through.
        QWidget* target = window->childAt(QPoint(400, 300));
        clickedUnderSpotlight = target == button;
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, QPoint(400, 300)));
    });
    playToEnd(controller, delegate);
    EXPECT_TRUE(clickedUnderSpotlight);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(delegate.window);
    // The released layers are still children of the window until these events are handled, and
    // would otherwise show up in the grab.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage grab = delegate.window->grab().toImage();
    int black = 0;
    // Looks at each fourth pixel both ways, 200 by 150 samples for an 800 by 600 image. White
    // content has a grey value of 255, so a value under 16 can only be a dark remainder.
    for (int y = 0; y < grab.height(); y += 4)
        for (int x = 0; x < grab.width(); x += 4)
            black += qGray(grab.pixel(x, y)) < 16;
    EXPECT_EQ(black, 0);
    delete delegate.window.data();
}

TEST_F(CurtainAnimationControllerTest, ReleasingTheControllerTakesWhatWasNotHandedOver)
{
    QPointer<QWidget> window;
    QPointer<StartupSoundPlayer> player;
    {
        RecordingDelegate delegate;
        CurtainAnimationController controller(env);
        QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
            if (step == Step::spotlightMove) {
                window = controller.centerWindow();
                player = controller.audioPlayer();
            }
        });
        // The completion takes nothing, and the block ends before the run does, so window and
        // player still belong to the controller.
        controller.play([] { return new QWidget; }, [] {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(window); }, 5000));
    }
    // No events are handled between the end of the block and these checks, so the controller has
    // to delete both directly and not through deleteLater.
    EXPECT_FALSE(window);
    EXPECT_FALSE(player);
}
