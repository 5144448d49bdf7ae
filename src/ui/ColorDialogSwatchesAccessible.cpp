/*
 * Gives the swatch grids of Qt's colour dialog a list interface with one item per swatch. describe
 * installs a factory that makes the list when Qt asks for a grid's interface, and hangs a
 * SwatchCursor on each grid to remember the cell its signal last named. The items hold only an
 * index and ask the list for colour, place and state; the list works these out from the grid's
 * size hint, its properties and that cursor. The grids must already exist when describe runs,
 * since it searches the dialog once.
 */
#include "ui/ColorDialogSwatchesAccessible.h"

#include "theme/Color.h"
#include "ui/AccessibleListItem.h"

#include <QColorDialog>
#include <QTimer>

#include <algorithm>

namespace ovrin {

namespace {

// Qt draws every swatch of its grids in a cell of this size, whatever the grid's size.
constexpr int cellWidth = 28;
constexpr int cellHeight = 24;

// Where the grid's arrows are: Qt keeps it private, and says it only through its signal.
class SwatchCursor : public QObject {
    Q_OBJECT
public:
    // Being a child of the grid, it is deleted with it, and describe and isCurrent can find it
    // there.
    explicit SwatchCursor(QWidget* grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("swatchCursor"));
        // Connected by signature text, because the grid's class is private and leaves no member
        // pointer to name.
        connect(grid, SIGNAL(currentChanged(int,int)), this, SLOT(moveTo(int,int)));
    }

    int row() const { return m_row; }
    int column() const { return m_column; }

public Q_SLOTS:
    void moveTo(int row, int column)
    {
        // The cell is recorded at once, so isCurrent answers for it even before the delayed event
        // goes out.
        m_row = row;
        m_column = column;
        // The grid is told as taking the keys after it signals its cell on taking them: the
        // swatch is told once that is done.
        QTimer::singleShot(0, this, [this] { tellSwatch(); });
    }

private:
    void tellSwatch()
    {
        if (!QAccessible::isActive() || !m_grid->hasFocus() || m_row < 0 || m_column < 0)
            return;
        // The unchecked cast relies on swatchesFactory having made the interface. Qt keeps one
        // interface per object, so the factory has to be installed before anything first asks for
        // the grid's.
        auto* grid = static_cast<ColorDialogSwatchesAccessible*>(QAccessible::queryAccessibleInterface(m_grid));
        if (!grid || m_row >= grid->rows() || m_column >= grid->columns())
            return;
        QAccessibleEvent event(m_grid, QAccessible::Focus);
        // Children are numbered in reading order: with 8 columns, row 2 and column 3 give child
        // 19.
        event.setChild(m_row * grid->columns() + m_column);
        QAccessible::updateAccessibility(&event);
    }

    QWidget* m_grid;
    // Qt's grid starts on its first swatch.
    int m_row = 0;
    int m_column = 0;
};

// One swatch: a list item named by its colour.
class SwatchAccessible : public AccessibleListItem {
public:
    SwatchAccessible(QWidget* grid, int index) : AccessibleListItem(grid), m_index(index) {}

    bool isValid() const override { return list() && grid(); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return Color::spokenName(grid()->colorAt(m_index));
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect swatch = grid()->swatchRect(m_index);
        return QRect(list()->mapToGlobal(swatch.topLeft()), swatch.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = grid()->isChosen(m_index);
        // The grid remembers its cell while the keys are elsewhere, so both conditions are needed.
        state.focused = list()->hasFocus() && grid()->isCurrent(m_index);
        state.invisible = !list()->isVisible();
        return state;
    }

private:
    // Looked up afresh at each call, so an item keeps no pointer to the list interface; callers
    // check isValid first.
    ColorDialogSwatchesAccessible* grid() const
    {
        return static_cast<ColorDialogSwatchesAccessible*>(QAccessible::queryAccessibleInterface(list()));
    }

    int m_index;
};

// The class name Qt passes is ignored and the object itself is tested. Null leaves the object to
// the other factories.
QAccessibleInterface* swatchesFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || !ColorDialogSwatchesAccessible::isSwatchGrid(object))
        return nullptr;
    return new ColorDialogSwatchesAccessible(static_cast<QWidget*>(object));
}

} // namespace

ColorDialogSwatchesAccessible::ColorDialogSwatchesAccessible(QWidget* grid) : QAccessibleWidget(grid, QAccessible::List) {}

// Compares the exact name of the nearest class with a meta-object, so a subclass with its own
// Q_OBJECT would not match.
bool ColorDialogSwatchesAccessible::isSwatchGrid(const QObject* object)
{
    // Qt 6.4 names the class in its private namespace or without one, by its build.
    const QByteArray name = object->metaObject()->className();
    return name == "QWellArray" || name == "QtPrivate::QWellArray";
}

void ColorDialogSwatchesAccessible::describe(QColorDialog* dialog)
{
    if (!describesQt(QLatin1StringView(qVersion())))
        return;
    // The static runs the installation once per process, while the loop below runs for each
    // dialog. A grid that already has a cursor is skipped, so a second call does not announce each
    // move twice.
    static const bool installed = [] {
        QAccessible::installFactory(swatchesFactory);
        return true;
    }();
    (void)installed;
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (isSwatchGrid(child) && !child->findChild<SwatchCursor*>())
            new SwatchCursor(child);
}

// Rows and columns come from the size hint, not the present size: a hint of 224 by 144 gives 8
// columns and 6 rows, however far the grid is stretched.
int ColorDialogSwatchesAccessible::rows() const { return std::max(widget()->sizeHint().height() / cellHeight, 0); }

int ColorDialogSwatchesAccessible::columns() const { return std::max(widget()->sizeHint().width() / cellWidth, 0); }

QColor ColorDialogSwatchesAccessible::colorAt(int index) const
{
    const int count = rows() * columns();
    // This also guards the divisions below: without columns the count is 0 and every index is
    // turned away.
    if (index < 0 || index >= count)
        return {};
    // Qt numbers its colours down each column, and holds as many custom ones as the smaller
    // grid has swatches.
    const int colour = index / columns() + (index % columns()) * rows();
    // With 6 rows of 8, index 10 is row 1, column 2, and so colour 1 + 2 * 6 = 13.
    return count == QColorDialog::customCount() ? QColorDialog::customColor(colour) : QColorDialog::standardColor(colour);
}

QRect ColorDialogSwatchesAccessible::swatchRect(int index) const
{
    const int row = index / std::max(columns(), 1);
    const int column = index % std::max(columns(), 1);
    // Right to left, the columns are mirrored: column 2 of 8 starts at 5 * 28 = 140 instead of 56.
    const int x = widget()->isRightToLeft() ? (columns() - column - 1) * cellWidth : column * cellWidth;
    return QRect(x, row * cellHeight, cellWidth, cellHeight);
}

bool ColorDialogSwatchesAccessible::isCurrent(int index) const
{
    const auto* cursor = widget()->findChild<SwatchCursor*>(QString(), Qt::FindDirectChildrenOnly);
    const int row = cursor ? cursor->row() : 0;
    const int column = cursor ? cursor->column() : 0;
    // The signs are checked first because a negative column could pass for another swatch: row 1,
    // column -1 of 8 would give index 7.
    return row >= 0 && column >= 0 && index == row * columns() + column;
}

bool ColorDialogSwatchesAccessible::isChosen(int index) const
{
    const int row = widget()->property("selectedRow").toInt();
    const int column = widget()->property("selectedColumn").toInt();
    return row >= 0 && column >= 0 && index == row * columns() + column;
}

int ColorDialogSwatchesAccessible::childCount() const { return rows() * columns(); }

QAccessibleInterface* ColorDialogSwatchesAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // indexOfChild asks the same m_swatches, so items handed out to readers should come from here
    // alone.
    return m_swatches.child(index, [&] { return new SwatchAccessible(widget(), index); });
}

int ColorDialogSwatchesAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return m_swatches.indexOf(child);
}

QAccessibleInterface* ColorDialogSwatchesAccessible::childAt(int x, int y) const
{
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    // Testing swatchRect for each swatch keeps the hit in step with the mirrored layout; a point
    // outside them all gives null.
    for (int index = 0; index < childCount(); ++index)
        if (swatchRect(index).contains(at))
            return child(index);
    return nullptr;
}

QAccessibleInterface* ColorDialogSwatchesAccessible::focusChild() const
{
    if (!widget()->hasFocus())
        return nullptr;
    // Searching the valid indexes means a remembered cell beyond the grid gives null, not an item
    // out of range.
    for (int index = 0; index < childCount(); ++index)
        if (isCurrent(index))
            return child(index);
    return nullptr;
}

} // namespace ovrin

#include "ColorDialogSwatchesAccessible.moc"
