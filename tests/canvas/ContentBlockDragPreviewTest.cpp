/*
 * Checks how a content block looks while it is dragged. Sizes, colours, fonts and captions are
 * read from preview objects, and whole pictures are then drawn for several kinds of block and
 * sampled at a few pixels. A preview needs just a block and a canvas layout, so no slide or view
 * model is started here. The pictures are also saved, singly and on one sheet.
 */
#include "canvas/ContentBlockDragPreview.h"
#include "document/ImagePickerService.h"
#include "platform/NamedColors.h"

#include "CanvasFixtures.h"

#include <QPainter>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using DragPreview = UiTest;

// Only the available size varies; the other numbers stay fixed, so any difference between two
// previews comes from that size.
CanvasLayout layoutOf(QSizeF available) { return CanvasLayout{available, {36, 0, 10, 54}}; }

TEST_F(DragPreview, ImageSizeFollowsTheCanvasScale)
{
    const ImageBlock block = image(QString(), 400, 10);
    const ContentBlockDragPreview large(block, layoutOf({1920, 1080}));
    EXPECT_DOUBLE_EQ(large.imageHeight(), 400);
    EXPECT_DOUBLE_EQ(large.imageCornerRadius(), 40);
    const ContentBlockDragPreview small(block, layoutOf({600, 400}));
    // 125 is 400 * 600 / 1920, the share of the width; the share of the height, 400 / 1080, would
    // be larger. The corner stays a tenth of the image height: 40 of 400, then 12.5 of 125.
    EXPECT_DOUBLE_EQ(small.imageHeight(), 125);
    EXPECT_DOUBLE_EQ(small.imageCornerRadius(), 12.5);
    EXPECT_EQ(large.heightForWidth(600), 400 + 16 + 8);
}

TEST_F(DragPreview, TextTableAndPlaceholders)
{
    ScopedAppPaths paths;
    const CanvasLayout layout = layoutOf({926, 684});
    const ContentBlockDragPreview notes(textBlock(BlockType::presenterNotes, QStringLiteral("Breathe.")), layout);
    EXPECT_EQ(notes.textColor(), NamedColors::gray());
    const ContentBlockDragPreview body(textBlock(BlockType::body, QStringLiteral("Body")), layout);
    EXPECT_EQ(body.textColor(), NamedColors::simpleForeground());
    const ContentBlockDragPreview quote(textBlock(BlockType::quote, QStringLiteral("Quote")), layout);
    EXPECT_EQ(quote.textFont().pixelSize(), 18);
    EXPECT_EQ(quote.textFont().weight(), QFont::Medium);

    // The caption gives rows before columns: three rows and a columnCount of 4 read as 3×4,
    // although two of the rows are given without cells.
    TableBlock grid = table({{QStringLiteral("a"), QString(), QString(), QString()}, {}, {}});
    grid.columnCount = 4;
    EXPECT_EQ(ContentBlockDragPreview(grid, layout).caption(), QStringLiteral("3×4 Table"));
    EXPECT_EQ(ContentBlockDragPreview(image(QString()), layout).caption(), QString()) << "the photo alone";
    // Nothing is written at this path, so the block names a picture that cannot be found, unlike
    // the empty path above, which gets no caption.
    const QString missing = ImagePickerService::tempImagesDirectory() + QStringLiteral("/gone.png");
    EXPECT_EQ(ContentBlockDragPreview(image(missing), layout).caption(), QStringLiteral("Not found"));
}

TEST_F(DragPreview, PicturesOfEveryKind)
{
    ScopedAppPaths paths;
    const QString folder = ImagePickerService::tempImagesDirectory();
    const CanvasLayout layout = layoutOf({926, 684});
    TableBlock grid = table({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {}, {}});
    // The name ends the snapshot's name and labels a failure, so each entry needs its own.
    const struct {
        const char* name;
        ContentBlock block;
    } kinds[] = {
        {"h1", textBlock(BlockType::h1, QStringLiteral("Why small teams ship faster"))},
        {"quote", textBlock(BlockType::quote, QStringLiteral("“Simplicity is prerequisite for reliability.”"),
                       ContentAlignment::center)},
        {"notes", textBlock(BlockType::presenterNotes, QStringLiteral("Pause, then ask who has waited a week for a review."))},
        {"table", grid},
        {"image", image(quarters(folder + QStringLiteral("/preview.png")), 300, 10)},
        {"image-empty", image(QString(), 300, 10)},
        {"image-missing", image(folder + QStringLiteral("/gone.png"), 300, 10)},
    };
    const int width = 600;
    QList<QPixmap> pictures;
    for (const auto& kind : kinds) {
        const QPixmap picture = ContentBlockDragPreview::picture(kind.block, layout, width);
        ASSERT_FALSE(picture.isNull()) << kind.name;
        EXPECT_EQ(picture.width(), width);
        // Drawn at 90 %: the corners outside the scaled card stay transparent.
        EXPECT_EQ(picture.toImage().pixelColor(1, 1).alpha(), 0) << kind.name;
        const QImage image = picture.toImage();
        // Samples the middle column just inside the card's top edge. In a picture 100 high, a
        // centred card at 90 % begins at 5 and the sample lies at 9. Image blocks are let off the
        // colour check.
        EXPECT_TRUE(near(image.pixelColor(width / 2, int(image.height() * 0.07) + 2), NamedColors::simpleBackground(), 30)
                    || kind.block.type() == BlockType::image)
            << kind.name;
        saveSnapshot(image, QStringLiteral("drag-preview-") + QString::fromLatin1(kind.name));
        pictures.append(picture);
    }
    // All of them on one sheet, on a gray ground, to look at together.
    int height = 0;
    for (const QPixmap& p : pictures)
        height += p.height() + 10;
    // Each picture has already added a gap of 10, and the last 10 is for the gap above the first:
    // pictures 50 and 70 high need 60 + 80 + 10 = 150.
    QImage sheet(width + 20, height + 10, QImage::Format_ARGB32);
    sheet.fill(QColor(200, 200, 205));
    QPainter painter(&sheet);
    int y = 10;
    for (const QPixmap& p : pictures) {
        painter.drawPixmap(10, y, p);
        y += p.height() + 10;
    }
    painter.end();
    saveSnapshot(sheet, QStringLiteral("drag-previews"));
}

} // namespace
