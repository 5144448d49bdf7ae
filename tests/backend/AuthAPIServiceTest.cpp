#include "backend/AuthAPIService.h"
#include "backend/DeviceConfig.h"

#include "BackendTestSupport.h"
#include "support/CapturedOutput.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSysInfo>
#include <QTimeZone>

using namespace ovrin;
using ovrin::test::BackendTest;
using ovrin::test::failureOf;

namespace {

// The exact set of device fields. The sign-in test compares the count as well as each key, so a
// field added to the device description has to be added here too.
const QStringList deviceKeys{"platform", "form_factor", "os_version", "app_version"};

class AuthAPIServiceTest : public BackendTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the next line dereferences client.
        BackendTest::SetUp();
        m_service.emplace(*client);
    }

    AuthAPIService& service() { return *m_service; }

private:
    // Optional so that construction can wait for SetUp. service() dereferences it unchecked, so it
    // is usable only from the test body on.
    std::optional<AuthAPIService> m_service;
};

} // namespace

// The steps build on each other: the code issued for the first call feeds the second, and the
// token from the second authorises the profile update and the sign-out.
TEST_F(AuthAPIServiceTest, SignInProfileAndSignOutAgainstTheStandIn)
{
    const QString email = "ada@example.com";
    test::await(service().requestCode(email));
    auto sent = lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/auth/request-code");
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_FALSE(sent.header("Authorization"));
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{"email", email}}));

    const std::optional<QString> code = backend.pendingAccessCode(email);
    ASSERT_TRUE(code);
    const VerifyResponse verified = test::await(service().verifyCode(email, *code));
    sent = lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/auth/verify");
    EXPECT_FALSE(sent.header("Authorization"));
    const QJsonObject body = sent.jsonBody();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also catches a field that should not be sent.
    EXPECT_EQ(QStringList(body.keys()), (QStringList{"code", "device_config", "email"}));
    EXPECT_EQ(body["email"].toString(), email);
    EXPECT_EQ(body["code"].toString(), *code);
    const QJsonObject device = body["device_config"].toObject();
    EXPECT_EQ(device.size(), deviceKeys.size());
    // A missing key reads as an undefined value, which is not a string, so together with the size
    // check this proves that these four keys and no others are present.
    for (const QString& key : deviceKeys)
        EXPECT_TRUE(device[key].isString()) << key.toStdString();
    EXPECT_EQ(device["platform"].toString(), "macOS");
    EXPECT_EQ(device["form_factor"].toString(), "desktop");
    EXPECT_FALSE(verified.token.isEmpty());
    EXPECT_EQ(verified.user.email, email);
    EXPECT_EQ(verified.user.name, "");
    EXPECT_TRUE(verified.user.createDate.isValid());

    const APIUser profiled = test::await(service().updateProfile("Ada Lovelace", verified.token));
    sent = lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, "/auth/profile");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + verified.token.toUtf8());
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{"name", "Ada Lovelace"}}));
    EXPECT_EQ(profiled.name, "Ada Lovelace");
    // The same id shows that the update changed the existing account.
    EXPECT_EQ(profiled.id, verified.user.id);

    test::await(service().logout(verified.token));
    sent = lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/auth/logout");
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + verified.token.toUtf8());

    // The signed-out token is refused from now on.
    const auto refused = failureOf(service().updateProfile("Ada", verified.token));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), APIError::Kind::unauthorized);
}

TEST_F(AuthAPIServiceTest, AddressAndCodeAreSentExactlyAsPassed)
{
    backend.scriptReply(200, "{}");
    test::await(service().requestCode("  Ada@Example.COM "));
    EXPECT_EQ(lastRequest().jsonBody()["email"].toString(), "  Ada@Example.COM ");

    // Unlike requestCode, verifyCode decodes its reply, so this one needs a token and a complete
    // user.
    backend.scriptReply(200, R"({"token":"t","user":{"id":"7","name":"","email":"x","create_date":"2025-01-01T00:00:00Z"}})");
    test::await(service().verifyCode(" Bo@Example.com", " 0123 "));
    const QJsonObject body = lastRequest().jsonBody();
    EXPECT_EQ(body["email"].toString(), " Bo@Example.com");
    EXPECT_EQ(body["code"].toString(), " 0123 ");
}

TEST_F(AuthAPIServiceTest, RepliesOfTheWrongShapeFailToDecode)
{
    const QByteArray user = R"({"id":"u-1","name":"","email":"a@b.co","create_date":"2025-02-03T04:05:06.789Z"})";
    struct Case {
        const char* what;
        QByteArray verifyReply;
        bool decodes;
    };
    // Every reply is sent with status 200, so only its shape can make the call fail. A numeric id
    // is not converted to text, null does not pass for an empty name, and a date without a time is
    // refused.
    const QList<Case> cases{
        {"empty object", "{}", false},
        {"no user", R"({"token":"t"})", false},
        {"no token", R"({"user":)" + user + "}", false},
        {"user without create_date", R"({"token":"t","user":{"id":"u","name":"","email":"e"}})", false},
        {"numeric id", R"({"token":"t","user":{"id":7,"name":"","email":"e","create_date":"2025-01-01T00:00:00Z"}})", false},
        {"null name", R"({"token":"t","user":{"id":"u","name":null,"email":"e","create_date":"2025-01-01T00:00:00Z"}})", false},
        {"date not RFC 3339", R"({"token":"t","user":{"id":"u","name":"","email":"e","create_date":"2025-01-01"}})", false},
        {"complete", R"({"token":"t","user":)" + user + "}", true},
    };
    for (const Case& c : cases) {
        backend.scriptReply(200, c.verifyReply);
        const auto error = failureOf(service().verifyCode("a@b.co", "123456"));
        // No error means the reply decoded, so the negated optional is compared with the
        // expectation directly.
        EXPECT_EQ(!error, c.decodes) << c.what;
        if (error) {
            EXPECT_EQ(error->kind(), APIError::Kind::decodingError) << c.what;
        }
    }

    // The profile reply is returned as it comes, an empty name included.
    backend.scriptReply(200, user);
    const APIUser profile = test::await(service().updateProfile("Ignored", "tok"));
    EXPECT_EQ(profile.name, "");
    // The fraction .789 must survive as 789 milliseconds, and the trailing Z must be read as UTC.
    EXPECT_EQ(profile.createDate, QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc()));

    // Replies whose content is not used only need to be JSON.
    backend.scriptReply(200, "{}");
    EXPECT_FALSE(failureOf(service().requestCode("a@b.co")));
    backend.scriptReply(200, "{}");
    EXPECT_FALSE(failureOf(service().logout("tok")));
}

TEST_F(AuthAPIServiceTest, StandInRefusalsReachTheCallerAsStatuses)
{
    const QString email = "cy@example.com";
    // Success gives 0, so a call that unexpectedly succeeds fails the comparison instead of
    // dereferencing an empty optional.
    const auto statusOf = [](const std::optional<APIError>& error) { return error ? error->statusCode() : 0; };

    EXPECT_EQ(statusOf(failureOf(service().verifyCode(email, "000000"))), 400); // no code was sent
    test::await(service().requestCode(email));
    const QString code = *backend.pendingAccessCode(email);
    // Always differs from the issued code: if that happens to be 111111, 222222 is sent, otherwise
    // 111111.
    const QString wrong = code == "111111" ? "222222" : "111111";
    const auto invalid = failureOf(service().verifyCode(email, wrong));
    EXPECT_EQ(statusOf(invalid), 400);
    EXPECT_EQ(invalid->message(), "Server error (400): Invalid verification code");

    // Makes the pending code eleven minutes older without waiting. The right code is then answered
    // with 410, distinct from the 400 for a wrong one.
    backend.ageAccessCode(email, std::chrono::minutes(11));
    EXPECT_EQ(statusOf(failureOf(service().verifyCode(email, code))), 410);

    // A few codes per address, then the stand-in asks the user to wait.
    std::optional<APIError> limited;
    // Stops at the first refusal, so the exact limit is not fixed here. If ten requests all pass,
    // limited stays empty and the check below sees 0.
    for (int i = 0; i < 10 && !limited; ++i)
        limited = failureOf(service().requestCode(email));
    EXPECT_EQ(statusOf(limited), 429);

    EXPECT_EQ(statusOf(failureOf(service().requestCode("not an address"))), 400);
}

TEST_F(AuthAPIServiceTest, NothingPrintedHoldsATokenOrAnAccessCode)
{
    // Capturing starts before the first call so that the whole sign-in, profile and sign-out
    // sequence is covered.
    test::CapturedOutput out;
    backend.setPrintsAccessCodes(true);
    const QString email = "di@example.com";
    test::await(service().requestCode(email));
    const QString code = *backend.pendingAccessCode(email);
    const VerifyResponse verified = test::await(service().verifyCode(email, code));
    test::await(service().updateProfile("Di", verified.token));
    test::await(service().logout(verified.token));

    const QString printed = out.text();
    // The stand-in prints the code it issues, once; the client prints nothing.
    EXPECT_EQ(out.lines(), QStringList{"[LocalBackend] Access code for di@example.com: " + code});
    EXPECT_FALSE(printed.contains(verified.token));
}

TEST(DeviceConfig, DescribesThisMachine)
{
    // The application version is global to the process, so it is saved here and put back at the
    // end for the tests that run later.
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    DeviceConfig config = DeviceConfig::current();
    EXPECT_EQ(config.platform, "macOS");
    EXPECT_EQ(config.formFactor, "desktop");
    EXPECT_EQ(config.osVersion, QSysInfo::prettyProductName());
    EXPECT_FALSE(config.osVersion.isEmpty());
    // With an empty application version, the description falls back to 1.0.
    EXPECT_EQ(config.appVersion, "1.0");

    QCoreApplication::setApplicationVersion("2.4.1");
    // The version is read anew on each call to current(), so the change shows at once.
    EXPECT_EQ(DeviceConfig::current().appVersion, "2.4.1");
    QCoreApplication::setApplicationVersion(previous);
}
