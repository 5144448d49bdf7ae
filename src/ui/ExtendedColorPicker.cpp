/*
 * Shows theme and default colours as a scrolling grid of swatches, with a well for any other
 * colour. rebuildSwatches makes the buttons and records their sections, placeGrid arranges them
 * for a column count, and refit sizes the picker so that the list ends on a whole row. rowSpans
 * works out where the rows lie, and the sizing, scrolling and masking code all rest on it.
 * Whole-row behaviour starts only once fitHeight has been given a positive height. Picks from a
 * swatch or the well go through write, which stores the colour and then signals it.
 */
#include "ui/ExtendedColorPicker.h"

#include "platform/NamedColors.h"
#include "theme/Color.h"
#include "theme/SystemFont.h"
#include "ui/CircleColorButton.h"
#include "ui/ColorWell.h"
#include "ui/ContinuousCorners.h"
#include "ui/SoftScrollView.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ovrin {

namespace {

QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    // Shown verbatim, not translated.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("colorSectionHeader"));
    label->setFont(SystemFont::font(15, QFont::DemiBold));
    label->setContentsMargins(2, 0, 2, 0);
    return label;
}

} // namespace

ExtendedColorPicker::ExtendedColorPicker(const QColor& selectedColor, const QList<QColor>& themeColors,
                                         const QStringList& themeColorRoles, QWidget* parent)
    : QWidget(parent)
    , m_selectedColor(selectedColor)
    , m_themeColors(themeColors)
    , m_themeColorRoles(themeColorRoles)
    , m_well(new ColorWell(selectedColor, this))
    , m_scroll(new QScrollArea(this))
    , m_gridHost(new QWidget)
    , m_grid(new QGridLayout(m_gridHost))
{
    setObjectName(QStringLiteral("extendedColorPicker"));
    setMinimumWidth(minimumPickerWidth);
    setMaximumHeight(maximumPickerHeight);

    auto* title = new QLabel(tr("Color Picker"), this);
    title->setObjectName(QStringLiteral("colorPickerTitle"));
    title->setFont(SystemFont::font(18, QFont::Bold));
    m_well->setAutoRaise(false);
    connect(m_well, &ColorWell::colorPicked, this, &ExtendedColorPicker::write);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(4, 16, 4, 12);
    heading->addWidget(title);
    heading->addStretch(1);
    heading->addWidget(m_well);

    m_scroll->setObjectName(QStringLiteral("colorPickerScroll"));
    SoftScrollView::applyLook(m_scroll, {.transparent = true});
    // The filter sees the viewport's resizes, which set the column count, and its wheel events,
    // which become row steps.
    m_scroll->viewport()->installEventFilter(this);
    m_grid->setContentsMargins(0, 0, 0, 20);
    m_grid->setHorizontalSpacing(columnSpacing);
    m_grid->setVerticalSpacing(rowSpacing);
    // m_gridHost was made without a parent; from here the scroll area owns it.
    m_scroll->setWidget(m_gridHost);
    // The list moves by whole rows: a step is a row, and wherever it is moved to (keys, the
    // focus, a wheel) it settles with a whole row at its top.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ExtendedColorPicker::snapToRow);
    // The scroll area fills its content; the panel behind the picker shows through instead.
    m_gridHost->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addWidget(m_scroll, 1);

    // Comes last, as it reads the scroll area and ends in refit, which expects the layout with the
    // heading as its first item.
    rebuildSwatches();
}

QList<QColor> ExtendedColorPicker::defaultColors()
{
    return {NamedColors::blue(),  NamedColors::purple(), NamedColors::pink(),   NamedColors::red(),
            NamedColors::orange(), NamedColors::yellow(), Color::scarlet(),    NamedColors::green(),
            Color::greenYellow(), NamedColors::mint(),   NamedColors::indigo(), NamedColors::brown(),
            NamedColors::gray(),  Color::dimGray(),      NamedColors::cyan(),   NamedColors::teal(),
            NamedColors::white(), NamedColors::black()};
}

// Matched to defaultColors by position: a colour added, removed or moved there needs the same
// change here, or swatches are announced under the wrong name.
QStringList ExtendedColorPicker::defaultColorNames()
{
    return {tr("Blue"),  tr("Purple"), tr("Pink"),     tr("Red"),  tr("Orange"), tr("Yellow"),
            tr("Scarlet"), tr("Green"), tr("Green Yellow"), tr("Mint"), tr("Indigo"), tr("Brown"),
            tr("Gray"),  tr("Dim Gray"), tr("Cyan"),   tr("Teal"), tr("White"),  tr("Black")};
}

// Keeps the default order and leaves out what the theme already shows. The result is empty when
// the theme holds all the defaults, and rebuildSwatches then drops that section.
QList<QColor> ExtendedColorPicker::offeredDefaultColors(const QList<QColor>& themeColors)
{
    QList<QColor> offered;
    for (const QColor& colour : defaultColors()) {
        const bool inTheme = std::any_of(themeColors.begin(), themeColors.end(),
                                         [&](const QColor& theme) { return sameColor(theme, colour); });
        if (!inTheme)
            offered.append(colour);
    }
    return offered;
}

bool ExtendedColorPicker::sameColor(const QColor& a, const QColor& b)
{
    return ColorWell::sameColor(a, b);
}

// A row of n cells has n - 1 gaps, so one gap is added to the width before dividing by cell plus
// gap. If cells were 40 and gaps 10, a width of 190 would give 200 / 50 = 4 columns. The floor of
// 1 keeps the divisions in placeGrid valid for a very narrow grid.
int ExtendedColorPicker::columnCount(int gridWidth)
{
    return std::max(1, (gridWidth + columnSpacing) / (minimumCell + columnSpacing));
}

// Shows a colour set by the caller without emitting selectedColorChanged. The member is stored
// first because refreshSelection compares the swatches with it.
void ExtendedColorPicker::setSelectedColor(const QColor& colour)
{
    if (m_selectedColor == colour)
        return;
    m_selectedColor = colour;
    refreshSelection();
    m_well->setColor(colour);
}

// Roles go with colours by index. A colour with no role, or an empty one, still gets its swatch,
// but no spoken name is set for it here.
void ExtendedColorPicker::setThemeColors(const QList<QColor>& colours, const QStringList& roles)
{
    m_themeColors = colours;
    m_themeColorRoles = roles;
    rebuildSwatches();
}

// The signal goes out even when the colour is already the selected one, so clicking the marked
// swatch reports it again.
void ExtendedColorPicker::write(const QColor& colour)
{
    setSelectedColor(colour);
    Q_EMIT selectedColorChanged(colour);
}

void ExtendedColorPicker::rebuildSwatches()
{
    qDeleteAll(m_swatches);
    qDeleteAll(m_headers);
    m_swatches.clear();
    m_headers.clear();
    m_sections.clear();
    const QList<QColor> offered = offeredDefaultColors(m_themeColors);
    const QList<QColor> defaults = defaultColors();
    const QStringList names = defaultColorNames();
    const auto addSection = [&](QLabel* header, const QList<QColor>& colours, bool theme) {
        if (header)
            m_headers.append(header);
        // A section is its header, which may be null, and the index of its first swatch; it ends
        // where the next begins or at the end of the list. Five theme colours followed by defaults
        // give starts 0 and 5. The entry must be added before the section's swatches for the index
        // to be right.
        m_sections.append({header, int(m_swatches.size())});
        for (qsizetype i = 0; i < colours.size(); ++i) {
            const QColor colour = colours[i];
            auto* swatch = new CircleColorButton(colour, m_gridHost);
            // Default colours are announced by their translated name, theme colours by their role
            // followed by a spoken colour name.
            if (const qsizetype named = defaults.indexOf(colour); named >= 0 && !theme)
                swatch->setAccessibleName(names.value(named));
            else if (const QString role = theme ? m_themeColorRoles.value(i) : QString(); !role.isEmpty())
                swatch->setAccessibleName(role + QStringLiteral(", ") + Color::spokenName(colour));
            connect(swatch, &CircleColorButton::clicked, this, [this, colour] { write(colour); });
            m_swatches.append(swatch);
        }
    };
    // Without theme colours there is just one section, so it needs no title.
    if (m_themeColors.isEmpty()) {
        addSection(nullptr, offered, false);
    } else {
        addSection(sectionHeader(QStringLiteral("Theme Colors"), m_gridHost), m_themeColors, true);
        if (!offered.isEmpty())
            addSection(sectionHeader(QStringLiteral("Default Colors"), m_gridHost), offered, false);
    }
    refreshSelection();
    // columnCount returns at least 1, so 0 makes placeGrid lay out the new swatches even if the
    // number of columns is unchanged.
    m_columns = 0;
    // Before the scroll area has been given a size, its viewport's width means nothing yet; the
    // width left at the picker's minimum stands in for it.
    placeGrid(columnCount(m_scroll->testAttribute(Qt::WA_Resized) ? m_scroll->viewport()->width()
                                                                  : minimumPickerWidth - 2 * sidePadding));
}

void ExtendedColorPicker::placeGrid(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Only the layout items are deleted. The headers and swatches remain children of m_gridHost
    // and are added again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    // A grid layout keeps its column and row counts after its items are taken out. Columns no
    // longer used would go on claiming their minimum width and stretch, and the old stretching row
    // could now hold swatches, so all are reset.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        m_grid->setColumnStretch(c, 0);
        m_grid->setColumnMinimumWidth(c, 0);
    }
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowStretch(r, 0);
    for (int c = 0; c < columns; ++c) {
        m_grid->setColumnStretch(c, 1);
        m_grid->setColumnMinimumWidth(c, minimumCell);
    }
    int row = 0;
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        const auto [header, first] = m_sections[s];
        const qsizetype end = s + 1 < m_sections.size() ? m_sections[s + 1].second : m_swatches.size();
        if (header)
            m_grid->addWidget(header, row++, 0, 1, columns);
        for (qsizetype i = first; i < end; ++i) {
            const qsizetype index = i - first;
            // With 4 columns, the sixth swatch of a section has index 5 and lands one row down, in
            // column 1.
            m_grid->addWidget(m_swatches[i], row + int(index / columns), int(index % columns), Qt::AlignCenter);
        }
        // Rounds up so that a part-filled row counts: 14 swatches in 4 columns take (14 + 3) / 4 =
        // 4 rows.
        row += int((end - first + columns - 1) / columns);
    }
    // The rows keep to the top; the room below stays empty.
    m_grid->setRowStretch(row, 1);
    refit();
}

// Computed from size hints, not read from geometry, so it holds before the layout has run. Order,
// spacing and columns must match placeGrid. The first swatch's height stands for them all.
QList<ExtendedColorPicker::Row> ExtendedColorPicker::rowSpans() const
{
    // As the grid lays them out: each row as high as what it holds, rowSpacing apart.
    QList<Row> spans;
    const int columns = std::max(1, m_columns);
    const int swatchHeight = m_swatches.isEmpty() ? 0 : m_swatches.constFirst()->sizeHint().height();
    int top = m_grid->contentsMargins().top();
    const auto add = [&](int height, bool title) {
        spans.append({top, top + height, title});
        top += height + rowSpacing;
    };
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        const auto [header, first] = m_sections[s];
        const qsizetype end = s + 1 < m_sections.size() ? m_sections[s + 1].second : m_swatches.size();
        if (header)
            add(header->sizeHint().height(), true);
        for (qsizetype i = first; i < end; i += columns)
            add(swatchHeight, false);
    }
    return spans;
}

// The rectangles are in the coordinates of the scrolled content, not of the visible viewport.
QList<QRect> ExtendedColorPicker::rows() const
{
    QList<QRect> shown;
    for (const Row& row : rowSpans())
        shown.append(QRect(0, row.top, m_gridHost->width(), row.bottom - row.top));
    return shown;
}

// The height is remembered because refit runs again whenever the columns or swatches change.
void ExtendedColorPicker::fitHeight(int height)
{
    m_wantedHeight = height;
    refit();
}

// Turns the wanted height into one that ends on a row, then fixes the heights of the list and the
// picker to it.
void ExtendedColorPicker::refit()
{
    if (m_wantedHeight <= 0)
        return;
    const QList<Row> spans = rowSpans();
    auto* column = static_cast<QVBoxLayout*>(layout());
    const int heading = column->itemAt(0)->sizeHint().height();
    // The room below the last row shown, as below the list's end.
    const int foot = m_grid->contentsMargins().bottom();
    const int wanted = m_wantedHeight - heading - foot;
    // The row ending nearest the height wanted; not a title alone at the list's foot.
    qsizetype last = 0;
    // The comparison is strict, so a tie goes to the upper row: with 150 wanted, rows ending at
    // 130 and 170 give 130.
    for (qsizetype i = 0; i < spans.size(); ++i)
        if (std::abs(spans[i].bottom - wanted) < std::abs(spans[last].bottom - wanted))
            last = i;
    // A title chosen as the last row brings in the swatches below it if the picker stays within
    // its maximum height, or if no row stands above it; otherwise the title is left out too.
    if (spans.value(last).title && last + 1 < spans.size()) {
        if (heading + spans[last + 1].bottom + foot <= maximumPickerHeight || last == 0)
            ++last;
        else
            --last;
    }
    const int list = spans.isEmpty() ? 0 : spans[last].bottom;
    column->setContentsMargins(sidePadding, 0, sidePadding, foot);
    // Has to precede rowStarts and clipToWholeRows: both read the scroll area's maximum height as
    // the visible height.
    m_scroll->setFixedHeight(list);
    setFixedHeight(heading + list + foot);
    // The last rows can come up to the list's top edge.
    const QList<int> starts = rowStarts();
    // The scroll range is the content's height less the visible height. A last start of 100 with a
    // list of 90 needs 190, so that the bar can reach 100.
    m_gridHost->setMinimumHeight(starts.isEmpty() ? 0 : starts.constLast() + list);
    clipToWholeRows();
}

// The scroll positions at which the list may rest. With rows 40 high and 10 apart, four rows end
// at 190; in a visible height of 90 the starts are 0, 50 and 100, as from 100 the last row shows
// whole.
QList<int> ExtendedColorPicker::rowStarts() const
{
    const QList<Row> spans = rowSpans();
    const int visible = m_scroll->maximumHeight() < QWIDGETSIZE_MAX ? m_scroll->maximumHeight() : m_scroll->viewport()->height();
    QList<int> starts;
    for (const Row& row : spans) {
        starts.append(row.top);
        // Past the start from which the last row shows whole, there is nothing more to see.
        if (spans.constLast().bottom - row.top <= visible)
            break;
    }
    if (!starts.isEmpty())
        starts.first() = 0;
    return starts;
}

// Runs on each change of the scroll bar. With starts 0, 50 and 100, going from 50 to 60 settles on
// 100, and going from 100 to 60 settles on 50.
void ExtendedColorPicker::snapToRow(int value)
{
    if (m_wantedHeight <= 0)
        return;
    const QList<int> starts = rowStarts();
    if (starts.isEmpty())
        return;
    // Moved down, it settles on the next row's start; moved up, on the one above: a row brought
    // into view (the focus, a key) is then whole.
    int settled = value > m_scrolledTo ? starts.constLast() : starts.constFirst();
    if (value > m_scrolledTo) {
        for (const int start : starts)
            if (start >= value) {
                settled = start;
                break;
            }
    } else {
        for (const int start : starts)
            if (start <= value)
                settled = start;
    }
    // Stored before the bar is moved, because setValue comes back into this method. That inner
    // call finds the value equal to m_scrolledTo, settles on it and does the clipping, so the
    // outer one just returns.
    m_scrolledTo = settled;
    if (settled != value) {
        m_scroll->verticalScrollBar()->setValue(settled);
        return;
    }
    clipToWholeRows();
}

// Positive counts go down the list, negative up. The step is taken from the last start at or above
// the current position and stops at either end.
void ExtendedColorPicker::stepRows(int rows)
{
    const QList<int> starts = rowStarts();
    if (starts.isEmpty())
        return;
    qsizetype at = 0;
    for (qsizetype i = 0; i < starts.size(); ++i)
        if (starts[i] <= m_scroll->verticalScrollBar()->value())
            at = i;
    const int target = starts[std::clamp<qsizetype>(at + rows, 0, starts.size() - 1)];
    // Set ahead of the move so that snapToRow sees the target as already settled and does not push
    // it on to another row.
    m_scrolledTo = target;
    m_scroll->verticalScrollBar()->setValue(target);
    clipToWholeRows();
}

void ExtendedColorPicker::clipToWholeRows()
{
    if (m_wantedHeight <= 0)
        return;
    // What the list's edges would cut is not shown: the room stays empty until the row is whole.
    const int offset = m_scroll->verticalScrollBar()->value();
    const int visible = m_scroll->maximumHeight();
    // A top of -1 means that no whole row has been found.
    int top = -1, bottom = 0;
    for (const Row& row : rowSpans()) {
        // At offset 0 with 120 visible, rows at 0 to 40 and 50 to 90 count, while one at 100 to
        // 140 is cut and stays hidden.
        if (row.top >= offset && row.bottom <= offset + visible) {
            top = top < 0 ? row.top : top;
            bottom = row.bottom;
        }
    }
    QWidget* viewport = m_scroll->viewport();
    // When not even one row fits whole, the mask is removed, since hiding every cut row would
    // leave the list blank.
    if (top < 0) {
        viewport->clearMask();
        return;
    }
    // Half the gap around them shows too: a focus ring around a swatch reaches into it.
    const int reach = rowSpacing / 2;
    viewport->setMask(QRegion(0, std::max(0, top - offset - reach), viewport->width() + 1, bottom - top + 2 * reach));
}

// Uses sameColor, the test that also filters the defaults. Each matching swatch is marked, so a
// colour listed twice in the theme is marked twice.
void ExtendedColorPicker::refreshSelection()
{
    for (CircleColorButton* swatch : std::as_const(m_swatches))
        swatch->setSelected(sameColor(swatch->item(), m_selectedColor));
}

QColorDialog* ExtendedColorPicker::colorDialog() const { return m_well->colorDialog(); }

QToolButton* ExtendedColorPicker::colorWell() const { return m_well; }

bool ExtendedColorPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The columns follow the width the grid is given.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        placeGrid(columnCount(m_scroll->viewport()->width()));
        // Needed even when the column count stays the same and placeGrid returns early: the mask
        // was cut for the old viewport width.
        clipToWholeRows();
    }
    // A notch of the wheel, or a touchpad's swipe as long, moves the list by one row.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && m_wantedHeight > 0) {
        // Small deltas add up until they make a step of 120. Three swipes of 50 move one row and
        // leave 30 for the next event; a positive sum moves up.
        m_wheelRest += static_cast<QWheelEvent*>(event)->angleDelta().y();
        for (; m_wheelRest >= QWheelEvent::DefaultDeltasPerStep; m_wheelRest -= QWheelEvent::DefaultDeltasPerStep)
            stepRows(-1);
        for (; m_wheelRest <= -QWheelEvent::DefaultDeltasPerStep; m_wheelRest += QWheelEvent::DefaultDeltasPerStep)
            stepRows(1);
        // Consumed here, or the scroll area would also scroll by its own amount. Before a height
        // is set, wheel events skip this branch and scroll as usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
