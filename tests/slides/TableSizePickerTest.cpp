/*
 * Checks how the size picker turns pointer positions and keys into a table size, and when it
 * reports that size. Moving only changes the size shown; a report comes from a release after a
 * press on a cell, or from a confirming key. Cells are addressed from zero, while the sizes shown
 * and reported count from one. The callback appends to a list, so a missing or doubled report
 * shows up.
 */
#include "slides/TableSizePicker.h"

#include "ToolbarFixtures.h"

#include <QMouseEvent>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class TableSizePickerTest : public UiTest {
protected:
    // Opens at 3 by 3 in a grid of 6 rows and 8 columns, with cells of 24 and gaps of 2. The
    // callback writes to reports, which is declared before picker and so exists first.
    TableSizePickerTest()
        : picker([this](int rows, int columns) { reports.append({rows, columns}); }, 3, 3, 6, 8, 24, 2)
    {
        picker.show();
    }

    QPointF centreOf(int row, int column) const { return picker.cellRect(row, column).center(); }
    // Built by hand so that a move can carry held buttons, which is how a drag differs from plain
    // pointing. sendEvent delivers it before returning.
    void move(QPointF at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, at, picker.mapToGlobal(at), Qt::NoButton, buttons, {});
        QApplication::sendEvent(&picker, &event);
    }
    void press(QPointF at) { QTest::mousePress(&picker, Qt::LeftButton, {}, at.toPoint()); }
    void release(QPointF at) { QTest::mouseRelease(&picker, Qt::LeftButton, {}, at.toPoint()); }
    QString size() const { return picker.sizeText(); }

    QList<std::pair<int, int>> reports;
    TableSizePicker picker;
};

TEST_F(TableSizePickerTest, OpensAtThreeByThreeAndFollowsThePointer)
{
    EXPECT_EQ(size(), QStringLiteral("3 × 3"));
    // Eight cells and seven gaps make 8 * 24 + 7 * 2 = 206; the other 24 is width outside the
    // cells.
    EXPECT_EQ(picker.sizeHint(), QSize(206 + 24, picker.sizeHint().height()));
    move(centreOf(0, 0));
    EXPECT_EQ(size(), QStringLiteral("1 × 1"));
    move(centreOf(5, 7));
    EXPECT_EQ(size(), QStringLiteral("6 × 8"));
    // Out of the grid: the size stays.
    move(QPointF(1, 1));
    move(QPointF(picker.width() - 1, picker.height() - 1));
    EXPECT_EQ(size(), QStringLiteral("6 × 8"));
    // A gap belongs to the cell before it, so crossing it changes nothing.
    const QRectF cell = picker.cellRect(1, 1);
    // One pixel past the corner of cell (1, 1) lies within the gap of 2, so the size is still 2 ×
    // 2.
    move(QPointF(cell.right() + 1, cell.bottom() + 1));
    EXPECT_EQ(size(), QStringLiteral("2 × 2"));
    EXPECT_TRUE(reports.isEmpty()) << "pointing chooses nothing";
    snapshot(&picker, QStringLiteral("slides-table-size-picker"));
}

TEST_F(TableSizePickerTest, EachClickReportsOnceWithTheCellItBeganOn)
{
    const struct {
        int row, column;
    } cases[] = {{1, 2}, {5, 7}, {0, 0}};
    for (const auto& c : cases) {
        reports.clear();
        press(centreOf(c.row, c.column));
        EXPECT_TRUE(reports.isEmpty()) << "nothing before the release";
        release(centreOf(c.row, c.column));
        EXPECT_EQ(reports, (QList<std::pair<int, int>>{{c.row + 1, c.column + 1}}));
    }
}

TEST_F(TableSizePickerTest, APressDraggedElsewhereKeepsItsCell)
{
    press(centreOf(1, 2));
    move(centreOf(4, 6), Qt::LeftButton);
    // The press fixed the size at 2 × 3; following the drag to (4, 6) would have shown 5 × 7.
    EXPECT_EQ(size(), QStringLiteral("2 × 3"));
    release(centreOf(4, 6));
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{{2, 3}}));
    // A press outside the grid chooses nothing.
    reports.clear();
    // This point lies outside the cells, so no choice has begun and the release over a cell has
    // nothing to report.
    press(QPointF(1, 1));
    release(centreOf(0, 0));
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace

// From the keys the picker is a grid: the arrows move the highlighted corner within it, and
// Return, Enter or Space reports the size shown; Tab stays on the picker.
TEST_F(TableSizePickerTest, TheArrowsPickTheSizeAndReturnOrSpaceReportsIt)
{
    EXPECT_EQ(picker.focusPolicy(), Qt::StrongFocus);
    // All cases start from 3 × 3, rows first. Three Lefts would reach 0 columns and stop at 1;
    // four Downs would reach 7 rows and stop at 6.
    const struct {
        const char* name;
        QList<Qt::Key> keys;
        const char* shown;
    } cases[] = {
        {"right and down", {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, "5 × 4"},
        {"left and up to one cell", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "1 × 1"},
        {"kept within the grid", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right,
                                  Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "6 × 8"},
        {"Tab changes nothing", {Qt::Key_Tab}, "3 × 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Qt::Key confirm : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            // A new picker for each confirming key, so that the arrows start from 3 × 3 again.
            TableSizePicker fresh([this](int rows, int columns) { reports.append({rows, columns}); }, 3, 3, 6, 8, 24, 2);
            reports.clear();
            for (const Qt::Key key : c.keys)
                QTest::keyClick(&fresh, key);
            EXPECT_EQ(fresh.sizeText(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(reports.isEmpty()) << "moving chooses nothing";
            QTest::keyClick(&fresh, confirm);
            EXPECT_EQ(reports, (QList<std::pair<int, int>>{{fresh.highlightedRows(), fresh.highlightedColumns()}}));
        }
    }
}
