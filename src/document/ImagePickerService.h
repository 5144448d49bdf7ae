#pragma once

#include "pictures/ImageDecoder.h"
#include "pictures/ImageKind.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace ovrin {

// A failure of picking an image; compared by kind.
class ImagePickerError : public Error {
public:
    enum class Kind { userCancelled, invalidImage, copyFailed, tooLarge };

    explicit ImagePickerError(Kind kind);
    // The picture `name` (its file's name as the person chose it, or what they dropped) is past
    // the cap of a picture in a package (PackageLimits::maximumPictureSize): a file holding it
    // would not open again.
    static ImagePickerError tooLarge(const QString& name);
    // The file `name` holds no picture that may be shown, for `why`.
    static ImagePickerError notShown(const QString& name, ImageDecoder::Unshown why);
    Kind kind() const { return m_kind; }

private:
    ImagePickerError(Kind kind, const QString& message);
    Kind m_kind;
};

// The folder where every image of a presentation gets a file of its own (its working copy), and
// the ways in: a picked file, dropped image data, or the package reader. Each process keeps its
// pictures in a folder of its own inside "OvrinImages", where no cleaner of caches reaches
// (AppPaths::imagesFolder); a document's copies go when it does (removeWorkingCopies), the rest as
// the process ends, or at a later start-up where it was killed (AppPaths).
class ImagePickerService {
public:
    // This process's folder inside "OvrinImages" in the application's private folder,
    // created on every request.
    static QString tempImagesDirectory();
    // A fresh folder inside it for the pictures of one read of a package, so that no two reads
    // share a copy: private, and left in place.
    static QString makePicturesFolder();

    // Whether `path`, with links and "." or ".." resolved, names a file inside "OvrinImages"
    // (any process's pictures). Paths elsewhere are kept as text but never opened or packed.
    static bool isInImagesFolder(const QString& path);
    // Whether `path`, as text (an absolute path, "." and ".." taken away), lies inside
    // "OvrinImages": a working copy, whether its file is there or not.
    static bool isWorkingCopyPath(const QString& path);
    // The same inside this process's own folder.
    static bool isOwnWorkingCopyPath(const QString& path);

    // Removes the working copies among `paths` that lie in `ownFolder` (this process's own folder,
    // AppPaths::ownImagesFolderPath, taken by the caller) but none that `keep` holds, and the
    // folders of reads (makePicturesFolder) left empty. Runs on the caller's thread.
    static void removeWorkingCopies(const QStringList& paths, const QSet<QString>& keep, const QString& ownFolder);
    // What else than the open documents may still show working copies (the slides and blocks
    // copied to the clipboard): their paths. Installed by whoever holds them; none holds nothing.
    // Asked on the GUI thread.
    using HeldElsewhere = std::function<QSet<QString>()>;
    static void setHeldElsewhere(HeldElsewhere held);
    static QSet<QString> heldElsewhere();
    // A fresh UUID name for a new file in the folder, with the extension of `file` (none
    // when it has none).
    static QString freshNameLike(const QString& file);

    // Throws ImagePickerError::tooLarge, naming the file, when the file at `path` is larger than
    // a picture in a package may be.
    static void checkPictureSize(const QString& path);
    // Copies a picture file into the folder under a fresh UUID name with the source's extension
    // in lower case, reading it once, through the descriptor of the regular file it opened. Throws
    // Error when the copy fails, ImagePickerError::tooLarge, naming the source's file, before
    // anything is copied when it is larger than a picture may be, and ImagePickerError::notShown
    // when what it read is no picture that may be shown (told from the copy's header, as the
    // decoder reads it; no copy is left then).
    static QUrl copyImageToTemp(const QUrl& source);
    // The name a person knows the picture at `path` by: for a working copy of a file they chose,
    // that file's name (kept by the copies made from it, a crop or a turn), for a picture of the
    // application's own, its name; empty where none is known (a picture read from a package, one
    // dropped as data), whose copy's own name means nothing to them. Safe on any thread.
    static QString knownName(const QString& path);
    // Lets the working copy at `copy` be known by `name` (none where it is empty).
    static void rememberName(const QString& copy, const QString& name);
    // Writes dropped image bytes, unchanged, to a new file whose extension the kind chooses;
    // bytes past a picture's cap are refused as copyImageToTemp refuses a file.
    static QUrl saveImageDataToTemp(const QByteArray& data, ImageKind kind);

    // Shows the open panel without blocking. `completion` runs later, on the calling thread once
    // the copy was made on a worker, with the copy's URL, or with an error (ImagePickerError
    // userCancelled when the panel is dismissed). Throws Error at once when no panel is installed
    // (see setFileChooser).
    using PickCompletion = std::function<void(const QUrl& url, const Error* error)>;
    static void pickImage(QWidget* parent, PickCompletion completion);

    // The open panel itself belongs to the user interface, which installs it at start-up:
    // it asks for one image file without blocking and later calls `chosen` with the file's
    // URL, or with an empty URL when the panel is dismissed.
    using FileChooser = std::function<void(QWidget* parent, std::function<void(const QUrl& chosen)> chosen)>;
    static void setFileChooser(FileChooser chooser);
};

} // namespace ovrin
