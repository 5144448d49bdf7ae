/*
 * Drives the generation of slides for an empty story block, from StoryBlockContainterView through
 * ContentMasterService to a local backend with scripted replies, and checks what reaches the view
 * model, the loading sheet and the alert. The fixture installs its own service and prompter in the
 * shared places, so that requests go to the local backend and alerts are recorded in
 * prompter.asked. The target throughout is block(0, 1), the empty second block of the first
 * section. A reply has to be scripted before the generation that is to receive it, and the event
 * loop must run for it to arrive.
 */
#include "PanelsFixtures.h"

#include "director/ContentMasterService.h"
#include "localbackend/LocalBackend.h"
#include "panels/StoryBlockActionButton.h"
#include "panels/StoryBlockContainterView.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "support/ScriptedPrompter.h"
#include "ui/LoadingSheet.h"

#include <QDateTime>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// A good reply of two slides with one block each. The tests count the slides installed from it and
// do not look for its ids.
constexpr auto twoSlides = R"({"storyBlockId":"b","slides":[{"id":"s","contentArrangement":"top","blocks":[
    {"id":"b","type":"h1","contentAlignment":"leading","content":"Made"}]},
    {"id":"t","contentArrangement":"top","blocks":[{"id":"c","type":"body","contentAlignment":"leading","content":"Two"}]}]})";

// A container of an empty story block, with the Director's content master on the stand-in.
class JumpstartTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        backend.setPrintsAccessCodes(false);
        backend.setKeepsRequestBodies(true);
        // A fatal failure here skips the test body, but TearDown still runs, with the pointers set
        // below still null; resetting a null unique_ptr does nothing.
        ASSERT_NE(backend.start(), 0);
        signIn();
        // The service is given a callable and not a copy of the state. Assigning state later, as
        // the signed-out case does, therefore takes effect without building a new service.
        service = std::make_unique<ContentMasterService>(backend.baseURL(), [this] { return state; });
        installed = std::make_unique<ScopedShared<ContentMasterService>>(*service);
        prompts = std::make_unique<ScopedShared<Prompter>>(prompter);
        start({section({storyBlock("Hook", {textSlide("one")}), storyBlock("Make it count", {})})});
        window = std::make_unique<QWidget>();
        window->resize(340, 400);
        auto* layout = new QVBoxLayout(window.get());
        container = new StoryBlockContainterView(*viewModel);
        StoryBlockContainterView::Configuration configuration;
        configuration.title = block(0, 1).name;
        configuration.iconName = QStringLiteral("circle.dashed");
        configuration.blockId = block(0, 1).id;
        container->setConfiguration(configuration);
        // The layout makes window the parent of the container, so the window deletes it and
        // container must not be deleted by hand.
        layout->addWidget(container);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window goes first, and the container with it, while the
        // prompter and the service are still installed. Each installed object is let go before the
        // thing it refers to is destroyed.
        window.reset();
        prompts.reset();
        installed.reset();
        PanelsTest::TearDown();
    }

    void signIn()
    {
        // Can be called again at any time: it asks the backend for a new sign-in and replaces
        // state, which is how the failures test recovers from its signed-out case.
        state = AuthState::authenticated(backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada")),
                                         AuthenticatedUser{QStringLiteral("u-1"), QStringLiteral("ada@example.com"),
                                                           QStringLiteral("Ada"), QDateTime::currentDateTimeUtc()});
    }

    void setMainIdea(const QString& idea)
    {
        // Edits a copy and sets the whole of it back, so that the change goes through the view
        // model. The indexes 0 and 1 name the same block as block(0, 1), the one the container was
        // configured with.
        Presentation changed = viewModel->presentation();
        changed.arc.sections[0].blocks[1].mainIdea = idea;
        viewModel->setPresentation(changed);
    }

    void waitUntilDone()
    {
        // A container that is gone counts as done. So does one whose sheet has not opened yet, so
        // call this after the generation has started. The events run afterwards let work queued by
        // the closing sheet finish before the caller checks anything.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !container || !container->isShowingContentMasterLoading(); }, 5000));
        QApplication::processEvents();
    }

    LocalBackend backend;
    AuthState state;
    std::unique_ptr<ContentMasterService> service;
    std::unique_ptr<ScopedShared<ContentMasterService>> installed;
    ScriptedPrompter prompter;
    std::unique_ptr<ScopedShared<Prompter>> prompts;
    // The window owns the container, and a QPointer turns null when it is deleted; waitUntilDone
    // and the closed-window test rely on that.
    QPointer<StoryBlockContainterView> container;
};

} // namespace

TEST_F(JumpstartTest, SlidesAreInstalledBeforeTheSheetClosesAndOneUndoTakesThemAway)
{
    bool sheetOpenWhenInstalled = false;
    // Each change overwrites the flag, so it tells of the latest one before it is read. The undo
    // at the end of the test sets it again, after the check.
    QObject::connect(viewModel.get(), &PresentationViewModel::presentationChanged,
                     [&] { sheetOpenWhenInstalled = container->isShowingContentMasterLoading(); });
    // The delay of 200 ms keeps the sheet open for the checks below and for the snapshot, which is
    // taken about 50 ms in.
    backend.scriptReply(200, twoSlides, 200ms);
    container->emptyRowJumpstartButton()->click();
    ASSERT_TRUE(container->loadingSheet());
    EXPECT_EQ(container->loadingSheet()->title(), "The Director is creating your slides...");
    EXPECT_EQ(container->loadingSheet()->subtitleVariants(),
              (QStringList{"Analyzing your main idea...", "Crafting the narrative...", "Generating content...", "Finalizing slides..."}));
    EXPECT_EQ(container->loadingSheet()->imageName(), "loadingImage3");
    QTest::qWait(50);
    snapshot(container->loadingSheet(), QStringLiteral("panels-jumpstart-loading-sheet"));
    waitUntilDone();
    ASSERT_EQ(block(0, 1).slides.size(), 2);
    EXPECT_TRUE(sheetOpenWhenInstalled);
    EXPECT_FALSE(container->loadingSheet());
    EXPECT_EQ(viewModel->selectedSlide().id, block(0, 1).slides[0].id);
    EXPECT_TRUE(prompter.asked.isEmpty());
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests()[0].path, "/contentmaster");
    // One undo must take away both slides, so they have to be installed as a single step.
    viewModel->undo();
    EXPECT_TRUE(block(0, 1).slides.isEmpty());
}

TEST_F(JumpstartTest, FailuresShowTheirTextAfterTheSheetClosesAndChangeNothing)
{
    const struct {
        const char* name;
        QString mainIdea;
        bool signedIn;
        int status;
        QByteArray body;
        QString text;
        // False where the failure is found before a request goes out. Those rows have status 0,
        // which scripts no reply, so none is left over for the next case.
        bool sent;
    } cases[] = {
        {"no main idea", "", true, 0, {}, "Please add a main idea to this story block before generating slides.", false},
        {"signed out", "Idea", false, 0, {}, "Please sign in to use Ziruzur Orezuz", false},
        {"server error", "Idea", true, 500, "{}", "Server error (code 500)", true},
        {"empty reply", "Idea", true, 200, R"({"storyBlockId":"b","slides":[]})", "Invalid response from server", true},
        {"undecodable", "Idea", true, 200, "not json", "Failed to parse response: ", true},
    };
    for (const auto& c : cases) {
        setMainIdea(c.mainIdea);
        if (!c.signedIn)
            state = AuthState::unauthenticated();
        if (c.status)
            backend.scriptReply(c.status, c.body);
        backend.clearRequests();
        // Read after setMainIdea, so that whatever the set-up did to the undo stack is not put
        // down to the failed generation.
        const bool couldUndo = viewModel->undoManager().canUndo();
        bool sheetClosedBeforeAlert = false;
        prompter.asked.clear();
        container->startBlockGeneration();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 5000));
        // Read as soon as the wait sees the alert: a sheet still open now would have been open
        // along with it.
        sheetClosedBeforeAlert = !container->isShowingContentMasterLoading();
        ASSERT_EQ(prompter.asked.size(), 1) << c.name;
        EXPECT_TRUE(sheetClosedBeforeAlert) << c.name;
        EXPECT_EQ(prompter.asked[0].message, "Ziruzur Orezuz Error");
        EXPECT_EQ(prompter.asked[0].buttons, QStringList{"OK"});
        // Compared as a beginning, because the parse error goes on after its colon with a detail
        // that the table does not fix.
        EXPECT_TRUE(prompter.asked[0].informativeText.startsWith(c.text)) << c.name << ": " << prompter.asked[0].informativeText.toStdString();
        EXPECT_EQ(container->contentMasterErrorMessage().value_or(QString()), prompter.asked[0].informativeText);
        EXPECT_EQ(backend.requests().isEmpty(), !c.sent) << c.name;
        EXPECT_TRUE(block(0, 1).slides.isEmpty()) << c.name;
        EXPECT_EQ(viewModel->undoManager().canUndo(), couldUndo) << c.name;
        // Brings back the sign-in that the signed-out case took away, for the cases after it.
        signIn();
    }
    // What the user sees: the alert as the prompter opens it.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ovrin"), prompter.asked[0].message, QMessageBox::NoButton);
    box.setInformativeText(prompter.asked[0].informativeText);
    box.addButton(prompter.asked[0].buttons[0], QMessageBox::AcceptRole);
    snapshot(&box, QStringLiteral("panels-jumpstart-alert"));
}

TEST_F(JumpstartTest, AMainIdeaOfSpacesIsSent)
{
    // The main idea is not trimmed before it is checked: three spaces count as an idea and a
    // request goes out, while the empty text in the failures table is stopped before sending.
    setMainIdea(QStringLiteral("   "));
    backend.scriptReply(200, twoSlides);
    container->startBlockGeneration();
    waitUntilDone();
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_TRUE(backend.requests()[0].body.contains("\"mainIdea\""));
    EXPECT_EQ(block(0, 1).slides.size(), 2);
}

TEST_F(JumpstartTest, TheCanvasRequestCarriesThisPresentationsId)
{
    QList<QVariantMap> posted;
    QObject receiver;
    NotificationCenter::shared().observe(Notifications::commandJumpstartWithDirector, &receiver,
                                         [&](const QVariantMap& userInfo) { posted.append(userInfo); });
    container->requestCanvasJumpstart();
    QApplication::processEvents();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(Notifications::payloadValue<QUuid>(posted[0], Notifications::documentIdKey), viewModel->documentId());
    EXPECT_EQ(haptics, QList<HapticFeedback::Pattern>{HapticFeedback::Pattern::alignment});
    // Asking for the canvas jumpstart posts the notification and no more: this container starts no
    // generation of its own.
    EXPECT_FALSE(container->isShowingContentMasterLoading());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(JumpstartTest, AWindowClosedMidGenerationLeavesNothingBehind)
{
    setMainIdea(QStringLiteral("Idea"));
    backend.scriptReply(200, twoSlides, 150ms);
    container->startBlockGeneration();
    // Kept apart from the container, which can no longer be asked for its sheet once the window is
    // gone.
    QPointer<LoadingSheet> sheet = container->loadingSheet();
    window.reset();
    EXPECT_FALSE(container);
    EXPECT_FALSE(sheet);
    viewModel.reset();
    // The reply is due after 150 ms, when the window and the view model are both gone. Waiting 400
    // ms lets it arrive, so a callback that still reached for either would show up here, as would
    // a late alert.
    QTest::qWait(400);
    EXPECT_TRUE(prompter.asked.isEmpty());
}
