#include "ui/FieldNotice.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace ovrin {

FieldNotice::FieldNotice(QWidget* field)
    : QLabel(field, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("fieldNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(6);
    setWordWrap(true);
    setMaximumWidth(360);
    m_hide.setSingleShot(true);
    m_hide.setInterval(shownFor);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
}

void FieldNotice::say(QWidget* field, const QRect& caret, const QString& text)
{
    FieldNotice* notice = field->findChild<FieldNotice*>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new FieldNotice(field);
    notice->setText(text);
    notice->adjustSize();
    QPoint at = field->mapToGlobal(caret.bottomLeft() + QPoint(0, 4));
    // Kept on the field's screen.
    if (const QScreen* screen = field->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - notice->width())));
        if (at.y() + notice->height() > room.bottom())
            at.setY(field->mapToGlobal(caret.topLeft()).y() - notice->height() - 4);
    }
    notice->move(at);
    notice->show();
    notice->m_hide.start();
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

FieldNotice* FieldNotice::shownOn(const QWidget* field)
{
    FieldNotice* notice = field->findChild<FieldNotice*>(QString(), Qt::FindDirectChildrenOnly);
    return notice && notice->isVisible() ? notice : nullptr;
}

} // namespace ovrin
