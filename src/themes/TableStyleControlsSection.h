#pragma once

#include "themes/ThemeEdits.h"

#include <QList>
#include <QMap>
#include <QWidget>

namespace ovrin {

class ColorWell;
class ThemeDetailViewModel;
class ToggleSwitch;

// The "Table Style" section: the switch "Custom colors" (always off at first) and, while it
// is off, "Alternating rows"; while it is on, cards with the table colours of the scheme
// shown ("Header Rows", "Normal Rows", "Alternating Rows" with a text and a cell well each,
// and "Borders"). The wells read the theme afresh. "Alternating rows" follows the theme
// silently; the switches' reactions run on the user's toggles only.
class TableStyleControlsSection : public QWidget {
    Q_OBJECT

public:
    explicit TableStyleControlsSection(ThemeDetailViewModel& model, QWidget* parent = nullptr);

    ToggleSwitch* customColorsSwitch() const { return m_customColors; }
    ToggleSwitch* alternatingRowsSwitch() const { return m_alternatingRows; }
    ColorWell* well(ThemeEdits::TableWell well) const { return m_wells.value(well); }
    // Whether the colour cards are shown.
    bool showsCustomCards() const;

    static constexpr double textSize = 14;
    static constexpr double iconSize = 24;
    static constexpr double paddingSize = 10;

private:
    void syncAlternatingRowsFromTheme();
    void refreshWells();
    void showCustomCards(bool shown);

    ThemeDetailViewModel& m_model;
    ToggleSwitch* m_customColors;
    ToggleSwitch* m_alternatingRows;
    QWidget* m_alternatingRow;
    QWidget* m_alternatingDivider;
    QList<QWidget*> m_customCards;
    QMap<ThemeEdits::TableWell, ColorWell*> m_wells;
};

} // namespace ovrin
