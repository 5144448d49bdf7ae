#pragma once

#include "app/OvrinCommands.h"
#include "platform/SharedInstance.h"

#include <QObject>

class QMenu;
class QMenuBar;
class QWidget;

namespace ovrin {

// Linux has no menu bar of the whole application: each application window gets a menu bar
// of its own, built from the one set of actions, so every bar shows the same enabled states
// and every shortcut reaches the same command. Which menus a bar holds depends on its window's
// kind, never on the active window. As on the desktop, F10 opens a bar's first menu; Alt alone
// does nothing (Alt with a title's underlined letter opens that menu).
class MenuController : public QObject {
    Q_OBJECT
public:
    MenuController(CommandCoordinator& coordinator, Updater& updater, QObject* parent = nullptr);

    static MenuController& shared();

    OvrinCommands& commands() { return m_commands; }

    // Gives `window` a menu bar of the menus (its main window's bar, else its layout's): an
    // editor's (`document`) with Insert and Play, any other window's with the shared menus.
    QMenuBar* installMenuBar(QWidget* window, WindowType kind = WindowType::none);
    // The same for any set of menus (the signed-out path's minimal ones).
    static QMenuBar* installMenuBar(QWidget* window, const QList<QMenu*>& menus);
    // Gives `action` to each window that takes the focus and has no menu bar (a sheet over a
    // window blocks that window's keys), unless the window holds an action of its shortcut.
    static void giveToFocusedWindows(QAction* action);
    // The actions with their shortcuts but no visible bar (the presenter and settings windows).
    void addActionsTo(QWidget* window);
    // Shows or hides the menus of an editor's own (Insert and Play) in the window's bar: an
    // editor hides them while its arc drafting overlay is open.
    static void showDocumentMenus(QWidget* window, bool shown);

private:
    // A window of no document of its own (any but an editor or the launcher, which report
    // themselves) leaves no document focused while it is active: a document command given there
    // is disabled rather than carried out in the editor that was active before it.
    void reportNoDocumentWhenActive(QWidget* window);

    CommandCoordinator& m_coordinator;
    OvrinCommands m_commands;
};

} // namespace ovrin
