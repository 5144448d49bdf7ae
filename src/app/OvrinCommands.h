#pragma once

#include "app/WindowType.h"
#include "platform/SerialUpkeep.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QUrl>

#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace ovrin {

class CheckForUpdatesViewModel;
class CommandCoordinator;
class Updater;

// The application's menus, one set of actions for every window: Ovrin, File, Edit, View,
// Insert, Play and Help. Items call the command coordinator; their enabled states follow its
// every change. Which menus a window's bar holds depends on that window's kind alone: Insert
// and Play are an editor's own.
class OvrinCommands : public QObject {
    Q_OBJECT
public:
    OvrinCommands(CommandCoordinator& coordinator, Updater& updater, QObject* parent = nullptr);
    ~OvrinCommands() override;

    // The menus every window's bar shares, in menu-bar order: Ovrin, File, Edit, View and Help.
    const QList<QMenu*>& menus() const { return m_menus; }
    // The menus of the bar of a window of `kind`, in menu-bar order. An editor's (`document`)
    // holds Insert and Play as well, made for that bar alone (owned by `owner`) from the same
    // items, so that each editor shows or hides its own.
    QList<QMenu*> menusFor(WindowType kind, QWidget* owner) const;
    // Every item with a shortcut or an action, for a window that shows no menu bar.
    QList<QAction*> actions() const;

    // A slide canvas takes Insert's items whose key is a bare letter (Image's I, Text Block's T)
    // as shortcuts of its own: they act only while the canvas itself holds the keys, never
    // where a letter is typed or means something else (a block, the slides list), and Insert
    // still shows them with their keys. The canvas gets the items of the commands made last,
    // at once or as soon as they are made.
    static void giveLetterItemsTo(QWidget* canvas);

    // What Recent Presentations lists of the recent documents `urls`: links resolved where the
    // file exists, else the cleaned absolute path; only package files (".ovrn" in any letter
    // case). Looks at every file, which a disk that no longer answers holds up: never on the GUI
    // thread.
    static QList<QUrl> recentPresentationURLs(const QList<QUrl>& urls);
    // Builds "Recent Presentations" anew from the recent documents in memory at once, each as it
    // was last found on disk (or as written, until it is), and looks at their files again on a
    // worker; it also happens each time the submenu opens.
    void rebuildRecentMenu();

Q_SIGNALS:
    // The recent documents' files were looked at again, and Recent Presentations lists them as
    // they were found.
    void recentPresentationsFound();

private:
    // What Recent Presentations lists for the recent document `url`: none for no package file.
    // Looks at the file.
    static std::optional<QUrl> recentPresentationURL(const QUrl& url);
    // The items of Recent Presentations, from what is in memory.
    void fillRecentMenu();
    // Looks at the recent documents' files on a worker, one look at a time.
    void findRecentPresentations();

    QAction* addItem(QMenu* menu, const QString& name, const QString& title, const QString& symbol = {},
                     const QKeySequence& shortcut = {});
    QMenu* addMenu(const QString& name, const QString& title);
    // A menu of the items in their order; a null item stands for a separator.
    static QMenu* makeMenu(const QString& name, const QString& title, const QList<QAction*>& items, QWidget* owner);
    void buildAppMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildInsertMenu();
    void buildPlayMenu();
    void buildHelpMenu();
    void update();
    static void giveFeedback();
    // File > Close Window: the active window closes as its close button closes it.
    static void closeActiveWindow();

    CommandCoordinator& m_coordinator;
    CheckForUpdatesViewModel* m_updates = nullptr;
    QList<QMenu*> m_menus;
    QList<QAction*> m_items;
    QAction* m_checkForUpdates = nullptr;
    QMenu* m_recentMenu = nullptr;
    // What each recent document led to when its file was last looked at (none: no package).
    using RecentFound = QHash<QUrl, std::optional<QUrl>>;
    RecentFound m_recentFound;
    // A look at the recent documents' files, asked for; it takes the list as it is when it starts.
    struct RecentLook {};
    SerialUpkeep<RecentLook, RecentFound> m_recentLooks;
    QAction* m_save = nullptr;
    QMenu* m_exportMenu = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_arcMode = nullptr;
    QAction* m_slidesMode = nullptr;
    QMenu* m_sectionMenu = nullptr;
    QList<QAction*> m_slideItems;
    // Insert's items whose key is a bare letter: shortcuts of the slide canvases alone.
    QList<QAction*> m_letterItems;
    // What Insert and Play hold, for every editor's bar.
    QList<QAction*> m_insertItems;
    QList<QAction*> m_playItems;
};

} // namespace ovrin
