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

// A file URL with "." and ".." segments resolved. A tidier spelling, not an identity:
// whether two URLs name one file is for sameFile to say.
QUrl standardized(const QUrl& url);

// What a file is, whatever path reaches it (a symbolic link to its folder, a hard link, a
// bind mount): an existing file's device and inode; for a file still to be written, the
// canonical path of its nearest existing folder followed by the rest of the path. Only
// for comparing; two URLs name the same file exactly when their identities are equal.
QString fileIdentity(const QUrl& url);
bool sameFile(const QUrl& a, const QUrl& b);

} // namespace FileAccess

} // namespace ovrin
