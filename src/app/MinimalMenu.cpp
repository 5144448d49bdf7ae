/*
 * Builds a small Ovrin menu and an Edit menu once and lends the same actions to windows, either in
 * a bar or as bare shortcuts. The constructor fills m_menus, from which actions() and
 * installMenuBar read. The commands go to the window service or to the focus widget, so they need
 * not know which window showed them.
 */
#include "app/MinimalMenu.h"

#include "app/EditCommands.h"
#include "app/MenuController.h"
#include "app/WindowService.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace ovrin {

MinimalMenu::MinimalMenu(QObject* parent) : QObject(parent)
{
    // Linux shows a menu by its title, so the first menu is titled although the Mac's is not.
    auto* appMenu = new QMenu(QStringLiteral("&Ovrin"));
    appMenu->setObjectName(QStringLiteral("ovrinMenu"));
    QAction* quit = appMenu->addAction(QStringLiteral("Quit Ovrin"));
    quit->setObjectName(QStringLiteral("quitItem"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The service is looked up at the time of the click, and without one the event loop is ended
    // directly.
    connect(quit, &QAction::triggered, this, [] {
        if (WindowService* service = WindowService::shared())
            service->terminate();
        else
            QCoreApplication::quit();
    });
    MenuController::giveToFocusedWindows(quit);

    auto* editMenu = new QMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    for (const EditCommands::MenuItem& item : EditCommands::menuItems) {
        if (item.operation == EditCommands::Operation::selectAll)
            editMenu->addSeparator();
        QAction* action = editMenu->addAction(QString::fromLatin1(item.title));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(QKeySequence(item.key));
        connect(action, &QAction::triggered, this,
                [operation = item.operation] { EditCommands::sendToFocusWidget(operation); });
    }
    m_menus = {appMenu, editMenu};
}

MinimalMenu::~MinimalMenu()
{
    // The menus have no parent and no bar owns them. Deleting a menu also deletes the actions it
    // made itself, Quit among them.
    qDeleteAll(m_menus);
}

MinimalMenu& MinimalMenu::shared()
{
    return SharedInstance<MinimalMenu>::get([] { return new MinimalMenu; });
}

QList<QAction*> MinimalMenu::actions() const
{
    QList<QAction*> actions;
    // Separators are actions too, but a window that shows no menu has no use for them.
    for (QMenu* menu : m_menus)
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                actions.append(action);
    return actions;
}

QMenuBar* MinimalMenu::installMenuBar(QWidget* window)
{
    return MenuController::installMenuBar(window, m_menus);
}

void MinimalMenu::addActionsTo(QWidget* window)
{
    window->addActions(actions());
}

} // namespace ovrin
