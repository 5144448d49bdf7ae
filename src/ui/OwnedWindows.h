#pragma once

#include <QObject>

class QApplication;
class QWindow;

namespace ovrin {

// Windows that belong to another (a sheet, an alert, a file dialog, the colour window), modal for
// it: Qt then takes no clicks or keys into the window they hold. A click on the held window, or
// the window manager's focus, still makes it the active window, and the keys would go nowhere
// while the question waits above it. Installed for the application, this hands the keys of a held
// window, whenever it is activated, to the modal window on top of those that hold it.
//
// Such a window offers no minimise button of its own: Qt gives a dialog no
// Qt::WindowMinimizeButtonHint, so on X11 its Motif hints carry no minimise function or
// decoration. A window manager that offers one all the same (openbox) minimises the whole chain
// it belongs to, as it does for the window itself; bringing the window forward brings the chain
// back.
class OwnedWindows : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& application);

private:
    explicit OwnedWindows(QObject* parent);
    void activated(QWindow* window);
};

} // namespace ovrin
