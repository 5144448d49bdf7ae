#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <functional>

namespace ovrin {

// The close logic of an editor window, apart from the window so it can be tested without
// one: an edited window asks before it closes, "Save" waits for the save, "Don't Save"
// lets the document's changes go once the window's own close handling has run.
class DocumentWindowDelegate : public QObject {
    Q_OBJECT
public:
    explicit DocumentWindowDelegate(QObject* parent = nullptr) : QObject(parent) {}

    // Saves the document; true when it was written. A failure is shown by the save itself.
    std::function<QCoro::Task<bool>()> onSave;
    // The window is closing.
    std::function<void()> onClose;
    // The user declined the window's changes; called after onClose.
    std::function<void()> onDiscard;

    QWidget* window() const { return m_window; }
    void setWindow(QWidget* window) { m_window = window; }

    // Whether the window may close: at once when it is not marked modified, else after the
    // user's answer (and, for "Save", a successful save).
    QCoro::Task<bool> windowShouldClose();
    // The window is closing: onClose, then onDiscard when the user chose "Don't Save".
    void windowWillClose();

    enum Button { save = 0, dontSave = 1, cancel = 2 };

private:
    QPointer<QWidget> m_window;
    bool m_discard = false;
};

} // namespace ovrin
