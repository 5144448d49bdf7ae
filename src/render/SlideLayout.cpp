#include "render/SlideLayout.h"

#include "theme/FontVariation.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextOption>

#include <algorithm>

namespace ovrin {

namespace {

Qt::Alignment horizontal(ContentAlignment alignment)
{
    switch (alignment.value()) {
    case ContentAlignment::leading: return Qt::AlignLeft;
    case ContentAlignment::center: return Qt::AlignHCenter;
    case ContentAlignment::trailing: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// The platform's default font for a missing text style. It keeps its own size on screen,
// so in reference units it grows as the drawing shrinks.
QFont defaultFont(double scale, std::optional<double> referenceSize = std::nullopt)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSizeFor(referenceSize.value_or(QFontInfo(font).pixelSize() / scale)));
    return font;
}

// The text wrapped to `width`, aligned within it; never cut and never limited in lines.
std::shared_ptr<const QTextLayout> wrapped(QString text, const QFont& font, Qt::Alignment alignment, double width,
                                           double& height)
{
    // Line breaks of the content become line separators: the layout knows no paragraphs.
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(u'\n', QChar(QChar::LineSeparator));
    text.replace(u'\r', QChar(QChar::LineSeparator));
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();
    return layout;
}

// The height of one line of a font, for empty table cells.
double lineHeight(const QFont& font)
{
    double height = 0;
    wrapped(QStringLiteral(" "), font, Qt::AlignLeft, 1000, height);
    return height;
}

class Builder {
public:
    Builder(const Theme& theme, bool alternative, double scale, const SlideImageSource& images, double width)
        : m_theme(theme), m_alternative(alternative), m_scale(scale), m_images(images), m_width(width)
    {
    }

    SlideLayout::Block text(const TextBlock& block, int index) const
    {
        const auto style = m_theme.textStyles.constFind(block.type);
        const QFont font = style != m_theme.textStyles.constEnd()
                               ? style->font(m_theme.fontSize(block.type))
                               : defaultFont(m_scale);
        double height = 0;
        SlideLayout::Text text;
        text.layout = wrapped(block.content, font, horizontal(block.contentAlignment), m_width, height);
        text.color = block.overrideColor ? block.overrideColor->color() : m_theme.textColor(block.type, m_alternative);
        return {index, block.type, QRectF(0, 0, m_width, height), text};
    }

    SlideLayout::Block image(const ImageBlock& block, int index) const
    {
        using Kind = SlideImageSource::Picture::Kind;
        const double height = std::max(block.imageHeight, 0.0);
        const QRectF box(0, 0, m_width, height);
        SlideLayout::Image image;
        image.picture = m_images.picture(block.imagePath);
        image.cornerRadius = std::max(block.cornerRadius * height / 100, 0.0);
        if (image.picture.kind == Kind::placeholder) {
            image.drawn = box;
        } else if (image.picture.kind == Kind::image && !image.picture.image.isNull()) {
            const QSizeF size = QSizeF(image.picture.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            double x = 0;
            if (block.contentAlignment == ContentAlignment::center)
                x = (m_width - size.width()) / 2;
            else if (block.contentAlignment == ContentAlignment::trailing)
                x = m_width - size.width();
            image.drawn = QRectF(QPointF(x, (height - size.height()) / 2), size);
        }
        return {index, BlockType::image, box, image};
    }

    SlideLayout::Block table(const TableBlock& block, int index) const
    {
        using Role = SlideLayout::Cell::Role;
        using Table = SlideLayout::Table;
        const TableBlock grid = block.normalized();
        const TableStyle& colors = m_theme.tableStyle;
        Table table;
        table.rowCount = grid.columnCount > 0 ? int(grid.rows.size()) : 0;
        table.columnCount = table.rowCount > 0 ? int(grid.columnCount) : 0;
        table.border = (m_alternative ? colors.altBorderColor : colors.borderColor).color();
        if (table.rowCount == 0)
            return {index, BlockType::table, QRectF(0, 0, m_width, 0), table};

        const QFont headerFont = cellFont(BlockType::quote);
        const QFont bodyFont = cellFont(BlockType::body);
        const double headerLine = lineHeight(headerFont);
        const double bodyLine = lineHeight(bodyFont);
        const std::optional<RGBColor> secondaryFill =
            m_alternative ? colors.altSecondaryCellColor : colors.secondaryCellColor;
        const double columnWidth = m_width / table.columnCount;
        const double textWidth = columnWidth - 2 * Table::cellInset;
        const Qt::Alignment alignment = horizontal(grid.contentAlignment);

        double top = 0;
        for (int r = 0; r < table.rowCount; ++r) {
            const qsizetype firstCell = table.cells.size();
            double rowHeight = 0;
            for (int c = 0; c < table.columnCount; ++c) {
                SlideLayout::Cell cell;
                cell.row = r;
                cell.column = c;
                cell.header = (grid.hasHeaderRow && r == 0) || (grid.hasHeaderColumn && c == 0);
                const bool secondaryRow = grid.hasHeaderRow ? r >= 2 && r % 2 == 0 : r % 2 == 1;
                if (cell.header || grid.highlightedRows.contains(r) || grid.highlightedColumns.contains(c))
                    cell.role = Role::emphasis;
                else if (secondaryRow && secondaryFill)
                    cell.role = Role::secondary;
                else
                    cell.role = Role::primary;
                RGBColor fill, text;
                switch (cell.role) {
                case Role::emphasis:
                    fill = m_alternative ? colors.altEmphasisCellColor : colors.emphasisCellColor;
                    text = m_alternative ? colors.altEmphasisTextColor : colors.emphasisTextColor;
                    break;
                case Role::secondary:
                    fill = *secondaryFill;
                    text = m_alternative ? colors.altSecondaryTextColor : colors.secondaryTextColor;
                    break;
                case Role::primary:
                    fill = m_alternative ? colors.altPrimaryCellColor : colors.primaryCellColor;
                    text = m_alternative ? colors.altPrimaryTextColor : colors.primaryTextColor;
                    break;
                }
                cell.fill = fill.color();
                cell.text.color = text.color();
                const QString& content = grid.rows[r][c].content;
                double textHeight = cell.header ? headerLine : bodyLine;
                if (!content.isEmpty())
                    cell.text.layout = wrapped(content, cell.header ? headerFont : bodyFont, alignment, textWidth, textHeight);
                // The text's height for now; placed once the row's height is known.
                cell.rect = QRectF(c * columnWidth, top, columnWidth, textHeight);
                rowHeight = std::max(rowHeight, textHeight + 2 * Table::cellInset);
                table.cells.append(cell);
            }
            for (qsizetype i = firstCell; i < table.cells.size(); ++i) {
                SlideLayout::Cell& cell = table.cells[i];
                const double textHeight = cell.rect.height();
                cell.rect.setHeight(rowHeight);
                cell.text.origin = QPointF(cell.rect.left() + Table::cellInset, top + (rowHeight - textHeight) / 2);
            }
            top += rowHeight;
        }
        return {index, BlockType::table, QRectF(0, 0, m_width, top), table};
    }

private:
    // Table text is the same size whichever style sets it.
    QFont cellFont(BlockType type) const
    {
        const auto style = m_theme.textStyles.constFind(type);
        return style != m_theme.textStyles.constEnd() ? style->font(SlideLayout::Table::textSize)
                                                       : defaultFont(m_scale, SlideLayout::Table::textSize);
    }

    const Theme& m_theme;
    bool m_alternative;
    double m_scale;
    const SlideImageSource& m_images;
    double m_width;
};

// Moves a laid-out block down by `dy` and right by `dx`, with everything in it.
void move(SlideLayout::Block& block, double dx, double dy)
{
    const QPointF offset(dx, dy);
    block.rect.translate(offset);
    if (auto* text = std::get_if<SlideLayout::Text>(&block.content)) {
        text->origin += offset;
    } else if (auto* image = std::get_if<SlideLayout::Image>(&block.content)) {
        image->drawn.translate(offset);
    } else if (auto* table = std::get_if<SlideLayout::Table>(&block.content)) {
        for (SlideLayout::Cell& cell : table->cells) {
            cell.rect.translate(offset);
            cell.text.origin += offset;
        }
    }
}

} // namespace

QRectF SlideLayout::frame(const QRectF& proposed)
{
    if (!(proposed.width() > 0 && proposed.height() > 0))
        return {};
    const double ratio = referenceHeight / referenceWidth;
    const double width = std::min(proposed.width(), proposed.height() / ratio);
    const QSizeF size(width, width * ratio);
    return QRectF(proposed.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

SlideLayout::SlideLayout(const Slide& slide, const Theme& theme, double scale, const SlideImageSource& images)
{
    const bool alternative = slide.usesAltScheme;
    if (slide.overrideColor)
        background = slide.overrideColor->color();
    else
        background = (alternative ? theme.altBackgroundColor : theme.backgroundColor).color();

    const double margin = theme.contentMargins;
    contentArea = QRectF(margin, margin, std::max(referenceWidth - 2 * margin, 0.0),
                         std::max(referenceHeight - 2 * margin, 0.0));
    gap = theme.elementSpacing;

    const Builder builder(theme, alternative, scale, images, contentArea.width());
    for (int i = 0; i < slide.blocks.size(); ++i) {
        const ContentBlock& block = slide.blocks[i];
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
        if (i > 0)
            height += gap;
        move(blocks[i], contentArea.left(), height);
        height += blocks[i].rect.height();
    }

    double top = contentArea.top();
    switch (slide.contentArrangement.value()) {
    case ContentArrangement::top: break;
    case ContentArrangement::center: top = contentArea.center().y() - height / 2; break;
    case ContentArrangement::bottom: top = contentArea.bottom() - height; break;
    }
    for (Block& block : blocks)
        move(block, 0, top);
    column = QRectF(contentArea.left(), top, contentArea.width(), height);
    visible = column.intersected(contentArea).intersected(QRectF(0, 0, referenceWidth, referenceHeight));
}

} // namespace ovrin
