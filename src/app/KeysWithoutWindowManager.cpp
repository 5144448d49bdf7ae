#include "app/KeysWithoutWindowManager.h"

#include "ui/X11ScreenSelection.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace ovrin {

namespace {

// A window a person works in: not a popup, tooltip or other window that never takes the keys.
bool takesKeys(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return !widget->testAttribute(Qt::WA_ShowWithoutActivating)
               && !(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    }
}

} // namespace

bool KeysWithoutWindowManager::isNeeded()
{
    // A window manager owns WM_S<n> for the screen n it manages.
    return X11ScreenSelection::of("WM_S") == X11ScreenSelection::Owner::none;
}

void KeysWithoutWindowManager::installWhereNeeded()
{
    if (isNeeded())
        new KeysWithoutWindowManager(qApp);
}

KeysWithoutWindowManager::KeysWithoutWindowManager(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeysWithoutWindowManager::focusWindowChanged);
    focusWindowChanged(QGuiApplication::focusWindow());
}

bool KeysWithoutWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    QWidget* window = widget->window();
    if (!takesKeys(window))
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
        // A press reaches only a window no dialog blocks.
        if (!window->isActiveWindow())
            window->activateWindow();
        break;
    case QEvent::Show:
        if (widget == window && !QGuiApplication::focusWindow())
            window->activateWindow();
        break;
    default:
        // Qt may let go of a window going away without saying that nothing has the keys now.
        if (widget == window && window->windowHandle() && window->windowHandle() == m_focus)
            passKeysOn(m_focus);
        break;
    }
    return false;
}

void KeysWithoutWindowManager::focusWindowChanged(QWindow* window)
{
    const QPointer<QWindow> before = std::exchange(m_focus, window);
    m_focusOrder.removeAll(nullptr);
    if (window) {
        m_focusOrder.removeAll(window);
        m_focusOrder.append(window);
        return;
    }
    // The keys are left nowhere only when the window that had them went.
    if (!before || !before->isVisible())
        passKeysOn(before);
}

void KeysWithoutWindowManager::passKeysOn(QWindow* gone)
{
    // To the window the one that went belongs to, else to the one that had the keys before it,
    // else to any window shown that takes them.
    QWindow* next = gone && gone->transientParent() && gone->transientParent()->isVisible() ? gone->transientParent()
                                                                                             : nullptr;
    m_focusOrder.removeAll(nullptr);
    for (qsizetype i = m_focusOrder.size() - 1; !next && i >= 0; --i)
        if (m_focusOrder[i] != gone && m_focusOrder[i]->isVisible())
            next = m_focusOrder[i];
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); !next && it != windows.crend(); ++it)
        if ((*it)->isVisible() && takesKeys(*it) && (*it)->windowHandle() != gone)
            next = (*it)->windowHandle();
    if (next)
        next->requestActivate();
}

} // namespace ovrin
