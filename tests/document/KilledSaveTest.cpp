#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/ProcessMark.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

using namespace ovrin;

namespace {

// Reads the process's standard error into `said` until it holds `word` after `from`; false
// when the process says nothing for a long while.
bool awaitSaid(QProcess& process, QByteArray& said, const QByteArray& word, qsizetype from = 0)
{
    while (said.indexOf(word, from) < 0) {
        if (!process.waitForReadyRead(60000))
            return false;
        said += process.readAll();
    }
    return true;
}

// Names as failures print them.
std::string listed(const QStringList& names)
{
    return '{' + names.join(QStringLiteral(", ")).toStdString() + '}';
}

} // namespace

// A process that saves in a loop is killed again and again at varied moments of its saves.
TEST(KilledSave, LeavesTheOldOrNewFileAtMostOnePartialFileAndNoWorkFolderAfterStartUp)
{
    test::ScopedAppPaths paths;
    QTemporaryDir outside;
    const QString destination = outside.filePath(QStringLiteral("killed.ovrn"));
    Presentation old;
    old.id = QUuid::createUuid();
    old.title = QStringLiteral("old");
    OvrnFileManager::savePresentation(old, QUrl::fromLocalFile(destination));

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> fractionOfASave(0, 1);
    constexpr int kRounds = 60;
    // How long one save takes, measured as the rounds go: on a loaded machine a save takes far
    // longer than on an idle one, and the kills must still fall at varied moments of it.
    qint64 saveMicroseconds = 30000;
    QMap<QString, int> titles;
    QStringList saverMarks;
    int roundsWithAPartialFile = 0;
    int mostPartialFiles = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess saver;
        saver.setStandardOutputFile(QProcess::nullDevice());
        saver.setReadChannel(QProcess::StandardError);
        saver.start(QStringLiteral(OVRIN_SAVE_LOOP), {paths.base(), destination});
        ASSERT_TRUE(saver.waitForStarted());
        QByteArray said;
        ASSERT_TRUE(awaitSaid(saver, said, "saving")) << "round " << round;
        saverMarks.append(ProcessMark::of(saver.processId()));
        // Every fourth round the first save ends before the kill, so later saves, which replace
        // a file the saver itself wrote, are killed too, and the file is seen replaced.
        if (round % 4 == 3) {
            QElapsedTimer saving;
            saving.start();
            ASSERT_TRUE(awaitSaid(saver, said, "saved")) << "round " << round;
            saveMicroseconds = saving.nsecsElapsed() / 1000;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(fractionOfASave(random) * saveMicroseconds)));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(60000));

        const QStringList partials =
            QDir(outside.path()).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden);
        mostPartialFiles = qMax(mostPartialFiles, int(partials.size()));
        roundsWithAPartialFile += partials.isEmpty() ? 0 : 1;
        EXPECT_LE(partials.size(), 1) << "round " << round << ", seed " << seed;
        try {
            const QString title = OvrnFileManager::loadPresentation(QUrl::fromLocalFile(destination)).title;
            ++titles[title];
            EXPECT_TRUE(title == u"old" || title == u"first" || title == u"second") << title.toStdString();
        } catch (const Error& e) {
            ADD_FAILURE() << "round " << round << ", seed " << seed << ": " << e.message().toStdString();
        }
    }
    EXPECT_GT(kRounds - titles.value(QStringLiteral("old")), 0) << "no save was ever seen to replace the file";

    // Each saver made its folder of pictures before it said "saving", and was killed with it.
    const QString ownPictures = QStringLiteral("run-") + ProcessMark::own();
    QStringList left = QDir(AppPaths::imagesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& mark : saverMarks)
        EXPECT_TRUE(left.contains(QStringLiteral("run-") + mark)) << "no folder of pictures of the saver " << mark.toStdString();

    // The next start-up removes what the killed processes left in the private folders. What
    // stays is this process's own folder of pictures: it read them from the saved file.
    AppPaths::removeLeftoversOfEndedProcesses();
    const QStringList privateEntries =
        QDir(AppPaths::privateFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(listed(privateEntries), "{}");
    left = QDir(AppPaths::imagesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(listed(left), listed({ownPictures}));

    std::cout << "[ KILLS    ] " << kRounds << " kills (seed " << seed << "): " << roundsWithAPartialFile
              << " left a partial file, never more than " << mostPartialFiles << "; the file read as";
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        std::cout << ' ' << it.key().toStdString() << " x" << it.value();
    std::cout << "; a save took " << saveMicroseconds / 1000 << " ms" << std::endl;
}
