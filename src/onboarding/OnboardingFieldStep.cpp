/*
 * Builds and wires a step that edits one text of the view model. The step is described by data:
 * member pointers name the text's getter, setter and change signal and the action to run.
 * makeContent() comes first and returns the widgets, the caller may add to the column, and mount()
 * then sets them on a stage and connects them.
 */
#include "onboarding/OnboardingFieldStep.h"

#include "onboarding/OnboardingAlertPresenter.h"
#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "ui/SingleLineTextField.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

OnboardingFieldStep::Content OnboardingFieldStep::makeContent(OnboardingViewModel* viewModel, double bodyFontSize) const
{
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(OnboardingLabels::heading(heading, accentedHeading, NamedColors::curtainRed()));
    column->addSpacing(4);
    column->addWidget(OnboardingLabels::body(prompt, bodyFontSize));
    column->addSpacing(2);
    // The field starts from the model's present text, since the change signal reports only later
    // edits.
    auto* field = new SingleLineTextField((viewModel->*text)(), placeholder, symbol);
    field->setObjectName(fieldName);
    column->addWidget(field);
    return {widget, column, field};
}

StageView* OnboardingFieldStep::mount(QWidget* view, const Content& content, OnboardingViewModel* viewModel,
                                      std::function<void()> refresh) const
{
    StageView::Setup setup;
    setup.buttonIcon = QStringLiteral("arrow.right");
    setup.buttonColor = NamedColors::curtainRed();
    // Activity and action are copied instead of capturing this, so the button does not depend on
    // the step description outliving mount().
    setup.buttonAction = [viewModel, activity = activity, action = action] {
        ErrorBoundary::spawn(viewModel, activity, [viewModel, action] { return (viewModel->*action)(); });
    };
    auto* stage = new StageView(std::move(setup), content.widget);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stage);

    SingleLineTextField* field = content.field;
    QObject::connect(field, &SingleLineTextField::textChanged, viewModel, setText);
    // Typing comes back here through setText with both texts equal, so the field is left alone;
    // resetting it would move the cursor. Only a text that differs, such as one set by other code,
    // is written into the field.
    QObject::connect(viewModel, textChanged, view, [field, viewModel, text = text, refresh] {
        if (field->text() != (viewModel->*text)())
            field->setText((viewModel->*text)());
        // Runs even when the field already matched, because typing must update the step too.
        // mount() makes no first call itself, so the caller sets the initial state.
        refresh();
    });
    QObject::connect(viewModel, &OnboardingViewModel::isLoadingChanged, view, refresh);
    // With false, even an alert that asks for the way back gets a single "OK".
    presentOnboardingAlerts(view, viewModel, false);
    return stage;
}

} // namespace ovrin
