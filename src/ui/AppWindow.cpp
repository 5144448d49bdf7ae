#include "ui/AppWindow.h"

#include <QAccessibleWidget>

namespace ovrin {

namespace {

QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    // Never while the widget is being destroyed: by then it is no longer one of these.
    auto* window = qobject_cast<AppWindow*>(object);
    if (!window)
        return nullptr;
    return new QAccessibleWidget(window, window->kind() == AppWindow::Kind::dialog ? QAccessible::Dialog : QAccessible::Window);
}

} // namespace

AppWindow::AppWindow(QWidget* parent, Qt::WindowFlags flags, Kind kind) : QWidget(parent, flags | Qt::Window), m_kind(kind)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ovrin
