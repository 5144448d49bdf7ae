#include "platform/MakerLinks.h"
#include "platform/UrlOpener.h"

#include "support/Await.h"
#include "support/ScriptedPrompter.h"
#include "support/StandInOpener.h"
#include "support/StandardError.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace ovrin;

TEST(MakerLinksTest, OnlyAnHttpsSiteCountsAndPagesHangOffItsOrigin)
{
    qunsetenv("OVRIN_WEBSITE_URL");
    test::ScopedDefaults defaults;
    struct Case {
        const char* configured;
        const char* page; // expected "/privacy" address, "" for none
    };
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"http://ovrin.example", ""},
        {"javascript:alert(1)", ""},
        {"https://", ""},
        {"https://user:secret@ovrin.example", ""},
        {"https://ovrin.example", "https://ovrin.example/privacy"},
        {"  https://ovrin.example/some/path?q=1#f ", "https://ovrin.example/privacy"},
        {"HTTPS://Ovrin.Example:8443/", "https://ovrin.example:8443/privacy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "(unset)");
        if (c.configured)
            defaults.store().setString(MakerLinks::websiteSettingKey, c.configured);
        else
            defaults.store().remove(MakerLinks::websiteSettingKey);
        EXPECT_EQ(MakerLinks::page("/privacy").toString(), QString::fromUtf8(c.page));
        EXPECT_EQ(MakerLinks::page("privacy").toString(), QString::fromUtf8(c.page));
    }
}

TEST(MakerLinksTest, TheEnvironmentComesBeforeTheSetting)
{
    test::ScopedDefaults defaults;
    defaults.store().setString(MakerLinks::websiteSettingKey, "https://from-settings.example");
    qputenv("OVRIN_WEBSITE_URL", "https://from-env.example");
    EXPECT_EQ(MakerLinks::websiteOrigin().toString(), "https://from-env.example");
    qunsetenv("OVRIN_WEBSITE_URL");
    EXPECT_EQ(MakerLinks::websiteOrigin().toString(), "https://from-settings.example");
}

TEST(UrlOpenerTest, TheTestHandlerAnswersAndEmptyAddressesAreRefused)
{
    std::vector<QUrl> opened;
    UrlOpener::setHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return url.scheme() == "https";
    });
    EXPECT_TRUE(test::await(UrlOpener::open(QUrl("https://ovrin.example/a"))));
    EXPECT_FALSE(test::await(UrlOpener::open(QUrl("mailto:someone@ovrin.example"))));
    EXPECT_FALSE(test::await(UrlOpener::open(QUrl())));
    UrlOpener::setHandlerForTesting({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), "https://ovrin.example/a");
}

// The desktop's opener started is not the address opened: xdg-open ends in failure when no
// program takes the address, and only then is the person told. What it prints stays off the
// console.
TEST(UrlOpenerTest, TheDesktopsOpenerIsJudgedByHowItEnds)
{
    const struct {
        const char* opener; // the stand-in xdg-open; none when null
        bool told;
    } cases[] = {
        {"echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3", true},
        {"exit 0", false},
        {nullptr, true},
    };
    test::StandInOpener opener;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener ? c.opener : "(no opener)");
        opener.setEnding(c.opener);
        test::ScriptedPrompter prompter({1});
        ScopedShared<Prompter> installed(prompter);
        const QUrl url("mailto:feedback@ovrin.example?subject=Bug%20Report");
        const QByteArray console = test::standardErrorDuring([&] { test::await(UrlOpener::openOrTell(url, nullptr)); });
        EXPECT_EQ(console, QByteArray());
        if (c.opener) {
            EXPECT_EQ(opener.opened(), url.toEncoded());
        }
        ASSERT_EQ(prompter.asked.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_EQ(prompter.asked[0].message, "The address couldn't be opened.");
            EXPECT_EQ(prompter.asked[0].detailedText, "feedback@ovrin.example");
        }
    }
}
