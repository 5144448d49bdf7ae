#include "onboarding/FillNameView.h"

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

    StageView::Setup setup;
    setup.buttonIcon = QStringLiteral("arrow.right");
    setup.buttonColor = red;
    setup.buttonAction = [viewModel] {
        ErrorBoundary::spawn(viewModel, QStringLiteral("Complete profile"), [viewModel] { return viewModel->submitName(); });
    };
    m_stage = new StageView(std::move(setup), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);

    connect(m_field, &SingleLineTextField::textChanged, viewModel, &OnboardingViewModel::setUserName);
    connect(viewModel, &OnboardingViewModel::userNameChanged, this, [this] {
        if (m_field->text() != m_viewModel->userName())
            m_field->setText(m_viewModel->userName());
        refresh();
    });
    connect(viewModel, &OnboardingViewModel::isLoadingChanged, this, &FillNameView::refresh);
    presentOnboardingAlerts(this, viewModel, false);
    refresh();
}

void FillNameView::refresh()
{
    const bool loading = m_viewModel->isLoading();
    m_stage->setButtonText(loading ? QStringLiteral("Creating Account...") : QStringLiteral("Continue"));
    m_stage->setButtonDisabled(loading || m_viewModel->userName().isEmpty());
}

} // namespace ovrin
