#pragma once

#include "ui/AccessibleChildren.h"

#include <QAccessibleWidget>

class QColorDialog;

namespace ovrin {

// The "Basic colors" and "Custom colors" grids of Qt's colour dialog as assistive technologies
// see them. Qt makes them from a private class it gives no interface of its own (a reader hears
// an unnamed panel, and nothing as the arrows move): here each grid is a list named by its
// label, whose items are its swatches named as a person calls their colours, the chosen one
// selected, and the one the arrows are on told as holding the keys while the grid has them.
// Qt's classes are not ours to change, so this reaches them by their class name through an
// interface factory, and follows the grid's own signal for where its arrows are. What it reads
// of them (the class's name, its cell size, its properties, the order of its colours) is Qt's
// private matter, which another release may change without a word: it describes the grids of
// the one Qt release it was made for, and under any other Qt describes its own.
class ColorDialogSwatchesAccessible : public QAccessibleWidget {
public:
    // The Qt release whose private grid this reads.
    static constexpr QLatin1StringView madeForQt{"6.4.2"};

    explicit ColorDialogSwatchesAccessible(QWidget* grid);

    // Whether the grids of a Qt of that release (as qVersion() gives it) are described here.
    static bool describesQt(QLatin1StringView version) { return version == madeForQt; }
    // Describes the grids of the dialog under the Qt release this was made for (nothing under
    // another): installs the factory once, and follows each grid's cell under the arrows from
    // now on. Call it as the dialog is made.
    static void describe(QColorDialog* dialog);
    // Whether the widget is one of those grids.
    static bool isSwatchGrid(const QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The grid's rows and columns, and the colour of a swatch (items in reading order).
    int rows() const;
    int columns() const;
    QColor colorAt(int index) const;
    QRect swatchRect(int index) const; // in the grid's coordinates
    bool isCurrent(int index) const;
    bool isChosen(int index) const;

private:
    mutable AccessibleChildren m_swatches;
};

} // namespace ovrin
