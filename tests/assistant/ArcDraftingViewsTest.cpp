/*
 * Shows the drafting widgets in real windows, drives them with keys, clicks, pastes and timer
 * ticks, and checks both what they display and what they write into the view model. Data goes both
 * ways: input in a widget changes the model, and a change made directly on the model has to show
 * in the widget. The question tests first bring a model to its questions step through the scripted
 * backend and then build the view on it, while the text editor tests need a plain model alone.
 * Focus and layout are settled by handling pending events before a check, and sizes are compared
 * after a resize in the same way.
 */
#include "DraftingFixture.h"

#include "assistant/ArcDraftingLoadingOverlayView.h"
#include "assistant/ArcDraftingOverlayScaffoldView.h"
#include "assistant/ArcDraftingQuestionFlowView.h"
#include "assistant/ArcDraftingQuestionOptionRow.h"
#include "assistant/ArcDraftingTextEditor.h"
#include "assistant/ArcDraftingTextView.h"
#include "assistant/FlowReviewTextEditor.h"
#include "model/Presentation.h"
#include "platform/Json.h"
#include "platform/NamedColors.h"
#include "support/ClippedTexts.h"
#include "support/Motions.h"
#include "support/UiTest.h"
#include "ui/SymbolTransition.h"
#include "ui/TintedCaret.h"
#include "ui/Transition.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Fires a timer's tick at once, as its interval running out would.
void tick(QTimer& timer) { ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection)); }

// Shows a widget as the active window, so it can hold the keyboard focus.
void showActive(QWidget& widget, QSize size = QSize(900, 680))
{
    widget.resize(size);
    widget.show();
    widget.activateWindow();
    // Activation arrives from the window system some time after the request, and a widget in an
    // inactive window does not get the keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
}

class ArcDraftingLoadingTest : public UiTest {};

TEST_F(ArcDraftingLoadingTest, CurrentSubtitle)
{
    // The index wraps round the list, so 2 of two variants is the first again. A negative index
    // also gives the first rather than the last, and an empty list gives an empty text for
    // whatever index.
    const struct {
        QStringList variants;
        int index;
        QString shown;
    } cases[] = {
        {{}, 0, ""}, {{}, 3, ""}, {{"a"}, 0, "a"}, {{"a", "b"}, 1, "b"}, {{"a", "b"}, 2, "a"}, {{"a", "b"}, -1, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcDraftingLoadingOverlayView::currentSubtitle(c.variants, c.index), c.shown);
}

TEST_F(ArcDraftingLoadingTest, RotatesOnlyWhileShownWithTwoOrMoreSubtitles)
{
    for (const QStringList& few : {QStringList(), QStringList{"only"}}) {
        ArcDraftingLoadingOverlayView view("Title", few);
        view.show();
        EXPECT_FALSE(view.timer().isActive());
        // For the empty list value(0) gives an empty string, so the label must be blank rather
        // than missing.
        EXPECT_EQ(view.findChild<QLabel*>("loadingSubtitle")->text(), few.value(0));
    }

    ArcDraftingLoadingOverlayView view("Distilling your thoughts...", {"first", "second", "third"});
    EXPECT_FALSE(view.timer().isActive());
    view.show();
    ASSERT_TRUE(view.timer().isActive());
    EXPECT_EQ(view.timer().interval(), 8000);
    auto* subtitle = view.findChild<QLabel*>("loadingSubtitle");
    // Starts with the text shown before a tick. Three ticks over three subtitles then have to end
    // on the first again.
    QStringList shown{subtitle->text()};
    for (int i = 0; i < 3; ++i) {
        tick(view.timer());
        shown.append(subtitle->text());
    }
    EXPECT_EQ(shown, QStringList({"first", "second", "third", "first"}));

    view.hide();
    EXPECT_FALSE(view.timer().isActive());
    QSignalSpy ticks(&view.timer(), &QTimer::timeout);
    // A new interval does not start a stopped timer. If hiding had left it running, an interval of
    // 1 ms would give several ticks within the 20 ms waited.
    view.timer().setInterval(1);
    QTest::qWait(20);
    EXPECT_EQ(ticks.count(), 0);
}

TEST_F(ArcDraftingLoadingTest, ContentKeepsToItsWidthsOnTheCard)
{
    const QString longText = QStringLiteral("A title long enough to wrap onto a second line in the loading view for sure");
    ArcDraftingLoadingOverlayView view(longText, {longText + " and a subtitle too", "b"});
    view.resize(1200, 800);
    // Taken at 1200 by 800, before the view is made narrow; the colour check at the end reads this
    // picture.
    const QImage image = snapshot(&view, "arc-drafting-loading");
    auto* scaffold = view.findChild<ArcDraftingOverlayScaffoldView*>();
    EXPECT_EQ(scaffold->geometry(), view.rect());
    EXPECT_EQ(scaffold->content()->width(), 540);
    // The content sits inside other widgets, so its place is mapped to the view before the centres
    // are compared. One pixel is allowed for rounding an odd width.
    const QRect placed(scaffold->content()->mapTo(&view, QPoint()), scaffold->content()->size());
    EXPECT_NEAR(placed.center().x(), view.rect().center().x(), 1);
    EXPECT_LE(view.findChild<QLabel*>("loadingSubtitle")->width(), 360);
    EXPECT_GT(view.findChild<QLabel*>("loadingTitle")->height(), 60); // wrapped
    EXPECT_EQ(view.findChild<QProgressBar*>("loadingProgress")->width(), 220);

    // Narrower than the cap: the content takes the width between the paddings.
    view.resize(400, 600);
    QApplication::processEvents();
    // The cap of 540 no longer fits into 400, so the width now follows from the view's width less
    // the padding on both sides.
    EXPECT_EQ(scaffold->content()->width(), 400 - 2 * ArcDraftingOverlayScaffoldView::horizontalPadding);
    EXPECT_GE(scaffold->content()->mapTo(&view, QPoint()).y(), ArcDraftingOverlayScaffoldView::verticalPadding
                                            + ArcDraftingOverlayScaffoldView::minimumSpace);
    // The card: black at 8 % over the window.
    const QColor corner = image.pixelColor(image.width() / 2, 4);
    EXPECT_LT(corner.lightness(), QColor(NamedColors::windowBackground()).lightness());
}

// A view model at its questions step, drafted from scripted questions.
class ArcDraftingQuestionFlowTest : public UiTest, public DraftingFixture {
protected:
    // The find is answered by the fixture's own reply; the scripted one is set after it has
    // settled, so that it goes to the draft request. The questions must not be empty, since a
    // draft without any completes and returns to writing instead of staying at this step.
    void draftQuestions(const QJsonArray& questions)
    {
        model.setDraftText("thoughts");
        settle(model, [this] { model.findMyArc(*editor); });
        model.confirmGist();
        const QJsonObject section{{"id", "new"}, {"type", "hook"}, {"blocks", QJsonArray()}};
        script(200, json::compact(QJsonObject{{"mode", "draft"}, {"sections", QJsonArray{section}}, {"questions", questions}}));
        settle(model, [this] { model.confirmFlow(*editor); });
    }
    static QJsonObject question(const QString& text, const QStringList& options)
    {
        return QJsonObject{{"question", text}, {"options", QJsonArray::fromStringList(options)}};
    }
    // Three different shapes: three options with one long enough to wrap, two short options, and
    // none, so that the last question can be answered in writing alone.
    void makeThree()
    {
        draftQuestions({question("What should the audience do after the talk?",
                                 {"Try it this week", "Tell their team about it",
                                  "Sign up for the pilot before the end of the quarter and bring one colleague "
                                  "who has not heard the talk yet"}),
                        question("Which example will they remember?", {"A personal story", "A customer case"}),
                        question("Anything else?", {})});
    }
    void build()
    {
        // Submitting just counts. The model is not told of it, so it stays at its questions and a
        // test can go on after a submit.
        view = std::make_unique<ArcDraftingQuestionFlowView>(model, [this] { ++submits; });
        showActive(*view);
        QApplication::processEvents();
    }
    QString progress() const { return view->findChild<QLabel*>("questionProgress")->text(); }
    // Found by object name on each call, and null when there is no such button.
    QPushButton* button(const char* name) const { return view->findChild<QPushButton*>(name); }
    int chosen() const
    {
        // Choices are kept by question id, so this follows the current question; -1 means none is
        // chosen. There must be a current question, as it is dereferenced.
        return model.selectedQuestionOptionIndexes().value(model.currentQuestion()->id, -1);
    }
    void focusField()
    {
        // The field is asked for anew each time because the view makes another one when the
        // question changes.
        view->customResponseField()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(view->isCustomResponseFocused());
    }

    ArcDraftingViewModel model;
    // Declared after the model it refers to, so it is destroyed first.
    std::unique_ptr<ArcDraftingQuestionFlowView> view;
    int submits = 0;
};

TEST_F(ArcDraftingQuestionFlowTest, ProgressBarAndPrimaryButtonFollowThePosition)
{
    makeThree();
    build();
    auto* bar = view->findChild<QProgressBar*>("questionProgressBar");
    // The text and the bar count from 1 while the model's index counts from 0.
    EXPECT_EQ(progress(), "1 of 3");
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->width(), 140);
    EXPECT_EQ(button("questionPrimary")->text(), "Next");
    EXPECT_EQ(view->optionRows().size(), 3);
    EXPECT_EQ(view->findChild<QLabel*>("questionText")->text(), "What should the audience do after the talk?");

    // Moves the model and not the view: the view has to follow by itself, without a click.
    model.goToNextQuestion();
    model.goToNextQuestion();
    EXPECT_EQ(progress(), "3 of 3");
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(button("questionPrimary")->text(), "Done");
}

TEST_F(ArcDraftingQuestionFlowTest, KeyboardMovesTheChoiceAndGoesOnOnlyWithAnAnswer)
{
    makeThree();
    build();
    // Nothing has been clicked yet, so the flow must take the keyboard focus by itself when it is
    // shown.
    ASSERT_TRUE(view->isKeyboardNavigationFocused());
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);

    QTest::keyClick(view.get(), Qt::Key_Return); // no answer yet
    EXPECT_EQ(model.currentQuestionIndex(), 0);
    // With nothing chosen Up begins at the last option, index 2, and Down from there has nowhere
    // to go.
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(chosen(), 2);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(chosen(), 2);
    // From 2 the three presses give 1, 0 and 0: the choice stops at the top and does not wrap
    // round to the end.
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(chosen(), 0);
    EXPECT_TRUE(view->optionRows()[0]->isSelected());
    EXPECT_FALSE(view->optionRows()[2]->isSelected());

    // In the field the keys stay there.
    focusField();
    QTest::keyClick(view->customResponseField(), Qt::Key_Down);
    QTest::keyClick(view->customResponseField(), Qt::Key_Return);
    EXPECT_EQ(chosen(), 0);
    EXPECT_EQ(model.currentQuestionIndex(), 0);

    view->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(view->isCustomResponseFocused());
    // The keypad's Enter counts as Return, and goes on now because option 0 is chosen.
    QTest::keyClick(view.get(), Qt::Key_Enter);
    EXPECT_EQ(model.currentQuestionIndex(), 1);
    QApplication::processEvents();
    // The content was replaced for the second question, yet the focus must still be on the flow,
    // or the next key press would be lost.
    EXPECT_TRUE(view->hasFocus());
    QTest::keyClick(view.get(), Qt::Key_Down); // the first when none is chosen
    EXPECT_EQ(chosen(), 0);

    // A written answer also lets Return go on; on the last question it submits.
    model.goToNextQuestion();
    QApplication::processEvents();
    EXPECT_TRUE(view->optionRows().isEmpty());
    QTest::keyClick(view.get(), Qt::Key_Down); // no options: nothing
    EXPECT_TRUE(model.selectedQuestionOptionIndexes().value(model.currentQuestion()->id, -1) == -1);
    focusField();
    QTest::keyClicks(view->customResponseField(), "My own");
    EXPECT_EQ(model.customQuestionResponses().value(model.currentQuestion()->id), "My own");
    // Return inside the field does not submit although there is an answer by now. The same key
    // does so once the flow itself has the focus.
    QTest::keyClick(view->customResponseField(), Qt::Key_Return);
    EXPECT_EQ(submits, 0);
    view->setFocus();
    QApplication::processEvents();
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
}

TEST_F(ArcDraftingQuestionFlowTest, SkipNextAndDone)
{
    makeThree();
    build();
    const QUuid first = model.currentQuestion()->id;
    model.selectOption(1, first);
    // The button does two things: it forgets the answer and moves on. The model's own skip does
    // just the first.
    button("questionSkip")->click();
    EXPECT_FALSE(model.selectedQuestionOptionIndexes().contains(first));
    EXPECT_EQ(model.currentQuestionIndex(), 1);
    // The button lets an unanswered question pass, unlike Return, which needs an answer.
    button("questionPrimary")->click(); // "Next" without an answer
    EXPECT_EQ(model.currentQuestionIndex(), 2);
    EXPECT_EQ(submits, 0);
    // The same button submits on the last question, again without an answer. The count goes to 1
    // and the question stays, because the callback changes nothing in the model.
    button("questionPrimary")->click(); // "Done"
    EXPECT_EQ(submits, 1);
    model.setCustomResponse("answer", model.currentQuestion()->id);
    button("questionSkip")->click(); // on the last: forgets and submits
    EXPECT_EQ(model.customQuestionResponses().value(model.currentQuestion()->id), "");
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(model.currentQuestionIndex(), 2);
}

// A huge paste into the question's own answer is cut to what a presentation's text holds.
TEST_F(ArcDraftingQuestionFlowTest, AHugePastedAnswerIsCutToWhatAPresentationsTextHolds)
{
    makeThree();
    build();
    focusField();
    // Seven characters 150000 times give 1050000, so the text has to be longer than the limit for
    // the cut to show at all.
    const QString huge = QStringLiteral("answer ").repeated(150000);
    QApplication::clipboard()->setText(huge);
    view->customResponseField()->paste();
    // Compared in the model, since that is what goes on to the backend; the beginning is kept and
    // the end is dropped.
    EXPECT_EQ(model.customQuestionResponses().value(model.currentQuestion()->id),
              huge.left(Presentation::maxTextLength));
}

TEST_F(ArcDraftingQuestionFlowTest, AnOptionClickEmptiesTheFieldAndTakesTheFocusBack)
{
    makeThree();
    build();
    model.selectOption(1, model.currentQuestion()->id);
    saveSnapshot(view->grab().toImage(), "arc-drafting-questions-option-chosen");
    focusField();
    // The blanks stay in the field, so it holds "   abc" after the next typing. The choice is
    // dropped when the text stops being blank.
    QTest::keyClicks(view->customResponseField(), "   ");
    EXPECT_TRUE(view->optionRows()[1]->isSelected()); // blank keeps the choice
    QTest::keyClicks(view->customResponseField(), "abc");
    EXPECT_FALSE(view->optionRows()[1]->isSelected());
    EXPECT_EQ(chosen(), -1);
    const QImage written = view->grab().toImage();
    saveSnapshot(written, "arc-drafting-questions-written");
    auto* caret = view->customResponseField()->findChild<TintedCaret*>();
    ASSERT_TRUE(caret);
    // The caret's colour can be read from the picture just while the caret is drawn, so this has
    // to hold before the pixel is compared.
    ASSERT_TRUE(caret->isCaretShown());
    EXPECT_TRUE(near(written.pixelColor(caret->mapTo(view.get(), caret->caretRect().center())),
                     NamedColors::curtainRed(), 30));

    // The click goes through the model: choosing an option empties the written answer there, and
    // the field then follows.
    QTest::mouseClick(view->optionRows()[2], Qt::LeftButton);
    EXPECT_EQ(view->customResponseField()->text(), "");
    EXPECT_TRUE(view->optionRows()[2]->isSelected());
    EXPECT_FALSE(view->isCustomResponseFocused());
    QApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->isKeyboardNavigationFocused());

    // A fresh field for each question.
    QLineEdit* field = view->customResponseField();
    model.goToNextQuestion();
    QApplication::processEvents();
    // The old pointer is compared and nothing more, because the field it pointed to belongs to the
    // question that has been left.
    EXPECT_NE(view->customResponseField(), field);
    EXPECT_EQ(view->customResponseField()->text(), "");
}

// The option's symbol is replaced with an animation when the choice changes on screen, and the
// flow fades itself in when a host shows it, once, whether or not the host fades it too.
TEST_F(ArcDraftingQuestionFlowTest, TheSymbolIsReplacedAndTheFlowFadesItselfIn)
{
    makeThree();
    build();
    ArcDraftingQuestionOptionRow* row = view->optionRows()[0];
    EXPECT_EQ(row->symbol().symbol(), "circle");
    model.selectOption(0, model.currentQuestion()->id);
    EXPECT_EQ(row->symbol().symbol(), "checkmark.circle.fill");
    // The new symbol's name is there at once while its picture is still changing, so the name
    // alone does not tell when the animation is over.
    EXPECT_TRUE(row->symbol().isReplacing());
    saveSnapshot(frameAt(row, 0.08), "arc-drafting-option-symbol-replacing");
    // Returns as soon as the condition holds; the ten seconds are a limit for slow machines and
    // not a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->symbol().isReplacing(); }, 10000));

    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // The layout makes the host its parent, so the host deletes it at the end of the test while
    // the model, a member of the fixture, is still there.
    auto* flow = new ArcDraftingQuestionFlowView(model, [] {});
    // Hidden before it joins the layout. Otherwise it would appear together with the host and not
    // through the transition below.
    flow->hide();
    layout->addWidget(flow);
    host.resize(700, 600);
    host.show();
    Transition::enter(flow, Transition::faded(), Curve::easeInOut(0.22));
    EXPECT_TRUE(flow->isVisible());
    EXPECT_TRUE(Transition::isEntering(flow));
    // A single animation shows that the flow did not start its own fade on top of the host's; two
    // together would darken it twice.
    EXPECT_EQ(flow->findChildren<QVariantAnimation*>(QString(), Qt::FindChildrenRecursively).size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&host); }, 10000));
    // The effect is taken off after the fade, so the widget is painted directly again.
    EXPECT_EQ(flow->graphicsEffect(), nullptr);

    // Shown by a host that does not fade it, it fades by itself.
    auto* plain = new ArcDraftingQuestionFlowView(model, [] {});
    // Hidden explicitly, so that the show below is the moment it appears in a host that is already
    // on screen.
    plain->hide();
    layout->addWidget(plain);
    plain->show();
    EXPECT_TRUE(Transition::isEntering(plain));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&host); }, 10000));
}

TEST_F(ArcDraftingQuestionFlowTest, WithoutQuestionsTheBodySaysSoAndTheButtonsStay)
{
    // The model is left in its first state, so the view is built with no current question at all.
    build();
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == "No questions available." && label->isVisible(); }));
    EXPECT_FALSE(view->findChild<QLabel*>("questionProgress")->isVisible());
    EXPECT_FALSE(view->findChild<QProgressBar*>("questionProgressBar")->isVisible());
    // There is no last question either, so the button does not turn into "Done".
    EXPECT_EQ(button("questionPrimary")->text(), "Next");
    EXPECT_TRUE(button("questionSkip")->isVisible());
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Return);
    // Skipping on the last question submits, but an empty list has no last question: neither the
    // count nor the index may move.
    button("questionSkip")->click();
    EXPECT_EQ(submits, 0);
    EXPECT_EQ(model.currentQuestionIndex(), 0);
    saveSnapshot(view->grab().toImage(), "arc-drafting-questions-empty");
}

class ArcDraftingTextEditorTest : public UiTest {
protected:
    // Two prompts by default, the least that can take turns and the most that the editor keeps.
    void build(const QStringList& prompts = {"What is the one change you want?", "Who needs to hear this most?"})
    {
        editor = std::make_unique<ArcDraftingTextEditor>(model, prompts);
        showActive(*editor, QSize(720, 420));
    }
    ArcDraftingTextView* text() const { return editor->textView(); }

    // The editor refers to this model, so it is declared first and destroyed last.
    ArcDraftingViewModel model;
    std::unique_ptr<ArcDraftingTextEditor> editor;
};

TEST_F(ArcDraftingTextEditorTest, ResolvedPrompts)
{
    const QString fallback = ArcDraftingTextEditor::fallbackPrompt;
    // Prompts are trimmed and blank ones dropped before the list is cut to two. That is why "two"
    // is kept in the fourth case although it stands third, and "three" is not. When nothing is
    // left, the fallback stands in.
    const struct {
        QStringList given;
        QStringList shown;
    } cases[] = {
        {{}, {fallback}},
        {{" ", "\n\t"}, {fallback}},
        {{" one \n"}, {"one"}},
        {{"one", "", "two", "three"}, {"one", "two"}},
        {{"\none", " two "}, {"one", "two"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcDraftingTextEditor::resolvedPromptVariants(c.given), c.shown);
}

TEST_F(ArcDraftingTextEditorTest, PromptsTakeTurnsOnlyWhileEmptyAndResetToTheFirst)
{
    build();
    ASSERT_TRUE(editor->promptRotationTimer().isActive());
    EXPECT_EQ(editor->promptRotationTimer().interval(), 6000);
    EXPECT_EQ(editor->activePrompt(), "What is the one change you want?");
    // Fires the timer by hand, so the test does not wait the six seconds.
    tick(editor->promptRotationTimer());
    EXPECT_EQ(editor->activePromptIndex(), 1);
    EXPECT_EQ(editor->activePrompt(), "Who needs to hear this most?");

    model.setDraftText("x");
    tick(editor->promptRotationTimer());
    EXPECT_EQ(editor->activePromptIndex(), 1); // text present: unchanged
    model.setDraftText("");
    EXPECT_EQ(editor->activePromptIndex(), 0); // emptied: the first again

    tick(editor->promptRotationTimer());
    EXPECT_EQ(editor->activePromptIndex(), 1);
    // New prompts start from the first again, as the index 1 belonged to the list they replace.
    editor->setPlaceholderPromptVariants({"Another", "And another"});
    EXPECT_EQ(editor->activePromptIndex(), 0);

    // The blank one is dropped, which leaves a single prompt, so a tick has nothing to change to.
    editor->setPlaceholderPromptVariants({"Only one", " "});
    tick(editor->promptRotationTimer());
    EXPECT_EQ(editor->activePromptIndex(), 0);
    EXPECT_EQ(editor->activePrompt(), "Only one");

    editor->hide();
    EXPECT_FALSE(editor->promptRotationTimer().isActive());
}

TEST_F(ArcDraftingTextEditorTest, TypingTabReturnPasteAndUndo)
{
    build();
    text()->setFocus();
    QTest::keyClicks(text(), "hello world");
    EXPECT_EQ(model.draftText(), "hello world");
    QTextCursor cursor = text()->textCursor();
    // Selects "world", from position 6 to 11. A Tab that was typed as a character would replace
    // it, and the unchanged text below shows that it was not.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    text()->setTextCursor(cursor);
    // Tab moves on to the next control, as in a form's field: it types nothing.
    auto* next = new QPushButton(QStringLiteral("Next"), editor.get());
    next->show();
    QTest::keyClick(text(), Qt::Key_Tab);
    EXPECT_EQ(model.draftText(), "hello world");
    EXPECT_TRUE(next->hasFocus());
    text()->setFocus();
    // The selection is set again before Return, so the line break takes the place of "world" and
    // leaves "hello " in front of it.
    text()->setTextCursor(cursor);
    QTest::keyClick(text(), Qt::Key_Return);
    EXPECT_EQ(model.draftText(), "hello \n");

    // Offers the same content as HTML and as plain text. Just the plain text may be taken, as the
    // draft is a plain string and could not keep bold type or a picture.
    auto* rich = new QMimeData;
    rich->setHtml("<b>bold</b> <img src='x.png'>");
    rich->setText("bold");
    // The clipboard takes over the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(rich);
    text()->paste();
    EXPECT_EQ(model.draftText(), "hello \nbold");
    // Bold type would be written with this weight in the document's HTML.
    EXPECT_FALSE(text()->toHtml().contains("font-weight:700"));
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);
    // A picture without text is refused before a paste is even tried.
    EXPECT_FALSE(text()->canPaste());

    // The paste is undone as one step, and the model follows the undo as it follows typing.
    QTest::keyClick(text(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.draftText(), "hello \n");

    // The caret stays where it is while typing in the middle.
    cursor.setPosition(2);
    text()->setTextCursor(cursor);
    QTest::keyClicks(text(), "X");
    // Typing changes the model, and the model's signal comes back to the editor. Were the whole
    // text set again in answer, the caret would jump away from 3.
    EXPECT_EQ(text()->textCursor().position(), 3);
    EXPECT_EQ(model.draftText(), "heXllo \n");
}

TEST_F(ArcDraftingTextEditorTest, ARestoredDraftReplacesTheTextAndHidesThePlaceholder)
{
    build();
    saveSnapshot(editor->grab().toImage(), "arc-drafting-editor-empty");
    EXPECT_EQ(editor->placeholderOpacity(), 1);
    model.setDraftText("Harbours flood every spring and the walls we built no longer hold.\n\nWhat we do next decides "
                       "who stays in the old town.");
    EXPECT_EQ(text()->toPlainText(), model.draftText());
    // This is the value the placeholder is heading for, and it changes at once. The effect read
    // below carries the opacity on screen and gets there after the fade.
    EXPECT_EQ(editor->placeholderOpacity(), 0);
    const auto* fade = qobject_cast<const WidgetEffect*>(editor->placeholder()->graphicsEffect());
    ASSERT_TRUE(fade);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade->opacity() == 0; }, 10000));
    text()->setFocus();
    QApplication::processEvents();
    const QImage written = editor->grab().toImage();
    saveSnapshot(written, "arc-drafting-editor-text");
    ASSERT_TRUE(text()->caret()->isCaretShown());
    // The caret's rectangle is relative to the text's viewport while the picture shows the whole
    // editor, so it is shifted by the viewport's place in it.
    const QRect caret = text()->caret()->caretRect().translated(text()->viewport()->mapTo(editor.get(), QPoint()));
    EXPECT_TRUE(near(written.pixelColor(caret.center()), NamedColors::curtainRed(), 30));

    model.setDraftText("");
    EXPECT_EQ(text()->toPlainText(), "");
    EXPECT_EQ(editor->placeholderOpacity(), 1);
}

// Megabytes pasted, dropped or restored into a drafting box are cut to what a presentation's
// text holds: the box and what it hands on never hold more.
TEST_F(ArcDraftingTextEditorTest, AHugeTextIsCutToWhatAPresentationsTextHolds)
{
    // Five characters 200000 times, one million in all, which has to be over the limit for the cut
    // to show.
    const QString huge = QStringLiteral("idea ").repeated(200000);
    const QString cut = huge.left(Presentation::maxTextLength);
    build();
    // Declared before the editor whose callback writes to it, so it outlives that editor.
    QString reviewed;
    FlowReviewTextEditor reporting([&](const QString& text) { reviewed = text; });
    showActive(reporting, QSize(600, 400));
    // A way for text to get in: bring puts the huge text into the box, and handedOn gives what the
    // box passed to its owner.
    const struct {
        const char* name;
        ArcDraftingTextView* box;
        std::function<void(ArcDraftingTextView*)> bring;
        std::function<QString()> handedOn;
    } cases[] = {
        {"pasted into the ideas",
         text(),
         [&](ArcDraftingTextView* box) {
             QApplication::clipboard()->setText(huge);
             box->paste();
         },
         [&] { return model.draftText(); }},
        {"dropped into the ideas",
         text(),
         [&](ArcDraftingTextView* box) {
             // May live on the stack because sendEvent returns after the event has been handled,
             // so no event outlives the data it points to.
             QMimeData data;
             data.setText(huge);
             const QPoint at = box->viewport()->rect().center();
             // A drop is taken by a widget that has accepted the drag first, so enter and move are
             // sent before it. They go to the viewport, which is the widget under the pointer in a
             // scrolling text box.
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box->viewport(), &enter);
             QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box->viewport(), &move);
             QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box->viewport(), &dropped);
         },
         [&] { return model.draftText(); }},
        {"a stored draft of the ideas",
         text(),
         [&](ArcDraftingTextView*) { model.setDraftText(huge); },
         [&] { return model.draftText(); }},
        {"pasted into the flow review",
         reporting.textView(),
         [&](ArcDraftingTextView* box) {
             QApplication::clipboard()->setText(huge);
             box->paste();
         },
         [&] { return reviewed; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setDraftText(QString());
        // The box is cleared as well as the model, because the flow review's box is not tied to
        // the model and would keep the text of an earlier case.
        c.box->clear();
        c.box->setFocus();
        c.bring(c.box);
        // The box itself must be cut too. If just the text handed on were shortened, the user
        // would see more than is kept.
        EXPECT_EQ(c.box->toPlainText().size(), Presentation::maxTextLength);
        EXPECT_EQ(c.handedOn(), cut);
    }
}

TEST_F(ArcDraftingTextEditorTest, ClicksReachTheTextThroughThePlaceholder)
{
    build();
    // The title lies on top of the text box, so a click on it shows whether the placeholder lets
    // the mouse through.
    auto* title = editor->placeholder()->findChildren<QLabel*>().value(0);
    ASSERT_TRUE(title);
    const QPoint onTitle = title->mapTo(editor.get(), title->rect().center());
    QWidget* hit = editor->childAt(onTitle);
    ASSERT_TRUE(hit);
    // childAt passes over widgets that are transparent for the mouse, so this is the widget a real
    // click at that point would reach.
    EXPECT_EQ(hit, text()->viewport());
    // The position is mapped again because mouseClick expects it relative to the widget that is
    // clicked.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(editor.get(), onTitle));
    EXPECT_TRUE(text()->hasFocus());
}

} // namespace

// On a narrow card (the smallest editor window) as on a wide one, every answer row is as
// high as its lines, a word too long for the row breaking inside it, and the question's texts
// are whole.
TEST_F(ArcDraftingQuestionFlowTest, AnswersKeepAllTheirLinesOnANarrowCard)
{
    // Has no place to break at a space, so it fits a narrow row only when it is broken inside the
    // word.
    const QString longWord = QStringLiteral("Supercalifragilisticexpialidociouslylongwordwithoutanyspaces");
    draftQuestions({question("What should the audience do after the talk, and which committee should they write to first?",
                             {"Try it this week",
                              "Sign up for the pilot before the end of the quarter and bring one colleague who has not "
                              "heard the talk yet",
                              longWord})});
    build();
    for (const QSize size : {QSize(900, 680), QSize(340, 570)}) {
        view->resize(size);
        // Lets the layout take up the new size; the heights read before that would still be those
        // of the old one.
        QApplication::processEvents();
        // Fetched again for each size, so that no row from before a new layout is used.
        const QList<ArcDraftingQuestionOptionRow*> rows = view->findChildren<ArcDraftingQuestionOptionRow*>();
        ASSERT_EQ(rows.size(), 3);
        for (ArcDraftingQuestionOptionRow* row : rows)
            EXPECT_GE(row->height(), row->heightForWidth(row->width())) << size.width() << " " << row->text().toStdString();
        EXPECT_TRUE(textsWhole(view.get())) << size.width();
    }
    // The long word takes more than the one line of a short answer.
    const QList<ArcDraftingQuestionOptionRow*> rows = view->findChildren<ArcDraftingQuestionOptionRow*>();
    EXPECT_GT(rows.last()->height(), rows.first()->height());
    snapshot(view.get(), "arc-drafting-questions-narrow");
}

// On every card the editor's windows give, from a wide one to the least window's and lower,
// Skip and Next stand whole in view below the question, which scrolls when the card is too
// low for it; scrolled to its end, the written answer's field shows whole too.
TEST_F(ArcDraftingQuestionFlowTest, TheButtonsStayWholeInViewOnEveryCard)
{
    makeThree();
    build();
    auto* scroll = view->findChild<QScrollArea*>("arcDraftingScaffoldScroll");
    ASSERT_NE(scroll, nullptr);
    // The widest card holds everything and must not scroll. The other three are too low for the
    // question, the last one by far.
    const struct {
        QSize size;
        bool scrolls;
    } cards[] = {{{900, 680}, false}, {{620, 560}, true}, {{340, 570}, true}, {{600, 300}, true}};
    for (const auto& card : cards) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(card.size.width()).arg(card.size.height()).toStdString());
        view->resize(card.size);
        QApplication::processEvents();
        // A maximum above 0 means that the content is taller than the part of it on view.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, card.scrolls);
        for (const char* name : {"questionSkip", "questionPrimary"}) {
            EXPECT_TRUE(wholeInView(button(name)));
            // The top of the button must not lie above the lower edge of the scroll area, so the
            // buttons cannot cover the question.
            EXPECT_GE(button(name)->mapTo(view.get(), QPoint()).y(), scroll->mapTo(view.get(), QPoint(0, scroll->height())).y());
        }
        EXPECT_TRUE(textsWhole(view.get()));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(wholeInView(view->findChild<QWidget*>("customResponseBox")));
        // Back to the top, so that the next card is measured from the same position.
        scroll->verticalScrollBar()->setValue(0);
    }
    snapshot(view.get(), "arc-drafting-questions-low");
}

// On a card too low for its answers (a small laptop's window at a large scale), each answer
// the arrows move to scrolls whole into view, down to the last and back up to the first.
TEST_F(ArcDraftingQuestionFlowTest, TheAnswerTheKeysMoveToComesIntoViewWhole)
{
    makeThree();
    build();
    ASSERT_TRUE(view->hasFocus());
    auto* scroll = view->findChild<QScrollArea*>("arcDraftingScaffoldScroll");
    for (const QSize size : {QSize(620, 380), QSize(340, 420)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        view->resize(size);
        QApplication::processEvents();
        // The second size would otherwise begin where the keys left the first one.
        scroll->verticalScrollBar()->setValue(0);
        const QList<ArcDraftingQuestionOptionRow*> rows = view->optionRows();
        ASSERT_EQ(rows.size(), 3);
        // Makes sure the card really is too low; if the last answer were in view already, the
        // moves would have nothing to bring in.
        ASSERT_FALSE(wholeInView(rows.last()));
        // Down to the last answer, then Up to the first; Down starts on the first when none is chosen.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) {
            // Worked out from the choice before the key, since the second size goes on with the
            // first one's. There Down starts from none, -1, and gives 0, 1, 2; then Up gives 1, 0,
            // 0. At the second size Down starts from 0 and gives 1, 2, 2.
            const int expected = key == Qt::Key_Down ? std::min(chosen() + 1, 2) : std::max(chosen() - 1, 0);
            QTest::keyClick(view.get(), key);
            // Stops here when the choice is wrong, as the check of the row's place would then look
            // at an answer the key did not move to.
            ASSERT_EQ(chosen(), expected);
            EXPECT_TRUE(wholeInView(rows[expected])) << "answer " << expected;
        }
    }
}
