#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace ovrin {

// Generic-password items keyed by service and account: add (never overwriting), copy the
// value of the matching item, delete. Statuses follow the keychain's numbering: 0 for success,
// negative numbers for failures.
class KeychainItemStore {
public:
    static constexpr int success = 0;
    // An item with the same service and account exists already; it was left unchanged.
    static constexpr int duplicateItem = -25299;
    static constexpr int itemNotFound = -25300;
    // No keyring service runs (no session bus, or no Secret Service on it).
    static constexpr int notAvailable = -25291;
    // The keyring refused (locked, and its unlock was cancelled or failed, or access was denied).
    static constexpr int accessDenied = -25293;
    // Any other failure of a running keyring service.
    static constexpr int failed = -26276;
    // The keyring service did not answer in time (stopped, or hung): a status of Ovrin's own,
    // which no keychain gives.
    static constexpr int notAnswering = -26277;
    // The keyring that would hold an item is locked: it shows none, but may hold one out of
    // sight, and takes none until it is unlocked. A status of Ovrin's own.
    static constexpr int keyringLocked = -26278;

    // How long a keyring call is waited for before the service is asked whether it answers at
    // all, and how long that question is waited for: one that answers neither is not waited for
    // any more, and one that says it answers is given as long once more, and no longer (a hung
    // service may still answer that question from its connection's own thread). Only its unlock
    // prompt, known to be open, is waited for as long as the person takes (see unlock()).
    static constexpr std::chrono::milliseconds patience{2500};

    struct CopyResult {
        int status = itemNotFound;
        std::optional<QByteArray> value;
    };

    virtual ~KeychainItemStore() = default;

    virtual QCoro::Task<int> add(QString service, QString account, QByteArray value) = 0;
    virtual QCoro::Task<CopyResult> copyMatching(QString service, QString account) = 0;
    // Deletes the matching item if there is one: success or itemNotFound, else why not.
    virtual QCoro::Task<int> remove(QString service, QString account) = 0;
    // Whether the keyring service answers at all now, asked of the service itself rather than
    // of its items. Within `patience` or not at all; a store that is no service always answers.
    virtual QCoro::Task<bool> answers();
    // What the keyring holds for the account, asked of the service without unlocking anything or
    // reading a value: success where an item is within reach, accessDenied where one is locked
    // away, keyringLocked where none shows but the keyring that would hold one is locked, and
    // itemNotFound only where none is there and that keyring is unlocked; else why the service
    // could not be asked. None where the keyring cannot be looked into but through its calls,
    // which then open it themselves and say when they could not (a KDE wallet reached directly).
    virtual QCoro::Task<std::optional<int>> holds(QString service, QString account);
    // Asks the person, at the keyring's own prompt, to unlock what keeps the account's items (and
    // the keyring that takes them) locked, and waits as long as that prompt is open: success once
    // nothing of it is locked, accessDenied where the prompt was dismissed, else why the service
    // could not be asked.
    virtual QCoro::Task<int> unlock(QString service, QString account);
};

// The Secret Service of the desktop session (through qtkeychain). Nothing is ever written
// anywhere else: when no Secret Service answers, the operations fail, with notAvailable when
// none runs on the session bus.
class SecretServiceItemStore : public KeychainItemStore {
public:
    QCoro::Task<int> add(QString service, QString account, QByteArray value) override;
    QCoro::Task<CopyResult> copyMatching(QString service, QString account) override;
    QCoro::Task<int> remove(QString service, QString account) override;
    QCoro::Task<bool> answers() override;
    QCoro::Task<std::optional<int>> holds(QString service, QString account) override;
    QCoro::Task<int> unlock(QString service, QString account) override;

    // The store the application uses. A test stands in a slower or failing store of its own
    // with ScopedShared<SecretServiceItemStore>.
    static SecretServiceItemStore& shared();
};

// The older keychain that credentials were once moved out of. This platform never had one:
// it holds nothing and accepts nothing.
class EmptyItemStore : public KeychainItemStore {
public:
    QCoro::Task<int> add(QString service, QString account, QByteArray value) override;
    QCoro::Task<CopyResult> copyMatching(QString service, QString account) override;
    QCoro::Task<int> remove(QString service, QString account) override;
    QCoro::Task<std::optional<int>> holds(QString service, QString account) override;

    static EmptyItemStore& shared();
};

} // namespace ovrin
