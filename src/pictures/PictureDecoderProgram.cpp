#include "pictures/PictureDecoderProgram.h"

#include "pictures/DecoderProtocol.h"
#include "pictures/DecoderSandbox.h"
#include "pictures/PictureReading.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <new>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ovrin {

namespace {

using namespace DecoderProtocol;

constexpr int socket = DecoderProtocol::socketDescriptor;

// The id of the request being answered, which its answer carries.
quint64 answering = 0;

void answer(const Reply& reply, int descriptor = -1)
{
    Reply stamped = reply;
    stamped.id = answering;
    if (!send(socket, &stamped, sizeof(stamped), descriptor))
        ::_exit(0);
}

// The pixels in a sealed memfd: Ovrin maps it, and nothing here can change or shrink it after.
int pixelsIn(const QImage& image)
{
    const int memfd = ::memfd_create("ovrin-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memfd < 0)
        return -1;
    const uchar* bits = image.constBits();
    qsizetype left = image.sizeInBytes();
    // Written, not mapped: the pixels leave this process's address space at once.
    while (left > 0) {
        const ssize_t written = ::write(memfd, bits, size_t(std::min<qsizetype>(left, qsizetype(1) << 24)));
        if (written <= 0) {
            ::close(memfd);
            return -1;
        }
        bits += written;
        left -= written;
    }
    if (::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(memfd);
        return -1;
    }
    return memfd;
}

// The picture in a format Ovrin takes (DecoderProtocol).
QImage plain(QImage image)
{
    if (image.format() == opaqueFormat || image.format() == alphaFormat)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? alphaFormat : opaqueFormat);
}

QSize sizeOf(qint32 width, qint32 height) { return width >= 0 && height >= 0 ? QSize(width, height) : QSize(); }

void serve(const Request& request, QFile& file)
{
    const QSize size = sizeOf(request.width, request.height);
    Reply reply;
    switch (request.operation) {
    case Operation::decode: {
        std::optional<QImage> image = PictureReading::decodeOpen(file, size, sizeOf(request.boundWidth, request.boundHeight));
        file.close();
        if (!image || image->isNull())
            return answer(reply);
        const QImage pixels = plain(std::move(*image));
        const int memfd = pixelsIn(pixels);
        if (memfd < 0)
            return answer(reply);
        reply.answer = Answer::picture;
        reply.width = pixels.width();
        reply.height = pixels.height();
        reply.bytesPerLine = int(pixels.bytesPerLine());
        reply.format = quint32(pixels.format());
        answer(reply, memfd);
        ::close(memfd);
        return;
    }
    case Operation::sizeOf:
        if (const std::optional<QSize> own = PictureReading::sizeOf(file)) {
            reply.answer = Answer::size;
            reply.width = own->width();
            reply.height = own->height();
        }
        return answer(reply);
    case Operation::decodingBytes:
        if (const std::optional<qint64> bytes = PictureReading::decodingBytesOf(file, size)) {
            reply.answer = Answer::bytes;
            reply.bytes = *bytes;
        }
        return answer(reply);
    case Operation::whyNotShown:
        reply.answer = Answer::unshown;
        reply.unshown = quint32(PictureReading::whyNotShownOf(file, size));
        return answer(reply);
    }
    answer(reply);
}

} // namespace

void PictureDecoderProgram::run(const BeforeEach& beforeEach, const AnswerInstead& answerInstead)
{
    // Ends with Ovrin, however Ovrin ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        ::_exit(0);
    // Each arena of the allocator reserves 64 MiB of address space, which the process's limit
    // counts: the readers' few threads share two.
    ::mallopt(M_ARENA_MAX, 2);
    // What a decode needs from outside the process is opened now: Qt's list of its readers.
    (void)QImageReader::supportedImageFormats();
    Reply hello;
    hello.bytes = DecoderSandbox::enter() ? 1 : 0;
    answer(hello);
    for (;;) {
        Request request;
        int descriptor = -1;
        if (!receive(socket, &request, sizeof(request), &descriptor))
            ::_exit(0);
        answering = request.id;
        if (descriptor < 0) {
            answer(Reply());
            continue;
        }
        bool yes = false;
        if (beforeEach && beforeEach(descriptor, &yes)) {
            ::close(descriptor);
            Reply reply;
            if (yes) {
                reply.answer = Answer::size;
                reply.width = reply.height = 1;
            }
            answer(reply);
            continue;
        }
        if (answerInstead && answerInstead(request, descriptor)) {
            ::close(descriptor);
            continue;
        }
        QFile file;
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            answer(Reply());
            continue;
        }
        serve(request, file);
    }
}

} // namespace ovrin
