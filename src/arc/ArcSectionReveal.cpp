#include "arc/ArcSectionReveal.h"

#include <chrono>

namespace ovrin {

ArcSectionReveal::ArcSectionReveal(EditorClock& clock, QObject* parent)
    : QObject(parent), m_timer(clock.makeTimer())
{
}

void ArcSectionReveal::prepare()
{
    m_timer->stop();
    m_pending.clear();
    m_active = true;
    m_revealed.clear();
    Q_EMIT changed();
}

void ArcSectionReveal::start(const QList<QUuid>& ids)
{
    m_timer->stop();
    if (ids.isEmpty()) {
        reset();
        return;
    }
    m_pending = ids;
    if (!m_active) {
        m_active = true;
        Q_EMIT changed();
    }
    // The first section comes from the event loop, so the board that was just given the
    // drafted arc is first drawn with no section at all.
    m_timer->start(std::chrono::milliseconds(0), [this] { step(); });
}

void ArcSectionReveal::step()
{
    if (m_pending.isEmpty()) {
        reset();
        return;
    }
    m_revealed.insert(m_pending.takeFirst());
    Q_EMIT changed();
    m_timer->start(std::chrono::milliseconds(m_pending.isEmpty() ? endMs : stepMs), [this] { step(); });
}

void ArcSectionReveal::reset()
{
    m_timer->stop();
    m_pending.clear();
    if (!m_active && m_revealed.isEmpty())
        return;
    m_active = false;
    m_revealed.clear();
    Q_EMIT changed();
}

} // namespace ovrin
