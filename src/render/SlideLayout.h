#pragma once

#include "model/BlockType.h"
#include "model/Slide.h"
#include "render/SlideImageSource.h"
#include "theme/Theme.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <variant>

namespace ovrin {

// Where everything of one slide goes, in units of the 1920 x 1080 reference slide. The
// painting scales these by the drawn width, so lines break at the same words at every size
// and the numbers can be checked without pixels.
class SlideLayout {
public:
    static constexpr double referenceWidth = 1920;
    static constexpr double referenceHeight = 1080;

    // Wrapped text; its lines lie relative to `origin`.
    struct Text {
        std::shared_ptr<const QTextLayout> layout;
        QPointF origin;
        QColor color;
    };

    struct Image {
        SlideImageSource::Picture picture;
        // Where the picture (or the placeholder) is drawn; empty when nothing is.
        QRectF drawn;
        double cornerRadius = 0;
    };

    struct Cell {
        enum class Role { emphasis, secondary, primary };
        int row = 0;
        int column = 0;
        Role role = Role::primary;
        // Header cells are set in the quote style, the others in the body style.
        bool header = false;
        QRectF rect;
        QColor fill;
        // No layout for an empty cell: it keeps one line of height and shows nothing.
        Text text;
    };

    struct Table {
        int rowCount = 0;
        int columnCount = 0;
        QList<Cell> cells; // row by row
        QColor border;
        static constexpr double cellInset = 12;
        static constexpr double textSize = 38;
        static constexpr double borderWidth = 2;
        static constexpr double cornerRadius = 5;
    };

    struct Block {
        // The block's index in the slide's list.
        int index = 0;
        BlockType type;
        // Full column width; as tall as the block's content.
        QRectF rect;
        std::variant<Text, Image, Table> content;
    };

    // Lays the slide out for drawing `scale` times the reference size. Pictures are read
    // through `images`, as image fit depends on their size, each asked for the device pixels its
    // box covers at `pixelRatio` device pixels to a unit of the drawing.
    SlideLayout(const Slide& slide, const Theme& theme, double scale, const SlideImageSource& images,
                double pixelRatio = 1);

    // The largest 16:9 rectangle inside `proposed`, centred in it; empty when `proposed` has
    // no area.
    static QRectF frame(const QRectF& proposed);

    // What the slide canvas draws alike, so a slide looks the same while edited and shown.
    // The slide's own colour, else the theme's background of the slide's scheme.
    static QColor backgroundColor(const Slide& slide, const Theme& theme);
    // The block's own colour, else the theme's colour of its type in the scheme.
    static QColor textColor(const TextBlock& block, const Theme& theme, bool alternative);
    // The seven colours of the table style in one scheme. No secondary fill means body rows
    // do not alternate; the other scheme's fill never stands in for it.
    struct TableColors {
        QColor emphasisFill, emphasisText, primaryFill, primaryText;
        std::optional<QColor> secondaryFill;
        QColor secondaryText, border;

        // A secondary cell always has a secondary fill (cellRole gives none otherwise).
        QColor fill(Cell::Role role) const;
        QColor text(Cell::Role role) const;
    };
    static TableColors tableColors(const TableStyle& style, bool alternative);
    // Slide text is set in the theme's fonts, given here in reference units for a drawing
    // `scale` times the reference size. A type the theme has no style for takes the
    // platform's default font, which keeps its own size on screen.
    static QFont textFont(const Theme& theme, BlockType type, double scale);
    // Table text is the same size whichever style sets it: header cells the quote style,
    // the others the body style.
    struct TableFonts {
        QFont header, body;
        const QFont& of(bool isHeader) const { return isHeader ? header : body; }
        friend bool operator==(const TableFonts&, const TableFonts&) = default;
    };
    static TableFonts tableFonts(const Theme& theme, double scale);
    // A font of the reference slide as a drawing `scale` times the reference size shows it,
    // to the whole pixel: for views that set slide text without scaling their painter.
    static QFont drawnFont(QFont font, double scale);
    // Header row 0 and header column 0.
    static bool isHeaderCell(const TableBlock& table, qint64 row, qint64 column);
    // Header and highlighted cells are emphasised; body rows alternate primary and secondary
    // (the first body row primary) only when the scheme has a secondary fill.
    static Cell::Role cellRole(const TableBlock& table, qint64 row, qint64 column, bool hasSecondaryFill);
    // The width of the block column: the slide less the theme's margins on both sides.
    static double columnWidth(const Theme& theme);
    // The box an image block takes in a column of `width`, at the column's top left.
    static QRectF imageBox(const ImageBlock& block, double width);
    // A picture of `size` scaled to fit `box` whole, vertically centred and placed across by
    // the alignment.
    static QRectF fitted(const QSizeF& size, const QRectF& box, ContentAlignment alignment);
    // An image's corner radius is a percentage of its drawn height.
    static double imageCornerRadius(double percent, double height);
    // Where a text of the alignment stands across its box.
    static Qt::Alignment horizontal(ContentAlignment alignment);
    // A text laid out as the slide lays it out: wrapped to `width` as TextWrap breaks lines,
    // aligned within it, never cut and never limited in lines; `height` set to its lines' height.
    static std::shared_ptr<const QTextLayout> wrapped(QString text, const QFont& font, Qt::Alignment alignment,
                                                      double width, double& height);

    QColor background;
    QRectF contentArea;
    // Whether the slide's words are seen: a line of its texts (a text block's or a table cell's)
    // that holds more than white space lies at least in part within what is drawn; true for a
    // slide of no words.
    bool showsItsWords() const;

    double gap = 0;
    // Every block but presenter notes, in order, placed by the slide's arrangement.
    QList<Block> blocks;
    // The column of blocks at its natural height, which may reach outside the content area.
    QRectF column;
    // The part of the column that is drawn: the column cut to the content area.
    QRectF visible;
};

} // namespace ovrin
