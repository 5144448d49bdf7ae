#include "Journey.h"

namespace ovrin::journeys {

class FirstLaunchJourney : public Journey {};

// A new user starts Ovrin for the first time: the welcome animation, then onboarding with
// their e-mail, the access code the backend sends, their name, their badge and their next
// talk; Ovrin starts itself again, signed in, and shows the launcher.
TEST_P(FirstLaunchJourney, FirstLaunchSignsInThroughOnboardingAndRelaunchesIntoTheLauncher)
{
    launch();
    waitForLog(QStringLiteral("[AppDelegate] First launch - starting animation"));
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    onboardUpToTheBadge(QStringLiteral("ada@example.com"), QStringLiteral("Ada Lovelace"));

    waitFor(QStringLiteral("label"), QStringLiteral("Here’s your badge."));
    waitFor(QString(), QStringLiteral("Ada Lovelace"));
    click(QStringLiteral("push button"), QStringLiteral("Continue"));

    waitFor(QStringLiteral("label"), QStringLiteral("So, when are you speaking?"));
    type(QStringLiteral("Launch talk"), click(QStringLiteral("text"), QStringLiteral("A pitch, a class, a talk…")));
    click(QStringLiteral("push button"), QStringLiteral("Save & remind me"));

    // Ovrin starts again by itself and finds the stored sign-in.
    waitForLog(QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: ada@example.com"));
    waitForLog(QStringLiteral("[CommandCoordinator] Registered launcher window"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Open File"));
    waitForWindow(QStringLiteral("Ovrin"));

    const QStringList requests = backendRequests();
    for (const QString& request : {QStringLiteral("POST /auth/request-code 200"), QStringLiteral("POST /auth/verify 200"),
                                   QStringLiteral("PUT /auth/profile 200"), QStringLiteral("POST /reminders/schedule 200")})
        EXPECT_TRUE(requests.contains(request)) << "the backend never answered " << qPrintable(request) << "; it saw:\n"
                                                << qPrintable(requests.join(QLatin1Char('\n')));
}

OVRIN_JOURNEYS_ON(FirstLaunchJourney, Screen::desktop(), Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
