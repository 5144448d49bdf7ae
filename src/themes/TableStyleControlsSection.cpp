/*
 * Edits the table part of the model's theme through two switches and a set of colour wells. A
 * user's action makes a changed theme with a ThemeEdits function and hands it to the model; when
 * the model reports editableThemeChanged, the switch for alternating rows and the wells are read
 * from the theme again. No table colour is kept here as state of its own, so edits made elsewhere
 * on the same model show up by the same route. The cards must be built before the first
 * showCustomCards() or refreshWells(), as both work on the list of cards.
 */
#include "themes/TableStyleControlsSection.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "themes/SectionCard.h"
#include "themes/ThemeDetailViewModel.h"
#include "ui/ColorWell.h"
#include "ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ovrin {

namespace {

using ThemeEdits::TableWell;

constexpr double textSize = TableStyleControlsSection::textSize;
constexpr double paddingSize = TableStyleControlsSection::paddingSize;

// A labelled switch row (SwitchPickerRow).
QWidget* switchRow(const QString& label, const QString& icon, ToggleSwitch* toggle, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    const int padding = int(paddingSize);
    // Two more pixels above and below than at the sides: 10 gives margins of 12 and 10.
    layout->setContentsMargins(padding, padding + 2, padding, padding + 2);
    layout->addWidget(SectionCard::symbol(icon, textSize, TableStyleControlsSection::iconSize, row));
    layout->addWidget(SectionCard::text(label, textSize, row));
    layout->addStretch(1);
    // The constructor makes the switches without a parent; from here the row owns its switch.
    toggle->setParent(row);
    toggle->setAccessibleName(label);
    layout->addWidget(toggle);
    return row;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(SystemFont::font(textSize - 2, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::accentGray());
    label->setPalette(palette);
    return label;
}

} // namespace

TableStyleControlsSection::TableStyleControlsSection(ThemeDetailViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_customColors(new ToggleSwitch)
    , m_alternatingRows(new ToggleSwitch)
{
    setObjectName(QStringLiteral("tableStyleControlsSection"));
    m_customColors->setObjectName(QStringLiteral("customColorsSwitch"));
    m_alternatingRows->setObjectName(QStringLiteral("alternatingRowsSwitch"));
    // A starting state only: syncAlternatingRowsFromTheme() at the end of the constructor replaces
    // it with the theme's.
    m_alternatingRows->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(SectionCard::title(QStringLiteral("Table Style"), textSize, this));

    auto* switches = new SectionCard(this);
    auto* switchLayout = new QVBoxLayout(switches);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(0);
    switchLayout->addWidget(switchRow(QStringLiteral("Custom colors"), QStringLiteral("paintpalette"), m_customColors,
                                      switches));
    m_alternatingDivider = SectionCard::divider(paddingSize, switches);
    switchLayout->addWidget(m_alternatingDivider);
    m_alternatingRow = switchRow(QStringLiteral("Alternating rows"), QStringLiteral("rectangle.bottomhalf.filled"),
                                 m_alternatingRows, switches);
    switchLayout->addWidget(m_alternatingRow);
    layout->addWidget(switches);

    // Makes a well and files it in m_wells under the colour it edits, which is how refreshWells()
    // and well() find it. A key used twice would drop the earlier well from the map and leave it
    // without updates. The slot copies `which`, because the parameter is gone by the time a colour
    // is picked.
    const auto addWell = [this](TableWell which, const QString& name, QWidget* parent) {
        // White is a placeholder. The cards start hidden, and refreshWells() puts in the theme's
        // colours when they are shown.
        auto* well = new ColorWell(QColor(Qt::white), parent);
        well->setObjectName(QStringLiteral("tableColorWell"));
        well->setAccessibleName(name);
        m_wells.insert(which, well);
        connect(well, &ColorWell::colorPicked, this, [this, which](const QColor& color) {
            const std::optional<RGBColor> rgb = RGBColor::fromColor(color);
            // A colour with no RGB form is not written to the theme; refreshWells() then puts the
            // theme's colour back in the well.
            if (rgb)
                m_model.setEditableTheme(
                    ThemeEdits::pickTableColor(m_model.editableTheme(), which, m_model.colorScheme(), *rgb));
            else
                refreshWells();
        });
        return well;
    };
    // ThemeCellStyleCard: the style's name over its text and cell wells.
    const auto cellCard = [&](const QString& styleName, TableWell text, TableWell cell) {
        auto* card = new SectionCard(this);
        auto* cardLayout = new QVBoxLayout(card);
        const int padding = int(paddingSize);
        cardLayout->setContentsMargins(padding, padding, padding, padding);
        cardLayout->setSpacing(12);
        cardLayout->addWidget(SectionCard::text(styleName, textSize, card));
        auto* wells = new QHBoxLayout;
        wells->setSpacing(10);
        wells->addWidget(caption(QStringLiteral("Text"), card));
        // The accessible name joins style and part, as in "Header Rows text", so that the wells
        // can be told apart without seeing the cards.
        wells->addWidget(addWell(text, styleName + QStringLiteral(" text"), card));
        wells->addWidget(caption(QStringLiteral("Cell"), card));
        wells->addWidget(addWell(cell, styleName + QStringLiteral(" cell"), card));
        wells->addStretch(1);
        cardLayout->addLayout(wells);
        return card;
    };
    // The list's order is the order on the page. showsCustomCards() asks the first card on behalf
    // of the rest, so the cards must be shown and hidden together.
    m_customCards = {cellCard(QStringLiteral("Header Rows"), TableWell::headerText, TableWell::headerCell),
                     cellCard(QStringLiteral("Normal Rows"), TableWell::normalText, TableWell::normalCell),
                     cellCard(QStringLiteral("Alternating Rows"), TableWell::alternatingText,
                              TableWell::alternatingCell)};
    auto* borders = new SectionCard(this);
    auto* bordersLayout = new QHBoxLayout(borders);
    const int padding = int(paddingSize);
    bordersLayout->setContentsMargins(padding, padding, padding, padding);
    bordersLayout->setSpacing(12);
    bordersLayout->addWidget(SectionCard::text(QStringLiteral("Borders"), textSize, borders));
    bordersLayout->addStretch(1);
    bordersLayout->addWidget(addWell(TableWell::border, QStringLiteral("Borders"), borders));
    m_customCards.append(borders);
    for (QWidget* card : std::as_const(m_customCards))
        layout->addWidget(card);

    // Switching on only reveals the cards and leaves the theme as it is. Switching off also
    // writes: the table style is derived anew, with the alternating rows as their switch has them,
    // and replaces the colours picked in the wells.
    connect(m_customColors, &ToggleSwitch::clicked, this, [this](bool on) {
        showCustomCards(on);
        if (!on)
            m_model.setEditableTheme(ThemeEdits::derivedTableStyle(m_model.editableTheme(), m_alternatingRows->isChecked()));
    });
    connect(m_alternatingRows, &ToggleSwitch::clicked, this, [this](bool on) {
        m_model.setEditableTheme(ThemeEdits::withAlternatingRows(m_model.editableTheme(), on));
    });
    // This also runs after the section's own edits, so switch and wells show what the model holds
    // and not what was asked for.
    connect(&m_model, &ThemeDetailViewModel::editableThemeChanged, this, [this] {
        syncAlternatingRowsFromTheme();
        refreshWells();
    });
    connect(&m_model, &ThemeDetailViewModel::colorSchemeChanged, this, &TableStyleControlsSection::refreshWells);

    // Hiding the cards comes first, so the refreshWells() calls made here return early and the
    // wells wait until they are needed.
    showCustomCards(false);
    syncAlternatingRowsFromTheme();
    refreshWells();
}

// isHidden() tells whether the card itself was hidden. isVisible() would also be false while the
// sheet around it is not yet on screen, and the wells would miss their refresh.
bool TableStyleControlsSection::showsCustomCards() const { return !m_customCards.first()->isHidden(); }

void TableStyleControlsSection::showCustomCards(bool shown)
{
    for (QWidget* card : std::as_const(m_customCards))
        card->setVisible(shown);
    m_alternatingDivider->setVisible(!shown);
    m_alternatingRow->setVisible(!shown);
    // Has to follow the visibility change above, since refreshWells() does nothing while the cards
    // are hidden.
    refreshWells();
}

// The blocker lasts until the function returns, so the user's next toggle is reported again.
void TableStyleControlsSection::syncAlternatingRowsFromTheme()
{
    // Shows the theme's state; writing happens on the user's toggle only.
    const QSignalBlocker quiet(m_alternatingRows);
    m_alternatingRows->setChecked(ThemeEdits::alternatesRows(m_model.editableTheme(), m_model.colorScheme()));
}

void TableStyleControlsSection::refreshWells()
{
    // Hidden wells are brought up to date when the cards are shown.
    if (!showsCustomCards())
        return;
    // The key says which colour a well stands for, and the scheme is asked for each time, so the
    // same wells serve whichever scheme is shown.
    for (auto it = m_wells.cbegin(); it != m_wells.cend(); ++it)
        it.value()->setColor(ThemeEdits::tableWellValue(m_model.editableTheme(), it.key(), m_model.colorScheme()).color());
}

} // namespace ovrin
