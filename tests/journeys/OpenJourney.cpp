#include "Journey.h"

namespace ovrin::journeys {

class OpenJourney : public Journey {};

// A signed-in user opens presentations three ways: the launcher's "Open File" tile, the
// editor's File > Open..., and a file handed to `ovrin` while it runs (as a file manager does).
TEST_P(OpenJourney, OpenFromTheLauncherTheFileMenuAndASecondStart)
{
    signInEarlier();
    const QString alpha = documents() + QStringLiteral("/Alpha.ovrn");
    const QString beta = documents() + QStringLiteral("/Beta.ovrn");
    const QString gamma = documents() + QStringLiteral("/Gamma.ovrn");
    writeSamplePresentation(alpha, QStringLiteral("Alpha"));
    writeSamplePresentation(beta, QStringLiteral("Beta"));
    writeSamplePresentation(gamma, QStringLiteral("Gamma"));
    launch();

    const auto openThroughTheDialog = [this](const QString& path) {
        // The dialog's title is the desktop's own; it is the window in front.
        const Accessible name = waitFor(QStringLiteral("text"), QStringLiteral("File name:"));
        desktop().click(name.centre());
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(path);
        desktop().key(QStringLiteral("Return"));
    };

    click(QStringLiteral("push button"), QStringLiteral("Open File"), QStringLiteral("Ovrin"));
    openThroughTheDialog(alpha);
    waitForWindow(QStringLiteral("Alpha"));

    chooseMenuItem(QStringLiteral("Alpha"), QStringLiteral("File"), QStringLiteral("Open..."));
    openThroughTheDialog(beta);
    waitForWindow(QStringLiteral("Beta"));

    // A second start hands its file to the running Ovrin and ends.
    EXPECT_EQ(launchAndWait({gamma}), 0);
    waitForWindow(QStringLiteral("Gamma"));
    const QStringList titles = desktop().windowTitles();
    EXPECT_TRUE(titles.contains(QStringLiteral("Alpha")) && titles.contains(QStringLiteral("Beta")))
        << qPrintable(titles.join(QStringLiteral(" | ")));
}

OVRIN_JOURNEYS_ON(OpenJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
