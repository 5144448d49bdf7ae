#pragma once

#include <QString>
#include <QUuid>

namespace ovrin {

// An alert of the onboarding steps; every alert shown has a fresh id, so two with the same
// texts are still two alerts. `showGoBack` offers the way back to the e-mail step.
struct OnboardingAlert {
    QUuid id;
    QString title;
    QString message;
    bool showGoBack = false;

    friend bool operator==(const OnboardingAlert&, const OnboardingAlert&) = default;
};

} // namespace ovrin
