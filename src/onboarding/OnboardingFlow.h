#pragma once

#include "onboarding/OnboardingViewModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ovrin {

// The onboarding window's root: it owns the view model and shows the current step's view
// over the dark backdrop, replacing it at once when the step changes. `onComplete` ends
// onboarding and runs at most once, however many ways lead to it.
class OnboardingFlow : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingFlow(std::function<void()> onComplete,
                            std::unique_ptr<OnboardingAccount> account = std::make_unique<AuthManagerAccount>(),
                            QWidget* parent = nullptr);

    OnboardingViewModel* viewModel() const { return m_viewModel; }
    QWidget* stepView() const { return m_stepView; }

    static constexpr double bodyFontSize = 15;
    static constexpr double memberCardWidth = 250;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showStep();
    void complete();

    std::function<void()> m_onComplete;
    bool m_completed = false;
    OnboardingViewModel* m_viewModel;
    QPointer<QWidget> m_stepView;
};

} // namespace ovrin
