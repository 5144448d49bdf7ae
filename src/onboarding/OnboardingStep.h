#pragma once

#include <QList>

namespace ovrin {

// The steps of the onboarding window, in the order `advance` walks them.
enum class OnboardingStep { welcome, email, code, name, badge, upcoming };

inline const QList<OnboardingStep> allOnboardingSteps{OnboardingStep::welcome, OnboardingStep::email,
                                                      OnboardingStep::code,    OnboardingStep::name,
                                                      OnboardingStep::badge,   OnboardingStep::upcoming};

} // namespace ovrin
