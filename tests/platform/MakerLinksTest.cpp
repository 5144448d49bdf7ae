#include "platform/MakerLinks.h"
#include "platform/UrlOpener.h"

#include "support/TestEnvironment.h"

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
    EXPECT_TRUE(UrlOpener::open(QUrl("https://ovrin.example/a")));
    EXPECT_FALSE(UrlOpener::open(QUrl("mailto:someone@ovrin.example")));
    EXPECT_FALSE(UrlOpener::open(QUrl()));
    UrlOpener::setHandlerForTesting({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), "https://ovrin.example/a");
}
