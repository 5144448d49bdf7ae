/*
 * Pins down how the flow layout breaks fixed-size children into rows, by putting three views of
 * one result side by side: computeRows lists the rows, sizeForWidth gives their bounding size, and
 * setGeometry moves the widgets. The fixture's child hands a new widget to the layout, and place
 * runs a layout pass. Children therefore have to be added before place, or their geometry says
 * nothing about the rows.
 */
#include "create/CreateSentenceFlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// A container with fixed-size children and the sentence's spacings (8 across, 10 between rows).
class FlowFixture : public ::testing::Test {
protected:
    QWidget host;
    CreateSentenceFlowLayout* flow = new CreateSentenceFlowLayout(8, 10, &host);

    QWidget* child(int width, int height)
    {
        auto* widget = new QWidget(&host);
        widget->setFixedSize(width, height);
        flow->addWidget(widget);
        return widget;
    }
    // The height of 1000 is more than these rows take up, so the width is what decides the breaks.
    void place(int width) { flow->setGeometry(QRect(0, 0, width, 1000)); }
};

} // namespace

TEST_F(FlowFixture, NoChildrenNeedNoRoom)
{
    EXPECT_EQ(flow->sizeForWidth(300), QSize(0, 0));
    EXPECT_EQ(flow->sizeHint(), QSize(0, 0));
    EXPECT_TRUE(flow->computeRows(300).isEmpty());
    place(300);
}

TEST_F(FlowFixture, AChildEndingExactlyAtTheEdgeStaysInTheRow)
{
    QWidget* a = child(100, 30);
    QWidget* b = child(100, 30);
    // 100 + 8 + 100 = 208, so the second child ends exactly at the offered width.
    place(208);
    EXPECT_EQ(flow->computeRows(208).size(), 1);
    EXPECT_EQ(a->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(b->geometry(), QRect(108, 0, 100, 30));
    EXPECT_EQ(flow->sizeForWidth(208), QSize(208, 30));

    // One point less: the second child starts the next row at the leading edge.
    place(207);
    EXPECT_EQ(flow->computeRows(207).size(), 2);
    EXPECT_EQ(b->geometry(), QRect(0, 40, 100, 30));
    EXPECT_EQ(flow->sizeForWidth(207), QSize(100, 70));
    EXPECT_EQ(flow->heightForWidth(207), 70);
}

TEST_F(FlowFixture, AChildWiderThanTheOfferGetsARowOfItsOwnAtFullWidth)
{
    QWidget* small = child(50, 20);
    QWidget* wide = child(300, 20);
    QWidget* next = child(40, 20);
    place(200);
    EXPECT_EQ(small->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(wide->geometry(), QRect(0, 30, 300, 20));
    // Two rows of 20 and two gaps of 10 lie above, hence 60.
    EXPECT_EQ(next->geometry(), QRect(0, 60, 40, 20));
    // The report is the widest row, past the offer.
    EXPECT_EQ(flow->sizeForWidth(200), QSize(300, 80));
    EXPECT_EQ(flow->minimumSize().width(), 300);
}

TEST_F(FlowFixture, AnOpenWidthMakesOneRowAndANarrowOfferReportsLess)
{
    child(60, 20);
    child(80, 30);
    child(40, 22);
    EXPECT_EQ(flow->sizeHint(), QSize(60 + 8 + 80 + 8 + 40, 30));
    EXPECT_EQ(flow->sizeForWidth(1000), QSize(196, 30));
    EXPECT_TRUE(flow->hasHeightForWidth());
}

TEST_F(FlowFixture, ChildrenOfOneRowShareACentreLine)
{
    QWidget* text = child(40, 20);
    QWidget* chip = child(60, 30);
    place(400);
    // The row is as high as its tallest child, 30, so the 20-high one starts at (30 - 20) / 2 = 5.
    EXPECT_EQ(text->geometry(), QRect(0, 5, 40, 20));
    EXPECT_EQ(chip->geometry(), QRect(48, 0, 60, 30));
}

TEST_F(FlowFixture, RowsAreSpacedOnlyBetweenThemselves)
{
    child(100, 30);
    child(100, 22);
    const QList<CreateSentenceFlowRow> rows = flow->computeRows(150);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].width, 100);
    EXPECT_EQ(rows[0].height, 30);
    EXPECT_EQ(rows[1].height, 22);
    // 30 + 10 + 22 = 62: one gap for two rows, none above or below.
    EXPECT_EQ(flow->sizeForWidth(150).height(), 62);
}

TEST_F(FlowFixture, RowsAreRecomputedForEachPlacementAndHiddenChildrenTakeNoPlace)
{
    QWidget* a = child(100, 20);
    QWidget* hidden = child(100, 20);
    QWidget* b = child(100, 20);
    host.show();
    hidden->hide();
    place(208);
    // 100 + 8 = 108: the hidden child between them adds neither its width nor a second spacing.
    EXPECT_EQ(b->geometry().topLeft(), QPoint(108, 0));
    place(150);
    EXPECT_EQ(a->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(b->geometry().topLeft(), QPoint(0, 30));
    // Its own spacings, not the style's, and no margins.
    EXPECT_EQ(flow->horizontalSpacing(), 8);
    EXPECT_EQ(flow->verticalSpacing(), 10);
    EXPECT_EQ(flow->contentsMargins(), QMargins());
}
