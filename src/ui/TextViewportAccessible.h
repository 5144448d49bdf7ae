#pragma once

#include <QAccessibleWidget>

namespace ovrin {

// The viewport of a text field as assistive technologies see it. Qt hands the viewport's keys
// to its field, and so tells the viewport too as holding them, an unnamed panel inside the
// field to a screen reader: here the field alone holds them, as it alone says its name.
class TextViewportAccessible : public QAccessibleWidget {
public:
    explicit TextViewportAccessible(QWidget* viewport);

    QAccessible::State state() const override;

    // Gives every text field's viewport this interface from now on: call it before any field
    // is made.
    static void install();
};

} // namespace ovrin
