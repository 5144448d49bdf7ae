#pragma once

#include <QWidget>

class QPushButton;

namespace ovrin {

class AnalyticsStatsDebugView;

// The maintainer's Debug tab: sign out, replay the welcome animation, show the tip sheets
// again, and the account's usage statistics. It holds nothing secret: the statistics are
// the signed-in account's own.
class DebugPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit DebugPreferencesView(QWidget* parent = nullptr);

    QPushButton* logOutButton() const { return m_logOut; }
    QPushButton* resetWelcomeButton() const { return m_resetWelcome; }
    QPushButton* resetTutorialsButton() const { return m_resetTutorials; }
    AnalyticsStatsDebugView* statistics() const { return m_statistics; }

    static constexpr auto hasSeenStartupAnimationKey = "app.ovrin.hasSeenStartupAnimation";
    static constexpr auto shownArcTutorialKey = "app.ovrin.shownArcTutorialKey";
    static constexpr auto shownSlidesTutorialKey = "app.ovrin.shownSlidesTutorialKey";

private:
    QPushButton* m_logOut;
    QPushButton* m_resetWelcome;
    QPushButton* m_resetTutorials;
    AnalyticsStatsDebugView* m_statistics;
};

} // namespace ovrin
