/*
 * Reads and writes settings as typed values in a Defaults store, the shared one or one passed in.
 * Each getter hands the store the fallback for a missing key, and setters write what they are
 * given unchecked. Only the autosave interval is checked, and that on reading.
 */
#include "platform/Preferences.h"

#include "platform/Defaults.h"

namespace ovrin {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

Preferences::Preferences() : m_store(Defaults::shared()) {}

// Only a reference is kept, so the store must outlive this object.
Preferences::Preferences(Defaults& store) : m_store(store) {}

qint64 Preferences::autosaveInterval() const
{
    const qint64 stored = m_store.intValue(key(autosaveIntervalKey), defaultAutosaveInterval);
    // A stored 0 or -5 fails both tests and reads as 30, while -1 passes the first and 45 the
    // second.
    return stored == autosaveOff || stored >= 1 ? stored : defaultAutosaveInterval;
}

bool Preferences::hasUsableAutosaveInterval() const
{
    // The fallback 0 is a value autosaveInterval() never returns, so a value that cannot be read
    // compares 0 with 30 and gives false; a stored 0 does too.
    return m_store.contains(key(autosaveIntervalKey))
        && m_store.intValue(key(autosaveIntervalKey), 0) == autosaveInterval();
}

void Preferences::setAutosaveInterval(qint64 seconds)
{
    // Stored as given: after a 0 is set, autosaveInterval() still returns 30.
    m_store.setInt(key(autosaveIntervalKey), seconds);
}

bool Preferences::smartFormatting() const
{
    return m_store.boolValue(key(smartFormattingKey), true);
}

void Preferences::setSmartFormatting(bool on)
{
    m_store.setBool(key(smartFormattingKey), on);
}

qint64 Preferences::enterBehaviour() const
{
    return m_store.intValue(key(enterBehaviourKey), 0);
}

void Preferences::setEnterBehaviour(qint64 behaviour)
{
    m_store.setInt(key(enterBehaviourKey), behaviour);
}

qint64 Preferences::interventionLevel() const
{
    // The fallback is 1 here, so a stored 0 stays distinct from a missing value.
    return m_store.intValue(key(interventionLevelKey), 1);
}

void Preferences::setInterventionLevel(qint64 level)
{
    m_store.setInt(key(interventionLevelKey), level);
}

qint64 Preferences::selectedPersonality() const
{
    return m_store.intValue(key(selectedPersonalityKey), 0);
}

void Preferences::setSelectedPersonality(qint64 personality)
{
    m_store.setInt(key(selectedPersonalityKey), personality);
}

bool Preferences::hapticsEnabled() const
{
    return m_store.boolValue(key(hapticsEnabledKey), true);
}

void Preferences::setHapticsEnabled(bool on)
{
    m_store.setBool(key(hapticsEnabledKey), on);
}

bool Preferences::soundsEnabled() const
{
    return m_store.boolValue(key(soundsEnabledKey), true);
}

void Preferences::setSoundsEnabled(bool on)
{
    m_store.setBool(key(soundsEnabledKey), on);
}

qint64 Preferences::preferencesSelectedTab() const
{
    return m_store.intValue(key(preferencesSelectedTabKey), 0);
}

void Preferences::setPreferencesSelectedTab(qint64 tab)
{
    m_store.setInt(key(preferencesSelectedTabKey), tab);
}

} // namespace ovrin
