/*
 * Shows the four colours of one scheme of the edited theme and writes back the ones the user
 * picks. A scheme change goes from the picker to the model, and the model's colorSchemeChanged
 * then sets the picker and reloads the wells. A picked colour goes from its well through pick() to
 * the model as a whole new theme. The wells are reloaded on that signal and once at the end of
 * construction, not at each edit of the theme.
 */
#include "themes/ColorControlsSection.h"

#include "themes/SectionCard.h"
#include "themes/ThemeDetailViewModel.h"
#include "ui/ColorWell.h"
#include "ui/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// How each row looks; its name and what it colours are the row's own.
struct ColorRowLook {
    ColorRow row;
    const char* icon;
    // What the well shows until the theme supplies a colour for the row.
    QColor initial;
};

// The order here is the order on screen.
const ColorRowLook rows[] = {
    {ColorRow::background, "swatchpalette", Qt::white},
    {ColorRow::primary, "1.circle.fill", Qt::black},
    {ColorRow::secondary, "2.circle.fill", Qt::black},
    {ColorRow::accent, "highlighter", Qt::black},
};

} // namespace

ColorControlsSection::ColorControlsSection(ThemeDetailViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_schemePicker(new SegmentedControl(
          {ColorSchemeModes::rawValue(ColorSchemeMode::standard), ColorSchemeModes::rawValue(ColorSchemeMode::alt)},
          this))
{
    setObjectName(QStringLiteral("colorControlsSection"));
    m_schemePicker->setObjectName(QStringLiteral("colorSchemePicker"));
    // The enum value doubles as the picker's index, so the labels above must keep the enum's
    // order: standard 0, alt 1. This runs before the picker is connected, so it writes nothing to
    // the model.
    m_schemePicker->setCurrentIndex(int(m_model.colorScheme()));

    auto* header = new QHBoxLayout;
    header->addWidget(SectionCard::title(QStringLiteral("Colors"), textSize, this));
    header->addStretch(1);
    header->addSpacing(12);
    header->addWidget(m_schemePicker);

    auto* card = new SectionCard(this);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    // A divider goes before each row but the first, so four rows get three.
    bool first = true;
    for (const ColorRowLook& look : rows) {
        if (!first)
            cardLayout->addWidget(SectionCard::divider(paddingSize, card));
        first = false;
        auto* row = new QWidget(card);
        auto* rowLayout = new QHBoxLayout(row);
        const int padding = int(paddingSize);
        rowLayout->setContentsMargins(padding, padding, padding, padding);
        rowLayout->addWidget(SectionCard::symbol(QString::fromLatin1(look.icon), textSize, iconSize, row));
        rowLayout->addWidget(SectionCard::text(look.row.name(), textSize, row));
        rowLayout->addStretch(1);
        auto* well = new ColorWell(look.initial, row);
        well->setObjectName(QStringLiteral("colorRowWell"));
        well->setAccessibleName(look.row.name());
        rowLayout->addWidget(well);
        cardLayout->addWidget(row);
        m_wells.insert(look.row, well);
        // The row is copied into the lambda, because the loop's reference is gone by the time a
        // colour is picked.
        connect(well, &ColorWell::colorPicked, this, [this, r = look.row](const QColor& color) { pick(r, color); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(card);

    // An index outside the list gives a value-initialised mode, which is standard.
    connect(m_schemePicker, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { m_model.setColorScheme(ColorSchemeModes::allCases().value(index)); });
    // The picker is set here as well, so that it follows a scheme changed by something other than
    // a click on it.
    connect(&m_model, &ThemeDetailViewModel::colorSchemeChanged, this, [this](ColorSchemeMode scheme) {
        m_schemePicker->setCurrentIndex(int(scheme));
        loadColorsFromTheme();
    });
    loadColorsFromTheme();
}

void ColorControlsSection::loadColorsFromTheme()
{
    // Shown only: a row that has no style to show keeps its colour.
    for (const ColorRowLook& look : rows) {
        // The well is used without a null check: the constructor has made one for each entry of
        // rows before the first call.
        if (const auto value = ThemeEdits::colorRowValue(m_model.editableTheme(), look.row, m_model.colorScheme()))
            m_wells.value(look.row)->setColor(value->color());
    }
}

void ColorControlsSection::pick(ColorRow row, const QColor& color)
{
    // A colour that cannot be converted is dropped and the theme stays as it was.
    const std::optional<RGBColor> rgb = RGBColor::fromColor(color);
    if (!rgb)
        return;
    m_model.setEditableTheme(ThemeEdits::pickRowColor(m_model.editableTheme(), row, m_model.colorScheme(), *rgb));
}

} // namespace ovrin
