/*
 * Checks the shared look and behaviour of the toolbar buttons: sizes, colours, hover, press,
 * disabling, the style popover and keyboard focus. The colour rules are tested as plain functions
 * without a widget; the other tests show real widgets and send them input. Press scaling is
 * animated, so those tests wait for the final scale before going on. Several checks compare
 * grabbed images, because a state that is set but not drawn would otherwise pass. The last test
 * lays the family out in one picture and checks one colour in it.
 */
#include "slides/TextStyleRow.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarButtonGroup.h"
#include "slides/ToolbarDeleteButton.h"
#include "slides/ToolbarInsertButton.h"
#include "slides/ToolbarTextStyleButton.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/Color.h"

#include "ToolbarFixtures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class ToolbarButtonFamily : public UiTest {};

TEST_F(ToolbarButtonFamily, Sizes)
{
    // An empty title makes an icon-only button, which is square.
    ToolbarButton icon({}, QStringLiteral("crop"), QStringLiteral("Crop"));
    EXPECT_EQ(icon.size(), QSize(34, 34));
    ToolbarInsertButton insert(QStringLiteral("plus"), QStringLiteral("Insert content"), [] {});
    EXPECT_EQ(insert.size(), QSize(60, 34));
    ToolbarDeleteButton remove(QStringLiteral("Delete Slide"), [] {});
    EXPECT_EQ(remove.size(), QSize(60, 34));
    EXPECT_EQ(remove.toolTip(), QStringLiteral("Delete Slide"));

    ToolbarButton shortTitle(QStringLiteral("Arc"), QStringLiteral("photo"), QStringLiteral("Arc"));
    ToolbarButton longTitle(QStringLiteral("Presenter Notes"), QStringLiteral("photo"), QStringLiteral("Notes"));
    // Text width depends on the installed font, so the expected width is measured with the label
    // font and not written as a number.
    const QFontMetrics metrics(ToolbarButtonStyle::labelFont(shortTitle.font()));
    // Ten pixels at each end, with the icon, the spacing and the title between them.
    EXPECT_EQ(shortTitle.width(), 10 + Icons::iconSize(14) + ToolbarButtonStyle::iconTitleSpacing
                                      + metrics.horizontalAdvance(QStringLiteral("Arc")) + 10);
    EXPECT_EQ(shortTitle.height(), 34);
    EXPECT_GT(longTitle.width(), shortTitle.width());
}

TEST_F(ToolbarButtonFamily, ColoursAsOneTable)
{
    const QList<QColor> gradient = ToolbarButtonStyle::defaultGradient();
    EXPECT_EQ(gradient, (QList<QColor>{QColor(255, 196, 0), NamedColors::accentColor()}));
    const QColor dark(20, 40, 90), light(250, 240, 200);
    // The rows show which input wins. An inactive button ignores its tint and only hovering
    // changes it; an active one ignores hovering. A tint replaces the gradient when active and
    // also decides between a white and a black label.
    const struct {
        bool active, hovering;
        std::optional<QColor> tint;
        QList<QColor> background;
        QColor label;
    } cases[] = {
        {false, false, {}, {NamedColors::controlBackground()}, NamedColors::simpleForeground()},
        {false, true, {}, {NamedColors::controlHovered()}, NamedColors::simpleForeground()},
        {false, true, dark, {NamedColors::controlHovered()}, NamedColors::simpleForeground()},
        {true, false, {}, gradient, NamedColors::simpleBackground()},
        {true, true, {}, gradient, NamedColors::simpleBackground()},
        {true, false, dark, {dark}, NamedColors::white()},
        {true, true, light, {light}, NamedColors::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.hovering << (c.tint ? c.tint->name().toStdString() : "none"));
        EXPECT_EQ(ToolbarButtonStyle::backgroundColors(c.active, c.hovering, c.tint, gradient), c.background);
        EXPECT_EQ(ToolbarButtonStyle::labelColor(c.active, c.tint), c.label);
    }
    // Either side of luminance 0.5.
    QColor below, above;
    // Luminance rises with the grey level, so below ends as the last grey under 0.5 and above
    // stays the first one at or over it. The two are neighbours, which pins the switch of the
    // label colour to one step.
    for (int grey = 0; grey < 256; ++grey) {
        const QColor g(grey, grey, grey);
        if (Color::luminance(g) < 0.5)
            below = g;
        else if (!above.isValid())
            above = g;
    }
    EXPECT_EQ(ToolbarButtonStyle::labelColor(true, below), NamedColors::white());
    EXPECT_EQ(ToolbarButtonStyle::labelColor(true, above), NamedColors::black());
}

TEST_F(ToolbarButtonFamily, HoverPressAndDisabled)
{
    int calls = 0;
    ToolbarButton button({}, QStringLiteral("crop"), QStringLiteral("Crop"), [&] { ++calls; });
    button.show();
    EXPECT_FALSE(button.isHovering());
    hover(&button, true);
    EXPECT_TRUE(button.isHovering());
    hover(&button, false);
    EXPECT_FALSE(button.isHovering());

    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // The scale moves there over time, so the release waits until it has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.pressScale() == ToolbarButtonStyle::pressedScale; }, 10000));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.pressScale() == 1; }, 10000));
    // The press alone must not add a call, nor may press and release count as two.
    EXPECT_EQ(calls, 1);

    // A disabled button does nothing and looks it: its capsule (here an active one in a strong
    // tint) and its icon are faded.
    button.setActive(true);
    button.setTintColor(QColor(200, 30, 30));
    // Averages the saturation along the middle row of pixels. The tint (200, 30, 30) has a
    // saturation of (200 - 30) / 200 = 0.85, so a full capsule gives a high mean and a faded one a
    // low mean.
    const auto strength = [&] {
        const QImage look = button.grab().toImage();
        double saturation = 0;
        for (int x = 0; x < look.width(); ++x)
            saturation += look.pixelColor(x, look.height() / 2).hsvSaturationF();
        return saturation / look.width();
    };
    const double enabledStrength = strength();
    button.setDisabled(true);
    const double disabledStrength = strength();
    // Makes sure the tint was drawn at all; otherwise the comparison below would say little.
    EXPECT_GT(enabledStrength, 0.5);
    // With an enabled mean of 0.8, for example, the disabled one has to be under 0.48.
    EXPECT_LT(disabledStrength, enabledStrength * 0.6) << "a disabled button is drawn as an enabled one";
    click(&button);
    EXPECT_EQ(calls, 1);
}

TEST_F(ToolbarButtonFamily, TextStyleButtonOpensAndClosesWithTwoClicks)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Collects what the button passes to its callback, apart from shown, which follows the
    // popover's own signal.
    QList<bool> presenting;
    auto* button = new ToolbarTextStyleButton(QStringLiteral("Body"), {new QLabel(QStringLiteral("row"))}, 17,
                                              [&](bool p) { presenting.append(p); });
    layout->addWidget(button);
    window.show();
    QList<bool> shown;
    QObject::connect(button, &ToolbarTextStyleButton::popoverShownChanged, [&](bool s) { shown.append(s); });
    click(button);
    EXPECT_TRUE(button->isPopoverShown());
    click(button);
    EXPECT_FALSE(button->isPopoverShown());
    EXPECT_EQ(shown, (QList<bool>{true, false}));
    ASSERT_FALSE(presenting.isEmpty());
    // The callback brought no false, even though the popover has closed. An owner that tracks
    // presenting has to clear it on popoverShownChanged.
    EXPECT_TRUE(presenting.last()) << "the button only ever reports opening; its owner resets";

    // A click that reaches the button while the popover is open (not through the pointer)
    // reports before it closes, so the owner's reset comes last.
    button->setPopoverShown(true);
    // Drops the reports so far, so that the list below holds only what the click causes.
    presenting.clear();
    // Plays the owner: it adds false when the popover closes, to the same list the callback adds
    // true to, so the list shows their order.
    QObject::connect(button, &ToolbarTextStyleButton::popoverShownChanged, [&](bool s) {
        if (!s)
            presenting.append(false);
    });
    // Calls the button directly, so no pointer event closes the popover first. The report of true
    // comes before the close adds false; the other way round, the owner would be left presenting
    // with no popover.
    button->click();
    EXPECT_FALSE(button->isPopoverShown());
    EXPECT_EQ(presenting, (QList<bool>{true, false}));
}

// Tab reaches every control of a toolbar, and each shows in itself that it holds the keys (a
// group fits its buttons too tightly for a ring around them); a click leaves the keys where
// they are, in the text being edited.
TEST_F(ToolbarButtonFamily, TabReachesEachControlAndItShowsTheKeys)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* quiet = new ToolbarButton(QStringLiteral("Arc"), QStringLiteral("photo"), QStringLiteral("Arc"));
    auto* active = new ToolbarButton(QStringLiteral("Slides"), QStringLiteral("photo"), QStringLiteral("Slides"));
    // One quiet and one active button, because the focus mark has to be visible on both
    // backgrounds.
    active->setActive(true);
    auto* style = new ToolbarTextStyleButton(QStringLiteral("Body"), {new QLabel(QStringLiteral("row"))}, 17, {});
    layout->addWidget(field);
    layout->addWidget(new ToolbarButtonGroup({quiet, active}));
    layout->addWidget(style);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Keyboard focus is only given to widgets in the active window, so the window must be exposed
    // and active before setFocus.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    const QList<QWidget*> controls{quiet, active, style};
    // Taken while the field holds the focus, as the look each control is compared with once Tab
    // reaches it.
    QList<QImage> unfocused;
    for (QWidget* control : controls)
        unfocused << control->grab().toImage();

    // Also sets the starting point for the loop: the focus is still in the field, so the first Tab
    // goes to quiet.
    click(quiet);
    EXPECT_TRUE(field->hasFocus()) << "a click leaves the keys in the field";
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Sent to whichever widget holds the focus now, so each Tab goes on from the control the
        // last one reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Stops at the first wrong stop, since the later ones would all be off as well.
        ASSERT_EQ(QApplication::focusWidget(), controls[i]) << "Tab " << i + 1;
        EXPECT_NE(controls[i]->grab().toImage(), unfocused[i]) << "Tab " << i + 1 << ": the keys are seen there";
    }
}

// The family in its states, to look at.
TEST_F(ToolbarButtonFamily, Picture)
{
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&sheet);
    // Adds one line of items from the left; the stretch takes the spare width, so the buttons keep
    // their own sizes.
    const auto addRow = [&](QList<QWidget*> items) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        for (QWidget* item : items)
            row->addWidget(item);
        row->addStretch();
        column->addLayout(row);
    };
    auto* inactive = new ToolbarButton({}, QStringLiteral("crop"), QStringLiteral("Crop"));
    auto* hovered = new ToolbarButton({}, QStringLiteral("crop"), QStringLiteral("Crop"));
    auto* active = new ToolbarButton({}, QStringLiteral("text.alignleft"), QStringLiteral("Align"));
    active->setActive(true);
    auto* titled = new ToolbarButton(QStringLiteral("Replace"), QStringLiteral("photo.on.rectangle.angled"),
                                     QStringLiteral("Replace Image"));
    titled->setActive(true);
    auto* darkTint = new ToolbarButton({}, QStringLiteral("paintpalette.fill"), QStringLiteral("Color"));
    // Needed for the tint to show, as an inactive button ignores it.
    darkTint->setActive(true);
    darkTint->setTintColor(QColor(30, 40, 120));
    auto* lightTint = new ToolbarButton({}, QStringLiteral("paintpalette.fill"), QStringLiteral("Color"));
    lightTint->setActive(true);
    lightTint->setTintColor(QColor(250, 240, 210));
    auto* disabled = new ToolbarButton({}, QStringLiteral("minus.rectangle"), QStringLiteral("Remove Row"));
    disabled->setDisabled(true);
    addRow({inactive, hovered, active, titled, darkTint, lightTint, disabled});
    auto* pressed = new ToolbarButton(QStringLiteral("Text"), QStringLiteral("text.alignleft"), QStringLiteral("Text"));
    addRow({new ToolbarInsertButton(QStringLiteral("plus"), QStringLiteral("Insert"), [] {}),
            new ToolbarDeleteButton(QStringLiteral("Delete"), [] {}),
            new ToolbarButtonGroup({new ToolbarButton(QStringLiteral("Arc"), QStringLiteral("photo"), QStringLiteral("Arc")),
                                    new ToolbarButton(QStringLiteral("Slides"), QStringLiteral("photo"), QStringLiteral("S"))}),
            new ToolbarTextStyleButton(QStringLiteral("Emphasis"), {}, 17, {}), pressed});
    sheet.show();
    // Sent after show, together with the press below, so both states are there when the picture is
    // taken.
    hover(hovered, true);
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
    // The button stays held until the snapshot is done; the release comes after it, or the picture
    // would miss the pressed look.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed->pressScale() == ToolbarButtonStyle::pressedScale; }, 10000));
    const QImage image = snapshot(&sheet, QStringLiteral("slides-button-family"));
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->rect().center());
    // The row layouts are not widgets, so the button's parent is the sheet and its geometry is
    // already in the picture's coordinates.
    const QPoint darkCentre = darkTint->geometry().center();
    // Twelve pixels right of the centre clears the icon but is still inside the button, which is
    // 34 wide and so reaches 17 each way.
    EXPECT_TRUE(near(image.pixelColor(darkCentre + QPoint(12, 0)), QColor(30, 40, 120)));
}

} // namespace
