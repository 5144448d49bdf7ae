#pragma once

#include "backend/AuthenticatedUser.h"
#include "create/CreateStep.h"
#include "create/CreateValidationTarget.h"
#include "create/DurationOption.h"
#include "model/Audience.h"
#include "model/Presentation.h"
#include "model/PresentationDuration.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace ovrin {

// The answers, step and validation of one new-presentation wizard window. Audience choices
// are held as the enumerations' texts while the user edits them and become values only in
// makePresentation, each with a fixed fallback. Every assignment is announced, also when the
// value stays the same. Main thread only.
class CreateViewModel : public QObject {
    Q_OBJECT
public:
    // Who is signed in, asked when a presentation is made; none when nobody is.
    using CurrentUser = std::function<std::optional<AuthenticatedUser>()>;

    // Without a source of the user, the shared account manager's current user.
    explicit CreateViewModel(CurrentUser currentUser = {}, QObject* parent = nullptr);

    static inline const QString defaultNavigationTitle = QStringLiteral("New Presentation");
    static inline const QString untitledTitle = QStringLiteral("Untitled Presentation");
    static inline const QString fallbackAuthor = QStringLiteral("Ovrin Presenter");

    CreateStep currentStep() const { return m_currentStep; }
    void setCurrentStep(CreateStep step);
    const QString& navigationTitle() const { return m_navigationTitle; }
    void setNavigationTitle(const QString& title);
    const QString& title() const { return m_title; }
    // Also updates the navigation title.
    void setTitle(const QString& title);
    const std::optional<DurationOption>& selectedDuration() const { return m_selectedDuration; }
    void setSelectedDuration(const std::optional<DurationOption>& duration);
    const std::optional<QString>& selectedGroupSize() const { return m_selectedGroupSize; }
    void setSelectedGroupSize(const std::optional<QString>& value);
    const std::optional<QString>& selectedMainRole() const { return m_selectedMainRole; }
    void setSelectedMainRole(const std::optional<QString>& value);
    const std::optional<QString>& selectedAgeGroup() const { return m_selectedAgeGroup; }
    void setSelectedAgeGroup(const std::optional<QString>& value);
    const QString& shortDescription() const { return m_shortDescription; }
    void setShortDescription(const QString& text);
    const std::optional<QString>& selectedKnowledgeLevel() const { return m_selectedKnowledgeLevel; }
    void setSelectedKnowledgeLevel(const std::optional<QString>& value);
    const QString& opinionOnTopic() const { return m_opinionOnTopic; }
    void setOpinionOnTopic(const QString& text);
    const std::optional<QString>& selectedMainMotivation() const { return m_selectedMainMotivation; }
    void setSelectedMainMotivation(const std::optional<QString>& value);
    // The phrase the context sentence shows for the chosen motivation.
    const std::optional<QString>& selectedMainMotivationDisplayLabel() const { return m_selectedMainMotivationDisplayLabel; }
    void setSelectedMainMotivationDisplayLabel(const std::optional<QString>& label);
    const QString& goalOrPain() const { return m_goalOrPain; }
    void setGoalOrPain(const QString& text);
    const QSet<QString>& selectedPurposes() const { return m_selectedPurposes; }
    void setSelectedPurposes(const QSet<QString>& purposes);

    // Whether the current step's answers allow going on: any non-empty trimmed title will do.
    bool canProceed() const;
    // The first answer of the current step that needs attention; a trimmed title under three
    // characters does, and the duration is named before the title.
    std::optional<CreateValidationTarget> firstValidationTarget() const;
    void goToNextStep();
    void goToPreviousStep();
    void updateNavigationTitle();

    // A new presentation of the answers, with a fallback for every missing choice.
    Presentation makePresentation() const;
    PresentationDuration resolvedDuration() const;
    Audience makeAudience() const;
    Audience::GroupSize resolvedGroupSize() const;
    Audience::MainRole resolvedMainRole() const;
    Audience::AgeGroup resolvedAgeGroup() const;
    Audience::KnowledgeLevel resolvedKnowledgeLevel() const;
    Audience::MainMotivation resolvedMainMotivation() const;

    // Copies what the shared prefill store holds, then empties it.
    void applyPrefill();

Q_SIGNALS:
    void currentStepChanged();
    void navigationTitleChanged();
    void titleChanged();
    void selectedDurationChanged();
    void selectedGroupSizeChanged();
    void selectedMainRoleChanged();
    void selectedAgeGroupChanged();
    void shortDescriptionChanged();
    void selectedKnowledgeLevelChanged();
    void opinionOnTopicChanged();
    void selectedMainMotivationChanged();
    void selectedMainMotivationDisplayLabelChanged();
    void goalOrPainChanged();
    void selectedPurposesChanged();

private:
    CurrentUser m_currentUser;
    CreateStep m_currentStep = CreateStep::context;
    QString m_navigationTitle = defaultNavigationTitle;
    QString m_title;
    std::optional<DurationOption> m_selectedDuration;
    std::optional<QString> m_selectedGroupSize;
    std::optional<QString> m_selectedMainRole;
    std::optional<QString> m_selectedAgeGroup;
    QString m_shortDescription;
    std::optional<QString> m_selectedKnowledgeLevel;
    QString m_opinionOnTopic;
    std::optional<QString> m_selectedMainMotivation;
    std::optional<QString> m_selectedMainMotivationDisplayLabel;
    QString m_goalOrPain;
    QSet<QString> m_selectedPurposes;
};

} // namespace ovrin
