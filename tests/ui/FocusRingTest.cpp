#include "support/Snapshot.h"
#include "support/UiTest.h"
#include "ui/ButtonStyles.h"
#include "ui/FocusIndicator.h"
#include "ui/FocusRing.h"
#include "ui/SelectorView.h"
#include "ui/SidewaysScrollRow.h"
#include "ui/ToggleSwitch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class FocusRingTest : public test::UiTest {};

// A control in a plain grey box, such as a library's category row: nothing of the ring's colour.
class Row : public QAbstractButton {
public:
    explicit Row(int height = 40)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(225, 225, 225)); }
};

struct Sides {
    double top = 0, bottom = 0, left = 0, right = 0;
};

// How much of each side of `shape` (a rectangle in the window's coordinates) a ring runs
// along, within a few pixels of the edge on either side, the corners left out: 0 to 1.
Sides ringAlong(QWidget* window, const QRectF& shape, const QString& name, double corner = 10, double sideCorner = -1)
{
    QCoreApplication::processEvents();
    const QImage image = test::snapshot(window, name);
    const double ratio = image.devicePixelRatio();
    const auto covered = [&](const QRectF& band, bool horizontal) {
        const QRect pixels = QRectF(band.topLeft() * ratio, band.size() * ratio).toAlignedRect() & image.rect();
        const int length = horizontal ? pixels.width() : pixels.height();
        const int across = horizontal ? pixels.height() : pixels.width();
        int hits = 0;
        for (int along = 0; along < length; ++along)
            for (int step = 0; step < across; ++step) {
                const QPoint at = horizontal ? pixels.topLeft() + QPoint(along, step) : pixels.topLeft() + QPoint(step, along);
                if (test::isRingColour(image.pixelColor(at))) {
                    ++hits;
                    break;
                }
            }
        return length > 0 ? double(hits) / length : 0.0;
    };
    const double reach = 3.5;
    if (sideCorner < 0)
        sideCorner = corner;
    const QRectF inner = shape.adjusted(corner, sideCorner, -corner, -sideCorner);
    return {covered(QRectF(inner.left(), shape.top() - reach, inner.width(), 2 * reach), true),
            covered(QRectF(inner.left(), shape.bottom() - reach, inner.width(), 2 * reach), true),
            covered(QRectF(shape.left() - reach, inner.top(), 2 * reach, inner.height()), false),
            covered(QRectF(shape.right() - reach, inner.top(), 2 * reach, inner.height()), false)};
}

void expectWhole(const Sides& sides, const char* what)
{
    EXPECT_GE(sides.top, 0.9) << what << ": the ring's top";
    EXPECT_GE(sides.bottom, 0.9) << what << ": the ring's bottom";
    EXPECT_GE(sides.left, 0.9) << what << ": the ring's left side";
    EXPECT_GE(sides.right, 0.9) << what << ": the ring's right side";
}

// Pixels of the ring's colour in a part of the window (in its coordinates).
int ringPixelsIn(QWidget* window, const QRect& part)
{
    QCoreApplication::processEvents();
    return test::ringPixels(window->grab().toImage(), part);
}

QRectF rectIn(QWidget* window, const QWidget* widget, const QRectF& part)
{
    return part.translated(widget->mapTo(window, QPoint(0, 0)));
}

// Tab, from whatever has the keys, until `target` has them.
void tabTo(QWidget* target)
{
    for (int press = 0; press < 12 && QApplication::focusWidget() != target; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), target);
}

} // namespace

// The ring is drawn by the window, so the parents of a control do not cut it: a switch whose
// track fills its own frame, a row as wide as the list it sits in, a button at the window's
// edge. Where the window or a scroll area leaves no room outside, the ring runs inside the
// control's edge there, whole.
TEST_F(FocusRingTest, AtEveryPixelRatioTheRingIsWholeWhereTheControlsParentsLeaveNoRoom)
{
    QWidget window;
    window.resize(360, 320);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 0, 0);
    column->setSpacing(16);
    auto* start = new QPushButton(QStringLiteral("Start"));
    column->addWidget(start, 0, Qt::AlignLeft);

    // A settings row: the switch's track fills the switch's height and ends at its right edge.
    auto* settingRow = new QWidget;
    auto* settingLayout = new QHBoxLayout(settingRow);
    settingLayout->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new ToggleSwitch(QStringLiteral("Show tips"));
    settingLayout->addWidget(toggle);
    settingRow->setFixedWidth(200);
    column->addWidget(settingRow, 0, Qt::AlignLeft);

    // A list whose rows are as wide as it.
    auto* list = new QScrollArea;
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setFixedSize(200, 110);
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(12);
    auto* firstRow = new Row;
    auto* secondRow = new Row;
    rowsLayout->addWidget(firstRow);
    rowsLayout->addWidget(secondRow);
    rowsLayout->addStretch(1);
    list->setWidget(rows);
    column->addWidget(list, 0, Qt::AlignLeft);

    column->addStretch(1);
    // A bar along the window's bottom, from edge to edge.
    auto* edge = new Row(30);
    edge->setParent(&window);
    edge->setGeometry(0, window.height() - 30, window.width(), 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::OtherFocusReason);

    tabTo(toggle);
    ASSERT_EQ(FocusIndicator::ringedWidget(), toggle);
    const FocusRing::Outline track = static_cast<const FocusRing::Shaped*>(toggle)->focusRingOutline();
    ASSERT_EQ(track.rect.right(), toggle->width()) << "the track ends at the switch's edge";
    // A capsule: its sides are the middles of its round ends.
    expectWhole(ringAlong(&window, rectIn(&window, toggle, track.rect), QStringLiteral("ring-switch"), track.radius + 2,
                          track.rect.height() / 2 - 2),
                "a switch");

    tabTo(firstRow);
    ASSERT_EQ(firstRow->width(), list->viewport()->width());
    expectWhole(ringAlong(&window, rectIn(&window, firstRow, firstRow->rect()), QStringLiteral("ring-row")), "a full-width row");

    tabTo(start);
    QTest::keyClick(start, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), edge);
    const QRectF bar = rectIn(&window, edge, edge->rect());
    expectWhole(ringAlong(&window, bar, QStringLiteral("ring-edge")), "a bar at the window's edges");
}

// The ring follows its control as the list holding it scrolls, and only the list's visible
// part cuts it: scrolled half out of view, the part out of view goes and nothing of it shows
// over what lies around the list. When the control hides, the ring goes; a click stops it,
// and when its control shows again, no ring comes back with it.
TEST_F(FocusRingTest, AtEveryPixelRatioTheRingFollowsItsControlAndIsCutOnlyByTheVisiblePartOfItsList)
{
    QWidget window;
    window.resize(320, 360);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* start = new QPushButton(QStringLiteral("Start"));
    column->addWidget(start, 0, Qt::AlignLeft);
    auto* list = new QScrollArea;
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setFixedHeight(150);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(20);
    QList<Row*> all;
    for (int i = 0; i < 6; ++i) {
        all << new Row(50);
        rows->addWidget(all.last());
    }
    list->setWidget(content);
    column->addWidget(list);
    column->addStretch(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::OtherFocusReason);

    Row* row = all[1];
    tabTo(row);
    // Tab brings nothing into view here: the list scrolls by itself.
    list->verticalScrollBar()->setValue(row->y() - 20);
    expectWhole(ringAlong(&window, rectIn(&window, row, row->rect()), QStringLiteral("ring-scrolled")), "a row scrolled");

    list->verticalScrollBar()->setValue(row->y() + row->height() / 2);
    const Sides half = ringAlong(&window, rectIn(&window, row, row->rect()), QStringLiteral("ring-half-out"));
    EXPECT_GE(half.bottom, 0.9) << "the side in view";
    EXPECT_EQ(half.top, 0) << "the side scrolled out of view";
    const QRect viewport(list->viewport()->mapTo(&window, QPoint(0, 0)), list->viewport()->size());
    const QImage image = window.grab().toImage();
    const double ratio = image.devicePixelRatio();
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += !viewport.contains(QPointF(x / ratio, y / ratio).toPoint()) && test::isRingColour(image.pixelColor(x, y));
    EXPECT_EQ(outside, 0) << "no ring shows outside the list's visible part";

    // The row moves within the list (a row above it goes); the ring goes with it.
    list->verticalScrollBar()->setValue(0);
    const int before = row->mapTo(&window, QPoint(0, 0)).y();
    all[0]->hide();
    // The list lays itself out again later, and the ring follows once the row has moved.
    const auto* layer = window.findChild<QWidget*>(QStringLiteral("focusRing"));
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect moved = rectIn(&window, row, row->rect()).toRect();
            return moved.y() < before && layer->geometry().contains(moved);
        },
        10000));
    expectWhole(ringAlong(&window, rectIn(&window, row, row->rect()), QStringLiteral("ring-moved")), "a row that moved");

    // The ring goes with its list; a click stops it, and when the list shows again none comes back.
    const QRect around = viewport.adjusted(-4, -4, 4, 4);
    list->hide();
    EXPECT_NE(FocusIndicator::ringedWidget(), row);
    EXPECT_EQ(ringPixelsIn(&window, around), 0) << "the ring goes with its control";
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(300, 340));
    list->show();
    row->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);
    EXPECT_EQ(ringPixelsIn(&window, around), 0) << "no ring after the click, once the row shows again";
}

// A ring given up for a control that draws its own is let go of: a bordered button reached
// by Tab after a prominent one, then two clicks on the tabs that hide and show their page,
// and neither button shows a ring.
TEST_F(FocusRingTest, AControlTheRingLeftShowsNoRingWhenItShowsAgain)
{
    QTabWidget tabs;
    auto* account = new QWidget;
    auto* buttons = new QHBoxLayout(account);
    auto* prominent = new QPushButton(QStringLiteral("Edit"));
    ButtonStyles::apply(prominent, ButtonStyles::Kind::borderedProminent);
    auto* bordered = new QPushButton(QStringLiteral("Shuffle"));
    buttons->addWidget(prominent);
    buttons->addWidget(bordered);
    tabs.addTab(account, QStringLiteral("Account"));
    tabs.addTab(new QLabel(QStringLiteral("General")), QStringLiteral("General"));
    tabs.resize(320, 200);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
    prominent->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(prominent, Qt::Key_Backtab);
    tabTo(prominent);
    ASSERT_EQ(FocusIndicator::ringedWidget(), prominent);
    tabTo(bordered);
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr) << "the bordered button draws its own ring";

    QTabBar* bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_TRUE(prominent->isVisible());
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);
    const QImage image = test::snapshot(&tabs, QStringLiteral("no-ring-after-clicks"));
    const QRect around = QRect(prominent->mapTo(&tabs, QPoint(0, 0)), prominent->size()).adjusted(-4, -4, 4, 4);
    const QRect button = around.adjusted(4, 4, -4, -4);
    const double ratio = image.devicePixelRatio();
    int ring = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint at = QPointF(x / ratio, y / ratio).toPoint();
            ring += around.contains(at) && !button.contains(at) && test::isRingColour(image.pixelColor(x, y));
        }
    EXPECT_EQ(ring, 0) << "no ring round the prominent button";
}

// A list shows its focus on its current row, never round its frame, and the ring follows
// the row the arrows make current; a tab bar shows it on its current tab.
TEST_F(FocusRingTest, AtEveryPixelRatioAListAndATabBarShowTheFocusOnTheirCurrentItem)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* start = new QPushButton(QStringLiteral("Start"));
    auto* list = new QListWidget;
    for (const char* text : {"Presentations", "Themes", "Story Blocks", "Talks"})
        list->addItem(QString::fromLatin1(text));
    list->setFixedHeight(160);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("One")), QStringLiteral("General"));
    tabs->addTab(new QLabel(QStringLiteral("Two")), QStringLiteral("Account"));
    tabs->addTab(new QLabel(QStringLiteral("Three")), QStringLiteral("Director"));
    column->addWidget(start, 0, Qt::AlignLeft);
    column->addWidget(list);
    column->addWidget(tabs);
    window.resize(360, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::OtherFocusReason);

    tabTo(list);
    ASSERT_EQ(FocusIndicator::ringedWidget(), list);
    const auto row = [&](int index) {
        const QRect shown = list->visualRect(list->model()->index(index, 0));
        return rectIn(&window, list->viewport(), shown);
    };
    ASSERT_EQ(list->currentRow(), 0);
    expectWhole(ringAlong(&window, row(0), QStringLiteral("ring-list-row"), 6), "the list's current row");
    const QRectF frame = rectIn(&window, list, list->rect());
    const Sides aroundFrame = ringAlong(&window, frame, QStringLiteral("ring-list-frame"));
    EXPECT_EQ(aroundFrame.bottom, 0) << "no ring along the list's frame";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    expectWhole(ringAlong(&window, row(2), QStringLiteral("ring-list-arrows"), 6), "the row the arrows made current");
    EXPECT_LT(ringAlong(&window, row(0), QStringLiteral("ring-list-left")).top, 0.1) << "the ring left the first row";

    QTabBar* bar = tabs->tabBar();
    tabTo(bar);
    ASSERT_EQ(FocusIndicator::ringedWidget(), bar);
    const QRectF current = rectIn(&window, bar, QRectF(bar->tabRect(bar->currentIndex())).adjusted(2, 3, -2, -3));
    expectWhole(ringAlong(&window, current, QStringLiteral("ring-tab"), 8), "the current tab");
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_EQ(bar->currentIndex(), 1);
    const QRectF next = rectIn(&window, bar, QRectF(bar->tabRect(1)).adjusted(2, 3, -2, -3));
    expectWhole(ringAlong(&window, next, QStringLiteral("ring-tab-next"), 8), "the tab made current");
}

// A control whose bezel draws its ring (a selector's menu button, drawn as a bordered button)
// shows that one ring alone, not a second one from the window round it.
TEST_F(FocusRingTest, AControlThatDrawsItsOwnRingGetsNoSecond)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* start = new QPushButton(QStringLiteral("Start"));
    auto* selector = new SelectorView(QStringLiteral("Autosave Duration"), QStringLiteral("Select"), std::nullopt,
                                      {SelectorOption::make(QStringLiteral("30 seconds"))});
    column->addWidget(start, 0, Qt::AlignLeft);
    column->addWidget(selector);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::OtherFocusReason);
    auto* button = selector->findChild<QWidget*>(QStringLiteral("selectorMenuButton"));
    ASSERT_NE(button, nullptr);
    tabTo(button);
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr) << "no ring of the window round the menu button";
    const QRect shape(button->mapTo(&window, QPoint(0, 0)), button->size());
    EXPECT_EQ(ringPixelsIn(&window, shape.adjusted(-4, -4, 4, 4)) - ringPixelsIn(&window, shape), 0)
        << "nothing of a ring outside the button";
    EXPECT_GT(ringPixelsIn(&window, shape), shape.width()) << "the button's own ring";
}

// In a row that scrolls sideways to bring the control Tab reached into view, the ring goes
// with the control and is whole, though the row is no taller than its controls; the row
// scrolling under the ring does not move the ring's own place again and again.
TEST_F(FocusRingTest, AtEveryPixelRatioTheRingFollowsAControlItsSidewaysRowBringsIntoView)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* start = new QPushButton(QStringLiteral("Start"));
    auto* row = new SidewaysScrollRow;
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    QList<Row*> cards;
    for (int i = 0; i < 8; ++i) {
        cards << new Row(40);
        cards.last()->setFixedWidth(90);
        line->addWidget(cards.last());
    }
    row->setContent(content);
    column->addWidget(start, 0, Qt::AlignLeft);
    column->addWidget(row);
    column->addStretch(1);
    window.resize(360, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start->setFocus(Qt::OtherFocusReason);

    Row* far = cards[6];
    ASSERT_FALSE(row->isInView(far));
    for (Row* card : std::as_const(cards)) {
        tabTo(card);
        if (card == far)
            break;
    }
    ASSERT_TRUE(row->isInView(far));
    ASSERT_EQ(FocusIndicator::ringedWidget(), far);
    ASSERT_EQ(far->height(), row->viewport()->height()) << "no room above and below the card";
    expectWhole(ringAlong(&window, rectIn(&window, far, far->rect()), QStringLiteral("ring-sideways")), "a card scrolled into view");
}

// A control that takes the keys out of view is scrolled into view, also when the keys come
// from outside its list (Qt scrolls only for Tab within it); one the keys come back to when
// its window is active again stays where the person scrolled.
TEST_F(FocusRingTest, AControlThatTakesTheKeysIsScrolledIntoView)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* start = new QPushButton(QStringLiteral("Start"));
    auto* list = new QScrollArea;
    list->setWidgetResizable(true);
    list->setFixedHeight(120);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    QList<Row*> all;
    for (int i = 0; i < 8; ++i) {
        all << new Row(50);
        rows->addWidget(all.last());
    }
    list->setWidget(content);
    column->addWidget(start);
    column->addWidget(list);
    window.resize(300, 220);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto inView = [&](const QWidget* row) {
        return list->viewport()->rect().contains(QRect(row->mapTo(list->viewport(), QPoint(0, 0)), row->size()));
    };
    ASSERT_FALSE(inView(all[6]));

    start->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(start, Qt::Key_Backtab);
    all[6]->setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(inView(all[6])) << "taken by a key from outside the list";

    list->verticalScrollBar()->setValue(0);
    start->setFocus(Qt::OtherFocusReason);
    all[7]->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "the keys come back with the window";
}

// A window that shows no focus (what an audience sees) shows no ring of any kind, wherever
// the keys go in it: neither the window's ring round a control nor one a control draws itself.
TEST_F(FocusRingTest, AWindowThatShowsNoFocusShowsNoRingOfAnyKind)
{
    for (const bool showsNoFocus : {false, true}) {
        SCOPED_TRACE(showsNoFocus ? "shows no focus" : "an ordinary window");
        QWidget window;
        FocusIndicator::setShowsNoFocus(&window, showsNoFocus);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        auto* row = new Row;
        auto* button = new QPushButton(QStringLiteral("Next"));
        auto* toggle = new ToggleSwitch(QStringLiteral("Loop"));
        column->addWidget(row);
        column->addWidget(button, 0, Qt::AlignLeft);
        column->addWidget(toggle, 0, Qt::AlignLeft);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        row->setFocus(Qt::OtherFocusReason);
        for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(toggle), static_cast<QWidget*>(row)}) {
            tabTo(control);
            const int ring = ringPixelsIn(&window, window.rect());
            if (showsNoFocus)
                EXPECT_EQ(ring, 0) << control->metaObject()->className();
            else
                EXPECT_GT(ring, control->width()) << control->metaObject()->className();
        }
    }
}
