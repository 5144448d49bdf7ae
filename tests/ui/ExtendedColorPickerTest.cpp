/*
 * Builds ExtendedColorPicker with different theme colours and checks which swatches it offers, how
 * they are named and laid out, and how a choice travels. A tap on a swatch or a change in the
 * colour dialog goes out through selectedColorChanged, while setSelectedColor() moves the ring and
 * the open dialog without a signal. The small helpers turn the picker's widgets into plain lists,
 * so that one comparison covers content, order and count. The last two tests put the picker in an
 * open Popover, where its height, wheel steps and dialog have to work with the surroundings.
 */
#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "theme/Color.h"
#include "theme/RGBColor.h"
#include "ui/CircleColorButton.h"
#include "ui/ExtendedColorPicker.h"
#include "ui/Popover.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class ExtendedColorPickerTest : public test::UiTest {};

// Keeps the order of swatches(), so comparing the result also checks that theme colours come
// before the defaults.
QList<QColor> itemsOf(const ExtendedColorPicker& picker)
{
    QList<QColor> items;
    for (const CircleColorButton* swatch : picker.swatches())
        items.append(swatch->item());
    return items;
}

// Headers are found by object name, so other labels in the picker do not count.
QStringList headersOf(const ExtendedColorPicker& picker)
{
    QStringList headers;
    for (const QLabel* label : picker.findChildren<QLabel*>(QStringLiteral("colorSectionHeader")))
        headers.append(label->text());
    return headers;
}

// Returns a list and not a single colour, so a missing ring or a second one fails the comparison
// too.
QList<QColor> ringed(const ExtendedColorPicker& picker)
{
    QList<QColor> selected;
    for (const CircleColorButton* swatch : picker.swatches()) {
        if (swatch->isSelected())
            selected.append(swatch->item());
    }
    return selected;
}

// A theme's colours as the callers pass them: stored colours drawn as QColor.
QColor stored(double r, double g, double b) { return RGBColor{r, g, b}.color(); }

} // namespace

// A default that is already among the theme's colours is left out, so no colour is offered twice.
TEST_F(ExtendedColorPickerTest, OffersTheDefaultsLessTheThemeColoursComparedExactly)
{
    const QList<QColor> defaults = ExtendedColorPicker::defaultColors();
    ASSERT_EQ(defaults.size(), 18);
    EXPECT_EQ(defaults[0], NamedColors::blue());
    EXPECT_EQ(defaults[6], QColor(252, 25, 0));
    EXPECT_EQ(defaults[8], QColor(173, 255, 47));
    EXPECT_EQ(defaults[13], QColor(105, 105, 105));
    EXPECT_EQ(defaults[17], NamedColors::black());

    EXPECT_EQ(ExtendedColorPicker::offeredDefaultColors({}), defaults);
    // A stored scarlet equals the palette's; one step off does not.
    const QColor scarlet = stored(252 / 255.0, 25 / 255.0, 0);
    // Scarlet and white are both defaults, so 18 less 2 leaves 16.
    const QList<QColor> offered = ExtendedColorPicker::offeredDefaultColors({scarlet, stored(1, 1, 1)});
    EXPECT_EQ(offered.size(), 16);
    EXPECT_FALSE(offered.contains(Color::scarlet()));
    EXPECT_FALSE(offered.contains(NamedColors::white()));
    // Green is 26 here instead of 25, so nothing matches and all 18 remain.
    EXPECT_EQ(ExtendedColorPicker::offeredDefaultColors({stored(252 / 255.0, 26 / 255.0, 0)}).size(), 18);
    // A theme holding every default leaves nothing to offer.
    EXPECT_TRUE(ExtendedColorPicker::offeredDefaultColors(defaults).isEmpty());

    // The one comparison: across colour models, exact.
    EXPECT_TRUE(ExtendedColorPicker::sameColor(QColor(252, 25, 0), Color::scarlet()));
    // QColor's own equality also compares the colour model, so the same colour in extended RGB
    // needs this function to match.
    EXPECT_TRUE(ExtendedColorPicker::sameColor(QColor(252, 25, 0).toExtendedRgb(), Color::scarlet()));
    // A red of 1.2 lies outside the normal range and must not be clamped to 255 before comparing.
    EXPECT_FALSE(ExtendedColorPicker::sameColor(QColor::fromRgbF(1.2f, 0, 0), QColor(255, 0, 0)));
    // Alpha counts as well: 254 is not 255.
    EXPECT_FALSE(ExtendedColorPicker::sameColor(QColor(252, 25, 0, 254), Color::scarlet()));
}

TEST_F(ExtendedColorPickerTest, SectionsFollowTheThemeColours)
{
    const QList<QColor> defaults = ExtendedColorPicker::defaultColors();
    // An invalid QColor stands for no selection. Without theme colours there is one section, and
    // it goes without a title.
    ExtendedColorPicker plain(QColor(), {});
    EXPECT_EQ(itemsOf(plain), defaults);
    EXPECT_TRUE(headersOf(plain).isEmpty());

    // White and scarlet repeat defaults, so they appear once, among the theme's colours: 4 theme
    // swatches and 16 defaults.
    const QList<QColor> theme{stored(0.08, 0.08, 0.12), stored(1, 1, 1), Color::scarlet(), stored(0.35, 0.3, 0.9)};
    // Names go with the theme colours by position. There are three for four colours, so the last
    // colour has no role.
    ExtendedColorPicker themed(QColor(), theme,
                               {QStringLiteral("Background"), QStringLiteral("Alternative Background"), QStringLiteral("Primary")});
    EXPECT_EQ(headersOf(themed), (QStringList{QStringLiteral("Theme Colors"), QStringLiteral("Default Colors")}));
    const QList<QColor> items = itemsOf(themed);
    // The theme's colours keep the caller's order.
    EXPECT_EQ(items.mid(0, 4), theme);
    EXPECT_EQ(items.mid(4), ExtendedColorPicker::offeredDefaultColors(theme));
    EXPECT_EQ(items.size(), 4 + 16);
    // A swatch of the palette is named as its colour; a theme's colour, by its role and what a
    // person calls it (by the latter alone where no role is given), never by its hex value.
    EXPECT_EQ(themed.swatches()[4]->accessibleName(), QStringLiteral("Blue"));
    EXPECT_EQ(themed.swatches()[0]->accessibleName(), QStringLiteral("Background, dark blue"));
    EXPECT_EQ(themed.swatches()[1]->accessibleName(), QStringLiteral("Alternative Background, white"));
    EXPECT_EQ(themed.swatches()[2]->accessibleName(), QStringLiteral("Primary, red"));
    EXPECT_EQ(themed.swatches()[3]->accessibleName(), QStringLiteral("blue"));

    // With every default taken by the theme, the second section is empty and its title goes too.
    ExtendedColorPicker allDefaults(QColor(), defaults);
    EXPECT_EQ(headersOf(allDefaults), QStringList{QStringLiteral("Theme Colors")});
    EXPECT_EQ(itemsOf(allDefaults), defaults);

    // Changing the theme on an existing picker brings back the full defaults and removes both
    // titles.
    themed.setThemeColors({});
    EXPECT_TRUE(headersOf(themed).isEmpty());
    EXPECT_EQ(itemsOf(themed), defaults);
}

TEST_F(ExtendedColorPickerTest, ATapWritesTheColourAndRingsExactlyItsSwatch)
{
    // These two take indexes 0 and 1, so index 5 further down is a swatch of the default section.
    const QList<QColor> theme{stored(0.08, 0.08, 0.12), stored(1, 0.77, 0)};
    ExtendedColorPicker picker(QColor(12, 34, 56), theme);
    picker.show();
    QApplication::processEvents();
    EXPECT_TRUE(ringed(picker).isEmpty()); // a colour equal to no swatch
    QSignalSpy writes(&picker, &ExtendedColorPicker::selectedColorChanged);
    // The same pointers are used again after the first tap, so choosing a colour must not rebuild
    // the swatches.
    const QList<CircleColorButton*> swatches = picker.swatches();
    QTest::mouseClick(swatches[1], Qt::LeftButton, {}, swatches[1]->rect().center());
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.at(0).at(0).value<QColor>(), theme[1]);
    // A list of exactly one colour: the tapped swatch has the ring and no other does.
    EXPECT_EQ(ringed(picker), QList<QColor>{theme[1]});
    QTest::mouseClick(swatches[5], Qt::LeftButton, {}, swatches[5]->rect().center());
    EXPECT_EQ(ringed(picker), QList<QColor>{swatches[5]->item()});
    // The caller's value moves the ring.
    picker.setSelectedColor(NamedColors::teal());
    EXPECT_EQ(ringed(picker), QList<QColor>{NamedColors::teal()});
    // Still the two taps. A colour set by the caller is not sent back, which keeps a caller that
    // mirrors the value from looping.
    EXPECT_EQ(writes.size(), 2);
}

TEST_F(ExtendedColorPickerTest, TheGridTakesAsManyColumnsAsFit)
{
    // Pairs around the limits: 111 is one short of a second column and 112 just fits it. A width
    // of 10 still gives one column, so the count never drops to zero here.
    const struct {
        int width;
        int columns;
    } table[] = {{10, 1}, {52, 1}, {111, 1}, {112, 2}, {276, 4}, {300, 5}, {420, 7}};
    for (const auto& row : table)
        EXPECT_EQ(ExtendedColorPicker::columnCount(row.width), row.columns) << row.width;

    ExtendedColorPicker picker(QColor(), {});
    for (const int width : {300, 480}) {
        picker.resize(width, 380);
        picker.show();
        QApplication::processEvents();
        // The viewport is narrower than the picker by the two side paddings alone, so the scroll
        // bar takes no width from the grid.
        const int grid = picker.findChild<QScrollArea*>()->viewport()->width();
        EXPECT_EQ(grid, width - 2 * ExtendedColorPicker::sidePadding);
        // Swatches in one column share the same centre, so the number of different x values is the
        // number of columns, however many rows there are.
        QSet<int> columns;
        for (const CircleColorButton* swatch : picker.swatches())
            columns.insert(swatch->geometry().center().x());
        EXPECT_EQ(columns.size(), ExtendedColorPicker::columnCount(grid)) << width;
    }
    EXPECT_EQ(picker.minimumWidth(), 300);
    EXPECT_EQ(picker.maximumHeight(), 380);
}

// The dialog works live: choices are written as they are made, without waiting for it to be
// accepted.
TEST_F(ExtendedColorPickerTest, TheColourWellOpensADialogWithoutAlphaThatWritesEveryChange)
{
    ExtendedColorPicker picker(NamedColors::orange(), {});
    picker.show();
    QSignalSpy writes(&picker, &ExtendedColorPicker::selectedColorChanged);
    QTest::mouseClick(picker.colorWell(), Qt::LeftButton);
    QColorDialog* dialog = picker.colorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->parent(), picker.colorWell());
    EXPECT_EQ(dialog->currentColor(), NamedColors::orange());
    EXPECT_TRUE(writes.isEmpty()); // opening writes nothing
    // Two changes that differ only in blue, 30 and then 40, must give two writes.
    dialog->setCurrentColor(QColor(10, 200, 30));
    dialog->setCurrentColor(QColor(10, 200, 40));
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(picker.selectedColor(), QColor(10, 200, 40));
    // The caller's change reaches the open dialog without a write back.
    picker.setSelectedColor(NamedColors::mint());
    EXPECT_EQ(dialog->currentColor(), NamedColors::mint());
    // QColorDialog also signals a colour set in code, so the picker has to keep that signal from
    // becoming a third write.
    EXPECT_EQ(writes.size(), 2);
    test::snapshot(dialog, QStringLiteral("color-picker-dialog"));
}

TEST_F(ExtendedColorPickerTest, RendersWithAndWithoutThemeColours)
{
    // On the popover's panel.
    ExtendedColorPicker plain(NamedColors::purple(), {});
    // Without this the palette's Window colour would not be painted behind the swatches.
    plain.setAutoFillBackground(true);
    QPalette panel = plain.palette();
    panel.setColor(QPalette::Window, NamedColors::simpleBackground());
    plain.setPalette(panel);
    plain.resize(300, 380);
    test::snapshot(&plain, QStringLiteral("color-picker-defaults"));
    const QList<QColor> theme{stored(0.08, 0.08, 0.12), stored(1, 1, 1), stored(1, 0.77, 0), stored(0.36, 0.31, 0.91),
                              stored(0.5, 0.5, 0.55)};
    // The selected colour is one of the theme's, so the ring shows in the first section.
    ExtendedColorPicker themed(theme[2], theme);
    themed.resize(360, 380);
    test::snapshot(&themed, QStringLiteral("color-picker-theme"));
}

// The dialog is a window of its own, so a click in it falls outside the popover, which must still
// not take it as a reason to close.
TEST_F(ExtendedColorPickerTest, InAPopoverItsColourDialogKeepsThePopoverOpen)
{
    QWidget window;
    window.resize(600, 520);
    auto* anchor = new QPushButton(QStringLiteral("Color"), &window);
    anchor->setGeometry(260, 20, 80, 28);
    window.show();
    QApplication::processEvents();
    Popover popover(anchor);
    auto* picker = new ExtendedColorPicker(NamedColors::blue(), {stored(0.08, 0.08, 0.12), stored(1, 1, 1)});
    picker->fitHeight(280); // the toolbars' popover height
    popover.setContent(picker);
    popover.open();
    QApplication::processEvents();
    ASSERT_TRUE(popover.isOpen());
    test::snapshot(&popover, QStringLiteral("color-picker-popover"));
    QTest::mouseClick(picker->colorWell(), Qt::LeftButton);
    ASSERT_NE(picker->colorDialog(), nullptr);
    // A corner of the dialog, so the click tests only where it lands and is not meant to choose a
    // colour.
    QTest::mouseClick(picker->colorDialog(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popover.isOpen());
    // A swatch tap writes the colour and leaves the popover open.
    QTest::mouseClick(picker->swatches().last(), Qt::LeftButton, {}, picker->swatches().last()->rect().center());
    EXPECT_TRUE(popover.isOpen());
    EXPECT_EQ(picker->selectedColor(), picker->swatches().last()->item());
}

// In the toolbars' popover the list shows whole rows only: it ends on a row of swatches (not a
// title alone), each notch of the wheel moves it by one row up to its last row and back, and
// a swatch brought into view by the keyboard's focus comes whole. Whatever the theme brings.
TEST_F(ExtendedColorPickerTest, ThePopoversListShowsWholeRowsOnly)
{
    QWidget window;
    window.resize(600, 520);
    auto* anchor = new QPushButton(QStringLiteral("Color"), &window);
    anchor->setGeometry(260, 20, 80, 28);
    window.show();
    QApplication::processEvents();
    // Different counts move the rows and titles to different heights. With 0 there is no theme
    // section and no title at all.
    for (const int themeColours : {0, 2, 4, 5, 8}) {
        SCOPED_TRACE(themeColours);
        // Red rises by 0.1 with each colour, from 0 to 0.7 for eight, so the theme colours differ
        // from one another.
        QList<QColor> theme;
        for (int i = 0; i < themeColours; ++i)
            theme.append(stored(0.1 * i, 0.05, 0.2));
        Popover popover(anchor);
        auto* picker = new ExtendedColorPicker(NamedColors::blue(), theme);
        picker->fitHeight(280);
        popover.setContent(picker);
        popover.open();
        QApplication::processEvents();
        QScrollArea* area = picker->scrollArea();
        QWidget* viewport = area->viewport();
        // The rows include the titles and are in the coordinates of the scrolled content, so the
        // scroll offset has to be taken off before comparing with the view. They are read after
        // the popover has opened and laid the picker out.
        const QList<QRect> rows = picker->rows();
        ASSERT_GE(rows.size(), 4);
        // About the height asked for, within a row's height either way, and no more than the most.
        EXPECT_NEAR(picker->height(), 280, 70);
        EXPECT_LE(picker->height(), ExtendedColorPicker::maximumPickerHeight);

        // Every row lies wholly in view, or none of it is shown.
        const auto expectWholeRows = [&](const char* when) {
            const int offset = area->verticalScrollBar()->value();
            // An empty mask means that the whole viewport is drawn. Otherwise the mask hides its
            // surroundings, and a row counts as shown only inside it.
            const QRect shown = viewport->mask().isEmpty() ? viewport->rect() : viewport->mask().boundingRect() & viewport->rect();
            int whole = 0;
            for (const QRect& row : rows) {
                // A row at 120 with height 52 and an offset of 60 lies at 60 to 111 in the view.
                // If only 100 pixels were shown, 40 of its 52 would be seen and the check below
                // would fail.
                const QRect seen = row.translated(0, -offset) & shown;
                EXPECT_TRUE(seen.isEmpty() || seen.height() == row.height())
                    << when << ": a row at " << row.top() << " to " << row.bottom() << " cut at " << offset;
                // A row that is only partly seen has already failed above, so this counts the
                // whole ones.
                whole += seen.isEmpty() ? 0 : 1;
            }
            // Without a minimum, a view that showed no rows at all would pass.
            EXPECT_GE(whole, 2) << when;
            // The list starts with a whole row at its top.
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QRect& row) { return row.top() == offset; })
                        || offset == 0)
                << when << " at " << offset;
        };
        expectWholeRows("opened");
        // It ends on the bottom of a row of swatches: the last whole row is no title.
        const int end = area->height();
        // QRect::bottom() is the last pixel inside the row, so the edge is one further: a row at
        // 60 with height 52 has its bottom at 111 and ends at 112.
        const auto last = std::find_if(rows.begin(), rows.end(), [&](const QRect& row) { return row.bottom() + 1 == end; });
        ASSERT_NE(last, rows.end()) << "the list ends between rows";
        // Being as high as a swatch is what tells a row of swatches from a title.
        EXPECT_EQ(last->height(), picker->swatches().constFirst()->height());

        // Down a notch at a time to the last row, and back.
        const auto notch = [&](int delta) {
            // Only the angle delta is set, in eighths of a degree; 120 is one notch of an ordinary
            // wheel, and a negative value scrolls down.
            QWheelEvent wheel(QPointF(viewport->rect().center()), viewport->mapToGlobal(QPointF(viewport->rect().center())),
                              QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QApplication::processEvents();
        };
        int previous = area->verticalScrollBar()->value();
        int steps = 0;
        // The loop ends when a notch no longer moves the list. The limit of 20 keeps it from
        // running on if that never happens.
        for (; steps < 20; ++steps) {
            notch(-120);
            const int now = area->verticalScrollBar()->value();
            if (now == previous)
                break;
            // Each notch must stop with some row's top at the top of the view.
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QRect& row) { return row.top() == now; }));
            expectWholeRows("scrolled down");
            previous = now;
        }
        EXPECT_GT(steps, 0);
        // The view covers the content from the offset to the offset plus the list's height, and
        // the last row's lower edge must lie within that.
        EXPECT_LE(rows.constLast().bottom() + 1, previous + end) << "the last row reached";
        // A touchpad's small steps add up to a row.
        for (int i = 0; i < 4; ++i)
            notch(30);
        // Four steps of 30 make 120, one full notch, so the list must have moved up even if a
        // single step was too small to do it.
        EXPECT_LT(area->verticalScrollBar()->value(), previous);
        expectWholeRows("a swipe up");
        // The way down took at most 20 notches, so 20 are enough to get back to the top.
        for (int i = 0; i < 20; ++i)
            notch(120);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);

        // The last swatch given the focus comes into view whole.
        picker->swatches().constLast()->setFocus(Qt::TabFocusReason);
        // A scroll area follows the focus by itself when Tab moves it, but not after setFocus(),
        // so the scroll is requested here. It goes no further than needed to show the swatch, so
        // the list still has to settle on a row's top.
        area->ensureWidgetVisible(picker->swatches().constLast());
        QApplication::processEvents();
        expectWholeRows("the last swatch focused");
        // The geometry is relative to the scrolled content, and taking off the offset gives the
        // place in the viewport.
        const QRect swatch = picker->swatches().constLast()->geometry().translated(0, -area->verticalScrollBar()->value());
        EXPECT_TRUE(viewport->rect().contains(swatch));
        // The window and its anchor serve every round, so this popover is closed before the next
        // one opens on the same button.
        popover.close();
    }
}
