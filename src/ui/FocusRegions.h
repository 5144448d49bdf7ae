#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace ovrin {

// The regions of a window (its toolbar, side panels and canvas) that F6 and Shift+F6 move the
// keys between, as desktop applications do: round the regions in their order, past those
// hidden or holding no stop of Tab. The region reached gives the keys to the stop that last
// had them there, else to its first stop, and shows the ring as Tab does.
class FocusRegions : public QObject {
    Q_OBJECT
public:
    // The regions are parts of `window`, in the order F6 goes round them.
    FocusRegions(QWidget* window, const QList<QWidget*>& regions);

    // Moves the keys to the next region (`step` 1) or the one before (-1).
    void move(int step);

    // The first stop of Tab showing in `region`, none when it has none.
    static QWidget* firstStopIn(QWidget* region);

private:
    void remember(QWidget* now);
    // The index of the region holding `widget`, else -1.
    qsizetype regionOf(const QWidget* widget) const;
    // The stop of the region that takes the keys there, none when it has no stop showing.
    QWidget* stopIn(qsizetype region) const;

    QWidget* m_window;
    QList<QPointer<QWidget>> m_regions;
    QList<QPointer<QWidget>> m_lastStops;
};

} // namespace ovrin
