#pragma once

#include <QString>

#include <qcorotask.h>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace ovrin {

class OnboardingViewModel;
class SingleLineTextField;
class StageView;

// What the e-mail and the name steps share: a heading, a prompt and one text of the view
// model typed into a field, on the stage whose red Continue button starts the step's action.
struct OnboardingFieldStep {
    // The heading's plain start and its accented end, and the line under it.
    QString heading;
    QString accentedHeading;
    QString prompt;
    // The field's placeholder, its symbol and its object name.
    QString placeholder;
    QString symbol;
    QString fieldName;
    QString (OnboardingViewModel::*text)() const;
    void (OnboardingViewModel::*setText)(const QString&);
    void (OnboardingViewModel::*textChanged)();
    // The task's name in a failure report, and the task.
    QString activity;
    QCoro::Task<> (OnboardingViewModel::*action)();

    struct Content {
        QWidget* widget;
        // Heading, prompt and field so far; a step adds what it shows below them.
        QVBoxLayout* column;
        SingleLineTextField* field;
    };
    Content makeContent(OnboardingViewModel* viewModel, double bodyFontSize) const;

    // Puts the content on a stage filling `view`, keeps the field and the view model's text in
    // step, calls `refresh` whenever the text or the loading state changes, and shows the view
    // model's alerts over `view`.
    StageView* mount(QWidget* view, const Content& content, OnboardingViewModel* viewModel,
                     std::function<void()> refresh) const;
};

} // namespace ovrin
