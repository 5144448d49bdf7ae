#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

struct stat;

namespace ovrin {

// What a file is, taken at one moment. An existing file is its device and inode, whatever path
// reaches it (a symbolic link to its folder, a hard link, a bind mount), with what tells it from
// a new file given the same inode (the system hands a freed inode to the next new file at once)
// and from itself after a change: its inode's generation number, where the file system keeps
// one, and its change time, neither of which any program can set (the package writer, `cp -p`
// and sync tools set the modification time). Its modification time and size are kept too. A
// file still to be written is its resolved path (FileAccess::resolvedPath); a URL of no local
// file, its standardized text.
class FileIdentity {
public:
    // The identity of what `url` names now.
    static FileIdentity of(const QUrl& url);
    // The identity of an open file, whatever its path leads to now (another file, after a move
    // over it by another program): what a writer that moved its file into place records.
    static FileIdentity ofOpen(int descriptor);

    // True when a file was there.
    bool exists() const { return m_exists; }

    // Two identities taken at one moment are equal exactly when they name the same file. One
    // taken later equals one taken earlier while the file is still there, unchanged (wherever
    // its folder went meanwhile), and never for a new file in its place nor for the file after
    // anything wrote to it, renamed it or changed its attributes.
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;

private:
    static FileIdentity existing(const struct ::stat& status, quint64 generation);

    bool m_exists = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    quint64 m_generation = 0; // none where the file system gives none
    qint64 m_changed = 0; // nanoseconds since the epoch
    qint64 m_modified = 0; // nanoseconds since the epoch
    qint64 m_size = 0;
    QString m_path;
};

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

// Whether two URLs name the same file now: FileIdentity::of(a) == FileIdentity::of(b).
bool sameFile(const QUrl& a, const QUrl& b);

} // namespace FileAccess

} // namespace ovrin
