/*
 * Exercises a PresentationsView from the outside: the recents it lists as cards, its two tiles,
 * its banner, the card menu and the sheets and windows it asks for. A test usually writes packages
 * and adds them as recents, then takes a page from shownPage(), which hands it over once a load
 * has landed and the thumbnails are decoded. Later loads are followed by a QSignalSpy on
 * presentationsLoaded, which must exist before the load starts or its signal may be missed.
 * Loading ends on worker threads, so a test that needs exact order drains the pools and then
 * delivers the posted results itself.
 */
#include "LauncherFixture.h"

#include "create/CreatePresentationFlow.h"
#include "launcher/BannerButton.h"
#include "launcher/LauncherScreens.h"
#include "launcher/PresentationGridItem.h"
#include "launcher/PresentationTile.h"
#include "launcher/PresentationsView.h"
#include "platform/WorkerThread.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/ScriptedPrompter.h"
#include "ui/AdaptiveGridLayout.h"
#include "support/PostedWork.h"

#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ovrin::test {

namespace {

// Keeps the order of view.cards(), so one comparison checks both which presentations are listed
// and how they are sorted.
QStringList cardTitles(const PresentationsView& view)
{
    QStringList titles;
    for (PresentationGridItem* card : view.cards())
        titles.append(card->title());
    return titles;
}

// Matches the whole text and gives back the first action that has it, or null if there is none;
// check the result before triggering it.
QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The pages made here reach back into the fixture through binding(), so they must not outlive it.
// The tests keep them as locals, which go before the fixture does.
class PresentationsViewTest : public LauncherTest {
protected:
    // A shown page, its window in front, whose loads have ended.
    std::unique_ptr<PresentationsView> shownPage()
    {
        auto page = std::make_unique<PresentationsView>(binding());
        // Connected before show(), since showing the page starts a load and a signal sent earlier
        // would not be counted.
        QSignalSpy loaded(page.get(), &PresentationsView::presentationsLoaded);
        page->resize(700, 500);
        page->show();
        // EXPECT and not ASSERT: the fatal macros return without a value, which a method that
        // returns the page cannot do. A wait that runs out is recorded as a failure and the page
        // is still handed over.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        // Only the latest load is shown: the one its window's activation started; its thumbnails
        // follow it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->viewModel()->isDecodingThumbnails(); }, 10000));
        // One more turn for events the waits left queued, so they are handled before the test
        // reads the page.
        QCoreApplication::processEvents();
        return page;
    }

    // A getter and a setter over the fixture's own field, in place of state an owner of the page
    // would hold. Both lambdas capture the fixture by pointer.
    PresentationsView::DocumentToOpen binding()
    {
        // Each write is counted, because a write of nullopt over nullopt would leave no trace in
        // the value itself.
        return {[this] { return documentToOpen; }, [this](const std::optional<QUrl>& url) {
                    documentToOpen = url;
                    ++documentToOpenWrites;
                }};
    }

    // The outcome of the wait is thrown away: after ten seconds it returns as if nothing were
    // wrong. A caller therefore checks the condition, or what follows from it, once more
    // afterwards.
    void waitUntil(const std::function<bool()>& condition)
    {
        // Bounded by time, not by turns: each turn may take long on a loaded machine.
        static_cast<void>(QTest::qWaitFor(condition, 10000));
    }

    // What the page reads and clears through binding(); a test sets it directly and then tells the
    // page with documentToOpenChanged().
    std::optional<QUrl> documentToOpen;
    int documentToOpenWrites = 0;
};

TEST_F(PresentationsViewTest, WithoutRecentsTheGridHoldsTheTwoTilesAlone)
{
    auto page = shownPage();
    EXPECT_TRUE(page->cards().isEmpty());
    // With no cards the grid's count is the tiles alone, the base for the counts in the other
    // tests: two cards give 4, three give 5.
    EXPECT_EQ(page->grid()->count(), 2);
    EXPECT_EQ(page->createTile()->text(), QStringLiteral("Create New"));
    EXPECT_EQ(page->openTile()->text(), QStringLiteral("Open File"));
    EXPECT_EQ(page->createTile()->symbol(), QStringLiteral("plus.circle.fill"));
    EXPECT_EQ(page->openTile()->symbol(), QStringLiteral("folder.badge.plus"));
}

TEST_F(PresentationsViewTest, ListsTheRecentsNewestFirstEachTimeItIsShown)
{
    // The last number sorts the recents, smaller being newer: 10 comes before 20, and the 1 added
    // further down comes before both. They are added oldest first, so the expected order cannot
    // come from the order of adding.
    addRecent(writePackage(QStringLiteral("Older")), QStringLiteral("Older"), 20);
    // This one alone is given a picture, so the two cards cover both answers of hasThumbnail().
    addRecent(writePackage(QStringLiteral("Newer")), QStringLiteral("Newer"), 10, jpeg(Qt::blue));
    auto page = shownPage();
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Newer"), QStringLiteral("Older")}));
    EXPECT_TRUE(page->cards()[0]->hasThumbnail());
    EXPECT_FALSE(page->cards()[1]->hasThumbnail());
    EXPECT_EQ(page->grid()->count(), 4);

    addRecent(writePackage(QStringLiteral("Newest")), QStringLiteral("Newest"), 1);
    page->hide();
    // Created after the first load and before the second show, so the signal it waits for belongs
    // to the load that showing again starts.
    QSignalSpy loaded(page.get(), &PresentationsView::presentationsLoaded);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Newest"), QStringLiteral("Newer"), QStringLiteral("Older")}));
}

TEST_F(PresentationsViewTest, APresentationMadeBehindItShowsWhenItsWindowComesBackToTheFront)
{
    // The page inside a window, as in the launcher: the window is what comes to the front.
    QWidget launcher;
    // The layout makes the page a child of the launcher, which deletes it when it goes out of
    // scope; hence a plain pointer here and no unique_ptr.
    auto* page = new PresentationsView(binding());
    (new QVBoxLayout(&launcher))->addWidget(page);
    QSignalSpy loaded(page, &PresentationsView::presentationsLoaded);
    launcher.resize(700, 500);
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    EXPECT_TRUE(page->cards().isEmpty());
    // An editor in front while the wizard writes a new presentation; then the launcher again.
    QWidget editor;
    editor.show();
    editor.activateWindow();
    // The launcher must really have lost the front before it can get it back; otherwise
    // activateWindow() below would change nothing and no load would follow.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // Nobody tells the page about this recent. It can learn of it through the launcher's return to
    // the front and in no other way this test provides.
    addRecent(writePackage(QStringLiteral("Just made")), QStringLiteral("Just made"), 1);
    // Drops the signals of earlier loads, so the wait below cannot end on one of them.
    loaded.clear();
    launcher.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Just made")}));
}

// Switching to another window and back again and again looks at the files each time, and reads
// only one that changed since.
TEST_F(PresentationsViewTest, ComingBackToTheFrontReadsOnlyAFileChangedSince)
{
    const QUrl kept = writePackage(QStringLiteral("Kept"));
    const QUrl changed = writePackage(QStringLiteral("Before"));
    addRecent(kept, QStringLiteral("Kept"), 10);
    addRecent(changed, QStringLiteral("Before"), 20);
    // Declared before the launcher and so destroyed after it: the page, deleted with the launcher,
    // uses the function taken from this object.
    CountedReads reads;
    QWidget launcher;
    auto* page = new PresentationsView(binding());
    // Put in place before the launcher is first shown, so the first read of each file is counted
    // as well.
    page->viewModel()->setReadSummary(reads.function());
    (new QVBoxLayout(&launcher))->addWidget(page);
    QSignalSpy loaded(page, &PresentationsView::presentationsLoaded);
    launcher.resize(700, 500);
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    QWidget editor;
    editor.show();
    // One trip to the editor and back, ending when the load it causes has landed. An ASSERT that
    // fails in here leaves the lambda and not the test, so the checks after the call still run.
    const auto switchBack = [&] {
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // Cleared once the editor is in front and before the launcher returns, so the signal
        // awaited below is the one from this trip.
        loaded.clear();
        launcher.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    };
    // Together with the first show this makes five loads, yet each file's count must stay at the 1
    // of its first read.
    for (int time = 0; time < 4; ++time)
        switchBack();
    EXPECT_EQ(reads.reads(kept), 1);
    EXPECT_EQ(reads.reads(changed), 1);

    // Saved again at the same address with another title, so the list of recents stays as it is
    // and the file alone has changed.
    Presentation retitled = OvrnFileManager::loadPresentation(changed);
    retitled.title = QStringLiteral("After");
    OvrnFileManager::savePresentation(retitled, changed);
    switchBack();
    // The recent was added under the name Before; After can come from nowhere but the file. The
    // order still follows 10 and 20, so saving did not move the card up.
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Kept"), QStringLiteral("After")}));
    EXPECT_EQ(reads.reads(kept), 1);
    EXPECT_EQ(reads.reads(changed), 2);
    // The highest number of reads under way at one moment, over all the loads above: no two ever
    // overlapped.
    EXPECT_EQ(reads.mostRunning(), 1);
}

TEST_F(PresentationsViewTest, AReloadKeepsTheCardOfEachFileStillListed)
{
    const QUrl renamed = writePackage(QStringLiteral("Old title"));
    const QUrl kept = writePackage(QStringLiteral("Kept"));
    const QUrl removed = writePackage(QStringLiteral("Removed"));
    addRecent(renamed, QStringLiteral("Old title"), 10);
    addRecent(kept, QStringLiteral("Kept"), 20, jpeg(Qt::blue));
    addRecent(removed, QStringLiteral("Removed"), 30);
    auto page = shownPage();
    ASSERT_EQ(cardTitles(*page), QStringList({QStringLiteral("Old title"), QStringLiteral("Kept"), QStringLiteral("Removed")}));
    // The addresses of the first cards, kept for comparison with those after the reload. The third
    // may be gone by then, so it must not be used through this list.
    const QList<PresentationGridItem*> before = page->cards();
    // A QPointer turns null when its object is deleted, which makes the end of this card visible
    // without touching freed memory.
    QPointer<PresentationGridItem> removedCard = before[2];

    // Three changes meet in one reload: the first file gets a new title, a new file comes in ahead
    // of it, and the third leaves the list.
    Presentation retitled = OvrnFileManager::loadPresentation(renamed);
    retitled.title = QStringLiteral("New title");
    OvrnFileManager::savePresentation(retitled, renamed);
    addRecent(writePackage(QStringLiteral("Made since")), QStringLiteral("Made since"), 1);
    recents.removeRecentFile(removed);
    QSignalSpy loaded(page.get(), &PresentationsView::presentationsLoaded);
    page->loadPresentations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));

    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Made since"), QStringLiteral("New title"), QStringLiteral("Kept")}));
    // The same object and not merely an equal title: the renamed card moved from place 0 to 1 and
    // took the new title, the kept one moved from 1 to 2.
    EXPECT_EQ(page->cards()[1], before[0]);
    EXPECT_EQ(page->cards()[2], before[1]);
    EXPECT_TRUE(page->cards()[2]->hasThumbnail());
    // The grid holds the tiles, then the cards in the list's order.
    ASSERT_EQ(page->grid()->count(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page->grid()->itemAt(2 + i)->widget(), page->cards()[i]) << i;
    // qWait() also carries out deferred deletions, which processEvents() by itself may leave
    // waiting, so a card released with deleteLater() is gone by the next line.
    QTest::qWait(0);
    EXPECT_FALSE(removedCard);
}

// The window comes to the front under a click on a card: the list read meanwhile waits for
// the click to end, so the card pressed is the card opened.
TEST_F(PresentationsViewTest, AClickOnACardWhileTheListIsReadOpensThatCard)
{
    addRecent(writePackage(QStringLiteral("Deck")), QStringLiteral("Deck"), 10);
    FakeWindowService windows;
    auto page = shownPage();
    // Guarded, so that a card replaced by the reload would show as null below instead of leaving a
    // dangling pointer to release the mouse on.
    QPointer<PresentationGridItem> card = page->cards()[0];
    addRecent(writePackage(QStringLiteral("Made since")), QStringLiteral("Made since"), 1);
    QSignalSpy loaded(page.get(), &PresentationsView::presentationsLoaded);
    // The load is started first and the button goes down while its result is still to be
    // delivered.
    page->loadPresentations();
    QTest::mousePress(card, Qt::LeftButton);
    // Waiting for the pools does not turn the event loop, so the finished list sits posted until
    // handlePostedWork() delivers it. That puts its arrival exactly between press and release.
    lookingPool()->waitForDone(10000);
    QThreadPool::globalInstance()->waitForDone(10000);
    ASSERT_TRUE(test::handlePostedWork()); // the read list reaches the page
    ASSERT_TRUE(card);
    // The list has arrived but is held back: the page still shows the one old card, without the
    // recent added since.
    ASSERT_EQ(page->cards(), QList<PresentationGridItem*>({card.data()}));
    QTest::mouseRelease(card, Qt::LeftButton);
    waitUntil([&] { return !windows.opened.isEmpty(); });
    ASSERT_EQ(windows.opened.size(), 1);
    EXPECT_EQ(windows.opened[0]->presentation().title, QStringLiteral("Deck"));
    // The release lets the held list in, so the new card appears after the click has opened its
    // own presentation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Made since"), QStringLiteral("Deck")}));
}

// A thumbnail is made for the screen's pixels and drawn one to one: not the stored picture
// scaled on every paint, nor a picture of one pixel a point enlarged at ratio 2.
TEST_F(PresentationsViewTest, ThumbnailsAtEveryPixelRatioAreMadeForTheScreen)
{
    // The stored picture is wide enough that it has to be scaled down for an ordinary card, so
    // showing it unscaled would not pass.
    addRecent(writePackage(QStringLiteral("Sharp")), QStringLiteral("Sharp"), 1, jpeg(Qt::darkCyan, QSize(960, 540)));
    auto page = shownPage();
    ASSERT_EQ(page->cards().size(), 1);
    PresentationGridItem* card = page->cards()[0];
    const double ratio = card->devicePixelRatioF();
    EXPECT_EQ(ratio, card->screen()->devicePixelRatio());
    // grab() paints the card at its own pixel ratio, so this image and the thumbnail can be
    // compared pixel by pixel without scaling either.
    const QImage shown = card->grab().toImage();
    test::saveSnapshot(shown, QStringLiteral("launcher-thumbnail-at-%1").arg(ratio));
    const QPixmap& thumbnail = card->thumbnail();
    EXPECT_EQ(thumbnail.devicePixelRatio(), ratio);
    // The size is in pixels and the card's in points: a card 200 points wide needs a thumbnail 400
    // pixels wide at ratio 2.
    EXPECT_EQ(thumbnail.size(), (QSizeF(card->width(), PresentationGridItem::pictureHeight) * ratio).toSize());
    // Inside the rounded corners the screen shows the thumbnail's own pixels.
    const QImage pixels = thumbnail.toImage();
    // Rounded up so that a fractional ratio leaves no corner pixel inside the compared area: a
    // radius of 5 at ratio 1.5 gives 7.5, hence 8.
    const int inset = qCeil(PresentationGridItem::cornerRadius * ratio);
    int differing = 0;
    // The thumbnail starts at the card's top left corner, so the same x and y name the same pixel
    // in both images. Each mismatch adds one, which gives a single expectation with a total
    // instead of thousands.
    for (int y = inset; y < pixels.height() - inset; ++y)
        for (int x = inset; x < pixels.width() - inset; ++x)
            differing += !near(shown.pixelColor(x, y), pixels.pixelColor(x, y), 2);
    EXPECT_EQ(differing, 0);
}

TEST_F(PresentationsViewTest, TheLatestLoadWinsAndAPageGoneDropsItsResult)
{
    addRecent(writePackage(QStringLiteral("One")), QStringLiteral("One"), 1);
    auto page = shownPage();
    QSignalSpy loaded(page.get(), &PresentationsView::presentationsLoaded);
    addRecent(writePackage(QStringLiteral("Two")), QStringLiteral("Two"), 0);
    // Called twice with no event handled in between, so the first load is overtaken before its
    // result could reach the page.
    page->loadPresentations();
    page->loadPresentations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    // The spy may have seen its first signal while the other load was still under way. Draining
    // both pools and delivering what they posted gives a late result its chance to show up as a
    // second signal.
    lookingPool()->waitForDone(10000);
    QThreadPool::globalInstance()->waitForDone(10000);
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Two"), QStringLiteral("One")}));

    // The page is destroyed straight after the load starts, before any result can have been
    // delivered to it.
    page->loadPresentations();
    page.reset();
    // The worker's result finds no page and is dropped.
    lookingPool()->waitForDone(10000);
    QThreadPool::globalInstance()->waitForDone(10000);
    // With the page gone there is nothing to compare; the step passes if delivering the result
    // runs to its end.
    ASSERT_TRUE(test::handlePostedWork());
}

// Tab reaches the page where it shows: the banner, the two tiles, then the cards in the grid's
// order, whenever each was made; a banner made again after the cards comes first still.
TEST_F(PresentationsViewTest, TabReachesTheBannerTilesAndCardsInTheirOrderOnThePage)
{
    addRecent(writePackage(QStringLiteral("Older")), QStringLiteral("Older"), 20);
    addRecent(writePackage(QStringLiteral("Newer")), QStringLiteral("Newer"), 10);
    // Signed out, the page's own fetch of the reminder status cannot take away the banner set
    // below when it ends late.
    signedIn = false;
    auto page = shownPage();
    ASSERT_EQ(page->cards().size(), 2);
    // The first round checks the page as it was built; the second replaces the banner when tiles
    // and cards already exist, where a tab order taken from the order of creation would put the
    // banner last.
    for (const bool again : {false, true}) {
        if (again) {
            reminders->markFirstDocumentOpened();
            reminders->setStatusResponse(ReminderStatusResponse{true, true, 3, QStringLiteral("Keynote"), QStringLiteral("2031-05-04")});
            ASSERT_EQ(page->banner(), PresentationsView::Banner::reminders);
            // A widget that is not visible cannot take the focus, so the new button must have
            // appeared before the tabbing starts.
            waitUntil([&] { return page->bannerButton()->isVisible(); });
        }
        // Put together in each round, because the banner button of the second round need not be
        // the one of the first.
        const QList<QWidget*> expected{page->bannerButton(), page->createTile(), page->openTile(), page->cards()[0],
                                       page->cards()[1]};
        // The first stop is set by hand; what is tested are the four steps from it to the second
        // card.
        expected.first()->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < expected.size(); ++i) {
            // The key goes to whatever holds the focus now and not to the expected widget, so a
            // wrong stop carries on into the steps after it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i << (again ? ", the banner made again" : "");
        }
    }
}

TEST_F(PresentationsViewTest, BannerFollowsTheFirstDocumentFlagAndTheReminderStatus)
{
    auto page = shownPage();
    EXPECT_EQ(page->banner(), PresentationsView::Banner::getStarted);
    EXPECT_EQ(page->bannerButton()->look().leadingText, QStringLiteral("Not sure where to start?"));

    // The card opens the topic sheet, and a second click closes it.
    page->bannerButton()->click();
    ASSERT_TRUE(page->getStartedSheet());
    EXPECT_TRUE(page->getStartedSheet()->isVisible());
    EXPECT_EQ(page->getStartedSheet()->windowModality(), Qt::WindowModal);
    // click() is a call and not a mouse event, so the sheet's window modality does not keep it
    // from the button.
    page->bannerButton()->click();
    waitUntil([&] { return !page->showingGetStartedSheet(); });
    EXPECT_FALSE(page->showingGetStartedSheet());

    // Once the first document has been opened, the card for beginners gives way and the reminder
    // status decides what the banner shows.
    reminders->markFirstDocumentOpened();
    reminders->setStatusResponse(ReminderStatusResponse{true, true, 3, QStringLiteral("Keynote"), QStringLiteral("2031-05-04")});
    EXPECT_EQ(page->banner(), PresentationsView::Banner::reminders);
    EXPECT_EQ(page->bannerButton()->look().leadingText, QStringLiteral("You\u2019re talking soon"));
    EXPECT_EQ(page->bannerButton()->look().trailingText, QStringLiteral("Start preparing"));

    // The second flag is now false, and the banner goes although a title and a count are still
    // given.
    reminders->setStatusResponse(ReminderStatusResponse{true, false, 3, QStringLiteral("Keynote"), std::nullopt});
    EXPECT_EQ(page->banner(), PresentationsView::Banner::none);
    // Without a banner there is no button either, so bannerButton() may be null and needs a check
    // wherever the banner can be absent.
    EXPECT_EQ(page->bannerButton(), nullptr);
}

TEST_F(PresentationsViewTest, StartPreparingDismissesPrefillsTheTopicAndAsksForTheWindow)
{
    // One case with a topic and one without, since a reminder need not name one.
    struct Case {
        std::optional<QString> topic;
    };
    for (const Case& c : {Case{QStringLiteral("Keynote")}, Case{std::nullopt}}) {
        // A new service for each round, so its list of calls starts empty and must hold exactly
        // one entry at the end.
        FakeWindowService windows;
        // Left over from earlier typing. The case without a topic shows that the old title is
        // cleared and does not survive into the new presentation.
        prefill.setTitle(QStringLiteral("Something typed before"));
        // Signed out while the page comes up, so its own status fetch cannot overwrite the status
        // set below; signed in again before the click, whose dismissal is sent to the backend.
        signedIn = false;
        auto page = shownPage();
        signedIn = true;
        reminders->markFirstDocumentOpened();
        reminders->setStatusResponse(ReminderStatusResponse{true, true, 2, c.topic, std::nullopt});
        ASSERT_EQ(page->banner(), PresentationsView::Banner::reminders);
        page->bannerButton()->click();
        EXPECT_EQ(prefill.title(), c.topic);
        EXPECT_EQ(windows.calls, QStringList({QStringLiteral("showNewPresentationWindow")}));
        waitUntil([&] { return page->banner() == PresentationsView::Banner::none; });
        EXPECT_EQ(page->banner(), PresentationsView::Banner::none);
        // Looks through all requests for the path, since others may have been sent around it.
        bool dismissed = false;
        for (const auto& request : backend.requests())
            dismissed = dismissed || request.path == QStringLiteral("/reminders/dismiss-banner");
        EXPECT_TRUE(dismissed);
        // Otherwise the dismissal of the first round would satisfy the check in the second.
        backend.clearRequests();
    }
}

TEST_F(PresentationsViewTest, WithoutAWindowServiceCreatingOpensTheWizardAsASheet)
{
    // No window service exists during this first half, which is what makes the page fall back to a
    // sheet of its own.
    auto page = shownPage();
    page->createTile()->click();
    ASSERT_TRUE(page->showingCreateFlow());
    EXPECT_EQ(page->createSheet()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(page->createSheet()->findChild<CreatePresentationFlow*>());
    page->createSheet()->close();
    waitUntil([&] { return !page->showingCreateFlow(); });
    EXPECT_FALSE(page->showingCreateFlow());

    // The page was built before this service and still uses it, so the service is looked up at the
    // click and not kept from construction.
    FakeWindowService windows;
    page->createTile()->click();
    EXPECT_FALSE(page->showingCreateFlow());
    EXPECT_EQ(windows.calls, QStringList({QStringLiteral("showNewPresentationWindow")}));
}

TEST_F(PresentationsViewTest, CardMenuAndImporterOpenAlikeAndAFailureOnlyPrints)
{
    const QUrl deck = writePackage(QStringLiteral("Deck"));
    addRecent(deck, QStringLiteral("Deck"), 1);
    FakeWindowService windows;
    auto page = shownPage();
    ASSERT_EQ(page->cards().size(), 1);

    // The three ways to open the same file; each must have the same effects, so they share the
    // checks after the branches.
    enum class Way { click, menu, importer };
    for (Way way : {Way::click, Way::menu, Way::importer}) {
        // Taken out before each round, so every way has to set the flag itself and cannot lean on
        // the one before.
        defaults.store().remove(RemindersManager::openedFirstDocumentKey);
        windows.calls.clear();
        windows.opened.clear();
        if (way == Way::click) {
            page->cards()[0]->click();
        } else if (way == Way::menu) {
            // The caller owns the menu that makeCardMenu() returns; its argument is the card's
            // place in the list.
            std::unique_ptr<QMenu> menu(page->makeCardMenu(0));
            ASSERT_TRUE(menuAction(menu.get(), QStringLiteral("Open")));
            menuAction(menu.get(), QStringLiteral("Open"))->trigger();
        } else {
            // Stands in for the file dialog and answers at once. The path is held by the lambda
            // and not by the coroutine's frame, so the lambda has to be there while the coroutine
            // reads it.
            page->setOpenPanel([path = deck.toLocalFile()](QWidget*) -> QCoro::Task<std::optional<QString>> {
                co_return path;
            });
            page->openTile()->click();
        }
        waitUntil([&] { return !windows.opened.isEmpty(); });
        ASSERT_EQ(windows.opened.size(), 1);
        EXPECT_EQ(windows.opened[0]->presentation().title, QStringLiteral("Deck"));
        EXPECT_TRUE(defaults.store().boolValue(RemindersManager::openedFirstDocumentKey, false));
        EXPECT_FALSE(page->showingOpenPicker());
    }
    // Opened once: the coordinator gave back the same document each time.
    EXPECT_EQ(coordinator.openDocuments().size(), 1);

    // A file that cannot be read: one line, an alert saying why, no window, the grid as it was.
    defaults.store().remove(RemindersManager::openedFirstDocumentKey);
    windows.opened.clear();
    ScriptedPrompter prompter;
    // In force until the end of the test, so the alert is recorded here and no real dialog waits
    // for an answer.
    ScopedShared<Prompter> installedPrompter(prompter);
    CapturedOutput out;
    const QUrl damaged = writeDamaged();
    // Called directly and run to its end, so the printed line is there to be read right
    // afterwards; the alert can still come later.
    await(page->openPresentation(damaged));
    // Other output is filtered out first. filter() finds the text anywhere in a line, so the check
    // below makes sure that the line begins with it.
    const QStringList failures = out.lines().filter(QStringLiteral("Failed to open presentation: "));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Failed to open presentation: ")));
    // The alert comes once its reason is found, on a worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 5000));
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message,
              QStringLiteral("The presentation \u201c%1\u201d could not be opened.").arg(damaged.fileName()));
    EXPECT_EQ(prompter.asked[0].informativeText, QStringLiteral("The file is damaged, or it is not an Ovrin presentation."));
    EXPECT_TRUE(windows.opened.isEmpty());
    // A failed opening must not count as the first document opened, or the banner for beginners
    // would go too early.
    EXPECT_FALSE(defaults.store().boolValue(RemindersManager::openedFirstDocumentKey, false));
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Deck")}));

    // A cancelled importer opens nothing.
    page->setOpenPanel([](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    page->openTile()->click();
    waitUntil([&] { return !page->showingOpenPicker(); });
    EXPECT_TRUE(windows.opened.isEmpty());
}

TEST_F(PresentationsViewTest, TheCardMenuRemovesFromRecentsAndLeavesTheFile)
{
    const QUrl keep = writePackage(QStringLiteral("Keep"));
    const QUrl remove = writePackage(QStringLiteral("Remove"));
    addRecent(keep, QStringLiteral("Keep"), 2);
    // The newer of the two, and so the card at place 0 that the menu below is made for.
    addRecent(remove, QStringLiteral("Remove"), 1);
    auto page = shownPage();
    ASSERT_EQ(cardTitles(*page), QStringList({QStringLiteral("Remove"), QStringLiteral("Keep")}));

    std::unique_ptr<QMenu> menu(page->makeCardMenu(0));
    QStringList texts;
    // A separator is written as a dash, so the comparison also fixes its place between the
    // harmless entries and the one that removes.
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, QStringList({QStringLiteral("Open"), QStringLiteral("Show in File Manager"), QStringLiteral("-"),
                                  QStringLiteral("Remove from Recents")}));
    QSignalSpy loaded(page.get(), &PresentationsView::presentationsLoaded);
    menuAction(menu.get(), QStringLiteral("Remove from Recents"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
    EXPECT_EQ(cardTitles(*page), QStringList({QStringLiteral("Keep")}));
    // The card has already gone, but the recents finish their own work separately; their list is
    // read once that has settled.
    test::await(recents.settled());
    ASSERT_EQ(recents.recentFiles().size(), 1);
    EXPECT_EQ(recents.recentFiles()[0].url, keep);
    // Removing takes the entry out of the list and leaves the package on disk.
    EXPECT_TRUE(QFileInfo::exists(remove.toLocalFile()));
}

TEST_F(PresentationsViewTest, ColumnsOfOneHundredFiftyToOneHundredSeventyPoints)
{
    // Never shown: columnCount() works from the width it is given, so no window or layout pass is
    // needed.
    PresentationsView page(binding());
    // Widths inside the margins: columns of at least 150 points, 16 apart.
    const struct {
        int width;
        int columns;
    } cases[] = {{200, 1}, {315, 1}, {316, 2}, {482, 3}, {647, 3}, {648, 4}, {1146, 7}};
    // A count of n needs 150n + 16(n - 1) points: 316 for two, 482 for three, 648 for four and
    // 1146 for seven. 315 and 647 are one point short and stay at one and three.
    for (const auto& c : cases)
        EXPECT_EQ(page.grid()->columnCount(c.width), c.columns) << c.width;
    EXPECT_EQ(page.grid()->maximumColumnWidth(), 170);
}

TEST_F(PresentationsViewTest, ADocumentToOpenIsClearedAndNothingOpens)
{
    FakeWindowService windows;
    auto page = shownPage();
    // With nothing to open, the page must not write at all; the value could not tell this, the
    // count can.
    page->documentToOpenChanged();
    EXPECT_EQ(documentToOpenWrites, 0);
    // Set here as an owner would set it, after which the page is told. It answers with exactly one
    // write, of nullopt.
    documentToOpen = writePackage(QStringLiteral("Given"));
    page->documentToOpenChanged();
    EXPECT_EQ(documentToOpen, std::nullopt);
    EXPECT_EQ(documentToOpenWrites, 1);
    // An opening started by mistake would finish on a worker. Draining the pools and delivering
    // their results gives it time to show, so the empty list below means something.
    lookingPool()->waitForDone(10000);
    QThreadPool::globalInstance()->waitForDone(10000);
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(windows.opened.isEmpty());
}

} // namespace ovrin::test
