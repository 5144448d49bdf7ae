#pragma once

#include <QList>
#include <QUrl>

namespace ovrin {

// The system's list of recently used documents, which the recent-presentations menu is
// built from: newest first, at most ten, kept in the user defaults.
namespace RecentDocuments {

inline constexpr int maximumCount = 10;
inline constexpr auto defaultsKey = "app.ovrin.recentDocumentURLs";

void noteNewRecentDocumentURL(const QUrl& url);
// The file of the entry `from` names was renamed or moved to `to`, where its open document
// followed it: the entry names it there, in its place, and another entry of the file at `to`
// goes. Entries are matched by their standardized URL (FileAccess::standardized), however
// they are spelt.
void renameRecentDocumentURL(const QUrl& from, const QUrl& to);
QList<QUrl> recentDocumentURLs();
void clearRecentDocuments();

} // namespace RecentDocuments

} // namespace ovrin
