/*
 * Tests the making of a new presentation from its parts up to the real window: the file document,
 * the two step widgets, the flow inside a plain host, and the window that the application delegate
 * opens. Answers go into a CreateViewModel, the step widgets follow it, and handleNext moves from
 * the context step to the intent step and then saves. The flow fixture puts its own document
 * coordinator and prompter behind the shared accessors and supplies the save panel and the report
 * callback, so a save can be followed from proposed name to file, report and editor request.
 * Saving finishes asynchronously, so tests wait for a visible result before reading the rest. The
 * prefill store is shared by the whole process and is cleared before a flow is shown.
 */
#include "../app/FakeWindowService.h"

#include "create/CreateContextStep.h"
#include "create/CreateInlineSelectionChip.h"
#include "create/CreateIntentOptionRow.h"
#include "create/CreateIntentStep.h"
#include "create/CreatePrefillManager.h"
#include "create/CreatePresentationFlow.h"
#include "create/CreateViewModel.h"
#include "create/PresentationFileDocument.h"
#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"
#include "platform/SharedInstance.h"
#include "create/CreateValidationAttentionModifier.h"
#include "app/MacOSAppDelegate.h"
#include "create/CreateInlineChipPopover.h"
#include "ui/Popover.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/UiTest.h"
#include "support/PostedWork.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ovrin::test {

namespace {

QByteArray bytesOf(const QString& path)
{
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QDir sorts by name by default, so two listings can be compared directly.
QStringList packagesInPrivateFolder()
{
    return QDir(AppPaths::privateFolder()).entryList({QStringLiteral("*.ovrn")}, QDir::Files);
}

// Answers all seven fields of the context step, so that the next handleNext passes validation. A
// title given here needs at least three characters to pass; "ab" is refused.
void answerContext(CreateViewModel& model, const QString& title = QStringLiteral("Quarterly review"))
{
    model.setSelectedDuration(DurationOption(PresentationDuration::fiveMinutes));
    model.setTitle(title);
    model.setSelectedGroupSize(QStringLiteral("Small (1-10)"));
    model.setSelectedMainRole(QStringLiteral("Learners"));
    model.setSelectedAgeGroup(QStringLiteral("25-34"));
    model.setSelectedKnowledgeLevel(QStringLiteral("Basic"));
    model.setSelectedMainMotivation(QStringLiteral("Solve a Problem"));
}

} // namespace

// ---- The file document ----

TEST(PresentationFileDocumentTest, BytesLoadBackEqualAndNothingIsLeftBehind)
{
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("Roadmap");
    // Compared with a listing taken afterwards, so packages already in the folder do not disturb
    // the check.
    const QStringList before = packagesInPrivateFolder();
    const PresentationFileDocument document(presentation);
    const QByteArray first = document.fileWrapper();
    // A second call on the same document must also give bytes: the first uses nothing up.
    const QByteArray second = document.fileWrapper();
    EXPECT_EQ(packagesInPrivateFolder(), before);

    // The loader takes a URL, so the bytes go through a real file before they are read back.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Roadmap.ovrn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(first);
    file.close();
    const Presentation loaded = OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path));
    EXPECT_EQ(loaded.id, presentation.id);
    EXPECT_EQ(loaded.title, presentation.title);
    EXPECT_FALSE(second.isEmpty());
}

// ---- The context step ----

class CreateContextStepTest : public UiTest {
protected:
    // The function given to the model returns no user, so these tests run without a signed-in one.
    CreateViewModel model{[] { return std::optional<AuthenticatedUser>(); }};
};

TEST_F(CreateContextStepTest, PartsAppearByTheRulesAndNeverHideAgain)
{
    struct Case {
        const char* name;
        QString title;
        bool duration;
        bool audience;
        bool revealsAudience;
        bool revealsKnowledge;
    };
    // The audience part needs a length and a title of at least three characters once outer spaces
    // are trimmed: "  ab  " counts as two and stays hidden, "a b" counts as three and shows. The
    // knowledge part needs the audience answers as well, and it stays hidden while the audience
    // part does, as the row with "ab" and an audience shows.
    const QList<Case> cases{
        {"nothing", QString(), false, false, false, false},
        {"two letters", QStringLiteral("ab"), true, false, false, false},
        {"two letters in spaces", QStringLiteral("  ab  "), true, false, false, false},
        {"two letters with a space between", QStringLiteral("a b"), true, false, true, false},
        {"three letters, no length", QStringLiteral("abc"), false, false, false, false},
        {"three letters and a length", QStringLiteral("abc"), true, false, true, false},
        {"an audience too", QStringLiteral("abc"), true, true, true, true},
        {"an audience without the second part", QStringLiteral("ab"), true, true, false, false},
        {"three user-perceived characters", QStringLiteral("e\u0301e\u0301e\u0301"), true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateViewModel answers{[] { return std::optional<AuthenticatedUser>(); }};
        CreateContextStep step(&answers, std::nullopt, 0, 18);
        // Answering orders: the title last, then the title first.
        for (const bool titleFirst : {false, true}) {
            // Model and step are made anew for each order, because a part once revealed stays
            // revealed and would let the second order pass on the strength of the first.
            CreateViewModel fresh{[] { return std::optional<AuthenticatedUser>(); }};
            // The step exists before any answer is given, so a reveal has to come from its
            // following the model's changes.
            CreateContextStep ordered(&fresh, std::nullopt, 0, 18);
            if (titleFirst)
                fresh.setTitle(c.title);
            if (c.duration)
                fresh.setSelectedDuration(DurationOption(PresentationDuration::fiveMinutes));
            if (c.audience) {
                fresh.setSelectedAgeGroup(QStringLiteral("25-34"));
                // "Unknown" is an answer like the others: it completes the audience and lets the
                // knowledge part show.
                fresh.setSelectedGroupSize(QStringLiteral("Unknown"));
                fresh.setSelectedMainRole(QStringLiteral("Learners"));
            }
            if (!titleFirst)
                fresh.setTitle(c.title);
            EXPECT_EQ(ordered.hasRevealedAudienceSentence(), c.revealsAudience) << titleFirst;
            EXPECT_EQ(ordered.hasRevealedKnowledgeSentence(), c.revealsKnowledge) << titleFirst;
            // The step is not shown in this test, so isVisible would be false for each part.
            // isHidden tells whether the part itself was hidden.
            EXPECT_EQ(!ordered.sentencePart(1)->isHidden(), c.revealsAudience);
            EXPECT_EQ(!ordered.sentencePart(2)->isHidden(), c.revealsKnowledge);
            // This takes away the title that the reveal needed. Parts already shown must stay, and
            // parts still hidden must not appear.
            fresh.setTitle(QString());
            EXPECT_EQ(ordered.hasRevealedAudienceSentence(), c.revealsAudience) << "never hides again";
        }
    }
    // Answers already there when the step is made (the step made anew) show their parts at once.
    answerContext(model);
    CreateContextStep rebuilt(&model, std::nullopt, 0, 18);
    EXPECT_TRUE(rebuilt.hasRevealedAudienceSentence());
    EXPECT_TRUE(rebuilt.hasRevealedKnowledgeSentence());
}

TEST_F(CreateContextStepTest, ChipsShowThePartsLookUps)
{
    CreateContextStep step(&model, std::nullopt, 0, 18);
    // The text is optional: it is absent while the stored value is unset or matches no option.
    const auto text = [&](CreateValidationTarget target) { return step.chip(target)->selectedText(); };
    EXPECT_FALSE(text(CreateValidationTarget::duration));
    model.setSelectedDuration(DurationOption(PresentationDuration::overOneHour));
    EXPECT_EQ(text(CreateValidationTarget::duration), QStringLiteral(">1hr"));
    // The stored spelling is the key that the chip looks up, and the text it shows is spelt
    // differently. Changing the key on one side only would leave the chip without a text, as
    // "Huge" does below.
    model.setSelectedMainRole(QStringLiteral("Practicioners"));
    EXPECT_EQ(text(CreateValidationTarget::mainRole), QStringLiteral("practitioners"));
    model.setSelectedKnowledgeLevel(QStringLiteral("Advanced"));
    EXPECT_EQ(text(CreateValidationTarget::knowledgeLevel), QStringLiteral("advanced"));
    model.setSelectedAgeGroup(QStringLiteral("<18"));
    EXPECT_EQ(text(CreateValidationTarget::ageGroup), QStringLiteral("< 18"));
    model.setSelectedGroupSize(QStringLiteral("Huge"));
    EXPECT_FALSE(text(CreateValidationTarget::groupSize)) << "a value matching no option shows the symbol";
    // The chip still carries the unmatched value, so it is not lost merely because no option can
    // show it.
    EXPECT_EQ(step.chip(CreateValidationTarget::groupSize)->selectedStoredValue(), QStringLiteral("Huge"));

    // The picked phrase is kept where phrases share a value.
    const auto& options = step.chip(CreateValidationTarget::motivation)->options();
    const auto confusing = std::find_if(options.begin(), options.end(), [](const CreateInlineChipOption& o) {
        return o.displayText == QStringLiteral("understand something confusing");
    });
    // Stops the test here if the phrase is gone, since the iterator is dereferenced next.
    ASSERT_NE(confusing, options.end());
    // The stored value "Learn New Skills" belongs to more than one phrase and cannot tell which
    // was picked. The display label goes into the model beside it to keep the choice.
    model.setSelectedMainMotivationDisplayLabel(confusing->displayText);
    model.setSelectedMainMotivation(confusing->storedValue);
    EXPECT_EQ(model.selectedMainMotivation(), QStringLiteral("Learn New Skills"));
    EXPECT_EQ(text(CreateValidationTarget::motivation), QStringLiteral("understand something confusing"));
}

TEST_F(CreateContextStepTest, AttentionReachesOnlyTheTargetedField)
{
    answerContext(model);
    // Attention is a target together with a count of attempts. The targeted field carries the
    // count, here 2, and the other fields stay at 0.
    CreateContextStep step(&model, CreateValidationTarget::ageGroup, 2, 18);
    for (const CreateValidationTarget target :
         {CreateValidationTarget::duration, CreateValidationTarget::groupSize, CreateValidationTarget::mainRole,
          CreateValidationTarget::ageGroup, CreateValidationTarget::knowledgeLevel, CreateValidationTarget::motivation})
        EXPECT_EQ(step.chip(target)->attentionTrigger(), target == CreateValidationTarget::ageGroup ? 2 : 0);
    EXPECT_EQ(step.titleAttention()->trigger(), 0);
    // Moving the target takes the count away from the old field as well, so two fields do not ask
    // for attention together.
    step.setAttention(CreateValidationTarget::title, 3);
    EXPECT_EQ(step.chip(CreateValidationTarget::ageGroup)->attentionTrigger(), 0);
    EXPECT_EQ(step.titleAttention()->trigger(), 3);
}

// A title as long as a presentation's shows whole in its field (a QLineEdit cuts at 32,767
// characters, and the next key would write the cut title) and takes no more.
TEST_F(CreateContextStepTest, TheTitleFieldHoldsAPresentationsTextWhole)
{
    // "word " has five characters, so the repeats reach at least the limit before the cut to one
    // below it. With a limit of 12, 12 / 5 + 1 gives 3 repeats, 15 characters, cut to 11.
    const QString nearlyFull = QStringLiteral("word ").repeated(Presentation::maxTextLength / 5 + 1).left(Presentation::maxTextLength - 1);
    model.setTitle(nearlyFull);
    CreateContextStep step(&model, std::nullopt, 0, 18);
    EXPECT_EQ(step.titleField()->text(), nearlyFull);
    // Puts the cursor at the end without selecting, so that typing appends. There is room for one
    // more character: "x" is taken and "y" is refused.
    step.titleField()->end(false);
    QTest::keyClicks(step.titleField(), QStringLiteral("xy"));
    EXPECT_EQ(model.title(), nearlyFull + QStringLiteral("x"));
}

// ---- The intent step ----

class CreateIntentStepTest : public UiTest {
protected:
    CreateViewModel model{[] { return std::optional<AuthenticatedUser>(); }};
};

TEST_F(CreateIntentStepTest, AtMostTwoPicksByClicks)
{
    CreateIntentStep step(&model, std::nullopt, 0, 18);
    // The step is sized and shown before the clicks, so that the rows have a place on screen to be
    // clicked at.
    step.resize(500, 900);
    step.show();
    const auto& rows = step.rows();
    // Checked with an assertion because the rows are indexed directly below.
    ASSERT_EQ(rows.size(), 9);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_EQ(model.selectedPurposes(), (QSet<QString>{QStringLiteral("Motivate"), QStringLiteral("Train")}));
    // At the limit of two, only the picked rows stay enabled: they can still be unpicked, and the
    // rest cannot be added.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->isEnabled(), i == 0 || i == 2) << i;
    QTest::mouseClick(rows[4], Qt::LeftButton);
    EXPECT_EQ(model.selectedPurposes().size(), 2) << "a disabled row takes no click";
    // Dropping one of the two picks goes below the limit, which enables all nine rows again.
    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_EQ(model.selectedPurposes(), QSet<QString>{QStringLiteral("Motivate")});
    for (CreateIntentOptionRow* row : rows)
        EXPECT_TRUE(row->isEnabled());

    // The title shown and the purpose stored are separate texts, and here they differ: "Something
    // else" is stored as "Other".
    const CreateIntentOption& last = CreateIntentStep::options().last();
    EXPECT_EQ(last.title, QStringLiteral("Something else"));
    EXPECT_EQ(last.subtitle, QStringLiteral("text"));
    EXPECT_EQ(last.storedPurpose, QStringLiteral("Other"));
}

// A screen reader hears each goal as a check box, ticked while it is picked; the step alone
// ticks it, so a click it refuses (a third pick) leaves it unticked.
TEST_F(CreateIntentStepTest, AGoalTellsAssistiveTechnologiesWhetherItIsTicked)
{
    CreateIntentStep step(&model, std::nullopt, 0, 18);
    step.resize(500, 900);
    step.show();
    const auto& rows = step.rows();
    const auto ticked = [](QWidget* row) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(face->role(), QAccessible::CheckBox);
        // The checked state is a one-bit field, so it is turned into a plain bool to be returned.
        return bool(face->state().checked);
    };
    EXPECT_FALSE(ticked(rows[0]));
    QTest::mouseClick(rows[0], Qt::LeftButton);
    // The second goal is picked with the keyboard, so both ways of picking must reach the same
    // accessible state.
    rows[1]->setFocus();
    QTest::keyClick(rows[1], Qt::Key_Space);
    EXPECT_TRUE(ticked(rows[0]));
    EXPECT_TRUE(ticked(rows[1]));
    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_FALSE(ticked(rows[2])) << "a third pick is refused";
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_FALSE(ticked(rows[0]));
}

TEST_F(CreateIntentStepTest, APrefilledSelectionAboveTheLimitStays)
{
    // The limit of two holds back new picks by the user. Three purposes already in the model are
    // kept, and the rows outside them are disabled.
    model.setSelectedPurposes({QStringLiteral("Motivate"), QStringLiteral("Educate"), QStringLiteral("Sell")});
    CreateIntentStep step(&model, std::nullopt, 0, 18);
    int selected = 0;
    for (CreateIntentOptionRow* row : step.rows()) {
        selected += row->isSelected();
        EXPECT_EQ(row->isEnabled(), row->isSelected());
    }
    EXPECT_EQ(selected, 3);
    step.togglePurpose(QStringLiteral("Sell"));
    EXPECT_EQ(model.selectedPurposes().size(), 2);
    // Three picks less one leaves two, which is still the limit, so an unpicked row stays
    // disabled.
    EXPECT_FALSE(step.rows()[3]->isEnabled());
}

TEST_F(CreateIntentStepTest, AttentionGoesToTheFirstRowWhileNothingIsPicked)
{
    // The target names the goals as a whole, and the first row carries the count for them.
    CreateIntentStep step(&model, CreateValidationTarget::purpose, 3, 18);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(step.rows()[i]->attentionModifier()->trigger(), i == 0 ? 3 : 0);
    // One pick answers the question, so the count goes back to 0 on each row although nobody
    // called setAttention.
    step.togglePurpose(QStringLiteral("Train"));
    for (CreateIntentOptionRow* row : step.rows())
        EXPECT_EQ(row->attentionModifier()->trigger(), 0);
}

// ---- The window ----

class CreatePresentationFlowTest : public UiTest {
protected:
    // The coordinator and the prompter are installed in the initialiser list, so the shared
    // accessors already lead to them when the body creates the flow.
    CreatePresentationFlowTest()
        : m_installedDocuments(documents), m_installedPrompter(prompter)
    {
        // A flow takes the shared prefill when it is first shown, so leftovers of another test
        // would turn up as answers here.
        CreatePrefillManager::shared().clear();
        host.resize(640, 560);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        flow = new CreatePresentationFlow(&host);
        layout->addWidget(flow);
        flow->setTrackEvent([this](AnalyticsEventType type, QString id) { tracked.append({type, id}); });
        // The path is read when the flow asks for it, so a test can change it between two saves.
        // An empty optional acts as a panel closed without a choice. The proposed name is recorded
        // in both cases.
        flow->setSavePanel([this](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
            proposedNames.append(name);
            co_return std::optional<QString>(savePath); // a copy: the task moves what it returns
        });
    }
    ~CreatePresentationFlowTest() override { CreatePrefillManager::shared().clear(); }

    // Showing the host starts the flow's first-time work. Turning the event loop afterwards lets
    // queued work finish before a test looks at the answers, the title or the focus.
    void showAndSettle()
    {
        host.show();
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // Answers both steps and presses Done.
    void finish()
    {
        answerContext(*flow->viewModel());
        flow->handleNext();
        flow->viewModel()->setSelectedPurposes({QStringLiteral("Educate")});
        flow->handleNext();
    }

    DocumentCoordinator documents;
    ScriptedPrompter prompter;
    FakeWindowService windows;
    QTemporaryDir folder;
    std::optional<QString> savePath;
    QStringList proposedNames;
    QList<std::pair<AnalyticsEventType, QString>> tracked;
    QWidget host;
    // A child of the host, which deletes it.
    CreatePresentationFlow* flow;

private:
    // These two are declared after the coordinator and the prompter, so they are destroyed before
    // the objects they refer to.
    ScopedShared<DocumentCoordinator> m_installedDocuments;
    ScopedShared<Prompter> m_installedPrompter;
};

TEST_F(CreatePresentationFlowTest, ThePrefillIsTakenOnceAndTheNextWindowStartsEmpty)
{
    CreatePrefillManager& store = CreatePrefillManager::shared();
    store.setTitle(QStringLiteral("Launch plan"));
    store.setDuration(PresentationDuration::fifteenMinutes);
    Audience audience;
    audience.groupSize = Audience::GroupSize::small;
    audience.mainMotivation = Audience::MainMotivation::learnSkills;
    store.setAudience(audience);
    // Four purposes go in and three are selected below: raiseMoney does not come through. The
    // three that remain are above the limit of two for picks, and they are all kept.
    store.setPurposes({PresentationPurpose::educate, PresentationPurpose::raiseMoney, PresentationPurpose::train,
                       PresentationPurpose::sell});
    showAndSettle();
    CreateViewModel& model = *flow->viewModel();
    EXPECT_TRUE(flow->didInitialize());
    EXPECT_EQ(model.title(), QStringLiteral("Launch plan"));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Launch plan"));
    EXPECT_EQ(model.selectedPurposes(),
              (QSet<QString>{QStringLiteral("Educate"), QStringLiteral("Train"), QStringLiteral("Sell")}));
    // The stored motivation fits several phrases, so a prefill without a label has to settle on
    // one of them.
    EXPECT_EQ(model.selectedMainMotivationDisplayLabel(), QStringLiteral("get better at something specific"));
    auto* step = qobject_cast<CreateContextStep*>(flow->stepWidget());
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->hasRevealedKnowledgeSentence());
    // Taking the prefill also empties the store, so a second window cannot take the same answers.
    EXPECT_FALSE(store.hasPrefill());

    // A prefill written after the first showing is not taken.
    store.setTitle(QStringLiteral("Later"));
    // Hiding and showing again is not a first showing, so the title now waiting in the store must
    // stay there.
    host.hide();
    showAndSettle();
    EXPECT_EQ(model.title(), QStringLiteral("Launch plan"));
    // Without this the title "Later" would still be in the store, and the second flow would take
    // it when it is first shown.
    store.clear();

    QWidget second;
    auto* other = new CreatePresentationFlow(&second);
    second.show();
    QTest::qWait(0);
    EXPECT_TRUE(other->viewModel()->title().isEmpty());
}

TEST_F(CreatePresentationFlowTest, ReturnWithAnswersMissingTargetsTheFieldAndCounts)
{
    showAndSettle();
    auto* step = qobject_cast<CreateContextStep*>(flow->stepWidget());
    ASSERT_TRUE(step);
    EXPECT_FALSE(flow->forwardButton()->isEnabled());
    // The forward button is disabled, yet Return still runs the validation, which points at what
    // is missing instead of doing nothing.
    QTest::keyClick(step->titleField(), Qt::Key_Return);
    // With nothing answered, the length is asked for first, although the key was pressed in the
    // title field.
    EXPECT_EQ(flow->validationTarget(), CreateValidationTarget::duration);
    EXPECT_EQ(flow->validationAttempt(), 1);
    EXPECT_EQ(step->chip(CreateValidationTarget::duration)->attentionTrigger(), 1);

    flow->viewModel()->setSelectedDuration(DurationOption(PresentationDuration::thirtySeconds));
    // The length is now given and two letters are one too few, so the target moves on to the title
    // and the chip for the length goes back to 0.
    flow->viewModel()->setTitle(QStringLiteral("ab"));
    QTest::keyClick(step->titleField(), Qt::Key_Return);
    EXPECT_EQ(flow->validationTarget(), CreateValidationTarget::title);
    EXPECT_EQ(flow->validationAttempt(), 2);
    EXPECT_EQ(step->chip(CreateValidationTarget::duration)->attentionTrigger(), 0);

    answerContext(*flow->viewModel());
    QTest::keyClick(step->titleField(), Qt::Key_Return);
    EXPECT_EQ(flow->viewModel()->currentStep(), CreateStep::intent);
    EXPECT_FALSE(flow->validationTarget());
    // Going forward clears the target but keeps the count: it counts refused attempts, so it stays
    // at 2.
    EXPECT_EQ(flow->validationAttempt(), 2);
    EXPECT_TRUE(qobject_cast<CreateIntentStep*>(flow->stepWidget()));
    EXPECT_TRUE(host.isVisible()) << "Return reaches no host handling";
}

// By the keys: Tab goes from the title to the blanks of the sentence and then to the buttons,
// never from the title straight out to Cancel; on the goals step Space ticks the goal with the
// keys and Return presses Done from a goal; from Previous it presses Previous, as Space does.
TEST_F(CreatePresentationFlowTest, TabFromTheTitleReachesTheBlanksAndReturnOnTheGoalsPressesDone)
{
    savePath = folder.filePath(QStringLiteral("Keys.ovrn"));
    showAndSettle();
    // QApplication::focusWidget gives null while no window is active, so the focus checks need
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* step = qobject_cast<CreateContextStep*>(flow->stepWidget());
    ASSERT_TRUE(step);
    ASSERT_EQ(QApplication::focusWidget(), step->titleField());
    QTest::keyClicks(step->titleField(), QStringLiteral("Keys"));
    QTest::keyClick(step->titleField(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), step->chip(CreateValidationTarget::duration));
    // Without a length the later parts of the sentence are hidden, and hidden chips take no focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), flow->backButton()) << "nothing else shows before the buttons";
    EXPECT_EQ(flow->viewModel()->title(), QStringLiteral("Keys"));

    answerContext(*flow->viewModel(), QStringLiteral("Keys"));
    // The answers reveal the remaining chips, and pending events are handled before the Tab walk
    // depends on them.
    QApplication::processEvents();
    // The order in which the sentence reads is also the Tab order expected below.
    const QList<CreateValidationTarget> blanks{CreateValidationTarget::duration, CreateValidationTarget::groupSize,
                                               CreateValidationTarget::mainRole, CreateValidationTarget::ageGroup,
                                               CreateValidationTarget::knowledgeLevel, CreateValidationTarget::motivation};
    step->titleField()->setFocus(Qt::TabFocusReason);
    for (const CreateValidationTarget blank : blanks) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), step->chip(blank)) << int(blank);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), flow->backButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), flow->forwardButton());

    flow->handleNext();
    auto* goals = qobject_cast<CreateIntentStep*>(flow->stepWidget());
    ASSERT_TRUE(goals);
    QApplication::processEvents();
    CreateIntentOptionRow* first = goals->rows().constFirst();
    // Moving to the goals puts the focus on the first one, so the keyboard can go on without a
    // click.
    ASSERT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(flow->viewModel()->selectedPurposes().size(), 1);
    proposedNames.clear();
    // With no path the panel counts as closed: Done proposes a name and writes nothing, and the
    // flow stays on the goals for the checks that follow.
    savePath.reset();
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(proposedNames, QStringList{QStringLiteral("Keys.ovrn")}) << "Return pressed Done";
    EXPECT_EQ(flow->viewModel()->selectedPurposes().size(), 1) << "the goal stays ticked";
    EXPECT_EQ(flow->viewModel()->currentStep(), CreateStep::intent);

    // Emptied so that a name found below could only come from the next Return.
    proposedNames.clear();
    flow->backButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(flow->backButton(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(proposedNames.isEmpty()) << "Return on Previous pressed Done";
    EXPECT_EQ(flow->viewModel()->currentStep(), CreateStep::context) << "Return on Previous went back";
    EXPECT_EQ(flow->viewModel()->selectedPurposes().size(), 1) << "the goal kept";
}

TEST_F(CreatePresentationFlowTest, PreviousKeepsTheAnswersAndCancelClosesWritingNothing)
{
    showAndSettle();
    answerContext(*flow->viewModel());
    flow->handleNext();
    EXPECT_EQ(flow->backButton()->text(), QStringLiteral("Previous"));
    EXPECT_EQ(flow->forwardButton()->text(), QStringLiteral("Done"));
    // No goal is picked yet, so Done cannot be pressed.
    EXPECT_FALSE(flow->forwardButton()->isEnabled());
    QTest::mouseClick(flow->backButton(), Qt::LeftButton);
    EXPECT_EQ(flow->viewModel()->currentStep(), CreateStep::context);
    EXPECT_EQ(flow->viewModel()->title(), QStringLiteral("Quarterly review"));
    auto* step = qobject_cast<CreateContextStep*>(flow->stepWidget());
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->hasRevealedKnowledgeSentence()) << "the step made anew shows the answered parts";
    EXPECT_EQ(flow->backButton()->text(), QStringLiteral("Cancel"));
    // The same button has two roles: on the goals it goes back a step, and on the first step it
    // closes the window.
    QTest::mouseClick(flow->backButton(), Qt::LeftButton);
    EXPECT_FALSE(host.isVisible());
    EXPECT_TRUE(proposedNames.isEmpty());
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(CreatePresentationFlowTest, DoneWritesOpensReportsAndAsksForTheEditorLater)
{
    showAndSettle();
    savePath = folder.filePath(QStringLiteral("Quarterly review.ovrn"));
    finish();
    QElapsedTimer clock;
    // Started while the window is still to close. The editor's delay begins no earlier, so the
    // time measured below can only be longer than the delay, apart from 5 ms of slack for a timer
    // that fires early.
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.isVisible(); }, 5000));
    EXPECT_EQ(proposedNames, QStringList{QStringLiteral("Quarterly review.ovrn")});
    ASSERT_TRUE(QFile::exists(*savePath)) << savePath->toStdString() << QDir(folder.path()).entryList().join(",").toStdString();
    // Once the file is saved the flow lets go of the presentation it was holding for the save.
    EXPECT_FALSE(flow->pendingPresentation());
    const Presentation loaded = OvrnFileManager::loadPresentation(QUrl::fromLocalFile(*savePath));
    EXPECT_EQ(loaded.title, QStringLiteral("Quarterly review"));
    EXPECT_EQ(loaded.purpose, QList<PresentationPurpose>{PresentationPurpose::educate});
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_EQ(tracked[0].first, AnalyticsEventType::presentationCreated);
    // The report carries the id in upper case without braces, so the loaded id is brought to that
    // form first.
    EXPECT_EQ(tracked[0].second, loaded.id.toString(QUuid::WithoutBraces).toUpper());
    // At the moment the window closes the editor has not yet been asked for; the request follows
    // in the next wait.
    EXPECT_TRUE(windows.calls.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.calls.isEmpty(); }, 5000));
    EXPECT_GE(clock.elapsed(), CreatePresentationFlow::editorWindowDelayMs - 5);
    EXPECT_EQ(windows.calls, QStringList{QStringLiteral("openEditorWindow")});
    EXPECT_EQ(windows.opened.constFirst()->presentation().id, loaded.id);
}

TEST_F(CreatePresentationFlowTest, AFailedSaveKeepsTheFlowAndTheNextDoneMakesANewId)
{
    showAndSettle();
    // A path below a regular file cannot be written, also by root.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    savePath = folder.filePath(QStringLiteral("file/Talk.ovrn"));
    QString printed;
    {
        CapturedOutput output;
        finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return output.text().contains(QStringLiteral("Failed to save")); }, 20000));
        // Copied out because the capture ends with this block, and the checks run after it.
        printed = output.text();
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("Failed to save presentation: The file \"Talk.ovrn\" couldn't be saved")))
        << printed.toStdString();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("The presentation couldn't be saved."));
    EXPECT_TRUE(prompter.asked[0].informativeText.startsWith(QStringLiteral("The file \"Talk.ovrn\" couldn't be saved: ")))
        << prompter.asked[0].informativeText.toStdString();
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(flow->viewModel()->currentStep(), CreateStep::intent);
    // A failed save is not reported as a created presentation, and the presentation that failed is
    // dropped, so the next Done makes another.
    EXPECT_TRUE(tracked.isEmpty());
    EXPECT_FALSE(flow->pendingPresentation());

    savePath = folder.filePath(QStringLiteral("Talk.ovrn"));
    // The answers and the step survived the failure, so one press is enough to save again.
    flow->handleNext();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracked.size() == 1; }, 5000));
    const Presentation loaded = OvrnFileManager::loadPresentation(QUrl::fromLocalFile(*savePath));
    EXPECT_EQ(tracked[0].second, loaded.id.toString(QUuid::WithoutBraces).toUpper());
    // Its editor window follows after a delay that outlives the flow: it must land here, not
    // in the next test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windows.calls.isEmpty(); }, 10000));
}

TEST_F(CreatePresentationFlowTest, AFailedOpenPrintsItsLineClosesAndSaysWhy)
{
    showAndSettle();
    savePath = folder.filePath(QStringLiteral("Talk.ovrn"));
    // The report comes between writing and opening: spoil the file there.
    flow->setTrackEvent([this](AnalyticsEventType type, QString id) {
        tracked.append({type, id});
        // Opening for writing only empties the file first, so these few bytes replace the whole
        // saved package and loading it has to fail.
        QFile file(*savePath);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a package");
    });
    QString printed;
    {
        CapturedOutput output;
        finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !host.isVisible(); }, 20000));
        printed = output.text();
    }
    EXPECT_FALSE(host.isVisible());
    const qsizetype line = printed.indexOf(QStringLiteral("[CreateFlow] Failed to open saved presentation: "));
    ASSERT_GE(line, 0) << printed.toStdString();
    // The line must also be ended by a line break, not merely begun.
    EXPECT_TRUE(printed.indexOf(QLatin1Char('\n'), line) > line);
    EXPECT_TRUE(QFile::exists(*savePath));
    // The report was sent before the open was tried, so it stands although the open failed.
    EXPECT_EQ(tracked.size(), 1);
    // The alert comes once its reason is found, on a worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 5000));
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("The presentation \u201cTalk.ovrn\u201d could not be opened."));
    EXPECT_EQ(prompter.asked[0].informativeText, QStringLiteral("The file is damaged, or it is not an Ovrin presentation."));
    // Waits past the editor's delay, so that a request still under way would have arrived before
    // the check for none.
    QTest::qWait(CreatePresentationFlow::editorWindowDelayMs + 50);
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(CreatePresentationFlowTest, ClosingThePanelPrintsNothing)
{
    showAndSettle();
    savePath.reset();
    CapturedOutput output;
    finish();
    // A closed panel leaves no file, report or alert to wait for, so the posted work is handled
    // before the output is judged empty.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(output.text().isEmpty());
    EXPECT_FALSE(flow->pendingPresentation());
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(proposedNames.size(), 1);
}

// The check has to recognise the file itself, not the text of its path. The same open presentation
// is offered three times under different spellings, and each save must be refused with the file
// unchanged.
TEST_F(CreatePresentationFlowTest, SavingOverAnOpenTalkIsRefusedHoweverItsPathIsSpelt)
{
    QDir(folder.path()).mkdir(QStringLiteral("real"));
    const QString path = folder.filePath(QStringLiteral("real/Open.ovrn"));
    Presentation old;
    old.id = QUuid::createUuid();
    old.title = QStringLiteral("Old");
    OvrnFileManager::savePresentation(old, QUrl::fromLocalFile(path));
    // Compared after each attempt, so even a partial overwrite would show.
    const QByteArray before = bytesOf(path);
    // The folder reached through a link too, as a Documents folder on another disk is.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("linked"))));
    // Opened through the coordinator that the fixture installed as the shared one, so the flow can
    // find it among the open documents.
    await(documents.openDocument(QUrl::fromLocalFile(path)));
    showAndSettle();
    // One spelling has a "." in it, one goes through the link, and one goes through the link and
    // back up with "..". All three end at real/Open.ovrn.
    const QStringList spellings{QStringLiteral("real/./Open.ovrn"), QStringLiteral("linked/Open.ovrn"),
                                QStringLiteral("linked/../real/Open.ovrn")};
    for (qsizetype i = 0; i < spellings.size(); ++i) {
        SCOPED_TRACE(spellings[i].toStdString());
        savePath = folder.path() + u'/' + spellings[i];
        QString printed;
        {
            CapturedOutput output;
            // The first round answers both steps. A refusal leaves the flow on the goals with its
            // answers, so later rounds only press Done again.
            if (i == 0)
                finish();
            else
                flow->handleNext();
            (void)QTest::qWaitFor([&] { return prompter.asked.size() == i + 1; }, 5000);
            printed = output.text();
        }
        ASSERT_EQ(prompter.asked.size(), i + 1);
        const QString text = prompter.asked[i].informativeText;
        EXPECT_TRUE(text.contains(QStringLiteral("Open.ovrn")));
        // The printed line and the alert give the same reason, so the text is taken from the alert
        // and looked for in the output.
        EXPECT_TRUE(printed.contains(QStringLiteral("Failed to save presentation: ") + text + QStringLiteral("\n")))
            << printed.toStdString();
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_TRUE(host.isVisible());
        EXPECT_EQ(flow->viewModel()->currentStep(), CreateStep::intent);
        EXPECT_TRUE(tracked.isEmpty());
    }
}

TEST(CreatePresentationFlowNames, TitlesBecomeSafeFileNames)
{
    const QString longTitle = QString(300, QLatin1Char('a'));
    const QString emoji = QString(100, QChar(0x00e9)); // two bytes each
    // Slashes become dashes, control characters are dropped, and outer spaces and leading dots are
    // removed. For "../../etc/passwd" the dashes give "..-..-etc-passwd", and without its leading
    // dots "-..-etc-passwd" is left. A title with nothing left gets the untitled name. Long names
    // are cut by UTF-8 bytes: 250 for the title and 5 for ".ovrn" make 255, so a two-byte letter
    // fits 125 times.
    const QList<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("Untitled Presentation.ovrn")},
        {QStringLiteral("   "), QStringLiteral("Untitled Presentation.ovrn")},
        {QStringLiteral("  Plan  "), QStringLiteral("Plan.ovrn")},
        {QStringLiteral("a/b/c"), QStringLiteral("a-b-c.ovrn")},
        {QStringLiteral("..hidden"), QStringLiteral("hidden.ovrn")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("-..-etc-passwd.ovrn")},
        {QStringLiteral("tab\there\nnew"), QStringLiteral("tabherenew.ovrn")},
        {QStringLiteral("..."), QStringLiteral("Untitled Presentation.ovrn")},
        {longTitle, QString(250, QLatin1Char('a')) + QStringLiteral(".ovrn")},
        {emoji + emoji, QString(125, QChar(0x00e9)) + QStringLiteral(".ovrn")},
    };
    for (const auto& [title, name] : cases) {
        EXPECT_EQ(CreatePresentationFlow::defaultFileName(title), name) << title.toStdString();
        // The limit of 255 bytes for one file name is common among file systems, and it includes
        // the extension.
        EXPECT_LE(CreatePresentationFlow::defaultFileName(title).toUtf8().size(), 255);
    }
    // A grapheme is never split: "e" with a combining accent is three bytes.
    const QString combined = QStringLiteral("e\u0301").repeated(100);
    // 83 letters take 249 of the 250 bytes. An 84th would need 252, so it is left out whole and
    // one byte stays unused.
    EXPECT_EQ(CreatePresentationFlow::defaultFileName(combined), QStringLiteral("e\u0301").repeated(83) + QStringLiteral(".ovrn"));
}

} // namespace ovrin::test

namespace ovrin::test {

TEST_F(CreatePresentationFlowTest, WindowPictures)
{
    showAndSettle();
    snapshot(&host, QStringLiteral("create-flow-empty"));

    CreateViewModel& model = *flow->viewModel();
    // Knowledge level and motivation are left open on purpose, so that Return further down has a
    // missing answer to point at.
    model.setSelectedDuration(DurationOption(PresentationDuration::fifteenMinutes));
    model.setTitle(QStringLiteral("Why our onboarding loses people"));
    model.setSelectedGroupSize(QStringLiteral("Medium (11-50)"));
    model.setSelectedMainRole(QStringLiteral("Practicioners"));
    model.setSelectedAgeGroup(QStringLiteral("25-34"));
    // Waits a little longer than the reveal takes, so the newly shown parts have settled.
    QTest::qWait(CreateContextStep::revealDurationMs + 80);
    auto* step = qobject_cast<CreateContextStep*>(flow->stepWidget());
    ASSERT_TRUE(step);
    QTest::keyClick(step->titleField(), Qt::Key_Return);
    EXPECT_EQ(flow->validationTarget(), CreateValidationTarget::knowledgeLevel);
    QTest::qWait(90);
    snapshot(&host, QStringLiteral("create-flow-three-parts-cue"));

    // The title is passed back in, since the default argument would replace it with "Quarterly
    // review".
    answerContext(model, model.title());
    flow->handleNext();
    model.setSelectedPurposes({QStringLiteral("Educate"), QStringLiteral("Persuade")});
    QTest::qWait(20);
    snapshot(&host, QStringLiteral("create-flow-intent-two-picks"));
}

} // namespace ovrin::test

namespace ovrin::test {

TEST_F(CreatePresentationFlowTest, ReturnOnlyGoesForwardAndEscapeCancelsAtEveryStep)
{
    for (const bool secondStep : {false, true}) {
        SCOPED_TRACE(secondStep ? "second step" : "first step");
        // A QDialog has key handling of its own: Return presses an auto-default button and Escape
        // rejects. The flow has to get along with both, which a plain widget as host would not
        // show.
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* hosted = new CreatePresentationFlow(&dialog);
        layout->addWidget(hosted);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* step = qobject_cast<CreateContextStep*>(hosted->stepWidget());
        ASSERT_TRUE(step);
        QTest::keyClick(step->titleField(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // One press counts one attempt. Had a button been pressed by the same key as well, the
        // dialog would have closed or the count would differ.
        EXPECT_EQ(hosted->validationAttempt(), 1) << "Return ran the forward action only";
        EXPECT_EQ(dialog.windowTitle(), CreateViewModel::defaultNavigationTitle);
        EXPECT_FALSE(hosted->forwardButton()->autoDefault());
        EXPECT_FALSE(hosted->backButton()->autoDefault());
        if (secondStep) {
            answerContext(*hosted->viewModel());
            hosted->handleNext();
            ASSERT_EQ(hosted->viewModel()->currentStep(), CreateStep::intent);
        }
        QWidget* focus = QApplication::focusWidget();
        // The focus may be empty after the step changed, and then the key goes to the flow itself.
        QTest::keyClick(focus ? focus : hosted, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace ovrin::test

namespace ovrin::test {

// On a full disk the new presentation is not written, an earlier file of its name stays as it was,
// and the person is told why.
TEST_F(CreatePresentationFlowTest, AFullDiskSavesNothingAndSaysWhy)
{
    // If no small disk can be had there is nothing to check, and the test ends early.
    const std::optional<QString> disk = smallDisk(1 << 20);
    if (!disk)
        return;
    showAndSettle();
    savePath = *disk + QStringLiteral("/Talk.ovrn");
    // Written before the disk is filled, since there would be no room for it afterwards.
    writeAll(*savePath, "an earlier file");
    const QString filler = fillDisk(*disk);
    {
        CapturedOutput output;
        finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 20000));
    }
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("The presentation couldn't be saved."));
    EXPECT_EQ(prompter.asked[0].informativeText,
              QStringLiteral("The file \"Talk.ovrn\" couldn't be saved: No space left on device"));
    EXPECT_EQ(readAll(*savePath), QByteArray("an earlier file"));
    // Hidden files are listed too, so a temporary file left by the failed save would be found. The
    // sort is by character code, which puts "Talk.ovrn" before "filler".
    QStringList left = QDir(*disk).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("Talk.ovrn"), QStringLiteral("filler")}));
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(tracked.isEmpty());
}

TEST_F(CreatePresentationFlowTest, AFolderThatCannotBeWrittenFailsTheSave)
{
    showAndSettle();
    // A folder below a regular file cannot be written by anyone, root included (CI runs as
    // root); a folder without write permission stops everyone else.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString readOnly = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // Leaves the right to read and enter the folder and takes away the right to write in it.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        QString folder;
        bool holdsForRoot;
    } cases[] = {
        {"below a regular file", folder.filePath(QStringLiteral("file/folder")), true},
        {"without write permission", readOnly, false},
    };
    // On the last step, where Done saves.
    answerContext(*flow->viewModel());
    flow->handleNext();
    flow->viewModel()->setSelectedPurposes({QStringLiteral("Educate")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root is not held back by permission bits, so this case would save successfully there and
        // prove nothing.
        if (!c.holdsForRoot && ::geteuid() == 0)
            continue;
        savePath = c.folder + QStringLiteral("/Talk.ovrn");
        QString printed;
        {
            CapturedOutput output;
            // The flow stays on the last step after a failure, so each case needs only one press.
            flow->handleNext();
            EXPECT_TRUE(QTest::qWaitFor([&] { return output.text().contains(QStringLiteral("Failed to save")); }, 20000));
            printed = output.text();
        }
        EXPECT_TRUE(printed.contains(QStringLiteral("Failed to save presentation: "))) << printed.toStdString();
        EXPECT_TRUE(host.isVisible());
        EXPECT_FALSE(QFile::exists(*savePath));
        EXPECT_TRUE(tracked.isEmpty());
    }
    // Write permission is given back so that the temporary folder can be removed at the end. The
    // folder must also be empty: a refused save leaves no partial file.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QDir(readOnly).isEmpty());
}

} // namespace ovrin::test

// ---- The New Presentation window, as the application opens it ----

namespace ovrin::test {

namespace {

// Opens the window through the application delegate instead of building the flow directly, so its
// size, position and focus are those the user gets.
class NewPresentationWindowTest : public UiTest {
protected:
    NewPresentationWindowTest()
    {
        CreatePrefillManager::shared().clear();
        // The content function is static to the delegate's class and outlives this test, so the
        // destructor sets it back to an empty one.
        MacOSAppDelegate::setNewPresentationContent([] { return new CreatePresentationFlow; });
        // The launcher, from which the window is asked for.
        opener.resize(900, 600);
        opener.show();
        // An expectation and not an assertion, because the fatal assertions of GoogleTest cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&opener));
    }
    ~NewPresentationWindowTest() override { MacOSAppDelegate::setNewPresentationContent({}); }

    // Where a widget lies in its window.
    static QRect inWindow(const QWidget* widget)
    {
        // Widgets with different parents have positions that cannot be compared, so they are all
        // mapped to the window.
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }

    QWidget opener;
    MacOSAppDelegate delegate;
};

} // namespace

TEST_F(NewPresentationWindowTest, OpensCentredAtItsContentsSizeWithTheTitleFieldFocused)
{
    delegate.showNewPresentationWindow();
    QWidget* window = delegate.newPresentationWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* flow = window->findChild<CreatePresentationFlow*>();
    ASSERT_TRUE(flow);

    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    // The distance adds the horizontal and vertical offsets. Two pixels allow for rounding when
    // the spare space on either side is odd.
    EXPECT_LE((window->frameGeometry().center() - area.center()).manhattanLength(), 2);
    EXPECT_GE(window->width(), MacOSAppDelegate::newPresentationMinimumSize.width());
    EXPECT_GE(window->height(), MacOSAppDelegate::newPresentationMinimumSize.height());

    // What the user types first goes into the title; a space types a space.
    auto* context = qobject_cast<CreateContextStep*>(flow->stepWidget());
    ASSERT_TRUE(context);
    ASSERT_EQ(QApplication::focusWidget(), context->titleField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("My talk"));
    EXPECT_EQ(flow->viewModel()->title(), QStringLiteral("My talk"));
    EXPECT_TRUE(window->isVisible());

    // A chip's popover opens at its chip.
    CreateInlineSelectionChip* chip = context->chip(CreateValidationTarget::duration);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    ASSERT_TRUE(chip->popoverContent());
    QWidget* popover = chip->popoverContent()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    const QRect chipRect(chip->mapToGlobal(QPoint(0, 0)), chip->size());
    // The panel is drawn inside the popover's own window, so its rectangle is moved by the
    // window's position to be compared with the chip on screen.
    const QRect panel = static_cast<Popover*>(popover)->panelRect().toAlignedRect().translated(popover->pos());
    // QRect::bottom is the last row inside the rectangle. For a chip at 100 with a height of 20 it
    // is 119, so adding 1 gives the edge at 120, and the gap is counted from there.
    EXPECT_EQ(panel.top(), chipRect.bottom() + 1 + Popover::gap);
    EXPECT_NEAR(panel.center().x(), chipRect.center().x(), 1);
    // Closes the popover before the flow is moved on to the next step.
    QTest::keyClick(popover, Qt::Key_Escape);

    // At the window's size every goal of the second step shows whole, above the bar.
    answerContext(*flow->viewModel());
    flow->handleNext();
    auto* intent = qobject_cast<CreateIntentStep*>(flow->stepWidget());
    ASSERT_TRUE(intent);
    // The rows have no height until they are laid out, and their rectangles would mean nothing
    // before that.
    ASSERT_TRUE(QTest::qWaitFor([intent] { return intent->isVisible() && intent->rows().constLast()->height() > 0; }, 5000));
    QApplication::processEvents();
    // The viewport is the part of the scroll area that can be seen, so a row lying wholly inside
    // it shows without scrolling.
    const QRect visible = inWindow(intent->findChild<QScrollArea*>()->viewport());
    const int barTop = inWindow(flow->backButton()).top();
    for (const CreateIntentOptionRow* row : intent->rows()) {
        EXPECT_TRUE(visible.contains(inWindow(row))) << row->option().title.toStdString();
        EXPECT_LT(inWindow(row).bottom(), barTop) << row->option().title.toStdString();
    }
    snapshot(window, QStringLiteral("new-presentation-window-goals"));
}

} // namespace ovrin::test
