#pragma once

namespace ovrin {

// Cut, copy, paste and select all of a widget that is not one of Qt's text widgets (a slide
// canvas, a block list). The Edit menu sends them to the focus widget or the nearest
// ancestor that implements this.
class EditCommands {
public:
    enum class Operation { cut, copy, paste, selectAll };

    virtual ~EditCommands() = default;

    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void selectAll() = 0;

    // What an Edit menu item does: the operation goes to the focus widget when it is one of
    // Qt's text widgets, else to the nearest ancestor of it that implements EditCommands.
    static void sendToFocusWidget(Operation operation);
};

} // namespace ovrin
