#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ovrin {

// A painted item of a list widget as assistive technologies see it: a list item with no object
// and no children of its own, whose parent is the list's interface. Subclasses say its text,
// place and state.
class AccessibleListItem : public QAccessibleInterface {
public:
    explicit AccessibleListItem(QWidget* list) : m_list(list) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

protected:
    // The list, none once it is gone.
    QWidget* list() const { return m_list.data(); }

private:
    QPointer<QWidget> m_list;
};

} // namespace ovrin
