#include "platform/RecentDocuments.h"

#include "platform/Defaults.h"
#include "platform/FileAccess.h"
#include "platform/SerialUpkeep.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <algorithm>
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

QStringList stored()
{
    return Defaults::shared().stringListValue(key()).value_or(QStringList{});
}

// A list the store holds already is no change to write.
void store(const QStringList& list, const QSet<QString>& removed)
{
    if (list != stored())
        Defaults::shared().setStringList(key(), list, maximumCount, removed);
}

// The stored list as the store changes it, a URL an entry.
const Defaults::ListForm& listForm()
{
    static const Defaults::ListForm form = Defaults::textsForm(maximumCount);
    return form;
}

// How the upkeep tells two URLs name one file.
using SameFile = std::function<bool(const QUrl&, const QUrl&)>;

SameFile& sameFile()
{
    static SameFile same = FileAccess::sameFile;
    return same;
}

// Takes out of `list` the entries `which` names, noting them in `removed`: a list's bound is no removal,
// and only what is taken out here removes an entry that another Ovrin's list holds.
template <class Which>
void takeOut(QStringList& list, QSet<QString>& removed, Which which)
{
    list.removeIf([&](const QString& text) {
        if (!which(text))
            return false;
        removed.insert(text);
        return true;
    });
}

// `change` applied by the files themselves: looks at them, so runs on the worker.
QStringList upkept(QStringList list, const Change& change, const SameFile& sameFile, QSet<QString>& removed)
{
    switch (change.kind) {
    case Change::Kind::note:
        // One entry per file, under the spelling it was last reached by.
        takeOut(list, removed, [&](const QString& text) { return sameFile(QUrl(text), change.url); });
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
                removed.insert(text);
                if (!std::exchange(placed, true))
                    renamed.append(FileAccess::standardized(change.to).toString());
            } else if (sameFile(url, change.to)) {
                removed.insert(text);
            } else {
                renamed.append(text);
            }
        }
        return renamed;
    }
    }
    return list;
}

// `change` applied as written, looking at no file: what the list shows until its upkeep is done.
QStringList applied(QStringList list, const Change& change, QSet<QString>& removed)
{
    switch (change.kind) {
    case Change::Kind::note:
        takeOut(list, removed, [&](const QString& text) { return QUrl(text) == change.url; });
        list.prepend(change.url.toString());
        while (list.size() > maximumCount)
            list.removeLast();
        break;
    case Change::Kind::rename:
        takeOut(list, removed, [&](const QString& text) { return QUrl(text) == change.to; });
        for (QString& text : list) {
            if (QUrl(text) == change.url) {
                removed.insert(text);
                text = change.to.toString();
            }
        }
        break;
    }
    return list;
}

// The stored list with every change of `changes` applied as written, and what they removed.
QStringList appliedAll(const QList<Change>& changes, QSet<QString>& removed)
{
    QStringList list = stored();
    for (const Change& change : changes)
        list = applied(std::move(list), change, removed);
    return list;
}

// What an upkeep gives: the upkept list, what it removed, and the stored list it was made from.
struct Upkept {
    QStringList list;
    QSet<QString> removed;
    QStringList from;
};

// Lives on the GUI thread, as long as the application.
struct Upkeep {
    SerialUpkeep<Change, Upkept> changes{
        QCoreApplication::instance(), QStringLiteral("Recent documents"),
        [](const QList<Change>& taken) {
            return [list = stored(), taken, same = sameFile()] {
                Upkept result{list, {}, list};
                for (const Change& change : taken)
                    result.list = upkept(std::move(result.list), change, same, result.removed);
                return result;
            };
        },
        [](const Upkept& done, const QList<Change>&) {
            // What this upkeep changed, applied to the list as stored now: another Ovrin's documents,
            // taken in meanwhile, stay.
            const QStringList now = stored();
            store(now == done.from ? done.list
                                   : Defaults::mergedList(done.from, done.list, now, listForm(), done.removed).toStringList(),
                  done.removed);
        },
        // The saves of one file that follow one another while an upkeep waits come to the last one.
        [](const Change& waiting, const Change& next) {
            return next.kind == Change::Kind::note && waiting.kind == Change::Kind::note && waiting.url == next.url;
        }};
    bool quitObserved = false;
};

Upkeep& upkeep()
{
    static Upkeep state;
    return state;
}

void ask(Change change)
{
    Upkeep& state = upkeep();
    if (QCoreApplication* app = QCoreApplication::instance(); app && !std::exchange(state.quitObserved, true))
        QObject::connect(app, &QCoreApplication::aboutToQuit, &applicationWillTerminate);
    state.changes.ask(std::move(change));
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
    QSet<QString> removed;
    QList<QUrl> urls;
    for (const QString& text : appliedAll(upkeep().changes.pending(), removed))
        urls.append(QUrl(text));
    return urls;
}

void clearRecentDocuments()
{
    upkeep().changes.drop();
    Defaults::shared().remove(key());
}

namespace {

// The changes no upkeep has stored yet, stored as written.
void storePending()
{
    const QList<Change>& pending = upkeep().changes.pending();
    if (pending.isEmpty())
        return;
    QSet<QString> removed;
    const QStringList list = appliedAll(pending, removed);
    store(list, removed);
}

} // namespace

void applicationWillTerminate()
{
    // The quit waits for no upkeep (one may wait on a disk that never answers again): the changes
    // it has not stored are stored as written, and the next start's notes follow them.
    upkeep().changes.end();
    storePending();
}

QCoro::Task<> storedBy(QDeadlineTimer deadline)
{
    if (upkeep().changes.pending().isEmpty())
        co_return;
    auto settling = upkeep().changes.settled(deadline);
    co_await std::move(settling);
    storePending();
}

QCoro::Task<> settled()
{
    return upkeep().changes.settled();
}

void setSameFile(std::function<bool(const QUrl&, const QUrl&)> same)
{
    sameFile() = same ? std::move(same) : FileAccess::sameFile;
}

} // namespace RecentDocuments

} // namespace ovrin
