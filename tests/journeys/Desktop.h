#pragma once

#include "support/Slowness.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace ovrin::journeys {

// Lets the given time pass while this process goes on with its own events: the programs it
// started are reaped as they end, as a desktop's launcher does.
void idle(int milliseconds);

// The machine kept busy while it lives, as when a build runs beside the person's programs: a
// process spinning on each core, ended with it.
class BusyMachine {
public:
    BusyMachine();
    ~BusyMachine();
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_spinning;
};

// The machine's slowness, as the journeys' waits are stretched by it.
using test::Deadline;
using test::patient;
using test::slowness;

// Lets pass what takes `milliseconds` on an idle machine (an animation running to its end, a
// key reaching the program) as long as this machine needs for it now.
void pause(int milliseconds);

// A screen of its own: an X server (Xvfb) with a small window manager (openbox) unless told
// otherwise, and the keyboard and mouse of a person sitting at it (xdotool). Everything started
// here ends with it.
class Desktop {
public:
    // Screenshots go to `shots`.
    Desktop(const QString& workFolder, const QString& shots, QSize screen, bool windowManager = true);
    ~Desktop();

    QString error() const { return m_error; }
    QSize screenSize() const { return m_screen; }

    // A panel `thickness` pixels across along an edge of the screen, as a desktop's task bar or
    // dock: a dock window reserving its strip (_NET_WM_STRUT_PARTIAL), which the window manager
    // then leaves out of the screen's available area. Gives that area once the window manager
    // tells it (_NET_WORKAREA), or an empty rectangle when it does not.
    enum class Edge { bottom, left };
    QRect reservePanel(Edge edge, int thickness);
    // The available area the window manager tells (_NET_WORKAREA); empty before it tells one.
    QRect availableArea() const;

    // A journey by the keys alone: any use of the mouse from here on ends it.
    void forbidPointer() { m_pointerForbidden = true; }

    void key(const QString& keys);
    void type(const QString& text);
    void click(QPoint at);
    void doubleClick(QPoint at);
    void moveMouse(QPoint to);
    // Presses the left button at one point, moves to the other and lets go: a window dragged
    // by its title bar.
    void drag(QPoint from, QPoint to);
    // A drag as a hand makes it in a program's own drag and drop, in parts, so that it can aim
    // again on the way (what it is dragged to moves as things make room): presses the left
    // button and lifts what is there with a few small moves towards a point; moves on in steps
    // from where the pointer is, one every `pause` ms (Qt's drag loop hears of the pointer
    // only through moves); lets go.
    void pressAndLift(QPoint at, QPoint towards);
    void moveInSteps(QPoint to, int steps = 12, int pause = 40);
    void release();
    // Turns the mouse wheel over the point by one notch, down (towards the end) or up.
    void wheel(QPoint at, bool down);

    // The titles of the windows mapped on the screen, and of the one with the keyboard focus.
    QStringList windowTitles() const;
    QString activeWindowTitle() const;
    // A mapped window's client area on the screen, found by its exact title.
    QRect windowGeometry(const QString& title) const;
    // The same window with the frame the window manager draws around it; empty while unframed.
    QRect windowFrame(const QString& title) const;
    // The frame of the window with the keyboard focus, whatever its title (a window may have none).
    QRect activeWindowFrame() const;
    // Brings the mapped window of that exact title forward with the keys, as a task bar does.
    void activateWindow(const QString& title);
    // A window the window manager shows: its id, its title, and whether it is a dialog (an alert).
    struct Stacked {
        QString id;
        QString title;
        bool dialog = false;
    };
    // The windows the window manager shows, from the bottom of its stack to the top
    // (_NET_CLIENT_LIST_STACKING, the mapped ones), and the id of the one with the keys.
    QList<Stacked> stackedWindows() const;
    QString activeWindowId() const;

    // Shoots the whole screen; gives the picture's path.
    QString screenshot(const QString& name) const;
    // Shoots a part of the screen; gives the picture's path.
    QString screenshot(const QString& name, const QRect& area) const;
    // How many pixels of two pictures of one size differ (-1 when they cannot be compared).
    static int differingPixels(const QString& one, const QString& other);

private:
    QString run(const QStringList& arguments) const;
    QString windowId(const QString& title) const;
    QRect geometryOf(const QString& id) const;
    QRect frameOf(const QString& id) const;
    void usePointer(const char* what) const;

    QString m_work;
    QString m_shots;
    QSize m_screen;
    bool m_windowManager;
    QString m_error;
    // Where a drag in parts has left the pointer.
    QPoint m_pointer;
    bool m_pointerForbidden = false;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace ovrin::journeys
