#pragma once

#include <QObject>

class QApplication;

namespace ovrin {

// A window that belongs to another (a sheet, an alert, the colour window) is never minimised on
// its own. Some window managers draw a minimise button on it anyway (openbox does), and minimise
// the whole chain of windows it belongs to with it, which leaves nothing on the screen.
// Installed on the application, this restores such a window at once, and the window manager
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
