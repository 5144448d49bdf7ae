/*
 * Tests the two tip sheets and the topic picker, from their texts to what their buttons set off.
 * The fixture puts its own reminders and prefill managers in the shared places, so a topic set by
 * a test reaches the view through the reminders, and a choice in the view reaches the prefill and
 * then the fake window service, which records the call. The defaults store holds which tips have
 * been shown. Closed sheets are deleted later through the event loop, so tests deliver those
 * events before expecting a sheet to be gone.
 */
#include "app/FakeWindowService.h"
#include "app/LaunchScreens.h"
#include "app/MacOSAppDelegate.h"
#include "app/TipSheets.h"
#include "backend/APIClient.h"
#include "backend/RemindersManager.h"
#include "create/CreatePrefillManager.h"
#include "onboarding/ArcOnboardingTipView.h"
#include "onboarding/BulletPointsView.h"
#include "onboarding/BulletRow.h"
#include "onboarding/GetStartedTopicView.h"
#include "onboarding/OnboardingRegistration.h"
#include "onboarding/SlidesOnboardingTipView.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "support/PostedWork.h"

#include <QAccessible>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ovrin;
using Point = BulletPointsView::BulletPoint;

namespace {

// Looks a label up by object name anywhere below the view. A label that is not found gives an
// empty string, so the test fails on the text and does not crash on a null pointer.
QString labelText(QWidget* view, const char* name)
{
    auto* label = view->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

class TipSheetsAndTopicsTest : public test::UiTest {
protected:
    // The reminders are built on the client and the scoped replacements on the two managers.
    // Members are initialised in the order of their declaration, so that order has to be kept when
    // adding one.
    TipSheetsAndTopicsTest()
        : client(QStringLiteral("https://127.0.0.1:9"))
        , reminders(client, [] { return std::optional<QString>(); })
        , sharedReminders(reminders)
        , sharedPrefill(prefill)
    {
    }

    // Hands the reminders a status as if it had been received. There is a reminder in each case,
    // but its topic may be absent (nullopt) or empty, and the picker treats these two differently:
    // the first adds no row, the second does. To take the whole status away, a test passes nullopt
    // to setStatusResponse itself.
    void setTopic(std::optional<QString> topic)
    {
        ReminderStatusResponse status;
        status.hasReminder = true;
        status.topic = std::move(topic);
        reminders.setStatusResponse(status);
    }

    test::ScopedDefaults defaults;
    APIClient client;
    RemindersManager reminders;
    // Declared after the manager it stands for, and so destroyed before it; the shared place does
    // not outlive the object behind it. The prefill pair below follows the same order.
    ScopedShared<RemindersManager> sharedReminders;
    CreatePrefillManager prefill;
    ScopedShared<CreatePrefillManager> sharedPrefill;
    // Keeps the names of the calls made to it in calls, which the tests compare or expect to be
    // empty.
    test::FakeWindowService windows;
};

} // namespace

TEST_F(TipSheetsAndTopicsTest, TheSheetsShowTheirTextsAsWritten)
{
    // The views are built without a dialog around them, so the dismiss function is left empty.
    ArcOnboardingTipView arc(ArcOnboardingTipView::defaultKey, {});
    EXPECT_EQ(labelText(&arc, "bulletPointsTitle"), QStringLiteral("Start with the Arc"));
    EXPECT_EQ(labelText(&arc, "bulletPointsSubtitle"), QStringLiteral("A quick guide to how this canvas works."));
    EXPECT_EQ(arc.list()->primaryButton()->text(), QStringLiteral("Jump In"));
    EXPECT_EQ(arc.list()->secondaryButton(), nullptr);
    // The whole list is compared at once, so the order of the points, the line breaks and the
    // symbol names count as well as the words.
    EXPECT_EQ(arc.list()->bulletPoints(),
              QList<Point>({
                  {QString::fromUtf8("The Arc"),
                   QString::fromUtf8("Your story\u2019s spine.\nIt guides how the talk feels from start to finish.\nCraft it "
                                     "upfront or build it as you go, both work."),
                   QStringLiteral("point.topleft.down.to.point.bottomright.curvepath")},
                  {QStringLiteral("Story Blocks"),
                   QStringLiteral("Your building pieces.\nEach block is a moment: a hook, shift, reveal, or payoff.\nDrag, "
                                  "reorder, rewrite. Structure emerges through play."),
                   QStringLiteral("batteryblock.fill")},
                  {QStringLiteral("Ethos / Pathos / Logos"),
                   QString::fromUtf8("Every block influences in one of three ways:\n   \u2022 Ethos \u2192 Why you\u2019re "
                                     "credible\n   \u2022 Pathos \u2192 Why it matters emotionally\n   \u2022 Logos \u2192 Why "
                                     "it makes sense\nGreat talks mix all three."),
                   QStringLiteral("music.microphone")},
              }));

    SlidesOnboardingTipView slides(SlidesOnboardingTipView::defaultKey, {}, 15, {});
    EXPECT_EQ(labelText(&slides, "bulletPointsTitle"), QStringLiteral("Forget everything you know\nabout slide editors."));
    EXPECT_EQ(labelText(&slides, "bulletPointsSubtitle"), QStringLiteral("Ovrin isn't a moodboard, it's a story engine."));
    EXPECT_EQ(slides.list()->primaryButton()->text(), QStringLiteral("Start from Scratch"));
    // The second button is there even though no jumpstart was given; a null pointer here would
    // break the next line.
    ASSERT_NE(slides.list()->secondaryButton(), nullptr);
    EXPECT_EQ(slides.list()->secondaryButton()->text(), QStringLiteral("Jumpstart with Director"));
    EXPECT_EQ(slides.list()->bulletPoints(),
              QList<Point>({
                  {QStringLiteral("Write your story, not your layout."),
                   QStringLiteral("No fonts. No resizing boxes.\nYour focus = message.\nOvrin handles the rest."),
                   QStringLiteral("scroll.fill")},
                  {QStringLiteral("Your words drive the design."),
                   QStringLiteral("Type the idea.\nWatch the renderer shape it into slides instantly."),
                   QStringLiteral("richtext.page.fill")},
                  {QStringLiteral("Build clarity, not decoration."),
                   QStringLiteral("The theme takes care of coherence.\nYou take care of meaning."), QStringLiteral("eye.fill")},
              }));

    GetStartedTopicView topics({});
    EXPECT_EQ(labelText(&topics, "bulletPointsTitle"), QStringLiteral("How do I start?"));
    EXPECT_EQ(labelText(&topics, "bulletPointsSubtitle"),
              QStringLiteral("Pick a topic and start creating in minutes. You can always explore later."));
    EXPECT_EQ(topics.list()->primaryButton()->text(), QStringLiteral("Try it"));
    EXPECT_EQ(topics.list()->secondaryButton()->text(), QStringLiteral("Skip"));
}

TEST_F(TipSheetsAndTopicsTest, ARegisteredSheetIsNamedByItsHeadingAndMarksItsKeyWhenShownEvenWhenClosedWithoutAButton)
{
    // Fills places shared by the whole process, which the end of this test empties again.
    registerOnboardingScreens();
    QWidget host;
    host.resize(900, 700);
    host.show();
    // The heading of the slides tip is written in one line here, while its label breaks it after
    // "know". The accessible name is expected to have a blank in place of that break.
    const struct {
        QString key;
        QString heading;
    } tips[] = {
        {ArcOnboardingTipView::defaultKey, QStringLiteral("Start with the Arc")},
        {SlidesOnboardingTipView::defaultKey, QStringLiteral("Forget everything you know about slide editors.")},
    };
    for (const auto& [key, heading] : tips) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(TipSheets::isDue(key));
        // A QPointer, because the dialog deletes itself after closing and the test has to notice
        // it.
        QPointer<QDialog> sheet = TipSheets::make(key, &host, {}, 15);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        // While it holds the keys, a screen reader names the sheet by its heading.
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(sheet);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->text(QAccessible::Name), heading);
        // Making the sheet does not mark the tip as seen. The key is set by showing it, so it
        // stays set when the sheet is closed without a button.
        EXPECT_FALSE(defaults.store().boolValue(key));
        sheet->show();
        EXPECT_TRUE(defaults.store().boolValue(key));
        sheet->close();
        // Closing merely schedules the deletion. With no event loop running, the event is
        // delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(sheet);
        EXPECT_FALSE(TipSheets::isDue(key));
    }
    // Undoes the registration, so that later tests in the same process do not meet these screens.
    TipSheets::setTip(ArcOnboardingTipView::defaultKey, {});
    TipSheets::setTip(SlidesOnboardingTipView::defaultKey, {});
    MacOSAppDelegate::setHelpContent({});
    MacOSAppDelegate::setOnboardingContent({});
    LaunchScreens::setStartupAnimation({});
}

TEST_F(TipSheetsAndTopicsTest, JumpstartRunsAfterTheSheetHasClosedAndOnlyWhenGiven)
{
    QWidget host;
    host.show();
    int jumpstarts = 0;
    // The dialog hands its content a dismiss function, and through it the view can close the sheet
    // without knowing the dialog.
    QPointer<QDialog> sheet = makeTipSheet(&host, [&](std::function<void()> dismiss) {
        return new SlidesOnboardingTipView(SlidesOnboardingTipView::defaultKey, [&] { ++jumpstarts; }, 15, dismiss);
    });
    sheet->show();
    QElapsedTimer clock;
    clock.start();
    sheet->findChild<QPushButton*>(QStringLiteral("bulletPointsSecondary"))->click();
    // The sheet may be hidden or already deleted at this point. Testing the pointer first accepts
    // both and avoids a null dereference.
    EXPECT_FALSE(sheet && sheet->isVisible());
    // Still 0 right after the click: the jumpstart waits for its delay, so that the closing sheet
    // is out of the way first.
    EXPECT_EQ(jumpstarts, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jumpstarts == 1; }, 10000));
    // The 5 ms leave room for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), SlidesOnboardingTipView::jumpstartDelayMs - 5);
    EXPECT_FALSE(sheet);

    // From the help window: the button only closes.
    QPointer<QDialog> plain = makeTipSheet(&host, [](std::function<void()> dismiss) {
        return new SlidesOnboardingTipView(SlidesOnboardingTipView::defaultKey, {}, 15, dismiss);
    });
    plain->show();
    plain->findChild<QPushButton*>(QStringLiteral("bulletPointsSecondary"))->click();
    EXPECT_FALSE(plain && plain->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return jumpstarts > 0; }, 10000));
    ASSERT_TRUE(test::handlePostedWork());
    // The one count comes from the first sheet. The second was made with an empty jumpstart, and
    // its click must add nothing.
    EXPECT_EQ(jumpstarts, 1);
}

TEST_F(TipSheetsAndTopicsTest, TopicsFollowTheReminderStatusInPlace)
{
    GetStartedTopicView view({});
    view.resize(520, 520);
    view.show();
    // Reads the titles anew at each call, so the same helper shows the list before and after a
    // status change.
    const auto titles = [&] {
        QStringList list;
        for (const Point& point : view.list()->bulletPoints())
            list.append(point.title);
        return list;
    };
    const QStringList three{QStringLiteral("Explain something complex"), QStringLiteral("Tell a short story"),
                            QStringLiteral("Convince someone")};
    EXPECT_EQ(titles(), three);
    // A reminder without a topic offers nothing to start from, so the three fixed topics stay
    // alone.
    setTopic(std::nullopt);
    EXPECT_EQ(titles(), three);
    // Kept to prove that the fourth row is added beside the existing ones; a rebuilt list would
    // give another pointer.
    BulletRow* firstRow = view.list()->row(0);
    setTopic(QStringLiteral("Quarterly review"));
    ASSERT_EQ(view.list()->rowCount(), 4);
    EXPECT_EQ(view.list()->row(0), firstRow); // updated in place
    EXPECT_EQ(view.list()->bulletPoints().at(3),
              (Point{QStringLiteral("Your upcoming talk"), QStringLiteral("Quarterly review"), QStringLiteral("music.microphone")}));
    // An empty topic is still a topic, so the row for the upcoming talk remains.
    setTopic(QString());
    EXPECT_EQ(view.list()->rowCount(), 4);
    // Row 3 chosen, then the topic goes: the choice goes with it and "Try it" is off.
    view.list()->setSelectedIndex(3);
    reminders.setStatusResponse(std::nullopt);
    EXPECT_EQ(titles(), three);
    EXPECT_EQ(view.selectedTopicIndex(), std::nullopt);
    EXPECT_FALSE(view.list()->primaryButton()->isEnabled());
    // Called directly, since the disabled button could not do it. Index 3 no longer has a row, and
    // the call must then neither open a window nor write a prefill.
    view.tryIt(3);
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_FALSE(prefill.hasPrefill());
}

TEST_F(TipSheetsAndTopicsTest, TryItPrefillsTheChosenTopicAndOpensTheWizard)
{
    struct Case {
        int index;
        QList<PresentationPurpose> purposes;
        Audience::MainRole role;
        Audience::KnowledgeLevel knowledge;
        Audience::MainMotivation motivation;
    };
    // The index is the topic's place in the picker: 0 explains, 1 tells a story and 2 convinces.
    const QList<Case> cases{
        {0, {PresentationPurpose::educate, PresentationPurpose::entertain}, Audience::MainRole::mixedOther,
         Audience::KnowledgeLevel::basic, Audience::MainMotivation::beEntertained},
        {1, {PresentationPurpose::entertain, PresentationPurpose::motivate}, Audience::MainRole::practicioners,
         Audience::KnowledgeLevel::mixed, Audience::MainMotivation::learnSkills},
        {2, {PresentationPurpose::educate, PresentationPurpose::persuade}, Audience::MainRole::supportersAdvocates,
         Audience::KnowledgeLevel::advanced, Audience::MainMotivation::solveProblem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The prefill and the window record are shared by all rows, so both start empty. The title
        // is then set on purpose, to show that a fixed topic leaves it alone while writing
        // duration, purposes and audience.
        prefill.clear();
        prefill.setTitle(QStringLiteral("Left over"));
        windows.calls.clear();
        int dismissed = 0;
        GetStartedTopicView view([&] { ++dismissed; });
        view.list()->setSelectedIndex(c.index);
        view.list()->primaryButton()->click();
        EXPECT_EQ(prefill.title(), QStringLiteral("Left over"));
        EXPECT_EQ(prefill.duration(), PresentationDuration::fifteenMinutes);
        EXPECT_EQ(prefill.purposes(), c.purposes);
        // Group size and age group are the same for the three topics; the other three fields come
        // from the row.
        Audience expected;
        expected.groupSize = Audience::GroupSize::medium;
        expected.mainRole = c.role;
        expected.ageGroup = Audience::AgeGroup::_25to34;
        expected.knowledgeLevel = c.knowledge;
        expected.mainMotivation = c.motivation;
        EXPECT_EQ(prefill.audience(), expected);
        // Comparing the whole record also shows that the wizard was opened once and nothing else
        // was called.
        EXPECT_EQ(windows.calls, QStringList({QStringLiteral("showNewPresentationWindow")}));
        EXPECT_EQ(dismissed, 1);
    }

    // The upcoming talk writes only its title.
    prefill.clear();
    // The last row of the loop left its call in the record.
    windows.calls.clear();
    // Set before the view is built, so this also checks that a topic already known is there from
    // the start, as row 3.
    setTopic(QStringLiteral("Team offsite"));
    GetStartedTopicView view({});
    view.list()->setSelectedIndex(3);
    view.list()->primaryButton()->click();
    EXPECT_EQ(prefill.title(), QStringLiteral("Team offsite"));
    // Duration, audience and purposes stay unset, so the wizard gets nothing beyond the title. The
    // clear above matters here, as the last fixed topic had filled all three.
    EXPECT_EQ(prefill.duration(), std::nullopt);
    EXPECT_EQ(prefill.audience(), std::nullopt);
    EXPECT_TRUE(prefill.purposes().isEmpty());
    EXPECT_EQ(windows.calls, QStringList({QStringLiteral("showNewPresentationWindow")}));
}

TEST_F(TipSheetsAndTopicsTest, SkipClearsTheLeftoverPrefillAndOpensNothing)
{
    // Stands for a prefill written elsewhere before the picker opened, so that Skip has something
    // to clear.
    prefill.setTitle(QStringLiteral("From the banner"));
    prefill.setDuration(PresentationDuration::fiveMinutes);
    int dismissed = 0;
    GetStartedTopicView view([&] { ++dismissed; });
    view.list()->secondaryButton()->click();
    // Here the title goes too, unlike with "Try it" on a fixed topic, which keeps a title that was
    // already set.
    EXPECT_FALSE(prefill.hasPrefill());
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TipSheetsAndTopicsTest, PicturesOfTheSheetsAndThePicker)
{
    // With a topic set, the picture of the picker includes the fourth row.
    setTopic(QStringLiteral("Product launch keynote"));
    // Waits until the last row is fully revealed, so that no picture shows a list half faded in.
    // An empty list counts as settled, which also keeps the index from becoming -1.
    const auto settle = [](BulletPointsView* list) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->rowCount() == 0 || list->row(list->rowCount() - 1)->revealFraction() == 1; }, 10000));
    };
    ArcOnboardingTipView arc(ArcOnboardingTipView::defaultKey, {});
    arc.resize(540, 560);
    arc.show();
    settle(arc.list());
    test::snapshot(&arc, QStringLiteral("onboarding-arc-tip"));
    SlidesOnboardingTipView slides(SlidesOnboardingTipView::defaultKey, [] {}, 15, {});
    slides.resize(540, 560);
    slides.show();
    settle(slides.list());
    test::snapshot(&slides, QStringLiteral("onboarding-slides-tip"));
    GetStartedTopicView topics({});
    topics.resize(540, 560);
    topics.show();
    // The picker's main button is off without a choice, so a row is chosen to show both the
    // selected look and the enabled button.
    topics.list()->setSelectedIndex(1);
    settle(topics.list());
    test::snapshot(&topics, QStringLiteral("onboarding-topic-picker"));
}
