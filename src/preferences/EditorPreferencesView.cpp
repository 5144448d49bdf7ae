/*
 * Builds the editor settings: a switch for smart formatting and two menus, for Enter and for
 * autosave. All of them read and write through short-lived Preferences objects, so the settings
 * store stays the one source of the values. The switch is kept in step by hand, by listening for
 * changes of its key, while the menus are handed their key with a reader and a writer.
 */
#include "preferences/EditorPreferencesView.h"

#include "platform/Defaults.h"
#include "platform/Preferences.h"
#include "preferences/AutosaveInterval.h"
#include "preferences/PreferenceMenu.h"
#include "preferences/SettingRow.h"
#include "theme/SystemFont.h"
#include "ui/ToggleSwitch.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

EditorPreferencesView::EditorPreferencesView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editorPreferences"));
    m_smartFormatting = new ToggleSwitch(tr("Smart Formatting"));
    m_smartFormatting->setObjectName(QStringLiteral("smartFormattingSwitch"));
    // Set before toggled is connected, so showing the stored value does not write it straight
    // back.
    m_smartFormatting->setChecked(Preferences().smartFormatting());
    connect(m_smartFormatting, &QAbstractButton::toggled, this, [](bool on) { Preferences().setSmartFormatting(on); });
    // Follows changes of the setting made elsewhere. The signal names the key that changed, and
    // other keys are ignored here. With this page as the context object, the connection ends when
    // the page is destroyed.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Preferences::smartFormattingKey)) {
            // Without the blocker, setChecked would emit toggled and the handler above would store
            // the value that was just read.
            const QSignalBlocker quiet(m_smartFormatting);
            m_smartFormatting->setChecked(Preferences().smartFormatting());
        }
    });
    auto* smartText = new QLabel(tr("Use markdown-specific keyboard shortcuts to format text blocks faster. "));
    smartText->setFont(SystemFont::font(12));
    smartText->setWordWrap(true);

    // The canvas makes a line break of every stored value but 0, so the face says so too.
    m_enterBehaviour = new PreferenceMenu(
        tr("Enter Behaviour"), QString::fromLatin1(Preferences::enterBehaviourKey),
        {{tr("New Block"), std::nullopt, 0}, {tr("New Line"), std::nullopt, 1}}, tr("New Line"),
        [] { return Preferences().enterBehaviour() == 0 ? 0 : 1; }, [](qint64 value) { Preferences().setEnterBehaviour(value); });
    m_enterBehaviour->setObjectName(QStringLiteral("enterBehaviourMenu"));

    // Titles and numbers both come from AutosaveInterval, so the menu offers 30, 300 and 900
    // seconds and then -1 under "Off". The items have no second line.
    QList<PreferenceMenu::Item> intervals;
    for (const AutosaveInterval interval : AutosaveInterval::allCases())
        intervals.append({interval.title(), std::nullopt, interval.rawValue()});
    // The face names the stored case; a stored number of no case reads "30s", while the
    // document saves at that number of seconds.
    m_autosave = new PreferenceMenu(
        tr("Autosave Duration"), QString::fromLatin1(Preferences::autosaveIntervalKey), intervals,
        QString::fromLatin1(unknownIntervalTitle),
        [] { return Preferences().autosaveInterval(); },
        [](qint64 value) { Preferences().setAutosaveInterval(value); });
    m_autosave->setObjectName(QStringLiteral("autosaveMenu"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 8);
    column->setSpacing(4);
    // Left alignment keeps the switch at its natural width; the text below may use the whole width
    // and wrap.
    column->addWidget(m_smartFormatting, 0, Qt::AlignLeft);
    column->addWidget(smartText);
    column->addSpacing(6);
    column->addWidget(SettingRow::divider());
    column->addSpacing(2);
    column->addWidget(new SettingRow(tr("Enter Behaviour:"),
                                     tr("Choose what happens when hitting enter in a text block. List text blocks will override this."),
                                     m_enterBehaviour));
    column->addSpacing(2);
    column->addWidget(SettingRow::divider());
    column->addSpacing(2);
    column->addWidget(new SettingRow(tr("Autosave Duration:"),
                                     tr("Choose whether open documents autosave changes at a fixed time interval."), m_autosave));
    column->addSpacing(2);
    // Spare height goes below the last row, not between the rows.
    column->addStretch(1);
}

} // namespace ovrin
