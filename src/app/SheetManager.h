#pragma once

#include <QObject>

namespace ovrin {

// The mark of one editor window that one of its views shows a popover, sheet or alert over
// the editor. Views set isPresenting before they show one and clear it when it has closed.
// Assigning the value already held announces nothing. Main thread only.
class SheetManager : public QObject {
    Q_OBJECT
public:
    explicit SheetManager(QObject* parent = nullptr) : QObject(parent) {}

    bool isPresenting() const { return m_isPresenting; }
    void setPresenting(bool presenting);

    // Kept for the record; nothing reads or changes it.
    bool shouldRestoreInspector() const { return m_shouldRestoreInspector; }

Q_SIGNALS:
    void isPresentingChanged(bool presenting);

private:
    bool m_isPresenting = false;
    bool m_shouldRestoreInspector = false;
};

} // namespace ovrin
