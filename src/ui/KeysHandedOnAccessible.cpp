/*
 * Registers an accessibility factory for the viewport inside a QTextEdit or QPlainTextEdit, whose
 * interface reports the usual widget state with focus cleared.
 */
#include "ui/KeysHandedOnAccessible.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace ovrin {

namespace {

QAccessibleInterface* viewportFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Qt gives a scroll area's viewport this object name. A null answer leaves the object to the
    // other factories.
    if (!widget || widget->objectName() != QLatin1String("qt_scrollarea_viewport"))
        return nullptr;
    QWidget* field = widget->parentWidget();
    if (!qobject_cast<QTextEdit*>(field) && !qobject_cast<QPlainTextEdit*>(field))
        return nullptr;
    return new KeysHandedOnAccessible(widget);
}

} // namespace

KeysHandedOnAccessible::KeysHandedOnAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

QAccessible::State KeysHandedOnAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focused = false;
    return state;
}

void KeysHandedOnAccessible::installForTextViewports()
{
    // The static's initialiser runs once, so repeated calls register one factory.
    static const bool installed = [] {
        QAccessible::installFactory(viewportFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ovrin
