/*
 * Puts the desktop clipboard behind the Pasteboard interface and holds no state, so each call asks
 * Qt for the clipboard afresh.
 */
#include "editor/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ovrin {

std::optional<QByteArray> SystemPasteboard::data(const QString& type) const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The format check keeps an absent type apart from an empty array stored under it.
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    return mime->data(type);
}

void SystemPasteboard::replace(const QString& type, const QByteArray& bytes)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* mime = new QMimeData;
    mime->setData(type, bytes);
    // The clipboard takes ownership.
    clipboard->setMimeData(mime);
}

} // namespace ovrin
