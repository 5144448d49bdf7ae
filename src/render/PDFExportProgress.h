#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <stop_token>

namespace ovrin {

// The course of one PDF export, shared by the worker that makes it and the window that shows it:
// how many of its pages are drawn, and whether the person cancelled it. The export heeds a cancel
// between pages, while it waits for a picture and before its file takes the chosen name, and then
// gives nothing. Safe on any thread.
class PDFExportProgress {
public:
    // Ends the export as soon as it looks; wakes what it waits for.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Requested at the cancel.
    std::stop_token stopToken() const { return m_stopping.get_token(); }

    // Set by the export as it goes.
    void setPages(int done, int count);
    int pagesDone() const { return m_done; }
    // None (0) until the export has counted its pages.
    int pageCount() const { return m_count; }

    // Waits until `ready` gives true, asked again at each wake() and at a cancel; whether it did.
    bool waitFor(const std::function<bool()>& ready);
    // Something `waitFor` waits for may be ready.
    void wake();

private:
    std::atomic<bool> m_cancelled = false;
    std::stop_source m_stopping;
    std::atomic<int> m_done = 0;
    std::atomic<int> m_count = 0;
    QMutex m_mutex;
    QWaitCondition m_changed;
};

} // namespace ovrin
