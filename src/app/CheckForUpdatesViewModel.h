#pragma once

#include <QObject>

namespace ovrin {

class Updater;

// Whether the updater would accept a user-initiated check now, followed from the updater's
// current value on, for the "Check for Updates…" item and the settings' update controls.
class CheckForUpdatesViewModel : public QObject {
    Q_OBJECT
public:
    explicit CheckForUpdatesViewModel(Updater& updater, QObject* parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    Updater& updater() const { return m_updater; }

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void setCanCheckForUpdates(bool canCheck);

    Updater& m_updater;
    bool m_canCheckForUpdates = false;
};

} // namespace ovrin
