#pragma once

#include <QAccessibleWidget>

namespace ovrin {

// A widget that hands the keys it is given on to a control it holds, as assistive technologies
// see it. Qt tells such a widget too as holding the keys (a text field's viewport, the access
// code's boxes around their field): to a screen reader an unnamed panel, or a second stop before
// the field. Here the control alone holds them, as it alone says its name.
class KeysHandedOnAccessible : public QAccessibleWidget {
public:
    explicit KeysHandedOnAccessible(QWidget* widget);

    QAccessible::State state() const override;

    // Gives every text field's viewport this interface from now on: call it before any field
    // is made.
    static void installForTextViewports();
};

} // namespace ovrin
