#pragma once

#include "platform/Beside.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>
#include <optional>

struct stat;

namespace ovrin {

class ContentDigest;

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

    // True when both are one existing file whose change time alone differs: what a change of its
    // attributes (a mode, an extended attribute, a new link, a rename) leaves, and also what a
    // program that wrote into it and set its modification time back leaves. Only its content
    // can tell the two apart (KnownFile).
    bool differsOnlyInChangeTime(const FileIdentity& other) const;

    // The file's permission bits (its mode without the file type); 0 for no file.
    quint32 permissions() const { return m_permissions; }

    // The disk and the inode of an existing file (0 for none): what stays of it through a change
    // of its attributes, for finding the identities that may differ only in their change time.
    quint64 device() const { return m_device; }
    quint64 inode() const { return m_inode; }

    // Equal identities hash alike, so that many are compared at once through a hash.
    friend size_t qHash(const FileIdentity& identity, size_t seed = 0)
    {
        return qHashMulti(seed, identity.m_exists, identity.m_device, identity.m_inode, identity.m_generation,
                          identity.m_changed, identity.m_modified, identity.m_size, identity.m_path);
    }

private:
    friend class KnownFile;
    static FileIdentity existing(const struct ::stat& status, quint64 generation);

    bool m_exists = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    quint64 m_generation = 0; // none where the file system gives none
    qint64 m_changed = 0; // nanoseconds since the epoch
    qint64 m_modified = 0; // nanoseconds since the epoch
    qint64 m_size = 0;
    quint32 m_permissions = 0;
    QString m_path;
};

// A file as a program last read or wrote it: its identity then and a digest of its bytes then,
// so that a later look can tell a change of the file's attributes alone from a change of its
// content or another file in its place. Every copy also holds the file itself open, so that
// where it is now can be asked wherever it was renamed or moved to.
class KnownFile {
public:
    // The regular file `path` leads to now, read whole; none when there is none or it cannot be
    // read. Its digest is none when the file changed while it was read.
    static std::optional<KnownFile> read(const QString& path);
    // The same for an open file, read from its start; one that cannot be looked at is no file
    // that exists, and one that cannot be read has no digest.
    static KnownFile read(int descriptor);
    // A file read as read(path) does, on a thread of its own: opened here, at once, so that it is
    // the file the path leads to now, and read while the caller goes on. A file that is there but
    // that the system would not open or read (too many files open, no permission, a disk error)
    // fails result() with an Error that carries the system's error number.
    static Beside<std::optional<KnownFile>> startReading(const QString& path);
    // An open file whose bytes, all of them, went through `digest` as they were written: what
    // read() would give, without reading it again. One whose size differs has no digest.
    static KnownFile written(int descriptor, const ContentDigest& digest);

    const FileIdentity& identity() const { return m_identity; }
    // The digest of its bytes (ContentDigest::bytes); empty when they could not be read whole and
    // unchanged.
    const QByteArray& digest() const { return m_digest; }

    // Whether `now`, the identity of what `path` leads to taken just now, is this file with the
    // same content: the same identity, or one that differs only in its change time with the same
    // bytes. Gives the file as it is now (its new identity taken silently) then, and none for
    // another file or this one with other content. Reads the file only in the second case, so
    // called off the GUI thread.
    std::optional<KnownFile> recognise(const FileIdentity& now, const QString& path) const;

    // Where the file is now, renamed or moved within its file system (with its folder or by
    // itself): the path the system gives for the file held open, when that path leads to it.
    // None once it is deleted (also when moved to another file system, which copies and
    // deletes it), or where the system cannot say. Asks the system, not the disk: no folder
    // is searched.
    std::optional<QString> currentPath() const;

    // Whether the file held is still there, wherever it was renamed or moved to within its disk,
    // holding what it held: its identity unchanged, or changed only in its change time with the
    // same bytes. False once it is deleted (or moved to another disk), and where no file is held.
    // Reads the file only in the second case, so called off the GUI thread.
    bool isUnchanged() const;
    // The file held, opened anew for reading from its start: a descriptor (close-on-exec) the
    // caller closes. Throws Error, with the system's error number, where it cannot be opened or
    // no file is held.
    int reopen() const;

    // The same identity and digest; which descriptor holds the file does not matter.
    friend bool operator==(const KnownFile& a, const KnownFile& b)
    {
        return a.m_identity == b.m_identity && a.m_digest == b.m_digest;
    }

private:
    struct Held;
    // Its identity, and a hold on it; no digest yet.
    static KnownFile held(int descriptor);
    // read(descriptor), with the error number of a failed read (or of a hold that could not be
    // taken) in `failure` where given.
    static KnownFile readFrom(int descriptor, int* failure);

    FileIdentity m_identity;
    QByteArray m_digest; // empty when the bytes could not be read whole and unchanged
    std::shared_ptr<const Held> m_held; // none where the file could not be held
};

// The refusal of a path that leads to no regular file: a folder, a pipe, a socket or a device.
// Opening a pipe waits until another program writes to it, and opening a device may change it.
class NotAFileError : public Error {
public:
    explicit NotAFileError(const QString& path);
};

// Access to user-chosen files. There is no sandbox here: starting access to a file is a
// check that it can be reached, and a bookmark is the file's canonical absolute path.
namespace FileAccess {

// True when the file can be read, or, for a file still to be written, when its folder
// exists and can be written to. Callers stop access only when it was granted.
bool startAccessing(const QUrl& url);
void stopAccessing(const QUrl& url);

// The regular file `path` leads to, opened for reading without ever waiting on the open: what
// is no regular file is refused (NotAFileError) before it is opened, and again once opened,
// should another program have put a pipe in its place meanwhile. Every file Ovrin reads that a
// person or a file names is opened here. Gives the descriptor (close-on-exec, its reads waiting
// for the disk as usual), which the caller closes; an Error with the system's error number when
// the system refuses it (no such file, no permission).
int openRegularFile(const QString& path);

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

// Whether the file at `path` (through its links) is one the person may not write: the system
// denies them writing it (its mode, owner or disk), or it has no write permission bit at all,
// which the program honours for the administrator too, whom the system lets write anything.
// False when there is no file there, and for a file on a disk mounted read-only, which is not
// the file's doing (isOnReadOnlyDisk).
bool isReadOnly(const QString& path);

// Whether the file at `path`, or the folder a new file there would go in, is on a disk mounted
// read-only, where nothing can be written whatever the file's mode.
bool isOnReadOnlyDisk(const QString& path);

// The trash folder that `path` lies in, as the desktop's file managers and `gio trash` use them:
// the user's ($XDG_DATA_HOME/Trash) or one at the top of a disk (".Trash-UID", or "UID" inside
// ".Trash", for this user's id). None outside every trash folder.
std::optional<QString> trashFolderOf(const QString& path);

// Whether a file that was at `from` and is now at `to` was deleted by that move rather than
// renamed: put into a trash folder it was not in, or given the hidden name a network or user-space
// file system gives a file deleted while it is open (".nfs…", ".fuse_hidden…"). A file renamed
// inside the trash folder it was in, or taken out of one, was not.
bool isDeletedByMove(const QString& from, const QString& to);

} // namespace FileAccess

} // namespace ovrin
