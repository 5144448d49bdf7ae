/*
 * Exercises the model behind the two-step creation form, from typed and chosen texts to the
 * finished Presentation. Setters store a value and announce it, canProceed and
 * firstValidationTarget judge the current step, and makePresentation resolves the texts into enum
 * values with fallbacks. A prefill store, shared for the duration of a test, feeds applyPrefill,
 * which empties it. The signed-in user comes from a callback, so a test can change the user after
 * the model has been built.
 */
#include "create/CreatePrefillManager.h"
#include "create/CreateViewModel.h"
#include "platform/SharedInstance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// Only the name varies between calls, so the author checks depend on nothing else in the user.
AuthenticatedUser userNamed(const QString& name)
{
    return AuthenticatedUser{QStringLiteral("u1"), QStringLiteral("a@b.c"), name, QDateTime::currentDateTimeUtc()};
}

class CreateViewModelTest : public ::testing::Test {
protected:
    CreatePrefillManager prefill;
    // Puts the fixture's own store in the shared place for the length of the test. The model is
    // not handed the store, yet applyPrefill reads what the tests put into it. The store is
    // declared first because this member refers to it.
    ScopedShared<CreatePrefillManager> sharedPrefill{prefill};
    std::optional<AuthenticatedUser> user;
    // The callback reads the member when it is called and not when the model is built, so
    // assigning user later is enough to change the author.
    CreateViewModel model{[this] { return user; }};

    // Every choice of the context step made.
    void chooseAll()
    {
        model.setSelectedDuration(DurationOption(PresentationDuration::fiveMinutes));
        model.setSelectedGroupSize(QStringLiteral("Small (1-10)"));
        model.setSelectedMainRole(QStringLiteral("Learners"));
        model.setSelectedAgeGroup(QStringLiteral("18-24"));
        model.setSelectedKnowledgeLevel(QStringLiteral("None"));
        model.setSelectedMainMotivation(QStringLiteral("Get Inspired"));
    }
};

} // namespace

TEST_F(CreateViewModelTest, StartsOnTheContextStepWithNothingChosen)
{
    EXPECT_EQ(model.currentStep(), CreateStep::context);
    EXPECT_EQ(model.navigationTitle(), QStringLiteral("New Presentation"));
    EXPECT_TRUE(model.title().isEmpty());
    EXPECT_FALSE(model.selectedDuration());
    EXPECT_TRUE(model.selectedPurposes().isEmpty());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(allCreateSteps(), (QList<CreateStep>{CreateStep::context, CreateStep::intent}));
}

TEST_F(CreateViewModelTest, ContextValidationFollowsTheTwoTitleRules)
{
    // Names the one choice a case leaves unset; nothing means that the loop below makes them all.
    enum Missing { nothing, duration, groupSize, knowledge, motivation };
    // The two rules differ in strictness. canProceed accepts a title with one character left after
    // trimming, while firstValidationTarget wants three, so "Hi" may proceed and is still pointed
    // at. A missing duration is named before a short title, and a short title before a missing
    // group size. Characters are counted as seen: the family emoji is 8 UTF-16 units but one
    // character, so with "ab" it makes three, while the thumb with a skin tone and "a" makes two.
    const struct {
        const char* name;
        QString title;
        Missing missing;
        bool canProceed;
        std::optional<CreateValidationTarget> target;
    } cases[] = {
        {"two letters, everything chosen", QStringLiteral("Hi"), nothing, true, CreateValidationTarget::title},
        {"two letters, no group size", QStringLiteral("Hi"), groupSize, false, CreateValidationTarget::title},
        {"three spaces, no duration", QStringLiteral("   "), duration, false, CreateValidationTarget::duration},
        {"three spaces, duration chosen", QStringLiteral("   "), nothing, false, CreateValidationTarget::title},
        {"empty title", QString(), nothing, false, CreateValidationTarget::title},
        {"one letter", QStringLiteral("A"), nothing, true, CreateValidationTarget::title},
        {"two letters within spaces", QStringLiteral("  Hi  "), nothing, true, CreateValidationTarget::title},
        {"two letters and a space between", QStringLiteral("H i"), nothing, true, std::nullopt},
        // "e" with a combining accent, then two more: three characters as the user sees them.
        {"combining mark counted once", QStringLiteral("e\u0301ab"), nothing, true, std::nullopt},
        {"combining mark, two characters", QStringLiteral("e\u0301a"), nothing, true, CreateValidationTarget::title},
        {"emoji counted once", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467ab"), nothing, true, std::nullopt},
        {"emoji and one letter", QStringLiteral("\U0001F44D\U0001F3FDa"), nothing, true, CreateValidationTarget::title},
        {"line breaks trimmed", QStringLiteral("\nab\n"), nothing, true, CreateValidationTarget::title},
        {"long title, no duration", QStringLiteral("Keynote"), duration, false, CreateValidationTarget::duration},
        {"long title, no group size", QStringLiteral("Keynote"), groupSize, false, CreateValidationTarget::groupSize},
        {"long title, no knowledge", QStringLiteral("Keynote"), knowledge, false, CreateValidationTarget::knowledgeLevel},
        {"long title, no motivation", QStringLiteral("Keynote"), motivation, false, CreateValidationTarget::motivation},
        {"complete", QStringLiteral("Keynote"), nothing, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new model for each case, since a choice is left out by not calling its setter and one
        // carried over from the case before would hide that.
        CreateViewModel fresh([] { return std::optional<AuthenticatedUser>(); });
        fresh.setTitle(c.title);
        if (c.missing != duration)
            fresh.setSelectedDuration(DurationOption(PresentationDuration::fiveMinutes));
        if (c.missing != groupSize)
            fresh.setSelectedGroupSize(QStringLiteral("Small (1-10)"));
        // Role and age group are set in every case here; the next test covers their absence.
        fresh.setSelectedMainRole(QStringLiteral("Learners"));
        fresh.setSelectedAgeGroup(QStringLiteral("18-24"));
        if (c.missing != knowledge)
            fresh.setSelectedKnowledgeLevel(QStringLiteral("None"));
        if (c.missing != motivation)
            fresh.setSelectedMainMotivation(QStringLiteral("Get Inspired"));
        // The case's name is streamed because a failure inside the loop would otherwise not tell
        // which row it came from.
        EXPECT_EQ(fresh.canProceed(), c.canProceed) << c.name;
        EXPECT_EQ(fresh.firstValidationTarget(), c.target) << c.name;
    }
}

TEST_F(CreateViewModelTest, EachMissingAudienceChoiceIsNamedInOrder)
{
    model.setTitle(QStringLiteral("Keynote"));
    // A missing duration would be named ahead of the audience choices, so it is set before the
    // sequence starts.
    model.setSelectedDuration(DurationOption(PresentationDuration::fiveMinutes));
    EXPECT_EQ(model.firstValidationTarget(), CreateValidationTarget::groupSize);
    // "Unknown" is a choice like the others: it satisfies the group size and moves the target on
    // to the role.
    model.setSelectedGroupSize(QStringLiteral("Unknown"));
    EXPECT_EQ(model.firstValidationTarget(), CreateValidationTarget::mainRole);
    model.setSelectedMainRole(QStringLiteral("Learners"));
    EXPECT_EQ(model.firstValidationTarget(), CreateValidationTarget::ageGroup);
    model.setSelectedAgeGroup(QStringLiteral("65+"));
    EXPECT_EQ(model.firstValidationTarget(), CreateValidationTarget::knowledgeLevel);
    model.setSelectedKnowledgeLevel(QStringLiteral("Mixed"));
    EXPECT_EQ(model.firstValidationTarget(), CreateValidationTarget::motivation);
    EXPECT_FALSE(model.canProceed());
    // The three free texts are never required.
    model.setSelectedMainMotivation(QStringLiteral("Other"));
    EXPECT_EQ(model.firstValidationTarget(), std::nullopt);
    EXPECT_TRUE(model.canProceed());
}

TEST_F(CreateViewModelTest, StepsMoveOnlyForwardFromContextAndBackFromIntent)
{
    QSignalSpy steps(&model, &CreateViewModel::currentStepChanged);
    QSignalSpy titles(&model, &CreateViewModel::navigationTitleChanged);
    model.goToPreviousStep();
    EXPECT_EQ(model.currentStep(), CreateStep::context);
    // There is no step before context, and a call that moves nowhere sends no signal.
    EXPECT_EQ(steps.count(), 0);

    // Nothing has been chosen yet, so moving on does not depend on canProceed. Whoever calls this
    // has to ask canProceed first if the step should be complete.
    model.goToNextStep();
    EXPECT_EQ(model.currentStep(), CreateStep::intent);
    // Changing the step announces the navigation title too, although no title was set.
    EXPECT_EQ(titles.count(), 1);
    model.goToNextStep();
    EXPECT_EQ(model.currentStep(), CreateStep::intent);
    // The second call found no step after intent, so the count stays at one.
    EXPECT_EQ(steps.count(), 1);

    // The intent step needs one purpose.
    EXPECT_FALSE(model.canProceed());
    EXPECT_EQ(model.firstValidationTarget(), CreateValidationTarget::purpose);
    model.setSelectedPurposes({QStringLiteral("Educate")});
    EXPECT_TRUE(model.canProceed());
    EXPECT_EQ(model.firstValidationTarget(), std::nullopt);

    model.goToPreviousStep();
    EXPECT_EQ(model.currentStep(), CreateStep::context);
    // One move forward and one back; the two calls at the ends added nothing.
    EXPECT_EQ(steps.count(), 2);
}

TEST_F(CreateViewModelTest, TheNavigationTitleIsTheTitleAsTyped)
{
    QSignalSpy titles(&model, &CreateViewModel::titleChanged);
    QSignalSpy navigation(&model, &CreateViewModel::navigationTitleChanged);
    model.setTitle(QStringLiteral("   "));
    // Spaces are not trimmed here and do not bring up the default. That takes an empty title, as
    // at the end of this test.
    EXPECT_EQ(model.navigationTitle(), QStringLiteral("   "));
    model.setTitle(QStringLiteral("Q3 update"));
    EXPECT_EQ(model.navigationTitle(), QStringLiteral("Q3 update"));
    // The same value again is announced again.
    model.setTitle(QStringLiteral("Q3 update"));
    // Three assignments, three signals: the setter does not compare with the old value, so a
    // listener must cope with repeats.
    EXPECT_EQ(titles.count(), 3);
    EXPECT_EQ(navigation.count(), 3);
    model.setTitle(QString());
    EXPECT_EQ(model.navigationTitle(), QStringLiteral("New Presentation"));
}

TEST_F(CreateViewModelTest, EveryFieldAnnouncesEachAssignment)
{
    QSignalSpy group(&model, &CreateViewModel::selectedGroupSizeChanged);
    QSignalSpy purposes(&model, &CreateViewModel::selectedPurposesChanged);
    QSignalSpy label(&model, &CreateViewModel::selectedMainMotivationDisplayLabelChanged);
    model.setSelectedGroupSize(QStringLiteral("Unknown"));
    model.setSelectedGroupSize(QStringLiteral("Unknown"));
    // An empty set assigned over an empty set is announced as well, and so is an absent label over
    // an absent one.
    model.setSelectedPurposes({});
    model.setSelectedMainMotivationDisplayLabel(std::nullopt);
    EXPECT_EQ(group.count(), 2);
    EXPECT_EQ(purposes.count(), 1);
    EXPECT_EQ(label.count(), 1);
}

TEST_F(CreateViewModelTest, MakePresentationFallsBackForEveryMissingChoice)
{
    // Taken before the call, to give createdAt a lower bound without having to know the exact
    // moment.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const Presentation presentation = model.makePresentation();
    EXPECT_FALSE(presentation.id.isNull());
    EXPECT_EQ(presentation.title, QStringLiteral("Untitled Presentation"));
    EXPECT_EQ(presentation.author, QStringLiteral("Ovrin Presenter"));
    EXPECT_TRUE(presentation.description.isEmpty());
    // With nothing chosen, the fallbacks are fixed values: thirty minutes here, and a medium
    // group, mixed role, 25 to 34 and basic knowledge below.
    EXPECT_EQ(presentation.duration, PresentationDuration::thirtyMinutes);
    EXPECT_EQ(presentation.audience.groupSize, Audience::GroupSize::medium);
    EXPECT_EQ(presentation.audience.mainRole, Audience::MainRole::mixedOther);
    EXPECT_EQ(presentation.audience.ageGroup, Audience::AgeGroup::_25to34);
    EXPECT_EQ(presentation.audience.knowledgeLevel, Audience::KnowledgeLevel::basic);
    EXPECT_EQ(presentation.audience.mainMotivation, Audience::MainMotivation::other);
    EXPECT_TRUE(presentation.audience.shortDescription.isEmpty());
    EXPECT_TRUE(presentation.audience.opinionOnTopic.isEmpty());
    EXPECT_TRUE(presentation.audience.goalOrPain.isEmpty());
    EXPECT_TRUE(presentation.purpose.isEmpty());
    EXPECT_GE(presentation.createdAt, before);
    // Both fields must come from one reading of the clock, as two readings could differ by a
    // millisecond.
    EXPECT_EQ(presentation.createdAt, presentation.modifiedAt);
    EXPECT_EQ(presentation.theme, Theme::defaultTheme());
    EXPECT_TRUE(presentation.arc.sections.isEmpty());
    // Each call makes a new presentation.
    EXPECT_NE(model.makePresentation().id, presentation.id);

    // Texts that name no case fall back as well; a known text resolves exactly.
    model.setSelectedGroupSize(QStringLiteral("small (1-10)"));
    // The match is by exact text, so this spelling has to agree with the role's own text. A
    // difference would quietly resolve to mixedOther.
    model.setSelectedMainRole(QStringLiteral("Practicioners"));
    model.setSelectedAgeGroup(QStringLiteral("<18"));
    model.setSelectedKnowledgeLevel(QStringLiteral("Advanced "));
    model.setSelectedMainMotivation(QStringLiteral("Save Time/Money"));
    model.setSelectedDuration(DurationOption(PresentationDuration::overOneHour));
    // "small (1-10)" fails on its lower-case letter and "Advanced " on its trailing space, so
    // these two give medium and basic. The other texts match and keep their meaning.
    const Audience audience = model.makeAudience();
    EXPECT_EQ(audience.groupSize, Audience::GroupSize::medium);
    EXPECT_EQ(audience.mainRole, Audience::MainRole::practicioners);
    EXPECT_EQ(audience.ageGroup, Audience::AgeGroup::_under18);
    EXPECT_EQ(audience.knowledgeLevel, Audience::KnowledgeLevel::basic);
    EXPECT_EQ(audience.mainMotivation, Audience::MainMotivation::saveTime_Money);
    EXPECT_EQ(model.resolvedDuration(), PresentationDuration::overOneHour);
}

TEST_F(CreateViewModelTest, MakePresentationKeepsTheTitleAsTypedAndNamesTheAuthor)
{
    model.setTitle(QStringLiteral("  Spaced  "));
    // Trimming serves validation only; the presentation receives the title with its spaces.
    EXPECT_EQ(model.makePresentation().title, QStringLiteral("  Spaced  "));
    // The fallback author stands for the absence of a user, not of a name: a signed-in user with
    // an empty name yields an empty author.
    const struct {
        std::optional<AuthenticatedUser> user;
        QString author;
    } cases[] = {
        {std::nullopt, QStringLiteral("Ovrin Presenter")},
        {userNamed(QString()), QString()},
        {userNamed(QStringLiteral("Ada Lovelace")), QStringLiteral("Ada Lovelace")},
    };
    for (const auto& c : cases) {
        // The same model serves all three cases, so the callback has to be asked again on each
        // makePresentation.
        user = c.user;
        EXPECT_EQ(model.makePresentation().author, c.author);
    }
}

// The brief's texts, typed or taken from a prefill, hold no more than a presentation's text.
TEST_F(CreateViewModelTest, TheBriefsTextsAreCutToWhatAPresentationHolds)
{
    // "word " has 5 characters, so the count is the limit divided by 5, plus 100 more. Integer
    // division drops at most 4 characters, which leaves the text at least 496 past the limit.
    const QString tooLong = QStringLiteral("word ").repeated(Presentation::maxTextLength / 5 + 100);
    // The expected result is a plain cut at the limit, with no ellipsis and no care for word
    // boundaries.
    const QString cut = tooLong.left(Presentation::maxTextLength);
    model.setTitle(tooLong);
    model.setShortDescription(tooLong);
    model.setOpinionOnTopic(tooLong);
    model.setGoalOrPain(tooLong);
    const Presentation made = model.makePresentation();
    EXPECT_EQ(made.title, cut);
    EXPECT_EQ(made.audience.shortDescription, cut);
    EXPECT_EQ(made.audience.opinionOnTopic, cut);
    EXPECT_EQ(made.audience.goalOrPain, cut);
}

TEST_F(CreateViewModelTest, PurposesResolveExactlyAndCaseSensitively)
{
    // Five texts go in and two come out. "educate" differs in case, and "Nothing" and "Pitch an
    // idea" name no purpose; they are dropped without a fallback, unlike the audience texts.
    model.setSelectedPurposes({QStringLiteral("Educate"), QStringLiteral("Raise Money"), QStringLiteral("Nothing"),
                               QStringLiteral("educate"), QStringLiteral("Pitch an idea")});
    const QList<PresentationPurpose> purposes = model.makePresentation().purpose;
    // The selection is a QSet, which has no fixed order, so the resulting list is compared as a
    // set.
    EXPECT_EQ(QSet<PresentationPurpose>(purposes.begin(), purposes.end()),
              (QSet<PresentationPurpose>{PresentationPurpose::educate, PresentationPurpose::raiseMoney}));
    // The conversion to a set would swallow duplicates, so the length is checked as well.
    EXPECT_EQ(purposes.size(), 2);

    // Every purpose qualifies.
    QSet<QString> all;
    for (const PresentationPurpose purpose : PresentationPurpose::allCases())
        all.insert(purpose.text());
    model.setSelectedPurposes(all);
    // A purpose added to allCases needs a new number here.
    EXPECT_EQ(model.makePresentation().purpose.size(), 12);
}

TEST_F(CreateViewModelTest, ApplyPrefillCopiesEachPresentPartOnce)
{
    // Only a title: everything else stays as it was.
    chooseAll();
    // A purpose is chosen first, so that the title-only prefill has something it could wrongly
    // overwrite.
    model.setSelectedPurposes({QStringLiteral("Train")});
    prefill.setTitle(QStringLiteral("Board meeting"));
    model.applyPrefill();
    EXPECT_EQ(model.title(), QStringLiteral("Board meeting"));
    EXPECT_EQ(model.navigationTitle(), QStringLiteral("Board meeting"));
    EXPECT_EQ(model.selectedDuration(), DurationOption(PresentationDuration::fiveMinutes));
    EXPECT_EQ(model.selectedGroupSize(), QStringLiteral("Small (1-10)"));
    EXPECT_EQ(model.selectedPurposes(), QSet<QString>{QStringLiteral("Train")});
    // Applying takes the parts out of the store, which keeps a later visit from applying them
    // again.
    EXPECT_FALSE(prefill.hasPrefill());

    // Duration, audience and purposes.
    model.setSelectedMainMotivationDisplayLabel(QStringLiteral("feel inspired or energized"));
    prefill.setDuration(PresentationDuration::fifteenMinutes);
    prefill.setAudience(Audience{Audience::GroupSize::extraLarge, Audience::MainRole::decisionMakers, Audience::AgeGroup::_45to54,
                                 QStringLiteral("Board"), Audience::KnowledgeLevel::advanced, QStringLiteral("Sceptical"),
                                 Audience::MainMotivation::solveProblem, QStringLiteral("Costs")});
    prefill.setPurposes({PresentationPurpose::sell, PresentationPurpose::raiseMoney});
    model.applyPrefill();
    // This prefill carried no title, so the one from the first round stays.
    EXPECT_EQ(model.title(), QStringLiteral("Board meeting"));
    // Equal to the option the context step makes for that length, though its id differs.
    EXPECT_EQ(model.selectedDuration(), DurationOption(PresentationDuration::fifteenMinutes));
    EXPECT_EQ(model.selectedGroupSize(), QStringLiteral("Extra Large (100+)"));
    EXPECT_EQ(model.selectedMainRole(), QStringLiteral("Decision Makers"));
    EXPECT_EQ(model.selectedAgeGroup(), QStringLiteral("45-54"));
    EXPECT_EQ(model.selectedKnowledgeLevel(), QStringLiteral("Advanced"));
    EXPECT_EQ(model.selectedMainMotivation(), QStringLiteral("Solve a Problem"));
    // The label set above belonged to the earlier motivation. Taking over an audience clears it,
    // or the old wording would stand beside "Solve a Problem".
    EXPECT_EQ(model.selectedMainMotivationDisplayLabel(), std::nullopt);
    EXPECT_EQ(model.shortDescription(), QStringLiteral("Board"));
    EXPECT_EQ(model.opinionOnTopic(), QStringLiteral("Sceptical"));
    EXPECT_EQ(model.goalOrPain(), QStringLiteral("Costs"));
    // The prefilled purposes replace the selection and are not merged into it: "Train" is gone.
    EXPECT_EQ(model.selectedPurposes(), (QSet<QString>{QStringLiteral("Sell"), QStringLiteral("Raise Money")}));

    // A second call finds the store empty and changes nothing.
    QSignalSpy any(&model, &CreateViewModel::titleChanged);
    model.applyPrefill();
    EXPECT_EQ(any.count(), 0);
    // The store no longer holds a duration, and the absent part must not clear the one applied
    // before.
    EXPECT_EQ(model.selectedDuration()->duration, QStringLiteral("15min"));
}

TEST_F(CreateViewModelTest, ApplyPrefillWithAnEmptyStoreOrEmptyPartsChangesNothing)
{
    chooseAll();
    model.setTitle(QStringLiteral("Mine"));
    QSignalSpy titles(&model, &CreateViewModel::titleChanged);
    QSignalSpy purposes(&model, &CreateViewModel::selectedPurposesChanged);
    model.applyPrefill();
    // No signal at all, although setters announce even equal values, so applyPrefill did not call
    // setTitle for a missing title.
    EXPECT_EQ(titles.count(), 0);

    // An empty title is a title; an empty purpose list leaves the selection alone.
    model.setSelectedPurposes({QStringLiteral("Other")});
    // A title that is set but empty differs from no title: this one overwrites "Mine".
    prefill.setTitle(QString());
    model.applyPrefill();
    EXPECT_TRUE(model.title().isEmpty());
    EXPECT_EQ(model.navigationTitle(), QStringLiteral("New Presentation"));
    EXPECT_EQ(model.selectedPurposes(), QSet<QString>{QStringLiteral("Other")});
    // The one signal comes from setSelectedPurposes above; applyPrefill contributed none.
    EXPECT_EQ(purposes.count(), 1);
}

TEST_F(CreateViewModelTest, DurationOptionsCompareByDurationAndDescription)
{
    const DurationOption a(PresentationDuration::fiveMinutes);
    const DurationOption b(PresentationDuration::fiveMinutes);
    // Two options built from the same length get different ids, so the id cannot serve to find the
    // selected option.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a, b);
    // Icon and id are both changed on a copy that stays equal, which shows that the comparison
    // leaves them out.
    DurationOption otherIcon = a;
    otherIcon.icon = QStringLiteral("star");
    otherIcon.id = QUuid::createUuid();
    EXPECT_EQ(otherIcon, a);
    DurationOption otherText = a;
    otherText.description = QStringLiteral("Something");
    EXPECT_NE(otherText, a);
    EXPECT_NE(DurationOption(PresentationDuration::thirtySeconds), a);

    // The text and description listed here are also what equality looks at, so a change to either
    // affects which options count as the same.
    const struct {
        PresentationDuration duration;
        const char* icon;
        const char* text;
        const char* description;
    } table[] = {
        {PresentationDuration::thirtySeconds, "bolt.fill", "30s", "Elevator pitch"},
        {PresentationDuration::fiveMinutes, "play.circle.fill", "5min", "Demo or teaser"},
        {PresentationDuration::fifteenMinutes, "mic.fill", "15min", "TED-style talk"},
        {PresentationDuration::thirtyMinutes, "chart.bar.horizontal.page.fill", "30min", "Workshop or investor deck"},
        {PresentationDuration::overOneHour, "person.3.sequence.fill", ">1hr", "Keynote or training"},
    };
    for (const auto& row : table) {
        const DurationOption option(row.duration);
        EXPECT_EQ(option.icon, QLatin1String(row.icon));
        EXPECT_EQ(option.duration, QLatin1String(row.text));
        EXPECT_EQ(option.description, QLatin1String(row.description));
    }
}
