#pragma once

#include "ui/AppWindow.h"

#include <QPointer>

#include <functional>

class QPainterPath;

namespace ovrin {

// The application's one popover: a frameless window anchored to its button, a rounded panel
// with an arrow on the edge that faces the button, which keeps to the button when its window
// moves or the button shifts. It closes on a click outside it (a click on its anchor closes it
// and is consumed, so the anchor does not open it again), on Escape, by close(), when its
// anchor's window hides or closes and when the application becomes inactive. Windows opened
// from it (the colour dialog) keep it open. Open and closed are reported through one callback,
// which the window's sheet manager hooks into. Not a Qt::Popup: a popup closes as soon as a
// dialog opens from it. A screen reader is told it is a dialog named after its button.
//
// Every popover works by the keys in the same way. Its stops are the controls in it that Tab
// stops at, in the order they show: row by row from the top, each row from the left. Its
// choices are the stops that are plain buttons (a painted tile is a button too); a stop that
// moves through items of its own with the arrows (a text field, a segmented control, the
// table-size grid, a list) keeps them. Opened by the keys, its first stop takes them with
// its ring; opened by the mouse, the popover holds them without a ring, and the first key
// that moves takes them to its first stop (or its last, going backwards). Tab and Shift+Tab
// go round the stops; on a choice Left and Right go to the choice before or after it and Up
// and Down to the nearest choice in the row above or below, round the ends, so a list goes
// one by one and a grid by rows and columns; Return, Enter and Space press the choice.
// Escape closes it. However it closes, a popover that had the keys gives them back to its
// window, to where they were when it opened (the button that opened it) unless a choice sent
// them elsewhere; a press in another window leaves them there. A window opened from it that
// had the keys gives them back to it, to the control that opened that window, as it closes.
class Popover : public AppWindow {
    Q_OBJECT

public:
    explicit Popover(QWidget* anchor);
    ~Popover() override;

    // The content is shown inside the panel; the popover takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QWidget* anchor() const { return m_anchor; }

    // Shows the popover beside its anchor, inside the anchor's screen.
    void open();
    bool isOpen() const { return m_open; }
    // Called with true when it opens and false when it closes, once each time.
    void setOpenChanged(std::function<void(bool)> callback) { m_openChanged = std::move(callback); }

    // From the anchor's edge to the panel's; the arrow spans most of it.
    static constexpr int gap = 10;
    static constexpr int arrowHeight = 8;
    static constexpr int arrowWidth = 18;
    static constexpr double cornerRadius = 12;
    // What a popover or a list opened from a button keeps clear at the screen's edges.
    static constexpr int screenMargin = 8;
    // Room for the shadow around the panel; none where windows cannot be see-through.
    int shadowMargin() const { return m_shadowMargin; }

    // The panel, in the popover's coordinates: inside the shadow margin and the arrow's band,
    // and within the device pixels the window really has (a fractional scale can round its
    // size down), so its border is never cut.
    QRectF panelRect() const;
    // Whether it stands above its anchor (the arrow on the panel's lower edge).
    bool opensAbove() const { return m_above; }
    // Where the arrow's tip is, in the popover's coordinates.
    QPointF arrowTip() const;

    // The rule every window opened from a button keeps (a popover, a menu button's list).
    // `anchor`, the result and `area` are global; `offset` is from the anchor's edge to the
    // window's. Below the anchor, or above it where only there it fits; across at wantedX,
    // then moved inside the area. `above` tells which side was taken.
    static QPoint besideAnchor(const QRect& anchor, QSize size, int wantedX, int offset, const QRect& area,
                               bool* above = nullptr);
    // Where such a window may lie: the available area of the widget's screen, less the margin.
    static QRect roomOnScreen(const QWidget* widget, int margin = screenMargin);
    // Where on the panel's edge the arrow's tip stands across: at the anchor's centre, kept
    // off the panel's rounded corners. All in one coordinate space.
    static double arrowTipX(double anchorCentreX, double panelLeft, double panelRight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    // Moves a window of its size beside its anchor and turns the arrow to it.
    void placeAt(QSize size);
    void setSide(bool above);
    // The panel with its arrow, as drawn and as the window's shape without a compositor.
    QPainterPath outline(const QRectF& panel) const;
    void setOpen(bool open);
    bool belongsToPopover(QWidget* widget) const;
    // The stops of its keys, in the order they show (see above).
    QList<QWidget*> keyStops() const;
    // The widgets given, grouped in the rows they show in, top to bottom, each from the left.
    QList<QList<QWidget*>> rowsOf(const QList<QWidget*>& widgets) const;
    // Moves the keys for an arrow, or presses the choice for Return or Enter, when the choice
    // (or the popover itself) has them; false when the key is left to the control.
    bool handleKey(QWidget* focus, const QKeyEvent* event);
    // Gives the keys to a stop as Tab does, so its ring shows.
    void giveKeys(QWidget* stop, bool forward);

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_anchorWindow;
    QWidget* m_content = nullptr;
    bool m_open = false;
    // Whether it has been the active window since it opened.
    bool m_activeSinceOpen = false;
    // Whether a control of it (or of a window opened from it) had the keys last.
    bool m_hasKeys = false;
    // A window opened from it closed with the keys, and they are on their way back: the window
    // manager may hand them to the anchor's window first, however late. The next time that window
    // takes them, it hands them back to the popover, unless the person has pressed a key or a
    // button since, or the popover has closed.
    bool m_keysComingBack = false;
    bool m_above = false;
    // The arrow tip's distance from the window's left edge.
    double m_arrowX = 0;
    int m_shadowMargin = 0;
    std::function<void(bool)> m_openChanged;
};

} // namespace ovrin
