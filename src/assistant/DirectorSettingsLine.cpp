/*
 * Builds a rich-text label from two stored settings. The constructor and the store's change signal
 * both lead to refresh, which reads both values anew and rebuilds the HTML only when a title
 * differs from the one last shown.
 */
#include "assistant/DirectorSettingsLine.h"

#include "director/DirectorInterventionLevel.h"
#include "director/DirectorPersonality.h"
#include "platform/Defaults.h"
#include "platform/Icons.h"
#include "theme/SystemFont.h"

namespace ovrin {

DirectorSettingsLine::DirectorSettingsLine(QColor symbolColour, Defaults& defaults, QWidget* parent)
    : QLabel(parent), m_symbolColour(symbolColour), m_defaults(defaults)
{
    setObjectName(QStringLiteral("directorSettingsLine"));
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setFont(SystemFont::font(fontSize, QFont::Medium));
    // With this label as the context object, the connection ends when the label is destroyed, so
    // the lambda cannot run on a dead one.
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == DirectorInterventionLevel::settingKey || key == DirectorPersonality::settingKey)
            refresh();
    });
    refresh();
}

void DirectorSettingsLine::refresh()
{
    const QString level = DirectorInterventionLevel::stored(m_defaults).title();
    const QString personality = DirectorPersonality::stored(m_defaults).title();
    if (level == m_levelName && personality == m_personalityName)
        return;
    m_levelName = level;
    m_personalityName = personality;
    const auto symbol = [this](const char* name) {
        return Icons::inlineHtml(QString::fromLatin1(name), fontSize, m_symbolColour, Icons::Weight::bold) + u' ';
    };
    // The label parses its text as HTML, so the titles are escaped: a "<" or "&" in one would
    // otherwise be read as markup.
    setText(symbol("wand.and.sparkles") + m_levelName.toHtmlEscaped() + QStringLiteral(" • ") + symbol("theatermasks.fill")
            + m_personalityName.toHtmlEscaped());
    setAccessibleName(m_levelName + QStringLiteral(" • ") + m_personalityName);
}

} // namespace ovrin
