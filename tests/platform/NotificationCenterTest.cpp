#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace ovrin;

TEST(NotificationCenter, DeliversUserInfoToObserversOfThatName)
{
    NotificationCenter center;
    QObject owner;
    QList<QVariantMap> received;
    center.observe(QStringLiteral("app.ovrin.Ovrin.commandSave"), &owner,
                   [&](const QVariantMap& info) { received.append(info); });

    center.post(QStringLiteral("app.ovrin.Ovrin.commandSave"), {{QStringLiteral("presentationId"), QStringLiteral("A")}});
    center.post(QStringLiteral("app.ovrin.Ovrin.commandUndo"), {{QStringLiteral("presentationId"), QStringLiteral("B")}});
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].value(QStringLiteral("presentationId")).toString(), QStringLiteral("A"));
}

TEST(NotificationCenter, StopsDeliveringWhenTheObserverIsGone)
{
    NotificationCenter center;
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    center.observe(QStringLiteral("n"), owner.get(), [&](const QVariantMap&) { ++calls; });
    center.post(QStringLiteral("n"));
    owner.reset();
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);

    QObject other;
    center.observe(QStringLiteral("n"), &other, [&](const QVariantMap&) { ++calls; });
    center.removeObserver(&other);
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostsFromAnotherThreadArriveOnTheGuiThread)
{
    NotificationCenter center;
    QObject owner;
    QThread* deliveredOn = nullptr;
    center.observe(QStringLiteral("n"), &owner, [&](const QVariantMap&) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post(QStringLiteral("n")); }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 10000));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}
