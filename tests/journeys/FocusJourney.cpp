#include "Journey.h"

#include <QColor>
#include <QImage>

namespace ovrin::journeys {

// Where the keyboard focus is shows only to a person who moves it with the keyboard: a ring
// round the control Tab reached, never round a container, and none after the mouse did
// something (a clicked button that hides itself hands the focus on, yet nothing was pressed
// on the keyboard).
class FocusJourney : public Journey {
protected:
    // How many pixels in the colour of a focus ring lie along the object's edge, where a ring
    // is drawn: just outside it (the ring around a control) and just inside (a button's own).
    int ringPixels(const Accessible& object, const QString& shot)
    {
        const int band = screenShown().pixels(3);
        const QRect outer = object.extents.adjusted(-band, -band, band, band) & QRect(QPoint(0, 0), screenShown().size);
        const QRect inner = object.extents.adjusted(band, band, -band, -band).translated(-outer.topLeft());
        const QImage image(desktop().screenshot(shot, outer));
        // The accent (a blue violet), as the ring draws it over a light background.
        const int accentHue = QColor(0x5B, 0x4F, 0xE9).hue();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                count += !inner.contains(x, y) && qAbs(colour.hue() - accentHue) < 15 && colour.saturation() > 60;
            }
        return count;
    }

    void expectNoRing(const QString& role, const QString& name, const QString& after, const QString& window)
    {
        const Accessible object = waitFor(role, name, window);
        // Give a ring that would come (a repaint, the focus handed on) the time to show.
        idle(500);
        const QString shot = QStringLiteral("no-ring-%1").arg(++m_rings);
        const int pixels = ringPixels(object, shot);
        EXPECT_EQ(pixels, 0) << qPrintable(QStringLiteral("no focus ring round the %1 \"%2\" after %3, but %4 pixels of "
                                                          "one show (%5.png)")
                                               .arg(role, name, after).arg(pixels).arg(shot));
    }

    // Whatever holds the keys after the action, no ring shows round it. A control can wear the
    // ring's colour of its own (the active mode's gradient), so what counts is what goes when a
    // click on an empty part of the window (`empty`, a point on the screen) takes the keys away.
    void expectNoRingOnTheFocus(const QString& after, const QString& window, QPoint empty)
    {
        idle(500);
        const Accessible focus = focusedControl(window);
        if (focus.isNull())
            return;
        const QString shot = QStringLiteral("no-ring-%1").arg(++m_rings);
        const int pixels = ringPixels(focus, shot);
        if (pixels == 0)
            return;
        desktop().click(empty);
        expectSoon([&] { return !focusedControl(window).isSameAs(focus); },
                   QStringLiteral("the keys leave the %1 \"%2\" with a click on an empty part of the window")
                       .arg(focus.role, focus.name),
                   5);
        const int resting = ringPixels(focus, shot + QStringLiteral("-resting"));
        EXPECT_LE(pixels - resting, 4) << qPrintable(
            QStringLiteral("no focus ring after %1, but %2 pixels of one show round the %3 \"%4\" (%5.png, against "
                           "%5-resting.png)")
                .arg(after).arg(pixels - resting).arg(focus.role, focus.name, shot));
    }

    void expectRing(const Accessible& object, const QString& after)
    {
        const QString shot = QStringLiteral("ring-%1").arg(++m_rings);
        expectSoon([&] { return ringPixels(object, shot) > object.extents.width(); },
                   QStringLiteral("a focus ring round the %1 \"%2\" after %3 (%4.png)")
                       .arg(object.role, object.name, after, shot),
                   5);
    }

    // A control a person acts on; a scroll area, strip or pane is not one.
    static bool isControl(const Accessible& object)
    {
        static const QStringList roles{QStringLiteral("push button"), QStringLiteral("toggle button"),
                                       QStringLiteral("check box"), QStringLiteral("radio button"),
                                       QStringLiteral("text"), QStringLiteral("combo box"),
                                       QStringLiteral("spin button"), QStringLiteral("slider"),
                                       QStringLiteral("page tab"), QStringLiteral("list")};
        return roles.contains(object.role);
    }

private:
    int m_rings = 0;
};

// In slides mode: from the canvas, Tab and Shift+Tab go from control to control with a ring
// round each, passing the sidebar, the toolbar strip and the Director's rows by; Approve All
// in the Director chat hides itself and hands the focus on, and no ring shows.
TEST_P(FocusJourney, TabStopsOnControlsAndAClickLeavesNoRing)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Focus Talk"));
    const QString window = QStringLiteral("Focus Talk");
    enterSlidesMode(window);
    const Accessible canvas = waitFor(QStringLiteral("filler"), QStringLiteral("Why stories stick"), window);

    for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
        // A click on the canvas beside the slide's text gives it the keys.
        desktop().click(canvas.extents.bottomRight() + QPoint(-screenShown().pixels(10), screenShown().pixels(80)));
        for (int press = 1; press <= 8; ++press) {
            desktop().key(key);
            Accessible now;
            waitUntil([&] { return !(now = focusedControl(window)).isNull(); },
                      QStringLiteral("%1 (press %2) to move the focus to a control").arg(key).arg(press), 10);
            if (!isControl(now))
                ADD_FAILURE() << qPrintable(QStringLiteral("%1 (press %2) stopped on the %3 \"%4\", which is no control")
                                                .arg(key).arg(press).arg(now.role, now.name));
            else if (now.role == QStringLiteral("push button") || now.role == QStringLiteral("check box"))
                expectRing(now, QStringLiteral("%1 (press %2)").arg(key).arg(press));
        }
    }

    click(QStringLiteral("text"), QStringLiteral("Message the Director"), window);
    desktop().type(QStringLiteral("Please tighten this slide"));
    click(QStringLiteral("push button"), QStringLiteral("Send"), window);
    expectNoRing(QStringLiteral("filler"), QStringLiteral("Slides"), QStringLiteral("a click on Send"), window);
    waitFor(QString(), QStringLiteral("Here is what I would change on this slide."), window);
    click(QStringLiteral("push button"), QStringLiteral("Approve All"), window);
    waitFor(QStringLiteral("filler"), QStringLiteral("Pause after this slide and look at the room."), window);
    expectNoRing(QStringLiteral("filler"), QStringLiteral("Slides"), QStringLiteral("a click on Approve All"), window);
}

// A ring drawn after Tab goes at the next click and does not come back when the focus does:
// Settings, Tab to the dice, a click on General and one on Account.
TEST_P(FocusJourney, TheRingGoesWithAClickAndStaysGone)
{
    signInEarlier();
    launch();
    waitForWindow(QStringLiteral("Ovrin"));
    desktop().key(QStringLiteral("ctrl+comma"));
    const QString settings = QStringLiteral("Settings");
    waitForWindow(settings);
    click(QStringLiteral("page tab"), QStringLiteral("Account"), settings);
    const Accessible dice = waitFor(QStringLiteral("push button"), QStringLiteral("Shuffle"), settings);
    for (int press = 0; press < 20 && !focusedControl(settings).isSameAs(dice); ++press) {
        desktop().key(QStringLiteral("Tab"));
        idle(200);
    }
    ASSERT_TRUE(focusedControl(settings).isSameAs(dice)) << "Tab to reach the dice";
    expectRing(dice, QStringLiteral("Tab"));

    click(QStringLiteral("page tab"), QStringLiteral("General"), settings);
    click(QStringLiteral("page tab"), QStringLiteral("Account"), settings);
    expectNoRing(QStringLiteral("push button"), QStringLiteral("Shuffle"), QStringLiteral("clicks on General and Account"),
                 settings);
}

// "Write ideas" on an empty arc hides itself as the writing opens; the focus it hands on shows
// no ring round the Director's tab.
TEST_P(FocusJourney, WriteIdeasLeavesNoRingOnTheDirectorTab)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Ideas Talk"), Arc::empty);
    const QString window = QStringLiteral("Ideas Talk");
    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), window);
    waitFor(QStringLiteral("text"), QStringLiteral("Start your story"), window);
    expectNoRing(QStringLiteral("check box"), QStringLiteral("Director"), QStringLiteral("a click on Write ideas"), window);
}



// The story blocks library's back arrow hides itself as the categories come back; the focus
// it hands on shows no ring.
TEST_P(FocusJourney, TheLibrarysBackArrowLeavesNoRing)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Library Talk"));
    const QString window = QStringLiteral("Library Talk");
    click(QStringLiteral("push button"), QStringLiteral("Hook Blocks"), window);
    click(QStringLiteral("push button"), QStringLiteral("Back"), window);
    waitFor(QStringLiteral("push button"), QStringLiteral("Hook Blocks"), window);
    // The arc canvas's empty floor, below its sections.
    const QSize screen = screenShown().size;
    expectNoRingOnTheFocus(QStringLiteral("a click on the library's Back"), window,
                           QPoint(screen.width() / 2, screen.height() * 17 / 20));
}

OVRIN_JOURNEYS_ON(FocusJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
