#pragma once

#include <QByteArrayView>

namespace ovrin {

// Who owns a selection of the X screen the application runs on: the manager of that screen
// (a window manager owns WM_S<n>, a compositing manager _NET_WM_CM_S<n>) announces itself so.
class X11ScreenSelection {
public:
    enum class Owner {
        notX11,  // the application does not run on X11
        unknown, // the X server did not answer
        none,
        some,
    };

    // The owner of the selection named `prefix` followed by the number of the application's screen.
    static Owner of(QByteArrayView prefix);
    // The number of the screen a DISPLAY value names (":0.1" is screen 1; ":0" and "host.lan:0" screen 0).
    static int screenOf(QByteArrayView display);
};

} // namespace ovrin
