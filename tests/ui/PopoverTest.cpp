#include "ui/Popover.h"

#include "support/UiTest.h"
#include "ui/ButtonStyles.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class PopoverTest : public test::UiTest {
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        anchor = new QPushButton(QStringLiteral("Theme"), &window);
        anchor->setObjectName(QStringLiteral("anchor"));
        anchor->setGeometry(260, 20, 80, 28);
        other = new QPushButton(QStringLiteral("Elsewhere"), &window);
        other->setGeometry(20, 300, 100, 28);
        window.show();
        QApplication::processEvents();
        popover = new Popover(anchor);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(QStringLiteral("Theme colours")));
        picker = new QPushButton(QStringLiteral("Custom colour…"));
        ButtonStyles::apply(picker, ButtonStyles::Kind::bordered);
        layout->addWidget(picker);
        content->setFixedSize(220, 120);
        popover->setContent(content);
        popover->setOpenChanged([this](bool open) { reports.append(open); });
        // The anchor opens it, as a toolbar button would; a click that closed it is consumed.
        QObject::connect(anchor, &QPushButton::clicked, popover, [this] { popover->open(); });
    }
    void TearDown() override { delete popover; }

    QWidget window;
    QPushButton* anchor = nullptr;
    QPushButton* other = nullptr;
    QPushButton* picker = nullptr;
    Popover* popover = nullptr;
    QList<bool> reports;
};

} // namespace

TEST_F(PopoverTest, OpensBesideItsAnchorInsideTheScreen)
{
    QTest::mouseClick(anchor, Qt::LeftButton);
    ASSERT_TRUE(popover->isOpen());
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(reports, (QList<bool>{true}));
    const QRect panel = popover->geometry().adjusted(popover->shadowMargin(), popover->shadowMargin(), -popover->shadowMargin(), -popover->shadowMargin());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_EQ(panel.top(), anchorRect.bottom() + 1 + Popover::gap);
    EXPECT_NEAR(panel.center().x(), anchorRect.center().x(), 1);
    EXPECT_TRUE(anchor->screen()->availableGeometry().contains(panel));
    EXPECT_NE(popover->windowType(), Qt::Popup);
    test::snapshot(popover, QStringLiteral("popover"));

    // Near the screen's edge it stays inside the screen.
    popover->close();
    const QRect screen = anchor->screen()->availableGeometry();
    window.move(screen.right() - 330, screen.bottom() - 80);
    QApplication::processEvents();
    popover->open();
    const QRect moved = popover->geometry().adjusted(popover->shadowMargin(), popover->shadowMargin(), -popover->shadowMargin(), -popover->shadowMargin());
    EXPECT_TRUE(screen.contains(moved)) << moved.x() << "," << moved.y() << " " << moved.width() << "x" << moved.height();
    // No room below: it opens above the anchor.
    EXPECT_LT(moved.bottom(), anchor->mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(PopoverTest, KeepsToItsAnchorWhenTheWindowMovesOrTheAnchorShifts)
{
    popover->open();
    // The panel's top edge and centre, and where they belong: below the anchor, centred on it.
    const auto placed = [this] {
        const int margin = popover->shadowMargin();
        const QRect panel = popover->geometry().adjusted(margin, margin, -margin, -margin);
        return QPoint(panel.center().x(), panel.top());
    };
    const auto wanted = [this] {
        const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        return QPoint(anchorRect.center().x(), anchorRect.bottom() + 1 + Popover::gap);
    };
    ASSERT_LE((placed() - wanted()).manhattanLength(), 1);
    const QPoint before = placed();

    window.move(window.pos() + QPoint(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return placed() != before; }, 5000)) << "the popover stayed behind its window";
    EXPECT_LE((placed() - wanted()).manhattanLength(), 1);

    anchor->move(anchor->pos() + QPoint(-100, 50));
    QApplication::processEvents();
    EXPECT_LE((placed() - wanted()).manhattanLength(), 1);
    EXPECT_TRUE(popover->isOpen());
}

TEST_F(PopoverTest, ClosesOnAClickOutsideAndOnEscapeWithOneReportEach)
{
    popover->open();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(reports, (QList<bool>{true, false}));

    popover->open();
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));

    // A click inside does not close it; close() does, once.
    popover->open();
    QTest::mouseClick(picker, Qt::LeftButton);
    EXPECT_TRUE(popover->isOpen());
    popover->close();
    popover->close();
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false, true, false}));
}

TEST_F(PopoverTest, APressOnItsAnchorClosesItWithoutReopening)
{
    QTest::mouseClick(anchor, Qt::LeftButton);
    ASSERT_TRUE(popover->isOpen());
    QTest::mouseClick(anchor, Qt::LeftButton);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    QTest::mouseClick(anchor, Qt::LeftButton);
    EXPECT_TRUE(popover->isOpen());
}

TEST_F(PopoverTest, StaysOpenWhileAColourDialogOpenedFromItIsUp)
{
    popover->open();
    auto* dialog = new QColorDialog(Qt::red, popover->content());
    dialog->setOption(QColorDialog::NoButtons);
    dialog->open();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(popover->isOpen());
    // Working in the dialog leaves the popover open.
    QWidget* inside = dialog->childAt(dialog->rect().center());
    QTest::mouseClick(inside ? inside : dialog, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(popover->isOpen());
    dialog->close();
    QApplication::processEvents();
    EXPECT_TRUE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true}));
    delete dialog;
}

TEST_F(PopoverTest, ClosesWhenItsWindowHidesAndWhenTheApplicationIsInactive)
{
    popover->open();
    window.hide();
    EXPECT_FALSE(popover->isOpen());
    window.show();
    popover->open();
    ASSERT_TRUE(popover->isOpen());
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));
}
