#include "support/UiTest.h"
#include "ui/CircleColorButton.h"
#include "ui/SidewaysScrollRow.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace ovrin;

namespace {

// Counts the presses that reach a widget, its children's passed on included.
class PressesReaching : public QObject {
public:
    explicit PressesReaching(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        return false;
    }
};

// Ten round buttons, about 45 wide each, in a row 200 wide inside a window: the row shows four.
class SidewaysScrollRowTest : public test::UiTest {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        row = new SidewaysScrollRow;
        auto* content = new QWidget;
        auto* buttons = new QHBoxLayout(content);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(0);
        for (int i = 0; i < 10; ++i) {
            auto* button = new CircleColorButton(Qt::red);
            button->setObjectName(QStringLiteral("swatch%1").arg(i));
            button->setAccessibleName(QStringLiteral("Swatch %1").arg(i));
            button->setFocusPolicy(Qt::StrongFocus);
            buttons->addWidget(button);
            swatches << button;
        }
        buttons->addStretch(1);
        row->setContent(content);
        layout->addWidget(row);
        window->resize(width, 80);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }

    // Whether assistive technologies are told the swatch is off screen.
    static bool offscreen(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->state().offscreen; }

    static bool wheel(QWidget* target, QPoint angle)
    {
        const QPointF at = QPointF(target->rect().center());
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    static constexpr int width = 200;
    std::unique_ptr<QWidget> window;
    SidewaysScrollRow* row = nullptr;
    QList<QWidget*> swatches;
};

} // namespace

TEST_F(SidewaysScrollRowTest, KeepsItsContentWholeAndShowsAnArrowAtEachCutEdge)
{
    QScrollBar* bar = row->horizontalScrollBar();
    // Nothing is squeezed: the row scrolls over the content's natural width.
    EXPECT_EQ(row->widget()->width(), row->widget()->sizeHint().width());
    for (QWidget* swatch : swatches)
        EXPECT_EQ(swatch->width(), swatch->sizeHint().width());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_FALSE(row->backButton()->isVisible());
    EXPECT_TRUE(row->forwardButton()->isVisible());
    EXPECT_EQ(row->forwardButton()->objectName(), "scrollRightButton");
    EXPECT_EQ(row->forwardButton()->accessibleName(), "Scroll Right");
    EXPECT_EQ(row->backButton()->objectName(), "scrollLeftButton");
    EXPECT_EQ(row->backButton()->accessibleName(), "Scroll Left");

    // The arrow pages on to the end, where it goes and the one at the other edge shows.
    for (int i = 0; i < 10 && row->forwardButton()->isVisible(); ++i)
        click(row->forwardButton());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(row->forwardButton()->isVisible());
    EXPECT_TRUE(row->backButton()->isVisible());
    EXPECT_TRUE(row->isInView(swatches.last()));
    click(row->backButton());
    EXPECT_LT(bar->value(), bar->maximum());

    // Wide enough for all: no arrow at all.
    window->resize(600, 80);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_FALSE(row->backButton()->isVisible());
    EXPECT_FALSE(row->forwardButton()->isVisible());
}

// A scroll that reaches an end takes that end's arrow away: a click again where it was, anywhere
// across it, reaches no control, nor what lies behind the row, however often it comes. A row that
// is not cut keeps no room.
TEST_F(SidewaysScrollRowTest, AClickAgainWhereAnArrowWasReachesNothing)
{
    QScrollBar* bar = row->horizontalScrollBar();
    int clicks = 0;
    for (QWidget* swatch : std::as_const(swatches))
        QObject::connect(static_cast<QAbstractButton*>(swatch), &QAbstractButton::clicked, [&] { ++clicks; });
    // What the row does not take goes on to the window behind it.
    PressesReaching behind(window.get());
    const struct {
        const char* arrow;
        QAbstractButton* button;
        int from;
        int to;
    } ends[] = {{"forward", row->forwardButton(), bar->minimum(), bar->maximum()},
                {"back", row->backButton(), bar->maximum(), bar->minimum()}};
    for (const auto& end : ends) {
        for (const int across : {1, SidewaysScrollRow::fadeWidth / 2, SidewaysScrollRow::fadeWidth - 1}) {
            SCOPED_TRACE(std::string(end.arrow) + " arrow, " + std::to_string(across) + " across");
            clicks = 0;
            behind.count = 0;
            bar->setValue(end.from);
            ASSERT_TRUE(end.button->isVisible());
            const QRect edge = end.button->geometry();
            // Where the person clicks, counted from the row's outer edge, in the window.
            const int x = end.button == row->backButton() ? edge.left() + across : edge.right() - across;
            const QPoint place = row->mapTo(window.get(), QPoint(x, edge.center().y()));
            const auto click = [&] { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, place); };
            for (int page = 0; page < 20 && end.button->isVisible(); ++page)
                click();
            ASSERT_FALSE(end.button->isVisible());
            click();
            click();
            EXPECT_EQ(bar->value(), end.to);
            EXPECT_EQ(clicks, 0) << "a click meant for the arrow pressed a control";
            EXPECT_EQ(behind.count, 0) << "a click meant for the arrow went on behind the row";
        }
    }

    window->resize(600, 80);
    QApplication::processEvents();
    ASSERT_FALSE(row->forwardButton()->isVisible());
    EXPECT_EQ(swatches.first()->x(), 0);
}

TEST_F(SidewaysScrollRowTest, EitherWheelScrollsItAndPassesOnAtTheEnd)
{
    QScrollBar* bar = row->horizontalScrollBar();
    const struct {
        QPoint angle;
        int direction;
    } cases[] = {{{0, -120}, 1}, {{-120, 0}, 1}, {{0, 120}, -1}, {{120, 0}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle.x() * 1000 + c.angle.y());
        bar->setValue(bar->maximum() / 2);
        const int before = bar->value();
        // What a control ignores, as every button does, goes on to the row.
        EXPECT_TRUE(wheel(row->viewport(), c.angle));
        EXPECT_EQ((bar->value() - before) * c.direction > 0, true);
    }
    // At an end the wheel goes on to what holds the row.
    bar->setValue(0);
    EXPECT_FALSE(wheel(row->viewport(), QPoint(0, 120)));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SidewaysScrollRowTest, TabBringsAControlIntoViewAndAClickLeavesTheRowWhereItIs)
{
    QScrollBar* bar = row->horizontalScrollBar();
    ASSERT_FALSE(row->isInView(swatches[6]));
    swatches[5]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(swatches[5], Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), swatches[6]);
    EXPECT_TRUE(row->isInView(swatches[6]));
    QTest::keyClick(swatches[6], Qt::Key_Backtab);
    QTest::keyClick(swatches[5], Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), swatches[4]);
    EXPECT_TRUE(row->isInView(swatches[4]));

    // A press on a control partly in view keeps it under the pointer, so its release lands on it.
    bar->setValue(0);
    const auto cut = std::find_if(swatches.cbegin(), swatches.cend(), [&](QWidget* swatch) { return !row->isInView(swatch); });
    ASSERT_NE(cut, swatches.cend());
    QWidget* partly = *cut;
    ASSERT_TRUE(row->isInView(partly, false));
    QTest::mousePress(partly, Qt::LeftButton, {}, QPoint(4, 21));
    EXPECT_EQ(bar->value(), 0);
    QTest::mouseRelease(partly, Qt::LeftButton, {}, QPoint(4, 21));
}

TEST_F(SidewaysScrollRowTest, AssistiveTechnologiesAreToldWhichControlsAreOffScreen)
{
    QScrollBar* bar = row->horizontalScrollBar();
    // Wholly in view, under the fade at the cut edge, and past the edge.
    EXPECT_FALSE(offscreen(swatches[0]));
    EXPECT_FALSE(row->isInView(swatches[3]));
    EXPECT_TRUE(offscreen(swatches[3]));
    EXPECT_TRUE(offscreen(swatches[9]));
    bar->setValue(bar->maximum());
    EXPECT_TRUE(offscreen(swatches[0]));
    EXPECT_FALSE(offscreen(swatches[9]));

    // Otherwise the control reads as Qt's own button would.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(swatches[9]);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), "Swatch 9");
    ASSERT_TRUE(face->actionInterface());
    EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    int clicks = 0;
    QObject::connect(static_cast<QAbstractButton*>(swatches[9]), &QAbstractButton::clicked, [&] { ++clicks; });
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);

    // A button of the application outside any row is never off screen for it.
    CircleColorButton alone(Qt::blue, window.get());
    alone.move(-100, -100);
    alone.show();
    EXPECT_FALSE(offscreen(&alone));
}

// The arrows at the cut edges are in the row's accessible tree, named and pressable, so a
// screen reader (and a pointer guided by one) finds them while they are shown.
// Paging by the arrow its way brings every control wholly into view, whatever the row's width and
// the controls' widths (each narrower than the room between the arrows): no page passes over a
// control cut at its edge.
TEST_F(SidewaysScrollRowTest, TheArrowsBringEveryControlWhollyIntoView)
{
    const QList<int> widths = {70, 130, 83, 166, 60, 110, 150, 90};
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(8, 0, 8, 0);
    QList<QPushButton*> controls;
    for (const int width : widths) {
        auto* control = new QPushButton(QStringLiteral("%1").arg(width));
        control->setFixedWidth(width);
        layout->addWidget(control);
        controls << control;
    }
    row->setContent(content);
    for (int rowWidth = 160; rowWidth <= 420; rowWidth += 13) {
        window->resize(rowWidth, 80);
        QApplication::processEvents();
        for (QPushButton* control : std::as_const(controls)) {
            // One wider than the room between the arrows is never shown whole.
            if (control->width() > row->viewport()->width() - 2 * SidewaysScrollRow::fadeWidth)
                continue;
            SCOPED_TRACE(("a row " + std::to_string(row->viewport()->width()) + " wide, the control " +
                          std::to_string(control->width()) + " wide").c_str());
            for (const int start : {row->horizontalScrollBar()->minimum(), row->horizontalScrollBar()->maximum()}) {
                row->horizontalScrollBar()->setValue(start);
                for (int page = 0; page < 20 && !row->isInView(control); ++page) {
                    const QPoint centre = control->mapTo(row, control->rect().center());
                    QAbstractButton* arrow = centre.x() < row->width() / 2 ? row->backButton() : row->forwardButton();
                    ASSERT_TRUE(arrow->isVisible()) << "no arrow shown its way";
                    click(arrow);
                }
                EXPECT_TRUE(row->isInView(control));
            }
        }
    }
}

TEST_F(SidewaysScrollRowTest, TheArrowsAreInTheAccessibleTreeWhileShown)
{
    const auto arrowsInTree = [&] {
        QStringList names;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            if (child->role() == QAccessible::Button && !child->state().invisible)
                names << child->text(QAccessible::Name);
            EXPECT_EQ(face->indexOfChild(child), i);
            EXPECT_EQ(child->parent()->object(), row);
        }
        return names;
    };
    QScrollBar* bar = row->horizontalScrollBar();
    EXPECT_EQ(arrowsInTree(), QStringList{"Scroll Right"});
    bar->setValue(bar->maximum() / 2);
    EXPECT_EQ(arrowsInTree(), (QStringList{"Scroll Left", "Scroll Right"}));
    bar->setValue(bar->maximum());
    EXPECT_EQ(arrowsInTree(), QStringList{"Scroll Left"});

    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(row->backButton());
    back->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() < bar->maximum(); }));
}
