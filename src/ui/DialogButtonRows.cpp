#include "ui/DialogButtonRows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPointer>

namespace ovrin {

namespace {

QPointer<DialogButtonRows> installed;

} // namespace

DialogButtonRows::DialogButtonRows(QObject* parent) : QObject(parent) {}

void DialogButtonRows::install(QApplication& application)
{
    if (installed)
        return;
    installed = new DialogButtonRows(&application);
    application.installEventFilter(installed);
}

bool DialogButtonRows::eventFilter(QObject* watched, QEvent* event)
{
    // The row sets its proxy in its own handling of the show, after this filter: dropped once
    // that is done.
    if (event->type() == QEvent::Show && !event->spontaneous())
        if (auto* row = qobject_cast<QDialogButtonBox*>(watched))
            QMetaObject::invokeMethod(row, [row] { row->setFocusProxy(nullptr); }, Qt::QueuedConnection);
    return false;
}

} // namespace ovrin
