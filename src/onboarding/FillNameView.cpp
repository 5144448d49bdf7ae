#include "onboarding/FillNameView.h"

#include "onboarding/OnboardingFieldStep.h"
#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/NamedColors.h"
#include "ui/SingleLineTextField.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

FillNameView::FillNameView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent) : QWidget(parent)
    , m_viewModel(viewModel)
{
    const QColor red = NamedColors::curtainRed();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(OnboardingLabels::heading(QStringLiteral("One more "), QStringLiteral("thing"), red));
    column->addSpacing(4);
    column->addWidget(OnboardingLabels::body(QStringLiteral("How should we call you?"), bodyFontSize));
    column->addSpacing(2);
    m_field = new SingleLineTextField(viewModel->userName(), QStringLiteral("Name"), QStringLiteral("person.fill"));
    m_field->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_field);
    column->addSpacing(12);

    const OnboardingFieldStep step{&OnboardingViewModel::userName, &OnboardingViewModel::setUserName,
                                   &OnboardingViewModel::userNameChanged, QStringLiteral("Complete profile"),
                                   &OnboardingViewModel::submitName};
    m_stage = step.mount(this, content, m_field, viewModel, [this] { refresh(); });
    refresh();
}

void FillNameView::refresh()
{
    const bool loading = m_viewModel->isLoading();
    m_stage->setButtonText(loading ? QStringLiteral("Creating Account...") : QStringLiteral("Continue"));
    m_stage->setButtonDisabled(loading || m_viewModel->userName().isEmpty());
}

} // namespace ovrin
