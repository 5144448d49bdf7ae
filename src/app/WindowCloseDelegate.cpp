#include "app/WindowCloseDelegate.h"

#include <QCloseEvent>
#include <QWidget>

namespace ovrin {

WindowCloseDelegate::WindowCloseDelegate(QWidget* window, std::function<void()> onClose, UserClose userClose,
                                         std::function<void()> instead)
    : QObject(window)
    , m_window(window)
    , m_onClose(std::move(onClose))
    , m_userClose(userClose)
    , m_instead(std::move(instead))
{
    window->installEventFilter(this);
}

namespace {

// The window closing at the user's word from inside the program, while it closes.
QWidget* closingAsTheUser = nullptr;

} // namespace

void WindowCloseDelegate::closeAsTheUser(QWidget* window)
{
    closingAsTheUser = window;
    window->close();
    closingAsTheUser = nullptr;
}

bool WindowCloseDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // A close from the window system arrives spontaneous; the program's own close() does not.
    const bool userAsked = event->spontaneous() || watched == closingAsTheUser;
    if (userAsked && m_userClose == UserClose::ignored) {
        event->ignore();
        if (m_instead)
            m_instead();
        return true;
    }
    if (userAsked)
        windowShouldClose();
    // The window answers first (an editor may keep itself open to ask about its changes);
    // only an accepted close is reported.
    static_cast<QObject*>(m_window)->event(event);
    if (event->isAccepted())
        windowWillClose();
    return true;
}

void WindowCloseDelegate::windowWillClose()
{
    m_onClose();
}

} // namespace ovrin
