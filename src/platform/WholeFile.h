#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <optional>

namespace ovrin {

// A file written whole or not at all: written beside its place and moved there only once every
// byte reached the disk, so a write that fails (a full disk, a read-only folder) leaves the file
// that was there byte for byte and says why. A link at the path stays a link: the file it names is
// the one replaced, and a file replaced keeps its permissions.
//
// Every file Ovrin writes whole goes through here (the package writer, ZipArchive, holds its own
// descriptor to the same checks). QSaveFile alone is not enough: Qt 6.4's commit() counts neither
// a failed flush of its last buffer nor a failed sync, and would put an empty or cut-off file in
// place and say it succeeded.
class WholeFile {
public:
    // Why a write failed: the system's words ("No space left on device") and its error number,
    // 0 where the system gave none.
    struct Failure {
        QString reason;
        int systemError = 0;
    };

    explicit WholeFile(const QString& path);
    // A file not committed is dropped; the one at the path stays as it was.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The file takes `permissions` where given; else a file replaced keeps its own.
    bool open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    bool write(QByteArrayView bytes);
    // What a writer that streams (the PDF) writes through; its failures are found by commit().
    QIODevice& device() { return m_file; }
    // Flushes, waits for the disk and checks that it took every byte, then puts the file in place.
    bool commit();
    // Why the step that failed did; none before a failure.
    std::optional<Failure> failure() const { return m_failure; }

    // `bytes` written to `path` whole; none when they were, else why not.
    static std::optional<Failure> write(const QString& path, QByteArrayView bytes,
                                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // The same checks for a device QSettings hands its format's writer (a QSaveFile it commits
    // itself): flushed and synced; the error number when a byte did not reach the disk, else 0.
    static int flushToDisk(QIODevice& device);

    // For tests and benchmarks: called on the writing thread before each file's bytes are synced,
    // to count the writes and where they run, or to stand for a slow disk. None by default.
    static void setBeforeSyncForTesting(std::function<void()> hook);

private:
    bool failed(int systemError);

    QSaveFile m_file;
    std::optional<Failure> m_failure;
};

} // namespace ovrin
