#include "pictures/DecoderProtocol.h"

#include "pictures/PictureReading.h"

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovrin::DecoderProtocol {

namespace {

// Whether the picture answered is the one asked for, laid out as Ovrin lays out its own.
bool isPictureAsked(const Request& request, const Reply& reply)
{
    if (reply.width <= 0 || reply.height <= 0
        || (reply.format != quint32(opaqueFormat) && reply.format != quint32(alphaFormat)))
        return false;
    if (request.width > 0 && request.height > 0) {
        if (reply.width != request.width || reply.height != request.height)
            return false;
    } else if (request.boundWidth > 0 && request.boundHeight > 0) {
        if (reply.width > request.boundWidth || reply.height > request.boundHeight)
            return false;
    }
    if (qint64(reply.width) * reply.height > PictureReading::maximumPixels())
        return false;
    const qint64 bitsPerPixel = QImage::toPixelFormat(QImage::Format(reply.format)).bitsPerPixel();
    return reply.bytesPerLine == ((qint64(reply.width) * bitsPerPixel + 31) >> 5) << 2;
}

// What a decode answer may take at most: four bytes a pixel of what is asked, else of the bound,
// else of the most pixels a picture may have.
qint64 answerBytesOf(const Request& request)
{
    // Far past anything a picture may be, near enough that the sizes below never overflow.
    constexpr qint64 kMostPixels = qint64(1) << 36;
    qint64 pixels = std::min(PictureReading::maximumPixels(), kMostPixels);
    if (request.width > 0 && request.height > 0)
        pixels = std::min(pixels, qint64(request.width) * request.height);
    else if (request.boundWidth > 0 && request.boundHeight > 0)
        pixels = std::min(pixels, qint64(request.boundWidth) * request.boundHeight);
    return pixels * 4;
}

// What an emptied memfd is sealed against: at length 0 and unable to grow, no access puts a page
// in it (a read of a mapping faults past its end instead).
constexpr int kEmptiedSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

} // namespace

Fit fitOf(const Request& request, const Reply& reply, int descriptor)
{
    if (reply.id != request.id)
        return Fit::otherRequest;
    // The pixels go into the request's memfd: an answer carries no descriptor.
    if (descriptor >= 0)
        return Fit::notAsked;
    if (reply.answer == Answer::none)
        return Fit::asked;
    bool asked = false;
    switch (request.operation) {
    case Operation::decode: asked = reply.answer == Answer::picture && isPictureAsked(request, reply); break;
    case Operation::sizeOf: asked = reply.answer == Answer::size && reply.width > 0 && reply.height > 0; break;
    case Operation::decodingBytes: asked = reply.answer == Answer::bytes && reply.bytes >= 0; break;
    case Operation::whyNotShown:
        asked = reply.answer == Answer::unshown && reply.unshown <= quint32(ImageDecoder::Unshown::damaged);
        break;
    }
    return asked ? Fit::asked : Fit::notAsked;
}

int answerMemfd(const Request& request)
{
    const int memfd = ::memfd_create("ovrin-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memfd < 0)
        return -1;
    if (::ftruncate(memfd, off_t(answerBytesOf(request))) != 0 || ::fcntl(memfd, F_ADD_SEALS, F_SEAL_GROW) != 0) {
        ::close(memfd);
        return -1;
    }
    return memfd;
}

std::optional<QImage> takePixels(const Request& request, const Reply& reply, int memfd)
{
    const qint64 rows = qint64(reply.bytesPerLine) * reply.height;
    struct stat status;
    const int seals = ::fcntl(memfd, F_GET_SEALS);
    // Every page of its rows written: what Ovrin copies out was made by the decoder, not on the
    // way here. At the size it was made: the decoder can shrink it no more than grow it.
    if (reply.answer != Answer::picture || ::fstat(memfd, &status) != 0 || !S_ISREG(status.st_mode)
        || qint64(status.st_size) != answerBytesOf(request) || status.st_size < rows
        || qint64(status.st_blocks) * 512 < rows || seals < 0 || !(seals & F_SEAL_GROW))
        return std::nullopt;
    QImage image(reply.width, reply.height, QImage::Format(reply.format));
    if (image.isNull() || image.bytesPerLine() != reply.bytesPerLine)
        return std::nullopt;
    auto* bytes = reinterpret_cast<char*>(image.bits());
    for (qint64 done = 0; done < rows;) {
        const std::size_t part = std::size_t(std::min<qint64>(rows - done, qint64(1) << 24));
        const ssize_t read = ::pread(memfd, bytes + done, part, off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return std::nullopt;
        done += read;
    }
    return image;
}

bool empty(int memfd)
{
    // Cut first: a mapping the decoder holds loses its pages with it. A shared one left then
    // refuses the seal against writing, even one mapped for reading: it may be made writable.
    const int seals = ::fcntl(memfd, F_GET_SEALS);
    if (seals < 0 || ::ftruncate(memfd, 0) != 0
        || ((seals & kEmptiedSeals) != kEmptiedSeals && ::fcntl(memfd, F_ADD_SEALS, kEmptiedSeals) != 0))
        return false;
    return isEmptied(memfd);
}

bool isEmptied(int memfd)
{
    struct stat status;
    const int seals = ::fcntl(memfd, F_GET_SEALS);
    return seals >= 0 && (seals & kEmptiedSeals) == kEmptiedSeals && ::fstat(memfd, &status) == 0
        && status.st_size == 0 && status.st_blocks == 0;
}

bool send(int socket, const void* data, std::size_t size, int descriptor, int second)
{
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] = {};
    int descriptors[2];
    int count = 0;
    for (const int each : {descriptor, second}) {
        if (each >= 0)
            descriptors[count++] = each;
    }
    if (count > 0) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * std::size_t(count));
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * std::size_t(count));
        std::memcpy(CMSG_DATA(header), descriptors, sizeof(int) * std::size_t(count));
    }
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent >= 0)
            return std::size_t(sent) == size;
        if (errno != EINTR)
            return false;
    }
}

bool receive(int socket, void* data, std::size_t size, int* descriptor, int* second)
{
    *descriptor = -1;
    if (second)
        *second = -1;
    iovec part{data, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Room for a few: whatever more a peer sends is closed, never left open here.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t received = -1;
    do {
        received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            if (*descriptor < 0)
                *descriptor = fd;
            else if (second && *second < 0)
                *second = fd;
            else
                ::close(fd);
        }
    }
    const bool whole = received == ssize_t(size) && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (!whole) {
        for (int* each : {descriptor, second}) {
            if (each && *each >= 0)
                ::close(std::exchange(*each, -1));
        }
    }
    return whole;
}

int sealedMemfd(const char* name, const void* data, qint64 size)
{
    const int memfd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memfd < 0)
        return -1;
    const auto* bytes = static_cast<const char*>(data);
    qint64 left = size;
    while (left > 0) {
        const ssize_t written = ::write(memfd, bytes, std::size_t(std::min<qint64>(left, qint64(1) << 24)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ::close(memfd);
            return -1;
        }
        bytes += written;
        left -= written;
    }
    if (::lseek(memfd, 0, SEEK_SET) != 0
        || ::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(memfd);
        return -1;
    }
    return memfd;
}

} // namespace ovrin::DecoderProtocol
