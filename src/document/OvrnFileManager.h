#pragma once

#include "model/Presentation.h"
#include "platform/FileAccess.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace ovrin {

// Writes and reads document packages (".ovrn"): a ZIP archive of stored entries holding
// the presentation's JSON records and its images. No state; everything runs synchronously.
class OvrnFileManager {
public:
    // Entries larger than this, or packages whose entries add up to more than the total,
    // are refused instead of filling the disk.
    static constexpr qint64 maximumEntrySize = qint64(1) << 30;
    static constexpr qint64 maximumTotalSize = qint64(4) << 30;

    // What reading a package may cost follows its bytes, not what its entries claim. A record
    // (a JSON entry) is read into memory and parsed whole: each has a cap far below a
    // picture's, and all the records one read takes have another together. A slide's record
    // holds a few KiB, but one with a table of the most cells the model keeps (100,000) is
    // written as 8.4 MB: the cap leaves room for such a table with words in its cells.
    static constexpr qint64 maximumRecordSize = qint64(16) << 20;
    static constexpr qint64 maximumRecordsSize = qint64(64) << 20;
    // Parsed, a record costs up to some 80 bytes for each mark of its JSON's structure (a
    // brace, bracket, colon or comma), written or not a few bytes apart: the records a person
    // makes hold far fewer (that largest table some 300,000), a record of tiny values far more.
    static constexpr qint64 maximumRecordMarks = 500'000;
    // A picture is unpacked to a file. Past this size none is shown anyway: Qt's readers
    // allocate at most 128 MiB for a picture, and a picture's file is smaller than what it
    // decodes to (a large photo's JPEG is 10 to 60 MB).
    static constexpr qint64 maximumPictureSize = qint64(128) << 20;
    // All the pictures of a package together may take this many bytes per byte of the file,
    // and the allowance besides. Photos, screenshots and charts deflate to 1.0 to 1.5; only
    // flat colour goes further (an 8000 x 6000 PNG of one colour to 49, as a JPEG to 580),
    // and such a picture is small: the allowance holds it whatever its ratio.
    static constexpr qint64 picturesPerFileByte = 100;
    static constexpr qint64 picturesAllowance = qint64(64) << 20;
    // Each picture the slides name becomes a file of its own, made, moved and at the end
    // removed: more than this many, some 30 on each of 300 slides, is no talk's.
    static constexpr qsizetype maximumPictures = 10'000;

    // What a save does when the destination's folder does not exist.
    enum class MissingFolder { make, fail };

    // Writes the package. It is built beside the destination and moved over it only when
    // complete, so a failure leaves any previous file as it was. Throws Error (OvrnError
    // when the archive cannot be created, also for a missing folder it is not to make).
    // `beforeMove` runs just before the move and may throw to leave the destination as it is
    // (ZipArchive::finish). Where no file is there to replace, the new one gets `permissions`
    // when given (ZipArchive::create). Gives the file written, as it stands after the move.
    static KnownFile savePresentation(const Presentation& presentation, const QUrl& destination,
                                      MissingFolder missingFolder = MissingFolder::make,
                                      const std::function<void()>& beforeMove = {},
                                      std::optional<quint32> permissions = std::nullopt);
    // Packs every visible regular file below `sourceFolder` into a new archive that replaces
    // `destination` in one step, with the given modification date (Linux has no settable
    // creation date). The destination is the file the system reaches by its path. Gives the
    // file written, as savePresentation does.
    static KnownFile zipDirectory(const QString& sourceFolder, const QUrl& destination,
                                  const std::optional<QDateTime>& creationDate,
                                  const std::optional<QDateTime>& modificationDate,
                                  MissingFolder missingFolder = MissingFolder::make,
                                  const std::function<void()>& beforeMove = {},
                                  std::optional<quint32> permissions = std::nullopt);

    // Reads a package; throws OvrnError, ZipError or Error, never giving a partial result. An
    // entry past the caps above fails it as "<name> is too large", as do blocks or slides placed
    // so often that their places take more than the records may, and more pictures than
    // maximumPictures fail it too; a table past the model's limits is read cut to them, and a
    // text to Presentation::maxTextLength. The pictures its slides name are copied into this
    // process's image folder, where they stay while it runs (the others are only checked); a
    // picture already there under the same name is used only when it holds the same bytes, so
    // opening a file again adds nothing. What the presentation lacks of what the file holds (a
    // table or texts cut, a slide left out) is said in `leftOut`, in plain words, one line for
    // each kind ("a table on slide 4 was cut to 100,000 of its 150,000 cells"); empty when it
    // holds all of it.
    static Presentation loadPresentation(const QUrl& url, QStringList* leftOut = nullptr);
    // What the launcher shows of a package, from its manifest and metadata alone, read in
    // memory: its slides and pictures are not read, and nothing is written. Fails as
    // loadPresentation does on those two entries and on the archive's own checks; a package
    // damaged elsewhere gives its summary and fails when it is opened.
    struct Summary {
        QString title;
        QString description;
    };
    static Summary loadSummary(const QUrl& url);
    // Unpacks every file entry below `folder`. Entries with unsafe names (absolute, or with
    // a ".." component) or absurd sizes fail the whole unpacking before anything is written;
    // folder and link entries are skipped. Nothing is written outside `folder`. Of several
    // entries with one name, each checked like any other, the last one's bytes stay.
    static void unzipArchive(const QUrl& archive, const QString& folder);
    // Three integer pieces, the first 1 and the second below 2.
    static bool isSupportedVersion(const QString& version);
    // Removes a file or folder with everything in it; failures are ignored.
    static void removeTemporaryDirectory(const QString& path);
};

} // namespace ovrin
