#include "ui/FocusIndicator.h"

#include "ui/AppStyle.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFocusFrame>

namespace ovrin {

namespace {

QPointer<FocusIndicator> installed;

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
    if (!installed || !installed->m_frame || installed->m_frame->isHidden())
        return nullptr;
    return installed->m_frame->widget();
}

bool FocusIndicator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                m_keyboard = true;
            else if (reason == Qt::MouseFocusReason)
                m_keyboard = false;
            follow(widget);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_keyboard) {
            m_keyboard = false;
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
    const bool ringed = m_keyboard && widget && !widget->isWindow() && !AppStyle::drawsOwnFocus(widget);
    if (!ringed) {
        if (m_frame)
            m_frame->hide();
        return;
    }
    // One frame, moved from control to control; it lives among the control's siblings.
    if (!m_frame) {
        m_frame = new QFocusFrame(widget);
        m_frame->setObjectName(QStringLiteral("focusIndicator"));
    }
    m_frame->setWidget(widget);
    m_frame->show();
    m_frame->raise();
}

void FocusIndicator::focusFirstControl(QWidget* view)
{
    for (QWidget* next = view->nextInFocusChain(); next != view; next = next->nextInFocusChain()) {
        if (view->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
            && next->isVisibleTo(view)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace ovrin
