#include "ui/TextUndoKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

namespace ovrin {

namespace {

QPointer<TextUndoKeys> installed;

// What the text widget could undo and redo of its own; none when the object is no text widget.
struct OwnHistory {
    bool undo;
    bool redo;
};

std::optional<OwnHistory> ownHistory(const QObject* object)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(object))
        return OwnHistory{line->isUndoAvailable(), line->isRedoAvailable()};
    const QTextDocument* document = nullptr;
    bool readOnly = false;
    if (const auto* text = qobject_cast<const QTextEdit*>(object)) {
        document = text->document();
        readOnly = text->isReadOnly();
    } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object)) {
        document = plain->document();
        readOnly = plain->isReadOnly();
    }
    if (!document)
        return std::nullopt;
    // The document's availability is false whenever its undo is switched off.
    return OwnHistory{!readOnly && document->isUndoAvailable(), !readOnly && document->isRedoAvailable()};
}

// Whether the key is an Undo or Redo key that the object, a text widget with nothing of its own
// to undo or redo, passes on.
bool passesOn(const QObject* object, const QKeyEvent& key)
{
    const bool undo = key.matches(QKeySequence::Undo);
    const bool redo = key.matches(QKeySequence::Redo);
    if (!undo && !redo)
        return false;
    const std::optional<OwnHistory> history = ownHistory(object);
    return history && !(undo ? history->undo : history->redo);
}

} // namespace

TextUndoKeys::TextUndoKeys(QObject* parent) : QObject(parent) {}

void TextUndoKeys::install(QApplication& application)
{
    if (installed)
        return;
    installed = new TextUndoKeys(&application);
    // Keys go to the widget that has them: each text widget is watched from the first time it
    // has them, and no other widget's events pass through here.
    const auto watch = [](QWidget* widget) {
        if (widget && ownHistory(widget))
            widget->installEventFilter(installed);
    };
    QObject::connect(&application, &QApplication::focusChanged, installed, [watch](QWidget*, QWidget* now) { watch(now); });
    watch(QApplication::focusWidget());
}

bool TextUndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && passesOn(watched, *static_cast<QKeyEvent*>(event))) {
        // Not claimed: the shortcut goes to the window; a press goes on to the parents.
        event->ignore();
        return true;
    }
    return false;
}

} // namespace ovrin
