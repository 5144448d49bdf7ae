/*
 * Answers questions about colour rows from a single constant table, so that names, block types and
 * the reverse lookup cannot disagree. Its order is also the order of allCases.
 */
#include "theme/ColorRow.h"

#include <algorithm>
#include <initializer_list>

namespace ovrin {

namespace {

struct Row {
    ColorRow::Value row;
    const char* name;
    std::initializer_list<BlockType::Value> types;
};

// The one table of the rows: their names and the block types each colours.
constexpr Row rows[] = {
    {ColorRow::background, "Background", {}},
    {ColorRow::primary, "Primary", {BlockType::h1, BlockType::h2}},
    {ColorRow::secondary, "Secondary", {BlockType::h3, BlockType::body}},
    {ColorRow::accent, "Accent", {BlockType::quote}},
};

const Row& entry(ColorRow row)
{
    // The result is dereferenced unchecked, so each ColorRow::Value must have a line in the table;
    // add both together.
    return *std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.row == row.value(); });
}

} // namespace

QList<ColorRow> ColorRow::allCases()
{
    QList<ColorRow> all;
    for (const Row& r : rows)
        all.append(r.row);
    return all;
}

QString ColorRow::name() const { return QString::fromLatin1(entry(*this).name); }

QList<BlockType> ColorRow::blockTypes() const
{
    QList<BlockType> types;
    for (const BlockType::Value type : entry(*this).types)
        types.append(type);
    return types;
}

std::optional<ColorRow> ColorRow::of(BlockType type)
{
    // The first row listing the type wins, so a type belongs in one row only. The background lists
    // none and is never returned.
    for (const Row& r : rows) {
        if (std::find(r.types.begin(), r.types.end(), type.value()) != r.types.end())
            return r.row;
    }
    return std::nullopt;
}

} // namespace ovrin
