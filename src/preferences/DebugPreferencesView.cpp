/*
 * Stacks three debug buttons above the statistics panel. Signing out is handed to WindowService,
 * while the reset buttons write straight to the shared Defaults. The panel needs no call from
 * here, since it loads itself when it is shown.
 */
#include "preferences/DebugPreferencesView.h"

#include "app/WindowService.h"
#include "platform/Defaults.h"
#include "preferences/AnalyticsStatsDebugView.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrin {

DebugPreferencesView::DebugPreferencesView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("debugPreferences"));
    m_logOut = new QPushButton(tr("Debug log out"));
    m_logOut->setObjectName(QStringLiteral("debugLogOutButton"));
    connect(m_logOut, &QPushButton::clicked, this, [this] {
        WindowService::logOutFrom(m_logOut);
    });
    // Written false, not removed: the key stays present.
    m_resetWelcome = new QPushButton(tr("Reset welcome animation"));
    m_resetWelcome->setObjectName(QStringLiteral("resetWelcomeButton"));
    connect(m_resetWelcome, &QPushButton::clicked, this,
            [] { Defaults::shared().setBool(QString::fromLatin1(hasSeenStartupAnimationKey), false); });
    m_resetTutorials = new QPushButton(tr("Reset tutorial keys"));
    m_resetTutorials->setObjectName(QStringLiteral("resetTutorialsButton"));
    connect(m_resetTutorials, &QPushButton::clicked, this, [] {
        // The arc and slides tutorials keep separate flags, so one press has to write both.
        Defaults::shared().setBool(QString::fromLatin1(shownArcTutorialKey), false);
        Defaults::shared().setBool(QString::fromLatin1(shownSlidesTutorialKey), false);
    });
    // Created without a parent; adding it to the column below makes this page its owner, as it
    // does for the buttons.
    m_statistics = new AnalyticsStatsDebugView;

    auto* analytics = new QLabel(tr("Analytics"));
    analytics->setFont(SystemFont::font(SystemFont::Style::headline));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    // The order of this list is the order on screen. Left alignment keeps each button at its own
    // width instead of stretching it across the page.
    for (QPushButton* button : {m_logOut, m_resetWelcome, m_resetTutorials}) {
        ButtonStyles::apply(button, ButtonStyles::Kind::bordered, ButtonStyles::Size::small);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addSpacing(6);
    column->addWidget(analytics);
    column->addWidget(m_statistics);
    // Takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
}

} // namespace ovrin
