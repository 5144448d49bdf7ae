#pragma once

#include "backend/KeychainItemStore.h"

#include <QMap>
#include <QPair>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace ovrin::test {

// A keychain in memory: for an account of a test's own without a keyring, for the older
// keychain in migration tests, and for a keyring that refuses writes (`addStatus`) or every
// call (`status`, as a keyring that is not there or failed), or that is locked (`locked`).
// Header only: tests that use it link the backend.
class MemoryItemStore : public KeychainItemStore {
public:
    QMap<QPair<QString, QString>, QByteArray> items;
    // Refuses adds (of the one account named in `refusedAccount`, else of every account).
    int addStatus = success;
    QString refusedAccount;
    int status = success;
    // The calls made, answered or not.
    int calls = 0;
    // Locked, its items are out of reach as a locked Secret Service's are through qtkeychain: a
    // copy finds none, a removal removes none and says it did, an add is refused. Its unlock
    // prompt is answered as `unlocksAtPrompt` says; `prompts` counts the times it was shown.
    bool locked = false;
    bool unlocksAtPrompt = true;
    int prompts = 0;

    QCoro::Task<int> add(QString service, QString account, QByteArray value) override
    {
        ++calls;
        if (status != success)
            co_return status;
        if (locked)
            co_return accessDenied;
        if (addStatus != success && (refusedAccount.isEmpty() || refusedAccount == account))
            co_return addStatus;
        if (items.contains({service, account}))
            co_return duplicateItem;
        items.insert({service, account}, value);
        co_return success;
    }
    QCoro::Task<CopyResult> copyMatching(QString service, QString account) override
    {
        ++calls;
        if (status != success)
            co_return CopyResult{status, std::nullopt};
        const auto it = items.constFind({service, account});
        if (locked || it == items.constEnd())
            co_return CopyResult{};
        co_return CopyResult{success, *it};
    }
    QCoro::Task<int> remove(QString service, QString account) override
    {
        ++calls;
        if (status != success)
            co_return status;
        if (locked)
            co_return success;
        co_return items.remove({service, account}) > 0 ? success : itemNotFound;
    }
    QCoro::Task<std::optional<int>> holds(QString service, QString account) override
    {
        ++calls;
        if (status != success)
            co_return status;
        if (items.contains({service, account}))
            co_return locked ? accessDenied : success;
        co_return locked ? keyringLocked : itemNotFound;
    }
    QCoro::Task<int> unlock(QString, QString) override
    {
        ++calls;
        if (status != success)
            co_return status;
        if (locked) {
            ++prompts;
            locked = !unlocksAtPrompt;
        }
        co_return locked ? accessDenied : success;
    }
};

// A keychain in memory whose calls, while it is held, wait until it is let go, as those of a
// keyring service that was stopped (kill -STOP) or hangs: also asked whether it answers at all,
// it says nothing until let go, unless its connection answers that for it (`answersWhileHeld`).
// Its unlock prompt can be held open too (`promptOpen`), as the person holds it.
class HeldItemStore : public MemoryItemStore {
public:
    ~HeldItemStore() override { letGo(); }

    bool held = false;
    bool answersWhileHeld = false;
    // The calls waiting now, and the times it was asked whether it answers.
    int waiting = 0;
    int asked = 0;

    QCoro::Task<int> add(QString service, QString account, QByteArray value) override
    {
        co_await pass();
        co_return co_await MemoryItemStore::add(service, account, value);
    }
    QCoro::Task<CopyResult> copyMatching(QString service, QString account) override
    {
        co_await pass();
        co_return co_await MemoryItemStore::copyMatching(service, account);
    }
    QCoro::Task<int> remove(QString service, QString account) override
    {
        co_await pass();
        co_return co_await MemoryItemStore::remove(service, account);
    }
    QCoro::Task<std::optional<int>> holds(QString service, QString account) override
    {
        co_await pass();
        co_return co_await MemoryItemStore::holds(service, account);
    }
    // Its unlock prompt stays open while `promptOpen`, however long, as it does for the person.
    bool promptOpen = false;
    QCoro::Task<int> unlock(QString service, QString account) override
    {
        ++waiting;
        while (promptOpen)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --waiting;
        co_return co_await MemoryItemStore::unlock(service, account);
    }
    // Lets go, and waits until none of its calls waits any more, so that none outlives it; whether
    // none does.
    bool letGo()
    {
        held = false;
        promptOpen = false;
        return QTest::qWaitFor([this] { return waiting == 0; }, 10000);
    }

    QCoro::Task<bool> answers() override
    {
        ++asked;
        if (!answersWhileHeld)
            co_await pass();
        co_return true;
    }

private:
    QCoro::Task<void> pass()
    {
        ++waiting;
        while (held)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --waiting;
    }
};

} // namespace ovrin::test
