#pragma once

#include <QPointer>
#include <QWidget>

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
// dialog opens from it.
class Popover : public QWidget {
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

private:
    void place();
    // Moves a window of its size beside its anchor and turns the arrow to it.
    void placeAt(QSize size);
    void setSide(bool above);
    // The panel with its arrow, as drawn and as the window's shape without a compositor.
    QPainterPath outline(const QRectF& panel) const;
    void setOpen(bool open);
    bool belongsToPopover(QWidget* widget) const;

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_anchorWindow;
    QWidget* m_content = nullptr;
    bool m_open = false;
    bool m_above = false;
    // The arrow tip's distance from the window's left edge.
    double m_arrowX = 0;
    int m_shadowMargin = 0;
    std::function<void(bool)> m_openChanged;
};

} // namespace ovrin
