#pragma once

#include <QFile>

#include "platform/HeapThresholds.h"
#include "theme/FontRegistry.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtGlobal>

#include <algorithm>

namespace ovrin::bench {

// Every benchmark starts as the application does: the heap's thresholds set, the shipped fonts
// registered before anything can ask Qt for fonts, and offscreen unless told otherwise. Called
// before the application object.
inline void prepareStart()
{
    setHeapThresholds();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FontRegistry::shared().ensureRegistered();
}

// The middle of the values (the upper middle of an even count).
// The process's peak resident memory so far, in megabytes.
inline double peakMB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The image as a JPEG file's bytes.
inline QByteArray jpegBytes(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

} // namespace ovrin::bench
