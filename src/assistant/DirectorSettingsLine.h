#pragma once

#include <QColor>
#include <QLabel>

namespace ovrin {

class Defaults;

// The one-line summary of the Director settings at the foot of both Director panels: the wand
// and the intervention level, " • ", the masks and the personality. It follows the stored
// values live; an unset or unknown value reads as the accessors' default (balanced, coach).
class DirectorSettingsLine : public QLabel {
    Q_OBJECT
public:
    static constexpr double fontSize = 12;

    DirectorSettingsLine(QColor symbolColour, Defaults& defaults, QWidget* parent = nullptr);

    QString levelName() const { return m_levelName; }
    QString personalityName() const { return m_personalityName; }
    QColor symbolColour() const { return m_symbolColour; }

private:
    void refresh();

    QColor m_symbolColour;
    Defaults& m_defaults;
    QString m_levelName;
    QString m_personalityName;
};

} // namespace ovrin
