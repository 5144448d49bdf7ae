#pragma once

#include "model/Audience.h"
#include "model/Presentation.h"
#include "model/PresentationDuration.h"
#include "model/PresentationPurpose.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace ovrin {

class PresentationViewModel;

// The form behind the presentation info sheet: a detached copy of a presentation's brief
// (title, author, duration, the audience's five choices, the purposes), edited freely and
// written back in one step by apply. It holds no description, no free-text audience fields,
// no dates: apply leaves those as the presentation has them. Each field announces only a
// real change. Main thread only.
class EditPresentationInfoViewModel : public QObject {
    Q_OBJECT
public:
    explicit EditPresentationInfoViewModel(const Presentation& presentation, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString author() const { return m_author; }
    void setAuthor(const QString& author);
    PresentationDuration selectedDuration() const { return m_selectedDuration; }
    void setSelectedDuration(PresentationDuration duration);
    Audience::GroupSize groupSize() const { return m_groupSize; }
    void setGroupSize(Audience::GroupSize groupSize);
    Audience::MainRole mainRole() const { return m_mainRole; }
    void setMainRole(Audience::MainRole mainRole);
    Audience::AgeGroup ageGroup() const { return m_ageGroup; }
    void setAgeGroup(Audience::AgeGroup ageGroup);
    Audience::KnowledgeLevel knowledgeLevel() const { return m_knowledgeLevel; }
    void setKnowledgeLevel(Audience::KnowledgeLevel knowledgeLevel);
    Audience::MainMotivation mainMotivation() const { return m_mainMotivation; }
    void setMainMotivation(Audience::MainMotivation mainMotivation);
    // A set: a purpose listed twice in the presentation is held once.
    QSet<PresentationPurpose> selectedPurposes() const { return m_selectedPurposes; }
    void setSelectedPurposes(const QSet<PresentationPurpose>& purposes);

    // Writes every field into the view model's presentation and stamps it, records the state
    // before at once as an undo snapshot and syncs the document. Purposes are written in
    // their declaration order.
    void apply(PresentationViewModel& viewModel) const;

Q_SIGNALS:
    void titleChanged();
    void authorChanged();
    void selectedDurationChanged();
    void groupSizeChanged();
    void mainRoleChanged();
    void ageGroupChanged();
    void knowledgeLevelChanged();
    void mainMotivationChanged();
    void selectedPurposesChanged();

private:
    QString m_title;
    QString m_author;
    PresentationDuration m_selectedDuration;
    Audience::GroupSize m_groupSize;
    Audience::MainRole m_mainRole;
    Audience::AgeGroup m_ageGroup;
    Audience::KnowledgeLevel m_knowledgeLevel;
    Audience::MainMotivation m_mainMotivation;
    QSet<PresentationPurpose> m_selectedPurposes;
};

} // namespace ovrin
