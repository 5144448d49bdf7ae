#include "pictures/DecoderProtocol.h"

#include "pictures/PictureReading.h"

#include <cerrno>
#include <cstring>

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovrin::DecoderProtocol {

namespace {

// Whether the picture answered is the one asked for, laid out as Ovrin lays out its own, in a memfd
// that holds its rows and no more: what Ovrin maps costs what it asked for, and no page of it is
// made only when a row is touched.
bool isPictureAsked(const Request& request, const Reply& reply, int descriptor)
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
    if (reply.bytesPerLine != ((qint64(reply.width) * bitsPerPixel + 31) >> 5) << 2)
        return false;
    struct stat status;
    const int seals = ::fcntl(descriptor, F_GET_SEALS);
    constexpr int sealed = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)
        && status.st_size == qint64(reply.bytesPerLine) * reply.height && qint64(status.st_blocks) * 512 >= status.st_size
        && seals >= 0 && (seals & sealed) == sealed;
}

} // namespace

Fit fitOf(const Request& request, const Reply& reply, int descriptor)
{
    if (reply.id != request.id)
        return Fit::otherRequest;
    // Pixels come beside a picture alone.
    if ((reply.answer == Answer::picture) != (descriptor >= 0))
        return Fit::notAsked;
    if (reply.answer == Answer::none)
        return Fit::asked;
    bool asked = false;
    switch (request.operation) {
    case Operation::decode: asked = reply.answer == Answer::picture && isPictureAsked(request, reply, descriptor); break;
    case Operation::sizeOf: asked = reply.answer == Answer::size && reply.width > 0 && reply.height > 0; break;
    case Operation::decodingBytes: asked = reply.answer == Answer::bytes && reply.bytes >= 0; break;
    case Operation::whyNotShown:
        asked = reply.answer == Answer::unshown && reply.unshown <= quint32(ImageDecoder::Unshown::damaged);
        break;
    }
    return asked ? Fit::asked : Fit::notAsked;
}

bool send(int socket, const void* data, std::size_t size, int descriptor)
{
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (descriptor >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    }
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent >= 0)
            return std::size_t(sent) == size;
        if (errno != EINTR)
            return false;
    }
}

bool receive(int socket, void* data, std::size_t size, int* descriptor)
{
    *descriptor = -1;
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
            else
                ::close(fd);
        }
    }
    const bool whole = received == ssize_t(size) && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (!whole && *descriptor >= 0) {
        ::close(*descriptor);
        *descriptor = -1;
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
