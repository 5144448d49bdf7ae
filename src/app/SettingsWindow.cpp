#include "app/SettingsWindow.h"

#include "app/LaunchScreens.h"
#include "platform/Defaults.h"
#include "platform/Preferences.h"
#include "platform/StoredInt.h"
#include "ui/YieldingScrollArea.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace ovrin {

const QString SettingsWindow::selectedTabKey = QString::fromLatin1(Preferences::preferencesSelectedTabKey);

SettingsWindow::SettingsWindow(Updater& updater, QWidget* parent)
    : AppWindow(parent)
    , m_selectedTab(new StoredInt(selectedTabKey, 0, Defaults::shared(), this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content sets its own size (that of its selected tab); the window follows it as far as
    // the screen allows, and scrolls beyond.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new YieldingScrollArea(LaunchScreens::preferencesView(updater, *m_selectedTab)));
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ovrin
