#pragma once

class QWidget;

namespace ovrin {

class OnboardingViewModel;

// Shows the view model's alert while `view` lives: its title and message with "OK", or, where
// the step offers the way back and the alert asks for it, "Okay" and "Change Email" (which
// goes back to the e-mail step). Answering clears the alert.
void presentOnboardingAlerts(QWidget* view, OnboardingViewModel* viewModel, bool offersChangeEmail);

} // namespace ovrin
