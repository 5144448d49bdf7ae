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
QList<QUrl> recentDocumentURLs();
void clearRecentDocuments();

} // namespace RecentDocuments

} // namespace ovrin
