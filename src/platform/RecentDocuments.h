#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QUrl>

#include <qcorotask.h>

#include <functional>

namespace ovrin {

// The system's list of recently used documents, which the recent-presentations menu is
// built from: newest first, at most ten, kept in the user defaults.
//
// A change shows in the list at once, as written; telling the files apart (FileAccess::sameFile,
// FileAccess::standardized) looks at them, which a disk that no longer answers (a network share
// whose server went away) holds up for as long as the system waits, so that part runs on a
// worker, one upkeep at a time (SerialUpkeep), on a copy of the stored list. Its result is stored,
// and the changes asked for while it ran are applied on top of it: none is lost, and the newest
// wins; an upkeep that fails leaves its changes for the next one.
namespace RecentDocuments {

inline constexpr int maximumCount = 10;
inline constexpr auto defaultsKey = "app.ovrin.recentDocumentURLs";

// The file is first in the list, once, under the spelling it was reached by, tidied
// (FileAccess::standardized).
void noteNewRecentDocumentURL(const QUrl& url);
// The file of the entry `from` names was renamed or moved to `to`, where its open document
// followed it: the entry names it there, in its place, and another entry of the file at `to`
// goes. Entries are matched by their standardized URL (FileAccess::standardized), however
// they are spelt.
void renameRecentDocumentURL(const QUrl& from, const QUrl& to);
// The list in memory, with every change asked for.
QList<QUrl> recentDocumentURLs();
// Empties the list and the store at once; what an upkeep still running gives is dropped.
void clearRecentDocuments();
// Done once every change asked for so far has been upkept and stored.
QCoro::Task<> settled();
// At the quit (connected to it once a change is asked for): stores the changes no upkeep has
// stored yet as written, looking at no file; an upkeep that ends later stores nothing.
void applicationWillTerminate();
// For the quit's step that writes the settings: done once every change asked for so far is
// stored, or at `deadline`, when the changes an upkeep still holds are stored as written; the
// upkeep goes on.
QCoro::Task<> storedBy(QDeadlineTimer deadline);
// How the upkeep tells two URLs name one file: FileAccess::sameFile unless a test gives its own
// (none gives it back).
void setSameFile(std::function<bool(const QUrl&, const QUrl&)> same);

} // namespace RecentDocuments

} // namespace ovrin
