#include "pictures/PictureDecoderProgram.h"

#include "pictures/DecoderProtocol.h"
#include "pictures/DecoderSandbox.h"
#include "pictures/HeifReader.h"
#include "pictures/PictureReading.h"
#include "pictures/SingleThreadedCodecs.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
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

void answer(const Reply& reply)
{
    Reply stamped = reply;
    stamped.id = answering;
    if (!send(socket, &stamped, sizeof(stamped), -1))
        ::_exit(0);
}

// Writes `size` bytes into `memfd` from its start; false where it does not take them all.
bool writeInto(int memfd, const void* data, qint64 size)
{
    const auto* bytes = static_cast<const char*>(data);
    for (qint64 done = 0; done < size;) {
        const std::size_t part = std::size_t(std::min<qint64>(size - done, qint64(1) << 24));
        const ssize_t written = ::pwrite(memfd, bytes + done, part, off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The picture in a format Ovrin takes (DecoderProtocol).
QImage plain(QImage image)
{
    if (image.format() == opaqueFormat || image.format() == alphaFormat)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? alphaFormat : opaqueFormat);
}

QSize sizeOf(qint32 width, qint32 height) { return width >= 0 && height >= 0 ? QSize(width, height) : QSize(); }

// `memfd` is the one Ovrin handed for a decode's pixels, closed here.
void serve(const Request& request, QFile& file, int memfd)
{
    const auto closeMemfd = qScopeGuard([memfd] {
        if (memfd >= 0)
            ::close(memfd);
    });
    const QSize size = sizeOf(request.width, request.height);
    Reply reply;
    switch (request.operation) {
    case Operation::decode: {
        std::optional<QImage> image = PictureReading::decodeOpen(file, size, sizeOf(request.boundWidth, request.boundHeight));
        file.close();
        if (!image || image->isNull())
            return answer(reply);
        const QImage pixels = plain(std::move(*image));
        // Into the memfd Ovrin made, as large as it allows: it takes no more.
        if (memfd < 0 || !writeInto(memfd, pixels.constBits(), pixels.sizeInBytes()))
            return answer(reply);
        reply.answer = Answer::picture;
        reply.width = pixels.width();
        reply.height = pixels.height();
        reply.bytesPerLine = int(pixels.bytesPerLine());
        reply.format = quint32(pixels.format());
        return answer(reply);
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
    // counts: two at most.
    ::mallopt(M_ARENA_MAX, 2);
    // This process decodes on its own thread alone: once its filter is set, it can start no other
    // (DecoderSandbox). So nothing asks for one. Qt's image functions share a large picture out
    // among the threads of Qt's global pool and wait for them, for ever where none could start;
    // with an application ended, Qt has no global pool (its instance is none while closing down),
    // and each works on the calling thread. libheif decodes tiles on the calling thread (HeifReader),
    // and its codecs are told to (SingleThreadedCodecs.cpp).
    {
        int count = 1;
        char name[] = "ovrin-picture-decoder";
        char* arguments[] = {name, nullptr};
        const QCoreApplication ended(count, arguments);
    }
    // What a decode needs from outside the process is loaded now: nothing is opened after.
    PictureReading::loadReaders();
    Reply hello;
    // Looked for among the libraries libheif loaded while files may still be opened: one that is
    // not loaded by now is not found after.
    if (HeifReader::isAvailable() && !SingleThreadedCodecs::findAv1Codec()) {
        hello.bytes |= Started::withoutAv1Codec;
        HeifReader::decodeNoAv1();
    }
    // The most it has to write: its answer, a picture of the most pixels at four bytes a pixel
    // (Qt's readers hold any format to the same bytes), into the memfd Ovrin made for it.
    const qint64 answerBytes = std::min(PictureReading::maximumPixels(), std::numeric_limits<qint64>::max() / 4) * 4;
    if (DecoderSandbox::enter(answerBytes))
        hello.bytes |= Started::sandboxed;
    answer(hello);
    for (;;) {
        Request request;
        int descriptor = -1;
        int memfd = -1;
        if (!receive(socket, &request, sizeof(request), &descriptor, &memfd))
            ::_exit(0);
        answering = request.id;
        if (descriptor < 0) {
            if (memfd >= 0)
                ::close(memfd);
            answer(Reply());
            continue;
        }
        bool yes = false;
        if (beforeEach && beforeEach(descriptor, &yes)) {
            ::close(descriptor);
            if (memfd >= 0)
                ::close(memfd);
            Reply reply;
            if (yes) {
                reply.answer = Answer::size;
                reply.width = reply.height = 1;
            }
            answer(reply);
            continue;
        }
        if (answerInstead && answerInstead(request, descriptor, memfd)) {
            ::close(descriptor);
            if (memfd >= 0)
                ::close(memfd);
            continue;
        }
        QFile file;
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            if (memfd >= 0)
                ::close(memfd);
            answer(Reply());
            continue;
        }
        serve(request, file, memfd);
    }
}

} // namespace ovrin
