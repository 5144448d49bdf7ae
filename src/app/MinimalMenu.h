#pragma once

#include "platform/SharedInstance.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ovrin {

// The menus of the signed-out launch path: "Ovrin" with Quit, and Edit with Cut, Copy, Paste
// and Select All for the focus widget. One set of actions serves every window of that path,
// each window showing it in a bar of its own.
class MinimalMenu : public QObject {
    Q_OBJECT
public:
    explicit MinimalMenu(QObject* parent = nullptr);
    ~MinimalMenu() override;

    static MinimalMenu& shared();

    const QList<QMenu*>& menus() const { return m_menus; }
    QList<QAction*> actions() const;

    // Gives `window` a menu bar of these menus (its main window's bar, else its layout's).
    QMenuBar* installMenuBar(QWidget* window);
    // The actions with their shortcuts but no visible bar.
    void addActionsTo(QWidget* window);

private:
    QList<QMenu*> m_menus;
};

} // namespace ovrin
