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
    // The caret as the person sees it: where it lies outside what the field shows (a paste ran
    // on past the scroll area around it), the edge of the shown part nearest to it.
    const QRect shown = visiblePart(field);
    QRect anchor = caret;
    if (!shown.isEmpty())
        anchor.moveTop(std::clamp(caret.top(), shown.top(), std::max(shown.top(), shown.bottom() - caret.height())));
    // Under it; over it where the field goes on below what it shows and the note fits over it
    // there but not under, or where the screen ends below.
    int below = anchor.bottom() + 4;
    const int above = anchor.top() - notice->height() - 4;
    if (shown.bottom() < field->rect().bottom() && below + notice->height() > shown.bottom() && above >= shown.top())
        below = above;
    QPoint at = field->mapToGlobal(QPoint(anchor.left(), below));
    // Kept on the field's screen.
    if (const QScreen* screen = field->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - notice->width())));
        if (at.y() + notice->height() > room.bottom())
            at.setY(field->mapToGlobal(QPoint(0, above)).y());
    }
    notice->move(at);
    notice->show();
    notice->m_hide.start();
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QRect FieldNotice::visiblePart(const QWidget* field)
{
    // The field's rectangle as each widget around it cuts it, up to its window.
    QRect part = field->rect();
    QPoint offset;
    for (const QWidget* widget = field; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        offset += widget->pos();
        part &= widget->parentWidget()->rect().translated(-offset);
    }
    return part;
}

FieldNotice* FieldNotice::shownOn(const QWidget* field)
{
    FieldNotice* notice = field->findChild<FieldNotice*>(QString(), Qt::FindDirectChildrenOnly);
    return notice && notice->isVisible() ? notice : nullptr;
}

} // namespace ovrin
