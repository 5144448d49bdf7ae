#pragma once

#include <QString>

namespace ovrin {

class Defaults;

// The values the settings window owns, each read with its declared default through one
// accessor, so every reader of a key agrees on what a missing value means. Nothing is
// cached: each read goes to the store, and each write goes there at once (the store's
// `changed` signal tells the readers that follow a key).
class Preferences {
public:
    static constexpr auto autosaveIntervalKey = "app.ovrin.autosaveInterval";
    static constexpr auto smartFormattingKey = "app.ovrin.smartFormatting";
    static constexpr auto enterBehaviourKey = "app.ovrin.enterBehaviour";
    static constexpr auto interventionLevelKey = "app.ovrin.interventionLevel";
    static constexpr auto selectedPersonalityKey = "app.ovrin.selectedPersonality";
    static constexpr auto hapticsEnabledKey = "app.ovrin.hapticsEnabled";
    static constexpr auto soundsEnabledKey = "app.ovrin.soundsEnabled";
    static constexpr auto preferencesSelectedTabKey = "app.ovrin.preferencesSelectedTab";

    static constexpr qint64 defaultAutosaveInterval = 30;
    static constexpr qint64 autosaveOff = -1;

    // Over the shared store unless another is given.
    Preferences();
    explicit Preferences(Defaults& store);

    // The autosave interval in seconds: -1 is off; missing, unreadable or below 1 reads 30;
    // any other stored value as it stands (45 saves every 45 seconds).
    qint64 autosaveInterval() const;
    // Whether the stored value is one autosaveInterval() reads as it stands.
    bool hasUsableAutosaveInterval() const;
    void setAutosaveInterval(qint64 seconds);

    // Missing: on.
    bool smartFormatting() const;
    void setSmartFormatting(bool on);

    // 0 starts a new block, anything else inserts a line break; missing: 0.
    qint64 enterBehaviour() const;
    void setEnterBehaviour(qint64 behaviour);

    // Raw values of the Director's choices; missing: 1 (balanced) and 0 (coach).
    qint64 interventionLevel() const;
    void setInterventionLevel(qint64 level);
    qint64 selectedPersonality() const;
    void setSelectedPersonality(qint64 personality);

    // Missing: on.
    bool hapticsEnabled() const;
    void setHapticsEnabled(bool on);
    bool soundsEnabled() const;
    void setSoundsEnabled(bool on);

    // The settings window's tab; missing: 0 (General).
    qint64 preferencesSelectedTab() const;
    void setPreferencesSelectedTab(qint64 tab);

    Defaults& store() const { return m_store; }

private:
    Defaults& m_store;
};

} // namespace ovrin
