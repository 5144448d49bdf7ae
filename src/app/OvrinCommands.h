#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QUrl>

class QAction;
class QMenu;

namespace ovrin {

class CheckForUpdatesViewModel;
class CommandCoordinator;
class Updater;

// The application's menus, one set of actions for every window: Ovrin, File, Edit, View,
// Insert, Play and Help. Items call the command coordinator; their enabled states and the
// presence of Insert and Play follow its every change.
class OvrinCommands : public QObject {
    Q_OBJECT
public:
    OvrinCommands(CommandCoordinator& coordinator, Updater& updater, QObject* parent = nullptr);
    ~OvrinCommands() override;

    // The menus in menu-bar order; an absent menu has its menuAction() hidden.
    const QList<QMenu*>& menus() const { return m_menus; }
    // Every item with a shortcut or an action, for a window that shows no menu bar.
    QList<QAction*> actions() const;

    // The recent documents to list: links resolved where the file exists, else the
    // cleaned absolute path; only package files (".ovrn" in any letter case).
    static QList<QUrl> recentPresentationURLs();
    // Builds "Recent Presentations" anew; it also happens each time the submenu opens.
    void rebuildRecentMenu();

private:
    QAction* addItem(QMenu* menu, const QString& name, const QString& title, const QString& symbol = {},
                     const QKeySequence& shortcut = {});
    QMenu* addMenu(const QString& name, const QString& title);
    void buildAppMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildInsertMenu();
    void buildPlayMenu();
    void buildHelpMenu();
    void update();
    static void giveFeedback();

    CommandCoordinator& m_coordinator;
    CheckForUpdatesViewModel* m_updates = nullptr;
    QList<QMenu*> m_menus;
    QList<QAction*> m_items;
    QAction* m_checkForUpdates = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_save = nullptr;
    QMenu* m_exportMenu = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_arcMode = nullptr;
    QAction* m_slidesMode = nullptr;
    QMenu* m_insertMenu = nullptr;
    QMenu* m_sectionMenu = nullptr;
    QList<QAction*> m_slideItems;
    QMenu* m_playMenu = nullptr;
};

} // namespace ovrin
