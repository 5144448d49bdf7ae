#include "ui/FocusIndicator.h"

#include "ui/AppStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

namespace ovrin {

namespace {

QPointer<FocusIndicator> installed;

// What setShowsNoFocus says of a window, read only through inWindowShowingNoFocus.
constexpr char showsNoFocusProperty[] = "showsNoFocus";

bool inKeyboardUse(const QWidget* widget)
{
    return widget && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange)
           && !FocusIndicator::inWindowShowingNoFocus(widget);
}

bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// A field the person types in: its caret shows where the keys are, and the arrows move it.
bool isTextEntry(const QObject* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The keys that move through what a control holds or on to the next one: Tab, and the arrows
// that move a list's current row, a tab bar's current tab or a grid's highlighted cell, which
// its ring shows. Only Tab moving the focus marks the window by Qt itself; Tab kept by the
// control (a grid that is its popover's one stop) and the arrows mark it here.
bool movesByKeys(const QObject* watched, int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !isTextEntry(watched);
    default:
        return false;
    }
}

} // namespace

FocusIndicator::FocusIndicator(QObject* parent) : QObject(parent) {}

void FocusIndicator::install(QApplication& application)
{
    if (installed)
        return;
    installed = new FocusIndicator(&application);
    application.installEventFilter(installed);
}

QWidget* FocusIndicator::ringedWidget()
{
    if (!installed || !installed->m_ring.isShown())
        return nullptr;
    return installed->m_ring.control();
}

bool FocusIndicator::showsKeyboardFocus(const QWidget* widget)
{
    return widget && widget->hasFocus() && inKeyboardUse(widget);
}

bool FocusIndicator::keysUsedLast() { return installed && installed->m_keyboardLast; }

bool FocusIndicator::inWindowShowingNoFocus(const QWidget* widget)
{
    return widget && widget->window()->property(showsNoFocusProperty).toBool();
}

void FocusIndicator::setShowsNoFocus(QWidget* window, bool showsNoFocus)
{
    window->setProperty(showsNoFocusProperty, showsNoFocus);
}

bool FocusIndicator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isModifier(key->key()))
            m_keyboardLast = true;
        // Tab and the arrows on the control holding the keys put the keyboard in use, though the
        // focus may stay where it was (a list's current row moves, a grid's cell).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && widget && widget == QApplication::focusWidget()
            && movesByKeys(widget, key->key()) && !inKeyboardUse(widget)) {
            widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            follow(widget);
        }
        break;
    }
    case QEvent::Shortcut:
        m_keyboardLast = true;
        break;
    case QEvent::Show:
        // A window that the keys opened (Settings by Ctrl+comma, a sheet by Return) shows where
        // they are in it from the start.
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow() && !event->spontaneous()
                                                             && m_keyboardLast)
            window->setAttribute(Qt::WA_KeyboardFocusChange);
        break;
    case QEvent::FocusIn:
        // Qt marks the window before the focus arrives when Tab or a shortcut moved it.
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            follow(widget);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                bringIntoView(widget);
        }
        break;
    case QEvent::KeyRelease:
        // Tab that finds no other control (an alert's one button) leaves the focus where it was,
        // yet marks the window: the control it stayed on shows the ring.
        if (const int key = static_cast<QKeyEvent*>(event)->key(); key == Qt::Key_Tab || key == Qt::Key_Backtab)
            follow(QApplication::focusWidget());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The mouse is in use: no window shows a ring until the keyboard moves the focus again.
        if (watched->isWidgetType()) {
            m_keyboardLast = false;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->testAttribute(Qt::WA_KeyboardFocusChange))
                    continue;
                window->setAttribute(Qt::WA_KeyboardFocusChange, false);
                if (QWidget* focus = window->focusWidget())
                    focus->update();
            }
            follow(nullptr);
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusIndicator::follow(QWidget* widget)
{
    const bool ringed = inKeyboardUse(widget) && !widget->isWindow() && !AppStyle::drawsOwnFocus(widget)
                        && !AppStyle::isContainer(widget);
    // A control given up is let go of entirely: no ring comes back when it shows again.
    m_ring.setControl(ringed ? widget : nullptr);
}

void FocusIndicator::bringIntoView(QWidget* widget)
{
    // A control pressed with the mouse stays where it is, so the release lands on it; one the
    // focus comes back to (its window active again, a menu closed) stays where it was left.
    if (QApplication::mouseButtons() != Qt::NoButton || widget->isWindow())
        return;
    for (QWidget* holder = widget->parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(holder); area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget);
}

void FocusIndicator::focusHolder(QWidget* control)
{
    QWidget* holder = control->parentWidget();
    while (holder && holder->focusPolicy() == Qt::NoFocus)
        holder = holder->parentWidget();
    if (holder)
        holder->setFocus(Qt::ShortcutFocusReason);
    else
        control->clearFocus();
}

void FocusIndicator::focusFirstControl(QWidget* view)
{
    if (QWidget* main = view->focusProxy(); main && view->isAncestorOf(main) && main->isEnabled() && main->isVisibleTo(view)) {
        view->setFocus(Qt::OtherFocusReason);
        return;
    }
    if ((view->focusPolicy() & Qt::TabFocus) && view->isEnabled() && !view->isWindow() && !view->focusProxy()) {
        view->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* next = view->nextInFocusChain(); next != view; next = next->nextInFocusChain()) {
        if (view->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
            && next->isVisibleTo(view)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace ovrin
