#pragma once

#include "ui/WidgetEffect.h"

class QWidget;

namespace ovrin::test {

// Whether every motion under a widget is over: no part on its way in, no picture of a part
// going, no box moving its height, no value still moving.
bool motionsSettled(const QWidget* root);
// Holds the transition of a part (or the departure of a picture) at a fraction of its
// duration, gives the presence reached there and lets it run on.
Presence presenceAt(QWidget* widget, double fraction);

} // namespace ovrin::test
