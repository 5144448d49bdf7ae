#pragma once

#include "theme/FontRegistry.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>

namespace ovrin::bench {

// Every benchmark starts as the application does: the shipped fonts registered before anything
// can ask Qt for fonts, and offscreen unless told otherwise. Called before the application object.
inline void prepareStart()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FontRegistry::shared().ensureRegistered();
}

// The middle of the values (the upper middle of an even count).
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace ovrin::bench
