#pragma once

#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// A failure of the archive itself (not a ZIP file, damaged entry, CRC-32 mismatch, write
// error), or of the archive library, which could not be loaded: then no archive can be read.
class ZipError : public Error {
public:
    enum class Kind { archive, libraryUnavailable };

    explicit ZipError(QString message, Kind kind = Kind::archive) : Error(std::move(message)), m_kind(kind) {}
    // A failure the system reported, with its error number.
    ZipError(QString message, int systemError) : Error(std::move(message), systemError), m_kind(Kind::archive) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A standard ZIP archive, either being written (create) or read (openForReading). Entries
// are written stored (uncompressed) by this class itself, with ZIP64 records where sizes,
// offsets or the entry count need them; reading goes through libzip, with stored entries
// read straight from the file. CRC-32s are computed and checked with libdeflate.
class ZipArchive {
public:
    enum class EntryKind { file, folder, symbolicLink };

    struct Entry {
        QString path;      // relative, "/"-separated, exactly as stored (a folder's path ends in "/")
        EntryKind kind = EntryKind::file;
        qint64 size = 0;   // declared uncompressed size
        qint64 index = -1; // position in stored order
    };

    // Hands out `size` bytes from `position`; a short or empty answer fails the archive.
    using Provider = std::function<QByteArray(qint64 position, qint64 size)>;
    // Receives the bytes of an entry in order; may throw to stop the extraction.
    using Consumer = std::function<void(QByteArrayView chunk)>;

    static constexpr qint64 chunkSize = qint64(1) << 20;

    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    // A new archive at `path`. Its file is made at once, hidden beside `path` and named with
    // this process's mark, so a place where no archive can be written fails here; it replaces
    // whatever is at `path` only when finish() succeeds, and is removed when the archive is
    // dropped unfinished. Partial files of earlier saves to `path` that were cut short are
    // removed first (removeLeftovers). When `path` is a symbolic link, the file it leads to is replaced and
    // the link stays; a file being replaced keeps its permissions. A new file gets
    // `permissions` when given (those of the file it stands for), else the usual ones.
    static ZipArchive create(const QString& path, std::optional<quint32> permissions = std::nullopt);
    // An existing archive; fails with ZipError when the file is not a readable archive.
    // Entries of the same name are all listed, in stored order.
    static ZipArchive openForReading(const QString& path);
    // The same for a file opened already: `descriptor`, which the archive takes and closes, read
    // from its start; `path` is what its failures call it.
    static ZipArchive openForReading(int descriptor, const QString& path);
    // Removes the partial files that saves to `path` cut short left beside it: only regular
    // files of this user named exactly as a save to `path` names them, whose process has
    // ended; on a network file system, where the writer may be another machine's, only those
    // also left unwritten for an hour. Links in `path` up to the file's folder are followed (the
    // way the person reaches the file); from that folder on nothing is (ProcessMark::removeLeftovers).
    // Touches the disk: never call it on the GUI thread. Failures are ignored.
    static void removeLeftovers(const QString& path);

    // Adds an entry. A file's bytes (a symbolic link's target) come from `provider` while
    // finish() writes the archive, so the provider must stay usable until then. Names are
    // taken as given: checking them is the reader's job.
    void addEntry(const QString& path, EntryKind kind, qint64 uncompressedSize, const QDateTime& modified,
                  Provider provider);
    // Writes the archive, forces it to disk, gives the file `modified` as its modification
    // date (when valid), only then moves it over the destination and forces the folder's
    // record of that move to disk too. Without a successful finish() the destination is left
    // as it was. `beforeMove`, when given, runs at the last moment before the move and may
    // throw to leave the destination as it is (the archive is then dropped). Gives the file moved
    // into place: its identity taken from the file itself after the move, whatever another
    // program has put at its path since, and the digest of the bytes as they were written.
    KnownFile finish(const QDateTime& modified = {}, const std::function<void()>& beforeMove = {});

    // Every entry in stored order.
    QList<Entry> entries() const;
    // The size of the archive's file as it was opened for reading.
    qint64 fileSize() const;
    // Extracts an entry's bytes in chunks of chunkSize, checking its CRC-32 and declared size.
    // Several threads may extract entries of one archive at the same time.
    void extract(const Entry& entry, const Consumer& consumer) const;

private:
    struct State;
    explicit ZipArchive(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace ovrin
