#pragma once

#include "render/DecodedPictureCache.h"

#include <QCoreApplication>
#include <QTest>

namespace ovrin::test {

// Waits until the shared cache decodes nothing more and what it decoded has reached the views
// that asked for it; false when it is still decoding after `timeoutMs`.
inline bool awaitPictures(int timeoutMs = 20000)
{
    const bool idle = QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, timeoutMs);
    // The futures' ends are posted to the GUI thread; the views then ask again and repaint.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return idle;
}

} // namespace ovrin::test
