#pragma once

#include "backend/KeychainItemStore.h"

#include <QMap>
#include <QPair>

namespace ovrin::test {

// A keychain in memory: for an account of a test's own without a keyring, for the older
// keychain in migration tests, and for a keyring that refuses writes (`addStatus`) or every
// call (`status`, as a keyring that is not there or stopped answering). Header only: tests
// that use it link the backend.
class MemoryItemStore : public KeychainItemStore {
public:
    QMap<QPair<QString, QString>, QByteArray> items;
    // Refuses adds (of the one account named in `refusedAccount`, else of every account).
    int addStatus = success;
    QString refusedAccount;
    int status = success;
    // The calls made, answered or not.
    int calls = 0;

    QCoro::Task<int> add(QString service, QString account, QByteArray value) override
    {
        ++calls;
        if (status != success)
            co_return status;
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
        if (it == items.constEnd())
            co_return CopyResult{};
        co_return CopyResult{success, *it};
    }
    QCoro::Task<int> remove(QString service, QString account) override
    {
        ++calls;
        if (status != success)
            co_return status;
        co_return items.remove({service, account}) > 0 ? success : itemNotFound;
    }
};

} // namespace ovrin::test
