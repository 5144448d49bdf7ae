#pragma once

#include <QWidget>

class QAbstractButton;

namespace ovrin {

class OnboardingViewModel;
class SingleLineTextField;
class StageView;

// The e-mail step: the address, a short privacy note with the link to the privacy page, and
// Continue, which asks for an access code. Continue is enabled for any text holding "@" and
// "."; the full check is the account's.
class FillEmailView : public QWidget {
    Q_OBJECT

public:
    FillEmailView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent = nullptr);

    // The shape test that enables Continue: both characters anywhere, nothing trimmed.
    static bool looksLikeEmail(const QString& email);

    StageView* stage() const { return m_stage; }
    SingleLineTextField* emailField() const { return m_field; }
    QAbstractButton* policyButton() const { return m_policy; }
    bool isPolicyButtonHovered() const { return m_policyHovered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void openPrivacyPolicy();

    OnboardingViewModel* m_viewModel;
    StageView* m_stage;
    SingleLineTextField* m_field;
    QAbstractButton* m_policy;
    bool m_policyHovered = false;
};

} // namespace ovrin
