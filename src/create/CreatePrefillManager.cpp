/*
 * Holds wizard answers in memory between the code that offers them and the wizard that takes them.
 * The setters store first and emit afterwards, so a slot that reads the getter sees the new value.
 */
#include "create/CreatePrefillManager.h"

#include "platform/SharedInstance.h"

namespace ovrin {

CreatePrefillManager::CreatePrefillManager(QObject* parent) : QObject(parent) {}

CreatePrefillManager& CreatePrefillManager::shared()
{
    return SharedInstance<CreatePrefillManager>::get([] { return new CreatePrefillManager; });
}

void CreatePrefillManager::setTitle(const std::optional<QString>& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void CreatePrefillManager::setDuration(std::optional<PresentationDuration> duration)
{
    if (m_duration == duration)
        return;
    m_duration = duration;
    Q_EMIT durationChanged();
}

void CreatePrefillManager::setAudience(const std::optional<Audience>& audience)
{
    m_audience = audience;
    Q_EMIT audienceChanged();
}

void CreatePrefillManager::setPurposes(const QList<PresentationPurpose>& purposes)
{
    if (m_purposes == purposes)
        return;
    m_purposes = purposes;
    Q_EMIT purposesChanged();
}

bool CreatePrefillManager::hasPrefill() const
{
    return m_title.has_value() || m_duration.has_value() || m_audience.has_value() || !m_purposes.isEmpty();
}

// Goes through the setters so that listeners hear of it. They run between the steps: a slot on
// titleChanged can still find the old duration, audience and purposes.
void CreatePrefillManager::clear()
{
    setTitle(std::nullopt);
    setDuration(std::nullopt);
    setAudience(std::nullopt);
    setPurposes({});
}

} // namespace ovrin
