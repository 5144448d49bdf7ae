/*
 * Builds the two Director menus and sets each in a captioned row. The items come from the allCases
 * lists of the enum types, so a case added there appears here without a change. Each menu is given
 * its setting key, a fallback title and a pair of functions that read and write through a fresh
 * Preferences object, so this page holds no copy of the chosen values.
 */
#include "preferences/DirectorPreferencesView.h"

#include "director/DirectorInterventionLevel.h"
#include "director/DirectorPersonality.h"
#include "platform/Preferences.h"
#include "platform/Text.h"
#include "preferences/PreferenceMenu.h"
#include "preferences/SettingRow.h"

#include <QVBoxLayout>

namespace ovrin {

DirectorPreferencesView::DirectorPreferencesView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("directorPreferences"));
    // An item is a title, a second line and the raw value that stands for the choice in the
    // settings.
    QList<PreferenceMenu::Item> levels;
    for (const DirectorInterventionLevel level : DirectorInterventionLevel::allCases())
        levels.append({level.title(), level.summary(), level.rawValue()});
    // A stored value of no case reads balanced, as the Director requests send it.
    m_intervention = new PreferenceMenu(
        tr("Intervention Level"), DirectorInterventionLevel::settingKey, levels, DirectorInterventionLevel().title(),
        [] { return Preferences().interventionLevel(); }, [](qint64 value) { Preferences().setInterventionLevel(value); });
    m_intervention->setObjectName(QStringLiteral("interventionMenu"));

    // Built like the levels, except that the summaries are passed through capitalizedWords for
    // display; the level summaries are used as they are.
    QList<PreferenceMenu::Item> personalities;
    for (const DirectorPersonality personality : DirectorPersonality::allCases())
        personalities.append({personality.title(), text::capitalizedWords(personality.summary()), personality.rawValue()});
    // The fallback title is taken from a default-constructed DirectorPersonality, so it follows
    // that type's default instead of repeating it here.
    m_personality = new PreferenceMenu(
        tr("Personality"), DirectorPersonality::settingKey, personalities, DirectorPersonality().title(),
        [] { return Preferences().selectedPersonality(); }, [](qint64 value) { Preferences().setSelectedPersonality(value); });
    m_personality->setObjectName(QStringLiteral("personalityMenu"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new SettingRow(tr("Intervention Level:"),
                                     tr("Control how much freedom The Director has and how it will interact with your content."),
                                     m_intervention));
    column->addSpacing(2);
    column->addWidget(SettingRow::divider());
    column->addSpacing(2);
    column->addWidget(new SettingRow(tr("Personality:"),
                                     tr("Choose how The Director approaches ideas and thinks, its core personality."),
                                     m_personality));
    column->addSpacing(2);
    column->addStretch(1);
}

} // namespace ovrin
