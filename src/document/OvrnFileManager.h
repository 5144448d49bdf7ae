#pragma once

#include "model/Presentation.h"
#include "platform/FileAccess.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace ovrin {

// Writes and reads document packages (".ovrn"): a ZIP archive of stored entries holding
// the presentation's JSON records and its images. No state; everything runs synchronously.
// What a package may hold is PackageLimits: the reader refuses what is past it, and the writer
// writes nothing past it.
class OvrnFileManager {
public:
    // What a save does when the destination's folder does not exist.
    enum class MissingFolder { make, fail };

    // The working copies of a package's pictures (ImagePickerService), each with the name its
    // picture has in the package (under "images/").
    using PictureNames = QHash<QString, QString>;
    // The package a document's pictures were read from or last written to, held as it was then,
    // with the name there of each working copy: where a save takes a picture again when its copy
    // was removed (by a cleaner, by hand) while the document was open.
    struct PictureSource {
        KnownFile package;
        PictureNames names;
    };

    // Writes the package. It is built beside the destination and moved over it only when
    // complete, so a failure leaves any previous file as it was. Throws Error (OvrnError
    // when the archive cannot be created, also for a missing folder it is not to make; and
    // OvrnError::tooLarge, before anything is written, when the package would pass the limits
    // the reader holds it to, saying what is too large as a person knows it: "slide 3", "the
    // picture on slide 3", "the slides together").
    // `beforeMove` runs just before the move and may throw to leave the destination as it is
    // (ZipArchive::finish). Where no file is there to replace, the new one gets `permissions`
    // when given (ZipArchive::create). Gives the file written, as it stands after the move.
    // Every picture a slide shows goes in: one whose working copy is gone is taken again from
    // `source` into its copy's place while that package is still there holding what it held;
    // else nothing is written and the save fails with OvrnError::pictureMissing, naming the
    // slide. A record names a picture only by its name in the package: an image path that names
    // no working copy is kept only where it is such a name. `packed`, when given, gets the name
    // in the package of each working copy packed.
    static KnownFile savePresentation(const Presentation& presentation, const QUrl& destination,
                                      MissingFolder missingFolder = MissingFolder::make,
                                      const std::function<void()>& beforeMove = {},
                                      std::optional<quint32> permissions = std::nullopt,
                                      const std::optional<PictureSource>& source = std::nullopt,
                                      PictureNames* packed = nullptr);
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

    // Reads a package; throws OvrnError, ZipError or Error, never giving a partial result. A
    // record past the caps of PackageLimits fails it as "<name> is too large", a picture as "the
    // picture on slide N is too large" (by its name when no slide shows it); records together
    // past their total, or blocks or slides placed so often that their places take more than
    // the records may, fail it as "the slides together are too large"; pictures together past
    // what the file allows, or more than PackageLimits::maximumPictures, fail it too; a table past the model's limits is read cut to them, and a
    // text to Presentation::maxTextLength. The pictures its slides name are unpacked into a folder
    // of this read's own in this process's image folder (ImagePickerService::makePicturesFolder),
    // where they stay until the document that holds them lets them go (the others are only
    // checked); `pictureNames`, when given, gets each one's name in the package. What the
    // presentation lacks of what the file holds (a table or texts cut, a slide left out) is said
    // in `leftOut`, in plain words, one line for each kind ("a table on slide 4 was cut to 100,000
    // of its 150,000 cells"); empty when it holds all of it.
    static Presentation loadPresentation(const QUrl& url, QStringList* leftOut = nullptr,
                                         PictureNames* pictureNames = nullptr);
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
