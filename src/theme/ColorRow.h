#pragma once

#include "model/BlockType.h"

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// A row of a theme's colours as the theme editor shows them: the slide background, or the text
// colour of the block types the row colours together. The roles of a theme's colours are named
// after these rows, so the editor and the colour pickers speak of one set of colours.
class ColorRow {
public:
    enum Value : quint8 { background, primary, secondary, accent };

    constexpr ColorRow(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<ColorRow> allCases();
    // "Background", "Primary", "Secondary" or "Accent".
    QString name() const;
    // The block types whose text colour the row sets, the one it shows first; none for the
    // background.
    QList<BlockType> blockTypes() const;
    // The row that sets the text colour of a type; none where no row does.
    static std::optional<ColorRow> of(BlockType type);

    friend constexpr bool operator==(ColorRow, ColorRow) = default;
    friend constexpr auto operator<=>(ColorRow, ColorRow) = default;

private:
    Value m_value;
};

} // namespace ovrin
