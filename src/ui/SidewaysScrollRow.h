#pragma once

#include <QColor>
#include <QMargins>
#include <QScrollArea>

#include <functional>

class QAbstractButton;

namespace ovrin {

// A row of controls wider than its room (a toolbar, a strip of cards) that scrolls sideways
// with no scroll bar: the content keeps its natural width (nothing in it is squeezed), the
// mouse wheel (either direction) and a touchpad scroll it, and each cut edge shows a fade in
// the colour behind the row with an arrow button that scrolls it on by most of its width. While
// the row is cut, each end of the content keeps an arrow's width free of controls, so that the
// arrow's place holds none once a scroll to that end has taken the arrow away, and the row keeps
// a click there: a second click reaches nothing, in the row or behind it. A control that takes
// the focus from the keyboard is brought into view, and the controls of the row tell assistive
// technologies (and the journeys reading them) that they are off screen while they are not
// wholly in view.
class SidewaysScrollRow : public QScrollArea {
    Q_OBJECT

public:
    explicit SidewaysScrollRow(QWidget* parent = nullptr);

    // The row's content (in place of setWidget), drawn without a background of its own.
    void setContent(QWidget* content);

    // The colour of what lies behind the row, which the fades run into, read as they are
    // drawn (it may follow the appearance); by default the background colour of the nearest
    // ancestor that fills its background.
    void setFadeColor(std::function<QColor()> color);
    QColor fadeColor() const;

    // The arrow buttons over the cut edges: objectName "scrollLeftButton" and
    // "scrollRightButton", accessible names "Scroll Left" and "Scroll Right".
    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* forwardButton() const { return m_forward; }

    // The part of the viewport no fade covers, in viewport coordinates.
    QRect clearRect() const;
    // Whether `part`, inside this row, lies wholly in the clear part (or, not `wholly`,
    // shows there at all).
    bool isInView(const QWidget* part, bool wholly = true) const;
    // The row holding `widget`, if any.
    static SidewaysScrollRow* holding(const QWidget* widget);

    // Scrolls so that `part`, inside this row, lies clear of the fades.
    void bringIntoView(const QWidget* part);
    // Scrolls by most of the clear width, back (-1) or forward (+1), stopping short where it
    // would pass over a control cut at that edge, so that each control comes wholly into view.
    void page(int direction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int fadeWidth = 36;
    static constexpr int arrowSize = 24;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The content's size without the room its ends keep while the row is cut.
    QSize naturalSize() const;
    void fitContent();
    void refreshEdges();
    void reportStates();

    QAbstractButton* m_back;
    QAbstractButton* m_forward;
    std::function<QColor()> m_fadeColor;
    QSize m_naturalSize;
    // The content's own margins, and the room added to them at its ends while the row is cut.
    QMargins m_ownMargins;
    QMargins m_endRoom;
};

} // namespace ovrin
