#pragma once

class QChildEvent;
class QObject;
class QWidget;

namespace ovrin {

// An event filter over a widget and everything inside it, widgets added later included.
class WidgetTree {
public:
    // Installs the filter on the widget and every widget inside it, once each.
    static void watch(QWidget* widget, QObject* filter);
    // For the filter's ChildAdded events: the new child is watched once fully built, so the
    // filter comes after (and runs before) any filter the child's construction installs,
    // such as a text editor's on its viewport.
    static void watchAdded(QChildEvent* event, QObject* filter);
};

} // namespace ovrin
