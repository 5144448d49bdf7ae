#pragma once

#include <QWidget>

class QPushButton;

namespace ovrin {

class OnboardingViewModel;
class OTPField;
class StageView;

// The access-code step: six boxes for the mailed code, Continue (enabled for a complete
// code) and the resend button, which waits out the cooldown.
class VerifyEmailView : public QWidget {
    Q_OBJECT

public:
    VerifyEmailView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent = nullptr);

    // "Resend Code", or "Resend Code (Ns)" while the cooldown runs.
    static QString resendLabel(qint64 cooldown);

    StageView* stage() const { return m_stage; }
    OTPField* codeField() const { return m_field; }
    QPushButton* resendButton() const { return m_resend; }

private:
    void refresh();

    OnboardingViewModel* m_viewModel;
    StageView* m_stage;
    OTPField* m_field;
    QPushButton* m_resend;
};

} // namespace ovrin
