#pragma once

#include <QList>
#include <QObject>
#include <QPen>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace ovrin {

class FocusRingLayer;

// The keyboard focus ring round one control, drawn by a layer of the control's window: a
// child of the window above everything the window holds, transparent to the mouse and as
// large as the ring, as toolkits that draw rings outside their controls do. So no parent of
// the control cuts it (a row of buttons, a switch's own frame, a bar as wide as the window);
// only the visible part of the scroll areas holding the control does. Where one of those (or
// the window) leaves no room outside the control, as for a row as wide as its list, the ring
// runs along the inside of the control's edge there, so it stays whole.
//
// The ring follows its control: moves and resizes of it and of everything holding it,
// scrolling, the control or a holder hiding, the control going to another window. It is
// placed from a posted call, after the events that moved things, never inside one of them,
// and placing it changes nothing of what it watches, so no placing leads to another.
class FocusRing : public QObject {
    Q_OBJECT
public:
    // What a ring runs round, in the control's coordinates: a rectangle with rounded corners.
    // A control that scrolls what it holds (a list) rings a part of it, seen only in `view`,
    // the part of the control that shows it: a side of the ring beyond `view` is cut there.
    // An empty `view` is the whole control. A ring round a part of the control that is a
    // widget of its own (a list's row) names it as `follows`: the ring moves with it as it moves
    // inside the control (a row above it closing), though the control itself stays.
    struct Outline {
        QRectF rect;
        double radius = 4;
        QRectF view = {};
        const QWidget* follows = nullptr;
    };

    // A control whose ring runs round a part of it (a switch's track, a list's current row)
    // or round its own shape (a capsule inside margins) says so. Its outline may change with
    // a resize or a repaint of the control; a control whose outline moves otherwise (its
    // content scrolled, another row made current) tells the ring with outlineChanged().
    class Shaped {
    public:
        virtual Outline focusRingOutline() const = 0;

    protected:
        ~Shaped() = default;
    };

    explicit FocusRing(QObject* parent = nullptr);
    ~FocusRing() override;

    // Rings the control, or none.
    void setControl(QWidget* control);
    QWidget* control() const { return m_control; }
    // Whether the ring shows now (placed, and some of it in view).
    bool isShown() const;

    // Tells a ring round `control` that its outline moved; the ring follows it.
    static void outlineChanged(QWidget* control);

    // The outline of a control's ring: its Shaped outline, else the shape the style draws it
    // in (AppStyle::focusOutline).
    static Outline outlineOf(const QWidget* control);

    // The one look of every ring, this one's and those a control draws inside itself (the
    // toolbar buttons, bordered buttons): the accent, 2 pixels wide.
    static QPen pen();
    // How far the middle of the ring's line lies outside the outline.
    static constexpr double offset = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void place();
    void watch(const QList<QWidget*>& chain);

    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
    QPointer<FocusRingLayer> m_layer;
    bool m_scheduled = false;
};

} // namespace ovrin
