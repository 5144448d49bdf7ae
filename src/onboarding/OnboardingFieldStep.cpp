#include "onboarding/OnboardingFieldStep.h"

#include "onboarding/OnboardingAlertPresenter.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "ui/SingleLineTextField.h"

#include <QVBoxLayout>

namespace ovrin {

StageView* OnboardingFieldStep::mount(QWidget* view, QWidget* content, SingleLineTextField* field,
                                      OnboardingViewModel* viewModel, std::function<void()> refresh) const
{
    StageView::Setup setup;
    setup.buttonIcon = QStringLiteral("arrow.right");
    setup.buttonColor = NamedColors::curtainRed();
    setup.buttonAction = [viewModel, activity = activity, action = action] {
        ErrorBoundary::spawn(viewModel, activity, [viewModel, action] { return (viewModel->*action)(); });
    };
    auto* stage = new StageView(std::move(setup), content);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stage);

    QObject::connect(field, &SingleLineTextField::textChanged, viewModel, setText);
    QObject::connect(viewModel, textChanged, view, [field, viewModel, text = text, refresh] {
        if (field->text() != (viewModel->*text)())
            field->setText((viewModel->*text)());
        refresh();
    });
    QObject::connect(viewModel, &OnboardingViewModel::isLoadingChanged, view, refresh);
    presentOnboardingAlerts(view, viewModel, false);
    return stage;
}

} // namespace ovrin
