#include "ui/WindowPlacement.h"

#include "platform/MainScreen.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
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

bool isFramedWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(widget->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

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
    QScreen* screen = MainScreen::get();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize size = wanted.boundedTo(room);
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(size);
    } else {
        if (const QSize minimum = window->minimumSize(); minimum.boundedTo(room) != minimum)
            window->setMinimumSize(minimum.boundedTo(room));
        window->resize(size);
    }

    // A window's position is its frame's: the frame is what is centred.
    QRect outer(QPoint(), window->size().grownBy(frame));
    outer.moveCenter(area.center());
    outer.moveTopLeft(QPoint(std::max(outer.left(), area.left()), std::max(outer.top(), area.top())));
    window->setScreen(screen);
    window->move(outer.topLeft());
}

} // namespace ovrin
