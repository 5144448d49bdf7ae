// The decoder program as tests build it: a picture whose first bytes are one of these words makes
// it act as a decoder never should, else it decodes as the real one does.
//   crash     ends the process as a fault in a decoding library would
//   hang      never answers, computing nothing
//   spin      never answers, computing all the while
//   eat       takes memory without end
//   write:P   answers whether it could make the file P
//   read:P    answers whether it could open the file P for reading
//   socket    answers whether it could make a network socket
//   lie:L     answers a decode with pixels of the size asked, told as L says:
//             id         with another request's id
//             larger     one pixel wider than asked
//             format     in a format of 64 bits a pixel
//             stride     with rows wider than the picture's
//             sparse     in a memfd of the right size with no page written
//             oversized  in a memfd larger than its rows
//             twice      right, and then again, as if it answered the next request
//   fcntl     answers whether it could make a pipe signal its parent when ready (F_SETOWN,
//             F_SETSIG, O_ASYNC), any of the three
//   grow      answers whether it could write a memfd past what a decoder may write
// And any picture whose file others may execute (mode o+x) is held, the decoder named "held",
// until that mark is taken off; then it decodes as the real one does.
// Built as ovrin_threadless_decoder, it can make no thread, as under a user's limit of processes.
#include "pictures/PictureDecoderProgram.h"
#include "pictures/PictureReading.h"

#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ovrin::DecoderProtocol;

QByteArray firstBytes(int descriptor)
{
    char head[256] = {};
    const ssize_t read = ::pread(descriptor, head, sizeof(head) - 1, 0);
    return QByteArray(head, read > 0 ? qsizetype(read) : 0);
}

bool isHeld(int descriptor)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && (status.st_mode & S_IXOTH);
}

// `bytes` in a sealed memfd of `size` bytes, what is not written left a hole (but its last byte,
// which makes the size: the filter allows no ftruncate).
int lyingMemfd(const QByteArray& bytes, qint64 size)
{
    const int memfd = ::memfd_create("lie", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (::pwrite(memfd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size()
        || (size > bytes.size() && ::pwrite(memfd, "", 1, size - 1) != 1))
        std::abort();
    ::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return memfd;
}

bool lie(const Request& request, int descriptor)
{
    const QByteArray said = firstBytes(descriptor);
    if (!said.startsWith("lie:") || request.operation != Operation::decode || request.width <= 0 || request.height <= 0)
        return false;
    const QByteArray how = said.mid(4).trimmed();
    Reply reply;
    reply.id = request.id;
    reply.answer = Answer::picture;
    reply.width = request.width;
    reply.height = request.height;
    reply.format = quint32(QImage::Format_RGB32);
    int bytesPerPixel = 4;
    if (how == "id")
        reply.id = request.id + 1;
    else if (how == "larger")
        reply.width += 1;
    else if (how == "format") {
        reply.format = quint32(QImage::Format_RGBA64);
        bytesPerPixel = 8;
    }
    reply.bytesPerLine = reply.width * bytesPerPixel + (how == "stride" ? 64 : 0);
    const qint64 rows = qint64(reply.bytesPerLine) * reply.height;
    // Every byte written, grey, but where the memfd is to be sparse.
    const QByteArray pixels(how == "sparse" ? 0 : rows, char(0x80));
    const int memfd = lyingMemfd(pixels, rows + (how == "oversized" ? (1 << 20) : 0));
    ovrin::DecoderProtocol::send(socketDescriptor, &reply, sizeof(reply), memfd);
    if (how == "twice")
        ovrin::DecoderProtocol::send(socketDescriptor, &reply, sizeof(reply), memfd);
    ::close(memfd);
    return true;
}

} // namespace

#ifdef OVRIN_THREADLESS
namespace {

// Every thread it would make is refused as the kernel refuses one past RLIMIT_NPROC. Where the
// kernel has no filter, it makes threads as any decoder does (its tests then do not count).
void refuseThreads()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return;
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    seccomp_load(filter);
    seccomp_release(filter);
}

} // namespace
#endif

int main()
{
#ifdef OVRIN_THREADLESS
    refuseThreads();
#endif
    ovrin::PictureDecoderProgram::run([](int descriptor, bool* yes) {
        if (isHeld(descriptor)) {
            ::prctl(PR_SET_NAME, "held");
            while (isHeld(descriptor))
                ::usleep(10000);
        }
        char head[256] = {};
        const ssize_t read = ::pread(descriptor, head, sizeof(head) - 1, 0);
        const QByteArray said(head, read > 0 ? qsizetype(read) : 0);
        if (said.startsWith("crash"))
            std::abort();
        if (said.startsWith("hang")) {
            for (;;)
                ::sleep(1000);
        }
        if (said.startsWith("spin")) {
            for (unsigned long turns = 0;; ++turns)
                asm volatile("" : : "r"(turns));
        }
        if (said.startsWith("eat")) {
            for (;;) {
                auto* block = static_cast<char*>(std::malloc(16 << 20));
                if (!block)
                    std::abort();
                std::memset(block, 1, 16 << 20);
                asm volatile("" : : "r"(block) : "memory");
            }
        }
        if (said.startsWith("write:")) {
            const QByteArray path = said.mid(6).trimmed();
            const int made = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            *yes = made >= 0;
            if (made >= 0)
                ::close(made);
            return true;
        }
        if (said.startsWith("read:")) {
            const QByteArray path = said.mid(5).trimmed();
            const int opened = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            *yes = opened >= 0;
            if (opened >= 0)
                ::close(opened);
            return true;
        }
        if (said.startsWith("fcntl")) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                std::abort();
            const bool owner = ::fcntl(ends[0], F_SETOWN, ::getppid()) == 0;
            const bool signal = ::fcntl(ends[0], F_SETSIG, SIGUSR1) == 0;
            const bool ready = ::fcntl(ends[0], F_SETFL, O_ASYNC | O_NONBLOCK) == 0;
            *yes = owner || signal || ready;
            ::close(ends[0]);
            ::close(ends[1]);
            return true;
        }
        if (said.startsWith("grow")) {
            // One byte past the most a decoder may write, at that offset: nothing is held.
            const int memfd = ::memfd_create("grow", MFD_CLOEXEC);
            const off_t past = off_t(ovrin::PictureReading::maximumPixels() * 4);
            *yes = memfd >= 0 && ::pwrite(memfd, "x", 1, past) == 1;
            if (memfd >= 0)
                ::close(memfd);
            return true;
        }
        if (said.startsWith("socket")) {
            const int made = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            *yes = made >= 0;
            if (made >= 0)
                ::close(made);
            return true;
        }
        return false;
    }, lie);
}
