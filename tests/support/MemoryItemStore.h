#pragma once

#include "backend/KeychainItemStore.h"

#include <QMap>
#include <QPair>

namespace ovrin::test {

// A keychain in memory: for an account of a test's own without a keyring, for the older
// keychain in migration tests, and for a keyring that refuses writes. Header only: tests
// that use it link the backend.
class MemoryItemStore : public KeychainItemStore {
public:
    QMap<QPair<QString, QString>, QByteArray> items;
    int addStatus = success;

    QCoro::Task<int> add(QString service, QString account, QByteArray value) override
    {
        if (addStatus != success)
            co_return addStatus;
        if (items.contains({service, account}))
            co_return duplicateItem;
        items.insert({service, account}, value);
        co_return success;
    }
    QCoro::Task<CopyResult> copyMatching(QString service, QString account) override
    {
        const auto it = items.constFind({service, account});
        if (it == items.constEnd())
            co_return CopyResult{};
        co_return CopyResult{success, *it};
    }
    QCoro::Task<void> remove(QString service, QString account) override
    {
        items.remove({service, account});
        co_return;
    }
};

} // namespace ovrin::test
