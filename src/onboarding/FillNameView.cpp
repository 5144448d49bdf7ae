/*
 * Builds the name step from an OnboardingFieldStep: makeContent gives the field and its column,
 * mount turns them into the stage, and refresh then derives the button from the view model.
 */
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
    const OnboardingFieldStep step{QStringLiteral("One more "), QStringLiteral("thing"),
                                   QStringLiteral("How should we call you?"), QStringLiteral("Name"),
                                   QStringLiteral("person.fill"), QStringLiteral("nameField"),
                                   &OnboardingViewModel::userName, &OnboardingViewModel::setUserName,
                                   &OnboardingViewModel::userNameChanged, QStringLiteral("Complete profile"),
                                   &OnboardingViewModel::submitName};
    const OnboardingFieldStep::Content content = step.makeContent(viewModel, bodyFontSize);
    m_field = content.field;
    content.column->addSpacing(12);
    m_stage = step.mount(this, content, viewModel, [this] { refresh(); });
    // Must follow mount, because refresh writes to the m_stage it returned.
    refresh();
}

// Loading disables the button even with a name entered, so the profile cannot be submitted twice
// from it. When idle only an empty name disables it; a single space enables it.
void FillNameView::refresh()
{
    const bool loading = m_viewModel->isLoading();
    m_stage->setButtonText(loading ? QStringLiteral("Creating Account...") : QStringLiteral("Continue"));
    m_stage->setButtonDisabled(loading || m_viewModel->userName().isEmpty());
}

} // namespace ovrin
