#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace ovrin {

// Where the slide renderer's pictures come from. By default every drawing reads the file
// again; a caller that draws many slides in one go (the PDF export) gives a subclass that
// keeps each decoded picture for as long as it needs.
class SlideImageSource {
public:
    // What an image block shows: nothing, the placeholder of a picture not found, a placeholder
    // that says why a picture of the images folder cannot be shown (`note`), the picture, or the
    // placeholder of a picture still being decoded (`pending`, its note saying so where it has one).
    struct Picture {
        enum class Kind { none, placeholder, unshown, image, pending };
        Kind kind = Kind::none;
        QImage image;
        // The picture's own size, which places it in its box; the image may have been
        // decoded smaller. Empty: the image's size.
        QSize size;
        // Why it is not shown, in a few words ("Picture too large to show"), for Kind::unshown.
        QString note = QString();
        // Why it is not shown may pass (the decoder could not start, or took too long): it is not
        // kept, and is asked for again after a while.
        bool passing = false;

        QSize placedSize() const { return size.isEmpty() ? image.size() : size; }
        // What shows while the picture is being decoded: the placeholder, saying so.
        static Picture stillDecoding() { return {Kind::pending, {}, {}, QStringLiteral("Loading picture\u2026")}; }
    };

    virtual ~SlideImageSource() = default;

    // An empty path shows nothing. An absolute path shows its decoded file when it is a
    // regular file inside the image folder (when it does not decode, the placeholder that says
    // why: too large, damaged, of an unknown kind) and the placeholder otherwise: a received document must not make the renderer read, and pass
    // on into thumbnails and PDFs, any other file of the user's. Anything else names an
    // image of the application's resources; a name that resolves to nothing shows the
    // placeholder. `pixels`: the box it is fitted into, in device pixels; the image is decoded
    // no larger than fits it (empty: at its own size).
    virtual Picture picture(const QString& imagePath, const QSize& pixels = QSize()) const;

    // The same picture with its image at no more than `decodedSize(its own size)` (never
    // larger than its own); safe on any thread.
    using DecodedSize = std::function<QSize(const QSize& ownSize)>;
    static Picture load(const QString& imagePath, const DecodedSize& decodedSize);
    // The decoded size that fits a picture into `pixels` in its own proportions (rounded up);
    // none for an empty size.
    static DecodedSize fittingIn(const QSize& pixels);
    // The own size of the picture a path shows, read without decoding a file where its
    // format allows; nothing when the path shows no picture.
    static std::optional<QSize> ownSize(const QString& imagePath);

    // The application's named images, set once at start-up; until then no name resolves.
    using NamedImages = std::function<std::optional<QImage>(const QString& name)>;
    static void setNamedImages(NamedImages lookup);
};

} // namespace ovrin
