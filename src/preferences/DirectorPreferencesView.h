#pragma once

#include <QWidget>

namespace ovrin {

class PreferenceMenu;

// "The Director" tab: how much freedom the Director takes and its personality, each a menu
// whose items carry the choice's summary as a second line. Every choice is stored at once.
class DirectorPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit DirectorPreferencesView(QWidget* parent = nullptr);

    PreferenceMenu* interventionMenu() const { return m_intervention; }
    PreferenceMenu* personalityMenu() const { return m_personality; }

private:
    PreferenceMenu* m_intervention;
    PreferenceMenu* m_personality;
};

} // namespace ovrin
