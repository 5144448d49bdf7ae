/*
 * Checks the menu button of a content block: moving a block through its menu, which moves are
 * disabled at the ends, how the keys travel inside the menu, the colour the button draws in, and
 * that a press on it does not count as a press on the block. The fixture starts a slide of three
 * blocks, remembers their ids in the starting order and counts presentationChanged signals, so a
 * test can compare the order after a move and see how many writes it took. Buttons are either
 * built directly on the view models or, once the host is shown, taken from a block's view.
 */
#include "canvas/ContentBlockControlButton.h"
#include "canvas/ContentBlockView.h"
#include "ui/Popover.h"

#include "CanvasFixtures.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QToolButton>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class BlockMenu : public CanvasTest {
protected:
    // A test may call this again midway: the ids are read from the new slide and the signal is
    // connected anew, but `writes` keeps its value and has to be cleared by the caller.
    void SetUp() override
    {
        start({textBlock(BlockType::h1, QStringLiteral("A")), textBlock(BlockType::body, QStringLiteral("B")),
               textBlock(BlockType::body, QStringLiteral("C"))});
        ids = {slide().blocks[0].id(), slide().blocks[1].id(), slide().blocks[2].id()};
        connect();
    }

    // Called after start, so nothing that start itself signals is counted. The lambda has no
    // receiver object, so the connection lasts as long as the sender does.
    void connect()
    {
        QObject::connect(presentationViewModel.get(), &PresentationViewModel::presentationChanged,
                         [this] { ++writes; });
    }

    QList<QUuid> order() const
    {
        // Hides the fixture's list of the same name, which keeps the starting order for
        // comparison.
        QList<QUuid> ids;
        for (const ContentBlock& block : slide().blocks)
            ids.append(block.id());
        return ids;
    }

    // The index refers to the starting order: after a move, button(1) is still for the block that
    // began second.
    std::unique_ptr<ContentBlockControlButton> button(qsizetype index)
    {
        return std::make_unique<ContentBlockControlButton>(ids[index], presentationViewModel->selectedSlideBinding(),
                                                           *slideViewModel, *presentationViewModel);
    }

    // findChild gives null when neither name nor type matches, so the object names set in the menu
    // and those asked for here have to stay the same.
    QToolButton* entry(ContentBlockControlButton& control, const char* name) const
    {
        return control.menu()->content()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    QList<QUuid> ids;
    int writes = 0;
};

TEST_F(BlockMenu, MovesUpAndDownClosingTheMenuAndWritingOnce)
{
    auto b = button(1);
    b->show();
    // A real click opens the menu here, and setShowMenu opens it in the second half, so both ways
    // in are covered.
    QTest::mouseClick(b.get(), Qt::LeftButton);
    ASSERT_TRUE(b->showMenu());
    EXPECT_TRUE(entry(*b, "moveUpButton")->isEnabled());
    EXPECT_TRUE(entry(*b, "moveDownButton")->isEnabled());
    entry(*b, "moveUpButton")->click();
    // The second block goes before the first: A B C becomes B A C.
    EXPECT_EQ(order(), (QList<QUuid>{ids[1], ids[0], ids[2]}));
    EXPECT_FALSE(b->showMenu());
    EXPECT_EQ(writes, 1);

    // The button was built on the current view models, so it goes before SetUp starts a slide
    // again.
    b.reset();
    SetUp();
    // Cleared after SetUp, so that the count below is of the second move alone.
    writes = 0;
    auto again = button(1);
    again->show();
    again->setShowMenu(true);
    entry(*again, "moveDownButton")->click();
    EXPECT_EQ(order(), (QList<QUuid>{ids[0], ids[2], ids[1]}));
    EXPECT_FALSE(again->showMenu());
    EXPECT_EQ(writes, 1);
}

TEST_F(BlockMenu, EndsDisableTheirMoveAndAnUnknownBlockStillWritesOnce)
{
    auto first = button(0);
    first->show();
    first->setShowMenu(true);
    EXPECT_FALSE(entry(*first, "moveUpButton")->isEnabled());
    EXPECT_TRUE(entry(*first, "moveDownButton")->isEnabled());
    first->setShowMenu(false);

    auto last = button(2);
    last->show();
    last->setShowMenu(true);
    EXPECT_TRUE(entry(*last, "moveUpButton")->isEnabled());
    EXPECT_FALSE(entry(*last, "moveDownButton")->isEnabled());
    last->setShowMenu(false);

    ContentBlockControlButton stranger(QUuid::createUuid(), presentationViewModel->selectedSlideBinding(),
                                       *slideViewModel, *presentationViewModel);
    // No block has this id, so nothing can move. The single write counted below also shows that
    // opening and closing the two menus above wrote nothing.
    stranger.moveUp();
    EXPECT_EQ(order(), ids);
    EXPECT_EQ(writes, 1) << "the unchanged slide is still written back";
}

// Opened by Return or Space on the handle, the menu hands the keys to its first enabled item,
// and the arrows go round its enabled items without leaving the menu.
TEST_F(BlockMenu, OpenedByTheKeysItsFirstEnabledItemHasThemAndTheArrowsGoRound)
{
    host->showAt({1000, 800});
    // Without an active window the application has no focus widget, and the key checks below would
    // have nothing to look at.
    QApplication::setActiveWindow(host->canvas());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host->canvas()));
    // The middle block has both moves enabled, so Down, Down, Up goes from up to down, round to
    // up, and back round to down. The first block cannot move up, which leaves one enabled item,
    // and each arrow comes back to it.
    const struct {
        qsizetype block;
        Qt::Key opening;
        // The items the keys are on: when it opens, then after each of `arrows`.
        QStringList stops;
        QList<Qt::Key> arrows;
    } cases[] = {
        {1, Qt::Key_Return, {"moveUpButton", "moveDownButton", "moveUpButton", "moveDownButton"},
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}},
        {0, Qt::Key_Space, {"moveDownButton", "moveDownButton", "moveDownButton"}, {Qt::Key_Up, Qt::Key_Down}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        ContentBlockView* view = host->view(ids[c.block]);
        slideViewModel->focusBlock(ids[c.block], presentationViewModel.get());
        host->settleFocus();
        ContentBlockControlButton* control = view->controlButton();
        ASSERT_TRUE(control);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, c.opening);
        ASSERT_TRUE(control->showMenu());
        // True once the widget holding the keys belongs to the popover's own window. The null
        // check covers the moment when focus passes between windows and no widget has it.
        const auto inMenu = [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == control->menu(); };
        ASSERT_TRUE(QTest::qWaitFor(inMenu, 5000)) << "the keys in the menu";
        QStringList reached{QApplication::focusWidget()->objectName()};
        for (const Qt::Key arrow : c.arrows) {
            // Sent to whichever item has the keys now, so each arrow starts where the last one
            // landed.
            QTest::keyClick(QApplication::focusWidget(), arrow);
            reached << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(reached.join(u' ').toStdString(), c.stops.join(u' ').toStdString());
        control->setShowMenu(false);
    }
}

TEST_F(BlockMenu, SymbolAndCapsuleTakeTheContrastColour)
{
    // In the last case a light override meets the alternative background. Black shows that the
    // override decides, since the alternative background alone gives white in the second case.
    const struct {
        std::optional<RGBColor> overrideColor;
        bool alternative;
        QColor contrast;
    } cases[] = {
        {rgb(20, 20, 30), false, Qt::white},
        {std::nullopt, true, Qt::white}, // the theme's dark alternative background
        {std::nullopt, false, Qt::black},
        {rgb(240, 240, 200), true, Qt::black},
    };
    for (const auto& c : cases) {
        start({textBlock(BlockType::body, QStringLiteral("A"))}, probeTheme(), c.overrideColor, c.alternative);
        ContentBlockControlButton control(slide().blocks[0].id(), presentationViewModel->selectedSlideBinding(),
                                          *slideViewModel, *presentationViewModel);
        EXPECT_EQ(control.contrastColor(), c.contrast);
        // The capsule at 0.2 over the slide's colour, the symbol in the full colour.
        QImage picture(control.size(), QImage::Format_ARGB32_Premultiplied);
        const QColor background = ContentBlockRules::slideBackgroundColor(slide(), presentationViewModel->presentation().theme);
        picture.fill(background);
        // DrawChildren alone leaves out the widget's window background, which would otherwise
        // cover the slide colour just filled in.
        control.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor capsule = picture.pixelColor(4, 11);
        // Only the red channel is compared. Over a red of 20 with white on top this is 20 * 0.8 +
        // 255 * 0.2 = 67.
        const int expected = qRound(background.red() * 0.8 + c.contrast.red() * 0.2);
        EXPECT_NEAR(capsule.red(), expected, 6);
        // Counts the pixels clearly nearer to the contrast colour than the capsule is: with a
        // capsule red of 67 and white, the distance is 188, so a pixel needs a red above 161.
        int symbol = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 12; x < 28; ++x)
                symbol += std::abs(picture.pixelColor(x, y).red() - c.contrast.red())
                                  < std::abs(capsule.red() - c.contrast.red()) / 2
                              ? 1
                              : 0;
        EXPECT_GT(symbol, 5);
    }
}

TEST_F(BlockMenu, APressOnTheControlNeverReachesTheBlock)
{
    host->showAt({1000, 800});
    ContentBlockView* b = host->view(ids[1]);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->contentRect().center());
    host->settleFocus();
    ASSERT_EQ(host->focusRequests(), 1);
    ContentBlockControlButton* control = b->controlButton();
    // The click on the block's content made one focus request. This one has to open the menu and
    // leave that count at one.
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(host->focusRequests(), 1);
    EXPECT_TRUE(control->showMenu());

    // A picture of the focused block with its menu open: the popover is a window of its own.
    QImage shot = host->canvas()->grab().toImage();
    {
        QPainter painter(&shot);
        // The difference of the two global origins is the menu's place in the canvas's own
        // coordinates. The painter ends with this scope, before the picture is saved.
        const QPoint at = control->menu()->mapToGlobal(QPoint()) - host->canvas()->mapToGlobal(QPoint());
        painter.drawPixmap(at, control->menu()->grab());
    }
    saveSnapshot(shot, QStringLiteral("canvas-block-menu"));
    control->setShowMenu(false);
}

} // namespace
