#pragma once

#include "preferences/AccountSource.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "platform/UrlOpener.h"

#include "backend/APIClient.h"
#include "backend/AnalyticsAPIService.h"
#include "backend/AnalyticsManager.h"
#include "localbackend/LocalBackend.h"

#include <QApplication>
#include <QList>
#include <QTest>
#include <QUrl>

namespace ovrin::test {

// The analytics manager on the backend stand-in, signed in as one account, standing in for
// the shared one while it lives.
class StatsBackend {
public:
    StatsBackend()
    {
        backend.setPrintsAccessCodes(false);
        if (backend.start() == 0)
            ADD_FAILURE() << "the backend stand-in did not start";
        client = std::make_unique<APIClient>(backend.baseURL());
        token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
        manager = std::make_unique<AnalyticsManager>(
            std::make_unique<AnalyticsAPIService>(*client),
            AnalyticsManager::mainThreadTokenProvider([this] {
                return signedIn ? AuthState::authenticated(token, AuthenticatedUser{}) : AuthState::unauthenticated();
            }),
            &AnalyticsManager::timerSleep);
        installed = std::make_unique<ScopedShared<AnalyticsManager>>(*manager);
    }
    ~StatsBackend()
    {
        installed.reset();
        // Bounded by time, not by turns: a turn with nothing to do returns at once.
        static_cast<void>(QTest::qWaitFor([this] { return !manager->hasRunningJobs(); }, 10000));
        manager.reset();
    }
    // The next "/stats" answer.
    void scriptStats(qint64 in, qint64 out, bool limit, std::chrono::milliseconds delay = std::chrono::milliseconds{0})
    {
        const QByteArray body = QStringLiteral(R"({"tokensIn":%1,"tokensOut":%2,"weeklyLimitReached":%3})")
                                    .arg(in)
                                    .arg(out)
                                    .arg(limit ? "true" : "false")
                                    .toUtf8();
        LocalBackend::ScriptedReply reply;
        reply.body = body;
        reply.delay = delay;
        reply.path = QStringLiteral("/stats");
        backend.scriptReply(reply);
    }
    int statsRequests() const
    {
        int count = 0;
        for (const auto& request : backend.requests())
            count += request.path == QStringLiteral("/stats");
        return count;
    }

    LocalBackend backend;
    std::unique_ptr<APIClient> client;
    QString token;
    bool signedIn = true;
    std::unique_ptr<AnalyticsManager> manager;
    std::unique_ptr<ScopedShared<AnalyticsManager>> installed;
};

// A fresh store of settings, a scripted prompter and a recording address opener.
class PreferencesTest : public UiTest {
protected:
    void SetUp() override
    {
        UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.append(url);
            return opens;
        });
    }
    void TearDown() override
    {
        UrlOpener::setHandlerForTesting({});
        QApplication::processEvents();
    }

    static AuthenticatedUser user(const QString& email, const QString& name = QStringLiteral("Ada Lovelace"))
    {
        return AuthenticatedUser{QStringLiteral("u-1"), email, name, QDateTime(QDate(2025, 3, 7), QTime(12, 0), Qt::UTC)};
    }
    // Signed in as this user.
    static AccountSource signedIn(const AuthenticatedUser& user)
    {
        return {[user] { return AuthState::authenticated(QStringLiteral("token"), user); }, [user] { return std::optional(user); }};
    }
    // Signed out; `cached` stands for a record left by an earlier sign-in.
    static AccountSource signedOut(std::optional<AuthenticatedUser> cached = std::nullopt)
    {
        return {[] { return AuthState::unauthenticated(); }, [cached] { return cached; }};
    }

    ScopedDefaults defaults;
    ScriptedPrompter prompter;
    ScopedShared<Prompter> prompts{prompter};
    QList<QUrl> opened;
    bool opens = true;
};

} // namespace ovrin::test
