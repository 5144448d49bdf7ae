#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QScrollArea;
class QColorDialog;
class QToolButton;

namespace ovrin {

class CircleColorButton;
class ColorWell;

// The colour chooser of the slide toolbars' popovers: the theme's colours, then the default
// palette less those, as round swatches in a grid as wide as the picker allows, and a colour
// well in the heading for any other colour. It edits one colour that belongs to the caller:
// setSelectedColor shows the caller's value (the swatch equal to it carries the ring), and
// a swatch click or a change in the colour dialog reports the new colour through
// selectedColorChanged. It never closes its popover.
class ExtendedColorPicker : public QWidget {
    Q_OBJECT

public:
    // `themeColorRoles` says what each theme colour is for ("Background"); a swatch is named by
    // its role and what a person calls its colour ("Background, dark blue").
    ExtendedColorPicker(const QColor& selectedColor, const QList<QColor>& themeColors, const QStringList& themeColorRoles = {},
                        QWidget* parent = nullptr);

    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& colour);
    QList<QColor> themeColors() const { return m_themeColors; }
    void setThemeColors(const QList<QColor>& colours, const QStringList& roles = {});

    // The eighteen colours of the default palette, in order, and their names, which their
    // swatches carry (a theme's colours are named by their role and Color::spokenName).
    static QList<QColor> defaultColors();
    static QStringList defaultColorNames();
    // The default colours offered beside the theme's: all of them without theme colours,
    // else those equal to no theme colour.
    static QList<QColor> offeredDefaultColors(const QList<QColor>& themeColors);
    // Exact equality of two colours' values, whatever model they were made in.
    static bool sameColor(const QColor& a, const QColor& b);
    // How many columns of at least minimumCell fit in a grid width.
    static int columnCount(int gridWidth);

    // Takes about `height` in all, as the popover around it asks: its list shows the whole
    // rows that come nearest, ending on a row of swatches rather than on a section's title.
    // The list then scrolls by whole rows, and a row the list's edge would cut is not shown.
    void fitHeight(int height);
    // Where the list's rows lie in its content, top to bottom, section titles included.
    QList<QRect> rows() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    QList<CircleColorButton*> swatches() const { return m_swatches; }
    // The dialog behind the colour well, once opened.
    QColorDialog* colorDialog() const;
    QToolButton* colorWell() const;

    static constexpr int minimumCell = 52;
    static constexpr int columnSpacing = 8;
    static constexpr int rowSpacing = 20;
    static constexpr int sidePadding = 12;
    static constexpr int minimumPickerWidth = 300;
    static constexpr int maximumPickerHeight = 380;

Q_SIGNALS:
    void selectedColorChanged(const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write(const QColor& colour);
    void rebuildSwatches();
    void placeGrid(int columns);
    void refreshSelection();
    // The list's rows as the grid lays them out: each row's top, bottom and whether it is a title.
    struct Row {
        int top;
        int bottom;
        bool title;
    };
    QList<Row> rowSpans() const;
    void refit();
    // The scroll positions at which the list starts with a whole row and can end with its last.
    QList<int> rowStarts() const;
    void snapToRow(int value);
    void stepRows(int rows);
    void clipToWholeRows();

    QColor m_selectedColor;
    QList<QColor> m_themeColors;
    QStringList m_themeColorRoles;
    ColorWell* m_well;
    QScrollArea* m_scroll;
    QWidget* m_gridHost;
    QGridLayout* m_grid;
    QList<QLabel*> m_headers;
    QList<CircleColorButton*> m_swatches;
    // Where each section starts in m_swatches, with its header (none without theme colours).
    QList<std::pair<QLabel*, int>> m_sections;
    int m_columns = 0;
    int m_wantedHeight = 0;
    int m_scrolledTo = 0;
    int m_wheelRest = 0;
};

} // namespace ovrin
