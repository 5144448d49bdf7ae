#include "platform/RecentDocuments.h"

#include "platform/Defaults.h"
#include "platform/FileAccess.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace ovrin {

namespace RecentDocuments {

namespace {
const QString key() { return QString::fromLatin1(defaultsKey); }
} // namespace

void noteNewRecentDocumentURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    QStringList list = Defaults::shared().stringListValue(key()).value_or(QStringList{});
    // One entry per file, under the spelling it was last reached by.
    list.removeIf([&](const QString& text) { return FileAccess::sameFile(QUrl(text), url); });
    list.prepend(FileAccess::standardized(url).toString());
    while (list.size() > maximumCount)
        list.removeLast();
    Defaults::shared().setStringList(key(), list);
}

void renameRecentDocumentURL(const QUrl& from, const QUrl& to)
{
    if (!from.isLocalFile() || !to.isLocalFile())
        return;
    const QStringList list = Defaults::shared().stringListValue(key()).value_or(QStringList{});
    const QUrl old = FileAccess::standardized(from);
    if (std::none_of(list.cbegin(), list.cend(), [&](const QString& text) { return FileAccess::standardized(QUrl(text)) == old; }))
        return;
    QStringList renamed;
    bool placed = false;
    for (const QString& text : list) {
        const QUrl url(text);
        if (FileAccess::standardized(url) == old) {
            if (!std::exchange(placed, true))
                renamed.append(FileAccess::standardized(to).toString());
        } else if (!FileAccess::sameFile(url, to)) {
            renamed.append(text);
        }
    }
    Defaults::shared().setStringList(key(), renamed);
}

QList<QUrl> recentDocumentURLs()
{
    QList<QUrl> urls;
    for (const QString& text : Defaults::shared().stringListValue(key()).value_or(QStringList{}))
        urls.append(QUrl(text));
    return urls;
}

void clearRecentDocuments()
{
    Defaults::shared().remove(key());
}

} // namespace RecentDocuments

} // namespace ovrin
