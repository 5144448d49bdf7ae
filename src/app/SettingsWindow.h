#pragma once

#include "ui/AppWindow.h"

namespace ovrin {

class StoredInt;
class Updater;

// The settings window: the preferences' root view with its selected tab bound to
// "app.ovrin.preferencesSelectedTab" (0 while unset). The binding follows every change of the
// key while the window is open, so "Give Feedback" turns an open window to its tab.
class SettingsWindow : public AppWindow {
    Q_OBJECT
public:
    static const QString selectedTabKey;

    explicit SettingsWindow(Updater& updater, QWidget* parent = nullptr);

    StoredInt& selectedTab() const { return *m_selectedTab; }

protected:
    // Escape closes it, as Close does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    StoredInt* m_selectedTab;
};

} // namespace ovrin
