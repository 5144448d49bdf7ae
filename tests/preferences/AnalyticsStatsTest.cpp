#include "platform/MakerLinks.h"
#include "platform/Preferences.h"
#include "platform/StoredInt.h"
#include "platform/Updater.h"
#include "preferences/AnalyticsStatsDebugView.h"
#include "preferences/DebugPreferencesView.h"
#include "preferences/PreferencesView.h"
#include "support/Await.h"

#include "PreferencesFixture.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

class AnalyticsStats : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        // Pins number formatting, so that 1234567 reads "1,234,567" whatever locale the machine
        // runs in.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        PreferencesTest::TearDown();
    }
    QStringList values(const AnalyticsStatsDebugView& view) const
    {
        return {view.tokensInValue()->text(), view.tokensOutValue()->text(), view.weeklyLimitValue()->text(),
                view.lastRefreshValue()->text()};
    }
    void waitIdle(const AnalyticsStatsDebugView& view)
    {
        // The macro runs the event loop while it waits, so the reply can arrive. On failure it
        // returns without a value, which is why this helper has to be void.
        QTRY_VERIFY_WITH_TIMEOUT(!view.viewModel().isLoading(), 10000);
    }

    // Built after the inherited fixture members and destroyed before them; its destructor may wait
    // up to ten seconds for running jobs.
    StatsBackend stats;
};

TEST_F(AnalyticsStats, OneAutomaticLoadThenRefreshOnly)
{
    AnalyticsStatsDebugView view;
    const AnalyticsStatsDebugViewModel& model = view.viewModel();
    EXPECT_FALSE(model.stats());
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(model.lastRefreshText());
    EXPECT_FALSE(model.hasLoaded());
    EXPECT_EQ(values(view), (QStringList{"-", "-", "-", "Not loaded"}));
    EXPECT_TRUE(view.spinner()->isHidden());

    // The 300 ms delay keeps the load in flight long enough for the loading state and the spinner
    // to be checked.
    stats.scriptStats(1234567, 89, true, 300ms);
    view.show();
    QTRY_VERIFY(model.isLoading());
    EXPECT_TRUE(model.hasLoaded());
    EXPECT_FALSE(view.spinner()->isHidden());
    EXPECT_TRUE(view.refreshButton()->isEnabled());
    waitIdle(view);
    EXPECT_TRUE(view.spinner()->isHidden());
    // Grouped as the locale writes numbers.
    EXPECT_EQ(values(view).mid(0, 3), (QStringList{"1,234,567", "89", "Yes"}));
    EXPECT_NE(view.lastRefreshValue()->text(), "Not loaded");
    EXPECT_EQ(stats.statsRequests(), 1);

    // Shown again: no second load.
    view.hide();
    view.show();
    // Gives an unwanted second load time to reach the backend before the requests are counted.
    QTest::qWait(100);
    EXPECT_EQ(stats.statsRequests(), 1);

    // Refresh loads again; the same answer changes nothing observable.
    QSignalSpy changed(&model, &AnalyticsStatsDebugViewModel::statsChanged);
    stats.scriptStats(1234567, 89, true);
    view.refreshButton()->click();
    // waitIdle returns at once if nothing is loading, so this relies on the click having already
    // marked the load as running.
    waitIdle(view);
    EXPECT_EQ(stats.statsRequests(), 2);
    EXPECT_EQ(changed.count(), 0);
    stats.scriptStats(5, 6, false);
    view.refreshButton()->click();
    waitIdle(view);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(values(view).mid(0, 3), (QStringList{"5", "6", "No"}));
}

TEST_F(AnalyticsStats, AFailedLoadKeepsWhatWasShown)
{
    AnalyticsStatsDebugView view;
    AnalyticsStatsDebugViewModel& model = view.viewModel();
    stats.signedIn = false;
    await(model.loadIfNeeded());
    EXPECT_EQ(model.errorMessage(), "Missing auth token");
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(values(view), (QStringList{"-", "-", "-", "Not loaded"}));
    // Not repeated by itself.
    await(model.loadIfNeeded());
    // Zero covers both calls: without a token the first load ended before any request went out.
    EXPECT_EQ(stats.statsRequests(), 0);

    stats.signedIn = true;
    stats.scriptStats(10, 20, false);
    await(model.refresh());
    EXPECT_FALSE(model.errorMessage());
    // Holds the last-refresh text too, so the comparison after the server failure covers all four
    // labels.
    const QStringList shown = values(view);
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"10", "20", "No"}));
    // A server failure: the values stay.
    LocalBackend::ScriptedReply failure;
    // Built by hand because scriptStats offers no way to set a status.
    failure.status = 500;
    failure.body = R"({"error":"down"})";
    failure.path = QStringLiteral("/stats");
    stats.backend.scriptReply(failure);
    await(model.refresh());
    EXPECT_TRUE(model.errorMessage());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(values(view), shown);
}

TEST_F(AnalyticsStats, EveryTabPictured)
{
    Updater updater;
    stats.scriptStats(48213, 1290455, false);
    const AuthenticatedUser maintainer = user(QString::fromLatin1(MakerLinks::maintainerAddress), "Mara Maintainer");
    StoredInt selectedTab(QString::fromLatin1(Preferences::preferencesSelectedTabKey), 0, defaults.store());
    PreferencesView view(updater, selectedTab, signedIn(maintainer));
    view.show();
    // Indexed by tab position: the order has to match the tabs, and a new tab needs a name here.
    const char* names[] = {"general", "editor", "director", "feedback", "account", "debug"};
    for (int tag = 0; tag < view.tabs()->count(); ++tag) {
        view.tabs()->setCurrentIndex(tag);
        QApplication::processEvents();
        if (tag == PreferencesView::debug) {
            auto* debug = view.findChild<DebugPreferencesView*>();
            ASSERT_TRUE(debug);
            // Waits for the figures so that the debug picture shows them instead of dashes.
            QTRY_VERIFY_WITH_TIMEOUT(debug->statistics()->viewModel().stats().has_value(), 10000);
            EXPECT_EQ(debug->statistics()->tokensOutValue()->text(), "1,290,455");
        }
        QTest::qWait(50);
        snapshot(&view, QStringLiteral("preferences-tab-") + names[tag]);
    }
}

} // namespace
