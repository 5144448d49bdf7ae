#include "render/PDFExportProgress.h"

namespace ovrin {

void PDFExportProgress::cancel()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    m_stopping.request_stop();
    m_changed.wakeAll();
}

void PDFExportProgress::setPages(int done, int count)
{
    m_count = count;
    m_done = done;
}

bool PDFExportProgress::waitFor(const std::function<bool()>& ready)
{
    QMutexLocker lock(&m_mutex);
    // Asked under the lock that wake() takes, so that no wake falls between a look and the wait.
    while (!ready()) {
        if (m_cancelled)
            return false;
        m_changed.wait(&m_mutex);
    }
    return true;
}

void PDFExportProgress::wake()
{
    QMutexLocker lock(&m_mutex);
    m_changed.wakeAll();
}

} // namespace ovrin
