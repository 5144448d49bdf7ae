#pragma once

#include <QWidget>

class QMenu;
class QToolButton;

namespace ovrin {

class ThemeDetailViewModel;

// The "Layout" section: menus of the margin presets ("Compact", "Balanced", "Airy") and the
// spacing presets ("Tight", "Normal", "Loose", "Very Loose"). A menu shows the preset equal
// to the theme's value, else "Custom", and writes only the value chosen.
class LayoutControlsSection : public QWidget {
    Q_OBJECT

public:
    LayoutControlsSection(double textSize, double iconSize, double paddingSize, ThemeDetailViewModel& model,
                          QWidget* parent = nullptr);

    QToolButton* marginsMenuButton() const { return m_margins; }
    QToolButton* spacingMenuButton() const { return m_spacing; }

private:
    void refresh();

    ThemeDetailViewModel& m_model;
    QToolButton* m_margins;
    QToolButton* m_spacing;
};

} // namespace ovrin
