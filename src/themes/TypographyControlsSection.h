#pragma once

#include "model/BlockType.h"

#include <QMap>
#include <QWidget>

namespace ovrin {

class FontPickerButton;
class SegmentedControl;
class TextStyleThemeCard;
class ThemeDetailViewModel;

// The "Typography" section: in the simplified form a heading font and a body font; in the
// granular form a card per text style (Title, Heading, Subheading, Emphasis, Body) for the
// styles the theme has. Colours are written in the scheme the editor shows, a heading level's
// colour on its partner too.
class TypographyControlsSection : public QWidget {
    Q_OBJECT

public:
    TypographyControlsSection(double textSize, double iconSize, double paddingSize, ThemeDetailViewModel& model,
                              QWidget* parent = nullptr);

    SegmentedControl* modePicker() const { return m_modePicker; }
    FontPickerButton* headingFontPicker() const { return m_headingFont; }
    FontPickerButton* bodyFontPicker() const { return m_bodyFont; }
    QWidget* simplifiedCard() const { return m_simplified; }
    // The card of a block type; none when the theme has no style for it or the form is simplified.
    TextStyleThemeCard* card(BlockType type) const;
    // The block types with a card shown, top to bottom.
    QList<BlockType> cardTypes() const;

    // The granular cards' order: the emphasis card before the body card.
    static QList<BlockType> granularTypes();

private:
    void refresh();

    ThemeDetailViewModel& m_model;
    SegmentedControl* m_modePicker;
    QWidget* m_simplified;
    QWidget* m_granular;
    FontPickerButton* m_headingFont;
    FontPickerButton* m_bodyFont;
    QMap<BlockType, TextStyleThemeCard*> m_cards;
};

} // namespace ovrin
