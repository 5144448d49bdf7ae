#pragma once

#include <QPalette>

class QApplication;

namespace ovrin {

// The application's one look, set in one place: the shipped fonts registered and Inter as
// the application font, the application's style, a light palette from the named colours, the
// ring that shows where the keyboard focus is, and text fields that pass the Undo and Redo
// keys on to the window when they have nothing of their own to undo or redo.
// The application's main and the interface tests call it; no screen styles itself.
class AppLook {
public:
    static void apply(QApplication& application);
    static QPalette palette();
};

} // namespace ovrin
