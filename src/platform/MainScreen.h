#pragma once

class QScreen;

namespace ovrin {

// The main screen: the one the user works on, that of the active window, else the primary
// screen; null without screens. New windows open there and presentations choose from it.
class MainScreen {
public:
    static QScreen* get();
};

} // namespace ovrin
