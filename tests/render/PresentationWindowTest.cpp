/*
 * Tests which screen a presentation is shown on and how its window opens, fills that screen and
 * closes. The choice is first checked as plain arithmetic on a table of sizes, then on the two
 * real QScreen objects, where the main screen follows the active window. The window tests wait on
 * the event loop, because full screen comes after showOn() has returned. The fixture checks the
 * exact layout of the two screens first, since later expectations rest on their positions and
 * sizes.
 */
#include "document/PresentationDocument.h"
#include "platform/MainScreen.h"
#include "render/PresentationScreenChoice.h"
#include "render/PresentationWindow.h"
#include "support/CapturedOutput.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"

#include "PresenterTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// One row of the table: main and chosen are indices into sizes. An empty main means no screen
// counts as the main one, and an empty chosen means there was nothing to choose from.
struct ChoiceCase {
    const char* name;
    QList<QSize> sizes;
    std::optional<qsizetype> main;
    std::optional<qsizetype> chosen;
    // Not the same as chosen differing from main: with no main screen even a lone screen counts as
    // another one, as in NoMainScreenAndOneScreen.
    bool isOtherScreen;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase; without it a failure would print the raw bytes of the row.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ScreenChoice, TakesTheLargestOtherScreen)
{
    const ChoiceCase& c = GetParam();
    const PresentationScreenChoice::Position position = PresentationScreenChoice::choose(c.sizes, c.main);
    EXPECT_EQ(position.index, c.chosen);
    EXPECT_EQ(position.isOtherScreen, c.isOtherScreen);
}

const QSize laptop(1280, 720);
const QSize hd(1920, 1080);

// Size means area, and the first of equals wins: 1080 x 1920 and 1920 x 1080 both have 2,073,600
// pixels, so index 1 is taken. In LaterLargerOther 1280 x 1024 is only 1,310,720, so index 2 wins.
// The row names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenChoice,
    testing::Values(ChoiceCase{"NoOtherScreen", {laptop}, 0, 0, false},
                    ChoiceCase{"OneOther", {laptop, hd}, 0, 1, true},
                    ChoiceCase{"OtherSmallerThanTheMain", {hd, laptop}, 0, 1, true},
                    ChoiceCase{"TwoEqualOthersTakeTheFirst", {laptop, hd, hd}, 0, 1, true},
                    ChoiceCase{"EqualAreaOfAnotherShape", {laptop, QSize(1080, 1920), hd}, 0, 1, true},
                    ChoiceCase{"LaterLargerOther", {laptop, QSize(1280, 1024), hd}, 0, 2, true},
                    ChoiceCase{"MainInTheMiddle", {hd, laptop, QSize(3840, 2160)}, 1, 2, true},
                    ChoiceCase{"NoMainScreen", {laptop, hd, laptop}, std::nullopt, 1, true},
                    ChoiceCase{"NoMainScreenAndOneScreen", {laptop}, std::nullopt, 0, true},
                    ChoiceCase{"NoScreenAtAll", {}, std::nullopt, std::nullopt, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// This program's platform has a 1280 x 720 main screen and a 1920 x 1080 one beside it.
class PresenterWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }

    void SetUp() override
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        // A fatal failure here keeps the test body from running and screens[1] from being read out
        // of range.
        ASSERT_EQ(screens.size(), 2) << "the offscreen platform with two screens";
        builtIn = screens[0];
        external = screens[1];
        ASSERT_EQ(builtIn->geometry(), QRect(0, 0, 1280, 720));
        ASSERT_EQ(external->geometry(), QRect(1280, 0, 1920, 1080));
    }

    // Declared before document, which is given a pointer to this store: members are destroyed in
    // reverse order, so the store outlives it.
    ScopedDefaults defaults;
    PresentationDocument document{presentationWith(3), std::nullopt,
                                  DocumentCollaborators{&defaults.store(), nullptr, {}}};
    QScreen* builtIn = nullptr;
    QScreen* external = nullptr;
};

TEST_F(PresenterWindowTest, ChoosesAmongTheApplicationsScreens)
{
    EXPECT_EQ(QGuiApplication::primaryScreen(), builtIn);
    EXPECT_EQ(MainScreen::get(), builtIn) << "no active window: the primary screen";

    const PresentationScreenChoice fromBuiltIn = PresentationScreenChoice::choose();
    EXPECT_EQ(fromBuiltIn.screen, external);
    EXPECT_TRUE(fromBuiltIn.isOtherScreen);

    const PresentationScreenChoice fromExternal = PresentationScreenChoice::choose({builtIn, external}, external);
    EXPECT_EQ(fromExternal.screen, builtIn) << "the other screen, though smaller";
    EXPECT_TRUE(fromExternal.isOtherScreen);

    const PresentationScreenChoice alone = PresentationScreenChoice::choose({builtIn}, builtIn);
    EXPECT_EQ(alone.screen, builtIn);
    EXPECT_FALSE(alone.isOtherScreen);

    const PresentationScreenChoice none = PresentationScreenChoice::choose({}, nullptr);
    EXPECT_EQ(none.screen, nullptr);
    EXPECT_FALSE(none.isOtherScreen);
}

TEST_F(PresenterWindowTest, MainScreenIsTheActiveWindowsScreen)
{
    QWidget editor;
    // Window positions are in the coordinates of the whole desktop: the external screen starts at
    // x = 1280, so this puts the window at (1380, 100).
    editor.setGeometry(QRect(external->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
    editor.show();
    editor.activateWindow();
    // The main screen is taken from the active window, and activation arrives through the event
    // loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    ASSERT_EQ(editor.screen(), external);

    EXPECT_EQ(MainScreen::get(), external);
    EXPECT_EQ(PresentationScreenChoice::choose().screen, builtIn);
}

TEST_F(PresenterWindowTest, OpensFullScreenOnTheChosenScreen)
{
    // Kept outside the block so that the lines can be compared once the window and the capture are
    // gone.
    QStringList lines;
    {
        CapturedOutput output;
        PresentationWindow window(document, 1);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Launch Talk - Presenting"));
        EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose)) << "a closed window stays until its opener lets go";

        window.showOn(PresentationScreenChoice::choose().screen);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.screen(), external);
        EXPECT_FALSE(window.isFullScreen()) << "full screen comes a moment later";
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
        // Waited for separately, as the window's state can change before its geometry does.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == external->geometry(); }, 2000));
        EXPECT_EQ(window.screen(), external);
        EXPECT_EQ(window.view()->geometry(), QRect(QPoint(0, 0), external->geometry().size()));
        EXPECT_TRUE(window.view()->hasFocus());

        // The start slide, filling the screen.
        const QImage shown = window.grab().toImage();
        EXPECT_EQ(shown.size(), QSize(1920, 1080));
        // Points near opposite corners: a slide that left a margin of more than a few pixels would
        // miss one of them.
        EXPECT_TRUE(near(shown.pixelColor(10, 10), slideColor(1)));
        EXPECT_TRUE(near(shown.pixelColor(1900, 1070), slideColor(1)));

        QTest::keyClick(window.view(), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        // Taken while the capture still exists, and narrowed to this tag so that other output
        // can't upset the exact comparison.
        lines = output.lines().filter(QStringLiteral("[PresentationWindowView]"));
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[PresentationWindowView] Presentation started"),
                                  QStringLiteral("[PresentationWindowView] Closing NSWindow"),
                                  QStringLiteral("[PresentationWindowView] Presentation ended")}));
}

TEST_F(PresenterWindowTest, ClosedBeforeItsFullScreenStepStaysClosed)
{
    PresentationWindow window(document);
    window.showOn(external);
    window.close();
    // Runs the event loop well past the delay, so a full screen step still pending would have
    // fired and shown itself below.
    QTest::qWait(3 * PresentationWindow::fullScreenDelay);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isFullScreen());
}

TEST_F(PresenterWindowTest, WithoutAScreenStaysWhereItIs)
{
    PresentationWindow window(document);
    // Lies wholly within the 1280 x 720 screen, so that is the screen to fill when none is given.
    window.setGeometry(QRect(100, 100, 640, 360));
    window.showOn(nullptr);
    EXPECT_EQ(window.screen(), builtIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == builtIn->geometry(); }, 2000));
    window.close();
}

} // namespace
