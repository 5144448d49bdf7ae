/*
 * Draws slides into images, a PDF page and a widget, then judges the result by sampling pixels.
 * Typically a test builds a slide, sends it through render() to SlideRenderView::paint, and makes
 * a second SlideLayout of the same slide to learn where its blocks landed. Two helpers turn those
 * reference-slide positions into image pixels. The second layout must be given the same slide and
 * theme as the drawing, or the samples are taken in the wrong place. Colours are compared with a
 * tolerance, since edges are blended.
 */
#include "document/ImagePickerService.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "support/Files.h"
#include "support/PictureHeaders.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"
#include "theme/PredefinedThemes.h"

#include "RenderTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Paints in logical units: paint() is told the size, while the image holds size times pixelRatio
// pixels. A size of 480 x 270 at ratio 2 gives a 960 x 540 image whose painter still counts to 480
// x 270.
QImage render(const Slide& slide, const Theme& theme, QSizeF size = {960, 540}, qreal pixelRatio = 1,
              const SlideImageSource& images = SlideImageSource())
{
    QImage image((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds undefined memory, so it is cleared first; a pixel that paint() leaves
    // alone stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SlideRenderView::paint(painter, QRectF(QPointF(), size), slide, theme, images);
    return image;
}

// Pixels of `region` (device pixels) within the tolerance of `color`.
int count(const QImage& image, const QRect& region, const QColor& color, int tolerance = 12)
{
    int found = 0;
    // pixelColor() has no valid answer outside the image, so the region is clipped first. QRect's
    // bottom() and right() are the last row and column inside, hence the <= in the loops; without
    // any overlap the loops do not run and the result is 0.
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += near(image.pixelColor(x, y), color, tolerance) ? 1 : 0;
    }
    return found;
}

// A reference-slide rectangle in the pixels of a drawing `width` pixels wide.
QRect pixels(const QRectF& reference, double width = 960)
{
    const double s = width / SlideLayout::referenceWidth;
    // toAlignedRect() grows to whole pixels: a box from 10.4 to 20.2 covers pixels 10 to 20, so
    // its outermost pixels may be only partly painted.
    return QRectF(reference.topLeft() * s, reference.size() * s).toAlignedRect();
}

// Rounds to the nearest pixel instead of outwards, for sampling a single point.
QPoint pixel(const QPointF& reference, double width = 960)
{
    return (reference * (width / SlideLayout::referenceWidth)).toPoint();
}

// A picture with some structure, saved as PNG.
QString savedPicture(const QString& path, QSize size = {640, 400})
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The gradient runs over the full height, so the middle of the picture is about (145, 150,
    // 160). That is unlike both white and the placeholder's grey, which the centre sample in the
    // image folder test relies on.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 110, 200));
    sky.setColorAt(1, QColor(250, 190, 120));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(30, 80, 40));
    painter.setPen(Qt::NoPen);
    // At 640 x 400 this ellipse is centred at (192, 440), below the lower edge, with radii 320 and
    // 200. Only its top shows, from y = 240 down, which keeps it clear of the picture's centre.
    painter.drawEllipse(QPointF(size.width() * 0.3, size.height() * 1.1), size.width() * 0.5, size.height() * 0.5);
    painter.setBrush(QColor(250, 240, 200));
    painter.drawEllipse(QPointF(size.width() * 0.75, size.height() * 0.3), 40, 40);
    painter.end();
    // A failed save is recorded but does not stop the caller, which still gets the path.
    EXPECT_TRUE(picture.save(path, "png"));
    return path;
}

// The placeholder's colour as it comes out over a white slide; it is compared only in tests that
// leave the background white.
const QColor placeholderOnWhite(236, 236, 237);

// GoogleTest builds a new fixture for each test, so a changed theme does not carry over to the
// next one. The expected colours below count on the probe theme having a white standard and a
// black alternative background.
class Render : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }

    QString imagesFolder() const { return ImagePickerService::tempImagesDirectory(); }

    ScopedAppPaths paths;
    Theme theme = probeTheme();
};

} // namespace

TEST_F(Render, BackgroundTakesTheOverrideThenTheSchemeColour)
{
    // An override beats the background of both schemes; without one, usesAltScheme picks it.
    const struct {
        std::optional<RGBColor> override;
        bool alternative;
        QColor expected;
    } cases[] = {
        {std::nullopt, false, Qt::white},
        {std::nullopt, true, Qt::black},
        {rgb(10, 120, 200), false, QColor(10, 120, 200)},
        {rgb(10, 120, 200), true, QColor(10, 120, 200)},
    };
    for (const auto& c : cases) {
        Slide slide = slideOf({});
        slide.overrideColor = c.override;
        slide.usesAltScheme = c.alternative;
        const QImage image = render(slide, theme);
        // The slide has no blocks, so its centre must show the background just as the corners do;
        // (959, 539) is the last pixel of the image.
        for (const QPoint p : {QPoint(0, 0), QPoint(959, 539), QPoint(480, 270)})
            EXPECT_TRUE(near(image.pixelColor(p), c.expected, 2)) << p.x() << "," << p.y() << " alt " << c.alternative;
    }
}

TEST_F(Render, TextTakesItsOverrideElseTheSchemeColour)
{
    // Each colour uses a channel of its own, so blending one of them with the white or black
    // background cannot bring it near another.
    const QColor standard(200, 0, 0), alternative(0, 200, 0), own(0, 0, 200);
    const struct {
        bool alternative;
        bool overridden;
        QColor expected;
        QList<QColor> absent;
    } cases[] = {
        {false, false, standard, {alternative, own}},
        {true, false, alternative, {standard, own}},
        {false, true, own, {standard, alternative}},
        {true, true, own, {standard, alternative}},
    };
    for (const auto& c : cases) {
        TextBlock heading = textBlock(BlockType::h1, QStringLiteral("HHHHHHHH"));
        if (c.overridden)
            heading.overrideColor = rgb(0, 0, 200);
        Slide slide = slideOf({heading});
        slide.usesAltScheme = c.alternative;
        const QImage image = render(slide, theme);
        // Counting is limited to the heading's own box, found by laying out the same slide once
        // more.
        const QRect block = pixels(SlideLayout(slide, theme, 0.5, SlideImageSource()).blocks[0].rect);
        // The wanted colour is matched tightly, within 8, and has to fill more than 100 pixels.
        // The others are matched loosely, within 40, and not one pixel may come near them, which
        // also catches faintly mixed text.
        EXPECT_GT(count(image, block, c.expected, 8), 100) << c.alternative << c.overridden;
        for (const QColor& other : c.absent)
            EXPECT_EQ(count(image, block, other, 40), 0) << c.alternative << c.overridden;
    }
}

TEST_F(Render, PicturesComeOnlyFromTheImageFolder)
{
    const QString inside = savedPicture(imagesFolder() + QStringLiteral("/inside.png"));
    QTemporaryDir outsideFolder;
    const QString outside = savedPicture(outsideFolder.filePath(QStringLiteral("outside.png")));
    // Three files that lie in the folder but yield no picture: plain words, and PNGs made to
    // declare a modest and an enormous size. At 4 bytes a pixel, 30000 x 30000 would take 3.6 GB.
    const QString undecodable = imagesFolder() + QStringLiteral("/broken.png");
    writeAll(undecodable, QByteArray("not a picture"));
    const QString damaged = imagesFolder() + QStringLiteral("/damaged.png");
    writeAll(damaged, pngDeclaring(QSize(300, 200)));
    const QString huge = imagesFolder() + QStringLiteral("/huge.png");
    writeAll(huge, pngDeclaring(QSize(30000, 30000)));
    // A path that exists in the folder but is a directory, not a file.
    QDir(imagesFolder()).mkdir(QStringLiteral("folder"));
    // The link lies in the folder while its target does not, so expecting a placeholder means that
    // the target's place decides. If the link could not be made, the case would only test a
    // missing file, hence the ASSERT.
    const QString link = imagesFolder() + QStringLiteral("/link.png");
    ASSERT_TRUE(QFile::link(outside, link));

    // A picture of the folder that cannot be shown shows a placeholder that says so.
    enum class Shows { picture, placeholder, unshown, nothing };
    // Both placeholder and unshown give the grey box, but unshown also carries words and is
    // expected for files of the folder that fail to decode. An empty path draws nothing, not even
    // the box.
    const struct {
        QString path;
        Shows shows;
    } cases[] = {
        {inside, Shows::picture},
        {imagesFolder() + QStringLiteral("/missing.png"), Shows::placeholder},
        {outside, Shows::placeholder},
        {link, Shows::placeholder},
        {imagesFolder() + QStringLiteral("/folder"), Shows::placeholder},
        {imagesFolder() + QStringLiteral("/../outside.png"), Shows::placeholder},
        {QStringLiteral("NoSuchNamedImage"), Shows::placeholder},
        {undecodable, Shows::unshown},
        {damaged, Shows::unshown},
        {huge, Shows::unshown},
        {QString(), Shows::nothing},
    };
    for (const auto& c : cases) {
        // The picture (640 x 400) is drawn 800 x 500 in the middle of the column.
        const Slide slide = slideOf({imageBlock(c.path, 500, 10, ContentAlignment::center)});
        const QImage drawn = render(slide, theme);
        const QRect box = pixels(SlideLayout(slide, theme, 0.5, SlideImageSource()).blocks[0].rect);
        // In a plain placeholder the centre is bare grey. In one with words it could hit a letter,
        // so the unshown case samples near the top edge instead.
        const QColor centre = drawn.pixelColor(box.center());
        switch (c.shows) {
        case Shows::picture:
            // The picture is recognised by ruling out the other outcomes: its centre is neither
            // the slide's white nor the placeholder's grey.
            EXPECT_FALSE(near(centre, Qt::white, 20)) << c.path.toStdString();
            EXPECT_FALSE(near(centre, placeholderOnWhite, 6)) << c.path.toStdString();
            break;
        case Shows::placeholder:
            EXPECT_TRUE(near(centre, placeholderOnWhite, 3)) << c.path.toStdString();
            // The rounded corner (radius 50 of the reference slide) leaves the corner pixel white.
            EXPECT_TRUE(near(drawn.pixelColor(box.topLeft()), Qt::white, 3)) << c.path.toStdString();
            break;
        case Shows::unshown:
            // The placeholder's grey across the box, with words in its middle.
            EXPECT_TRUE(near(drawn.pixelColor(box.topLeft() + QPoint(box.width() / 2, 4)), placeholderOnWhite, 3))
                << c.path.toStdString();
            // The bare placeholder is about 236 per channel and the words about 110, a distance of
            // 126, so a tolerance of 40 counts letters and not the box.
            EXPECT_GT(count(drawn, box, QColor(0x6E, 0x6E, 0x73), 40), 50) << c.path.toStdString();
            break;
        case Shows::nothing:
            // Nothing drawn means that every pixel of the box is still white; a single grey one
            // makes the count fall short.
            EXPECT_EQ(count(drawn, box, Qt::white, 1), box.width() * box.height()) << c.path.toStdString();
            break;
        }
    }
}

// A picture still being decoded shows the placeholder, and says it is on its way.
TEST_F(Render, APictureStillDecodingShowsThePlaceholderSayingSo)
{
    class Decoding : public SlideImageSource {
    public:
        // Gives the same answer for every path and size and never finishes, which holds the
        // drawing in the waiting state. The path used below need not exist.
        Picture picture(const QString&, const QSize&) const override { return Picture::stillDecoding(); }
    };
    const Slide slide = slideOf({imageBlock(QStringLiteral("/pictures/photo.png"), 500, 10, ContentAlignment::center)});
    const QImage drawn = render(slide, theme, {960, 540}, 1, Decoding());
    // Laid out with the same kind of source as the drawing, so the box is the one given to a
    // picture that is not decoded yet.
    const QRect box = pixels(SlideLayout(slide, theme, 0.5, Decoding()).blocks[0].rect);
    // Four pixels below the middle of the top edge is above the words and away from the rounded
    // corners.
    EXPECT_TRUE(near(drawn.pixelColor(box.topLeft() + QPoint(box.width() / 2, 4)), placeholderOnWhite, 3));
    EXPECT_GT(count(drawn, box, QColor(0x6E, 0x6E, 0x73), 40), 50) << "no words on the placeholder";
}

TEST_F(Render, NamedImagesResolveThroughTheApplicationsHook)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The hook is static, so it reaches the source that render() creates by default. It holds the
    // red image by reference and must not outlive this function.
    SlideImageSource::setNamedImages([&](const QString& name) -> std::optional<QImage> {
        if (name == QStringLiteral("Ovrin_Monochrome"))
            return red;
        return std::nullopt;
    });
    const Slide named = slideOf({imageBlock(QStringLiteral("Ovrin_Monochrome"), 400)});
    const Slide unknown = slideOf({imageBlock(QStringLiteral("curtain"), 400)});
    const QRect box = pixels(SlideLayout(named, theme, 0.5, SlideImageSource()).blocks[0].rect);
    const QColor shown = render(named, theme).pixelColor(box.left() + 100, box.center().y());
    // The slide with the unknown name is sampled inside the box laid out for the known one.
    const QColor missing = render(unknown, theme).pixelColor(box.center());
    // Removed once both slides are drawn: the image it refers to is about to go out of scope, and
    // later tests must not find this hook.
    SlideImageSource::setNamedImages({});
    EXPECT_TRUE(near(shown, Qt::red, 3));
    EXPECT_TRUE(near(missing, placeholderOnWhite, 3));
}

TEST_F(Render, PicturesComeThroughTheGivenSource)
{
    // What the PDF export does: a source of its own that could keep what it decoded.
    class Counting : public SlideImageSource {
    public:
        // picture() is const, so the record of what was asked for has to be mutable.
        mutable QStringList asked;
        Picture picture(const QString& path, const QSize&) const override
        {
            asked << path;
            // Ten times as high as it is wide, so at the full width of the column it is far higher
            // than the slide.
            QImage red(400, 4000, QImage::Format_RGB32);
            red.fill(Qt::red);
            return {Picture::Kind::image, red, {}};
        }
    };
    const Counting images;
    // The second box is far taller than the slide: the middle of the column shows a slice of
    // its picture, 17 000 high.
    const Slide slide = slideOf({imageBlock(QStringLiteral("a"), 100), imageBlock(QStringLiteral("b"), 1e6)},
                                ContentArrangement::center);
    const QImage image = render(slide, theme, {960, 540}, 1, images);
    // Each picture is asked for once and in block order, although the first lies far above the
    // visible part. This is checked before the layout below gets the same source, so only the
    // drawing's requests count.
    EXPECT_EQ(images.asked, (QStringList{"a", "b"}));
    const QRect area = pixels(SlideLayout(slide, theme, 0.5, images).contentArea);
    // Not one pixel of the background may show in the content area.
    EXPECT_EQ(count(image, area, Qt::red, 3), area.width() * area.height());
}

TEST_F(Render, TableCellsAreFilledByTheirRole)
{
    // Six distinct colours, so a cell that takes the wrong role or the wrong scheme cannot pass
    // for the right one.
    const QColor emphasis(250, 0, 0), primary(0, 250, 0), secondary(0, 0, 250);
    const QColor altEmphasis(250, 250, 0), altPrimary(0, 250, 250), altSecondary(250, 0, 250);
    // Emphasis wins wherever a header or a highlight applies. The other rows alternate, starting
    // with primary after a header row: with one, rows 1, 2 and 3 are primary, secondary, primary.
    // Without one, rows 0 and 1 are primary and secondary, and row 3 is secondary because the
    // highlighted row 2 still counts. With no secondary colour they are all primary.
    const struct {
        const char* name;
        bool headerRow, headerColumn, withSecondary, alternative;
        QSet<qint64> rows, columns;
        QList<QColor> fills; // 4 rows x 3 columns
    } cases[] = {
        {"header row, highlighted column", true, false, true, false, {}, {2},
         {emphasis, emphasis, emphasis, primary, primary, emphasis, secondary, secondary, emphasis, primary, primary, emphasis}},
        {"header column, highlighted row", false, true, true, false, {2}, {},
         {emphasis, primary, primary, emphasis, secondary, secondary, emphasis, emphasis, emphasis, emphasis, secondary, secondary}},
        {"no secondary colour", false, false, false, false, {}, {},
         {primary, primary, primary, primary, primary, primary, primary, primary, primary, primary, primary, primary}},
        {"alternative members", true, false, true, true, {3}, {},
         {altEmphasis, altEmphasis, altEmphasis, altPrimary, altPrimary, altPrimary, altSecondary, altSecondary,
          altSecondary, altEmphasis, altEmphasis, altEmphasis}},
    };
    for (const auto& c : cases) {
        // A copy, because the next case needs the fixture's theme unchanged.
        Theme t = theme;
        if (!c.withSecondary)
            t.tableStyle.secondaryCellColor.reset();
        TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, c.headerRow, c.headerColumn);
        // The added row makes four rows of three columns, the 12 cells asserted below.
        table.addRow(0, true);
        table.rows[0] = QList<TableCell>(3);
        table.highlightedRows = c.rows;
        table.highlightedColumns = c.columns;
        Slide slide = slideOf({table});
        slide.usesAltScheme = c.alternative;
        const QImage image = render(slide, t);
        const SlideLayout layout(slide, t, 0.5, SlideImageSource());
        // The layout's cells form one flat list, row by row, in the same order as the expected
        // fills: cell 7 is row 2, column 1.
        const auto& cells = std::get<SlideLayout::Table>(layout.blocks[0].content).cells;
        // Stops the test before the loop could read past the end of the cells.
        ASSERT_EQ(cells.size(), 12);
        for (int i = 0; i < 12; ++i) {
            // Inside the cell, clear of its border and its (empty) text.
            const QPoint probe = pixel(cells[i].rect.topLeft() + QPointF(10, 10));
            EXPECT_TRUE(near(image.pixelColor(probe), c.fills[i], 3)) << c.name << " cell " << i;
        }
        // The outer corner is cut round: the slide shows through.
        const QColor background = c.alternative ? Qt::black : Qt::white;
        // The pixel at the corner may be partly covered by the rounded edge, hence a tolerance of
        // 60 here against 3 inside a cell.
        EXPECT_TRUE(near(image.pixelColor(pixel(layout.blocks[0].rect.topLeft())), background, 60)) << c.name;
    }
}

TEST_F(Render, OverflowingBottomSlideShowsItsLastLines)
{
    QStringList lines;
    // Forty lines are more than the content area can hold, so the column overflows.
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("Line %1").arg(i + 1);
    TextBlock heading = textBlock(BlockType::h1, QStringLiteral("HEADING HEADING"));
    // Red heading, blue body: the colour tells which end of the column is visible.
    heading.overrideColor = rgb(200, 0, 0);
    TextBlock body = textBlock(BlockType::body, lines.join(u'\n'));
    body.overrideColor = rgb(0, 0, 200);
    // Taken from an empty slide and used for both arrangements, since the area does not depend on
    // the blocks.
    const QRect area = pixels(SlideLayout(slideOf({}), theme, 0.5, SlideImageSource()).contentArea);
    const QRect topBand(area.left(), area.top(), area.width(), 40);
    const QRect bottomBand(area.left(), area.bottom() - 40, area.width(), 40);
    // The strips above and below the content area, each leaving one pixel row of slack beside it.
    // The lower one is 540 high and runs past the image, so the expected count is clipped to the
    // image as well.
    const QRect margins[] = {QRect(0, 0, 960, area.top() - 1), QRect(0, area.bottom() + 2, 960, 540)};

    const QImage top = render(slideOf({heading, body}, ContentArrangement::top), theme);
    EXPECT_GT(count(top, topBand, QColor(200, 0, 0), 30), 50);

    const QImage bottom = render(slideOf({heading, body}, ContentArrangement::bottom), theme);
    // With the bottom arrangement the overflow leaves at the top: the heading is gone entirely,
    // while the last lines stand in the lowest band.
    EXPECT_EQ(count(bottom, area, QColor(200, 0, 0), 60), 0);
    EXPECT_GT(count(bottom, bottomBand, QColor(0, 0, 200), 30), 50);
    // In both arrangements the overflow is cut off at the content area, so the margins stay white.
    for (const QImage& image : {top, bottom}) {
        for (const QRect& margin : margins)
            EXPECT_EQ(count(image, margin, Qt::white, 2), margin.intersected(image.rect()).width() * margin.intersected(image.rect()).height());
    }
}

TEST_F(Render, HostileTablesDrawWithoutFault)
{
    TableBlock ragged(QUuid::createUuid(), ContentAlignment::center, 4, true, true);
    // Rows that disagree with the four columns: row 0 has two cells too many, row 1 has none and
    // row 2 is one short.
    ragged.rows[0].append({TableCell{QStringLiteral("extra")}, TableCell{QStringLiteral("more")}});
    ragged.rows[1].clear();
    ragged.rows[2].removeLast();
    // Highlights that name rows and columns the table does not have, one of them negative.
    ragged.highlightedRows = {99, -7};
    ragged.highlightedColumns = {99};
    // The tables from here on are copies of the ragged one, so they keep its odd highlights and
    // add a fault of their own.
    TableBlock noColumns = ragged;
    noColumns.columnCount = 0;
    TableBlock negative = ragged;
    negative.columnCount = -5;
    TableBlock noRows = ragged;
    noRows.rows.clear();
    TableBlock vast = ragged;
    // Adding one to this count, or multiplying it by the million rows, overflows qint64, and a
    // loop over all the columns would never end in practice. Layout and drawing cannot take the
    // stated size literally.
    vast.columnCount = std::numeric_limits<qint64>::max();
    vast.rows = QList<QList<TableCell>>(1000000);
    const Slide slide = slideOf({ragged, noColumns, negative, noRows, vast}, ContentArrangement::center);
    // The last size is three pixels by one, where the scale is close to nothing and the shape is
    // no longer 16:9.
    for (const QSizeF size : {QSizeF(1920, 1080), QSizeF(480, 270), QSizeF(3, 1)}) {
        const QImage image = render(slide, theme, size);
        // Reaching this line is the main result: paint() came back for this size.
        EXPECT_FALSE(image.isNull());
    }
}

TEST_F(Render, NothingIsDrawnWithoutAreaAndThePainterIsLeftAsItWas)
{
    Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("Title"))});
    slide.overrideColor = rgb(255, 0, 0);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Zero and negative sizes must draw nothing; paint that strayed beyond the later 160 x 90
    // slide would show in the alpha checks below.
    for (const QRectF& rect : {QRectF(0, 0, 0, 100), QRectF(0, 0, -100, 100), QRectF(0, 0, 100, -1)})
        SlideRenderView::paint(painter, rect, slide, theme);
    // Set after the empty calls, so the checks below show that a paint() which really draws gives
    // back the transform, clipping and pen it found.
    painter.setPen(Qt::blue);
    SlideRenderView::paint(painter, QRectF(0, 0, 160, 90), slide, theme);
    EXPECT_EQ(painter.transform(), QTransform());
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    painter.end();
    for (const QPoint outside : {QPoint(0, 91), QPoint(100, 150), QPoint(161, 0), QPoint(199, 199)})
        EXPECT_EQ(image.pixelColor(outside).alpha(), 0) << outside.x() << "," << outside.y();
    // Lower right of the slide, away from the title: the last call did fill its area.
    EXPECT_TRUE(near(image.pixelColor(150, 80), Qt::red, 2));
}

TEST_F(Render, DrawsOnAPdfPage)
{
    const QString picture = savedPicture(imagesFolder() + QStringLiteral("/pdf.png"));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // Writer and painter have a block of their own because the PDF is complete only once
        // painting has ended. The painter is declared last and so is destroyed first, while its
        // writer still exists.
        QPdfWriter writer(&bytes);
        writer.setResolution(1200);
        // At 1200 dots to the inch, a page of 1920 x 1080 points (72 to the inch) measures 32000 x
        // 18000 device pixels, and the slide is scaled to that.
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(1920, 1080), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        const Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("On paper")), imageBlock(picture, 400, 10)});
        SlideRenderView::paint(painter, QRectF(QPointF(), QSizeF(writer.width(), writer.height())), slide,
                               PredefinedThemes(PredefinedThemes::rome).theme());
    }
    EXPECT_TRUE(bytes.data().startsWith("%PDF"));
    // A rough lower bound that tells a page with content from a bare one.
    EXPECT_GT(bytes.data().size(), 10000);
    if (qEnvironmentVariableIsSet("OVRIN_RENDER_GALLERY_DIR"))
        writeAll(QDir(qEnvironmentVariable("OVRIN_RENDER_GALLERY_DIR")).filePath(QStringLiteral("page.pdf")), bytes.data());
}

TEST_F(Render, WidgetFitsItsSlideAndRepaintsWhenGivenAnother)
{
    Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("Widget")),
                           textBlock(BlockType::body, QStringLiteral("Kept at sixteen by nine, centred."))},
                          ContentArrangement::center);
    slide.overrideColor = rgb(240, 200, 40);
    SlideRenderView view(slide, PredefinedThemes(PredefinedThemes::paris).theme());
    view.resize(1000, 400);
    // grab() draws the widget into a pixmap without a window having to be shown.
    const QImage first = view.grab().toImage();
    // The slide is 711 wide and centred: bars of about 144 on each side.
    const int bar = qRound((1000 - 400 * 16.0 / 9) / 2);
    // With a bar of 144 the slide spans about x = 144 to 856. The samples at 147 and 852 lie just
    // inside it, those at 140 and 859 just outside.
    EXPECT_TRUE(near(first.pixelColor(bar + 3, 3), QColor(240, 200, 40), 2));
    EXPECT_TRUE(near(first.pixelColor(1000 - bar - 4, 396), QColor(240, 200, 40), 2));
    EXPECT_FALSE(near(first.pixelColor(bar - 4, 200), QColor(240, 200, 40), 10));
    EXPECT_FALSE(near(first.pixelColor(1000 - bar + 3, 200), QColor(240, 200, 40), 10));

    slide.overrideColor = rgb(30, 60, 200);
    view.setSlide(slide);
    EXPECT_TRUE(near(view.grab().toImage().pixelColor(bar + 3, 3), QColor(30, 60, 200), 2));
    view.setTheme(theme);
    EXPECT_EQ(view.theme(), theme);

    // Keeps the first grab, taken before the slide and the theme were replaced.
    if (qEnvironmentVariableIsSet("OVRIN_RENDER_GALLERY_DIR"))
        first.save(QDir(qEnvironmentVariable("OVRIN_RENDER_GALLERY_DIR")).filePath(QStringLiteral("widget-1000x400.png")));
}

// Every built-in theme with two slides, one of every text style and one of every block kind,
// in both schemes, at full and at thumbnail size. Set OVRIN_RENDER_GALLERY_DIR to a folder to
// keep the pictures and look at them.
TEST_F(Render, GalleryOfBuiltInThemes)
{
    const QString picture = savedPicture(imagesFolder() + QStringLiteral("/gallery.png"), {1200, 800});
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, true, false);
    const QStringList cells{"Stage", "Time", "Goal", "Hook", "1 min", "Attention", "Core", "8 min",
                            "Understanding", "Close", "1 min", "Action"};
    table.addRow(0, true);
    // The flat list is dealt out in rows of three: i = 7, the text "8 min", goes to row 2, column
    // 1.
    for (int i = 0; i < cells.size(); ++i)
        table.updateCell(i / 3, i % 3, cells[i]);
    table.highlightedColumns = {2};
    const QList<std::pair<QString, Slide>> slides{
        {QStringLiteral("text"),
         slideOf({
             textBlock(BlockType::h1, QStringLiteral("Stories move people")),
             textBlock(BlockType::h2, QStringLiteral("Why facts alone are not enough")),
             textBlock(BlockType::h3, QStringLiteral("Three lessons from the stage")),
             textBlock(BlockType::body, QStringLiteral("People remember the journey long after they forget the numbers. "
                                                       "Give them someone to follow and a reason to care.\n"
                                                       "\u2022 Start with a person\n\u2022 End with a change")),
             textBlock(BlockType::presenterNotes, QStringLiteral("Pause here and look at the room.")),
             textBlock(BlockType::quote, QStringLiteral("\u201CA story is a fact wrapped in emotion.\u201D"),
                       ContentAlignment::center),
         })},
        {QStringLiteral("blocks"),
         slideOf({
             textBlock(BlockType::h2, QStringLiteral("Where the time goes"), ContentAlignment::trailing),
             textBlock(BlockType::body, QStringLiteral("A ten-minute talk, section by section.")),
             imageBlock(picture, 200, 8, ContentAlignment::center),
             textBlock(BlockType::presenterNotes, QStringLiteral("Point at the core.")),
             table,
         }, ContentArrangement::center)},
    };
    // Empty when the variable is not set; the backgrounds are then still checked, but no picture
    // is kept.
    const QString folder = qEnvironmentVariable("OVRIN_RENDER_GALLERY_DIR");
    // Each theme is drawn 12 times: 2 slides x 2 schemes x 3 combinations of size and ratio.
    for (const PredefinedThemes builtIn : PredefinedThemes::allCases()) {
        const Theme t = builtIn.theme();
        for (const auto& [kind, base] : slides) {
            for (const bool alternative : {false, true}) {
                Slide slide = base;
                slide.usesAltScheme = alternative;
                // The thumbnail size also at 2 pixels per point, as thumbnails are made.
                for (const auto& [size, ratio] : {std::pair{QSize(1920, 1080), 1}, {QSize(480, 270), 1}, {QSize(480, 270), 2}}) {
                    const QImage image = render(slide, t, size, ratio);
                    // Neither slide overrides its colour, so the theme's own background has to
                    // show at (1, 1), outside the content area.
                    const QColor background = (alternative ? t.altBackgroundColor : t.backgroundColor).color();
                    EXPECT_TRUE(near(image.pixelColor(1, 1), background, 2)) << builtIn.rawValue().toStdString();
                    if (folder.isEmpty())
                        continue;
                    const QString name = QStringLiteral("%1-%2-%3-%4x%5@%6x.png")
                                             .arg(builtIn.rawValue().toLower().remove(u' '), kind,
                                                  alternative ? QStringLiteral("alt") : QStringLiteral("standard"))
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(ratio);
                    image.save(QDir(folder).filePath(name));
                }
            }
        }
    }
}
