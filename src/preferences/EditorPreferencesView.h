#pragma once

#include <QWidget>

namespace ovrin {

class PreferenceMenu;
class ToggleSwitch;

// The Editor tab: the smart-formatting switch, what Enter does in a text block and how often
// open documents save themselves. Every choice is stored at once.
class EditorPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit EditorPreferencesView(QWidget* parent = nullptr);

    ToggleSwitch* smartFormattingSwitch() const { return m_smartFormatting; }
    PreferenceMenu* enterBehaviourMenu() const { return m_enterBehaviour; }
    PreferenceMenu* autosaveMenu() const { return m_autosave; }

    static constexpr auto unknownIntervalTitle = "30s";

private:
    ToggleSwitch* m_smartFormatting;
    PreferenceMenu* m_enterBehaviour;
    PreferenceMenu* m_autosave;
};

} // namespace ovrin
