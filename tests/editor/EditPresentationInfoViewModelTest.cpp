/*
 * Checks how the form for a presentation's brief takes its values, announces edits and writes them
 * back. The form copies the brief when it is made and changes nothing else until `apply` hands its
 * values to the presentation's view model, which passes them on to the document and records undo
 * steps. The fixture builds document and model from the same starting presentation, with a clock
 * that the tests move by hand, so time stamps can be compared exactly.
 */
#include "editor/EditPresentationInfoViewModel.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "editor/PresentationViewModel.h"
#include "model/StoredContent.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

class InfoFormTest : public ::testing::Test {
protected:
    InfoFormTest()
    {
        // Stored before the document is made, so the setting is already in place when the document
        // is constructed.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        start.author = QStringLiteral("Ada");
        start.description = QStringLiteral("About engines");
        start.duration = PresentationDuration::fifteenMinutes;
        // The form edits the enum values of the audience; the three texts among them belong to the
        // presentation and must survive an apply.
        start.audience = Audience{Audience::GroupSize::medium, Audience::MainRole::learners, Audience::AgeGroup::_25to34,
                                  QStringLiteral("Students"), Audience::KnowledgeLevel::basic, QStringLiteral("Curious"),
                                  Audience::MainMotivation::getInspired, QStringLiteral("Time")};
        // Already in the order in which `apply` writes purposes, so an untouched form gives back
        // an equal list and the document stays unchanged.
        start.purpose = {PresentationPurpose::educate, PresentationPurpose::sell};
        // `start` must be complete by now: the document and the model both begin from it, and the
        // tests later compare against it.
        document = std::make_unique<PresentationDocument>(start);
        model = std::make_unique<PresentationViewModel>(start, document.get(), clock);
    }

    // Members are destroyed in reverse order, so the model goes before the document it points to,
    // and both go before the clock and the defaults.
    test::ScopedDefaults defaults;
    test::ManualClock clock;
    Presentation start = test::deck();
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> model;
};

} // namespace

// The form holds purposes as a set while the presentation holds a list. Sell, educate, sell
// becomes a set of two and is written back as educate, sell.
TEST_F(InfoFormTest, FormTakesTheBriefWithDuplicatePurposesCollapsed)
{
    Presentation repeated = start;
    repeated.purpose = {PresentationPurpose::sell, PresentationPurpose::educate, PresentationPurpose::sell};
    // The model gets the list with the repeat as well, so the shorter list checked at the end can
    // only come from `apply`.
    model->setPresentation(repeated);
    EditPresentationInfoViewModel form(repeated);
    EXPECT_EQ(form.title(), start.title);
    EXPECT_EQ(form.author(), QStringLiteral("Ada"));
    EXPECT_EQ(form.selectedDuration(), PresentationDuration::fifteenMinutes);
    EXPECT_EQ(form.groupSize(), Audience::GroupSize::medium);
    EXPECT_EQ(form.mainRole(), Audience::MainRole::learners);
    EXPECT_EQ(form.ageGroup(), Audience::AgeGroup::_25to34);
    EXPECT_EQ(form.knowledgeLevel(), Audience::KnowledgeLevel::basic);
    EXPECT_EQ(form.mainMotivation(), Audience::MainMotivation::getInspired);
    EXPECT_EQ(form.selectedPurposes(), (QSet<PresentationPurpose>{PresentationPurpose::sell, PresentationPurpose::educate}));

    // Written back once each, in declaration order.
    clock.advance(1s);
    form.apply(*model);
    EXPECT_EQ(model->presentation().purpose,
              (QList<PresentationPurpose>{PresentationPurpose::educate, PresentationPurpose::sell}));
}

TEST_F(InfoFormTest, FieldsAnnounceOnlyRealChanges)
{
    EditPresentationInfoViewModel form(start);
    QSignalSpy title(&form, &EditPresentationInfoViewModel::titleChanged);
    QSignalSpy duration(&form, &EditPresentationInfoViewModel::selectedDurationChanged);
    QSignalSpy motivation(&form, &EditPresentationInfoViewModel::mainMotivationChanged);
    QSignalSpy purposes(&form, &EditPresentationInfoViewModel::selectedPurposesChanged);
    // The second pass sets the same values again. A count of 1 below means that the first pass
    // announced the change and the second stayed silent.
    for (int twice = 0; twice < 2; ++twice) {
        form.setTitle(QStringLiteral("New"));
        form.setSelectedDuration(PresentationDuration::overOneHour);
        form.setMainMotivation(Audience::MainMotivation::other);
        // The same set in another order is no change.
        form.setSelectedPurposes(twice ? QSet<PresentationPurpose>{PresentationPurpose::train, PresentationPurpose::other}
                                       : QSet<PresentationPurpose>{PresentationPurpose::other, PresentationPurpose::train});
    }
    form.setAuthor(QStringLiteral("Ada"));
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(duration.count(), 1);
    EXPECT_EQ(motivation.count(), 1);
    EXPECT_EQ(purposes.count(), 1);
}

TEST_F(InfoFormTest, ApplyWritesTheFormAndKeepsWhatItDoesNotHold)
{
    // Made before the presentation changes below, so the form's copy is out of date when it is
    // applied.
    EditPresentationInfoViewModel form(start);
    form.setAuthor(QStringLiteral("Grace"));
    form.setGroupSize(Audience::GroupSize::large);
    form.setMainRole(Audience::MainRole::decisionMakers);
    form.setAgeGroup(Audience::AgeGroup::_65over);
    form.setKnowledgeLevel(Audience::KnowledgeLevel::advanced);
    form.setMainMotivation(Audience::MainMotivation::solveProblem);
    form.setSelectedPurposes({});

    // Meanwhile the presentation's own texts change; the form does not hold them.
    Presentation meanwhile = model->presentation();
    meanwhile.description = QStringLiteral("Rewritten");
    meanwhile.audience.opinionOnTopic = QStringLiteral("Sceptical");
    model->setPresentation(meanwhile);

    clock.advance(1s);
    // Created after setPresentation, so the count covers the signals of `apply` alone.
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    form.apply(*model);
    const Presentation& p = model->presentation();
    EXPECT_EQ(p.author, QStringLiteral("Grace"));
    // A mix of three sources: the enum values come from the form, "Sceptical" from the change made
    // meanwhile, and "Students" and "Time" from the start.
    EXPECT_EQ(p.audience, (Audience{Audience::GroupSize::large, Audience::MainRole::decisionMakers, Audience::AgeGroup::_65over,
                                    QStringLiteral("Students"), Audience::KnowledgeLevel::advanced, QStringLiteral("Sceptical"),
                                    Audience::MainMotivation::solveProblem, QStringLiteral("Time")}));
    EXPECT_EQ(p.description, QStringLiteral("Rewritten"));
    EXPECT_TRUE(p.purpose.isEmpty());
    // Exact equality works because the clock moves only when a test advances it.
    EXPECT_EQ(p.modifiedAt, clock.now());
    EXPECT_EQ(presentationSpy.count(), 6);
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(sameStoredContent(document->presentation(), p));
}

// A new modification time alone is not a change of content: the model gets the stamp, while the
// document stays clean and sends no signal.
TEST_F(InfoFormTest, ApplyWithoutChangesStampsButLeavesTheDocument)
{
    clock.advance(1s);
    QSignalSpy contentSpy(document.get(), &PresentationDocument::presentationChanged);
    // The temporary form lives until the end of the statement, long enough for `apply` to finish.
    EditPresentationInfoViewModel(start).apply(*model);
    EXPECT_EQ(model->presentation().modifiedAt, clock.now());
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(contentSpy.count(), 0);
}

// The clock stands still here, so both applies happen at the same moment and still make two undo
// steps.
TEST_F(InfoFormTest, ADurationOnlyChangeMarksTheDocumentDirtyAndEachIsAStepOfItsOwn)
{
    EditPresentationInfoViewModel form(start);
    form.setSelectedDuration(PresentationDuration::thirtySeconds);
    form.apply(*model);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->presentation().duration, PresentationDuration::thirtySeconds);
    EXPECT_EQ(model->undoManager().undoStack().size(), 1);

    form.setSelectedDuration(PresentationDuration::overOneHour);
    form.apply(*model);
    EXPECT_EQ(document->presentation().duration, PresentationDuration::overOneHour);
    // A duration is stored like any other field: a second apply is a second step.
    EXPECT_EQ(model->undoManager().undoStack().size(), 2);
}

// `apply` changes several fields, but a single undo must take them all back, in the model and in
// the document.
TEST_F(InfoFormTest, OneUndoAfterATitleChangeRestoresTheWholeBrief)
{
    EditPresentationInfoViewModel form(start);
    form.setTitle(QStringLiteral("Renamed"));
    form.setAuthor(QStringLiteral("Grace"));
    form.setSelectedDuration(PresentationDuration::overOneHour);
    form.setGroupSize(Audience::GroupSize::extraLarge);
    form.setSelectedPurposes({PresentationPurpose::recruit});
    // Makes the stamp of `apply` differ from the starting one, so the check on modifiedAt below
    // shows that undo restores the old time.
    clock.advance(1s);
    form.apply(*model);
    // Without this the checks after the undo would also pass if `apply` had done nothing.
    ASSERT_EQ(model->presentation().title, QStringLiteral("Renamed"));

    model->undo();
    const Presentation& p = model->presentation();
    EXPECT_EQ(p.title, start.title);
    EXPECT_EQ(p.author, start.author);
    EXPECT_EQ(p.duration, start.duration);
    EXPECT_EQ(p.audience, start.audience);
    EXPECT_EQ(p.purpose, start.purpose);
    EXPECT_EQ(p.modifiedAt, start.modifiedAt);
    EXPECT_TRUE(sameStoredContent(document->presentation(), start));
}
