#pragma once

#include "platform/SharedInstance.h"

#include <QObject>

namespace ovrin {

// The application's update controller: whether a user-initiated check can start now, and
// the check itself. Updates reach this system through its packages, so the check never
// downloads, installs or runs anything: it tells the running version and where updates
// come from.
class Updater : public QObject {
    Q_OBJECT
public:
    explicit Updater(QObject* parent = nullptr);

    static Updater& shared();

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }

    // Starts a user-initiated check; nothing waits for it.
    virtual void checkForUpdates();

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

protected:
    void setCanCheckForUpdates(bool canCheck);

private:
    bool m_canCheckForUpdates = true;
};

} // namespace ovrin
