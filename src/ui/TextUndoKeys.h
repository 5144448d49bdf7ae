#pragma once

#include <QObject>

class QApplication;

namespace ovrin {

// Undo and Redo keys in Qt's text widgets (line edits, text and plain text edits). Qt's own
// widgets claim Ctrl+Z and the Redo keys whenever they have the keys, even with nothing of their
// own to undo or redo (a field just cleared, a field that keeps no history), so the window's Undo
// and Redo never see them. This lets a text widget keep the key only while it has typing of its
// own to undo or redo; otherwise the key goes on to the window's actions, and a press that
// reaches the widget goes on to its parents. Installed for the application, it watches each text
// widget that takes the keys.
class TextUndoKeys : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TextUndoKeys(QObject* parent);
};

} // namespace ovrin
