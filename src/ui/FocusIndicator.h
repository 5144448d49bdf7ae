#pragma once

#include "ui/FocusRing.h"

#include <QObject>

class QApplication;
class QWidget;

namespace ovrin {

// Shows where the keyboard focus is once the keyboard moves it: one ring (FocusRing, drawn by
// the window) around the focus widget of every control that shows no focus of its own
// (AppStyle::drawsOwnFocus). A window is in keyboard use (Qt::WA_KeyboardFocusChange) once
// Tab, Shift+Tab or a shortcut moved its focus, Tab or the arrows were pressed on the control
// that has the keys (a list's current row, a grid's cell; a field's caret aside), or the keys
// opened it (the last thing the person did was on the keyboard), and until a press of the
// mouse: focus that moves for any other reason (a
// clicked button hiding itself, a window the mouse opened) shows no ring. Containers (scroll
// areas, plain strips) are never ringed. A control that takes the keys while no mouse button is
// down is scrolled into view in every scroll area holding it (Qt does so only for Tab within the
// area), unless the keys only come back to it (its window active again, a menu closed).
//
// A window that shows no focus at all, as what an audience sees, says so with setShowsNoFocus:
// it is never in keyboard use, so neither this ring nor a ring a control draws itself shows
// there, however the keys reached it.
class FocusIndicator : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& application);

    // The control ringed now, if any.
    static QWidget* ringedWidget();

    // Whether `widget` holds the keys and its window is in keyboard use: when a control that
    // draws its own focus shows it.
    static bool showsKeyboardFocus(const QWidget* widget);

    // Whether the person's last input was a key rather than a press of the mouse: a window or
    // popover opening now was opened by the keys.
    static bool keysUsedLast();

    // Whether `widget` lies in a window that shows no focus (setShowsNoFocus).
    static bool inWindowShowingNoFocus(const QWidget* widget);
    static void setShowsNoFocus(QWidget* window, bool showsNoFocus = true);

    // Gives the keys to the first control of `view` in the tab order that is enabled and
    // visible in it (a step's field, a welcome's Start), `view` itself when Tab stops there
    // (a row of a list), or to the control it names as its main one (its focus proxy: a step
    // whose main action comes after another). In a window not yet active it becomes the
    // control the window gives the keys to.
    static void focusFirstControl(QWidget* view);
    // Gives the keys of a control that lets go of them (a field ending its typing, or going) to
    // the nearest widget around it that takes keys (the block around a block's text).
    static void focusHolder(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusIndicator(QObject* parent);
    void follow(QWidget* widget);
    static void bringIntoView(QWidget* widget);

    FocusRing m_ring;
    // Whether the person's last input was a key (not a press of the mouse).
    bool m_keyboardLast = false;
};

} // namespace ovrin
