#pragma once

#include "slides/SlideToolbar.h"

#include <QList>

namespace ovrin {

class AlignmentButtons;
class BlockDeleteItem;
class TextStyleRow;
class ToolbarColorButton;
class ToolbarSection;
class ToolbarTextStyleButton;

// The toolbar of a focused text block: its style from a popover of six rows, its alignment,
// its text colour (not for presenter notes) and its deletion.
class TextBlockToolbar : public SlideToolbar {
    Q_OBJECT

public:
    explicit TextBlockToolbar(const ToolbarEnvironment& environment, QWidget* parent = nullptr);

    void refresh() override;

    // "Style" without a focused block, else the focused block's style name.
    QString currentStyleName() const;
    // The block's own colour, else the theme's for its style; the accent without a text block.
    QColor currentTextColor() const;

    ToolbarTextStyleButton* styleButton() const { return m_style; }
    QList<TextStyleRow*> rows() const { return m_rows; }
    AlignmentButtons* alignment() const { return m_alignment; }
    ToolbarSection* colorSection() const { return m_colorSection; }
    ToolbarColorButton* colorButton() const { return m_color; }
    BlockDeleteItem* deleteItem() const { return m_delete; }

    // The rows' order: quote comes before body.
    static QList<BlockType> rowTypes();
    static constexpr double styleCornerRadius = 17;

private:
    void chooseStyle(BlockType type);

    ToolbarTextStyleButton* m_style;
    QList<TextStyleRow*> m_rows;
    AlignmentButtons* m_alignment;
    ToolbarSection* m_colorSection;
    ToolbarColorButton* m_color;
    BlockDeleteItem* m_delete;
};

} // namespace ovrin
