#pragma once

#include "editor/EditorClock.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <memory>

namespace ovrin {

// The staged reveal of drafted sections: none at the start, the first once the event loop
// turns, each next one 80 ms later, and 220 ms after the last the reveal ends and every
// section shows. One reveal at a time; a
// new start or a reset cancels the running one, and a cancelled reveal changes nothing more.
// Runs on the clock's timers (a manual clock in tests). Main thread only.
class ArcSectionReveal : public QObject {
    Q_OBJECT

public:
    explicit ArcSectionReveal(EditorClock& clock, QObject* parent = nullptr);

    static constexpr int stepMs = 80;
    static constexpr int endMs = 220;

    bool isActive() const { return m_active; }
    const QSet<QUuid>& revealedSectionIDs() const { return m_revealed; }
    bool isRunning() const { return m_timer->isActive(); }

    // Cancels a running reveal and starts with no section shown.
    void prepare();
    // Reveals these ids one by one from the next turn of the event loop; with none, resets at once.
    void start(const QList<QUuid>& ids);
    // Cancels and shows every section.
    void reset();

Q_SIGNALS:
    // The active flag or the revealed ids changed.
    void changed();

private:
    void step();

    std::unique_ptr<EditorClock::Timer> m_timer;
    bool m_active = false;
    QSet<QUuid> m_revealed;
    QList<QUuid> m_pending;
};

} // namespace ovrin
