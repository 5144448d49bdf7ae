#include "ui/WindowPlacement.h"

#include "platform/MainScreen.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ovrin {

namespace {

// The frame of a window the window manager has framed: one on screen in its normal state.
// Zero margins count too: some platforms draw no frame.
std::optional<QMargins> shownFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible() || !handle->isExposed() || window->isFullScreen() || window->isMaximized())
        return std::nullopt;
    return handle->frameMargins();
}

// The part of the screen's available area a window may take. At a scale of a fraction (1.5),
// the window manager's frame and the window's place come to whole pixels by rounding the
// program's points: a point less on the right and at the bottom keeps the rounding inside.
QRect usableArea(const QScreen* screen)
{
    const QRect area = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    return ratio == std::floor(ratio) ? area : area.adjusted(0, 0, -1, -1);
}

bool isFramedWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(widget->windowFlags() & Qt::FramelessWindowHint);
}

// Gives `window` the size `wanted`, cut to `room`. A window of fixed size keeps a fixed size;
// a minimum that does not fit is lowered, its layout's too: set on the window, it holds
// against the layout's.
void resizeWithin(QWidget* window, QSize wanted, QSize room)
{
    room = room.expandedTo(QSize(1, 1));
    const QSize size = wanted.boundedTo(room);
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(size);
        return;
    }
    QSize minimum = window->minimumSize();
    if (window->layout())
        minimum = minimum.expandedTo(window->layout()->totalMinimumSize());
    if (minimum.boundedTo(room) != minimum)
        window->setMinimumSize(minimum.boundedTo(room));
    window->resize(size);
}

// Until a window manager has framed a window, its frame is a guess: once the window is first
// exposed, its real frame is known, and a frame that then runs past the available area is
// brought back into it.
class FitWhenFramed : public QObject {
public:
    static constexpr auto name = "fitWhenFramed";

    explicit FitWhenFramed(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
            m_window->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose && m_window && watched == m_window->windowHandle()
                   && m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &FitWhenFramed::fit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fit()
    {
        deleteLater();
        QScreen* screen = m_window ? m_window->screen() : nullptr;
        if (!screen || !shownFrame(m_window))
            return;
        const QRect frame = m_window->frameGeometry();
        const QRect inside = WindowPlacement::fitted(frame, usableArea(screen));
        if (inside == frame)
            return;
        const QSize room = m_window->size() - (frame.size() - inside.size());
        resizeWithin(m_window, room, room);
        m_window->move(inside.topLeft());
    }

    QPointer<QWidget> m_window;
};

// A shown window the program resizes (a layout that sizes it to its content) stays inside the
// available area of its screen, growing away from an edge it lies against. A resize by the
// person (through the window manager) is theirs.
class StayInside : public QObject {
public:
    static constexpr auto name = "stayInside";

    explicit StayInside(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && !event->spontaneous())
            moveInside(static_cast<QResizeEvent*>(event)->oldSize());
        return false;
    }

private:
    void moveInside(QSize oldSize)
    {
        QScreen* screen = m_window->screen();
        const std::optional<QMargins> frame = shownFrame(m_window);
        if (!screen || !frame || !oldSize.isValid())
            return;
        const QRect now = m_window->frameGeometry();
        const QRect before(now.topLeft(), oldSize.grownBy(*frame));
        const QRect inside = WindowPlacement::resized(before, now.size(), usableArea(screen));
        if (inside.topLeft() != now.topLeft())
            m_window->move(inside.topLeft());
    }

    QWidget* m_window;
};

// Keeps a placed window inside its screen: brought back in once framed, and kept in at each
// resize the program makes.
void keepInside(QWidget* window)
{
    if (!isFramedWindow(window))
        return;
    if (!window->findChild<QObject*>(QLatin1String(FitWhenFramed::name), Qt::FindDirectChildrenOnly))
        new FitWhenFramed(window);
    if (!window->findChild<QObject*>(QLatin1String(StayInside::name), Qt::FindDirectChildrenOnly))
        new StayInside(window);
}

// Gives `window` the size `wanted` cut to the available area of the screen, and centres its
// frame on `centre` (the area's centre when none is given), inside that area.
void fitAndCentreOn(QWidget* window, QSize wanted, QScreen* screen, std::optional<QPoint> centre)
{
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect area = usableArea(screen);
    const QMargins frame = WindowPlacement::frameMargins(window);
    window->setScreen(screen);
    // A layout that sizes its window (to its content, as far as the screen allows) does so
    // before the window is placed: a resize after the place was set would lose the frame in it.
    if (QLayout* layout = window->layout())
        layout->activate();
    resizeWithin(window, wanted, area.size().shrunkBy(frame));
    // A window's position is its frame's: the frame is what is centred. It is placed by its
    // inside, as restore() places it, so that a later resize before it shows keeps the frame
    // where it was put.
    QRect outer(QPoint(), window->size().grownBy(frame));
    outer.moveCenter(centre.value_or(area.center()));
    window->setGeometry(QRect(WindowPlacement::fitted(outer, area).topLeft() + QPoint(frame.left(), frame.top()),
                              window->size()));
    keepInside(window);
}

} // namespace

QSize WindowPlacement::room(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : MainScreen::get();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return usableArea(screen).size().shrunkBy(frameMargins(window)).expandedTo(QSize(1, 1));
}

QMargins WindowPlacement::frameMargins(const QWidget* window)
{
    if (!isFramedWindow(window))
        return {};
    if (const std::optional<QMargins> own = shownFrame(window))
        return *own;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other != window && isFramedWindow(other)) {
            if (const std::optional<QMargins> frame = shownFrame(other))
                return *frame;
        }
    }
    // The window manager tells the frame only once it has framed a window.
    const int edge = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QMargins(edge, titleBar + edge, edge, edge);
}

void WindowPlacement::fitAndCentre(QWidget* window, QSize wanted)
{
    fitAndCentreOn(window, wanted, MainScreen::get(), std::nullopt);
}

void WindowPlacement::fitOver(QWidget* sheet, QSize wanted)
{
    const QWidget* over = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    if (!over || !over->screen()) {
        fitAndCentre(sheet, wanted);
        return;
    }
    fitAndCentreOn(sheet, wanted, over->screen(), over->frameGeometry().center());
}

void WindowPlacement::restore(QWidget* window, const std::optional<QByteArray>& savedFrame, QSize wanted)
{
    if (!savedFrame || !window->restoreGeometry(*savedFrame)) {
        fitAndCentre(window, wanted);
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = MainScreen::get();
    if (!screen)
        return;
    const QRect area = usableArea(screen);
    const QMargins frame = frameMargins(window);
    const QPoint frameOffset(frame.left(), frame.top());
    resizeWithin(window, window->size(), area.size().shrunkBy(frame));
    const QRect outer = fitted(QRect(window->geometry().topLeft() - frameOffset, window->size().grownBy(frame)), area);
    // Placed by its inside, as the frame was restored: a frame that needs no move keeps its
    // place exactly, whatever the window manager's frame turns out to be.
    window->setScreen(screen);
    window->setGeometry(QRect(outer.topLeft() + frameOffset, window->size()));
    keepInside(window);
}

QRect WindowPlacement::resized(QRect before, QSize size, QRect area)
{
    QRect frame(before.topLeft(), size);
    const bool left = before.left() <= area.left();
    const bool right = before.right() >= area.right();
    const bool top = before.top() <= area.top();
    const bool bottom = before.bottom() >= area.bottom();
    if (right && !left)
        frame.moveRight(std::min(before.right(), area.right()));
    if (bottom && !top)
        frame.moveBottom(std::min(before.bottom(), area.bottom()));
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

QRect WindowPlacement::fitted(QRect frame, QRect area)
{
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

void WindowPlacement::bringForward(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowPlacement::bringBackMinimised()
{
    QList<QWidget*> windows;
    QList<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isWindow() || !window->isVisible() || window->windowType() == Qt::Popup
            || window->windowType() == Qt::ToolTip)
            continue;
        // A dialog's window manager minimises it with the window that holds it, and brings it
        // back with that window; one of ours is brought forward after it all the same.
        QWidget* holder = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (holder && (window->isMinimized() || holder->isMinimized()))
            dialogs.append(window);
        else if (!holder && window->isMinimized())
            windows.append(window);
    }
    for (QWidget* window : std::as_const(windows))
        bringForward(window);
    for (QWidget* dialog : std::as_const(dialogs))
        bringForward(dialog);
}

} // namespace ovrin
