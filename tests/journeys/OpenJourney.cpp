#include "Journey.h"

#include <QFile>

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

class ReplacedFileJourney : public Journey {};

// A presentation open with unsaved changes is deleted in a file manager and another is copied
// into its folder, where the system may give the copy the deleted file's inode: handed to the
// running Ovrin, the copy opens in a window of its own, and saving the first never touches it.
TEST_P(ReplacedFileJourney, ACopyGivenTheInodeOfADeletedPresentationOpensAsItself)
{
    signInEarlier();
    const QString alpha = openSamplePresentation(QStringLiteral("Alpha"));
    const QString source = work() + QStringLiteral("/Beta-src.ovrn");
    writeSamplePresentation(source, QStringLiteral("Beta"));
    enterSlidesMode(QStringLiteral("Alpha"));
    const QString window = QStringLiteral("Alpha");
    typeInto(waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window), window);
    desktop().type(QStringLiteral(" Kept."));
    waitUntil([&] { return desktop().activeWindowTitle() == QStringLiteral("Alpha*"); },
              QStringLiteral("the window marked as edited"));

    // Saved, then deleted in a file manager, then copies made: each takes the lowest free inode,
    // Alpha's once they have taken those below it, unless another program's new file takes it
    // first (then once more).
    const auto inodeOf = [](const QString& path) {
        return readCommand({QStringLiteral("stat"), QStringLiteral("-c"), QStringLiteral("%i"), path});
    };
    QString beta;
    for (int round = 0; round < 5 && beta.isEmpty(); ++round) {
        desktop().key(QStringLiteral("ctrl+s"));
        waitUntil([&] { return QFile::exists(alpha) && packageText(alpha).contains(QStringLiteral("Kept.")); },
                  QStringLiteral("Alpha saved"));
        const QString freed = inodeOf(alpha);
        ASSERT_TRUE(QFile::remove(alpha));
        for (int copy = 0; copy < 100 && beta.isEmpty(); ++copy) {
            const QString made = documents() + QStringLiteral("/Beta %1-%2.ovrn").arg(round).arg(copy);
            readCommand({QStringLiteral("cp"), source, made});
            if (inodeOf(made) == freed)
                beta = made;
        }
    }
    if (beta.isEmpty())
        GTEST_SKIP() << "other programs' new files took the freed inode";

    // Handed to the running Ovrin, the copy opens; Beta's window closed, Alpha's save writes
    // Alpha's file again, not the copy.
    EXPECT_EQ(launchAndWait({beta}), 0);
    waitForWindow(QStringLiteral("Beta"));
    desktop().key(QStringLiteral("alt+F4"));
    waitForWindow(QStringLiteral("Alpha"));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return QFile::exists(alpha) && packageText(alpha).contains(QStringLiteral("Kept.")); },
              QStringLiteral("Alpha's changes saved in %1").arg(alpha));
    EXPECT_EQ(packageText(beta), packageText(source));
}

OVRIN_JOURNEYS_ON(OpenJourney, Screen::laptop(), Screen::scale2());
// About files, not the screen: one screen is enough.
OVRIN_JOURNEYS_ON(ReplacedFileJourney, Screen::laptop());

} // namespace ovrin::journeys
