#include "app/MenuController.h"

#include "app/CommandCoordinator.h"
#include "platform/Updater.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace ovrin {

MenuController::MenuController(CommandCoordinator& coordinator, Updater& updater, QObject* parent)
    : QObject(parent)
    , m_commands(coordinator, updater)
{
}

MenuController& MenuController::shared()
{
    return SharedInstance<MenuController>::get(
        [] { return new MenuController(CommandCoordinator::shared(), Updater::shared()); });
}

QMenuBar* MenuController::installMenuBar(QWidget* window)
{
    return installMenuBar(window, m_commands.menus());
}

QMenuBar* MenuController::installMenuBar(QWidget* window, const QList<QMenu*>& menus)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    for (QMenu* menu : menus)
        bar->addMenu(menu);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->setMenuBar(bar);
    else if (window->layout())
        window->layout()->setMenuBar(bar);
    return bar;
}

void MenuController::addActionsTo(QWidget* window)
{
    window->addActions(m_commands.actions());
}

} // namespace ovrin
