/*
 * Holds a form's own copy of a presentation's brief and writes it back on request. The constructor
 * fills the fields, the setters change them through one shared helper that signals real changes,
 * and apply copies them into the view model field by field. Until apply runs, the presentation is
 * untouched.
 */
#include "editor/EditPresentationInfoViewModel.h"

#include "editor/PresentationViewModel.h"

namespace ovrin {

namespace {

// Assigns and announces only a real change.
template <class T, class Signal>
void assign(EditPresentationInfoViewModel* form, T& field, const T& value, Signal changed)
{
    // Setting an equal value ends here without a signal, which also stops a view and the form from
    // answering each other endlessly.
    if (field == value)
        return;
    // Stored before the signal goes out, so a slot that calls the getter reads the new value.
    field = value;
    Q_EMIT(form->*changed)();
}

} // namespace

EditPresentationInfoViewModel::EditPresentationInfoViewModel(const Presentation& presentation, QObject* parent)
    : QObject(parent)
    , m_title(presentation.title)
    , m_author(presentation.author)
    , m_selectedDuration(presentation.duration)
    , m_groupSize(presentation.audience.groupSize)
    , m_mainRole(presentation.audience.mainRole)
    , m_ageGroup(presentation.audience.ageGroup)
    , m_knowledgeLevel(presentation.audience.knowledgeLevel)
    , m_mainMotivation(presentation.audience.mainMotivation)
    , m_selectedPurposes(presentation.purpose.cbegin(), presentation.purpose.cend())
{
}

void EditPresentationInfoViewModel::setTitle(const QString& title)
{
    // Capped before the comparison, so a longer text that is cut down to the current title
    // announces nothing.
    assign(this, m_title, Presentation::cappedText(title), &EditPresentationInfoViewModel::titleChanged);
}

void EditPresentationInfoViewModel::setAuthor(const QString& author)
{
    assign(this, m_author, Presentation::cappedText(author), &EditPresentationInfoViewModel::authorChanged);
}

void EditPresentationInfoViewModel::setSelectedDuration(PresentationDuration duration)
{
    assign(this, m_selectedDuration, duration, &EditPresentationInfoViewModel::selectedDurationChanged);
}

void EditPresentationInfoViewModel::setGroupSize(Audience::GroupSize groupSize)
{
    assign(this, m_groupSize, groupSize, &EditPresentationInfoViewModel::groupSizeChanged);
}

void EditPresentationInfoViewModel::setMainRole(Audience::MainRole mainRole)
{
    assign(this, m_mainRole, mainRole, &EditPresentationInfoViewModel::mainRoleChanged);
}

void EditPresentationInfoViewModel::setAgeGroup(Audience::AgeGroup ageGroup)
{
    assign(this, m_ageGroup, ageGroup, &EditPresentationInfoViewModel::ageGroupChanged);
}

void EditPresentationInfoViewModel::setKnowledgeLevel(Audience::KnowledgeLevel knowledgeLevel)
{
    assign(this, m_knowledgeLevel, knowledgeLevel, &EditPresentationInfoViewModel::knowledgeLevelChanged);
}

void EditPresentationInfoViewModel::setMainMotivation(Audience::MainMotivation mainMotivation)
{
    assign(this, m_mainMotivation, mainMotivation, &EditPresentationInfoViewModel::mainMotivationChanged);
}

void EditPresentationInfoViewModel::setSelectedPurposes(const QSet<PresentationPurpose>& purposes)
{
    assign(this, m_selectedPurposes, purposes, &EditPresentationInfoViewModel::selectedPurposesChanged);
}

void EditPresentationInfoViewModel::apply(PresentationViewModel& viewModel) const
{
    // Copied before the first write, because this is the state that undo has to bring back.
    const Presentation before = viewModel.presentation();
    // One announced change of the presentation per field, as the sheet's observers expect.
    const auto write = [&viewModel](auto change) {
        // Read afresh for each write, so that a change builds on the ones before it instead of
        // overwriting them.
        Presentation p = viewModel.presentation();
        change(p);
        viewModel.setPresentation(p);
    };
    write([&](Presentation& p) { p.title = m_title; });
    write([&](Presentation& p) { p.author = m_author; });
    write([&](Presentation& p) { p.duration = m_selectedDuration; });
    write([&](Presentation& p) {
        // The values are positional and must keep this order. The three taken from p have no field
        // in the form and pass through unchanged.
        p.audience = Audience{m_groupSize, m_mainRole, m_ageGroup, p.audience.shortDescription, m_knowledgeLevel,
                              p.audience.opinionOnTopic, m_mainMotivation, p.audience.goalOrPain};
    });
    write([&](Presentation& p) {
        // Declaration order, so that the stored list does not depend on a hash order.
        p.purpose.clear();
        // Walks all the cases and keeps the chosen ones: if the cases are A, B, C and the set
        // holds C and A, the list becomes A, C.
        for (const PresentationPurpose purpose : PresentationPurpose::allCases()) {
            if (m_selectedPurposes.contains(purpose))
                p.purpose.append(purpose);
        }
    });
    write([&](Presentation& p) { p.modifiedAt = viewModel.clock().now(); });
    // One snapshot covers all the writes above, so they are undone together. The sync comes last,
    // when the new modification date is already in place.
    viewModel.undoManager().saveSnapshot(before);
    viewModel.syncDocument();
}

} // namespace ovrin
