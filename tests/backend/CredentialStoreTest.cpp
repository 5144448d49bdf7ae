#include "backend/CredentialStore.h"

#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/MemoryItemStore.h"
#include "support/OwnProcess.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

using namespace ovrin;

namespace {

using test::HeldItemStore;
using test::MemoryItemStore;

// How long the tests' keyrings are waited for: short, so that one that does not answer costs little.
constexpr std::chrono::milliseconds patience{50};

// Far beyond what the keyring is waited for.
constexpr std::chrono::seconds bound{10};

AuthenticatedUser sampleUser(const QString& email = QStringLiteral("ada@example.com"))
{
    return AuthenticatedUser{QStringLiteral("u-1"), email, QStringLiteral("Ada"),
                             QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500), QTimeZone::utc())};
}

// Every test works on a service of its own in the real Secret Service and removes it afterwards.
class CredentialStoreTest : public ::testing::Test {
protected:
    CredentialStoreTest()
    {
        keys.keychainServiceName = QStringLiteral("app.ovrin.auth.test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    ~CredentialStoreTest() override
    {
        test::await(store().deleteCredentials());
    }

    CredentialStore store() { return CredentialStore(SecretServiceItemStore::shared(), legacy, keys); }

    QString rawToken()
    {
        const auto result = test::await(SecretServiceItemStore::shared().copyMatching(keys.keychainServiceName, keys.tokenKey));
        return result.value ? QString::fromUtf8(*result.value) : QString();
    }

    test::ScopedDefaults defaults;
    MemoryItemStore legacy;
    CredentialKeys keys;
};

} // namespace

TEST_F(CredentialStoreTest, SavesReadsReplacesAndDeletesBothItems)
{
    // The session's keyring says it answers when asked: one slow to answer a call (its unlock
    // prompt up) is waited for.
    EXPECT_TRUE(test::await(SecretServiceItemStore::shared().answers()));
    test::CapturedOutput out;
    CredentialStore credentials = store();
    EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);

    test::await(credentials.saveCredentials(QStringLiteral("token-one"), sampleUser()));
    auto loaded = test::await(credentials.loadFromKeychain());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->token, QStringLiteral("token-one"));
    EXPECT_EQ(loaded->user, sampleUser());
    EXPECT_TRUE(defaults.store().boolValue(keys.keychainMigrationKey));

    // A second save meets existing items: they are replaced, not kept.
    test::await(credentials.saveCredentials(QStringLiteral("token-two"), sampleUser(QStringLiteral("bo@example.com"))));
    loaded = test::await(credentials.loadFromKeychain());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->token, QStringLiteral("token-two"));
    EXPECT_EQ(loaded->user.email, QStringLiteral("bo@example.com"));

    test::await(credentials.deleteCredentials());
    EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);
    EXPECT_EQ(out.lines(), QStringList({QStringLiteral("[AuthManager] Saved credentials to Data Protection keychain"),
                                        QStringLiteral("[AuthManager] Saved credentials to Data Protection keychain")}));
    EXPECT_FALSE(out.text().contains(QStringLiteral("token-")));
}

TEST_F(CredentialStoreTest, AddNeverOverwritesAnExistingItem)
{
    SecretServiceItemStore& items = SecretServiceItemStore::shared();
    const QString service = keys.keychainServiceName;
    EXPECT_EQ(test::await(items.add(service, keys.tokenKey, "first")), KeychainItemStore::success);
    EXPECT_EQ(test::await(items.add(service, keys.tokenKey, "second")), KeychainItemStore::duplicateItem);
    EXPECT_EQ(rawToken(), QStringLiteral("first"));
    // The service itself shows the item, unlocked, and nothing to unlock.
    EXPECT_EQ(test::await(items.holds(service, keys.tokenKey)), KeychainItemStore::success);
    EXPECT_EQ(test::await(items.holds(service, keys.userKey)), KeychainItemStore::itemNotFound);
    EXPECT_EQ(test::await(items.unlock(service, keys.tokenKey)), KeychainItemStore::success);
    test::await(items.remove(service, keys.tokenKey));
    EXPECT_EQ(test::await(items.copyMatching(service, keys.tokenKey)).status, KeychainItemStore::itemNotFound);
    EXPECT_EQ(test::await(items.holds(service, keys.tokenKey)), KeychainItemStore::itemNotFound);
}

TEST_F(CredentialStoreTest, IncompleteOrUnreadableItemsLoadAsNothing)
{
    SecretServiceItemStore& items = SecretServiceItemStore::shared();
    const QString service = keys.keychainServiceName;
    CredentialStore credentials = store();

    // A token without a user item.
    test::await(items.add(service, keys.tokenKey, "lonely-token"));
    EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);

    // A token that is not UTF-8.
    test::await(items.remove(service, keys.tokenKey));
    test::await(items.add(service, keys.tokenKey, QByteArray("\xff\xfe\xfd", 3)));
    test::await(items.add(service, keys.userKey, sampleUser().toStoredJson()));
    EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);

    // A user record that does not read.
    test::await(credentials.deleteCredentials());
    test::await(items.add(service, keys.tokenKey, "token"));
    test::await(items.add(service, keys.userKey, R"({"id":"1","email":"a@b.c"})"));
    EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);
}

TEST_F(CredentialStoreTest, StartUpLoadSignsInFromTheKeyringAndCachesTheUser)
{
    CredentialStore credentials = store();
    {
        test::CapturedOutput quiet;
        test::await(credentials.saveCredentials(QStringLiteral("stored-token"), sampleUser()));
    }
    // With the flag reset, as after the defaults were cleared, the keyring still wins.
    defaults.store().remove(keys.keychainMigrationKey);

    test::CapturedOutput out;
    std::optional<StoredCredentials> signedIn;
    test::await(credentials.loadStoredCredentials([&](const StoredCredentials& c) {
        signedIn = c;
        EXPECT_FALSE(credentials.cachedUser()) << "the state comes before the cache";
    }));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->token, QStringLiteral("stored-token"));
    EXPECT_EQ(credentials.cachedUser(), sampleUser());
    EXPECT_FALSE(defaults.store().contains(keys.keychainMigrationKey));
    EXPECT_EQ(out.lines(), QStringList{QStringLiteral(
                               "[AuthManager] Loaded credentials from Data Protection keychain for user: ada@example.com")});
}

TEST_F(CredentialStoreTest, StartUpWithNothingStoredSetsTheFlagOnce)
{
    CredentialStore credentials = store();
    credentials.cacheUserData(sampleUser());
    test::CapturedOutput out;
    bool called = false;
    test::await(credentials.loadStoredCredentials([&](const StoredCredentials&) { called = true; }));
    test::await(credentials.loadStoredCredentials([&](const StoredCredentials&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(defaults.store().boolValue(keys.keychainMigrationKey));
    EXPECT_EQ(out.lines(),
              QStringList({QStringLiteral("[AuthManager] No stored credentials found"),
                           QStringLiteral("[AuthManager] Loaded cached user data for display: ada@example.com"),
                           QStringLiteral("[AuthManager] Migration already completed, no legacy credentials found"),
                           QStringLiteral("[AuthManager] Loaded cached user data for display: ada@example.com")}));
}

TEST_F(CredentialStoreTest, LegacyItemsAreMovedOnce)
{
    legacy.items.insert({keys.keychainServiceName, keys.tokenKey}, "legacy-token");
    legacy.items.insert({keys.keychainServiceName, keys.userKey}, sampleUser().toStoredJson());
    CredentialStore credentials = store();

    test::CapturedOutput out;
    std::optional<StoredCredentials> signedIn;
    test::await(credentials.loadStoredCredentials([&](const StoredCredentials& c) { signedIn = c; }));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->token, QStringLiteral("legacy-token"));
    EXPECT_TRUE(legacy.items.isEmpty());
    EXPECT_EQ(rawToken(), QStringLiteral("legacy-token"));
    EXPECT_TRUE(defaults.store().boolValue(keys.keychainMigrationKey));
    EXPECT_EQ(out.lines(),
              QStringList({QStringLiteral("[AuthManager] Found credentials in legacy keychain, migrating..."),
                           QStringLiteral("[AuthManager] Migrating credentials to Data Protection keychain"),
                           QStringLiteral("[AuthManager] Migration to Data Protection keychain complete"),
                           QStringLiteral("[AuthManager] Loaded and migrated credentials for user: ada@example.com")}));
}

TEST_F(CredentialStoreTest, MigrationKeepsExistingItems)
{
    {
        test::CapturedOutput quiet;
        test::await(SecretServiceItemStore::shared().add(keys.keychainServiceName, keys.tokenKey, "current-token"));
        legacy.items.insert({keys.keychainServiceName, keys.tokenKey}, "legacy-token");
        legacy.items.insert({keys.keychainServiceName, keys.userKey}, sampleUser().toStoredJson());
        test::await(store().migrateToDataProtectionKeychain(QStringLiteral("legacy-token"), sampleUser()));
    }
    EXPECT_EQ(rawToken(), QStringLiteral("current-token"));
    EXPECT_TRUE(legacy.items.isEmpty());
    EXPECT_TRUE(defaults.store().boolValue(keys.keychainMigrationKey));
}

TEST(CredentialStoreFailures, RefusedWritesAreLoggedAndLeaveTheFlagUnset)
{
    test::ScopedDefaults defaults;
    MemoryItemStore refusing;
    refusing.addStatus = KeychainItemStore::accessDenied;
    MemoryItemStore legacy;
    CredentialStore credentials(refusing, legacy);

    test::CapturedOutput out;
    test::await(credentials.saveCredentials(QStringLiteral("secret-token"), sampleUser()));
    EXPECT_EQ(out.lines(),
              QStringList{QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: -25293")});
    EXPECT_FALSE(defaults.store().contains(QStringLiteral("app.ovrin.keychainMigratedToDataProtection")));
    EXPECT_TRUE(refusing.items.isEmpty());
}

// A keyring that fails the first call is asked nothing more (one that stopped answering is
// waited for once; one that refuses it as locked is asked to unlock, once), and the save gives
// its status for the person to be told.
TEST(CredentialStoreFailures, AFailingKeyringIsAskedOnceAndTheSaveGivesItsStatus)
{
    for (const int status : {KeychainItemStore::notAvailable, KeychainItemStore::accessDenied, KeychainItemStore::failed}) {
        SCOPED_TRACE(status);
        test::ScopedDefaults defaults;
        MemoryItemStore failing;
        failing.status = status;
        MemoryItemStore legacy;
        CredentialStore credentials(failing, legacy);
        test::CapturedOutput out;
        EXPECT_EQ(test::await(credentials.saveCredentials(QStringLiteral("secret-token"), sampleUser())), status);
        const bool locked = status == KeychainItemStore::accessDenied;
        EXPECT_EQ(failing.calls, locked ? 2 : 1);
        QStringList said{QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: %1").arg(status)};
        if (locked)
            said.prepend(QStringLiteral("[AuthManager] The keyring is locked; asking to unlock it"));
        EXPECT_EQ(out.lines(), said);
        EXPECT_FALSE(defaults.store().contains(QStringLiteral("app.ovrin.keychainMigratedToDataProtection")));
    }
}

// A keyring that does not answer (its service stopped or hung) is given up on: a call it has not
// answered within the patience, and the service, asked then whether it answers at all, not
// answering that within as long either, ends as notAnswering, and nothing more is asked of it.
// The sign-out stays asked for, for a start to finish.
TEST(CredentialStoreFailures, AKeyringThatDoesNotAnswerIsGivenUpOn)
{
    const QString asked = CredentialKeys().signOutPendingKey;
    const struct {
        const char* call;
        // Runs the call; gives its status as the caller hears it (a load found nothing: itemNotFound).
        std::function<QCoro::Task<int>(CredentialStore&)> run;
        bool signOutStaysAsked;
    } cases[] = {
        {"save", [](CredentialStore& c) { return c.saveCredentials(QStringLiteral("token"), sampleUser()); }, false},
        {"load",
         [](CredentialStore& c) -> QCoro::Task<int> {
             auto loading = c.loadFromKeychain();
             const auto loaded = co_await std::move(loading);
             co_return loaded ? KeychainItemStore::success : KeychainItemStore::itemNotFound;
         },
         false},
        {"delete", [](CredentialStore& c) { return c.deleteCredentials(); }, false},
        {"sign out", [](CredentialStore& c) { return c.signOut(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        test::ScopedDefaults defaults;
        HeldItemStore keyring;
        keyring.items.insert({CredentialKeys().keychainServiceName, CredentialKeys().tokenKey}, "earlier");
        MemoryItemStore legacy;
        CredentialStore credentials(keyring, legacy, {}, patience);
        keyring.held = true;
        test::CapturedOutput out;
        const std::optional<int> status = test::endedWithin(c.run(credentials), bound);
        ASSERT_TRUE(status) << "still waiting for the keyring";
        EXPECT_EQ(*status, c.call == std::string("load") ? KeychainItemStore::itemNotFound : KeychainItemStore::notAnswering);
        // The call and the question whether it answers wait; nothing more was asked.
        EXPECT_EQ(keyring.waiting, 2);
        EXPECT_EQ(keyring.asked, 1);
        EXPECT_EQ(defaults.store().boolValue(asked), c.signOutStaysAsked);
        EXPECT_TRUE(keyring.letGo());
        EXPECT_EQ(legacy.calls, 0);
    }
}

// A keyring service that says it answers and still does not (a hung one, whose connection answers
// for it) is given up on within a bound all the same. Only its unlock prompt, known to be open, is
// waited for as long as the person takes, far past that bound, and what they answer there is taken.
TEST(CredentialStoreFailures, OnlyAnOpenUnlockPromptIsWaitedForPastTheBound)
{
    for (const bool unlocks : {true, false}) {
        SCOPED_TRACE(unlocks ? "unlocked at the prompt" : "the prompt dismissed");
        test::ScopedDefaults defaults;
        MemoryItemStore legacy;
        HeldItemStore hung;
        hung.answersWhileHeld = true;
        hung.held = true;
        HeldItemStore locked;
        locked.locked = true;
        locked.unlocksAtPrompt = unlocks;
        locked.promptOpen = true;
        CredentialStore onHung(hung, legacy, {}, patience);
        CredentialStore onLocked(locked, legacy, {}, patience);
        auto hungStatus = std::make_shared<std::optional<int>>();
        auto lockedStatus = std::make_shared<std::optional<int>>();
        test::CapturedOutput quiet;
        QObject context;
        QCoro::connect(onLocked.saveCredentials(QStringLiteral("token"), sampleUser()), &context,
                       [lockedStatus](int status) { *lockedStatus = status; });
        QCoro::connect(onHung.saveCredentials(QStringLiteral("token"), sampleUser()), &context,
                       [hungStatus](int status) { *hungStatus = status; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return hungStatus->has_value(); }, 10000))
            << "still waiting for a keyring that says it answers and does not";
        EXPECT_EQ(**hungStatus, KeychainItemStore::notAnswering);
        // Started together: the prompt is still waited for once the hung keyring was given up on.
        EXPECT_FALSE(lockedStatus->has_value());
        EXPECT_EQ(locked.waiting, 1);
        locked.promptOpen = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return lockedStatus->has_value(); }, 10000));
        EXPECT_EQ(**lockedStatus, unlocks ? KeychainItemStore::success : KeychainItemStore::accessDenied);
        EXPECT_EQ(locked.items.size(), unlocks ? 2 : 0);
        EXPECT_EQ(locked.prompts, 1);
        EXPECT_TRUE(hung.letGo());
    }
}

// A sign-out is done only once the keyring shows the sign-in gone, unlocked. A locked keyring (whose
// removals remove nothing and say they did) is asked to unlock: unlocked, the items go and the
// sign-out is done; its prompt dismissed, they stay, and so does the sign-out, asked for.
TEST(CredentialStoreFailures, ASignOutInALockedKeyringIsDoneOnlyOnceItIsUnlocked)
{
    for (const bool unlocks : {true, false}) {
        SCOPED_TRACE(unlocks ? "unlocked at the prompt" : "the prompt dismissed");
        test::ScopedDefaults defaults;
        MemoryItemStore keyring;
        MemoryItemStore legacy;
        CredentialStore credentials(keyring, legacy, {}, patience);
        {
            test::CapturedOutput quiet;
            ASSERT_EQ(test::await(credentials.saveCredentials(QStringLiteral("token"), sampleUser())),
                      KeychainItemStore::success);
        }
        keyring.locked = true;
        keyring.unlocksAtPrompt = unlocks;
        test::CapturedOutput out;
        EXPECT_EQ(test::await(credentials.signOut()), unlocks ? KeychainItemStore::success : KeychainItemStore::accessDenied);
        EXPECT_EQ(keyring.prompts, 1);
        EXPECT_EQ(keyring.items.isEmpty(), unlocks);
        EXPECT_EQ(defaults.store().boolValue(CredentialKeys().signOutPendingKey), !unlocks);
    }
}

// Half a sign-in is found by no later start: a token whose user record was refused goes too.
TEST(CredentialStoreFailures, ARefusedUserRecordTakesItsTokenAlong)
{
    test::ScopedDefaults defaults;
    MemoryItemStore keyring;
    keyring.addStatus = KeychainItemStore::accessDenied;
    keyring.refusedAccount = CredentialKeys().userKey;
    MemoryItemStore legacy;
    CredentialStore credentials(keyring, legacy);
    test::CapturedOutput out;
    EXPECT_EQ(test::await(credentials.saveCredentials(QStringLiteral("secret-token"), sampleUser())),
              KeychainItemStore::accessDenied);
    EXPECT_TRUE(keyring.items.isEmpty());
    EXPECT_EQ(out.lines(),
              QStringList{QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain: -25293")});
}

TEST(CredentialStoreFailures, CachedRecordWithATextDateDoesNotRead)
{
    test::ScopedDefaults defaults;
    MemoryItemStore items;
    CredentialStore credentials(items, items);
    defaults.store().setData(QStringLiteral("app.ovrin.userData"),
                             R"({"id":"1","email":"a@b.c","name":"A","createdAt":"2024-01-01"})");
    test::CapturedOutput out;
    credentials.loadCachedUserData();
    EXPECT_EQ(credentials.cachedUser(), std::nullopt);
    EXPECT_TRUE(out.lines().isEmpty());
}

// The configuration of a session bus of a test's own, listening in `folder`, that starts the
// services described in `services` on demand (none when empty); empty if it cannot be written.
QString busConfiguration(const QString& folder, const QString& services = {})
{
    const QString config = folder + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>%2"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(folder, services.isEmpty() ? QString() : QStringLiteral("<servicedir>%1</servicedir>").arg(services))
                   .toUtf8());
    return file.error() == QFile::NoError ? config : QString();
}

// Without a keyring service the save fails saying so (what the person is told as "no keyring
// service is running") and writes nothing anywhere else: with no session bus at all, and with a
// bus that has no keyring on it, and none it could start. The bus is chosen when the keyring is
// first used, so each runs in a child process of this test program.
TEST(CredentialStoreWithoutSecretService, SaveFailsSayingNoKeyringRuns)
{
    if (qEnvironmentVariableIsSet("OVRIN_TEST_NO_SECRET_SERVICE")) {
        test::ScopedDefaults defaults;
        CredentialStore credentials(SecretServiceItemStore::shared(), EmptyItemStore::shared());
        test::CapturedOutput out;
        EXPECT_EQ(test::await(credentials.saveCredentials(QStringLiteral("unsaved-token"), sampleUser())),
                  KeychainItemStore::notAvailable);
        EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);
        EXPECT_FALSE(test::await(SecretServiceItemStore::shared().answers()));
        EXPECT_FALSE(defaults.store().contains(QStringLiteral("app.ovrin.keychainMigratedToDataProtection")));
        EXPECT_TRUE(out.lines().contains(QStringLiteral("[AuthManager] Failed to save token to Data Protection "
                                                        "keychain: -25291")))
            << out.text().toStdString();
        EXPECT_FALSE(out.text().contains(QStringLiteral("unsaved-token")));
        return;
    }
    // A session bus of its own that knows of no service to start.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString config = busConfiguration(folder.path());
    ASSERT_FALSE(config.isEmpty());
    const struct {
        const char* name;
        QStringList launcher;
    } cases[] = {
        {"without a session bus",
         {QStringLiteral("env"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/ovrin-bus")}},
        {"on a session bus without a keyring",
         {QStringLiteral("dbus-run-session"), QStringLiteral("--config-file=") + config, QStringLiteral("--")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::runTestAgain("OVRIN_TEST_NO_SECRET_SERVICE", QStringLiteral("1"), QString::fromLatin1(c.name),
                                     c.launcher),
                  0);
    }
}

// A keyring the bus only starts on demand (its daemon ended, or started at its first call) is
// started and used as a running one: the sign-in is saved, read and deleted, not taken as kept
// nowhere.
TEST(CredentialStoreWithAKeyringStartedOnDemand, ItIsStartedAndKeepsTheSignIn)
{
    if (qEnvironmentVariableIsSet("OVRIN_TEST_KEYRING_ON_DEMAND")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_FALSE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value());
        test::ScopedDefaults defaults;
        CredentialStore credentials(SecretServiceItemStore::shared(), EmptyItemStore::shared());
        EXPECT_EQ(test::await(credentials.saveCredentials(QStringLiteral("kept-token"), sampleUser())),
                  KeychainItemStore::success);
        EXPECT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value());
        const std::optional<StoredCredentials> read = test::await(credentials.loadFromKeychain());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->token, QStringLiteral("kept-token"));
        EXPECT_EQ(test::await(credentials.signOut()), KeychainItemStore::success);
        EXPECT_EQ(test::await(credentials.loadFromKeychain()), std::nullopt);
        return;
    }
    // The keyring's daemon, started by the bus with a keyring of its own, unlocked.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString services = folder.filePath(QStringLiteral("services"));
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(services) && QDir().mkpath(runtime) && QDir().mkpath(folder.filePath(QStringLiteral("data"))));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile service(services + QStringLiteral("/org.freedesktop.secrets.service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(QStringLiteral("[D-BUS Service]\nName=org.freedesktop.secrets\n"
                                 "Exec=/bin/sh -c \"printf on-demand | XDG_RUNTIME_DIR=%1 XDG_DATA_HOME=%2 exec "
                                 "gnome-keyring-daemon --foreground --unlock --components=secrets\"\n")
                      .arg(runtime, folder.filePath(QStringLiteral("data")))
                      .toUtf8());
    service.close();
    const QString config = busConfiguration(folder.path(), services);
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(test::runTestAgain("OVRIN_TEST_KEYRING_ON_DEMAND", QStringLiteral("1"),
                                 QStringLiteral("on a session bus whose keyring is started on demand"),
                                 {QStringLiteral("dbus-run-session"), QStringLiteral("--config-file=") + config,
                                  QStringLiteral("--")}),
              0);
}
