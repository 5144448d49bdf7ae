#include "canvas/ContentBlockRules.h"
#include "canvas/TableContentBlockDisplayView.h"
#include "document/ImagePickerService.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "support/ShownPicturesWait.h"

#include "EditingFixtures.h"

#include <QFontInfo>
#include <QPainter>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using CanvasAndRenderer = CanvasTest;

// A slide with an image and a table, grabbed from the canvas and drawn by the renderer at
// the canvas's image scale, agrees on what both draw alike.
TEST_F(CanvasAndRenderer, AgreeOnBackgroundPicturesAndCellFills)
{
    const QString picture = quarters(ImagePickerService::tempImagesDirectory() + QStringLiteral("/agree.png"));
    TableBlock grid = table({{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")},
                             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                             {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")},
                             {QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i")}},
                            true, true);
    grid.highlightedRows = {3};
    start({image(picture, 300, 10), grid}, probeTheme(), rgb(245, 240, 225));
    host->showAt({1000, 800});
    ASSERT_TRUE(awaitPictures());
    const QImage canvas = snapshot(host->canvas(), QStringLiteral("canvas-agrees-canvas"));

    const CanvasLayout layout = *host->canvas()->canvasLayout();
    const double s = ContentBlockRules::slideScale(layout);
    const QSizeF size(SlideLayout::referenceWidth * s, SlideLayout::referenceHeight * s);
    QImage rendered(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    {
        QPainter painter(&rendered);
        SlideRenderView::paint(painter, QRectF(QPointF(), size), slide(), presentationViewModel->presentation().theme);
    }
    saveSnapshot(rendered, QStringLiteral("canvas-agrees-renderer"));
    const SlideLayout slideLayout(slide(), presentationViewModel->presentation().theme, s, SlideImageSource());

    // Background.
    const QPoint cardCorner = host->card()->mapTo(host->canvas(), host->card()->cardRect().topLeft());
    EXPECT_TRUE(near(canvas.pixelColor(cardCorner + QPoint(30, 12)), rendered.pixelColor(5, 5), 3));

    // Picture: each quarter's colour at the same place within the drawn picture.
    const auto* drawn = std::get_if<SlideLayout::Image>(&slideLayout.blocks[0].content);
    ASSERT_TRUE(drawn);
    const QRectF renderedPicture(drawn->drawn.topLeft() * s, drawn->drawn.size() * s);
    ContentBlockView* imageView = host->view(slide().blocks[0].id());
    const QRect inner = imageView->contentRect().adjusted(24, 8, -24, -8);
    const QRectF canvasPicture = SlideLayout::fitted(QSizeF(400, 200), inner, ContentAlignment::center);
    EXPECT_NEAR(canvasPicture.height(), renderedPicture.height(), 1);
    for (const QPointF fraction : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QPointF inCanvas = canvasPicture.topLeft() + QPointF(fraction.x() * canvasPicture.width(), fraction.y() * canvasPicture.height());
        const QPointF inRender = renderedPicture.topLeft() + QPointF(fraction.x() * renderedPicture.width(), fraction.y() * renderedPicture.height());
        EXPECT_TRUE(near(canvas.pixelColor(imageView->mapTo(host->canvas(), inCanvas.toPoint())),
                         rendered.pixelColor(inRender.toPoint()), 8));
    }

    // Cells: every cell's fill, sampled just inside its top-left corner.
    ContentBlockView* tableView = host->view(slide().blocks[1].id());
    const QList<TableContentBlockDisplayView::Cell> cells = tableView->tableView()->cells(tableView->tableView()->width());
    const auto* renderedTable = std::get_if<SlideLayout::Table>(&slideLayout.blocks[1].content);
    ASSERT_TRUE(renderedTable);
    ASSERT_EQ(cells.size(), renderedTable->cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const QPoint inCanvas = tableView->tableView()->mapTo(host->canvas(), cells[i].rect.topLeft().toPoint() + QPoint(4, 4));
        const QPoint inRender = (renderedTable->cells[i].rect.topLeft() * s).toPoint() + QPoint(4, 4);
        EXPECT_TRUE(near(canvas.pixelColor(inCanvas), rendered.pixelColor(inRender), 6))
            << canvas.pixelColor(inCanvas).name().toStdString() << " vs " << rendered.pixelColor(inRender).name().toStdString();
    }
}

using CanvasFonts = EditingCanvasTest;

// What makes the canvas set a text like the slide does: the drawn pixel size is the
// renderer's reference size at the canvas's scale, to the whole pixel a font takes.
void expectSameFont(const QFont& canvas, const QFont& rendered, double scale)
{
    EXPECT_EQ(canvas.families().join(u',').toStdString(), rendered.families().join(u',').toStdString());
    EXPECT_EQ(QFontInfo(canvas).family().toStdString(), QFontInfo(rendered).family().toStdString());
    EXPECT_EQ(canvas.weight(), rendered.weight());
    EXPECT_EQ(canvas.italic(), rendered.italic());
    EXPECT_NEAR(canvas.pixelSize(), rendered.pixelSize() * scale, 0.5);
}

// Every text of the slide, shown and edited on the canvas, is set in the font, weight,
// slant and size the renderer draws it in, under every built-in theme and a custom one with
// an italic family and a missing style, each applied to the open presentation in turn while
// one block after another is being edited.
TEST_F(CanvasFonts, EveryTextIsSetAsTheRendererSetsItAfterEveryThemeChange)
{
    const QList<BlockType> types{BlockType::h1, BlockType::h2, BlockType::h3, BlockType::body, BlockType::quote};
    QList<ContentBlock> blocks;
    for (const BlockType type : types)
        blocks.append(textBlock(type, type.text()));
    blocks.append(table({{QStringLiteral("Year"), QStringLiteral("Sales")}, {QStringLiteral("2024"), QStringLiteral("12")}}));
    const qsizetype tableIndex = blocks.size() - 1;
    open(blocks);

    QList<std::pair<QString, Theme>> themes;
    for (const PredefinedThemes predefined : PredefinedThemes::allCases())
        themes.append({predefined.rawValue(), predefined.theme()});
    Theme custom = PredefinedThemes(PredefinedThemes::paris).theme();
    custom.textStyles[BlockType::quote].fontFamily = QStringLiteral("Lora-Italic");
    custom.textStyles.remove(BlockType::h3);
    themes.append({QStringLiteral("custom"), custom});

    // The fonts of a block's display form, and of its editing form while it is focused.
    const auto expectBlockSetAsRendered = [&](qsizetype index, const SlideLayout& rendered, double s) {
        ContentBlockView* view = viewAt(index);
        if (index != tableIndex) {
            SCOPED_TRACE(types[index].text().toStdString());
            const auto* text = std::get_if<SlideLayout::Text>(&rendered.blocks[index].content);
            ASSERT_TRUE(text);
            const auto* display = view->findChild<QWidget*>(QStringLiteral("contentBlockDisplay"));
            ASSERT_TRUE(display);
            expectSameFont(display->font(), text->layout->font(), s);
            if (view->isFocused()) {
                ASSERT_TRUE(field(index));
                expectSameFont(field(index)->font(), text->layout->font(), s);
            }
            return;
        }
        const auto* table = std::get_if<SlideLayout::Table>(&rendered.blocks[index].content);
        ASSERT_TRUE(table);
        for (const SlideLayout::Cell& cell : table->cells) {
            SCOPED_TRACE(testing::Message() << "cell " << cell.row << "," << cell.column);
            expectSameFont(view->tableView()->cellFont(cell.header), cell.text.layout->font(), s);
            if (view->isFocused()) {
                ASSERT_TRUE(view->tableEditor());
                view->tableEditor()->setFocusedCell(CellIdentifier{cell.row, cell.column});
                ASSERT_TRUE(view->tableEditor()->field({cell.row, cell.column}));
                expectSameFont(view->tableEditor()->field({cell.row, cell.column})->font(), cell.text.layout->font(), s);
            }
        }
    };

    for (qsizetype t = 0; t < themes.size(); ++t) {
        const auto& [name, theme] = themes[t];
        SCOPED_TRACE(name.toStdString());
        // The theme changes under a block being edited, a different one each time.
        focus(t % blocks.size());
        presentationViewModel->updateTheme(theme);
        settle();
        const double s = ContentBlockRules::slideScale(*host->canvas()->canvasLayout());
        const SlideLayout rendered(slide(), theme, s, SlideImageSource());
        ASSERT_EQ(rendered.blocks.size(), blocks.size());
        for (qsizetype i = 0; i < blocks.size(); ++i)
            expectBlockSetAsRendered(i, rendered, s);
        // An editing form made after the change.
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            focus(i);
            expectBlockSetAsRendered(i, rendered, s);
        }

        if (name == QStringLiteral("Zurich")) {
            slideViewModel->setFocusedContentBlockId(std::nullopt);
            host->settleFocus();
            snapshot(host->canvas(), QStringLiteral("canvas-fonts-zurich-canvas"));
            const QSizeF size(SlideLayout::referenceWidth * s, SlideLayout::referenceHeight * s);
            QImage drawn(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            SlideRenderView::paint(painter, QRectF(QPointF(), size), slide(), theme);
            painter.end();
            saveSnapshot(drawn, QStringLiteral("canvas-fonts-zurich-renderer"));
        }
    }
}

} // namespace
