#include "director/ArcDraftStorageService.h"
#include "platform/Defaults.h"
#include "platform/Json.h"
#include "platform/WholeFile.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace ovrin;
using namespace ovrin::test;

TEST(ArcDraftStorage, DraftsAreKeptPerPresentationAndTheOlderKeyIsTakenOver)
{
    ScopedDefaults defaults;
    ArcDraftStorageService& store = ArcDraftStorageService::shared();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QString currentKey = "app.ovrin.arcDraft." + json::uuidText(first);
    const QString olderKey = "app.ovrin.brainDump." + json::uuidText(first);

    EXPECT_FALSE(store.load(first));
    store.clear(first); // nothing to clear

    // An empty draft is a draft, and the older key is not looked at.
    defaults.store().setString(olderKey, "older thoughts");
    store.save("", first);
    EXPECT_EQ(store.load(first), "");
    store.save(" raw\nthoughts ", second);
    EXPECT_EQ(store.load(second), " raw\nthoughts ");
    EXPECT_EQ(defaults.store().stringValue("app.ovrin.arcDraft." + json::uuidText(second)), " raw\nthoughts ");

    // Only an older value: taken over, and kept until clear.
    defaults.store().remove(currentKey);
    EXPECT_EQ(store.load(first), "older thoughts");
    EXPECT_EQ(defaults.store().stringValue(currentKey), "older thoughts");
    store.save("newer", first);
    EXPECT_EQ(store.load(first), "newer");
    EXPECT_EQ(defaults.store().stringValue(olderKey), "older thoughts");

    store.clear(first);
    EXPECT_FALSE(defaults.store().contains(currentKey));
    EXPECT_FALSE(defaults.store().contains(olderKey));
    EXPECT_FALSE(store.load(first));
    EXPECT_EQ(store.load(second), " raw\nthoughts ");
}

// A draft typed key by key reaches the disk in a few writes, none of them on the GUI thread, and
// the last keys are there both soon after the typing stops and after the quit.
TEST(ArcDraftStorage, TypingInTheDraftWritesInAFewBatchesOffTheGuiThread)
{
    struct Writes {
        QMutex lock;
        int count = 0;
        int onGuiThread = 0;
    };
    const auto writes = std::make_shared<Writes>();
    WholeFile::setBeforeSyncForTesting([writes] {
        const QMutexLocker locked(&writes->lock);
        ++writes->count;
        writes->onGuiThread += QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    const auto unhook = qScopeGuard([] { WholeFile::setBeforeSyncForTesting({}); });
    const auto counted = [&] {
        const QMutexLocker locked(&writes->lock);
        return std::pair{writes->count, writes->onGuiThread};
    };

    for (const bool quitAtOnce : {false, true}) {
        SCOPED_TRACE(quitAtOnce);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("defaults.ini"));
        Defaults defaults(path);
        ArcDraftStorageService drafts(&defaults);
        const QUuid id = QUuid::createUuid();
        const auto draftOnDisk = [&] { return Defaults(path).stringValue(ArcDraftStorageService::keyPrefix + json::uuidText(id)); };
        const auto [before, beforeOnGui] = counted();

        // 200 keys at a brisk typist's pace, each handled as the event loop hands it over.
        QString typed;
        QElapsedTimer typing;
        typing.start();
        QTimer key;
        key.setInterval(8);
        QObject::connect(&key, &QTimer::timeout, [&] {
            typed += QChar(char16_t(u'a' + typed.size() % 26));
            drafts.save(typed, id);
            if (typed.size() == 200)
                key.stop();
        });
        key.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return typed.size() == 200; }, 60000));
        const qint64 typingTime = typing.elapsed();

        if (quitAtOnce)
            defaults.syncAtTheEnd();
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return draftOnDisk() == typed; }, 10000));
        EXPECT_EQ(draftOnDisk(), typed);
        const auto [after, afterOnGui] = counted();
        EXPECT_EQ(afterOnGui, beforeOnGui) << "a write on the GUI thread";
        // About one a second while typing, then the last keys.
        EXPECT_LE(after - before, typingTime / Defaults::batchInterval.count() + 2) << typingTime << " ms of typing";
    }
}
