#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace ovrin {

// The regions of a window (its toolbar, side panels and canvas) that F6 and Shift+F6 move the
// keys between, as desktop applications do: round the regions in their order, past those
// hidden or holding no stop of Tab. The region reached gives the keys to the stop that last
// had them there, else to its entry (its first stop, or the stop marked as its entry), and
// shows the ring as Tab does.
class FocusRegions : public QObject {
    Q_OBJECT
public:
    // The regions are parts of `window`, in the order F6 goes round them.
    FocusRegions(QWidget* window, const QList<QWidget*>& regions);

    // Moves the keys to the next region (`step` 1) or the one before (-1).
    void move(int step);

    // The stop showing in `region` that the keys enter it at: the one marked as its entry
    // (markEntry) if it shows, else its first stop of Tab; none when it has no stop showing.
    static QWidget* firstStopIn(QWidget* region);
    // Marks `stop` as where the keys enter the region that holds it, wherever Tab passes it (the
    // slides list, which Tab reaches after the header of its block).
    static void markEntry(QWidget* stop);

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
