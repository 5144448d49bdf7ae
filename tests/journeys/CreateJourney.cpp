#include "Journey.h"

#include <QFileInfo>

namespace ovrin::journeys {

class CreateJourney : public Journey {};

namespace {

// `unzip -t` checks every entry of the package against its checksum.
void expectSoundPackage(const QString& path)
{
    int status = -1;
    const QString report = Journey::readCommand({QStringLiteral("unzip"), QStringLiteral("-t"), path}, &status);
    EXPECT_EQ(status, 0) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("No errors detected"))) << qPrintable(report);
}

} // namespace

// A signed-in user creates a presentation from the launcher's "Create New", and another from
// the editor's File menu: the wizard, the save dialog, a package on disk, its editor window.
TEST_P(CreateJourney, CreateNewFromTheLauncherAndFromTheFileMenu)
{
    signInEarlier();
    launch();
    click(QStringLiteral("push button"), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
    const QString first = documents() + QStringLiteral("/Ship It.ovrn");
    createPresentation(QStringLiteral("Ship It"), first);
    expectSoundPackage(first);
    waitForWindow(QStringLiteral("Ship It"));
    waitForLog(QStringLiteral("Registered document window"));

    chooseMenuItem(QStringLiteral("Ship It"), QStringLiteral("File"), QStringLiteral("New Presentation"));
    const QString second = documents() + QStringLiteral("/Second Act.ovrn");
    createPresentation(QStringLiteral("Second Act"), second);
    expectSoundPackage(second);
    waitForWindow(QStringLiteral("Second Act"));
    waitForLog(QStringLiteral("Registered document window"), 2);
    EXPECT_TRUE(desktop().windowTitles().contains(QStringLiteral("Ship It")));
}

OVRIN_JOURNEYS_ON(CreateJourney, Screen::desktop(), Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
