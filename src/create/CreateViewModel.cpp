/*
 * Holds the wizard's answers and turns them into a presentation. The setters store a value and
 * then signal it; the two step methods move between the context and the purposes. canProceed and
 * firstValidationTarget judge only the current step. makePresentation resolves the stored texts
 * into enumeration values, using fallbacks where needed, and applyPrefill fills the same answers
 * through the same setters.
 */
#include "create/CreateViewModel.h"

#include "backend/AuthManager.h"
#include "create/CreatePrefillManager.h"
#include "model/PresentationPurpose.h"
#include "platform/Text.h"

#include <QDateTime>

namespace ovrin {

namespace {

// The case whose text equals the stored one exactly, else the fallback.
template <typename Enum>
Enum resolve(const std::optional<QString>& text, Enum fallback)
{
    // A missing choice and a text that matches no case both end in the fallback, so a caller
    // cannot tell them apart.
    if (!text)
        return fallback;
    return Enum::fromText(*text).value_or(fallback);
}

// Every assignment is announced, a repeated value too.
template <typename T>
void assign(CreateViewModel* model, T& member, const T& value, void (CreateViewModel::*changed)())
{
    // The member is written before the signal, so slots read the new value. There is no check for
    // equality, so a slot that writes the same property back must guard itself against endless
    // recursion.
    member = value;
    Q_EMIT(model->*changed)();
}

} // namespace

CreateViewModel::CreateViewModel(CurrentUser currentUser, QObject* parent)
    : QObject(parent), m_currentUser(std::move(currentUser))
{
    // The account manager is asked when the function runs, not here, so a sign-in after the wizard
    // opened still counts.
    if (!m_currentUser)
        m_currentUser = [] { return AuthManager::shared().currentUser(); };
}

void CreateViewModel::setCurrentStep(CreateStep step) { assign(this, m_currentStep, step, &CreateViewModel::currentStepChanged); }
void CreateViewModel::setNavigationTitle(const QString& title) { assign(this, m_navigationTitle, title, &CreateViewModel::navigationTitleChanged); }
void CreateViewModel::setSelectedDuration(const std::optional<DurationOption>& duration) { assign(this, m_selectedDuration, duration, &CreateViewModel::selectedDurationChanged); }
void CreateViewModel::setSelectedGroupSize(const std::optional<QString>& value) { assign(this, m_selectedGroupSize, value, &CreateViewModel::selectedGroupSizeChanged); }
void CreateViewModel::setSelectedMainRole(const std::optional<QString>& value) { assign(this, m_selectedMainRole, value, &CreateViewModel::selectedMainRoleChanged); }
void CreateViewModel::setSelectedAgeGroup(const std::optional<QString>& value) { assign(this, m_selectedAgeGroup, value, &CreateViewModel::selectedAgeGroupChanged); }
// Free text is stored as cappedText returns it, so read it back from the getter instead of relying
// on the text passed in. The title, the opinion and the goal follow the same rule.
void CreateViewModel::setShortDescription(const QString& text) { assign(this, m_shortDescription, Presentation::cappedText(text), &CreateViewModel::shortDescriptionChanged); }
void CreateViewModel::setSelectedKnowledgeLevel(const std::optional<QString>& value) { assign(this, m_selectedKnowledgeLevel, value, &CreateViewModel::selectedKnowledgeLevelChanged); }
void CreateViewModel::setOpinionOnTopic(const QString& text) { assign(this, m_opinionOnTopic, Presentation::cappedText(text), &CreateViewModel::opinionOnTopicChanged); }
void CreateViewModel::setSelectedMainMotivation(const std::optional<QString>& value) { assign(this, m_selectedMainMotivation, value, &CreateViewModel::selectedMainMotivationChanged); }
void CreateViewModel::setSelectedMainMotivationDisplayLabel(const std::optional<QString>& label) { assign(this, m_selectedMainMotivationDisplayLabel, label, &CreateViewModel::selectedMainMotivationDisplayLabelChanged); }
void CreateViewModel::setGoalOrPain(const QString& text) { assign(this, m_goalOrPain, Presentation::cappedText(text), &CreateViewModel::goalOrPainChanged); }
void CreateViewModel::setSelectedPurposes(const QSet<QString>& purposes) { assign(this, m_selectedPurposes, purposes, &CreateViewModel::selectedPurposesChanged); }

void CreateViewModel::setTitle(const QString& title)
{
    m_title = Presentation::cappedText(title);
    Q_EMIT titleChanged();
    // Runs after titleChanged, so listeners hear of the title first and of the navigation title
    // second.
    updateNavigationTitle();
}

bool CreateViewModel::canProceed() const
{
    // The purposes step looks at nothing but the purposes; the context answers are not checked
    // again there.
    if (m_currentStep == CreateStep::intent)
        return !m_selectedPurposes.isEmpty();
    if (m_title.trimmed().isEmpty() || !m_selectedDuration)
        return false;
    // These test only that a choice is present, not that its text matches a case; an unknown text
    // passes here and gets its fallback in makePresentation.
    return m_selectedGroupSize && m_selectedMainRole && m_selectedAgeGroup && m_selectedKnowledgeLevel
           && m_selectedMainMotivation;
}

std::optional<CreateValidationTarget> CreateViewModel::firstValidationTarget() const
{
    if (m_currentStep == CreateStep::intent) {
        if (m_selectedPurposes.isEmpty())
            return CreateValidationTarget::purpose;
        return std::nullopt;
    }
    // The order of these checks decides which answer is named when several are missing, and it
    // follows the order of CreateValidationTarget. Keep the two in step.
    if (!m_selectedDuration)
        return CreateValidationTarget::duration;
    // Spaces around the title do not count: "  Hi  " has two characters and is named. Graphemes
    // are counted, so an emoji made of several code points is one character.
    if (text::graphemeCount(m_title.trimmed()) < 3)
        return CreateValidationTarget::title;
    if (!m_selectedGroupSize)
        return CreateValidationTarget::groupSize;
    if (!m_selectedMainRole)
        return CreateValidationTarget::mainRole;
    if (!m_selectedAgeGroup)
        return CreateValidationTarget::ageGroup;
    if (!m_selectedKnowledgeLevel)
        return CreateValidationTarget::knowledgeLevel;
    if (!m_selectedMainMotivation)
        return CreateValidationTarget::motivation;
    return std::nullopt;
}

void CreateViewModel::goToNextStep()
{
    // On the last step this does nothing. The answers are not checked here, so a caller that wants
    // them complete must ask canProceed or firstValidationTarget first.
    if (m_currentStep != CreateStep::context)
        return;
    setCurrentStep(CreateStep::intent);
    updateNavigationTitle();
}

void CreateViewModel::goToPreviousStep()
{
    if (m_currentStep != CreateStep::intent)
        return;
    setCurrentStep(CreateStep::context);
    updateNavigationTitle();
}

void CreateViewModel::updateNavigationTitle()
{
    // Clearing the title brings the default back.
    setNavigationTitle(m_title.isEmpty() ? defaultNavigationTitle : m_title);
}

Presentation CreateViewModel::makePresentation() const
{
    Presentation presentation;
    // Each call makes a new id, so two calls with the same answers give two separate
    // presentations.
    presentation.id = QUuid::createUuid();
    presentation.title = m_title.isEmpty() ? untitledTitle : m_title;
    const std::optional<AuthenticatedUser> user = m_currentUser();
    presentation.author = user ? user->name : fallbackAuthor;
    presentation.duration = resolvedDuration();
    presentation.audience = makeAudience();
    // A QSet has no fixed order, so the purposes may come out in a different order from the one
    // they were chosen in. Texts that match no purpose are left out.
    for (const QString& text : m_selectedPurposes) {
        if (const auto purpose = PresentationPurpose::fromText(text))
            presentation.purpose.append(*purpose);
    }
    // One reading of the clock serves both fields, so a new presentation has equal creation and
    // modification times.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    presentation.createdAt = now;
    presentation.modifiedAt = now;
    presentation.theme = Theme::defaultTheme();
    presentation.arc = Arc();
    return presentation;
}

PresentationDuration CreateViewModel::resolvedDuration() const
{
    // The chosen option keeps its length as text, so it is resolved like the audience choices;
    // without a known length the talk gets thirty minutes.
    const std::optional<QString> text = m_selectedDuration ? std::optional(m_selectedDuration->duration) : std::nullopt;
    return resolve<PresentationDuration>(text, PresentationDuration::thirtyMinutes);
}

Audience CreateViewModel::makeAudience() const
{
    // The values are matched to the fields of Audience by position, so a change in the order of
    // its fields must be repeated here.
    return Audience{resolvedGroupSize(), resolvedMainRole(),       resolvedAgeGroup(),       m_shortDescription,
                    resolvedKnowledgeLevel(), m_opinionOnTopic, resolvedMainMotivation(), m_goalOrPain};
}

// This and the four resolvers after it work alike: the stored text is looked up, and the named
// case stands in when there is no match. An unanswered group size, for example, becomes medium.
Audience::GroupSize CreateViewModel::resolvedGroupSize() const
{
    return resolve<Audience::GroupSize>(m_selectedGroupSize, Audience::GroupSize::medium);
}

Audience::MainRole CreateViewModel::resolvedMainRole() const
{
    return resolve<Audience::MainRole>(m_selectedMainRole, Audience::MainRole::mixedOther);
}

Audience::AgeGroup CreateViewModel::resolvedAgeGroup() const
{
    return resolve<Audience::AgeGroup>(m_selectedAgeGroup, Audience::AgeGroup::_25to34);
}

Audience::KnowledgeLevel CreateViewModel::resolvedKnowledgeLevel() const
{
    return resolve<Audience::KnowledgeLevel>(m_selectedKnowledgeLevel, Audience::KnowledgeLevel::basic);
}

Audience::MainMotivation CreateViewModel::resolvedMainMotivation() const
{
    return resolve<Audience::MainMotivation>(m_selectedMainMotivation, Audience::MainMotivation::other);
}

void CreateViewModel::applyPrefill()
{
    CreatePrefillManager& prefill = CreatePrefillManager::shared();
    if (!prefill.hasPrefill())
        return;
    // Each part is optional, and an absent one leaves the present answer as it is. The setters are
    // used so that every change is announced and the navigation title follows the title.
    if (prefill.title())
        setTitle(*prefill.title());
    if (prefill.duration())
        setSelectedDuration(DurationOption(*prefill.duration()));
    if (const std::optional<Audience> audience = prefill.audience()) {
        // The choices go in as texts, the form that resolve looks up later.
        setSelectedGroupSize(audience->groupSize.text());
        setSelectedMainRole(audience->mainRole.text());
        setSelectedAgeGroup(audience->ageGroup.text());
        setSelectedKnowledgeLevel(audience->knowledgeLevel.text());
        setSelectedMainMotivation(audience->mainMotivation.text());
        // The prefill sets only the motivation's value, so a phrase left from an earlier choice
        // might no longer fit it.
        setSelectedMainMotivationDisplayLabel(std::nullopt);
        setShortDescription(audience->shortDescription);
        setOpinionOnTopic(audience->opinionOnTopic);
        setGoalOrPain(audience->goalOrPain);
    }
    if (!prefill.purposes().isEmpty()) {
        QSet<QString> purposes;
        for (const PresentationPurpose purpose : prefill.purposes())
            purposes.insert(purpose.text());
        setSelectedPurposes(purposes);
    }
    // Cleared last, because prefill refers to the shared store itself and the reads above still
    // need its contents.
    prefill.clear();
}

} // namespace ovrin
