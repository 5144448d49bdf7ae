#pragma once

#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <optional>

namespace ovrin {

// What Ovrin and a decoder process say to each other over a socket pair of fixed-size messages
// (SOCK_SEQPACKET): a request with the picture's file as a descriptor beside it, never a path,
// and for a decode the memfd Ovrin made for its answer beside that; the decoder writes the pixels
// into that memfd, never through the socket, and answers with no descriptor. A decoder makes no
// memory of its own that outlives it unseen: what it holds outside its address space is the one
// memfd of the request it works on, which cannot grow, and which Ovrin cuts to nothing and seals
// against growing, shrinking and writing once the answer came: kept after, it holds no page
// whatever is done with it.
namespace DecoderProtocol {

// The descriptor the decoder process is given its end of the socket pair on.
constexpr int socketDescriptor = 3;

enum class Operation : quint32 {
    // The picture at `size`, else within `bound`, else at its own size.
    decode = 1,
    // The upright size the header declares.
    sizeOf,
    // What decoding at `size` (its own when empty) holds at once.
    decodingBytes,
    // Why the picture does not decode at `size`.
    whyNotShown,
};

struct Request {
    // Told back in its answer: an answer that carries another is no answer to this request.
    quint64 id = 0;
    Operation operation = Operation::decode;
    qint32 width = -1;
    qint32 height = -1;
    qint32 boundWidth = -1;
    qint32 boundHeight = -1;
    // Every byte of a request is a field: nothing of the sender's memory goes out with one.
    quint32 reserved = 0;
};

enum class Answer : quint32 {
    // The pixels are in the request's memfd, from its start: width x height in `format`,
    // `bytesPerLine` a row.
    picture = 1,
    size,
    bytes,
    // `unshown` says why (ImageDecoder::Unshown).
    unshown,
    // Nothing to give (not a picture, a header that does not read, pixels that do not decode).
    none,
};

struct Reply {
    // The request's it answers.
    quint64 id = 0;
    Answer answer = Answer::none;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    quint32 format = 0;
    quint32 unshown = 0;
    qint64 bytes = 0;
};

// The formats a picture is answered in: 32 bits a pixel, opaque or with premultiplied alpha.
constexpr QImage::Format opaqueFormat = QImage::Format_RGB32;
constexpr QImage::Format alphaFormat = QImage::Format_ARGB32_Premultiplied;

// What a decoder tells of itself as it starts, in the `bytes` of its first answer: a bit each.
namespace Started {
// Its sandbox is in place.
constexpr qint64 sandboxed = 1;
// libheif reads HEIF files, but the AV1 codec it decodes AVIF pictures with is not found where it
// is loaded: no AVIF picture decodes.
constexpr qint64 withoutAv1Codec = 2;
} // namespace Started

// How an answer stands to the request it came for.
enum class Fit {
    // As asked: its id, an answer of the kind asked with no descriptor beside it, and for a
    // picture the size asked (else within the bound asked, else no more than a picture may be), a
    // format of the two above with QImage's own stride for its width. Its pixels are then taken
    // with takePixels.
    asked,
    // It carries another request's id: it says nothing of this request's picture.
    otherRequest,
    // Anything else.
    notAsked,
};
// `descriptor` is the one that came beside the answer, -1 where none came.
Fit fitOf(const Request& request, const Reply& reply, int descriptor);

// The memfd Ovrin hands beside a decode request: as large as the picture asked at four bytes a
// pixel (else the bound asked, else the most pixels a picture may have), never written, and sealed
// so that it cannot grow. Not against shrinking: Ovrin cuts it to nothing after the answer. -1
// where it could not be made.
int answerMemfd(const Request& request);
// The pixels of a picture answer to `request` (as fitOf found it) out of its `memfd`: nothing
// where the memfd is not as Ovrin made it (its size among that) or its rows are not all written.
// The memfd is emptied after, by empty().
std::optional<QImage> takePixels(const Request& request, const Reply& reply, int memfd);
// Cuts the request's `memfd` to nothing and seals it against growing, shrinking and writing, so
// that whoever still holds it holds nothing, and no access (a write, a read of a mapping) can put
// a page in it. False where it cannot be (something holds it mapped shared, for writing or for
// reading alone, or sealed it before Ovrin could).
bool empty(int memfd);
// Whether `memfd` is as empty() left it: nothing in it, and sealed so.
bool isEmptied(int memfd);

// Sends `size` bytes as one message, with `descriptor` and then `second` beside it where they are
// not -1. False when the other end is gone.
bool send(int socket, const void* data, std::size_t size, int descriptor, int second = -1);
// Receives one message of exactly `size` bytes, and the descriptors beside it in order (-1 where
// none came; any more are closed, and a second where `second` is null). False when the other end
// is gone or the message has another size.
bool receive(int socket, void* data, std::size_t size, int* descriptor, int* second = nullptr);

// `size` bytes in a new memfd, sealed so that nothing can change, grow or shrink it after, read
// from its start; -1 where it could not be made. Written, not mapped: the bytes are copied out of
// the caller's address space at once. Ovrin hands a picture from memory so.
int sealedMemfd(const char* name, const void* data, qint64 size);

} // namespace DecoderProtocol

} // namespace ovrin
