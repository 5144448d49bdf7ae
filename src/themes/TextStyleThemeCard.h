#pragma once

#include "model/BlockType.h"
#include "theme/FontWeight.h"
#include "theme/RGBColor.h"
#include "theme/TextStyle.h"
#include "themes/ColorSchemeMode.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

namespace ovrin {

class ColorWell;
class FontPickerButton;

// One text style of the granular typography form: the block type's symbol and label, then
// its family, weight menu (the family's weights), size field in points and colour well for
// the scheme shown. It reports choices and keeps only what it shows; a new style value shows
// its colour and size again.
class TextStyleThemeCard : public QWidget {
    Q_OBJECT

public:
    TextStyleThemeCard(double textSize, double iconSize, double paddingSize, BlockType blockType,
                       const TextStyle& textStyle, ColorSchemeMode colorScheme, QWidget* parent = nullptr);

    BlockType blockType() const { return m_blockType; }
    const TextStyle& textStyle() const { return m_textStyle; }
    void setTextStyle(const TextStyle& style);
    // The well shows the newly shown scheme's colour; nothing is written.
    void setColorScheme(ColorSchemeMode scheme);

    static QString symbolName(BlockType type);
    static QString label(BlockType type);

    FontPickerButton* fontPicker() const { return m_fontPicker; }
    QToolButton* weightMenuButton() const { return m_weight; }
    // Filled with the family's weights each time it opens.
    QMenu* weightMenu() const;
    QLineEdit* sizeField() const { return m_size; }
    ColorWell* colorWell() const { return m_well; }

Q_SIGNALS:
    void fontChosen(const QString& family);
    void weightChosen(FontWeight weight);
    void sizeChosen(double size);
    void colorChosen(const RGBColor& color);

private:
    void fillWeightMenu();
    void resync();

    double m_textSize;
    BlockType m_blockType;
    TextStyle m_textStyle;
    ColorSchemeMode m_colorScheme;
    FontPickerButton* m_fontPicker;
    QToolButton* m_weight;
    QLineEdit* m_size;
    ColorWell* m_well;
};

} // namespace ovrin
