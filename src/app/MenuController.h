#pragma once

#include "app/OvrinCommands.h"
#include "platform/SharedInstance.h"

#include <QObject>

class QMenu;
class QMenuBar;
class QWidget;

namespace ovrin {

// Linux has no menu bar of the whole application: each application window gets a menu bar
// of its own, built from the one set of menus and actions, so every bar shows the same
// enabled states and every shortcut reaches the same command.
class MenuController : public QObject {
    Q_OBJECT
public:
    MenuController(CommandCoordinator& coordinator, Updater& updater, QObject* parent = nullptr);

    static MenuController& shared();

    OvrinCommands& commands() { return m_commands; }

    // Gives `window` a menu bar of the menus (its main window's bar, else its layout's).
    QMenuBar* installMenuBar(QWidget* window);
    // The same for any set of menus (the signed-out path's minimal ones).
    static QMenuBar* installMenuBar(QWidget* window, const QList<QMenu*>& menus);
    // The actions with their shortcuts but no visible bar (the presenter window).
    void addActionsTo(QWidget* window);

private:
    OvrinCommands m_commands;
};

} // namespace ovrin
