/*
 * Checks the geometry, fonts and colours that SlideLayout computes from a slide, a theme, a scale
 * and a picture source, without painting anything. Results are in reference units, on a slide
 * SlideLayout::referenceWidth wide, and the scale says how large one unit is on the device. The
 * tests build a slide with the shared helpers, lay it out through the fixture, and read the blocks
 * back, taking the text, image or table out of each block's variant. Expected numbers follow from
 * the probe theme's margins of 110 and spacing of 36, unless a test changes them.
 */
#include "render/SlideLayout.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"
#include "theme/VariableFont.h"

#include "RenderTestSupport.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QTransform>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using Role = SlideLayout::Cell::Role;

// Each test gets its own fixture object, so a test may change the theme or add images without
// affecting the next one. Changes must come before layout() is called.
class Layout : public ::testing::Test {
protected:
    // Fonts are registered once, before the first test of the suite, because line breaks and
    // heights depend on their metrics.
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }

    SlideLayout layout(const Slide& slide, double scale = 1) const { return SlideLayout(slide, theme, scale, images); }

    Theme theme = probeTheme();
    FakeImages images;
};

// Enough words to fill many lines of the body style.
QString manyLines(int lines)
{
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts << QStringLiteral("Line %1").arg(i + 1);
    // Newlines go between the lines and not after the last, so three lines give two breaks and no
    // empty line at the end.
    return parts.join(u'\n');
}

// An index is the block's place in the slide, not in the layout: with presenter notes in the
// middle of three blocks the result is 0, 2.
QList<int> indices(const SlideLayout& layout)
{
    QList<int> result;
    for (const SlideLayout::Block& block : layout.blocks)
        result << block.index;
    return result;
}

// Here the number is the place among the laid out blocks. The reference points into the layout,
// which must outlive it, and std::get throws if the block holds something other than a table.
const SlideLayout::Table& tableOf(const SlideLayout& layout, int block = 0)
{
    return std::get<SlideLayout::Table>(layout.blocks.at(block).content);
}

const SlideLayout::Image& imageOf(const SlideLayout& layout, int block = 0)
{
    return std::get<SlideLayout::Image>(layout.blocks.at(block).content);
}

} // namespace

TEST_F(Layout, FrameIsTheLargestCentredSixteenByNine)
{
    EXPECT_EQ(SlideLayout::frame(QRectF(0, 0, 1920, 1080)), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(SlideLayout::frame(QRectF(0, 0, 480, 270)), QRectF(0, 0, 480, 270));
    // Height is the limit here: 400 * 16 / 9 is about 711 wide, centred on x = 500.
    const QRectF wide = SlideLayout::frame(QRectF(0, 0, 1000, 400));
    EXPECT_NEAR(wide.width(), 400 * 16.0 / 9, 1e-9);
    EXPECT_DOUBLE_EQ(wide.height(), 400);
    EXPECT_NEAR(wide.center().x(), 500, 1e-9);
    // Width is the limit: 320 * 9 / 16 is 180 high. The rectangle runs from y = 20 to 920, so the
    // centre is 470 and the offset of the origin is kept.
    const QRectF tall = SlideLayout::frame(QRectF(10, 20, 320, 900));
    EXPECT_DOUBLE_EQ(tall.width(), 320);
    EXPECT_DOUBLE_EQ(tall.height(), 180);
    EXPECT_NEAR(tall.center().y(), 470, 1e-9);
    // No area, or a negative side, gives an empty frame rather than one turned inside out.
    for (const QRectF& empty : {QRectF(0, 0, 0, 100), QRectF(0, 0, 100, 0), QRectF(0, 0, -5, 100)})
        EXPECT_TRUE(SlideLayout::frame(empty).isEmpty());
}

TEST_F(Layout, AtHalfSizeMarginsAndGapsScaleWithTheWidth)
{
    // W = 960 with margins 110 and spacing 36: inset 55 on every side, gaps 18 high.
    const Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("Title")),
                                 textBlock(BlockType::presenterNotes, QStringLiteral("Say hello")),
                                 textBlock(BlockType::body, QStringLiteral("Body"))});
    const QRectF frame = SlideLayout::frame(QRectF(0, 0, 960, 540));
    const double s = frame.width() / SlideLayout::referenceWidth;
    ASSERT_DOUBLE_EQ(s, 0.5);
    const SlideLayout l = layout(slide, s);
    const QTransform toDevice = QTransform::fromScale(s, s);
    // The layout itself stays in reference units; only this transform brings it to the device. 110
    // * 0.5 is 55, which leaves 960 - 110 = 850 by 540 - 110 = 430.
    EXPECT_EQ(toDevice.mapRect(l.contentArea), QRectF(55, 55, 850, 430));
    // The notes at index 1 are not laid out, yet the body keeps index 2, so a layout block can be
    // traced back to its slide block.
    ASSERT_EQ(indices(l), (QList<int>{0, 2}));
    const double gap = l.blocks[1].rect.top() - l.blocks[0].rect.bottom();
    EXPECT_DOUBLE_EQ(gap * s, 18);
    for (const SlideLayout::Block& block : l.blocks)
        EXPECT_DOUBLE_EQ(block.rect.width() * s, 850);
    // Nothing after the body: the column ends with it.
    EXPECT_DOUBLE_EQ(l.column.bottom(), l.blocks[1].rect.bottom());
    // slideOf arranges at the top unless told otherwise, so the column starts where the content
    // area does.
    EXPECT_DOUBLE_EQ(l.column.top(), l.contentArea.top());
}

TEST_F(Layout, GapsLieOnlyBetweenDrawnBlocks)
{
    // A function rather than one shared block, so that each notes block has its own id.
    const auto notes = [] { return textBlock(BlockType::presenterNotes, QStringLiteral("notes")); };
    struct Case {
        QList<ContentBlock> blocks;
        QList<int> drawn;
    };
    // Notes stand first, last, between and alone. In the fourth case two of them lie between
    // blocks 1 and 4, and there must still be a single gap of 36 there.
    const QList<Case> cases{
        {{}, {}},
        {{notes(), notes()}, {}},
        {{textBlock(BlockType::body, QStringLiteral("B")), notes(), notes()}, {0}},
        {{notes(), textBlock(BlockType::h1, QStringLiteral("T")), notes(), notes(), textBlock(BlockType::body, QStringLiteral("B")), notes()}, {1, 4}},
        {{textBlock(BlockType::h2, QStringLiteral("A")), textBlock(BlockType::h3, QStringLiteral("B")), textBlock(BlockType::quote, QStringLiteral("C"))}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const SlideLayout l = layout(slideOf(c.blocks));
        ASSERT_EQ(indices(l), c.drawn);
        double natural = 0;
        for (const SlideLayout::Block& block : l.blocks)
            natural += block.rect.height();
        // The guard matters for an empty slide, where size - 1 would count a gap of -36. Three
        // blocks have two gaps, 72 in all.
        if (!l.blocks.isEmpty())
            natural += (l.blocks.size() - 1) * theme.elementSpacing;
        EXPECT_DOUBLE_EQ(l.column.height(), natural);
        for (qsizetype i = 1; i < l.blocks.size(); ++i)
            EXPECT_DOUBLE_EQ(l.blocks[i].rect.top() - l.blocks[i - 1].rect.bottom(), theme.elementSpacing);
        // With nothing laid out there is nothing to show, so the visible part must be empty too.
        EXPECT_EQ(l.visible.isEmpty(), l.blocks.isEmpty());
    }
}

TEST_F(Layout, ArrangementsPlaceTheColumnAndCutWhatOverflows)
{
    for (const bool overflowing : {false, true}) {
        for (const ContentArrangement arrangement : ContentArrangement::allCases()) {
            const Slide slide = slideOf({textBlock(BlockType::body, manyLines(overflowing ? 40 : 3))}, arrangement);
            const SlideLayout l = layout(slide);
            const QRectF area = l.contentArea;
            // Makes sure the line counts do what the case needs: the content area is 1080 - 220 =
            // 860 high, and 40 lines must exceed it while 3 must not.
            ASSERT_EQ(overflowing, l.column.height() > area.height());
            // The same rule holds for a column that is too tall: from the top it runs out below,
            // from the bottom it runs out above, and centred it runs out equally at both ends.
            switch (arrangement.value()) {
            case ContentArrangement::top: EXPECT_DOUBLE_EQ(l.column.top(), area.top()); break;
            case ContentArrangement::center: EXPECT_NEAR(l.column.center().y(), area.center().y(), 1e-9); break;
            case ContentArrangement::bottom: EXPECT_DOUBLE_EQ(l.column.bottom(), area.bottom()); break;
            }
            // The drawn part never leaves the content area and is never shrunk to fit.
            EXPECT_EQ(l.visible, overflowing ? area : l.column) << arrangement.text().toStdString();
            // The only block fills the column and keeps its full height even where the visible
            // part cuts it.
            EXPECT_EQ(l.blocks[0].rect, l.column);
        }
    }
}

// A stored theme whose margins, spacing and sizes lie far past their ranges is held to their ends,
// which together leave room for the content: in every shipped font and wherever the slide
// arranges them, a title of the largest size shows whole, and with a line of text after it both
// show.
TEST_F(Layout, AtTheEndsOfTheThemesRangesATitleShowsWholeAndTheTextAfterItShows)
{
    for (const VariableFont font : VariableFont::allCases()) {
        SCOPED_TRACE(font.displayName().toStdString());
        // The extreme values go in through JSON, the way a stored theme is read, so the test sees
        // what fromJson makes of them.
        QJsonObject stored = Theme::defaultTheme().toJson();
        stored.insert(QStringLiteral("contentMargins"), 1e9);
        stored.insert(QStringLiteral("elementSpacing"), 1e9);
        QJsonArray styles = stored.value(QStringLiteral("textStyles")).toArray();
        // The style objects sit at the odd positions of the array, so the loop starts at 1 and
        // steps by 2.
        for (qsizetype i = 1; i < styles.size(); i += 2) {
            QJsonObject style = styles.at(i).toObject();
            style.insert(QStringLiteral("fontSize"), 1e9);
            style.insert(QStringLiteral("fontFamily"), font.displayName());
            // QJsonArray and QJsonObject hand out copies; the changed style has to be put back in
            // the array, and the array back in the theme below.
            styles.replace(i, style);
        }
        stored.insert(QStringLiteral("textStyles"), styles);
        const Theme held = Theme::fromJson(stored);
        for (const ContentArrangement arrangement : ContentArrangement::allCases()) {
            SCOPED_TRACE(arrangement.text().toStdString());
            const TextBlock title = textBlock(BlockType::h1, QStringLiteral("Title"));
            const SlideLayout alone(slideOf({title}, arrangement), held, 1, images);
            ASSERT_EQ(alone.blocks.size(), 1);
            // Alone, the title must lie wholly inside the visible part. With the body after it,
            // the check below asks only that some of each block shows.
            EXPECT_TRUE(alone.visible.contains(alone.blocks[0].rect));
            const SlideLayout l(slideOf({title, textBlock(BlockType::body, QStringLiteral("Words"))}, arrangement), held,
                                1, images);
            ASSERT_EQ(l.blocks.size(), 2);
            for (const SlideLayout::Block& block : l.blocks)
                EXPECT_TRUE(l.visible.intersects(block.rect)) << block.index;
            EXPECT_TRUE(l.showsItsWords());
        }
    }
}

TEST_F(Layout, TextWrapsToTheColumnAndFollowsItsStyle)
{
    // Trimming drops the last space, so the text ends in a word.
    const QString words = QStringLiteral("words ").repeated(60).trimmed();
    const SlideLayout l = layout(slideOf({textBlock(BlockType::h1, words), textBlock(BlockType::body, words)}));
    const auto& heading = std::get<SlideLayout::Text>(l.blocks[0].content);
    const auto& body = std::get<SlideLayout::Text>(l.blocks[1].content);
    // Both blocks hold the same words in the same width, so the larger heading font must need more
    // lines. The next check makes sure the body wraps as well.
    EXPECT_GT(heading.layout->lineCount(), body.layout->lineCount());
    EXPECT_GT(body.layout->lineCount(), 1);
    for (const auto* t : {&heading, &body}) {
        for (int i = 0; i < t->layout->lineCount(); ++i)
            EXPECT_LE(t->layout->lineAt(i).naturalTextWidth(), l.contentArea.width());
        EXPECT_EQ(t->color, QColor(200, 0, 0));
    }
    // Pixel sizes are whole numbers, so the theme's size is rounded before comparing. At scale 1
    // the layout uses it as it is.
    EXPECT_EQ(heading.layout->font().pixelSize(), qRound(*theme.fontSize(BlockType::h1)));
    EXPECT_EQ(heading.layout->font().family(), theme.textStyles[BlockType::h1].font().family());
    // The same words break at the same places at every size.
    const SlideLayout small = layout(slideOf({textBlock(BlockType::h1, words)}), 0.25);
    const auto& smallHeading = std::get<SlideLayout::Text>(small.blocks[0].content);
    // Asserted first, since the loop below reads the same line numbers from both layouts. Equal
    // text lengths line by line mean equal break positions.
    ASSERT_EQ(smallHeading.layout->lineCount(), heading.layout->lineCount());
    for (int i = 0; i < heading.layout->lineCount(); ++i)
        EXPECT_EQ(smallHeading.layout->lineAt(i).textLength(), heading.layout->lineAt(i).textLength());
}

// A run with no place to break, longer than any word, breaks anywhere, its lines full to the
// width; the words before and after it, in the same paragraph and in others, still break only
// between words. So in a text block as in a table cell.
TEST_F(Layout, OnlyALongRunBreaksAnywhere)
{
    QString run(3000, u'a');
    // Cycles through the alphabet: index 25 is z and index 26 is a again. There is no space or
    // punctuation in it where a line could break.
    for (qsizetype i = 0; i < run.size(); ++i)
        run[i] = QChar(char16_t(u'a' + i % 26));
    // The sentence ends in a space, so the run that follows starts as a word of its own.
    const QString words = QStringLiteral("Harbour walls keep the spring floods out of the old town ").repeated(12);
    const QString text = words + run + u' ' + words + u'\n' + words;
    const qsizetype runStart = words.size();
    const qsizetype runEnd = runStart + run.size();
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 2, false, false);
    table.updateCell(0, 0, text);
    const SlideLayout l = layout(slideOf({textBlock(BlockType::body, text), table}));
    // Both layouts hold the same text, so one set of positions serves for both; only the width
    // differs. A cell has half of the 1700 wide column, less the inset on both sides.
    const struct {
        const char* name;
        const QTextLayout* laid;
        double width;
    } cases[] = {
        {"a text block", std::get<SlideLayout::Text>(l.blocks[0].content).layout.get(), l.contentArea.width()},
        {"a table cell", tableOf(l, 1).cells[0].text.layout.get(), l.contentArea.width() / 2 - 2 * SlideLayout::Table::cellInset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.laid);
        // Positions are looked up in the layout's own text, since that is what the line starts and
        // lengths refer to.
        const QString laidText = c.laid->text();
        int inRun = 0;
        for (int i = 0; i < c.laid->lineCount(); ++i) {
            const QTextLine line = c.laid->lineAt(i);
            const qsizetype end = line.textStart() + line.textLength();
            EXPECT_LE(line.naturalTextWidth(), c.width + 1);
            // Strictly inside: a line that ends just before the run or just after it has not
            // broken it, and falls under the rule for words below.
            if (end > runStart && end < runEnd) {
                // Ends inside the run: as much of it as the line holds.
                ++inRun;
                // Two wide letters more would not have fitted, so the line is full to within that
                // slack.
                EXPECT_GT(line.naturalTextWidth() + QFontMetricsF(c.laid->font()).horizontalAdvance(QStringLiteral("mm")), c.width);
                continue;
            }
            // A line's length includes the space it breaks after, so the character before its end
            // is a space unless the text ends there or the run begins.
            EXPECT_TRUE(end == laidText.size() || laidText.at(end - 1).isSpace() || end == runStart)
                << "line " << i << " ends inside a word: " << qPrintable(laidText.mid(end - 10, 20));
        }
        // Without this the test could pass with no line ever ending inside the run.
        EXPECT_GT(inRun, 3);
    }
}

TEST_F(Layout, AStyleMissingFromTheThemeGivesTheDefaultFontUnscaled)
{
    theme.textStyles.remove(BlockType::h2);
    const Slide slide = slideOf({textBlock(BlockType::h2, QStringLiteral("No style"))});
    // The font is taken by value, because the layout it comes from is a temporary that is gone
    // after this statement.
    const QFont full = std::get<SlideLayout::Text>(layout(slide, 1).blocks[0].content).layout->font();
    const QFont quarter = std::get<SlideLayout::Text>(layout(slide, 0.25).blocks[0].content).layout->font();
    // A quarter-size drawing scales everything by 0.25, so the font is four times as large
    // in reference units to keep its own size on the device.
    EXPECT_EQ(quarter.pixelSize(), 4 * full.pixelSize());
    // With no style there is no theme colour either: the text falls back to black in the standard
    // scheme and white in the alternative one.
    EXPECT_EQ(std::get<SlideLayout::Text>(layout(slide).blocks[0].content).color, QColor(Qt::black));
    Slide alternative = slide;
    alternative.usesAltScheme = true;
    EXPECT_EQ(std::get<SlideLayout::Text>(layout(alternative).blocks[0].content).color, QColor(Qt::white));
}

TEST_F(Layout, ImagesFitTheirBoxAtTheirAlignment)
{
    // Margins of 460 leave a column 1000 wide.
    theme.contentMargins = 460;
    images.images.insert(QStringLiteral("wide"), QImage(400, 100, QImage::Format_RGB32));
    images.images.insert(QStringLiteral("square"), QImage(100, 100, QImage::Format_RGB32));

    const SlideLayout wide = layout(slideOf({imageBlock(QStringLiteral("wide"), 300)}));
    const QRectF box = wide.blocks[0].rect;
    // The content area is only 1080 - 920 = 160 high, but the box keeps the 300 it asks for.
    EXPECT_EQ(box, QRectF(460, 460, 1000, 300));
    // 400 x 100 can grow 2.5 times by width and 3 times by height; the smaller factor gives 1000 x
    // 250, and the 50 left over is split above and below.
    EXPECT_EQ(imageOf(wide).drawn, QRectF(460, 460 + 25, 1000, 250));

    const struct {
        ContentAlignment alignment;
        double x;
    } placements[] = {{ContentAlignment::leading, 460}, {ContentAlignment::center, 460 + 350}, {ContentAlignment::trailing, 460 + 700}};
    // The square grows to 300 x 300 and leaves 700 of the width free: none of it lies before a
    // leading picture, half before a centred one, all before a trailing one.
    for (const auto& p : placements) {
        const SlideLayout l = layout(slideOf({imageBlock(QStringLiteral("square"), 300, 0, p.alignment)}));
        EXPECT_EQ(imageOf(l).drawn, QRectF(p.x, 460, 300, 300)) << p.alignment.text().toStdString();
    }

    // The radius is a percentage of the box height: 10 of 400 is 40.
    EXPECT_DOUBLE_EQ(imageOf(layout(slideOf({imageBlock(QStringLiteral("wide"), 400, 10)}))).cornerRadius, 40);
    // The radius is in reference units like the rest, so the scale does not change it.
    EXPECT_DOUBLE_EQ(imageOf(layout(slideOf({imageBlock(QStringLiteral("wide"), 400, 10)}), 0.25)).cornerRadius, 40);

    // The placeholder fills its box; an empty path keeps its box and draws nothing.
    const SlideLayout missing = layout(slideOf({imageBlock(QStringLiteral("unknown"), 200, 5)}));
    EXPECT_EQ(imageOf(missing).drawn, missing.blocks[0].rect);
    EXPECT_DOUBLE_EQ(imageOf(missing).cornerRadius, 10);
    const SlideLayout empty = layout(slideOf({imageBlock(QString(), 200), textBlock(BlockType::body, QStringLiteral("after"))}));
    EXPECT_TRUE(imageOf(empty).drawn.isEmpty());
    EXPECT_DOUBLE_EQ(empty.blocks[0].rect.height(), 200);
    // The empty picture counts as a block, so the text after it starts one gap below its box, at
    // 696.
    EXPECT_DOUBLE_EQ(empty.blocks[1].rect.top(), 460 + 200 + 36);
}

TEST_F(Layout, TableRowsAreAsTallAsTheirTallestCell)
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, false, false);
    // Row 1, column 1 is cell 4, as cells are stored row by row: 1 * 3 + 1. The other eight stay
    // empty.
    table.updateCell(1, 1, QStringLiteral("A cell with enough words to wrap over several lines of its narrow column"));
    const SlideLayout l = layout(slideOf({table}));
    const SlideLayout::Table& t = tableOf(l);
    ASSERT_EQ(t.rowCount, 3);
    ASSERT_EQ(t.columnCount, 3);
    ASSERT_EQ(t.cells.size(), 9);
    const double columnWidth = l.contentArea.width() / 3;
    // Cell 0 is empty and its row holds no text, so this is the height of one line with the inset
    // above and below.
    const double oneLine = t.cells[0].rect.height();
    EXPECT_GT(oneLine, 2 * SlideLayout::Table::cellInset);
    double top = l.blocks[0].rect.top();
    for (int r = 0; r < 3; ++r) {
        // The first cell stands for the row: its neighbours must have the same height, whatever
        // text they hold.
        const double height = t.cells[r * 3].rect.height();
        for (int c = 0; c < 3; ++c) {
            const SlideLayout::Cell& cell = t.cells[r * 3 + c];
            EXPECT_EQ(cell.row, r);
            EXPECT_EQ(cell.column, c);
            EXPECT_DOUBLE_EQ(cell.rect.height(), height);
            EXPECT_DOUBLE_EQ(cell.rect.top(), top);
            EXPECT_NEAR(cell.rect.left(), l.contentArea.left() + c * columnWidth, 1e-9);
            EXPECT_NEAR(cell.rect.width(), columnWidth, 1e-9);
        }
        top += height;
    }
    // Empty cells keep one line; the wrapped cell makes its whole row taller.
    EXPECT_DOUBLE_EQ(t.cells[8].rect.height(), oneLine);
    const SlideLayout::Cell& tall = t.cells[4];
    EXPECT_GT(tall.text.layout->lineCount(), 1);
    // One line with its insets, doubled, counts the insets twice. Taking one pair away leaves two
    // lines with a single pair, so the cell must be taller than a two-line one.
    EXPECT_GT(tall.rect.height(), 2 * oneLine - 2 * SlideLayout::Table::cellInset);
    // After the loop top is the sum of the row heights below the table's start, so nothing is
    // added between or after the rows.
    EXPECT_DOUBLE_EQ(l.blocks[0].rect.height(), top - l.blocks[0].rect.top());
    EXPECT_DOUBLE_EQ(l.blocks[0].rect.width(), l.contentArea.width());
    // Text is inset in its cell and centred vertically.
    const SlideLayout::Cell& beside = t.cells[3];
    EXPECT_DOUBLE_EQ(beside.text.origin.x(), beside.rect.left() + SlideLayout::Table::cellInset);
    // Cell 3 is empty beside the tall cell. Its one line sits in the middle of the taller row, and
    // so below the inset.
    EXPECT_GT(beside.text.origin.y(), beside.rect.top() + SlideLayout::Table::cellInset);
}

TEST_F(Layout, TableCellsTakeTheirRoleAndStyle)
{
    struct Case {
        const char* name;
        bool headerRow, headerColumn;
        QSet<qint64> rows, columns;
        bool secondary, alternative;
        QList<Role> roles; // row by row, 3 x 3
    };
    const Role E = Role::emphasis, S = Role::secondary, P = Role::primary;
    // Headers and highlighted rows or columns are emphasis, before anything else. The other rows
    // alternate from primary, counted from the first row after the header: with a header row, row
    // 1 is primary and row 2 secondary; without one, row 0 is primary and row 1 secondary.
    const QList<Case> cases{
        {"headers and row 2", true, true, {2}, {}, true, false, {E, E, E, E, P, P, E, E, E}},
        {"plain", false, false, {}, {}, true, false, {P, P, P, S, S, S, P, P, P}},
        {"plain without secondary", false, false, {}, {}, false, false, {P, P, P, P, P, P, P, P, P}},
        {"header row alternates from row 1", true, false, {}, {}, true, true, {E, E, E, P, P, P, S, S, S}},
        {"highlighted column", false, false, {}, {1}, true, false, {P, E, P, S, E, S, P, E, P}},
    };
    for (const Case& c : cases) {
        Theme t = theme;
        // The secondary colours are optional. Without them the rows do not alternate, and all nine
        // cells of that case are primary.
        if (!c.secondary) {
            t.tableStyle.secondaryCellColor.reset();
            t.tableStyle.altSecondaryCellColor.reset();
        }
        TableBlock table(QUuid::createUuid(), ContentAlignment::center, 3, c.headerRow, c.headerColumn);
        table.highlightedRows = c.rows;
        table.highlightedColumns = c.columns;
        Slide slide = slideOf({table});
        slide.usesAltScheme = c.alternative;
        const SlideLayout l(slide, t, 1, images);
        const SlideLayout::Table& cells = tableOf(l);
        const TableStyle& s = t.tableStyle;
        for (int i = 0; i < 9; ++i) {
            const SlideLayout::Cell& cell = cells.cells[i];
            EXPECT_EQ(cell.role, c.roles[i]) << c.name << " cell " << i;
            // Being a header is kept apart from the role: in the first case cell 7, in the
            // highlighted row, is emphasis but no header, while cell 6 beside it is both.
            const bool header = (c.headerRow && cell.row == 0) || (c.headerColumn && cell.column == 0);
            EXPECT_EQ(cell.header, header) << c.name << " cell " << i;
            QColor fill = (c.alternative ? s.altPrimaryCellColor : s.primaryCellColor).color();
            if (cell.role == E)
                fill = (c.alternative ? s.altEmphasisCellColor : s.emphasisCellColor).color();
            else if (cell.role == S)
                fill = (c.alternative ? *s.altSecondaryCellColor : *s.secondaryCellColor).color();
            EXPECT_EQ(cell.fill, fill) << c.name << " cell " << i;
        }
        EXPECT_EQ(cells.border, (c.alternative ? s.altBorderColor : s.borderColor).color()) << c.name;
    }

    // Header cells are set in the quote style's face, highlighted ones keep the body face.
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, true, true);
    table.highlightedRows = {2};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table.updateCell(r, c, QStringLiteral("x"));
    const SlideLayout l = layout(slideOf({table}));
    const SlideLayout::Table& styled = tableOf(l);
    const QFont quote = theme.textStyles[BlockType::quote].font(38);
    const QFont body = theme.textStyles[BlockType::body].font(38);
    // The face checks below would prove nothing if both styles gave the same family and style
    // name.
    ASSERT_NE(quote.family() + quote.styleName(), body.family() + body.styleName());
    // Row 0 and column 0 are the headers. Cell 6 is also in the highlighted row 2, and there the
    // header's face wins.
    for (const int i : {0, 1, 2, 3, 6}) {
        EXPECT_EQ(styled.cells[i].text.layout->font().family(), quote.family()) << i;
        EXPECT_EQ(styled.cells[i].text.layout->font().styleName(), quote.styleName()) << i;
    }
    // Cells 7 and 8 are highlighted, 4 and 5 plain; both kinds share the body face.
    for (const int i : {4, 5, 7, 8}) {
        EXPECT_EQ(styled.cells[i].text.layout->font().family(), body.family()) << i;
        EXPECT_EQ(styled.cells[i].text.layout->font().styleName(), body.styleName()) << i;
    }
    EXPECT_EQ(styled.cells[8].text.layout->font().pixelSize(), 38);
}

TEST_F(Layout, HostileTablesStayInsideTheirGrid)
{
    TableBlock ragged(QUuid::createUuid(), ContentAlignment::trailing, 3, true, true);
    // Against three columns, row 0 now has four cells, row 1 none and row 2 two. The highlights
    // name rows and columns that do not exist.
    ragged.rows[0].append(TableCell{QStringLiteral("beyond the grid")});
    ragged.rows[1].clear();
    ragged.rows[2].removeLast();
    ragged.highlightedRows = {99, -1};
    ragged.highlightedColumns = {99};
    const SlideLayout raggedLayout = layout(slideOf({ragged}));
    const SlideLayout::Table& t = tableOf(raggedLayout);
    // The grid follows the column count, not the length of the rows: the extra cell is dropped and
    // the absent ones still get a place.
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.columnCount, 3);
    EXPECT_EQ(t.cells.size(), 9);

    // No columns or no rows: no height, but the gaps around the table stay.
    for (const qint64 columns : {qint64(0), qint64(-3)}) {
        // One table has rows but no usable column count, the other a column count but no rows.
        // Both must come out with no cells.
        TableBlock none = ragged;
        none.columnCount = columns;
        TableBlock rowless = ragged;
        rowless.rows.clear();
        for (const TableBlock& empty : {none, rowless}) {
            const SlideLayout l = layout(slideOf({textBlock(BlockType::h1, QStringLiteral("T")), empty,
                                                  textBlock(BlockType::body, QStringLiteral("B"))}));
            ASSERT_EQ(l.blocks.size(), 3);
            EXPECT_DOUBLE_EQ(l.blocks[1].rect.height(), 0);
            EXPECT_TRUE(tableOf(l, 1).cells.isEmpty());
            // The table has no height but is still a block between two others, so two gaps of 36
            // meet there: 72.
            EXPECT_DOUBLE_EQ(l.blocks[2].rect.top() - l.blocks[0].rect.bottom(), 2 * theme.elementSpacing);
        }
    }

    // The largest tables a package may hold lay out only their shown grid.
    for (const auto& [rows, columns] : {std::pair{qint64(10), TableBlock::maxColumns}, std::pair{TableBlock::maxCells, qint64(1)}}) {
        TableBlock huge(QUuid::createUuid(), ContentAlignment::leading, columns, true, false);
        // The constructor makes the first rows itself, so rows are added at the end until the
        // wanted count is reached.
        while (huge.rows.size() < rows)
            huge.addRow(0, true);
        const SlideLayout l = layout(slideOf({huge}));
        const SlideLayout::Table& laid = tableOf(l);
        // Whichever side is over its shown limit is cut to it, and the other keeps its own count.
        EXPECT_EQ(laid.rowCount, std::min(rows, TableBlock::maxShownRows));
        EXPECT_EQ(laid.columnCount, std::min(columns, TableBlock::maxShownColumns));
        EXPECT_EQ(laid.cells.size(), laid.rowCount * laid.columnCount);
        // The shown columns share the whole width among themselves, so the last one ends at the
        // content area's right edge even when others are left out.
        EXPECT_NEAR(laid.cells.last().rect.right(), l.contentArea.right(), 1e-6);
    }
}
