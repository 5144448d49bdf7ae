/*
 * Drives slide generation from the canvas against a local backend and checks what reaches the
 * story block, the loading sheet and the prompter. A test queues replies, calls
 * jumpstartWithDirector, then spins the event loop until no generation is in flight. The content
 * master service and the prompter are installed as shared instances for one test, so they must be
 * in place before the screen starts work and go away after it. Between them the tests cover
 * refusals made before sending, failed replies, overlapping requests and a screen deleted while
 * its reply is pending.
 */
#include "slides/SlideCanvasView.h"
#include "app/SheetManager.h"
#include "director/ContentMasterService.h"
#include "localbackend/LocalBackend.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"
#include "ui/LoadingSheet.h"

#include "ToolbarFixtures.h"

#include <QDateTime>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Holds two slides despite its name, so a story block with exactly 2 slides is the sign that this
// reply was installed.
constexpr auto oneSlide = R"({"storyBlockId":"b","slides":[{"id":"s","contentArrangement":"top","blocks":[
    {"id":"b","type":"h1","contentAlignment":"leading","content":"Made"}]},
    {"id":"t","contentArrangement":"top","blocks":[{"id":"c","type":"body","contentAlignment":"leading","content":"Two"}]}]})";

// The slides-mode screen with the Director's content master on the backend stand-in.
class SlideGenerationTest : public ToolbarTest {
protected:
    void SetUp() override
    {
        backend.setPrintsAccessCodes(false);
        // Zero counts as failure to start; the ASSERT then leaves SetUp, and googletest skips the
        // test body.
        ASSERT_NE(backend.start(), 0);
        const QString token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
        state = AuthState::authenticated(token, AuthenticatedUser{QStringLiteral("u-1"), QStringLiteral("ada@example.com"),
                                                                   QStringLiteral("Ada"), QDateTime::currentDateTimeUtc()});
        // The lambda returns the fixture's current state each time it is called, so assigning to
        // state signs the service in or out without rebuilding it.
        service = std::make_unique<ContentMasterService>(backend.baseURL(), [this] { return state; });
        installed = std::make_unique<ScopedShared<ContentMasterService>>(*service);
        prompts = std::make_unique<ScopedShared<Prompter>>(prompter);
        start({textBlock(BlockType::h1, "Old")});
        host.reset();
        screen = new SlideCanvasView(*presentationViewModel, sheets);
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the screen to the layout makes the window its parent and owner; the raw screen
        // pointer owns nothing.
        layout->addWidget(screen);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The window goes first because it deletes the screen, which may still use the shared
        // instances; the two scopes then end while the service and prompter they refer to still
        // exist.
        window.reset();
        prompts.reset();
        installed.reset();
        ToolbarTest::TearDown();
    }

    // A timeout is not reported here: after 10 seconds the test carries on and its own
    // expectations fail. A null screen ends the wait at once.
    void waitForIdle()
    {
        static_cast<void>(QTest::qWaitFor([this] { return !screen || screen->generationsInFlight() == 0; }, 10000));
        QApplication::processEvents();
    }
    // Gives the latest prompt's text, even if it came from an earlier step, so a test that loops
    // needs a different text in each round.
    QString errorShown() const { return prompter.asked.isEmpty() ? QString() : prompter.asked.last().informativeText; }
    // Returns a copy, and needs a presentation that has a story block, since the result is
    // dereferenced unchecked.
    StoryBlock story() const { return *presentationViewModel->firstStoryBlock(); }

    LocalBackend backend;
    AuthState state;
    std::unique_ptr<ContentMasterService> service;
    std::unique_ptr<ScopedShared<ContentMasterService>> installed;
    ScriptedPrompter prompter;
    std::unique_ptr<ScopedShared<Prompter>> prompts;
    SheetManager sheets;
    SlideCanvasView* screen = nullptr;
};

TEST_F(SlideGenerationTest, RefusalsSendNothing)
{
    Presentation changed = presentationViewModel->presentation();
    changed.arc.sections[0].blocks[0].mainIdea.clear();
    presentationViewModel->setPresentation(changed);
    screen->jumpstartWithDirector();
    QApplication::processEvents();
    EXPECT_EQ(errorShown(), "Please add a main idea to your story block before generating slides.");
    EXPECT_FALSE(screen->loadingSheet());
    EXPECT_FALSE(sheets.isPresenting());

    changed.arc.sections[0].blocks.clear();
    presentationViewModel->setPresentation(changed);
    screen->jumpstartWithDirector();
    QApplication::processEvents();
    EXPECT_EQ(errorShown(), "No story block found to generate slides for.");
    EXPECT_EQ(prompter.asked.last().message, "Ziruzur Orezuz Error");
    // Read after both refusals, so it covers the missing main idea as well as the missing story
    // block.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SlideGenerationTest, SuccessReplacesTheSlidesAsOneUndoStep)
{
    const QList<Slide> before = story().slides;
    // The 200 ms delay keeps the reply pending while the open sheet is checked and, after 50 ms
    // for painting, photographed.
    backend.scriptReply(200, oneSlide, 200ms);
    screen->jumpstartWithDirector();
    ASSERT_TRUE(screen->loadingSheet());
    EXPECT_TRUE(sheets.isPresenting());
    QTest::qWait(50);
    snapshot(screen->loadingSheet(), QStringLiteral("slides-loading-sheet"));
    waitForIdle();
    ASSERT_EQ(story().slides.size(), 2);
    EXPECT_EQ(presentationViewModel->selectedSlide().id, story().slides[0].id);
    EXPECT_FALSE(screen->loadingSheet());
    EXPECT_FALSE(sheets.isPresenting());
    EXPECT_TRUE(prompter.asked.isEmpty());
    // One undo must bring back both the old count and the old first id; a replacement made in
    // several steps would stop halfway.
    presentationViewModel->undo();
    EXPECT_EQ(story().slides.size(), before.size());
    EXPECT_EQ(story().slides[0].id, before[0].id);
}

TEST_F(SlideGenerationTest, FailuresShowTheirText)
{
    // An empty text marks the case that is matched by prefix only, because the parser's own
    // message follows it.
    const struct {
        int status;
        QByteArray body;
        bool signedIn;
        QString text;
    } cases[] = {
        {200, oneSlide, false, "Please sign in to use Ziruzur Orezuz"},
        {500, "{}", true, "Server error (code 500)"},
        {200, R"({"storyBlockId":"b","slides":[]})", true, "Invalid response from server"},
        {200, "not json", true, ""},
    };
    const QUuid kept = story().slides[0].id;
    for (const auto& c : cases) {
        // Signed out, nothing is sent.
        if (c.signedIn)
            backend.scriptReply(c.status, c.body);
        else
            state = AuthState::unauthenticated();
        screen->jumpstartWithDirector();
        waitForIdle();
        if (c.text.isEmpty())
            EXPECT_TRUE(errorShown().startsWith("Failed to parse response: ")) << errorShown().toStdString();
        else
            EXPECT_EQ(errorShown(), c.text);
        EXPECT_EQ(story().slides[0].id, kept);
        EXPECT_FALSE(sheets.isPresenting());
        // Signs in again for the next round, as the first case leaves the state signed out.
        state = AuthState::authenticated(backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada")),
                                         AuthenticatedUser{QStringLiteral("u-1"), QStringLiteral("ada@example.com"),
                                                           QStringLiteral("Ada"), QDateTime::currentDateTimeUtc()});
    }
}

TEST_F(SlideGenerationTest, OverlappingRequestsKeepTheSheetUntilTheLastEnds)
{
    QList<bool> presenting;
    QObject::connect(&sheets, &SheetManager::isPresentingChanged, [&](bool on) { presenting.append(on); });
    // Samples the count at each change of the presentation: 2 for the first reply, then 1 for the
    // second, because a reply is installed before its count is taken off.
    QList<int> inFlightWhenInstalled;
    QObject::connect(presentationViewModel.get(), &PresentationViewModel::presentationChanged,
                     [&] { inFlightWhenInstalled.append(screen->generationsInFlight()); });
    // The delays of 150 and 400 ms keep the replies apart, so one is installed while the other is
    // still pending.
    backend.scriptReply(200, oneSlide, 150ms);
    backend.scriptReply(200, oneSlide, 400ms);
    screen->jumpstartWithDirector();
    screen->jumpstartWithDirector();
    EXPECT_EQ(screen->generationsInFlight(), 2);
    waitForIdle();
    // One opening and one closing of the sheet; each reply installed while it was still counted.
    EXPECT_EQ(presenting, (QList<bool>{true, false}));
    EXPECT_EQ(inFlightWhenInstalled.size(), 2);
    EXPECT_EQ(inFlightWhenInstalled.value(0), 2);
    EXPECT_EQ(inFlightWhenInstalled.value(1), 1);
    EXPECT_EQ(story().slides.size(), 2);
}

TEST_F(SlideGenerationTest, AReplyAfterTheScreenIsGoneReachesTheViewModel)
{
    backend.scriptReply(200, oneSlide, 150ms);
    screen->jumpstartWithDirector();
    // Deleted before the 150 ms reply can arrive. Qt takes a deleted child out of its parent, so
    // resetting the window later does not delete it twice.
    delete screen;
    screen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return story().slides.size() == 2; }, 10000));
    EXPECT_EQ(story().slides.size(), 2);
}

} // namespace
