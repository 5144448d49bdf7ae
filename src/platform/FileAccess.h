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

// A path as the system resolves it, for comparing and writing: the real path of its nearest
// existing folder (links and ".." resolved by the file system, never as text), then the rest
// of the path with its empty and "." components dropped. A link that leads nowhere yet is
// followed to where a file written through it would land. None when links loop.
std::optional<QString> resolvedPath(const QString& path);

// A file URL spelt more tidily without naming another file: empty and "." segments dropped,
// and a ".." taken as the file system takes it (after the folders before it, links and all).
// Not an identity: whether two URLs name one file is for sameFile to say.
QUrl standardized(const QUrl& url);

// What an existing file is, whatever path reaches it (a symbolic link to its folder, a hard
// link, a bind mount): its device and inode. None when nothing is there.
std::optional<QString> existingFileIdentity(const QUrl& url);
// The same for any URL: for a file still to be written, its resolved path. Only for
// comparing; two URLs name the same file exactly when their identities are equal.
QString fileIdentity(const QUrl& url);
bool sameFile(const QUrl& a, const QUrl& b);

} // namespace FileAccess

} // namespace ovrin
