#pragma once

#include <QWidget>

namespace ovrin {

// A window of Ovrin's own made from a plain widget (the settings, New Presentation, onboarding,
// the presenter, a popover). Qt tells assistive technologies such a window is an unnamed plain
// widget (a "filler"); this one is told as what it is: a window of its own ("frame"), or a
// dialog where it belongs to another window and goes with it, named by its title, or by its
// accessible name where the title is left empty on purpose. Dialogs and main windows are Qt's
// own and described by it.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { window, dialog };

    explicit AppWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window, Kind kind = Kind::window);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace ovrin
