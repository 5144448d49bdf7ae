/*
 * Lays a slide out in reference units, a fixed coordinate space that is scaled when drawn. The
 * constructor has a Builder turn content blocks into laid-out blocks at the origin, stacks them
 * with move, then shifts the whole column to its arrangement. The static helpers settle fonts,
 * colours, boxes and cell roles, and text is broken into lines by wrapped. Scale and pixel ratio
 * do not change the units: they serve the fallback font and the pixel size at which pictures are
 * asked for.
 */
#include "render/SlideLayout.h"

#include "theme/FontVariation.h"
#include "ui/TextWrap.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// The platform's default font for a missing text style. It keeps its own size on screen,
// so in reference units it grows as the drawing shrinks.
QFont defaultFont(double scale, std::optional<double> referenceSize = std::nullopt)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A given reference size wins. Otherwise the system size is divided by the scale, which must
    // not be 0: 13 pixels at scale 0.5 become 26 units, drawn as 13 again.
    font.setPixelSize(pixelSizeFor(referenceSize.value_or(QFontInfo(font).pixelSize() / scale)));
    return font;
}

// The height of one line of a font, for empty table cells.
double lineHeight(const QFont& font)
{
    double height = 0;
    // Measured through wrapped, so an empty cell gets the line height that real text would. The
    // width only needs to hold one space.
    SlideLayout::wrapped(QStringLiteral(" "), font, Qt::AlignLeft, 1000, height);
    return height;
}

// Lays out single blocks with their top left corner at 0, 0; the SlideLayout constructor moves
// them into place afterwards. It keeps references to the theme and the image source, so it must
// not outlive them. The index passed in is the block's position in the slide, stored so that a
// laid-out block can be traced back to its content.
class Builder {
public:
    Builder(const Theme& theme, bool alternative, double scale, double pixelRatio, const SlideImageSource& images,
            double width)
        : m_theme(theme)
        , m_alternative(alternative)
        , m_scale(scale)
        , m_pixelRatio(pixelRatio)
        , m_images(images)
        , m_width(width)
    {
    }

    SlideLayout::Block text(const TextBlock& block, int index) const
    {
        double height = 0;
        SlideLayout::Text text;
        // Fills `height` as well as returning the layout, so the block below is as tall as its
        // wrapped text.
        text.layout = SlideLayout::wrapped(block.content, SlideLayout::textFont(m_theme, block.type, m_scale),
                                           SlideLayout::horizontal(block.contentAlignment), m_width, height);
        text.color = SlideLayout::textColor(block, m_theme, m_alternative);
        return {index, block.type, QRectF(0, 0, m_width, height), text};
    }

    SlideLayout::Block image(const ImageBlock& block, int index) const
    {
        using Kind = SlideImageSource::Picture::Kind;
        const QRectF box = SlideLayout::imageBox(block, m_width);
        SlideLayout::Image image;
        // From reference units to device pixels: a box of 800 x 450 at scale 0.5 and pixel ratio 2
        // asks for 800 x 450 pixels.
        const QSizeF pixels = box.size() * m_scale * m_pixelRatio;
        // The cap keeps an enormous height from overflowing the int, and rounding up avoids a
        // picture one pixel short of its box.
        image.picture = m_images.picture(block.imagePath, QSize(int(std::ceil(std::min(pixels.width(), 1e6))),
                                                                int(std::ceil(std::min(pixels.height(), 1e6)))));
        // Taken from the box's height, not from that of the picture fitted inside it.
        image.cornerRadius = SlideLayout::imageCornerRadius(block.cornerRadius, box.height());
        // Placeholders fill the whole box, while a picture takes just the part it fits. With no
        // picture, `drawn` keeps its default, though the block still takes up the box's height.
        if (image.picture.kind == Kind::placeholder || image.picture.kind == Kind::unshown
            || image.picture.kind == Kind::pending)
            image.drawn = box;
        else if (image.picture.kind == Kind::image && !image.picture.image.isNull())
            image.drawn = SlideLayout::fitted(QSizeF(image.picture.placedSize()), box, block.contentAlignment);
        return {index, BlockType::image, box, image};
    }

    SlideLayout::Block table(const TableBlock& block, int index) const
    {
        using Table = SlideLayout::Table;
        // The rest of the method reads this grid and not `block`, so counts, header flags and
        // contents agree. Cells are indexed without a check, so the grid must hold a cell for each
        // row and column it counts.
        const TableBlock grid = block.shownGrid();
        const SlideLayout::TableColors colors = SlideLayout::tableColors(m_theme.tableStyle, m_alternative);
        Table table;
        // A grid without columns counts as having no rows either, and returns below before the
        // width is divided by the column count.
        table.rowCount = grid.columnCount > 0 ? int(grid.shownRowCount()) : 0;
        table.columnCount = table.rowCount > 0 ? int(grid.shownColumnCount()) : 0;
        table.border = colors.border;
        if (table.rowCount == 0)
            return {index, BlockType::table, QRectF(0, 0, m_width, 0), table};

        const SlideLayout::TableFonts fonts = SlideLayout::tableFonts(m_theme, m_scale);
        const double headerLine = lineHeight(fonts.header);
        const double bodyLine = lineHeight(fonts.body);
        const double columnWidth = m_width / table.columnCount;
        // The inset is taken off both sides, so text wraps inside the cell's padding.
        const double textWidth = columnWidth - 2 * Table::cellInset;
        const Qt::Alignment alignment = SlideLayout::horizontal(grid.contentAlignment);

        double top = 0;
        for (int r = 0; r < table.rowCount; ++r) {
            // Cells of all rows share one flat list; this marks where the row begins for the
            // second pass.
            const qsizetype firstCell = table.cells.size();
            double rowHeight = 0;
            for (int c = 0; c < table.columnCount; ++c) {
                SlideLayout::Cell cell;
                cell.row = r;
                cell.column = c;
                cell.header = SlideLayout::isHeaderCell(grid, r, c);
                cell.role = SlideLayout::cellRole(grid, r, c, colors.secondaryFill.has_value());
                cell.fill = colors.fill(cell.role);
                cell.text.color = colors.text(cell.role);
                const QString& content = grid.rows[r][c].content;
                // An empty cell takes one line of its font, so an empty row does not collapse.
                // wrapped replaces the value when there is text.
                double textHeight = cell.header ? headerLine : bodyLine;
                if (!content.isEmpty())
                    cell.text.layout = SlideLayout::wrapped(content, fonts.of(cell.header), alignment, textWidth, textHeight);
                // The text's height for now; placed once the row's height is known.
                cell.rect = QRectF(c * columnWidth, top, columnWidth, textHeight);
                // The row is as tall as its tallest cell, with the inset above and below.
                rowHeight = std::max(rowHeight, textHeight + 2 * Table::cellInset);
                table.cells.append(cell);
            }
            // The second pass runs once the row's height is final. It stretches the cells to that
            // height and centres their texts: with the row at 100, 80 high, a text 30 high starts
            // at 125.
            for (qsizetype i = firstCell; i < table.cells.size(); ++i) {
                SlideLayout::Cell& cell = table.cells[i];
                // Has to be read before setHeight overwrites it with the row's height.
                const double textHeight = cell.rect.height();
                cell.rect.setHeight(rowHeight);
                cell.text.origin = QPointF(cell.rect.left() + Table::cellInset, top + (rowHeight - textHeight) / 2);
            }
            top += rowHeight;
        }
        return {index, BlockType::table, QRectF(0, 0, m_width, top), table};
    }

private:
    const Theme& m_theme;
    bool m_alternative;
    double m_scale;
    double m_pixelRatio;
    const SlideImageSource& m_images;
    double m_width;
};

// Moves a laid-out block down by `dy` and right by `dx`, with everything in it.
void move(SlideLayout::Block& block, double dx, double dy)
{
    const QPointF offset(dx, dy);
    // The outer rectangle and the content hold separate coordinates, so both have to be shifted or
    // they drift apart.
    block.rect.translate(offset);
    if (auto* text = std::get_if<SlideLayout::Text>(&block.content)) {
        text->origin += offset;
    } else if (auto* image = std::get_if<SlideLayout::Image>(&block.content)) {
        image->drawn.translate(offset);
    } else if (auto* table = std::get_if<SlideLayout::Table>(&block.content)) {
        for (SlideLayout::Cell& cell : table->cells) {
            // Cell rectangles and text origins are relative to the slide, not to the table, so
            // they move too.
            cell.rect.translate(offset);
            cell.text.origin += offset;
        }
    }
}

} // namespace

QRectF SlideLayout::frame(const QRectF& proposed)
{
    // Written as a negated test so that a NaN size also gives the empty rectangle.
    if (!(proposed.width() > 0 && proposed.height() > 0))
        return {};
    const double ratio = referenceHeight / referenceWidth;
    // The narrower limit wins. At 16:9, 1920 x 1200 is limited by its width and gives 1920 x 1080,
    // leaving 60 above and below once centred.
    const double width = std::min(proposed.width(), proposed.height() / ratio);
    const QSizeF size(width, width * ratio);
    return QRectF(proposed.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QColor SlideLayout::backgroundColor(const Slide& slide, const Theme& theme)
{
    // The slide's own colour wins in both schemes; the alternative scheme chooses only between the
    // theme's two.
    if (slide.overrideColor)
        return slide.overrideColor->color();
    return (slide.usesAltScheme ? theme.altBackgroundColor : theme.backgroundColor).color();
}

QColor SlideLayout::textColor(const TextBlock& block, const Theme& theme, bool alternative)
{
    // As with the background, the block's own colour wins over either scheme.
    return block.overrideColor ? block.overrideColor->color() : theme.textColor(block.type, alternative);
}

QFont SlideLayout::textFont(const Theme& theme, BlockType type, double scale)
{
    const auto style = theme.textStyles.constFind(type);
    // A styled font comes in reference units and ignores the scale, which matters only to the
    // fallback.
    return style != theme.textStyles.constEnd() ? style->font(theme.fontSize(type)) : defaultFont(scale);
}

// Both fonts are set at Table::textSize, not at the theme's size for their type. The fallback is
// given that size as well, so a missing style does not change the size of table text.
SlideLayout::TableFonts SlideLayout::tableFonts(const Theme& theme, double scale)
{
    const auto font = [&](BlockType type) {
        const auto style = theme.textStyles.constFind(type);
        return style != theme.textStyles.constEnd() ? style->font(Table::textSize)
                                                     : defaultFont(scale, Table::textSize);
    };
    return {font(BlockType::quote), font(BlockType::body)};
}

// Takes a font from reference units to the size it is painted at: 48 at scale 0.5 asks for 24. The
// font must have been sized in pixels, since Qt reports a pixel size of -1 for one sized in
// points.
QFont SlideLayout::drawnFont(QFont font, double scale)
{
    font.setPixelSize(pixelSizeFor(font.pixelSize() * scale));
    return font;
}

SlideLayout::TableColors SlideLayout::tableColors(const TableStyle& style, bool alternative)
{
    const auto pick = [alternative](const RGBColor& standard, const RGBColor& alt) {
        return (alternative ? alt : standard).color();
    };
    TableColors colors;
    colors.emphasisFill = pick(style.emphasisCellColor, style.altEmphasisCellColor);
    colors.emphasisText = pick(style.emphasisTextColor, style.altEmphasisTextColor);
    colors.primaryFill = pick(style.primaryCellColor, style.altPrimaryCellColor);
    colors.primaryText = pick(style.primaryTextColor, style.altPrimaryTextColor);
    // Stays empty when the chosen scheme has no secondary colour; table passes that on to
    // cellRole, which then gives no stripes.
    if (const std::optional<RGBColor>& fill = alternative ? style.altSecondaryCellColor : style.secondaryCellColor)
        colors.secondaryFill = fill->color();
    colors.secondaryText = pick(style.secondaryTextColor, style.altSecondaryTextColor);
    colors.border = pick(style.borderColor, style.altBorderColor);
    return colors;
}

QColor SlideLayout::TableColors::fill(Cell::Role role) const
{
    switch (role) {
    case Cell::Role::emphasis: return emphasisFill;
    // Falls back to the primary fill, so a caller that asks for this role without a secondary
    // colour still gets one.
    case Cell::Role::secondary: return secondaryFill.value_or(primaryFill);
    case Cell::Role::primary: return primaryFill;
    }
    // Reached only by a value outside the enum, which is treated as primary.
    return primaryFill;
}

QColor SlideLayout::TableColors::text(Cell::Role role) const
{
    switch (role) {
    case Cell::Role::emphasis: return emphasisText;
    // Needs no fallback: the secondary text colour is always set, unlike its fill.
    case Cell::Role::secondary: return secondaryText;
    case Cell::Role::primary: return primaryText;
    }
    return primaryText;
}

bool SlideLayout::isHeaderCell(const TableBlock& table, qint64 row, qint64 column)
{
    return (table.hasHeaderRow && row == 0) || (table.hasHeaderColumn && column == 0);
}

SlideLayout::Cell::Role SlideLayout::cellRole(const TableBlock& table, qint64 row, qint64 column, bool hasSecondaryFill)
{
    // Headers and highlights win over striping, so a highlighted row keeps its emphasis on an even
    // or odd row alike.
    if (isHeaderCell(table, row, column) || table.highlightedRows.contains(row)
        || table.highlightedColumns.contains(column))
        return Cell::Role::emphasis;
    // The first body row is primary with or without a header: stripes fall on rows 2, 4, 6 under a
    // header row and on 1, 3, 5 without one.
    const bool secondaryRow = table.hasHeaderRow ? row >= 2 && row % 2 == 0 : row % 2 == 1;
    return secondaryRow && hasSecondaryFill ? Cell::Role::secondary : Cell::Role::primary;
}

// Margins that together exceed the slide's width give 0, not a negative width.
double SlideLayout::columnWidth(const Theme& theme) { return std::max(referenceWidth - 2 * theme.contentMargins, 0.0); }

QRectF SlideLayout::imageBox(const ImageBlock& block, double width)
{
    // The box spans the column whatever the picture's shape, and a negative height counts as 0.
    return QRectF(0, 0, width, std::max(block.imageHeight, 0.0));
}

QRectF SlideLayout::fitted(const QSizeF& size, const QRectF& box, ContentAlignment alignment)
{
    // Small pictures are enlarged as well. One of 400 x 300 in a 1600 x 600 box becomes 800 x 600,
    // at x 0 when leading, 400 when centred and 800 when trailing.
    const QSizeF scaled = size.scaled(box.size(), Qt::KeepAspectRatio);
    double x = box.left();
    if (alignment == ContentAlignment::center)
        x += (box.width() - scaled.width()) / 2;
    else if (alignment == ContentAlignment::trailing)
        x += box.width() - scaled.width();
    // The alignment acts sideways only; leftover height is split evenly above and below.
    return QRectF(QPointF(x, box.top() + (box.height() - scaled.height()) / 2), scaled);
}

// The radius is a percentage of the height: 10 on a box 450 high gives 45. Negative values give
// square corners.
double SlideLayout::imageCornerRadius(double percent, double height) { return std::max(percent * height / 100, 0.0); }

Qt::Alignment SlideLayout::horizontal(ContentAlignment alignment)
{
    switch (alignment.value()) {
    case ContentAlignment::leading: return Qt::AlignLeft;
    case ContentAlignment::center: return Qt::AlignHCenter;
    case ContentAlignment::trailing: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Breaks text into lines within `width` and reports the total height through `height`, overwriting
// what it held. The layout is shared and const, so copies of a block can hold the same one.
std::shared_ptr<const QTextLayout> SlideLayout::wrapped(QString text, const QFont& font, Qt::Alignment alignment,
                                                        double width, double& height)
{
    // Line breaks of the content become line separators: the layout knows no paragraphs.
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    // The pairs must be replaced before the single characters, or each "\r\n" would become two
    // line breaks.
    text.replace(u'\n', QChar(QChar::LineSeparator));
    text.replace(u'\r', QChar(QChar::LineSeparator));
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setTextOption(QTextOption(alignment));
    // Keeps the shaped glyphs with the layout, so drawing it again does not shape the text anew.
    layout->setCacheEnabled(true);
    height = TextWrap::layOut(*layout, width);
    return layout;
}

// Tells whether at least one line with words reaches the visible area. A slide without words
// answers true, as there is nothing to miss.
bool SlideLayout::showsItsWords() const
{
    bool words = false;
    const auto shows = [&](const Text& text) {
        // Empty table cells have no layout.
        if (!text.layout)
            return false;
        const QString content = text.layout->text();
        for (int i = 0; i < text.layout->lineCount(); ++i) {
            const QTextLine line = text.layout->lineAt(i);
            if (content.mid(line.textStart(), line.textLength()).trimmed().isEmpty())
                continue;
            // Set before the visibility test, so a slide whose lines all fall outside is told
            // apart from one without words.
            words = true;
            // The line's rectangle is relative to its layout, so the text's origin is added first.
            // A line that is partly inside counts.
            if (visible.intersects(line.naturalTextRect().translated(text.origin)))
                return true;
        }
        return false;
    };
    for (const Block& block : blocks) {
        if (const auto* text = std::get_if<Text>(&block.content); text && shows(*text))
            return true;
        if (const auto* table = std::get_if<Table>(&block.content)) {
            for (const Cell& cell : table->cells) {
                if (shows(cell.text))
                    return true;
            }
        }
    }
    return !words;
}

SlideLayout::SlideLayout(const Slide& slide, const Theme& theme, double scale, const SlideImageSource& images,
                         double pixelRatio)
{
    const bool alternative = slide.usesAltScheme;
    background = backgroundColor(slide, theme);

    const double margin = theme.contentMargins;
    // Margins larger than the slide leave an empty area, not a negative one.
    contentArea = QRectF(margin, margin, columnWidth(theme), std::max(referenceHeight - 2 * margin, 0.0));
    gap = theme.elementSpacing;

    const Builder builder(theme, alternative, scale, pixelRatio, images, contentArea.width());
    for (int i = 0; i < slide.blocks.size(); ++i) {
        const ContentBlock& block = slide.blocks[i];
        // Skipped notes still use up an index, so the stored indexes keep matching slide.blocks.
        if (block.type() == BlockType::presenterNotes)
            continue;
        if (const TextBlock* text = block.textBlock())
            blocks.append(builder.text(*text, i));
        else if (const ImageBlock* image = block.imageBlock())
            blocks.append(builder.image(*image, i));
        else if (const TableBlock* table = block.tableBlock())
            blocks.append(builder.table(*table, i));
    }

    // Presenter notes take no space, so the gaps lie between the blocks that are drawn.
    double height = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Heights of 100 and 200 with a gap of 40 put the blocks at 0 and 140, and the column is
        // 340 high.
        if (i > 0)
            height += gap;
        move(blocks[i], contentArea.left(), height);
        height += blocks[i].rect.height();
    }

    double top = contentArea.top();
    // The column's height is known by now. With an area from 80 to 1000 and a column 340 high, the
    // top is 80, 370 or 660. A column taller than the area starts above it when centred or at the
    // bottom.
    switch (slide.contentArrangement.value()) {
    case ContentArrangement::top: break;
    case ContentArrangement::center: top = contentArea.center().y() - height / 2; break;
    case ContentArrangement::bottom: top = contentArea.bottom() - height; break;
    }
    // The left edge was applied while stacking, so only the vertical shift remains.
    for (Block& block : blocks)
        move(block, 0, top);
    column = QRectF(contentArea.left(), top, contentArea.width(), height);
    // The part of the column that lies within the margins and on the slide, since a tall column
    // can run past both. The slide's own rectangle matters when a negative margin makes the
    // content area larger than the slide.
    visible = column.intersected(contentArea).intersected(QRectF(0, 0, referenceWidth, referenceHeight));
}

} // namespace ovrin
