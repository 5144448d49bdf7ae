#pragma once

#include "pictures/ImageKind.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <stop_token>

namespace ovrin {

// Decodes image files by their content, not their name, each in a decoder process of Ovrin's
// (PictureDecoders), never in the calling one: a call blocks its worker until the answer. A
// decoder held past its memory or processor time is ended and its picture is too large to show;
// one that crashes during its picture's request twice, or answers what was not asked, ends alone
// and its picture is damaged; either is remembered for the file, so that it is not tried again at
// every size. The kind of a file is told here, from its first bytes.
//
// In the decoder process: only the kinds a picture may be
// (kindOf, told by its first bytes), each through its own reader alone: JPEG through
// libjpeg-turbo, PNG through libpng, HEIC through libheif, the others (GIF, BMP, TIFF, WebP)
// through Qt's; nothing else (no SVG, which can draw other files). Every picture of a package or
// chosen by a person is decoded here.
//
// What a decode costs is weighed before it starts, from the header and what the decode at the
// size asked for really holds (JPEG and PNG are shrunk as their rows come, whatever their size;
// the coefficients of a JPEG of many scans, an interlaced PNG, libheif's planes and the pictures
// Qt reads are held whole): the picture decoded is held to maximumPixels(), the decode to
// maximumDecodingBytes(). A camera's photo of hundreds of megapixels shows at the size it is
// shown; a few bytes that declare gigapixels of what must be held whole do not.
namespace ImageDecoder {

// Holds Qt's image readers in the calling process to the allocation limit the decoders have,
// whatever the environment says (QT_IMAGEIO_MAXALLOC): called first thing in main.
void holdAllocationLimit();
// The most pixels a picture may be decoded to: what that allocation limit allows at four bytes a
// pixel, the same in Ovrin and its decoders. A picture larger than this shows smaller, never at
// its own size.
qint64 maximumPixels();
// The most bytes one decode may hold at once, the picture it makes included.
qint64 maximumDecodingBytes();

// The picture upright (turned by its orientation mark). With a size, decoded at that size
// (upright) instead of its own, and never held whole where its kind can be shrunk as it is read.
std::optional<QImage> decode(const QByteArray& bytes, const QSize& size = QSize());
// Gives nothing when the file cannot be read or holds no image.
std::optional<QImage> decodeFile(const QString& path, const QSize& size = QSize());
// The picture at the largest size of its own proportions within `bound`, never larger than its
// own size.
std::optional<QImage> decodeWithin(const QByteArray& bytes, const QSize& bound);
std::optional<QImage> decodeFileWithin(const QString& path, const QSize& bound);

// The size of the upright picture, read from the file's header without decoding it (nor reading
// what no picture shows, such as a PNG's text); nothing when the file cannot be read or holds no
// image.
std::optional<QSize> sizeOfFile(const QString& path);
// The most bytes decoding the file at `size` (its own when empty) holds at once, from its
// header; nothing when the file cannot be read or holds no image.
std::optional<qint64> decodingBytesOfFile(const QString& path, const QSize& size = QSize());

// Why a file shows no picture at `size` (its own when empty), told after decoding it failed: it
// cannot be read, it is none of the kinds a picture may be, decoding it at that size would hold
// more than may be held (told from its header, nothing is decoded), or else its bytes do not
// decode (damaged). Two say nothing lasting of the file: its last decode took longer than a
// decode may (it is tried again when asked again), or no decoder could be started (Ovrin's log
// names the program once).
enum class Unshown { unreadable, unknownKind, tooLarge, damaged, tookTooLong, noDecoder };
Unshown whyNotShown(const QString& path, const QSize& size = QSize());

// Decodes asked on the calling thread while it lives give nothing at once once `stop` is
// requested, and a decode under way then is ended with its process.
class Cancellation {
public:
    explicit Cancellation(std::stop_token stop);
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

private:
    std::stop_token m_outer;
};

// Decodes asked on the calling thread while it lives are work of Ovrin's own (the pages of a PDF),
// which the screen goes before: each waits for a decoder while one asked for the screen waits.
class GivingWay {
public:
    GivingWay();
    ~GivingWay();
    GivingWay(const GivingWay&) = delete;
    GivingWay& operator=(const GivingWay&) = delete;

private:
    bool m_outer;
};

// Decodes asked on the calling thread while it lives hold no more than `bytes` (a room taken among
// the decodes of the process) beside what their decoder holds idle and its own work: a decoder
// that holds more is ended, and its picture is too large to show. What the decodes hold together
// is then held by the rooms they took, whatever their pictures declared.
class Holding {
public:
    explicit Holding(qint64 bytes);
    ~Holding();
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    std::optional<qint64> m_outer;
};

// Which of the droppable kinds the bytes are, told by their first bytes (64 are enough);
// nothing for any other content.
std::optional<ImageKind> kindOf(const QByteArray& bytes);
// The same for the start of a file, without reading the rest of it.
std::optional<ImageKind> kindOfFile(const QString& path);

} // namespace ImageDecoder

} // namespace ovrin
