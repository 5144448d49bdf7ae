/*
 * Checks a grid layout that fits as many columns of a minimum width as there is room for, by
 * comparing exact widget rectangles. Widgets are made as children of a host and added to its grid,
 * the host is sized and shown so that the layout runs, and the geometry is read back. Column
 * counts are also asked of grids that hold no widgets.
 */
#include "ui/AdaptiveGridLayout.h"

#include "support/UiTest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class AdaptiveGridLayoutTest : public test::UiTest {};

// The fixed size keeps the layout from stretching the widget, so its offset inside a column shows
// the centring.
QWidget* cell(QWidget* parent, QSize size)
{
    auto* widget = new QWidget(parent);
    widget->setFixedSize(size);
    return widget;
}

} // namespace

TEST_F(AdaptiveGridLayoutTest, ColumnsThatFitTheWidth)
{
    AdaptiveGridLayout grid(100, std::nullopt, 20, 20);
    // n columns need 100n + 20(n - 1): 220 holds two, 340 three. Too narrow a width, even 0, still
    // gives one.
    const std::pair<int, int> cases[] = {{0, 1}, {99, 1}, {219, 1}, {220, 2}, {339, 2}, {340, 3}, {356, 3}, {460, 4}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(grid.columnCount(width), columns) << width;
}

TEST_F(AdaptiveGridLayoutTest, PlacesCellsCentredWithFullWidthSectionRows)
{
    QWidget host;
    auto* grid = new AdaptiveGridLayout(100, std::nullopt, 20, 10, &host);
    auto* header = new QLabel(QStringLiteral("Section"), &host);
    grid->addSectionRow(header);
    QList<QWidget*> cells;
    for (int i = 0; i < 4; ++i) {
        cells.append(cell(&host, QSize(80, i == 1 ? 60 : 40)));
        grid->addWidget(cells.last());
    }
    auto* second = new QLabel(QStringLiteral("Next"), &host);
    grid->addSectionRow(second);
    QWidget* last = cell(&host, QSize(80, 40));
    grid->addWidget(last);
    // 340 wide: three columns of 100.
    host.resize(340, grid->heightForWidth(340));
    host.show();
    EXPECT_EQ(header->geometry(), QRect(0, 0, 340, header->sizeHint().height()));
    const int row = header->height() + 10;
    // Centred in 100-wide cells, the row as tall as its tallest cell.
    EXPECT_EQ(cells[0]->geometry(), QRect(10, row + 10, 80, 40));
    // Columns start at 0, 120 and 240; an 80-wide cell sits 10 further in.
    EXPECT_EQ(cells[1]->geometry(), QRect(130, row, 80, 60));
    EXPECT_EQ(cells[2]->geometry(), QRect(250, row + 10, 80, 40));
    EXPECT_EQ(cells[3]->geometry().topLeft(), QPoint(10, row + 60 + 10));
    // A section row ends the row before it.
    EXPECT_EQ(second->y(), cells[3]->geometry().bottom() + 1 + 10);
    EXPECT_EQ(last->geometry().topLeft(), QPoint(10, second->geometry().bottom() + 1 + 10));
    // QRect::bottom() is top + height - 1, hence the + 1; no spacing follows the last row.
    EXPECT_EQ(grid->heightForWidth(340), last->geometry().bottom() + 1);

    // Hidden widgets take no place.
    cells[0]->hide();
    // Lays out now, without waiting for the event loop.
    grid->activate();
    grid->setGeometry(host.rect());
    EXPECT_EQ(cells[1]->geometry().topLeft(), QPoint(10, row));
}

TEST_F(AdaptiveGridLayoutTest, AMaximumColumnWidthKeepsTheGridCentred)
{
    QWidget host;
    auto* grid = new AdaptiveGridLayout(100, 120, 20, 20, &host);
    auto* wide = new QWidget(&host);
    wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    wide->setMinimumHeight(30);
    grid->addWidget(wide);
    grid->addWidget(cell(&host, QSize(50, 30)));
    // 500 wide: four columns would be 110 each, within the maximum.
    host.resize(500, 100);
    host.show();
    // (500 - 3 * 20) / 4 = 110, though only two of the four columns are filled.
    EXPECT_EQ(wide->width(), 110);
    // 230 wide: two columns capped at 120 each, centred as a block.
    AdaptiveGridLayout capped(100, 120, 20, 20);
    EXPECT_EQ(capped.columnCount(300), 2);
    host.resize(300, 100);
    grid->setGeometry(host.rect());
    // An even share would be (300 - 20) / 2 = 140; capped, the block is 120 + 20 + 120 = 260,
    // leaving 20 each side.
    EXPECT_EQ(wide->geometry(), QRect((300 - 260) / 2, 0, 120, 30));
}

TEST_F(AdaptiveGridLayoutTest, ClearRemovesAndDeletesTheWidgets)
{
    QWidget host;
    auto* grid = new AdaptiveGridLayout(100, std::nullopt, 20, 20, &host);
    QPointer<QWidget> first = cell(&host, QSize(10, 10));
    grid->addWidget(first);
    grid->addSectionRow(new QLabel(QStringLiteral("Header"), &host));
    grid->clear();
    EXPECT_EQ(grid->count(), 0);
    EXPECT_TRUE(first->isHidden());
    // No event loop runs here, so deferred deletions must be delivered by hand before the pointer
    // can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}
