#pragma once

#include "ui/WidgetEffect.h"

#include <QImage>

class QWidget;

namespace ovrin::test {

// Whether every motion under a widget is over: no part on its way in, no picture of a part
// going, no box moving its height, no value still moving.
bool motionsSettled(const QWidget* root);
// Holds the transition of a part (or the departure of a picture) at a fraction of its
// duration, gives the presence reached there and lets it run on.
Presence presenceAt(QWidget* widget, double fraction);
// A picture of a widget with every motion under it held at a fraction of its duration; the
// motions then run on.
QImage frameAt(QWidget* root, double fraction);

} // namespace ovrin::test
