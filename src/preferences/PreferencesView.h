#pragma once

#include "preferences/AccountSource.h"

#include <QWidget>

class QTabWidget;

namespace ovrin {

class StoredInt;
class Updater;

// The settings window's content: the General, Editor, The Director, Feedback and Account tabs,
// and Debug for the maintainer's account. The selected tab is stored under
// "app.ovrin.preferencesSelectedTab" both ways, and the view takes the size of the selected
// tab, so the window around it follows.
class PreferencesView : public QWidget {
    Q_OBJECT

public:
    // The tags stored for the tabs, in their order.
    enum Tab { general = 0, editor = 1, director = 2, feedback = 3, account = 4, debug = 5 };

    // `selectedTab` is the binding to the stored tag; it outlives the view.
    PreferencesView(Updater& updater, StoredInt& selectedTab, AccountSource source = AccountSource::shared(),
                    QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // The tag of the tab shown.
    int selectedTab() const;
    // The size of a tab's content.
    static QSize tabSize(Tab tab);

private:
    void showStoredTab();
    void fitToCurrentTab();
    void keepKeysOnAControl();

    StoredInt& m_selectedTab;
    QTabWidget* m_tabs;
};

} // namespace ovrin
