#include "pictures/PictureDecoderProgram.h"

#include "pictures/DecoderProtocol.h"
#include "pictures/DecoderSandbox.h"
#include "pictures/PictureReading.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <limits>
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
        // Ovrin maps it; nothing here can change or shrink it after.
        const int memfd = sealedMemfd("ovrin-picture", pixels.constBits(), pixels.sizeInBytes());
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
    // The pixels Ovrin takes are the pixels made here, whatever the environment says.
    PictureReading::holdAllocationLimit();
    // Each arena of the allocator reserves 64 MiB of address space, which the process's limit
    // counts: the readers' few threads share two.
    ::mallopt(M_ARENA_MAX, 2);
    // Qt's image functions share a large picture out among the threads of Qt's global pool and
    // wait for them; where no thread can be made (a user's limit of processes), they wait for
    // ever. With an application ended, Qt has no global pool (its instance is none while closing
    // down), and each works on the calling thread: this process decodes on its own thread alone.
    {
        int count = 1;
        char name[] = "ovrin-picture-decoder";
        char* arguments[] = {name, nullptr};
        const QCoreApplication ended(count, arguments);
    }
    // What a decode needs from outside the process is loaded now: nothing is opened after.
    PictureReading::loadReaders();
    Reply hello;
    // The most it has to write: its answer, a picture of the most pixels at four bytes a pixel
    // (Qt's readers hold any format to the same bytes).
    const qint64 answerBytes = std::min(PictureReading::maximumPixels(), std::numeric_limits<qint64>::max() / 4) * 4;
    hello.bytes = DecoderSandbox::enter(answerBytes) ? 1 : 0;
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
