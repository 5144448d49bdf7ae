#include "app/SettingsWindow.h"

#include "app/LaunchScreens.h"
#include "platform/Defaults.h"
#include "platform/StoredInt.h"

#include <QVBoxLayout>

namespace ovrin {

const QString SettingsWindow::selectedTabKey = QStringLiteral("app.ovrin.preferencesSelectedTab");

SettingsWindow::SettingsWindow(Updater& updater, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_selectedTab(new StoredInt(selectedTabKey, 0, Defaults::shared(), this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LaunchScreens::preferencesView(updater, *m_selectedTab));
}

} // namespace ovrin
