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

ExtendedColorPicker::ExtendedColorPicker(const QColor& selectedColor, const QList<QColor>& themeColors, QWidget* parent)
    : QWidget(parent)
    , m_selectedColor(selectedColor)
    , m_themeColors(themeColors)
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
    m_scroll->viewport()->installEventFilter(this);
    m_grid->setContentsMargins(0, 0, 0, 20);
    m_grid->setHorizontalSpacing(columnSpacing);
    m_grid->setVerticalSpacing(rowSpacing);
    m_scroll->setWidget(m_gridHost);
    // The scroll area fills its content; the panel behind the picker shows through instead.
    m_gridHost->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addWidget(m_scroll, 1);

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

int ExtendedColorPicker::columnCount(int gridWidth)
{
    return std::max(1, (gridWidth + columnSpacing) / (minimumCell + columnSpacing));
}

void ExtendedColorPicker::setSelectedColor(const QColor& colour)
{
    if (m_selectedColor == colour)
        return;
    m_selectedColor = colour;
    refreshSelection();
    m_well->setColor(colour);
}

void ExtendedColorPicker::setThemeColors(const QList<QColor>& colours)
{
    m_themeColors = colours;
    rebuildSwatches();
}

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
    const auto addSection = [this](QLabel* header, const QList<QColor>& colours) {
        if (header)
            m_headers.append(header);
        m_sections.append({header, int(m_swatches.size())});
        for (const QColor& colour : colours) {
            auto* swatch = new CircleColorButton(colour, m_gridHost);
            connect(swatch, &CircleColorButton::clicked, this, [this, colour] { write(colour); });
            m_swatches.append(swatch);
        }
    };
    if (m_themeColors.isEmpty()) {
        addSection(nullptr, offered);
    } else {
        addSection(sectionHeader(QStringLiteral("Theme Colors"), m_gridHost), m_themeColors);
        if (!offered.isEmpty())
            addSection(sectionHeader(QStringLiteral("Default Colors"), m_gridHost), offered);
    }
    refreshSelection();
    m_columns = 0;
    placeGrid(columnCount(m_scroll->testAttribute(Qt::WA_Resized) ? m_scroll->viewport()->width()
                                                                  : minimumPickerWidth - 2 * sidePadding));
}

void ExtendedColorPicker::placeGrid(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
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
            m_grid->addWidget(m_swatches[i], row + int(index / columns), int(index % columns), Qt::AlignCenter);
        }
        row += int((end - first + columns - 1) / columns);
    }
    // The rows keep to the top; the room below stays empty.
    m_grid->setRowStretch(row, 1);
}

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
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeGrid(columnCount(m_scroll->viewport()->width()));
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
