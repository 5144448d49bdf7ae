/*
 * Stores, reads, moves and deletes a sign-in as two keyring items, a token and a user record, and
 * keeps flags and a copy of the user record in the defaults. Keyring operations other than the
 * unlock prompt go through answered(), which bounds the wait and turns silence into a notAnswering
 * status. Public calls that wait for the keyring hand a copy of the store to a static coroutine,
 * so the work goes on without the object it began from. The start-up load ties the parts together:
 * it first finishes a pending sign-out, then reads the current keyring, then, until the migration
 * flag is set, the legacy one. A sign-out sets its pending flag before it deletes anything and
 * clears it only after a second look finds the items gone.
 */
#include "backend/CredentialStore.h"

#include "platform/Defaults.h"
#include "platform/Log.h"

#include <QObject>
#include <QPointer>
#include <QStringDecoder>

#include <QCoro/QCoroSignal>

#include <memory>

namespace ovrin {

namespace {

// Where a keyring call that goes on by itself hands its answer to whoever still waits for it.
class KeyringAnswer : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Carries no value: the result is stored in the shared state before this is emitted, and the
    // waiter reads it from there.
    void came();
};

// A keyring call under way: it runs to its end whether or not it is still waited for, and keeps
// what it answered where a waiter finds it.
template <typename Result>
class Pending {
public:
    // The call has already begun when it arrives here, since a QCoro task runs from the moment it
    // is created. What is set up here is only who receives its result.
    explicit Pending(QCoro::Task<Result> call)
        : m_state(std::make_shared<State>())
    {
        // Set before deliver() starts, because a call that has already ended makes deliver() run
        // straight through in this constructor. No one listens to the signal at that point, but
        // the result is stored and cameWithin() finds it.
        m_state->waiter = &m_answer;
        // Not awaited: it ends (and goes) by itself, holding what it writes into.
        deliver(std::move(call), m_state);
    }
    // The state points at this object's own m_answer, so a copy would share a state that signals
    // the other object. Deleting the copy operations also leaves the class without a move.
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // Whether the answer is there, waiting for it at most `bound`.
    QCoro::Task<bool> cameWithin(std::chrono::milliseconds bound)
    {
        // A signal emitted before the wait began would be missed, so a result that is already
        // there must skip the wait, or the whole bound would pass for nothing.
        if (!m_state->result) {
            auto came = qCoro(&m_answer, &KeyringAnswer::came, bound);
            co_await std::move(came);
        }
        // Decided by the state and not by what ended the wait: a timeout gives false here unless a
        // result is stored by now. It can be asked again later with a new bound, as answered()
        // does.
        co_return m_state->result.has_value();
    }
    bool hasResult() const { return m_state->result.has_value(); }
    // Needs a stored result, so call it only after cameWithin() or hasResult() gave true. It moves
    // the value out but hasResult() stays true, so take it once.
    Result take() { return std::move(*m_state->result); }

private:
    // Owned jointly by the Pending and the running deliver(), so whichever ends last frees it. The
    // QPointer turns null when the Pending, and m_answer with it, is destroyed; a late result is
    // then stored and signalled to no one.
    struct State {
        std::optional<Result> result;
        QPointer<KeyringAnswer> waiter;
    };
    // Static and with its parameters by value, so the coroutine's frame holds the task and a share
    // of the state and touches nothing of the Pending, which may be gone by the time the call
    // ends.
    static QCoro::Task<void> deliver(QCoro::Task<Result> call, std::shared_ptr<State> state)
    {
        Result result = co_await std::move(call);
        // Stored before the signal, since a waiter that wakes on it looks for the result at once.
        state->result = std::move(result);
        if (state->waiter)
            Q_EMIT state->waiter->came();
    }

    KeyringAnswer m_answer;
    std::shared_ptr<State> m_state;
};

// The keyring's answer to the call, or none once it has not answered within the patience, nor
// within as long again after saying, asked then within as long, that it answers at all. No call
// made here opens an unlock prompt (unlock() does, and is waited for apart), so a service that
// says it answers and still does not (a hung one whose connection answers for it) is given up
// on as well.
template <typename Result>
QCoro::Task<std::optional<Result>> answered(KeychainItemStore& keychain, QCoro::Task<Result> call,
                                            std::chrono::milliseconds patience)
{
    // Lives in this coroutine's frame. Returning without an answer destroys it, but the keyring
    // call itself goes on and may still take effect.
    Pending<Result> pending(std::move(call));
    auto waiting = pending.cameWithin(patience);
    if (co_await std::move(waiting))
        co_return pending.take();
    // The first call is still under way while this second one asks whether the service answers.
    // With a patience of 1000 ms, the three waits here add up to about 3000 ms at most: the call,
    // this question, then the call once more.
    Pending<bool> asking(keychain.answers());
    auto askingWithin = asking.cameWithin(patience);
    const bool heard = co_await std::move(askingWithin);
    // The call may have ended while the service was asked.
    if (pending.hasResult())
        co_return pending.take();
    // take() is reached only when an answer was heard, as it needs a stored result. Silence and an
    // answer of false both end the wait here, after two spans of patience at most.
    if (!heard || !asking.take())
        co_return std::nullopt;
    // Waits again for the same call and does not issue it anew, so a slow add or removal is not
    // sent twice.
    auto waitingOnce = pending.cameWithin(patience);
    if (co_await std::move(waitingOnce))
        co_return pending.take();
    co_return std::nullopt;
}

// Gives none for bytes that are not whole UTF-8, so that a damaged token is not passed on with
// replacement characters in it. The bytes C3 A9 give one letter; C3 alone gives none.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // hold it back for a next block that does not come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object, and converting it to QString is what runs the decoder. With
    // auto here, hasError() below would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// The keyrings are held by reference and the keys by value, so each copy of the store reaches the
// same two keyrings with its own set of keys.
CredentialStore::CredentialStore(KeychainItemStore& current, KeychainItemStore& legacy, Keys keys,
                                 std::chrono::milliseconds patience)
    : m_current(current)
    , m_legacy(legacy)
    , m_keys(std::move(keys))
    , m_patience(patience)
{
}

// A notAnswering result does not mean that nothing was stored: the call goes on by itself and may
// still add the item afterwards.
QCoro::Task<int> CredentialStore::add(KeychainItemStore& keychain, const QString& account, const QByteArray& value) const
{
    auto adding = answered(keychain, keychain.add(m_keys.keychainServiceName, account, value), m_patience);
    const std::optional<int> status = co_await std::move(adding);
    co_return status.value_or(KeychainItemStore::notAnswering);
}

// Without an answer the result carries notAnswering and no value, so callers check one status for
// both a failure and silence.
QCoro::Task<KeychainItemStore::CopyResult> CredentialStore::copy(KeychainItemStore& keychain, const QString& account) const
{
    auto copying = answered(keychain, keychain.copyMatching(m_keys.keychainServiceName, account), m_patience);
    std::optional<KeychainItemStore::CopyResult> result = co_await std::move(copying);
    co_return result ? std::move(*result) : KeychainItemStore::CopyResult{KeychainItemStore::notAnswering, std::nullopt};
}

// As with add(), notAnswering leaves open whether the item goes after all.
QCoro::Task<int> CredentialStore::remove(KeychainItemStore& keychain, const QString& account) const
{
    auto removing = answered(keychain, keychain.remove(m_keys.keychainServiceName, account), m_patience);
    const std::optional<int> status = co_await std::move(removing);
    co_return status.value_or(KeychainItemStore::notAnswering);
}

// Two layers of optional meet here. The outer one is empty when the call was not answered, which
// becomes notAnswering; the inner one is empty when the keyring cannot be looked into, and that is
// passed on as none for reach() and confirmGone() to handle.
QCoro::Task<std::optional<int>> CredentialStore::look(KeychainItemStore& keychain, const QString& account) const
{
    auto looking = answered(keychain, keychain.holds(m_keys.keychainServiceName, account), m_patience);
    const std::optional<std::optional<int>> held = co_await std::move(looking);
    co_return held ? *held : std::optional<int>(KeychainItemStore::notAnswering);
}

// Success here means that the call may go ahead, not that an item exists: itemNotFound gives
// success too, and the call that follows finds that out for itself.
QCoro::Task<int> CredentialStore::reach(KeychainItemStore& keychain, const QString& account, bool toChange) const
{
    auto looking = look(keychain, account);
    const std::optional<int> held = co_await std::move(looking);
    // A keyring that cannot be looked into opens at its calls.
    if (!held || *held == KeychainItemStore::success || *held == KeychainItemStore::itemNotFound)
        co_return KeychainItemStore::success;
    // Reading, a locked keyring that shows none is not asked to open: someone who keeps no
    // sign-in there is not asked for its password at every start.
    if (*held == KeychainItemStore::keyringLocked && !toChange)
        co_return KeychainItemStore::success;
    // Only the two locked statuses lead to a prompt. Something like notAnswering goes straight
    // back, so the person is not asked to unlock a keyring that would not reply.
    if (*held != KeychainItemStore::accessDenied && *held != KeychainItemStore::keyringLocked)
        co_return *held;
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] The keyring is locked; asking to unlock it");
    // Called without answered() and its time limit, because a person typing a password may take
    // far longer than the patience allows. The caller therefore waits until unlock() itself ends.
    auto unlocking = keychain.unlock(m_keys.keychainServiceName, account);
    co_return co_await std::move(unlocking);
}

// The copy of the store is made in this call, before it returns, so this object may be destroyed
// while the returned task still runs.
QCoro::Task<int> CredentialStore::saveCredentials(QString token, AuthenticatedUser user)
{
    return save(*this, std::move(token), std::move(user));
}

QCoro::Task<int> CredentialStore::save(CredentialStore store, QString token, AuthenticatedUser user)
{
    // The first call tells whether the keyring works at all.
    auto clearing = removeAll(store);
    // Clearing covers both keyrings and both items, so the adds below start from empty accounts
    // and no older sign-in is left in the legacy keyring. Having found nothing to delete is no
    // failure.
    const int cleared = co_await std::move(clearing);
    if (cleared != KeychainItemStore::success && cleared != KeychainItemStore::itemNotFound) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: %1").arg(cleared);
        co_return cleared;
    }

    auto addingToken = store.add(store.m_current, store.m_keys.tokenKey, token.toUtf8());
    const int tokenStatus = co_await std::move(addingToken);
    // Here duplicateItem is a failure, unlike in migrate(): the accounts were just cleared, and an
    // item that is still there may belong to another sign-in.
    if (tokenStatus != KeychainItemStore::success) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: %1").arg(tokenStatus);
        co_return tokenStatus;
    }
    auto addingUser = store.add(store.m_current, store.m_keys.userKey, user.toStoredJson());
    const int userStatus = co_await std::move(addingUser);
    if (userStatus != KeychainItemStore::success) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain: %1").arg(userStatus);
        // Half a sign-in would be found by no later start: none is left behind.
        auto removingToken = store.remove(store.m_current, store.m_keys.tokenKey);
        // The outcome of this removal is dropped: the caller is told why the user record was not
        // stored, which is the failure that matters to it.
        co_await std::move(removingToken);
        co_return userStatus;
    }
    // The legacy keyring was emptied by the clearing above, so later starts have nothing to look
    // for there. Set only after both adds succeeded.
    Defaults::shared().setBool(store.m_keys.keychainMigrationKey, true);
    // This sign-in replaced whatever a sign-out left behind: no later start deletes it.
    Defaults::shared().remove(store.m_keys.signOutPendingKey);
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Saved credentials to Data Protection keychain");
    co_return KeychainItemStore::success;
}

// The case for failed leaves the switch for the general text at the end. There is no default, so a
// compiler that warns about unhandled enumerators points here when a new problem is added.
QString CredentialStore::notRememberedText(AuthState::KeyringProblem problem)
{
    const QString lasts = QStringLiteral(
        "You are signed in until Ovrin quits; the next time it starts it will ask for a new access code.");
    switch (problem) {
    case AuthState::KeyringProblem::notRunning:
        return QStringLiteral("No keyring service is running, so Ovrin cannot store your sign-in. ") + lasts
               + QStringLiteral("\n\nTo stay signed in, start a keyring service in your session, such as GNOME "
                                "Keyring (gnome-keyring-daemon) or KWallet, before you start Ovrin.");
    case AuthState::KeyringProblem::locked:
        return QStringLiteral("Your keyring is locked and was not unlocked, so Ovrin cannot store your sign-in. ")
               + lasts
               + QStringLiteral("\n\nTo stay signed in, unlock the keyring when you are asked to (or unlock it with "
                                "your keyring tool, such as Passwords and Keys or KWalletManager) before you sign in.");
    case AuthState::KeyringProblem::notAnswering:
        return QStringLiteral("Your keyring service did not answer, so Ovrin cannot store your sign-in. ") + lasts
               + QStringLiteral("\n\nTo stay signed in, check that your keyring service, such as GNOME Keyring "
                                "or KWallet, is running and answering, or start it again, before you sign in.");
    case AuthState::KeyringProblem::failed:
        break;
    }
    return QStringLiteral("Your keyring service failed to store your sign-in. ") + lasts
           + QStringLiteral("\n\nTo stay signed in, check that your keyring service, such as GNOME Keyring "
                            "or KWallet, is running and answering, or start it again, before you sign in.");
}

// Words the same problems as notRememberedText() but for a sign-in that may still be in the
// keyring, so the advice is to put the keyring right and start again.
QString CredentialStore::notReadText(AuthState::KeyringProblem problem)
{
    const QString follows = QStringLiteral("so Ovrin could not read your sign-in and starts signed out.");
    const QString again = QStringLiteral(
        ", then quit Ovrin and start it again to be signed in as before, or sign in again now.");
    switch (problem) {
    case AuthState::KeyringProblem::locked:
        return QStringLiteral("Your keyring is locked and was not unlocked, ") + follows
               + QStringLiteral("\n\nUnlock the keyring when you are asked to (or unlock it with your keyring tool, "
                                "such as Passwords and Keys or KWalletManager)")
               + again;
    case AuthState::KeyringProblem::notAnswering:
        return QStringLiteral("Your keyring service did not answer, ") + follows
               + QStringLiteral("\n\nCheck that your keyring service, such as GNOME Keyring or KWallet, is running "
                                "and answering")
               + again;
    // notRunning has no text of its own here: loadStored() does not report a missing service
    // through its callback, so the general text is enough.
    case AuthState::KeyringProblem::notRunning:
    case AuthState::KeyringProblem::failed:
        break;
    }
    return QStringLiteral("Your keyring service failed to read your sign-in, so Ovrin starts signed out.")
           + QStringLiteral("\n\nCheck that your keyring service, such as GNOME Keyring or KWallet, is running and "
                            "answering")
           + again;
}

// Meant for failures only: success and itemNotFound would also fall to the default and come out as
// failed. The two locked statuses give one problem, as the person does the same thing about both.
AuthState::KeyringProblem CredentialStore::problemOf(int keyringStatus)
{
    switch (keyringStatus) {
    case KeychainItemStore::notAvailable:
        return AuthState::KeyringProblem::notRunning;
    case KeychainItemStore::accessDenied:
    case KeychainItemStore::keyringLocked:
        return AuthState::KeyringProblem::locked;
    case KeychainItemStore::notAnswering:
        return AuthState::KeyringProblem::notAnswering;
    default:
        return AuthState::KeyringProblem::failed;
    }
}

QString CredentialStore::notSignedOutText(AuthState::KeyringProblem problem)
{
    // The promise that the next start is signed out rests on signOutOf(), which leaves the pending
    // flag set when the deletion fails; loadStored() sees the flag and does not sign in.
    const QString follows = QStringLiteral(
        "so your sign-in is still stored there. You stay signed in until Ovrin quits, and it starts signed out "
        "the next time.");
    switch (problem) {
    case AuthState::KeyringProblem::locked:
        return QStringLiteral("Your keyring is locked and was not unlocked, ") + follows
               + QStringLiteral("\n\nTo sign out now, unlock the keyring when you are asked to (or unlock it with "
                                "your keyring tool, such as Passwords and Keys or KWalletManager), then choose Sign "
                                "Out again.");
    case AuthState::KeyringProblem::notAnswering:
        return QStringLiteral("Your keyring service did not answer, ") + follows
               + QStringLiteral("\n\nTo sign out now, check that your keyring service, such as GNOME Keyring or "
                                "KWallet, is running and answering, or start it again, then choose Sign Out again.");
    case AuthState::KeyringProblem::notRunning:
    case AuthState::KeyringProblem::failed:
        break;
    }
    return QStringLiteral("Your keyring service failed to delete your sign-in, ") + follows
           + QStringLiteral("\n\nTo sign out now, check that your keyring service, such as GNOME Keyring or KWallet, "
                            "is running and answering, or start it again, then choose Sign Out again.");
}

// A sign-in counts only when both items are there and readable. A missing or undecodable half
// gives itemNotFound, the same as an empty keyring, while a keyring failure keeps its own status
// so that loadStored() can tell the two apart.
QCoro::Task<CredentialStore::Read> CredentialStore::read(CredentialStore store, KeychainItemStore& keychain)
{
    // A sign-in locked away is unlocked first: a read that meets it locked finds nothing, whether
    // or not the person unlocked it.
    auto reaching = store.reach(keychain, store.m_keys.tokenKey, false);
    // Asks as a reader (toChange false), so a locked keyring that shows no item passes without a
    // prompt. Only the token's account is reached for; the user record is then copied without a
    // second look.
    const int reached = co_await std::move(reaching);
    if (reached != KeychainItemStore::success)
        co_return Read{reached, {}};
    auto copyingToken = store.copy(keychain, store.m_keys.tokenKey);
    const KeychainItemStore::CopyResult token = co_await std::move(copyingToken);
    // Success without a value is turned into itemNotFound, so that a Read with status success has
    // credentials in it.
    if (token.status != KeychainItemStore::success || !token.value)
        co_return Read{token.status == KeychainItemStore::success ? KeychainItemStore::itemNotFound : token.status, {}};
    const std::optional<QString> tokenText = utf8Text(*token.value);
    if (!tokenText)
        co_return Read{KeychainItemStore::itemNotFound, {}};
    auto copyingUser = store.copy(keychain, store.m_keys.userKey);
    const KeychainItemStore::CopyResult user = co_await std::move(copyingUser);
    if (user.status != KeychainItemStore::success || !user.value)
        co_return Read{user.status == KeychainItemStore::success ? KeychainItemStore::itemNotFound : user.status, {}};
    const std::optional<AuthenticatedUser> record = AuthenticatedUser::fromStoredJson(*user.value);
    if (!record)
        co_return Read{KeychainItemStore::itemNotFound, {}};
    co_return Read{KeychainItemStore::success, StoredCredentials{*tokenText, *record}};
}

// Drops the status, so a keyring that failed and one that holds nothing look alike to the caller.
// Use read() where the difference matters.
QCoro::Task<std::optional<StoredCredentials>> CredentialStore::load(CredentialStore store, KeychainItemStore& keychain)
{
    auto reading = read(std::move(store), keychain);
    Read result = co_await std::move(reading);
    co_return std::move(result.credentials);
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::loadFromKeychain()
{
    return load(*this, m_current);
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::loadFromLegacyKeychain()
{
    return load(*this, m_legacy);
}

QCoro::Task<void> CredentialStore::migrateToDataProtectionKeychain(QString token, AuthenticatedUser user)
{
    return migrate(*this, std::move(token), std::move(user));
}

// The order protects the sign-in: the legacy items are removed only after both are in the current
// keyring. If an add fails, the legacy pair stays and the migration flag stays unset, so the next
// start tries again.
QCoro::Task<void> CredentialStore::migrate(CredentialStore store, QString token, AuthenticatedUser user)
{
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Migrating credentials to Data Protection keychain");
    auto addingToken = store.add(store.m_current, store.m_keys.tokenKey, token.toUtf8());
    const int tokenStatus = co_await std::move(addingToken);
    // An item that is already there counts as moved, so a migration that was cut short between its
    // steps can be run again.
    if (tokenStatus != KeychainItemStore::success && tokenStatus != KeychainItemStore::duplicateItem) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain during migration: %1")
                    .arg(tokenStatus);
        co_return;
    }
    auto addingUser = store.add(store.m_current, store.m_keys.userKey, user.toStoredJson());
    const int userStatus = co_await std::move(addingUser);
    if (userStatus != KeychainItemStore::success && userStatus != KeychainItemStore::duplicateItem) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain during migration: %1")
                    .arg(userStatus);
        // Takes the token back out, as a token without its user record reads as no sign-in at all.
        // The legacy pair has not been touched yet.
        auto removingToken = store.remove(store.m_current, store.m_keys.tokenKey);
        co_await std::move(removingToken);
        co_return;
    }
    // The results of these removals are not looked at: with both items in the current keyring, the
    // migration counts as done either way.
    for (const QString& account : {store.m_keys.tokenKey, store.m_keys.userKey}) {
        auto removing = store.remove(store.m_legacy, account);
        co_await std::move(removing);
    }
    Defaults::shared().setBool(store.m_keys.keychainMigrationKey, true);
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Migration to Data Protection keychain complete");
}

QCoro::Task<void> CredentialStore::loadStoredCredentials(std::function<void(const StoredCredentials&)> signIn,
                                                         std::function<void(AuthState::KeyringProblem)> unread)
{
    return loadStored(*this, std::move(signIn), std::move(unread));
}

// Each path ends in one outcome: a pending sign-out is finished, a failing keyring is reported, a
// sign-in is found in the current or the legacy keyring, or nothing is found. signIn is called at
// most once, and never together with unread.
QCoro::Task<void> CredentialStore::loadStored(CredentialStore store, std::function<void(const StoredCredentials&)> signIn,
                                              std::function<void(AuthState::KeyringProblem)> unread)
{
    // The person signed out, whatever the keyring still holds: this start never signs them in
    // with it, and deletes it now if the keyring lets it.
    if (Defaults::shared().boolValue(store.m_keys.signOutPendingKey)) {
        // Goes first, whatever the keyring then does: with no cached user, cachedUser() no longer
        // says that a sign-in was kept here.
        Defaults::shared().remove(store.m_keys.userDataKey);
        auto signingOut = signOutOf(store);
        // signOutOf() sets the pending flag again and clears it only when the items are confirmed
        // gone, so a failure here is tried again at the next start. Neither callback is called on
        // this path.
        const int status = co_await std::move(signingOut);
        if (status == KeychainItemStore::success || status == KeychainItemStore::itemNotFound)
            qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Finished the sign-out asked for before");
        else if (status == KeychainItemStore::notAvailable)
            qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Signed out as asked before; no keyring service "
                                                           "runs to delete the sign-in from yet");
        else
            qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Signed out as asked before; the keyring still "
                                                           "holds the sign-in: %1").arg(status);
        co_return;
    }
    auto reading = read(store, store.m_current);
    const Read current = co_await std::move(reading);
    // A keyring that did not give what it may hold is asked nothing more: the legacy items live
    // in the same service, and the migration is not done until they have been looked at. It is
    // told only where a sign-in was kept (its user is cached), not to someone who never signed
    // in. With no keyring service at all nothing can be stored, which the sign-in said at the time.
    if (current.status != KeychainItemStore::success && current.status != KeychainItemStore::itemNotFound
        && current.status != KeychainItemStore::notAvailable) {
        const AuthState::KeyringProblem problem = problemOf(current.status);
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] The stored sign-in was not read; the keyring %1")
                                            .arg(AuthState::describe(problem));
        if (unread && store.cachedUser())
            unread(problem);
        co_return;
    }
    // Credentials are present only with status success. A status of itemNotFound or notAvailable
    // gets past the check above and goes on to the migration flag.
    if (const auto& stored = current.credentials) {
        if (signIn)
            signIn(*stored);
        // Besides being there for display, the cached record marks that a sign-in was kept:
        // without it, a later start that cannot read the keyring would not call unread.
        store.cacheUserData(stored->user);
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: ")
                + stored->user.email;
        co_return;
    }
    // Once the flag is set, the legacy keyring is not read at start-up any more. saveCredentials()
    // sets it as well, so a fresh sign-in also ends the search here.
    if (Defaults::shared().boolValue(store.m_keys.keychainMigrationKey)) {
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Migration already completed, no legacy credentials found");
        store.loadCachedUserData();
        co_return;
    }
    auto loadingLegacy = load(store, store.m_legacy);
    if (const auto legacy = co_await std::move(loadingLegacy)) {
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Found credentials in legacy keychain, migrating...");
        auto migrating = migrate(store, legacy->token, legacy->user);
        // Whether the move succeeded is not asked: the credentials are already in hand, so the
        // person is signed in either way, and a failed add has left the legacy pair for the next
        // start.
        co_await std::move(migrating);
        if (signIn)
            signIn(*legacy);
        store.cacheUserData(legacy->user);
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Loaded and migrated credentials for user: ") + legacy->user.email;
        co_return;
    }
    Defaults::shared().setBool(store.m_keys.keychainMigrationKey, true);
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] No stored credentials found");
    store.loadCachedUserData();
}

QCoro::Task<int> CredentialStore::deleteCredentials()
{
    return removeAll(*this);
}

// Goes through the token and user of the current keyring, then those of the legacy one, and stops
// at the first failure. If the current user record gives notAnswering, its token is already gone,
// the legacy keyring is not asked, and notAnswering is returned. Missing items are passed over, so
// an empty keyring gives success.
QCoro::Task<int> CredentialStore::removeAll(CredentialStore store)
{
    // The members are references, so these are the addresses of the keyrings themselves and not of
    // anything inside the copied store.
    for (KeychainItemStore* keychain : {&store.m_current, &store.m_legacy}) {
        for (const QString& account : {store.m_keys.tokenKey, store.m_keys.userKey}) {
            // A removal that meets the item locked removes nothing, and says it did.
            auto reaching = store.reach(*keychain, account, true);
            const int reached = co_await std::move(reaching);
            if (reached != KeychainItemStore::success)
                co_return reached;
            auto removing = store.remove(*keychain, account);
            const int status = co_await std::move(removing);
            // A keyring that failed is asked nothing more: one that does not answer is waited for once.
            if (status != KeychainItemStore::success && status != KeychainItemStore::itemNotFound)
                co_return status;
        }
    }
    co_return KeychainItemStore::success;
}

QCoro::Task<int> CredentialStore::signOut()
{
    return signOutOf(*this);
}

QCoro::Task<int> CredentialStore::signOutOf(CredentialStore store)
{
    // Written before the first keyring call, so that if the program quits halfway through the
    // deletion, the next start finds the flag and carries on.
    Defaults::shared().setBool(store.m_keys.signOutPendingKey, true);
    auto removing = removeAll(store);
    int status = co_await std::move(removing);
    // Done only once the keyring shows the items gone, unlocked.
    if (status == KeychainItemStore::success || status == KeychainItemStore::itemNotFound) {
        auto confirming = confirmGone(store);
        // Replaces the status of the deletion: a removal that claimed success counts as failed if
        // the item still shows.
        status = co_await std::move(confirming);
    }
    // Without a keyring service nothing finds the sign-in now, but the keyring may hold it
    // still: a start that meets the service again deletes it.
    if (status == KeychainItemStore::success || status == KeychainItemStore::itemNotFound)
        Defaults::shared().remove(store.m_keys.signOutPendingKey);
    co_return status;
}

// Only looks and does not go through reach(), so it opens no unlock prompt. It stops at the first
// account whose absence cannot be confirmed.
QCoro::Task<int> CredentialStore::confirmGone(CredentialStore store)
{
    for (KeychainItemStore* keychain : {&store.m_current, &store.m_legacy}) {
        for (const QString& account : {store.m_keys.tokenKey, store.m_keys.userKey}) {
            auto looking = store.look(*keychain, account);
            const std::optional<int> held = co_await std::move(looking);
            // One that cannot be looked into said itself whether it removed the item.
            if (!held || *held == KeychainItemStore::itemNotFound)
                continue;
            if (*held == KeychainItemStore::success) {
                qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] The keyring still holds the sign-in after "
                                                               "deleting it");
                co_return KeychainItemStore::failed;
            }
            // A locked keyring may hide the item, so it does not count as gone. The status is
            // given as accessDenied, which problemOf() turns into locked; others, such as
            // notAnswering, pass unchanged.
            co_return *held == KeychainItemStore::keyringLocked ? KeychainItemStore::accessDenied : *held;
        }
    }
    co_return KeychainItemStore::success;
}

// Wider than the test that clears the pending flag in signOutOf(): with notAvailable this gives
// true, as no start can find the sign-in without a service, yet the flag stays set because the
// keyring may still hold the items.
bool CredentialStore::leavesNoSignIn(int status)
{
    return status == KeychainItemStore::success || status == KeychainItemStore::itemNotFound
           || status == KeychainItemStore::notAvailable;
}

// Written in the same stored form as the keyring's user item, so cachedUser() reads it back with
// the same parser.
void CredentialStore::cacheUserData(const AuthenticatedUser& user)
{
    Defaults::shared().setData(m_keys.userDataKey, user.toStoredJson());
}

void CredentialStore::loadCachedUserData()
{
    if (const auto user = cachedUser())
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Loaded cached user data for display: ") + user->email;
}

// Whether this gives a user also decides if loadStored() reports an unreadable keyring, so
// clearing or damaging the cached record silences that report.
std::optional<AuthenticatedUser> CredentialStore::cachedUser() const
{
    const std::optional<QByteArray> data = Defaults::shared().dataValue(m_keys.userDataKey);
    if (!data)
        return std::nullopt;
    return AuthenticatedUser::fromStoredJson(*data);
}

} // namespace ovrin

#include "CredentialStore.moc"
