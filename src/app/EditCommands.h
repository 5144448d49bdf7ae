#pragma once

#include <QKeyCombination>

#include <array>

namespace ovrin {

// Cut, copy, paste and select all of a widget that is not one of Qt's text widgets (a slide
// canvas, a block list). The Edit menu sends them to the focus widget or the nearest
// ancestor that implements this.
class EditCommands {
public:
    enum class Operation { cut, copy, paste, selectAll };

    // An Edit menu item for one operation: object name, title, shortcut.
    struct MenuItem {
        const char* name;
        const char* title;
        QKeyCombination key;
        Operation operation;
    };
    // The items of every Edit menu, in menu order.
    static constexpr std::array<MenuItem, 4> menuItems{{
        {"cutItem", "Cut", Qt::CTRL | Qt::Key_X, Operation::cut},
        {"copyItem", "Copy", Qt::CTRL | Qt::Key_C, Operation::copy},
        {"pasteItem", "Paste", Qt::CTRL | Qt::Key_V, Operation::paste},
        {"selectAllItem", "Select All", Qt::CTRL | Qt::Key_A, Operation::selectAll},
    }};

    virtual ~EditCommands() = default;

    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void selectAll() = 0;
    // Whether Paste is offered now (a view that pastes only its own records asks the clipboard).
    virtual bool canPaste() const { return true; }

    // What an Edit menu item does: the operation goes to the focus widget when it is one of
    // Qt's text widgets, else to the nearest ancestor of it that implements EditCommands.
    static void sendToFocusWidget(Operation operation);
    // Whether the Edit menu offers Paste to the focus widget: a text widget or no taker
    // always; else what its nearest EditCommands ancestor answers.
    static bool canPasteInFocusWidget();
};

} // namespace ovrin
