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
    const QString text = FileAccess::standardized(url).toString();
    QStringList list = Defaults::shared().stringListValue(key()).value_or(QStringList{});
    list.removeAll(text);
    list.prepend(text);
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
