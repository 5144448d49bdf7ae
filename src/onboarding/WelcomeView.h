#pragma once

#include <QWidget>

namespace ovrin {

class OnboardingViewModel;
class StageView;

// The first step: "Every great talk starts backstage" and "Start".
class WelcomeView : public QWidget {
    Q_OBJECT

public:
    WelcomeView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent = nullptr);
    StageView* stage() const { return m_stage; }

private:
    StageView* m_stage;
};

} // namespace ovrin
