#include "platform/RecentDocuments.h"

#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

namespace ovrin {

namespace RecentDocuments {

namespace {

const QString key() { return QString::fromLatin1(defaultsKey); }

// A change asked for: a file noted (`url`) or renamed (`url` to `to`).
struct Change {
    enum class Kind { note, rename };
    Kind kind;
    QUrl url;
    QUrl to;
};

// Lives on the GUI thread.
struct Upkeep {
    // The changes asked for that no upkeep has stored yet, oldest first.
    QList<Change> pending;
    // How many of them, from the first, the running upkeep took.
    qsizetype taken = 0;
    bool running = false;
    // Ends once the running upkeep, and those it goes on with, are done.
    QFuture<void> done;
    // Counts the clearings: an upkeep that began before one stores nothing.
    quint64 clearings = 0;
    bool quitObserved = false;
    // Once the quit stored the list as asked for, an upkeep that ends later stores nothing.
    bool ended = false;
};

Upkeep& upkeep()
{
    static Upkeep state;
    return state;
}

QStringList stored()
{
    return Defaults::shared().stringListValue(key()).value_or(QStringList{});
}

// `change` applied by the files themselves: looks at them, so runs on the worker.
QStringList upkept(QStringList list, const Change& change)
{
    switch (change.kind) {
    case Change::Kind::note:
        // One entry per file, under the spelling it was last reached by.
        list.removeIf([&](const QString& text) { return FileAccess::sameFile(QUrl(text), change.url); });
        list.prepend(FileAccess::standardized(change.url).toString());
        while (list.size() > maximumCount)
            list.removeLast();
        return list;
    case Change::Kind::rename: {
        const QUrl old = FileAccess::standardized(change.url);
        if (std::none_of(list.cbegin(), list.cend(),
                         [&](const QString& text) { return FileAccess::standardized(QUrl(text)) == old; }))
            return list;
        QStringList renamed;
        bool placed = false;
        for (const QString& text : list) {
            const QUrl url(text);
            if (FileAccess::standardized(url) == old) {
                if (!std::exchange(placed, true))
                    renamed.append(FileAccess::standardized(change.to).toString());
            } else if (!FileAccess::sameFile(url, change.to)) {
                renamed.append(text);
            }
        }
        return renamed;
    }
    }
    return list;
}

// `change` applied as written, looking at no file: what the list shows until its upkeep is done.
QStringList applied(QStringList list, const Change& change)
{
    switch (change.kind) {
    case Change::Kind::note:
        list.removeIf([&](const QString& text) { return QUrl(text) == change.url; });
        list.prepend(change.url.toString());
        while (list.size() > maximumCount)
            list.removeLast();
        break;
    case Change::Kind::rename:
        list.removeIf([&](const QString& text) { return QUrl(text) == change.to; });
        for (QString& text : list) {
            if (QUrl(text) == change.url)
                text = change.to.toString();
        }
        break;
    }
    return list;
}

QCoro::Task<> upkeeping()
{
    Upkeep& state = upkeep();
    QPromise<void> done;
    done.start();
    state.done = done.future();
    state.running = true;
    std::exception_ptr failure;
    while (!state.pending.isEmpty()) {
        const QList<Change> changes = state.pending;
        state.taken = changes.size();
        const quint64 clearings = state.clearings;
        QCoro::Task<QStringList> working = onWorkerThread(
            [list = stored(), changes] { return std::accumulate(changes.cbegin(), changes.cend(), list, upkept); },
            lookingPool());
        QStringList list;
        try {
            list = co_await std::move(working);
        } catch (...) {
            failure = std::current_exception();
        }
        if (state.ended) {
            failure = nullptr;
            break;
        }
        // Cleared meanwhile: what it gave is gone with the changes it took.
        if (state.clearings != clearings) {
            failure = nullptr;
            continue;
        }
        state.pending.remove(0, std::exchange(state.taken, 0));
        if (failure)
            break;
        Defaults::shared().setStringList(key(), list);
    }
    state.running = false;
    done.finish();
    if (failure)
        std::rethrow_exception(failure);
}

void ask(Change change)
{
    Upkeep& state = upkeep();
    // The saves of one file that follow one another while an upkeep waits come to the last one.
    if (change.kind == Change::Kind::note && state.pending.size() > state.taken
        && state.pending.last().kind == Change::Kind::note && state.pending.last().url == change.url)
        state.pending.removeLast();
    state.pending.append(std::move(change));
    if (QCoreApplication* app = QCoreApplication::instance(); app && !std::exchange(state.quitObserved, true))
        QObject::connect(app, &QCoreApplication::aboutToQuit, &applicationWillTerminate);
    // The running one goes on with what is asked for meanwhile.
    if (!state.running)
        ErrorBoundary::spawn(QCoreApplication::instance(), QStringLiteral("Recent documents"), upkeeping);
}

} // namespace

void noteNewRecentDocumentURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    ask(Change{Change::Kind::note, url, QUrl()});
}

void renameRecentDocumentURL(const QUrl& from, const QUrl& to)
{
    if (!from.isLocalFile() || !to.isLocalFile())
        return;
    ask(Change{Change::Kind::rename, from, to});
}

QList<QUrl> recentDocumentURLs()
{
    const QList<Change>& pending = upkeep().pending;
    QList<QUrl> urls;
    for (const QString& text : std::accumulate(pending.cbegin(), pending.cend(), stored(), applied))
        urls.append(QUrl(text));
    return urls;
}

void clearRecentDocuments()
{
    Upkeep& state = upkeep();
    state.pending.clear();
    state.taken = 0;
    ++state.clearings;
    Defaults::shared().remove(key());
}

void applicationWillTerminate()
{
    // The quit waits for no upkeep (one may wait on a disk that never answers again): the changes
    // it has not stored are stored as written, and the next start's notes follow them.
    upkeep().ended = true;
    const QList<Change>& pending = upkeep().pending;
    if (!pending.isEmpty())
        Defaults::shared().setStringList(key(), std::accumulate(pending.cbegin(), pending.cend(), stored(), applied));
}

QCoro::Task<> settled()
{
    while (upkeep().running) {
        QFuture<void> running = upkeep().done;
        co_await running;
    }
}

} // namespace RecentDocuments

} // namespace ovrin
