/*
 * Edits a theme's fonts and text styles in one of two views: two font pickers, or a card for each
 * block type. The widgets do not change a theme themselves: each choice makes a new theme from the
 * model's current one and hands it back to the model. The model's change signals then lead to
 * refresh(), which writes mode, fonts and styles into the widgets. The colour scheme takes its own
 * path straight to the cards.
 */
#include "themes/TypographyControlsSection.h"

#include "themes/FontPickerButton.h"
#include "themes/SectionCard.h"
#include "themes/TextStyleThemeCard.h"
#include "themes/ThemeDetailViewModel.h"
#include "themes/ThemeEdits.h"
#include "ui/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

// The model is held by reference and must outlive the section. Both views are built once here,
// whichever mode is set, and refresh() at the end decides which one shows.
TypographyControlsSection::TypographyControlsSection(double textSize, double iconSize, double paddingSize,
                                                     ThemeDetailViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_modePicker(new SegmentedControl({TypographyModes::rawValue(TypographyMode::simplified),
                                         TypographyModes::rawValue(TypographyMode::granular)},
                                        this))
    , m_simplified(new SectionCard(this))
    , m_granular(new QWidget(this))
    , m_headingFont(new FontPickerButton(14, ThemeEdits::headingFont(model.editableTheme())))
    , m_bodyFont(new FontPickerButton(14, ThemeEdits::bodyFont(model.editableTheme())))
{
    setObjectName(QStringLiteral("typographyControlsSection"));
    m_modePicker->setObjectName(QStringLiteral("typographyModePicker"));
    m_headingFont->setObjectName(QStringLiteral("headingFontPicker"));
    m_bodyFont->setObjectName(QStringLiteral("bodyFontPicker"));
    m_headingFont->setAccessibleName(QStringLiteral("Heading Font"));
    m_bodyFont->setAccessibleName(QStringLiteral("Body Font"));

    auto* header = new QHBoxLayout;
    header->addWidget(SectionCard::title(QStringLiteral("Typography"), textSize, this));
    header->addStretch(1);
    // Keeps 12 between title and picker once the stretch has shrunk to nothing.
    header->addSpacing(12);
    header->addWidget(m_modePicker);

    auto* simplifiedLayout = new QVBoxLayout(m_simplified);
    simplifiedLayout->setContentsMargins(0, 0, 0, 0);
    // The rows bring their own padding, so the divider sits directly between them.
    simplifiedLayout->setSpacing(0);
    // Captures by reference, which holds because it is called only within this constructor.
    const auto fontRow = [&](const QString& title, FontPickerButton* picker) {
        auto* row = new QWidget(m_simplified);
        auto* layout = new QHBoxLayout(row);
        const int padding = int(paddingSize);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->addWidget(SectionCard::text(title, textSize, row));
        layout->addStretch(1);
        // The pickers were made without a parent; from here the row owns and deletes them.
        picker->setParent(row);
        layout->addWidget(picker);
        return row;
    };
    simplifiedLayout->addWidget(fontRow(QStringLiteral("Heading Font"), m_headingFont));
    simplifiedLayout->addWidget(SectionCard::divider(paddingSize, m_simplified));
    simplifiedLayout->addWidget(fontRow(QStringLiteral("Body Font"), m_bodyFont));

    auto* granularLayout = new QVBoxLayout(m_granular);
    granularLayout->setContentsMargins(0, 0, 0, 0);
    granularLayout->setSpacing(12);
    const Theme& theme = m_model.editableTheme();
    for (const BlockType type : granularTypes()) {
        // Every card is made once and hidden while its style is missing, so a card is never
        // rebuilt under the user's typing.
        const TextStyle style = theme.textStyles.value(type);
        // A type the theme lacks starts with a default style here, and the closing refresh() hides
        // its card.
        auto* card = new TextStyleThemeCard(14, 24, 10, type, style, m_model.colorScheme(), m_granular);
        granularLayout->addWidget(card);
        m_cards.insert(type, card);
        // Reads the theme when the signal arrives, not when the card is made, so a size chosen
        // after a font builds on the theme that already has that font. The slots copy `edit` and
        // `type`, which are locals of this loop.
        const auto edit = [this](auto change) { m_model.setEditableTheme(change(m_model.editableTheme())); };
        connect(card, &TextStyleThemeCard::fontChosen, this, [edit, type](const QString& family) {
            edit([&](const Theme& t) { return ThemeEdits::withFont(t, type, family); });
        });
        connect(card, &TextStyleThemeCard::weightChosen, this, [edit, type](FontWeight weight) {
            edit([&](const Theme& t) { return ThemeEdits::withWeight(t, type, weight); });
        });
        connect(card, &TextStyleThemeCard::sizeChosen, this, [edit, type](double size) {
            edit([&](const Theme& t) { return ThemeEdits::withSize(t, type, size); });
        });
        // The scheme is also read at that moment, so the colour goes to the scheme current when it
        // is chosen.
        connect(card, &TextStyleThemeCard::colorChosen, this, [this, edit, type](const RGBColor& color) {
            edit([&](const Theme& t) { return ThemeEdits::withTextColor(t, type, m_model.colorScheme(), color); });
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_simplified);
    layout->addWidget(m_granular);

    connect(m_headingFont, &FontPickerButton::fontSelected, this, [this](const QString& family) {
        m_model.setEditableTheme(ThemeEdits::withHeadingFont(m_model.editableTheme(), family));
    });
    connect(m_bodyFont, &FontPickerButton::fontSelected, this, [this](const QString& family) {
        m_model.setEditableTheme(ThemeEdits::withBodyFont(m_model.editableTheme(), family));
    });
    // The index stands for the mode both ways: the segments' order, allCases() and the enum's
    // values, which refresh() casts to an index, must agree. Reordering one alone would select the
    // wrong view.
    connect(m_modePicker, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { m_model.setTypographyMode(TypographyModes::allCases().value(index)); });
    connect(&m_model, &ThemeDetailViewModel::typographyModeChanged, this, &TypographyControlsSection::refresh);
    connect(&m_model, &ThemeDetailViewModel::editableThemeChanged, this, &TypographyControlsSection::refresh);
    // Hidden cards get the scheme too, since refresh() does not pass it on when a card shows
    // again.
    connect(&m_model, &ThemeDetailViewModel::colorSchemeChanged, this, [this](ColorSchemeMode scheme) {
        for (TextStyleThemeCard* card : std::as_const(m_cards))
            card->setColorScheme(scheme);
    });
    // Sets the first selection, visibility and styles, which nothing above has done.
    refresh();
}

// Decides which types get a card, the order of the cards on screen and the order of cardTypes(). A
// type added here gets its card and connections from the constructor's loop.
QList<BlockType> TypographyControlsSection::granularTypes()
{
    return {BlockType::h1, BlockType::h2, BlockType::h3, BlockType::quote, BlockType::body};
}

// Brings all widgets in line with the model, whichever of the two signals came. The hidden view is
// updated as well, so switching modes shows current values at once.
void TypographyControlsSection::refresh()
{
    const bool granular = m_model.typographyMode() == TypographyMode::granular;
    m_modePicker->setCurrentIndex(int(m_model.typographyMode()));
    m_simplified->setVisible(!granular);
    m_granular->setVisible(granular);
    const Theme& theme = m_model.editableTheme();
    m_headingFont->setCurrentFont(ThemeEdits::headingFont(theme));
    m_bodyFont->setCurrentFont(ThemeEdits::bodyFont(theme));
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        // constFind() tells a missing style from one that equals the default, which value() could
        // not. A card whose style is gone keeps its last content while hidden and is filled again
        // when the style returns.
        const auto style = theme.textStyles.constFind(it.key());
        it.value()->setVisible(style != theme.textStyles.constEnd());
        if (style != theme.textStyles.constEnd())
            it.value()->setTextStyle(*style);
    }
}

// Gives null for a type without a card, for one whose style the theme lacks, and for every type in
// the simplified mode. isHidden() reports only a widget's own state, so the answer is right even
// before the window is shown, when isVisible() would be false throughout.
TextStyleThemeCard* TypographyControlsSection::card(BlockType type) const
{
    TextStyleThemeCard* found = m_cards.value(type);
    return found && !found->isHidden() && !m_granular->isHidden() ? found : nullptr;
}

// Walks granularTypes() rather than m_cards, so the result follows the order on screen; it is
// empty in the simplified mode.
QList<BlockType> TypographyControlsSection::cardTypes() const
{
    QList<BlockType> types;
    for (const BlockType type : granularTypes()) {
        if (card(type))
            types.append(type);
    }
    return types;
}

} // namespace ovrin
