/*
 * Asks the X server, over the connection Qt already holds, for the atom of the selection's name
 * and then for that atom's owner, waiting for each reply.
 */
#include "ui/X11ScreenSelection.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace ovrin {

X11ScreenSelection::Owner X11ScreenSelection::of(QByteArrayView prefix)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return Owner::notX11;
    // The screen the application connected to: X servers with several screens put every window
    // on that one.
    const QByteArray name = prefix.toByteArray() + QByteArray::number(screenOf(qgetenv("DISPLAY")));
    xcb_connection_t* connection = x11->connection();
    // xcb hands replies over as malloc'ed memory, so std::free releases them on each return.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, name.size(), name.constData()), nullptr),
        &std::free);
    if (!atom)
        return Owner::unknown;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
    if (!owner)
        return Owner::unknown;
    return owner->owner == XCB_NONE ? Owner::none : Owner::some;
}

int X11ScreenSelection::screenOf(QByteArrayView display)
{
    const qsizetype dot = display.lastIndexOf('.');
    // A dot counts only after the last colon: "host.lan:0" has its dot at 4 and its colon at 8, so
    // the screen is 0. For ":0.1" the text after the dot gives 1.
    if (dot <= display.lastIndexOf(':'))
        return 0;
    return display.sliced(dot + 1).toInt();
}

} // namespace ovrin
