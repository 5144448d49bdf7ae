#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace ovrin {

// Access to user-chosen files. There is no sandbox here: starting access to a file is a
// check that it can be reached, and a bookmark is the file's canonical absolute path.
namespace FileAccess {

// True when the file can be read, or, for a file still to be written, when its folder
// exists and can be written to. Callers stop access only when it was granted.
bool startAccessing(const QUrl& url);
void stopAccessing(const QUrl& url);

// A bookmark of an existing local file: its canonical absolute path as UTF-8 bytes.
// Gives nothing, with the reason in `error`, when the file cannot be reached.
std::optional<QByteArray> createBookmark(const QUrl& url, QString* error = nullptr);
// The file a bookmark names; gives nothing, with the reason in `error`, for bytes that
// do not hold an absolute path.
std::optional<QUrl> resolveBookmark(const QByteArray& bookmark, QString* error = nullptr);

// A file URL with "." and ".." segments resolved, for comparing locations.
QUrl standardized(const QUrl& url);

} // namespace FileAccess

} // namespace ovrin
