#include "canvas/ContentBlockRules.h"
#include "canvas/TableContentBlockDisplayView.h"
#include "document/ImagePickerService.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"

#include "CanvasFixtures.h"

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
    const QImage canvas = snapshot(host->canvas(), QStringLiteral("canvas-agrees-canvas"));

    const CanvasLayout layout = *host->canvas()->canvasLayout();
    const double s = ContentBlockRules::imageScale(layout);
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

} // namespace
