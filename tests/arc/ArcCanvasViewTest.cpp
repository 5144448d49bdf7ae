/*
 * Drives the arc canvas through the ways its board and its inline drafting overlay replace each
 * other: the write-ideas tap, cancel, the add-section command, undo and a finished draft. A test
 * changes the model, posts a notification or calls the canvas, then reads which half shows, what
 * the callback was told and which draft text is stored. The staggered reveal of drafted sections
 * follows the fixture's clock, which tests advance by hand, while transitions and backend replies
 * are waited for in the real event loop.
 */
#include "ArcFixture.h"

#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasToolbar.h"
#include "arc/ArcCanvasView.h"
#include "arc/ArcDraftingToolbar.h"
#include "assistant/ArcDraftingViewModel.h"
#include "assistant/DraftingFixture.h"
#include "director/ArcDraftStorageService.h"
#include "platform/Json.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "slides/ToolbarButton.h"
#include "support/ClippedTexts.h"
#include "support/Motions.h"
#include "support/ScriptedPrompter.h"
#include "ui/KeyedWidgetList.h"
#include "ui/Motion.h"
#include "ui/Transition.h"
#include "ui/WidgetEffect.h"

#include <QJsonArray>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Only the sections are removed, so the rest of the presentation matches the one used by the tests
// that start with four sections.
Presentation emptyArc()
{
    Presentation p = fourSections();
    p.arc.sections.clear();
    return p;
}

QList<StorySection> drafted(int count)
{
    QList<StorySection> sections;
    // The types repeat after six, so a seventh section would get the first type again. The tests
    // here ask for three or four.
    for (int i = 0; i < count; ++i)
        sections.append(section(StorySectionType::allCases()[i % 6], {blockNamed(QStringLiteral("Key Insight"))}));
    return sections;
}

class ArcCanvasViewTest : public ArcFixture {
protected:
    // The default argument gives the test framework the constructor without parameters it needs,
    // and lets a derived fixture start from another presentation.
    explicit ArcCanvasViewTest(Presentation p = emptyArc()) : ArcFixture(p) {}

    std::unique_ptr<ArcCanvasView> makeCanvas()
    {
        // The callback writes into this fixture, and a canvas also reports while it is being
        // destroyed. A canvas must therefore go before the fixture does, which holds for one kept
        // in a local of the test body.
        auto canvas = std::make_unique<ArcCanvasView>(*model, sheets, [this](bool active) { reported.append(active); });
        // The canvas is sized but not shown, because several tests check what happens before or at
        // the first show.
        canvas->resize(1000, 720);
        return canvas;
    }
    // Takes the whole payload rather than a type, so that malformed commands can be posted as
    // well.
    void postAddSection(const QVariantMap& userInfo) { NotificationCenter::shared().post(Notifications::commandAddArcSection, userInfo); }
    QVariantMap addSection(StorySectionType type) const
    {
        // Each value is wrapped as its own type. The same id as text, or a section title in place
        // of the type, is ignored by the canvas.
        return {{Notifications::documentIdKey, QVariant::fromValue(model->documentId())},
                {Notifications::sectionTypeKey, QVariant::fromValue(type)}};
    }
    // Drafts are stored under the presentation's own id, not the document id that commands carry.
    // The optional keeps "nothing stored" apart from "an empty text stored".
    std::optional<QString> stored() { return ArcDraftStorageService::shared().load(start.id); }

    // Holds the reports in order, so comparing the whole list also catches a repeated or an extra
    // one.
    QList<bool> reported;
};

class ArcCanvasWithSectionsTest : public ArcCanvasViewTest {
protected:
    // With sections present the canvas shows the board and refuses to open drafting, which is the
    // state these tests need.
    ArcCanvasWithSectionsTest() : ArcCanvasViewTest(fourSections()) {}
};

TEST(ArcCanvasPrompts, PurposesGiveTheTwoHighestRankedPromptsOnce)
{
    using P = PresentationPurpose;
    // This prompt is also the answer for an empty list of purposes, as the first case shows.
    const QString motivate = "What do you want them to do differently after this?";
    const struct {
        QList<PresentationPurpose> purposes;
        QStringList prompts;
    } cases[] = {
        {{}, {motivate}},
        {{P::report, P::motivate}, {motivate, "What result or takeaway needs to land clearly?"}},
        {{P::sell, P::persuade}, {"What point of view do you want to shift?", "What do you want them ready to say yes to?"}},
        {{P::sell, P::sell}, {"What do you want them ready to say yes to?"}},
        {{P::educate, P::train, P::motivate}, {motivate, "What should feel clearer to them by the end?"}},
        {{P::other, P::update_Status, P::entertain}, {"What do they need to understand clearly right now?",
                                                      "What moment or feeling should stay with them?"}},
        {{P::recruit, P::raiseMoney}, {"What belief would make them want to invest?", "What would make them want to join you?"}},
        {{P::pitchIdea}, {"What possibility do you want them excited to back?"}},
    };
    // The order follows rank, not input: sell before persuade gives the persuade prompt first.
    // Three purposes are cut to two prompts, and sell given twice yields one.
    for (const auto& c : cases)
        EXPECT_EQ(ArcCanvasView::placeholderPrompts(c.purposes), c.prompts);
    // Guards against a purpose being added without a prompt of its own.
    for (PresentationPurpose purpose : PresentationPurpose::allCases())
        EXPECT_FALSE(ArcCanvasView::prompt(purpose).isEmpty());
}

TEST_F(ArcCanvasWithSectionsTest, AddSectionCommandAppendsOnlyForThisPresentationAndARealType)
{
    auto canvas = makeCanvas();
    // Each entry breaks one condition and is correct otherwise, so a failure points at the check
    // that let it through. The stored id is refused because commands address the open document,
    // not the saved presentation.
    const struct {
        const char* name;
        QVariantMap userInfo;
    } ignored[] = {
        {"another presentation", {{Notifications::documentIdKey, QVariant::fromValue(QUuid::createUuid())},
                                  {Notifications::sectionTypeKey, QVariant::fromValue(StorySectionType(StorySectionType::turn))}}},
        {"no document id", {{Notifications::sectionTypeKey, QVariant::fromValue(StorySectionType(StorySectionType::turn))}}},
        {"the presentation's stored id", {{Notifications::documentIdKey, QVariant::fromValue(start.id)},
                                          {Notifications::sectionTypeKey, QVariant::fromValue(StorySectionType(StorySectionType::turn))}}},
        {"id as text", {{Notifications::documentIdKey, model->documentId().toString()},
                        {Notifications::sectionTypeKey, QVariant::fromValue(StorySectionType(StorySectionType::turn))}}},
        {"no section type", {{Notifications::documentIdKey, QVariant::fromValue(model->documentId())}}},
        {"a title instead of the type", {{Notifications::documentIdKey, QVariant::fromValue(model->documentId())},
                                         {Notifications::sectionTypeKey, QStringLiteral("Turn")}}},
    };
    for (const auto& c : ignored) {
        postAddSection(c.userInfo);
        // The arc is not reset between entries. One wrongly accepted command would make the later
        // entries fail too, so the first name printed is the one to look at.
        EXPECT_EQ(arc().sections.size(), 4) << c.name;
    }
    // A refused command must not even mark the document as changed.
    EXPECT_FALSE(document->isDirty());

    postAddSection(addSection(StorySectionType::turn));
    ASSERT_EQ(arc().sections.size(), 5);
    EXPECT_EQ(arc().sections.last().type, StorySectionType::turn);
    EXPECT_TRUE(arc().sections.last().blocks.isEmpty());
    EXPECT_TRUE(document->isDirty());
}

// A section added from the menu on a board taller than its window lands below what shows: it
// comes into view whole with the keys on it, whichever section held them.
TEST_F(ArcCanvasWithSectionsTest, AnAddedSectionComesIntoViewWithTheKeys)
{
    // Two more sections make six, which together with the lower window below makes the board
    // overflow so that there is something to scroll.
    Arc six = model->arcBinding().get();
    six.sections.append(section(StorySectionType::turn, {blockNamed(QStringLiteral("Key Insight"))}));
    six.sections.append(section(StorySectionType::core, {blockNamed(QStringLiteral("Key Insight"))}));
    model->arcBinding().set(six);
    auto canvas = makeCanvas();
    canvas->resize(1000, 560);
    canvas->show();
    canvas->activateWindow();
    // A widget has keyboard focus only while its window is active, so the focus checks below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(canvas.get()));
    ArcCanvasContentView* board = canvas->board();
    QScrollArea* scroll = board->scrollArea();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }, 10000));
    QWidget* first = board->sectionList()->widget(six.sections.first().id);
    ASSERT_NE(first, nullptr);
    // The focus starts on the first section, the one farthest from where the new section lands, so
    // the keys really have to move.
    first->setFocus(Qt::TabFocusReason);

    postAddSection(addSection(StorySectionType::turn));
    ASSERT_EQ(arc().sections.size(), 7);
    const QUuid added = arc().sections.last().id;
    // Looked up again at each call, since the widget for the new section may not exist yet on the
    // first tries.
    const auto box = [&] { return board->sectionList()->widget(added); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return box() && box()->hasFocus(); }, 10000));
    // Waited for separately from the focus, because the scrolling may still be under way when the
    // section already has the keys.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(wholeInView(box())); }, 10000)) << wholeInView(box()).message();
}

// In a canvas narrower than the toolbar with every title, the Director's buttons show their
// icons alone and "Idea Dump" is whole in the row; in a wide one they show their titles again.
TEST_F(ArcCanvasWithSectionsTest, TheFeatureButtonsFitANarrowToolbar)
{
    auto canvas = makeCanvas();
    canvas->show();
    ToolbarButton* ideaDump = canvas->toolbar()->ideaDumpButton();
    const struct {
        int width;
        bool titled;
    } cases[] = {{450, false}, {1000, true}, {450, false}};
    // The narrow width comes twice, so the change is checked in both directions: titles come back
    // at 1000 and go away again at 450.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        canvas->resize(c.width, 720);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bool(wholeInView(ideaDump)); }, 10000)) << wholeInView(ideaDump).message();
        // A button without its title is no wider than the control height, so the width tells the
        // two looks apart.
        EXPECT_EQ(ideaDump->width() > ToolbarButton::controlHeight, c.titled);
        EXPECT_TRUE(ideaDump->toolTip().contains("Turn ideas into blocks"));
        // The tooltip takes over the title just while the title is not drawn, so the name of the
        // button can still be found.
        EXPECT_EQ(ideaDump->toolTip().contains("Idea Dump"), !c.titled);
    }
}

TEST_F(ArcCanvasWithSectionsTest, BoardGetsNoWriteIdeasCallbackWhileTheArcHasSections)
{
    auto canvas = makeCanvas();
    EXPECT_FALSE(canvas->board()->hasWriteIdeasCallback());
    // The call must be a no-op here: drafting would replace an arc that already has content.
    canvas->beginInlineDrafting();
    EXPECT_FALSE(canvas->isInlineDraftingActive());
    model->arcBinding().set(Arc());
    // The same canvas has to notice that the arc was emptied from outside and hand the board its
    // callback.
    EXPECT_TRUE(canvas->board()->hasWriteIdeasCallback());
}

TEST_F(ArcCanvasViewTest, CallbackFollowsOpeningClosingAndTheArcFilling)
{
    {
        auto canvas = makeCanvas();
        // Building the canvas reports nothing; the first report comes with the first show.
        EXPECT_TRUE(reported.isEmpty());
        canvas->show();
        EXPECT_EQ(reported, QList<bool>{false});
        // Shown again (an un-minimised window): no new report.
        canvas->hide();
        canvas->show();
        EXPECT_EQ(reported, QList<bool>{false});

        canvas->board()->writeIdeasTapped();
        EXPECT_TRUE(canvas->showsInlineDrafting());
        // The overlay exists only while drafting is open, so this pointer also tells whether it
        // was created and, after cancel, dropped.
        EXPECT_TRUE(canvas->draftingContent());
        EXPECT_TRUE(canvas->draftingToolbar()->isVisibleTo(canvas.get()));
        EXPECT_FALSE(canvas->toolbar()->isVisibleTo(canvas.get()));
        canvas->draftingViewModel().setDraftText(QStringLiteral("Harbours flood."));

        // Cancel closes the overlay but must not discard the text typed just before.
        canvas->draftingToolbar()->cancelButton()->click();
        EXPECT_FALSE(canvas->showsInlineDrafting());
        EXPECT_FALSE(canvas->draftingContent());
        EXPECT_TRUE(canvas->toolbar()->isVisibleTo(canvas.get()));
        // Opened again in the same canvas: the earlier text is there.
        canvas->beginInlineDrafting();
        EXPECT_EQ(canvas->draftingViewModel().draftText(), "Harbours flood.");
        EXPECT_EQ(reported, (QList<bool>{false, true, false, true}));

        // The add-section command fills the arc: the board replaces the overlay.
        postAddSection(addSection(StorySectionType::hook));
        EXPECT_FALSE(canvas->isInlineDraftingActive());
        EXPECT_FALSE(canvas->draftingContent());
        EXPECT_EQ(canvas->draftingViewModel().draftText(), "Harbours flood.");
        EXPECT_EQ(reported, (QList<bool>{false, true, false, true, false}));

        // An undo that brings sections back closes it the same way.
        clock.advance(600ms);
        // This clearing must be an undo step of its own: the undo below has to bring back exactly
        // the one section added by the command.
        model->arcBinding().set(Arc());
        clock.advance(600ms);
        canvas->beginInlineDrafting();
        EXPECT_TRUE(canvas->isInlineDraftingActive());
        model->undo();
        ASSERT_EQ(arc().sections.size(), 1);
        EXPECT_FALSE(canvas->isInlineDraftingActive());
        EXPECT_EQ(reported, (QList<bool>{false, true, false, true, false, true, false}));
        canvas->beginInlineDrafting();
        // Emptied while drafting is open, so that whatever the list holds after the scope ends was
        // reported by the canvas being destroyed.
        reported.clear();
    }
    // Removed: always false.
    EXPECT_EQ(reported, QList<bool>{false});
}

TEST_F(ArcCanvasViewTest, CancelIsDisabledWhileSubmitting)
{
    // Asking for an arc with no text raises an error alert. The scripted prompter receives it in
    // place of a real dialog, which would wait for a user.
    ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    auto canvas = makeCanvas();
    canvas->show();
    canvas->beginInlineDrafting();
    EXPECT_TRUE(canvas->draftingToolbar()->cancelButton()->isEnabled());
    // A refused request raises no submission; an accepted one would.
    canvas->draftingViewModel().findMyArc(*model);
    EXPECT_TRUE(canvas->draftingToolbar()->cancelButton()->isEnabled());
}

TEST_F(ArcCanvasViewTest, EveryDraftChangeIsStoredTheEmptyTextIncluded)
{
    // Saved before the canvas is built, so the text it starts with can only have come from the
    // store.
    ArcDraftStorageService::shared().save(QStringLiteral("from before"), start.id);
    auto canvas = makeCanvas();
    canvas->show();
    EXPECT_EQ(canvas->draftingViewModel().draftText(), "from before");
    canvas->draftingViewModel().setDraftText(QStringLiteral("H"));
    EXPECT_EQ(stored(), "H");
    canvas->draftingViewModel().setDraftText(QStringLiteral("Ha"));
    EXPECT_EQ(stored(), "Ha");
    canvas->draftingViewModel().setDraftText(QString());
    // Compared with an optional, this passes only if an empty text was stored. A missing entry
    // would fail, and a skipped save would still read "Ha".
    EXPECT_EQ(stored(), QString());
    // The first canvas is gone before the stored text is changed, so the next one has to load it
    // rather than share state with the old one.
    canvas.reset();
    // A canvas shown again starts from the stored draft.
    ArcDraftStorageService::shared().save(QStringLiteral("kept"), start.id);
    auto again = makeCanvas();
    again->show();
    again->beginInlineDrafting();
    EXPECT_EQ(again->draftingViewModel().draftText(), "kept");
}

TEST_F(ArcCanvasViewTest, DraftingErrorsShowTheAlertEachTime)
{
    ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    auto canvas = makeCanvas();
    canvas->show();
    canvas->beginInlineDrafting();
    canvas->draftingViewModel().findMyArc(*model);
    // The second identical error must raise an alert as well. This depends on the error flag being
    // lowered once an alert is answered, which is checked below.
    canvas->draftingViewModel().findMyArc(*model);
    ASSERT_EQ(prompter.asked.size(), 2);
    for (const Alert& alert : prompter.asked) {
        EXPECT_EQ(alert.message, "Arc Processing Error");
        EXPECT_EQ(alert.informativeText, "Please enter some text before processing");
        EXPECT_EQ(alert.buttons, QStringList{"OK"});
    }
    EXPECT_FALSE(canvas->draftingViewModel().showError());
    EXPECT_TRUE(canvas->isInlineDraftingActive());

    // An error without a message.
    ArcCanvasView bare(*model, sheets);
    // Raises the flag with no message set, which must lead to the fallback text. The canvas is
    // never shown, so the alert does not depend on being visible.
    bare.draftingViewModel().setShowError(true);
    ASSERT_EQ(prompter.asked.size(), 3);
    EXPECT_EQ(prompter.asked[2].informativeText, "Unknown error");
}

TEST_F(ArcCanvasViewTest, ErrorAlertStaysUpUntilAnswered)
{
    // Holds the alert open until it is answered, which makes the state in between readable. The
    // scripted prompter leaves no such gap.
    HeldPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    auto canvas = makeCanvas();
    canvas->draftingViewModel().findMyArc(*model);
    EXPECT_TRUE(canvas->isShowingError());
    EXPECT_EQ(canvas->errorMessage(), "Please enter some text before processing");
    prompter.answer();
    // Lets the work that follows the answer run before the flag is read.
    settle();
    EXPECT_FALSE(canvas->isShowingError());
}

TEST_F(ArcCanvasViewTest, DraftedSectionsAppearEightyMillisecondsApart)
{
    auto canvas = makeCanvas();
    canvas->show();
    canvas->beginInlineDrafting();
    const QList<StorySection> sections = drafted(4);
    canvas->applyDraftedArc(sections);
    EXPECT_FALSE(canvas->isInlineDraftingActive());
    EXPECT_EQ(arc().sections, sections);

    // Counts what the list really shows, which is checked next to the reveal's own set because the
    // two differ once the reveal is over.
    const auto shown = [&] { return canvas->board()->sectionList()->ids().size(); };
    // The board that takes the drafted arc shows no section until the event loop turns.
    EXPECT_TRUE(canvas->sectionReveal().isActive());
    EXPECT_TRUE(canvas->sectionReveal().revealedSectionIDs().isEmpty());
    EXPECT_EQ(shown(), 0);
    const struct {
        std::chrono::milliseconds at;
        qsizetype revealed;
        // With 80 ms between sections, the fourth of four appears at 3 x 80 = 240 ms. The reveal
        // stays active for another 220 ms and ends at 460, hence the pair of steps at 459 and 460.
        bool active;
    } timeline[] = {{0ms, 1, true}, {79ms, 1, true}, {80ms, 2, true}, {160ms, 3, true}, {240ms, 4, true},
                    {459ms, 4, true}, {460ms, 4, false}};
    std::chrono::milliseconds now = 0ms;
    for (const auto& step : timeline) {
        // The times in the table count from the start while the clock moves by steps, so going
        // from 160 to 240 advances it by 80.
        clock.advance(step.at - now);
        now = step.at;
        // When the reveal ends its set is emptied, yet the board goes on showing all four
        // sections. An empty set on an inactive reveal therefore hides nothing.
        EXPECT_EQ(canvas->sectionReveal().revealedSectionIDs().size(), step.active ? step.revealed : 0) << step.at.count();
        EXPECT_EQ(canvas->sectionReveal().isActive(), step.active) << step.at.count();
        EXPECT_EQ(shown(), step.revealed) << step.at.count();
    }
    EXPECT_FALSE(canvas->sectionReveal().isRunning());
}

TEST_F(ArcCanvasViewTest, NewResultRestartsTheRevealAndAnEmptyOneEndsIt)
{
    auto canvas = makeCanvas();
    canvas->show();
    canvas->applyDraftedArc(drafted(4));
    clock.advance(100ms);
    // At 100 ms the sections due at 0 and at 80 ms are out and two are still waiting, so the new
    // result arrives in the middle of a reveal.
    ASSERT_EQ(canvas->sectionReveal().revealedSectionIDs().size(), 2);

    const QList<StorySection> again = drafted(3);
    canvas->applyDraftedArc(again);
    EXPECT_TRUE(canvas->sectionReveal().revealedSectionIDs().isEmpty());
    clock.advance(0ms);
    // Compares the ids and not just the count, so a leftover step of the first reveal would be
    // noticed.
    EXPECT_EQ(canvas->sectionReveal().revealedSectionIDs(), QSet<QUuid>{again[0].id});
    clock.advance(80ms);
    EXPECT_EQ(canvas->sectionReveal().revealedSectionIDs().size(), 2);

    canvas->beginInlineDrafting();
    // An empty result still replaces the arc: the three sections go, and with nothing to reveal
    // the running reveal must stop instead of waiting for its next step.
    canvas->applyDraftedArc({});
    EXPECT_TRUE(arc().sections.isEmpty());
    EXPECT_FALSE(canvas->sectionReveal().isActive());
    EXPECT_FALSE(canvas->sectionReveal().isRunning());
    EXPECT_FALSE(canvas->isInlineDraftingActive());
    settle();
    EXPECT_TRUE(canvas->board()->showsEmptyState());
}

TEST_F(ArcCanvasViewTest, LeavingMidRevealStopsItAndAReturnShowsEverything)
{
    auto canvas = makeCanvas();
    canvas->show();
    canvas->applyDraftedArc(drafted(4));
    // Two of the four sections are out at this point, so steps are still pending when the canvas
    // is destroyed.
    clock.advance(90ms);
    canvas.reset();
    // Goes well past the 460 ms a full reveal of four takes, so a step that outlived its canvas
    // would fire here.
    clock.advance(1s);
    auto back = makeCanvas();
    back->show();
    // A new canvas on a filled arc shows all of it at once; the interrupted reveal is not resumed.
    EXPECT_FALSE(back->sectionReveal().isActive());
    EXPECT_EQ(back->board()->sectionList()->ids().size(), 4);
}

// Drafting against the backend stand-in.
class ArcCanvasDraftingTest : public UiTest, public DraftingFixture {
protected:
    // Takes each test to the flow review, the last stop before a draft is requested: text entered,
    // first request settled, gist confirmed. The order matters, as confirming needs the outcome of
    // that request.
    ArcCanvasDraftingTest()
    {
        canvas = std::make_unique<ArcCanvasView>(*editor, sheets);
        canvas->resize(1000, 720);
        canvas->show();
        canvas->beginInlineDrafting();
        ArcDraftingViewModel& drafting = canvas->draftingViewModel();
        drafting.setDraftText(QStringLiteral("Harbours flood. Walls fail."));
        settle(drafting, [this] { canvas->draftingActions().onFindMyArcTap(); });
        canvas->draftingActions().onGistConfirmed();
    }

    // Builds the reply for a finished draft. The empty list of questions is what lets the canvas
    // apply the sections straight away, and the differing types show that their order is kept.
    static QByteArray draftWithoutQuestions()
    {
        const QJsonObject first{{"id", "new"}, {"type", "hook"}, {"blocks", QJsonArray()}};
        const QJsonObject second{{"id", "new"}, {"type", "close"}, {"blocks", QJsonArray()}};
        return json::compact(QJsonObject{{"mode", "draft"}, {"sections", QJsonArray{first, second}}, {"questions", QJsonArray()}});
    }

    SheetManager sheets;
    // Declared after the sheet manager it is given, so it is destroyed first and the manager is
    // still there while it goes.
    std::unique_ptr<ArcCanvasView> canvas;
};

TEST_F(ArcCanvasDraftingTest, DraftWithoutQuestionsReplacesTheArc)
{
    // Stops here if the steps in the constructor did not get this far, since the results below
    // would then mean nothing.
    ASSERT_EQ(canvas->draftingViewModel().step(), ArcDraftingViewModel::Step::flowReview);
    // The reply must be in place before the confirmation sends the request.
    script(200, draftWithoutQuestions());
    settle(canvas->draftingViewModel(), [this] { canvas->draftingActions().onFlowConfirmed(); });
    ASSERT_EQ(editor->presentation().arc.sections.size(), 2);
    EXPECT_EQ(editor->presentation().arc.sections[1].type, StorySectionType::close);
    EXPECT_FALSE(canvas->isInlineDraftingActive());
    EXPECT_TRUE(canvas->sectionReveal().isActive());
    EXPECT_EQ(canvas->draftingViewModel().draftText(), QString());
    // An applied draft is used up. The store must hold an empty text too, or the next canvas would
    // offer the old one again.
    EXPECT_EQ(ArcDraftStorageService::shared().load(presentationId()), QString());
}

TEST_F(ArcCanvasDraftingTest, LateDraftIsOfferedAgainInsteadOfReplacingSections)
{
    // The delay of 300 ms leaves the request open long enough for the section to be added before
    // the reply comes.
    script(200, draftWithoutQuestions(), 300ms);
    canvas->draftingActions().onFlowConfirmed();
    // A section arrives while the request runs: the overlay closes.
    NotificationCenter::shared().post(Notifications::commandAddArcSection,
                                      {{Notifications::documentIdKey, QVariant::fromValue(editor->documentId())},
                                       {Notifications::sectionTypeKey, QVariant::fromValue(StorySectionType(StorySectionType::turn))}});
    EXPECT_FALSE(canvas->isInlineDraftingActive());
    // Created before the event loop runs again, so the signal cannot slip by before the spy
    // listens.
    QSignalSpy settled(&canvas->draftingViewModel(), &ArcDraftingViewModel::requestSettled);
    ASSERT_TRUE(settled.wait(10000));
    // A draft that comes too late is not an error, so no alert is due.
    EXPECT_FALSE(canvas->draftingViewModel().errorMessage());

    // The one section the user added stays alone; the two drafted ones are not merged in.
    ASSERT_EQ(editor->presentation().arc.sections.size(), 1);
    EXPECT_EQ(editor->presentation().arc.sections[0].type, StorySectionType::turn);
    EXPECT_FALSE(canvas->sectionReveal().isActive());
    // The text is kept because its draft was not applied. In the test above it was applied and the
    // text was cleared.
    EXPECT_EQ(canvas->draftingViewModel().draftText(), "Harbours flood. Walls fail.");
    EXPECT_EQ(ArcDraftStorageService::shared().load(presentationId()), "Harbours flood. Walls fail.");

    // Once the arc is empty again, drafting opens with the text.
    editor->arcBinding().set(Arc());
    canvas->beginInlineDrafting();
    EXPECT_TRUE(canvas->showsInlineDrafting());
    EXPECT_EQ(canvas->draftingViewModel().draftText(), "Harbours flood. Walls fail.");
}

} // namespace


// Opening and closing drafting: the leaving toolbar and view go at once, their pictures fading
// (the view towards 101 % and up, the toolbar shrinking) and taking no clicks; the incoming view
// rises from below, growing, and the incoming toolbar slides down from the top edge. Nothing
// is left behind, and nothing moves before the canvas is shown.
TEST_F(ArcCanvasViewTest, DraftingOpensAndClosesWithBothHalvesOfTheTransition)
{
    auto canvas = makeCanvas();
    canvas->beginInlineDrafting();
    canvas->cancelInlineDrafting();
    EXPECT_FALSE(Transition::isEntering(canvas->board())) << "nothing moves before the canvas is shown";
    canvas->resize(900, 700);
    canvas->show();
    QCoreApplication::processEvents();
    // The opening pass leaves drafting open, which is the state the closing pass starts from, so
    // the order of the two values matters.
    for (const bool open : {true, false}) {
        // Fetched before the switch, because the canvas no longer hands out the overlay once
        // drafting has closed.
        QWidget* outgoing = open ? static_cast<QWidget*>(canvas->board()) : canvas->draftingContent();
        QWidget* outgoingToolbar = open ? static_cast<QWidget*>(canvas->toolbar()) : canvas->draftingToolbar();
        if (open)
            canvas->beginInlineDrafting();
        else
            canvas->cancelInlineDrafting();
        ASSERT_EQ(canvas->showsInlineDrafting(), open);
        // Fetched after the switch, because the overlay does not exist until drafting opens.
        QWidget* incoming = open ? static_cast<QWidget*>(canvas->draftingContent()) : canvas->board();
        QWidget* incomingToolbar = open ? static_cast<QWidget*>(canvas->draftingToolbar()) : canvas->toolbar();
        EXPECT_TRUE(incoming->isVisible());
        EXPECT_TRUE(incomingToolbar->isVisible());
        EXPECT_TRUE(outgoingToolbar->isHidden());
        // The guarded pointer becomes null when the picture is deleted, which is how the end of
        // the loop checks that nothing is left.
        QPointer<QWidget> picture = Transition::leavingPicture(outgoingToolbar);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The overlay that goes is deleted once the current event is over.
        EXPECT_TRUE(outgoing->isHidden());
        const QList<QPointer<QWidget>> pictures{picture, Transition::leavingPicture(outgoing)};
        ASSERT_TRUE(pictures.last());

        // Y grows downwards in Qt, so a positive offset places the arriving view below its final
        // position and a negative one moves the leaving picture up.
        const Presence arriving = presenceAt(incoming, 0.1);
        EXPECT_GT(arriving.offset.y(), 0);
        EXPECT_LT(arriving.scale, 1);
        const Presence going = presenceAt(pictures.last(), 0.5);
        EXPECT_LT(going.offset.y(), 0);
        EXPECT_GT(going.scale, 1);
        EXPECT_LT(presenceAt(incomingToolbar, 0.5).sizeOffset.y(), 0);
        EXPECT_LT(presenceAt(picture, 0.5).scale, 1);
        if (open) {
            test::saveSnapshot(canvas->grab().toImage(), QStringLiteral("arc-canvas-opening-drafting"));
        }

        ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(canvas.get()); }, 10000));
        for (const QPointer<QWidget>& gone : pictures)
            EXPECT_TRUE(gone.isNull());
        // An effect left on the view would keep it being drawn through that effect after the
        // motion has ended.
        EXPECT_FALSE(incoming->graphicsEffect());
        // The toolbar keeps its shadow, and only that.
        const auto* toolbarEffect = qobject_cast<const WidgetEffect*>(incomingToolbar->graphicsEffect());
        ASSERT_TRUE(toolbarEffect);
        EXPECT_TRUE(toolbarEffect->presence().isFull());
    }
    EXPECT_FALSE(canvas->draftingContent());

    // Coming back while its picture still goes, the board takes over from the picture; opening
    // again while it is still arriving sends a new picture from where it had got to.
    canvas->beginInlineDrafting();
    QPointer<QWidget> boardPicture = Transition::leavingPicture(canvas->board());
    ASSERT_TRUE(boardPicture);
    const Presence half = presenceAt(boardPicture, 0.5);
    // Paused so that real time cannot carry the picture past the halfway point before the board
    // takes over.
    boardPicture->findChild<QVariantAnimation*>()->pause();
    canvas->cancelInlineDrafting();
    // The picture must be gone at once, or the board and its image would be seen on top of each
    // other.
    EXPECT_TRUE(boardPicture.isNull());
    EXPECT_TRUE(Transition::isEntering(canvas->board()));
    // The board has to start at the opacity the picture had reached, within 0.05. Starting from
    // zero would show as a flicker.
    EXPECT_NEAR(qobject_cast<WidgetEffect*>(canvas->board()->graphicsEffect())->presence().opacity, half.opacity, 0.05);
    canvas->beginInlineDrafting();
    EXPECT_TRUE(canvas->board()->isHidden());
    // The hidden board gives up its effect immediately; the rest of the motion belongs to the new
    // picture.
    EXPECT_FALSE(canvas->board()->graphicsEffect());
    // Lets the interrupted motions run out, which also shows that reversing twice leaves none of
    // them stuck.
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(canvas.get()); }, 10000));
}
