#pragma once

#include <QString>

#include <qcorotask.h>

#include <functional>

class QWidget;

namespace ovrin {

class OnboardingViewModel;
class SingleLineTextField;
class StageView;

// What the e-mail and the name steps share: one text of the view model typed into a field,
// and the stage's red Continue button, which starts the step's action.
struct OnboardingFieldStep {
    QString (OnboardingViewModel::*text)() const;
    void (OnboardingViewModel::*setText)(const QString&);
    void (OnboardingViewModel::*textChanged)();
    // The task's name in a failure report, and the task.
    QString activity;
    QCoro::Task<> (OnboardingViewModel::*action)();

    // Puts `content` on a stage filling `view`, keeps the field and the view model's text in
    // step, calls `refresh` whenever the text or the loading state changes, and shows the view
    // model's alerts over `view`.
    StageView* mount(QWidget* view, QWidget* content, SingleLineTextField* field, OnboardingViewModel* viewModel,
                     std::function<void()> refresh) const;
};

} // namespace ovrin
