/*
 * Records which widget last had focus in each region of one window and returns focus there when
 * the user cycles through the regions. Application focus changes feed remember, which stores the
 * widget under its region's index. The two shortcuts call move, which steps through the regions
 * and asks stopIn where to land; firstStopIn is the fallback.
 */
#include "ui/FocusRegions.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace ovrin {

namespace {

// What markEntry says of a stop, read only through firstStopIn.
constexpr char entryProperty[] = "entryOfItsRegion";

bool isStop(const QWidget* widget, const QWidget* region)
{
    // Visibility is judged only up to the region here, so callers check isVisible as well.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled()
           && widget->isVisibleTo(region) && region->isAncestorOf(widget);
}

} // namespace

FocusRegions::FocusRegions(QWidget* window, const QList<QWidget*>& regions) : QObject(window), m_window(window)
{
    for (QWidget* region : regions) {
        m_regions.append(region);
        m_lastStops.append(nullptr);
    }
    const auto shortcut = [this, window](QKeySequence key, int step, const QString& name) {
        auto* action = new QAction(window);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, step] { move(step); });
        window->addAction(action);
    };
    shortcut(QKeySequence(Qt::Key_F6), 1, QStringLiteral("nextRegion"));
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), -1, QStringLiteral("previousRegion"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { remember(now); });
}

void FocusRegions::remember(QWidget* now)
{
    // Focus leaving the application, or going to another window, keeps what was remembered.
    if (!now || now->window() != m_window)
        return;
    if (const qsizetype region = regionOf(now); region >= 0)
        m_lastStops[region] = now;
}

qsizetype FocusRegions::regionOf(const QWidget* widget) const
{
    for (qsizetype i = 0; i < m_regions.size(); ++i)
        if (m_regions[i] && widget && (m_regions[i] == widget || m_regions[i]->isAncestorOf(widget)))
            return i;
    return -1;
}

QWidget* FocusRegions::stopIn(qsizetype region) const
{
    QWidget* holder = m_regions[region];
    if (!holder || !holder->isVisible())
        return nullptr;
    // The widget may have been deleted, disabled, hidden or moved out of the region since it had
    // focus.
    if (QWidget* last = m_lastStops[region]; last && isStop(last, holder) && last->isVisible())
        return last;
    return firstStopIn(holder);
}

QWidget* FocusRegions::firstStopIn(QWidget* region)
{
    if (!region || !region->isVisible())
        return nullptr;
    QWidget* first = nullptr;
    // The focus chain is a ring through the whole window, so the walk also meets widgets outside
    // the region, which isStop rejects, and ends on coming back to the region.
    for (QWidget* next = region->nextInFocusChain(); next && next != region; next = next->nextInFocusChain()) {
        if (!isStop(next, region) || !next->isVisible())
            continue;
        if (next->property(entryProperty).toBool())
            return next;
        if (!first)
            first = next;
    }
    return first;
}

void FocusRegions::markEntry(QWidget* stop)
{
    stop->setProperty(entryProperty, true);
}

void FocusRegions::move(int step)
{
    const qsizetype count = m_regions.size();
    if (count == 0)
        return;
    const qsizetype current = regionOf(QApplication::focusWidget());
    // From outside every region, F6 starts at the first and Shift+F6 at the last.
    qsizetype at = current >= 0 ? current : (step > 0 ? count - 1 : 0);
    for (qsizetype tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative: with 3 regions, stepping back from
        // 0 gives (0 - 1 + 3) % 3 = 2.
        at = (at + step + count) % count;
        // Every other region has been passed over by now, so focus stays where it is.
        if (at == current)
            return;
        if (QWidget* stop = stopIn(at)) {
            // As a shortcut moves it: the window shows the ring round the stop.
            stop->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

} // namespace ovrin
