/*
 * Routes Edit menu operations by keyboard focus: Qt's text widgets come first, then the nearest
 * EditCommands from the focus widget upwards. Both functions search in the same order, so the
 * offer of Paste matches the widget that would receive it.
 */
#include "app/EditCommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ovrin {

namespace {

template <class TextWidget>
bool applyTo(QWidget* widget, auto operation)
{
    // The cast gives null for another type and for no focus widget at all, so the caller goes on
    // to the next type.
    auto* text = qobject_cast<TextWidget*>(widget);
    if (text)
        operation(*text);
    return text != nullptr;
}

} // namespace

void EditCommands::sendToFocusWidget(Operation operation)
{
    QWidget* focus = QApplication::focusWidget();
    // Generic, because Qt's text widgets and EditCommands share no base but have the same four
    // method names.
    auto apply = [operation](auto& target) {
        switch (operation) {
        case Operation::cut:
            target.cut();
            break;
        case Operation::copy:
            target.copy();
            break;
        case Operation::paste:
            target.paste();
            break;
        case Operation::selectAll:
            target.selectAll();
            break;
        }
    };
    if (applyTo<QLineEdit>(focus, apply) || applyTo<QTextEdit>(focus, apply) || applyTo<QPlainTextEdit>(focus, apply))
        return;
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        // EditCommands is not a QObject, so qobject_cast cannot find it.
        if (auto* commands = dynamic_cast<EditCommands*>(widget)) {
            apply(*commands);
            return;
        }
    }
}

bool EditCommands::canPasteInFocusWidget()
{
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return true;
    for (QWidget* widget = focus; widget; widget = widget->parentWidget())
        if (auto* commands = dynamic_cast<EditCommands*>(widget))
            return commands->canPaste();
    return true;
}

} // namespace ovrin
