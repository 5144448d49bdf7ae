/*
 * Drives the drafting overlay and its review screens with real clicks, keys and scripted replies.
 * In OverlayTest the buttons call the view model, the model changes its step or its submitting
 * state, and the overlay turns these into a phase and announces it, which the fixture records. A
 * reply has to be scripted before the action that sends the request, and events have to be
 * processed before the new phase can be checked. FlowReviewTest builds the review screens alone,
 * with plain callbacks in place of the model.
 */
#include "DraftingFixture.h"

#include "assistant/ArcDraftingContentView.h"
#include "assistant/ArcDraftingFlowReviewView.h"
#include "assistant/ArcDraftingGistReviewView.h"
#include "assistant/ArcDraftingQuestionFlowView.h"
#include "assistant/ArcDraftingTextEditor.h"
#include "assistant/ArcDraftingTextView.h"
#include "assistant/FlowReviewTextEditor.h"
#include "support/CapturedOutput.h"
#include "support/ClippedTexts.h"
#include "support/Snapshot.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <optional>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;
using Phase = ArcDraftingContentView::OverlayPhase;
using Step = ArcDraftingViewModel::Step;

namespace {

// The focus and key checks need an active window, as a widget has the keyboard focus only inside
// one. A failed ASSERT here leaves just this helper; the test that called it goes on.
void showActive(QWidget& widget, QSize size = QSize(900, 680))
{
    widget.resize(size);
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
}

// Lets the 0.22 s fades end, however long a loaded machine takes to run them.
void settleFades(QWidget& root)
{
    // The phase is taken once the current events are over; its fades start then.
    QCoreApplication::processEvents();
    // The animations are looked up again on each poll, so those created or deleted while waiting
    // are taken into account. The 10 seconds are only a limit; the wait ends as soon as nothing is
    // running.
    const bool ended = QTest::qWaitFor([&root] {
        const QList<QVariantAnimation*> animations = root.findChildren<QVariantAnimation*>();
        return std::none_of(animations.begin(), animations.end(), [](const QVariantAnimation* animation) {
            return animation->state() == QAbstractAnimation::Running;
        });
    }, 10000);
    EXPECT_TRUE(ended);
    // Lets through whatever the finished animations queued.
    QCoreApplication::processEvents();
}

// Accepts a null parent. A button that is not found is recorded as a failure, and the null is
// still returned to the caller.
QPushButton* button(QWidget* in, const char* name)
{
    QPushButton* found = in ? in->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The overlay wired as the arc board wires it, with the drafted sections kept.
class OverlayTest : public UiTest, public DraftingFixture {
protected:
    void SetUp() override
    {
        model.setDraftText(QStringLiteral("Harbours flood.\nWalls fail."));
        // Each action reads the editor when it runs, not when it is set up here. Finding the arc,
        // confirming the flow and submitting the answers take the editor and put the overlay into
        // loading; confirming the gist leads straight on to the flow review.
        ArcDraftingContentView::Actions actions;
        actions.onFindMyArcTap = [this] { model.findMyArc(*editor); };
        actions.onGistConfirmed = [this] { model.confirmGist(); };
        actions.onReturnToWriting = [this] { model.returnToWriting(); };
        actions.onFlowConfirmed = [this] { model.confirmFlow(*editor, completion()); };
        actions.onQuestionFlowSubmit = [this] { model.submitQuestionAnswers(*editor, completion()); };
        overlay = std::make_unique<ArcDraftingContentView>(model, QStringList{QStringLiteral("Who is it for?")}, actions);
        connect();
    }

    void connect()
    {
        // Connected after the overlay is built, so the list holds changes only: the first phase,
        // none, is not in it. The overlay is also the context object, which ends the connection
        // when it is destroyed.
        QObject::connect(overlay.get(), &ArcDraftingContentView::phaseChanged, overlay.get(),
                         [this](Phase phase) { phases.append(phase); });
    }

    // Runs an operation that starts a request, waits for its reply and lets the overlay follow.
    void settled(const std::function<void()>& operation)
    {
        settle(model, operation);
        // The reply has changed the model by now, but the overlay takes its new phase from a later
        // event, so one more pass is needed.
        QCoreApplication::processEvents();
    }

    ArcDraftingViewModel::Completion completion()
    {
        // Keeps one entry for each call, so the size of the list tells how often sections were
        // handed over.
        return [this](QList<StorySection> sections) { completed.append(sections); };
    }

    void click(const char* name)
    {
        // Searches the current screen only. The gist and the flow review both have a "looksRight"
        // button, and during a cross-fade both are in the overlay.
        button(overlay->currentScreen(), name)->click();
        QCoreApplication::processEvents();
    }
    void settleClick(const char* name)
    {
        // For buttons whose click sends a request; a plain click() is enough where the step
        // changes without one.
        settled([&] { click(name); });
    }
    void findMyArc()
    {
        // This button belongs to the overlay rather than to a screen, so it is reached directly:
        // during writing there is no current screen to search.
        overlay->findMyArcButton()->click();
        QCoreApplication::processEvents();
    }
    ArcDraftingTextView* writing() const { return overlay->textEditor()->textView(); }

    ArcDraftingViewModel model;
    // Declared after the model it refers to, and therefore destroyed before it.
    std::unique_ptr<ArcDraftingContentView> overlay;
    QList<Phase> phases;
    QList<QList<StorySection>> completed;
};

} // namespace

TEST(ArcDraftingOverlayPhase, LoadingWinsOverTheStep)
{
    // Without loading each step has its own phase, and writing has none. With loading the step
    // makes no difference.
    const struct {
        bool loading;
        Step step;
        Phase phase;
    } cases[] = {
        {false, Step::writing, Phase::none},         {false, Step::gistReview, Phase::gistReview},
        {false, Step::flowReview, Phase::flowReview}, {false, Step::questions, Phase::questions},
        {true, Step::writing, Phase::loading},       {true, Step::gistReview, Phase::loading},
        {true, Step::flowReview, Phase::loading},    {true, Step::questions, Phase::loading},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcDraftingContentView::phaseOf(c.loading, c.step), c.phase) << int(c.step) << c.loading;
}

TEST_F(OverlayTest, AFullPassShowsThePhasesInOrderAndHandsOverTheSections)
{
    showActive(*overlay);
    EXPECT_EQ(overlay->phase(), Phase::none);
    EXPECT_EQ(overlay->currentScreen(), nullptr);
    saveSnapshot(overlay->grab().toImage(), "overlay-writing");

    // The reply is held back for 800 ms, so that the fade into the loading screen can end and its
    // picture be taken before the gist arrives.
    script(200, R"({"mode":"confirm","gist":"Walls alone will not save the harbour.","flow":"Start with the flood.\nShow the failed walls.\nEnd with what works."})",
           800ms);
    settled([&] {
        findMyArc();
        EXPECT_EQ(overlay->phase(), Phase::loading);
        EXPECT_FALSE(overlay->findMyArcButton()->isEnabled());
        settleFades(*overlay);
        saveSnapshot(overlay->grab().toImage(), "overlay-loading");
    });
    EXPECT_EQ(overlay->phase(), Phase::gistReview);
    settleFades(*overlay);
    saveSnapshot(overlay->grab().toImage(), "overlay-gist");

    // Gist to flow: both screens while they cross-fade, then the flow review alone.
    QWidget* screens = overlay->findChild<QWidget*>("screenLayer");
    // Counts the layer's direct children that are not hidden, so the parts inside a screen do not
    // add to the number.
    const auto screenCount = [screens] {
        const QList<QWidget*> all = screens->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return std::count_if(all.begin(), all.end(), [](QWidget* screen) { return !screen->isHidden(); });
    };
    int screensAtTheSwitch = 0;
    // The count is taken while the phase is being announced, when the old screen is still fading.
    // After the click has returned, a slow machine might already have finished the fade.
    const QMetaObject::Connection counting = QObject::connect(overlay.get(), &ArcDraftingContentView::phaseChanged,
                                                              overlay.get(), [&] { screensAtTheSwitch = screenCount(); });
    click("looksRight");
    // The handler refers to local variables and would overwrite the count at the next phase, so it
    // is removed once it has served.
    QObject::disconnect(counting);
    EXPECT_EQ(overlay->phase(), Phase::flowReview);
    EXPECT_EQ(screensAtTheSwitch, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenCount() == 1; }, 10000));
    saveSnapshot(overlay->grab().toImage(), "overlay-flow");

    settleClick("looksRight");
    EXPECT_EQ(overlay->phase(), Phase::questions);
    settleFades(*overlay);
    saveSnapshot(overlay->grab().toImage(), "overlay-questions");

    // Answer the first question, then finish.
    auto* flow = qobject_cast<ArcDraftingQuestionFlowView*>(overlay->currentScreen());
    ASSERT_NE(flow, nullptr);
    // Only the first question gets an answer; the rest are passed over as they are.
    model.selectOption(0, model.currentQuestion()->id);
    // On the last question the primary button submits the answers, so the test moves there first.
    while (model.currentQuestionIndex() < model.questions().size() - 1)
        model.goToNextQuestion();
    settleClick("questionPrimary");

    EXPECT_EQ(overlay->phase(), Phase::none);
    // Three requests give three loading phases: for the gist, for the questions and for the
    // finished arc. Between the gist and the flow review there is none, as that step sends
    // nothing.
    EXPECT_EQ(phases, (QList<Phase>{Phase::loading, Phase::gistReview, Phase::flowReview, Phase::loading,
                                    Phase::questions, Phase::loading, Phase::none}));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_FALSE(completed[0].isEmpty());
    settleFades(*overlay);
    // Checked after the fades, when the overlay is completely back at writing.
    EXPECT_TRUE(writing()->isEnabled());
}

TEST_F(OverlayTest, NotQuiteGoesBackToWritingAndALateReplyShowsNothing)
{
    showActive(*overlay);
    // No reply is scripted for this first round; the fixture's own answer leads to the gist
    // review.
    settled([&] { findMyArc(); });
    click("notQuite");
    EXPECT_EQ(overlay->phase(), Phase::none);
    EXPECT_EQ(overlay->currentScreen(), nullptr);

    script(200, R"({"mode":"confirm","gist":"late","flow":"late flow"})", 200ms);
    settled([&] {
        // This handles events as well, so loading is really announced before the return to
        // writing. Without that pass the two changes could fall together and the list below would
        // lack a phase.
        findMyArc();
        model.returnToWriting();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(overlay->phase(), Phase::none);
    EXPECT_EQ(overlay->currentScreen(), nullptr);
    // The second loading is followed by none and not by a gist review, which shows that the reply
    // arriving after 200 ms was dropped.
    EXPECT_EQ(phases, (QList<Phase>{Phase::loading, Phase::gistReview, Phase::none, Phase::loading, Phase::none}));
}

TEST_F(OverlayTest, OnlyTheWritingPhaseLetsClicksAndKeysReachTheEditor)
{
    showActive(*overlay);
    const QString text = model.draftText();
    // The events go straight to the editor and its viewport, past anything lying over them. The
    // editor itself has to refuse them; being covered is not enough.
    const auto poke = [&] {
        QTest::mouseClick(writing()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClick(writing(), Qt::Key_X);
        QWheelEvent wheel(QPointF(20, 20), writing()->mapToGlobal(QPointF(20, 20)), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(writing()->viewport(), &wheel);
    };
    // A covered phase must leave the draft as it was, keep the focus out of the editor and have a
    // blurred surface to show in its place.
    const auto expectBlocked = [&](Phase phase) {
        SCOPED_TRACE(int(phase));
        ASSERT_EQ(overlay->phase(), phase);
        poke();
        EXPECT_EQ(model.draftText(), text);
        EXPECT_FALSE(writing()->hasFocus());
        EXPECT_FALSE(overlay->blurredSurface().isNull());
    };

    // The delay keeps the loading phase up while the first check runs.
    script(200, R"({"mode":"confirm","gist":"g","flow":"f"})", 300ms);
    settled([&] {
        findMyArc();
        expectBlocked(Phase::loading);
    });
    expectBlocked(Phase::gistReview);
    click("looksRight");
    expectBlocked(Phase::flowReview);
    settleClick("looksRight");
    expectBlocked(Phase::questions);

    // Back at writing the editor works again at once.
    model.returnToWriting();
    QCoreApplication::processEvents();
    ASSERT_EQ(overlay->phase(), Phase::none);
    QTest::mouseClick(writing()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(writing()->hasFocus());
    // The click has put the caret somewhere in the text, so it is moved to the end before typing.
    // The result is then the original text plus one x, which also shows that none of the earlier
    // keys got in.
    writing()->moveCursor(QTextCursor::End);
    QTest::keyClick(writing(), Qt::Key_X);
    EXPECT_EQ(model.draftText(), text + u'x');
}

TEST_F(OverlayTest, FindMyArcIsDisabledOnlyWhileSubmitting)
{
    showActive(*overlay);
    // An empty draft does not disable the button; only a running request does.
    model.setDraftText(QString());
    EXPECT_TRUE(overlay->findMyArcButton()->isEnabled());
    model.setDraftText(QStringLiteral("Something"));
    // A failed request ends back at writing.
    script(502, "{}", 200ms);
    // The checks inside run before the failure comes back, while the request is still open.
    settled([&] {
        findMyArc();
        EXPECT_TRUE(model.isSubmitting());
        EXPECT_FALSE(overlay->findMyArcButton()->isEnabled());
    });
    ASSERT_EQ(overlay->phase(), Phase::none);
    EXPECT_TRUE(overlay->findMyArcButton()->isEnabled());
}

TEST_F(OverlayTest, EveryKeystrokeOfTheFlowReachesTheViewModel)
{
    showActive(*overlay);
    settled([&] { findMyArc(); });
    click("looksRight");
    auto* review = qobject_cast<ArcDraftingFlowReviewView*>(overlay->currentScreen());
    ASSERT_NE(review, nullptr);
    ArcDraftingTextView* text = review->editor()->textView();
    text->setFocus();
    // With the caret at the end, the typed letters are appended and the expected text is simply
    // the old one plus "abc".
    text->moveCursor(QTextCursor::End);
    const QString before = model.confirmedFlow();
    QSignalSpy changes(&model, &ArcDraftingViewModel::confirmedFlowChanged);
    QTest::keyClicks(text, QStringLiteral("abc"));
    // One signal for each of the three keys: the edits are passed on singly and not gathered up.
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(model.confirmedFlow(), before + QStringLiteral("abc"));

    // An outside change shows; the flow sent is the edited one.
    model.setConfirmedFlow(QStringLiteral("Other flow"));
    EXPECT_EQ(text->text(), "Other flow");
    settleClick("looksRight");
    // Reads the last request sent, since the one for the gist comes before it.
    EXPECT_EQ(sent().last().jsonBody()["confirmedFlow"], "Other flow");
}

// The steps taken by the keyboard: Space on "Find my Arc" and on the flow's "Looks right" disables
// what was pressed while the Director works; the keys stay on the drafting surface meanwhile,
// never moving on to the next control of the window (the library's search beside it), and the
// next step's control takes them when it comes.
TEST_F(OverlayTest, CancelOrEscapeOnTheLoadingScreenEndsTheRequestAndKeepsTheStep)
{
    showActive(*overlay);
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // The requests add up over both rounds, so the wait below is for one more than there were
        // at the start of this round.
        const qsizetype before = sent().size();
        script(200, R"({"mode":"confirm","gist":"late","flow":"late flow"})", 400ms);
        // Made anew in each round, so the line about the cancelled request has to come from this
        // round.
        CapturedOutput output;
        settled([&] {
            findMyArc();
            ASSERT_EQ(overlay->phase(), Phase::loading);
            // The request has to be out before it is cancelled; otherwise there would be nothing
            // to end.
            waitForRequests(before + 1);
            QPushButton* cancel = button(overlay->currentScreen(), "loadingCancelButton");
            ASSERT_TRUE(cancel && cancel->isVisible());
            // The keys wait on the surface while the Director works.
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : overlay.get(), Qt::Key_Escape);
            else
                cancel->click();
            // Lets the overlay follow the cancellation while the reply, due after 400 ms, is still
            // on its way.
            QCoreApplication::processEvents();
        });
        EXPECT_EQ(overlay->phase(), Phase::none);
        EXPECT_EQ(model.step(), Step::writing);
        EXPECT_FALSE(model.isSubmitting());
        EXPECT_TRUE(overlay->findMyArcButton()->isEnabled());
        // Cancelling does not count as an error, and the late gist must not be stored either.
        EXPECT_FALSE(model.showError());
        EXPECT_EQ(model.gist(), "");
        EXPECT_TRUE(output.lines().contains("ARC DRAFTING: Request cancelled")) << output.text().toStdString();
    }
}

TEST_F(OverlayTest, TheKeysStayOnTheSurfaceWhileTheDirectorWorks)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // The window becomes the parent, but the fixture still owns the overlay. It has to be taken
    // out again at the end, or both would delete it.
    overlay->setParent(&window);
    layout->addWidget(overlay.get(), 1);
    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("librarySearch"));
    layout->addWidget(search);
    showActive(window, QSize(1200, 680));
    // The focus may be on the overlay or on anything inside it. The text passed in tells which
    // moment failed.
    const auto keysInTheSurface = [&](const char* when) {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == overlay.get() || overlay->isAncestorOf(focus)))
            << when << ": the keys are on " << (focus ? qPrintable(focus->objectName()) : "nothing");
    };

    script(200, R"({"mode":"confirm","gist":"g","flow":"f"})", 400ms);
    overlay->findMyArcButton()->setFocus(Qt::TabFocusReason);
    // The focus is checked inside the operation, because loading is over by the time settled()
    // returns.
    settled([&] {
        QTest::keyClick(overlay->findMyArcButton(), Qt::Key_Space);
        QCoreApplication::processEvents();
        ASSERT_EQ(overlay->phase(), Phase::loading);
        keysInTheSurface("loading the gist");
    });
    ASSERT_EQ(overlay->phase(), Phase::gistReview);
    // The keys that waited on the surface go to the button that continues, so Space can confirm
    // the gist next.
    EXPECT_EQ(QApplication::focusWidget(), button(overlay->currentScreen(), "looksRight"));

    click("looksRight");
    ASSERT_EQ(overlay->phase(), Phase::flowReview);
    QPushButton* looksRight = button(overlay->currentScreen(), "looksRight");
    looksRight->setFocus(Qt::TabFocusReason);
    settled([&] {
        // No events are processed between this key and the checks, so the focus has to be right as
        // soon as the pressed button is disabled.
        QTest::keyClick(looksRight, Qt::Key_Space);
        ASSERT_TRUE(model.isSubmitting());
        keysInTheSurface("loading the questions");
        // Typing meanwhile reaches no field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        EXPECT_TRUE(search->text().isEmpty());
    });
    ASSERT_EQ(overlay->phase(), Phase::questions);
    keysInTheSurface("the questions came");
    // Has to come before the window goes out of scope, since a widget deletes its children.
    overlay->setParent(nullptr);
}

class FlowReviewTest : public UiTest {
protected:
    void make(const QString& flow)
    {
        // Calling make() again replaces the review, but the recorded flows and the count of
        // confirmations carry on.
        review = std::make_unique<ArcDraftingFlowReviewView>(flow, [this](const QString& text) { flows.append(text); },
                                                             [this] { ++confirmed; }, false);
        showActive(*review);
    }
    ArcDraftingTextView* text() const { return review->editor()->textView(); }

    std::unique_ptr<ArcDraftingFlowReviewView> review;
    QStringList flows;
    int confirmed = 0;
};

TEST_F(FlowReviewTest, AnEqualOutsideTextKeepsCaretAndSelection)
{
    make(QStringLiteral("One\nTwo"));
    QTextCursor cursor = text()->textCursor();
    // Sets the anchor at 1 and the caret at 3, which selects "ne" in "One". Loading the text into
    // the document again would lose this selection.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    text()->setTextCursor(cursor);
    review->setConfirmedFlow(QStringLiteral("One\nTwo"));
    review->setSubmitting(true);
    EXPECT_EQ(text()->textCursor().anchor(), 1);
    EXPECT_EQ(text()->textCursor().position(), 3);
    // Setting an equal text from outside must not come back through the callback as if it were an
    // edit.
    EXPECT_TRUE(flows.isEmpty());
}

TEST_F(FlowReviewTest, AddSomethingSelectsTheFirstParagraphWithItsLineBreakEachTime)
{
    // In selected text Qt gives a paragraph break as U+2029, so the first case ends in that
    // character. An empty flow and a single line have no break to include.
    const struct {
        QString flow;
        QString selected;
    } cases[] = {
        {"Open with the flood.\nShow the walls.\nClose on the marsh.", "Open with the flood.\u2029"},
        {"", ""},
        {"Only line", "Only line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flow.toStdString());
        make(c.flow);
        // Moves the focus away first, so the press has to bring it to the text by itself.
        review->findChild<QPushButton*>("looksRight")->setFocus();
        ASSERT_FALSE(text()->hasFocus());
        for (int press = 1; press <= 2; ++press) {
            // Drops the selection made by the previous press, so the second one has to select
            // again. The request number rises with each press for that reason, and starts from 1
            // in each case because the review is new.
            text()->moveCursor(QTextCursor::End);
            review->addSomethingButton()->click();
            EXPECT_TRUE(text()->hasFocus());
            EXPECT_EQ(text()->textCursor().selectionStart(), 0);
            EXPECT_EQ(text()->textCursor().selectedText(), c.selected);
            EXPECT_EQ(review->paragraphSelectionRequestID(), press);
        }
    }
    saveSnapshot(review->grab().toImage(), "flow-review");
}

TEST_F(FlowReviewTest, TheFocusIsNotTrappedAfterAddSomething)
{
    make(QStringLiteral("A\nB"));
    review->addSomethingButton()->click();
    ASSERT_TRUE(text()->hasFocus());
    review->looksRightButton()->setFocus();
    // Gives any focus change still queued from the button press the chance to run; the focus must
    // stay where it was put.
    QApplication::processEvents();
    EXPECT_TRUE(review->looksRightButton()->hasFocus());
    // The next update takes the focus back.
    review->setConfirmedFlow(QStringLiteral("A\nB\nC"));
    EXPECT_TRUE(text()->hasFocus());
}

TEST_F(FlowReviewTest, LooksRightWaitsWhileSubmittingAndAddSomethingNever)
{
    make(QStringLiteral("Flow"));
    review->setSubmitting(true);
    EXPECT_FALSE(review->looksRightButton()->isEnabled());
    EXPECT_TRUE(review->addSomethingButton()->isEnabled());
    review->setSubmitting(false);
    EXPECT_TRUE(review->looksRightButton()->isEnabled());
    review->looksRightButton()->click();
    EXPECT_EQ(confirmed, 1);

    // Separate counters show that each button of the gist review runs its own callback, once, and
    // not the other one's.
    int notQuite = 0;
    int looksRight = 0;
    ArcDraftingGistReviewView gist(QStringLiteral("Walls alone will not save the harbour."), [&] { ++notQuite; },
                                   [&] { ++looksRight; });
    showActive(gist);
    gist.findChild<QPushButton*>("notQuite")->click();
    gist.findChild<QPushButton*>("looksRight")->click();
    EXPECT_EQ(notQuite, 1);
    EXPECT_EQ(looksRight, 1);
    EXPECT_EQ(gist.findChild<QLabel*>("gistText")->text(), "Walls alone will not save the harbour.");
    saveSnapshot(gist.grab().toImage(), "gist-review");
}

// The gist review on a card of any size: the title and every line of the gist are whole (the
// title's last line with its descent, the gist as high as its lines at its own width, centred
// under the title), the buttons whole in view; on a card too short for all of it the texts scroll.
TEST_F(FlowReviewTest, TheGistReviewShowsTheWholeTitleAndGistOnAnyCard)
{
    const QString sentence = QStringLiteral("Walls alone will not save the harbour: the town has to learn to live with "
                                            "water, move what matters uphill, and let the marshes take the first blow of "
                                            "every storm so the quays can stay open all year.");
    const QString gist = sentence + u' ' + sentence
                         + QStringLiteral(" Why harbour walls alone will never save a town that floods every single winter");
    // An empty value leaves open whether the texts scroll at that size, which may depend on the
    // fonts. Only the roomy card and the very low one are fixed.
    const struct {
        QSize size;
        std::optional<bool> scrolls;
    } cards[] = {{{1200, 800}, false}, {{900, 600}, std::nullopt}, {{340, 570}, std::nullopt}, {{340, 300}, true}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.size.width());
        ArcDraftingGistReviewView review(gist, {}, {});
        showActive(review, card.size);
        auto* title = review.findChild<QLabel*>("reviewTitle");
        auto* text = review.findChild<QLabel*>("gistText");
        EXPECT_TRUE(textsWhole(&review));
        // The height needed is worked out for the width the label really got, so a gist wrapped
        // into more lines asks for more room.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        // The full height divided by the line spacing gives the number of lines. With a height of
        // 60 and a spacing of 30 that is two, and the title then needs one spacing plus one font
        // height: the last line needs its descent, but no gap below it.
        const int lines = title->heightForWidth(title->width()) / title->fontMetrics().lineSpacing();
        EXPECT_GE(title->contentsRect().height(), (lines - 1) * title->fontMetrics().lineSpacing() + title->fontMetrics().height());
        // The centres are compared in the review's coordinates, as the labels may have different
        // parents. One pixel is allowed for rounding.
        EXPECT_NEAR(text->mapTo(&review, text->rect().center()).x(), title->mapTo(&review, title->rect().center()).x(), 1);
        // The texts scroll on a low card; the buttons below them stay whole in view.
        auto* scroll = review.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        if (card.scrolls) {
            // A scroll bar whose maximum is above 0 has something to scroll.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, *card.scrolls);
        }
        for (const char* name : {"notQuite", "looksRight"})
            EXPECT_TRUE(wholeInView(review.findChild<QPushButton*>(name)));
        saveSnapshot(review.grab().toImage(), QStringLiteral("gist-review-%1x%2").arg(card.size.width()).arg(card.size.height()));
    }
}

// Too narrow for both buttons side by side (the card of the smallest editor window): they
// stand one above the other, as wide as the card, their titles whole.
TEST_F(FlowReviewTest, TheButtonsStandOneAboveTheOtherOnANarrowCard)
{
    make(QStringLiteral("Open with a surprise, then show what is at stake."));
    QPushButton* addSomething = review->addSomethingButton();
    QPushButton* looksRight = review->looksRightButton();
    // The same review is resized from wide to narrow, so the buttons have to rearrange themselves
    // while shown.
    for (const QSize size : {QSize(900, 680), QSize(340, 570)}) {
        review->resize(size);
        QApplication::processEvents();
        const bool sideBySide = size.width() > 400;
        EXPECT_EQ(addSomething->y() == looksRight->y(), sideBySide) << size.width();
        // Side by side each button has a width of its own; one above the other they share the
        // card's width.
        EXPECT_EQ(addSomething->width() == looksRight->width(), !sideBySide) << size.width();
        EXPECT_TRUE(textsWhole(review.get())) << size.width();
    }
    // The loop ends on the narrow size, so this checks the order of the stacked buttons.
    EXPECT_GT(looksRight->y(), addSomething->y());
}

TEST_F(FlowReviewTest, StyledPasteArrivesPlain)
{
    make(QString());
    auto* styled = new QMimeData;
    // The clipboard offers both forms, so the editor has a styled version to choose and must take
    // the plain one.
    styled->setHtml(QStringLiteral("<b style=\"color:red;font-size:40px\">Bold</b> words"));
    styled->setText(QStringLiteral("Bold words"));
    QApplication::clipboard()->setMimeData(styled);
    text()->setFocus();
    text()->paste();
    EXPECT_EQ(flows.last(), "Bold words");
    QTextCursor cursor(text()->document());
    // The format at position 2 is that of the character before it, which lies within the word that
    // was bold in the HTML.
    cursor.setPosition(2);
    EXPECT_FALSE(cursor.charFormat().font().bold());
    // No brush means that the format sets no text colour, so the red has not come along.
    EXPECT_EQ(cursor.charFormat().foreground().style(), Qt::NoBrush);
}
