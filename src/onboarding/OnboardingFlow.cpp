/*
 * Swaps one child view for another as the view model's step changes, and paints the backdrop
 * behind it. A step view changes the model, the model signals, and showStep() builds the next
 * view. The last two steps also receive a callback that leads to complete(), where a flag lets the
 * first call through and drops the rest.
 */
#include "onboarding/OnboardingFlow.h"

#include "onboarding/FillEmailView.h"
#include "onboarding/FillNameView.h"
#include "onboarding/MembershipBadgeView.h"
#include "onboarding/OnboardingBackdrop.h"
#include "onboarding/UpcomingPresentationView.h"
#include "onboarding/VerifyEmailView.h"
#include "onboarding/WelcomeView.h"
#include "ui/BadgeTitles.h"
#include "ui/FocusIndicator.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

OnboardingFlow::OnboardingFlow(std::function<void()> onComplete, std::unique_ptr<OnboardingAccount> account, QWidget* parent)
    : QWidget(parent)
    , m_onComplete(std::move(onComplete))
    , m_viewModel(new OnboardingViewModel(std::move(account), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_viewModel, &OnboardingViewModel::currentStepChanged, this, &OnboardingFlow::showStep);
    // The signal reports changes only, so the first step is shown by hand.
    showStep();
}

void OnboardingFlow::complete()
{
    if (m_completed)
        return;
    // Set before the callback runs, so a call that comes back in from it stops at the check above.
    m_completed = true;
    if (m_onComplete)
        m_onComplete();
}

void OnboardingFlow::showStep()
{
    // Views and their copies of the callback may outlive the flow; the guarded pointer makes a
    // late call do nothing.
    QPointer<OnboardingFlow> self(this);
    const auto onComplete = [self] {
        if (self)
            self->complete();
    };
    QWidget* view = nullptr;
    // A new step needs a case here, since the code below uses the view without checking it.
    switch (m_viewModel->currentStep()) {
    case OnboardingStep::welcome:
        view = new WelcomeView(m_viewModel, bodyFontSize);
        break;
    case OnboardingStep::email:
        view = new FillEmailView(m_viewModel, bodyFontSize);
        break;
    case OnboardingStep::code:
        view = new VerifyEmailView(m_viewModel, bodyFontSize);
        break;
    case OnboardingStep::name:
        view = new FillNameView(m_viewModel, bodyFontSize);
        break;
    case OnboardingStep::badge:
        view = new MembershipBadgeView(m_viewModel, onComplete, bodyFontSize, memberCardWidth, ovrinTitles);
        break;
    case OnboardingStep::upcoming:
        view = new UpcomingPresentationView(m_viewModel, onComplete);
        break;
    }
    // The old step goes at once (no transition); it may be the sender of this change.
    if (m_stepView) {
        // A hidden widget takes no room in the layout, so the new view fills the window while the
        // old one awaits deletion.
        m_stepView->hide();
        // Deferred so that a handler of the old view that is still running can return into a live
        // object.
        m_stepView->deleteLater();
    }
    m_stepView = view;
    layout()->addWidget(view);
    view->show();
    FocusIndicator::focusFirstControl(view);
}

void OnboardingFlow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintOnboardingBackdrop(painter, rect());
}

} // namespace ovrin
