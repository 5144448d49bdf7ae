#include "model/StoredContent.h"

#include <cmath>

namespace ovrin {

namespace {

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same(const RGBColor& a, const RGBColor& b)
{
    return same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue);
}

bool same(const std::optional<RGBColor>& a, const std::optional<RGBColor>& b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

// QString's own == is exact: code unit for code unit.
bool same(const QString& a, const QString& b)
{
    return a == b;
}

bool same(const TableCell& a, const TableCell& b);
bool same(const ContentBlock& a, const ContentBlock& b);
bool same(const Slide& a, const Slide& b);
bool same(const StoryBlock& a, const StoryBlock& b);
bool same(const StorySection& a, const StorySection& b);

// Lists compared element by element with `same`; a list sharing its data with the other
// is equal as it stands.
template <class T>
bool same(const QList<T>& a, const QList<T>& b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

bool same(const TableCell& a, const TableCell& b)
{
    return same(a.content, b.content);
}

bool same(const TextBlock& a, const TextBlock& b)
{
    return a.id == b.id && a.type == b.type && a.contentAlignment == b.contentAlignment && same(a.content, b.content)
        && same(a.overrideColor, b.overrideColor);
}

bool same(const ImageBlock& a, const ImageBlock& b)
{
    return a.id == b.id && a.contentAlignment == b.contentAlignment && same(a.imagePath, b.imagePath)
        && same(a.imageHeight, b.imageHeight) && same(a.cornerRadius, b.cornerRadius);
}

bool same(const TableBlock& a, const TableBlock& b)
{
    return a.id == b.id && a.contentAlignment == b.contentAlignment && same(a.rows, b.rows)
        && a.columnCount == b.columnCount && a.hasHeaderRow == b.hasHeaderRow && a.hasHeaderColumn == b.hasHeaderColumn
        && a.highlightedRows == b.highlightedRows && a.highlightedColumns == b.highlightedColumns;
}

bool same(const ContentBlock& a, const ContentBlock& b)
{
    if (const TextBlock* text = a.textBlock())
        return b.textBlock() && same(*text, *b.textBlock());
    if (const ImageBlock* image = a.imageBlock())
        return b.imageBlock() && same(*image, *b.imageBlock());
    return a.tableBlock() && b.tableBlock() && same(*a.tableBlock(), *b.tableBlock());
}

bool same(const Slide& a, const Slide& b)
{
    return a.id == b.id && a.contentArrangement == b.contentArrangement && same(a.overrideColor, b.overrideColor)
        && a.usesAltScheme == b.usesAltScheme && same(a.blocks, b.blocks);
}

bool same(const StoryBlock& a, const StoryBlock& b)
{
    return a.id == b.id && same(a.name, b.name) && same(a.description, b.description) && same(a.mainIdea, b.mainIdea)
        && a.rhetoric == b.rhetoric && a.category == b.category && a.blockType == b.blockType
        && same(a.slides, b.slides);
}

bool same(const StorySection& a, const StorySection& b)
{
    return a.id == b.id && a.type == b.type && same(a.blocks, b.blocks);
}

bool same(const TextStyle& a, const TextStyle& b)
{
    return same(a.fontSize, b.fontSize) && a.fontWeight == b.fontWeight && same(a.fontFamily, b.fontFamily)
        && same(a.textColor, b.textColor) && same(a.altTextColor, b.altTextColor);
}

bool same(const TableStyle& a, const TableStyle& b)
{
    return same(a.emphasisCellColor, b.emphasisCellColor) && same(a.altEmphasisCellColor, b.altEmphasisCellColor)
        && same(a.emphasisTextColor, b.emphasisTextColor) && same(a.altEmphasisTextColor, b.altEmphasisTextColor)
        && same(a.primaryCellColor, b.primaryCellColor) && same(a.altPrimaryCellColor, b.altPrimaryCellColor)
        && same(a.primaryTextColor, b.primaryTextColor) && same(a.altPrimaryTextColor, b.altPrimaryTextColor)
        && same(a.secondaryCellColor, b.secondaryCellColor) && same(a.altSecondaryCellColor, b.altSecondaryCellColor)
        && same(a.secondaryTextColor, b.secondaryTextColor) && same(a.altSecondaryTextColor, b.altSecondaryTextColor)
        && same(a.borderColor, b.borderColor) && same(a.altBorderColor, b.altBorderColor);
}

bool same(const Theme& a, const Theme& b)
{
    if (!(same(a.contentMargins, b.contentMargins) && same(a.elementSpacing, b.elementSpacing)
          && same(a.backgroundColor, b.backgroundColor) && same(a.altBackgroundColor, b.altBackgroundColor)
          && same(a.tableStyle, b.tableStyle) && a.textStyles.size() == b.textStyles.size()))
        return false;
    for (auto i = a.textStyles.cbegin(), j = b.textStyles.cbegin(); i != a.textStyles.cend(); ++i, ++j) {
        if (i.key() != j.key() || !same(i.value(), j.value()))
            return false;
    }
    return true;
}

bool same(const Audience& a, const Audience& b)
{
    return a.groupSize == b.groupSize && a.mainRole == b.mainRole && a.ageGroup == b.ageGroup
        && same(a.shortDescription, b.shortDescription) && a.knowledgeLevel == b.knowledgeLevel
        && same(a.opinionOnTopic, b.opinionOnTopic) && a.mainMotivation == b.mainMotivation
        && same(a.goalOrPain, b.goalOrPain);
}

} // namespace

bool sameStoredContent(const Presentation& a, const Presentation& b)
{
    return a.id == b.id && same(a.title, b.title) && same(a.author, b.author) && same(a.description, b.description)
        && a.duration == b.duration && same(a.audience, b.audience) && a.purpose == b.purpose && same(a.theme, b.theme)
        && same(a.arc.sections, b.arc.sections);
}

} // namespace ovrin
