#include "platform/RecentDocuments.h"

#include "platform/Defaults.h"
#include "platform/FileAccess.h"

#include <QStringList>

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
