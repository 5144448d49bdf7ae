#pragma once

#include <QObject>

class QApplication;

namespace ovrin {

// Windows that belong to another (a sheet, an alert, a file dialog, the colour window), modal for
// it: Qt then takes no clicks or keys into the window they hold. A click on the held window, or
// the window manager's focus, still makes it the active window, and the keys would go nowhere
// while the question waits above it. Installed on the application, this hands the keys of a held
// window, whenever it is activated, to the modal window on top of those that hold it.
//
// Such a window is never minimised on its own. Some window managers draw a minimise button on
// it anyway (openbox does), and minimise the whole chain of windows it belongs to with it, which
// leaves nothing on the screen: this restores such a window at once, and the window manager
// brings its chain back with it.
class OwnedWindows : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OwnedWindows(QObject* parent);
};

} // namespace ovrin
