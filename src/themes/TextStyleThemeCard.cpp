/*
 * Shows one text style for one colour scheme and turns the user's choices into signals. A choice
 * does not change the card's own copy of the style: the owner is told, and the new value comes
 * back through setTextStyle(), which stores it and calls resync() to update the controls. Until
 * then the weight menu and the size rules go on working from the old style. The colour well alone
 * depends on the scheme as well, so a change of scheme touches nothing else.
 */
#include "themes/TextStyleThemeCard.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "themes/FontPickerButton.h"
#include "themes/SectionCard.h"
#include "themes/ThemeEdits.h"
#include "ui/ColorWell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrin {

TextStyleThemeCard::TextStyleThemeCard(double textSize, double iconSize, double paddingSize, BlockType blockType,
                                       const TextStyle& textStyle, ColorSchemeMode colorScheme, QWidget* parent)
    : QWidget(parent)
    , m_textSize(textSize)
    , m_blockType(blockType)
    , m_textStyle(textStyle)
    , m_colorScheme(colorScheme)
    , m_fontPicker(new FontPickerButton(14, textStyle.fontFamily))
    , m_weight(new QToolButton)
    , m_size(new QLineEdit)
    , m_well(new ColorWell(ThemeEdits::schemeColor(textStyle, colorScheme).color()))
{
    setObjectName(QStringLiteral("textStyleCard"));
    setAccessibleName(label(blockType));

    auto* card = new SectionCard(this);
    auto* cardLayout = new QVBoxLayout(card);
    const int padding = int(paddingSize);
    cardLayout->setContentsMargins(padding, padding, padding, padding);
    cardLayout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(SectionCard::symbol(symbolName(blockType), textSize, iconSize, card));
    header->addWidget(SectionCard::text(label(blockType), textSize, card));
    header->addStretch(1);
    cardLayout->addLayout(header);

    m_weight->setObjectName(QStringLiteral("weightMenu"));
    m_weight->setAccessibleName(QStringLiteral("Weight"));
    // The button has no action of its own, so a press opens the menu at once.
    m_weight->setPopupMode(QToolButton::InstantPopup);
    m_weight->setFont(SystemFont::font(textSize));
    auto* menu = new QMenu(m_weight);
    m_weight->setMenu(menu);
    // The menu stays empty until it is first opened, because the weights on offer depend on the
    // family at that moment.
    connect(menu, &QMenu::aboutToShow, this, &TextStyleThemeCard::fillWeightMenu);

    m_size->setObjectName(QStringLiteral("fontSizeField"));
    m_size->setAccessibleName(QStringLiteral("Font size"));
    m_size->setFont(SystemFont::font(textSize));
    m_size->setAlignment(Qt::AlignRight);
    m_size->setFixedWidth(42);
    m_size->setText(ThemeEdits::sizeText(textStyle.fontSize));
    auto* unit = SectionCard::text(QStringLiteral("pt"), textSize, card);
    QPalette palette = unit->palette();
    palette.setColor(QPalette::WindowText, NamedColors::secondaryLabel());
    unit->setPalette(palette);

    m_well->setObjectName(QStringLiteral("textColorWell"));
    m_well->setAccessibleName(label(blockType) + QStringLiteral(" color"));

    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    controls->addWidget(m_fontPicker);
    controls->addWidget(m_weight);
    auto* sizeBox = new QHBoxLayout;
    sizeBox->setSpacing(4);
    sizeBox->addWidget(m_size);
    sizeBox->addWidget(unit);
    controls->addLayout(sizeBox);
    controls->addStretch(1);
    controls->addWidget(m_well);
    cardLayout->addLayout(controls);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    connect(m_fontPicker, &FontPickerButton::fontSelected, this, &TextStyleThemeCard::fontChosen);
    // The user's typing follows the size rules; the field's own updates stay silent.
    connect(m_size, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The rules get the typed text and the style's present size, and give back the text to
        // show and, where there is one to report, a size. Half-typed text can thus stay in the
        // field without a size being sent.
        const auto step = ThemeEdits::sizeFieldStep(text, ThemeEdits::SizeFieldEvent::changed, m_textStyle.fontSize);
        // setText() moves the cursor to the end and drops the undo history, so the field is
        // written only when the rules changed what was typed.
        if (step.text != text)
            m_size->setText(step.text);
        if (step.size)
            Q_EMIT sizeChosen(*step.size);
    });
    // Comes with Return or when the field loses focus. The typing is over, so the text is replaced
    // by the committed form without regard for the cursor.
    connect(m_size, &QLineEdit::editingFinished, this, [this] {
        const auto step =
            ThemeEdits::sizeFieldStep(m_size->text(), ThemeEdits::SizeFieldEvent::committed, m_textStyle.fontSize);
        m_size->setText(step.text);
        if (step.size)
            Q_EMIT sizeChosen(*step.size);
    });
    connect(m_well, &ColorWell::colorPicked, this, [this](const QColor& color) {
        // A colour that has no RGB form is not reported.
        if (const auto rgb = RGBColor::fromColor(color))
            Q_EMIT colorChosen(*rgb);
    });
    // The weight's name is first set here; the other controls already got their values from the
    // style above.
    resync();
}

QMenu* TextStyleThemeCard::weightMenu() const { return m_weight->menu(); }

void TextStyleThemeCard::setTextStyle(const TextStyle& style)
{
    // The family is compared by itself as well, so a new family gets through even where the two
    // styles compare equal. Returning early for an unchanged style also leaves a half-typed size
    // alone.
    if (style == m_textStyle && style.fontFamily == m_textStyle.fontFamily)
        return;
    m_textStyle = style;
    resync();
}

void TextStyleThemeCard::setColorScheme(ColorSchemeMode scheme)
{
    if (scheme == m_colorScheme)
        return;
    m_colorScheme = scheme;
    // The family, weight and size are the same in both schemes' views of the style, so a full
    // resync() is not needed.
    m_well->setColor(ThemeEdits::schemeColor(m_textStyle, m_colorScheme).color());
}

// Brings the controls in line with m_textStyle and m_colorScheme. Callers store the new values
// first, as nothing is passed in.
void TextStyleThemeCard::resync()
{
    m_fontPicker->setCurrentFont(m_textStyle.fontFamily);
    m_weight->setText(ThemeEdits::weightName(m_textStyle.fontWeight));
    m_well->setColor(ThemeEdits::schemeColor(m_textStyle, m_colorScheme).color());
    const QString size = ThemeEdits::sizeText(m_textStyle.fontSize);
    // While the user types, the size sent out comes back through setTextStyle(). If the field
    // already reads the same, say "24" for 24, it is left alone and the cursor keeps its place.
    if (m_size->text() != size)
        m_size->setText(size);
}

void TextStyleThemeCard::fillWeightMenu()
{
    QMenu* menu = m_weight->menu();
    // Removes the last opening's entries, which the menu owns and deletes together with their
    // connections; otherwise the list would grow with each opening.
    menu->clear();
    for (const FontWeight weight : ThemeEdits::weightsFor(m_textStyle.fontFamily)) {
        QAction* action = menu->addAction(ThemeEdits::weightName(weight));
        // When the style's weight is not among the family's weights, no entry is marked.
        if (weight == m_textStyle.fontWeight)
            action->setIcon(Icons::symbol(QStringLiteral("checkmark")));
        // The weight is copied into the slot, since the loop variable is gone when the entry is
        // triggered. The mark moves at the next opening, once the style has been set anew.
        connect(action, &QAction::triggered, this, [this, weight] { Q_EMIT weightChosen(weight); });
    }
}

// A value outside the cases falls through to an empty name. A new block type needs its case both
// here and in label().
QString TextStyleThemeCard::symbolName(BlockType type)
{
    switch (type.value()) {
    case BlockType::h1:
        return QStringLiteral("textformat.size.larger");
    case BlockType::h2:
        return QStringLiteral("textformat.size");
    case BlockType::h3:
        return QStringLiteral("textformat.size.smaller");
    case BlockType::body:
        return QStringLiteral("text.alignleft");
    case BlockType::quote:
        return QStringLiteral("quote.opening");
    case BlockType::presenterNotes:
        return QStringLiteral("note.text");
    case BlockType::image:
        return QStringLiteral("photo");
    case BlockType::table:
        return QStringLiteral("tablecells");
    }
    return {};
}

// The words shown differ from the enumerators: h1 reads "Title", h2 "Heading" and quote
// "Emphasis". They also go into accessible names, so the colour well of h1 is called "Title
// color".
QString TextStyleThemeCard::label(BlockType type)
{
    switch (type.value()) {
    case BlockType::h1:
        return QStringLiteral("Title");
    case BlockType::h2:
        return QStringLiteral("Heading");
    case BlockType::h3:
        return QStringLiteral("Subheading");
    case BlockType::body:
        return QStringLiteral("Body");
    case BlockType::quote:
        return QStringLiteral("Emphasis");
    case BlockType::presenterNotes:
        return QStringLiteral("Presenter Notes");
    case BlockType::image:
        return QStringLiteral("Image");
    case BlockType::table:
        return QStringLiteral("Table");
    }
    return {};
}

} // namespace ovrin
