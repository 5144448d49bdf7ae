/*
 * Connects a code field, a Continue button and a resend button to the view model, which holds the
 * code, the loading state and the cooldown. Typing goes to the model, and the model's change
 * signals come back to refresh(), which sets texts and enabled states. The view keeps no copy of
 * that state, so a change made elsewhere in the model shows here as well.
 */
#include "onboarding/VerifyEmailView.h"

#include "onboarding/OnboardingAlertPresenter.h"
#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/OTPField.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

// A cooldown of 30 gives "Resend Code (30s)", while anything below 1 gives the plain label.
QString VerifyEmailView::resendLabel(qint64 cooldown)
{
    if (cooldown < 1)
        return QStringLiteral("Resend Code");
    return QStringLiteral("Resend Code (%1s)").arg(cooldown);
}

VerifyEmailView::VerifyEmailView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent) : QWidget(parent)
    , m_viewModel(viewModel)
{
    const QColor accent = NamedColors::accentColor();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(OnboardingLabels::heading(QStringLiteral("Check your "), QStringLiteral("inbox."), accent));
    column->addSpacing(4);
    column->addWidget(OnboardingLabels::body(QStringLiteral("We sent you the access code."), bodyFontSize));
    column->addSpacing(2 + 2);
    // Starts with the code the model already holds, so a view made anew does not lose it.
    m_field = new OTPField(viewModel->verificationCode());
    m_field->setObjectName(QStringLiteral("codeField"));
    auto* codeRow = new QHBoxLayout;
    codeRow->addStretch(1);
    codeRow->addWidget(m_field);
    codeRow->addStretch(1);
    column->addLayout(codeRow);
    column->addSpacing(12 + 8);
    m_resend = new QPushButton(resendLabel(viewModel->resendCooldown()));
    m_resend->setObjectName(QStringLiteral("resendCodeButton"));
    m_resend->setFont(SystemFont::font(SystemFont::Style::caption));
    ButtonStyles::apply(m_resend, ButtonStyles::Kind::borderless, ButtonStyles::Size::small, accent);
    auto* resendRow = new QHBoxLayout;
    resendRow->addStretch(1);
    resendRow->addWidget(m_resend);
    resendRow->addStretch(1);
    column->addLayout(resendRow);

    StageView::Setup setup;
    setup.buttonIcon = QStringLiteral("arrow.right");
    setup.buttonColor = accent;
    // Captures the model and not the view, so the check does not depend on this widget staying
    // alive.
    setup.buttonAction = [viewModel] {
        ErrorBoundary::spawn(viewModel, QStringLiteral("Verify code"), [viewModel] { return viewModel->verifyCode(); });
    };
    m_stage = new StageView(std::move(setup), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);

    // A resend asks for a code, then restarts the cooldown, whatever the request's outcome.
    connect(m_resend, &QPushButton::clicked, viewModel, [viewModel] {
        ErrorBoundary::spawn(viewModel, QStringLiteral("Resend code"), [model = QPointer(viewModel)]() -> QCoro::Task<> {
            auto request = model->requestCode();
            co_await std::move(request);
            // The model can be destroyed while the request is awaited, and the QPointer is then
            // null.
            if (model)
                model->startResendCooldown();
        });
    });
    connect(m_field, &OTPField::codeChanged, viewModel, &OnboardingViewModel::setVerificationCode);
    connect(viewModel, &OnboardingViewModel::verificationCodeChanged, this, [this] {
        // Typing returns here through the model with an equal code. Without the comparison the
        // field would be set again during its own change.
        if (m_field->code() != m_viewModel->verificationCode())
            m_field->setCode(m_viewModel->verificationCode());
        refresh();
    });
    connect(viewModel, &OnboardingViewModel::isLoadingChanged, this, &VerifyEmailView::refresh);
    connect(viewModel, &OnboardingViewModel::resendCooldownChanged, this, &VerifyEmailView::refresh);
    presentOnboardingAlerts(this, viewModel, true);
    // The signals report only later changes, so the first state is set by hand once m_stage and
    // m_resend exist.
    refresh();
}

void VerifyEmailView::refresh()
{
    const bool loading = m_viewModel->isLoading();
    m_stage->setButtonText(loading ? QStringLiteral("Verifying...") : QStringLiteral("Continue"));
    // Blocks a second check while one is running, and a code that is still incomplete.
    m_stage->setButtonDisabled(loading || !OnboardingViewModel::isCompleteCode(m_viewModel->verificationCode()));
    m_resend->setText(resendLabel(m_viewModel->resendCooldown()));
    // Uses the same cooldown as the label, so the button comes back when the seconds disappear
    // from its text.
    m_resend->setEnabled(m_viewModel->resendCooldown() == 0 && !loading);
}

} // namespace ovrin
