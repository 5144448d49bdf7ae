#pragma once

#include <QWidget>

namespace ovrin {

class OnboardingViewModel;
class SingleLineTextField;
class StageView;

// The name step of a new account: the display name, and Continue, which completes the
// account's profile. Any non-empty name counts, spaces too.
class FillNameView : public QWidget {
    Q_OBJECT

public:
    FillNameView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent = nullptr);

    StageView* stage() const { return m_stage; }
    SingleLineTextField* nameField() const { return m_field; }

private:
    void refresh();

    OnboardingViewModel* m_viewModel;
    StageView* m_stage;
    SingleLineTextField* m_field;
};

} // namespace ovrin
