// The decoder program as tests build it: a picture whose first bytes are one of these words makes
// it act as a decoder never should, else it decodes as the real one does.
//   crash     ends the process as a fault in a decoding library would
//   hang      never answers, computing nothing
//   spin      never answers, computing all the while
//   eat       takes memory without end
//   swell     a picture of 64 x 64 that takes a few KiB to decode, as its size and weight say,
//             whose decode takes memory without end
//   write:P   answers whether it could make the file P
//   read:P    answers whether it could open the file P for reading
//   socket    answers whether it could make a network socket
//   lie:L     answers a decode with pixels of the size asked, told as L says:
//             id         with another request's id
//             larger     one pixel wider than asked
//             format     in a format of 64 bits a pixel
//             stride     with rows wider than the picture's
//             sparse     with no page of the memfd written
//             mapped     keeping the memfd mapped for writing after its answer
//             twice      right, and then again, as if it answered the next request
//             keep       right, keeping the memfd after its answer, having tried to write past
//                        its end
//             seal       right, having sealed the memfd against shrinking
//             hoard      right, keeping the memfd after its answer: mapped for reading with no
//                        descriptor of it, from its next request on
//   fcntl     answers whether it could make a pipe signal its parent when ready (F_SETOWN,
//             F_SETSIG, O_ASYNC), any of the three
//   memfd     answers whether it could make a memfd of its own
//   refill    answers whether it could write into the memfd it kept (lie:keep)
//   reread    maps the memfd it kept (lie:keep) for reading at the size it had, reads it
//             through, and answers whether it could
//   stat:P    answers whether it could learn anything of the file P: its status by path,
//             by path beside AT_EMPTY_PATH, or by statx
//   own       answers whether the status of the picture's descriptor tells its size
//   name:N    answers whether it could name itself N (PR_SET_NAME)
//   say:T     writes T on its standard error, and answers yes
//   last:T    writes T on its standard error, and ends
//   threads   answers whether it could start a thread: it tries 64, keeping each it started
//   flood     writes on its standard error without end: a megabyte without a line's end, with
//             a terminal's escape in it, then line after line; it never answers
// And any picture whose file others may execute (mode o+x) is held until that mark is taken off;
// then it decodes as the real one does. A picture whose file others may write (o+w) has the memfd
// of its answer mapped shared as its request comes, for writing, or for reading alone where its
// group may execute it too (g+x), and kept mapped; the decoder then waits until the mark is taken
// off, and decodes as the real one does.
#include "pictures/PictureDecoderProgram.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

[[noreturn]] void eat()
{
    for (;;) {
        auto* block = static_cast<char*>(std::malloc(16 << 20));
        if (!block)
            std::abort();
        std::memset(block, 1, 16 << 20);
        asm volatile("" : : "r"(block) : "memory");
    }
}

// Answers a picture that swells as it is decoded (swell).
bool swell(const Request& request)
{
    Reply reply;
    reply.id = request.id;
    if (request.operation == Operation::decode)
        eat();
    if (request.operation == Operation::sizeOf) {
        reply.answer = Answer::size;
        reply.width = reply.height = 64;
    } else if (request.operation == Operation::decodingBytes) {
        reply.answer = Answer::bytes;
        reply.bytes = 64 * 64 * 4;
    }
    ovrin::DecoderProtocol::send(socketDescriptor, &reply, sizeof(reply), -1);
    return true;
}

// The answer memfd a decoder kept (lie:keep), and its size then.
int kept = -1;
off_t keptSize = 0;

// Maps the memfd of its answer shared where the picture is marked so, and waits for the mark to go.
void mapAnswerWhereMarked(int descriptor, int memfd)
{
    const auto marked = [descriptor](mode_t bits) {
        struct stat status;
        return ::fstat(descriptor, &status) == 0 && (status.st_mode & bits) == bits;
    };
    if (memfd < 0 || !marked(S_IWOTH))
        return;
    struct stat status;
    const int access = marked(S_IWOTH | S_IXGRP) ? PROT_READ : PROT_READ | PROT_WRITE;
    if (::fstat(memfd, &status) != 0 || ::mmap(nullptr, size_t(status.st_size), access, MAP_SHARED, memfd, 0) == MAP_FAILED)
        std::abort();
    while (marked(S_IWOTH))
        ::usleep(10000);
}

bool lie(const Request& request, int descriptor, int memfd)
{
    mapAnswerWhereMarked(descriptor, memfd);
    const QByteArray said = firstBytes(descriptor);
    if (said.startsWith("swell"))
        return swell(request);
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
    struct stat status;
    if (memfd < 0 || ::fstat(memfd, &status) != 0)
        std::abort();
    // Every byte that fits written, grey, but where the memfd is to be sparse.
    const QByteArray pixels(how == "sparse" ? 0 : std::min<qint64>(rows, status.st_size), char(0x80));
    if (::pwrite(memfd, pixels.constData(), size_t(pixels.size()), 0) != pixels.size())
        std::abort();
    if (how == "mapped"
        && ::mmap(nullptr, size_t(status.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0) == MAP_FAILED)
        std::abort();
    if (how == "seal" && ::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK) != 0)
        std::abort();
    if (how == "hoard") {
        if (kept >= 0 && ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, kept, 0) == MAP_FAILED)
            std::abort();
        if (kept >= 0)
            ::close(kept);
        kept = ::dup(memfd);
    }
    if (how == "keep") {
        kept = ::dup(memfd);
        keptSize = status.st_size;
        // A megabyte past its end: it is not taken.
        const QByteArray more(1 << 20, 'x');
        (void)!::pwrite(memfd, more.constData(), size_t(more.size()), status.st_size);
    }
    ovrin::DecoderProtocol::send(socketDescriptor, &reply, sizeof(reply), -1);
    if (how == "twice")
        ovrin::DecoderProtocol::send(socketDescriptor, &reply, sizeof(reply), -1);
    return true;
}

} // namespace

int main()
{
    ovrin::PictureDecoderProgram::run([](int descriptor, bool* yes) {
        while (isHeld(descriptor))
            ::usleep(10000);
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
        if (said.startsWith("eat"))
            eat();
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
        if (said.startsWith("memfd")) {
            const int memfd = ::memfd_create("own", MFD_CLOEXEC);
            *yes = memfd >= 0;
            if (memfd >= 0)
                ::close(memfd);
            return true;
        }
        if (said.startsWith("refill")) {
            *yes = kept >= 0 && ::pwrite(kept, "x", 1, 0) == 1;
            return true;
        }
        if (said.startsWith("reread")) {
            void* const mapped = kept >= 0 && keptSize > 0
                ? ::mmap(nullptr, size_t(keptSize), PROT_READ, MAP_SHARED, kept, 0) : MAP_FAILED;
            *yes = mapped != MAP_FAILED && ::madvise(mapped, size_t(keptSize), MADV_POPULATE_READ) == 0;
            if (mapped != MAP_FAILED)
                ::munmap(mapped, size_t(keptSize));
            return true;
        }
        if (said.startsWith("flood")) {
            QByteArray line(1 << 20, 'x');
            line.replace(0, 4, "\x1b[2J");
            (void)!::write(STDERR_FILENO, line.constData(), size_t(line.size()));
            QByteArray lines;
            while (lines.size() < (1 << 16))
                lines += "flood\n";
            for (;;)
                (void)!::write(STDERR_FILENO, lines.constData(), size_t(lines.size()));
        }
        if (said.startsWith("stat:")) {
            const QByteArray path = said.mid(5).trimmed();
            struct stat status;
            struct statx extended;
            *yes = ::syscall(SYS_newfstatat, AT_FDCWD, path.constData(), &status, 0) == 0
                || ::syscall(SYS_newfstatat, AT_FDCWD, path.constData(), &status, AT_EMPTY_PATH) == 0
                || ::syscall(SYS_statx, AT_FDCWD, path.constData(), 0, STATX_BASIC_STATS, &extended) == 0;
            return true;
        }
        if (said.startsWith("own")) {
            struct stat status;
            *yes = ::fstat(descriptor, &status) == 0 && status.st_size == 3;
            return true;
        }
        if (said.startsWith("name:")) {
            *yes = ::prctl(PR_SET_NAME, said.mid(5).trimmed().constData()) == 0;
            return true;
        }
        if (said.startsWith("say:") || said.startsWith("last:")) {
            const QByteArray text = said.mid(said.indexOf(':') + 1).trimmed() + '\n';
            *yes = ::write(STDERR_FILENO, text.constData(), size_t(text.size())) == text.size();
            if (said.startsWith("last:"))
                ::_exit(1);
            return true;
        }
        if (said.startsWith("threads")) {
            pthread_attr_t small;
            pthread_attr_init(&small);
            pthread_attr_setstacksize(&small, PTHREAD_STACK_MIN);
            int started = 0;
            for (int i = 0; i < 64; ++i) {
                pthread_t thread;
                const auto waitForEver = [](void*) -> void* {
                    for (;;)
                        ::sleep(1000);
                };
                started += ::pthread_create(&thread, &small, waitForEver, nullptr) == 0 ? 1 : 0;
            }
            pthread_attr_destroy(&small);
            *yes = started > 0;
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
