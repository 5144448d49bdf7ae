#pragma once

#include "themes/ThemeEdits.h"

#include <QMap>
#include <QWidget>

namespace ovrin {

class ColorWell;
class SegmentedControl;
class ThemeDetailViewModel;

// The "Colors" section: the switch between the standard and the alternative scheme, and a row
// for each ColorRow, named after it, each a colour well showing one colour of the scheme shown. Rows take the theme's colours silently when the section is
// made and when the scheme switches; only a user's pick writes (and derives the table style).
class ColorControlsSection : public QWidget {
    Q_OBJECT

public:
    explicit ColorControlsSection(ThemeDetailViewModel& model, QWidget* parent = nullptr);

    ColorWell* well(ColorRow row) const { return m_wells.value(row); }
    SegmentedControl* schemePicker() const { return m_schemePicker; }

    static constexpr double textSize = 14;
    static constexpr double iconSize = 24;
    static constexpr double paddingSize = 10;

private:
    void loadColorsFromTheme();
    void pick(ColorRow row, const QColor& color);

    ThemeDetailViewModel& m_model;
    SegmentedControl* m_schemePicker;
    QMap<ColorRow, ColorWell*> m_wells;
};

} // namespace ovrin
