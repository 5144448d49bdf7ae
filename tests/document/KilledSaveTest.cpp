#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/ProcessMark.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

using namespace ovrin;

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
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    constexpr int kRounds = 60;
    QMap<QString, int> titles;
    int roundsWithAPartialFile = 0;
    int mostPartialFiles = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess saver;
        saver.setStandardOutputFile(QProcess::nullDevice());
        saver.setReadChannel(QProcess::StandardError);
        saver.start(QStringLiteral(OVRIN_SAVE_LOOP), {paths.base(), destination});
        ASSERT_TRUE(saver.waitForStarted());
        QByteArray said;
        while (!said.contains("saving")) {
            ASSERT_TRUE(saver.waitForReadyRead(10000)) << "round " << round;
            said += saver.readAll();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished());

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

    // The next start-up removes what the killed processes left in the private folder.
    AppPaths::removeLeftoversOfEndedProcesses();
    const QStringList privateEntries =
        QDir(AppPaths::privateFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(privateEntries, QStringList{QStringLiteral("OvrinImages")});
    const QStringList pictureFolders =
        QDir(AppPaths::imagesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(pictureFolders, QStringList{QStringLiteral("run-") + ProcessMark::own()});

    std::cout << "[ KILLS    ] " << kRounds << " kills (seed " << seed << "): " << roundsWithAPartialFile
              << " left a partial file, never more than " << mostPartialFiles << "; the file read as";
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        std::cout << ' ' << it.key().toStdString() << " x" << it.value();
    std::cout << std::endl;
}
