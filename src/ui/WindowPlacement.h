#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace ovrin {

// Where the application's windows open: on the screen the user works on, never larger than
// its available area once the window manager's frame is added, and centred on it. Every
// top-level window but the full-screen presenter opens through here, and so does every sheet,
// centred over the window it opens over; popovers sit at their anchor. A window's least size
// (its own or its layout's) that does not fit gives way to the screen's room, whatever least
// size the window was given: its content yields with it, held in a YieldingScrollArea (a
// window's whole inside) or a scroll area of its own with the button row outside it, so that
// nothing is cut and nothing lies over another part. A window placed here that the program
// resizes later (Settings follows its tab) stays inside the available area of its screen: see
// resized().
class WindowPlacement {
public:
    // Before `window` is shown: gives it the size `wanted`, cut to the room the available area
    // of the main screen (MainScreen) leaves inside the frame, and puts the frame in the middle
    // of that area. A window of fixed size keeps a fixed size; a minimum that does not fit is lowered.
    static void fitAndCentre(QWidget* window, QSize wanted);

    // Before the sheet (a dialog with a parent) is shown: as fitAndCentre(), on the screen of the
    // window it opens over and centred over that window.
    static void fitOver(QWidget* sheet, QSize wanted);

    // Before `window` is shown: gives it the frame saved by QWidget::saveGeometry, fitted into
    // the available area of the screen that frame lies on (the main screen when it lies on none)
    // as fitAndCentre() fits a new window: a frame saved on a larger screen, or one the window's
    // least size made larger, comes back whole on this one. Without a usable saved frame it is
    // fitAndCentre(window, wanted).
    static void restore(QWidget* window, const std::optional<QByteArray>& savedFrame, QSize wanted);

    // The outer frame `frame` cut to the size of `area` and moved, as little as it takes, into it.
    static QRect fitted(QRect frame, QRect area);

    // Where the outer frame `before` of a window goes when the window takes the frame size
    // `size`: a side that lay against a side of `area` (and not its opposite) stays there, so that
    // the window grows away from the screen's edge, and the frame then moves, as little as it
    // takes, into the area. A frame larger than the area keeps its top left corner (the title
    // bar) in it.
    static QRect resized(QRect before, QSize size, QRect area);

    // As large as the screen allows: the size to ask fitAndCentre() for a window that fills it.
    static constexpr QSize wholeScreen{16777215, 16777215};

    // Brings the window to the front with the keys: shown, restored when it was minimised
    // (showing, raising and activating leave a minimised window minimised), raised, activated.
    static void bringForward(QWidget* window);
    // Every window of the application that is minimised, brought forward in front of the others,
    // each with the dialogs it holds on top of it: the keys end in the last one's dialog. A
    // window closed (hidden) stays so.
    static void bringBackMinimised();

    // The most `window` can take inside the window manager's frame on the screen it is on (the
    // main screen before it has one): the size fitAndCentre() cuts a window to.
    static QSize room(const QWidget* window);

    // The frame the window manager draws around `window`: read from this or another shown
    // window of the application; before any has been shown, a title bar as the style draws one.
    static QMargins frameMargins(const QWidget* window);
};

} // namespace ovrin
