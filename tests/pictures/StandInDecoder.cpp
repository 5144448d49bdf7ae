// The decoder program as tests build it: a picture whose first bytes are one of these words makes
// it act as a decoder never should, else it decodes as the real one does.
//   crash     ends the process as a fault in a decoding library would
//   hang      never answers, computing nothing
//   spin      never answers, computing all the while
//   eat       takes memory without end
//   write:P   answers whether it could make the file P
//   socket    answers whether it could make a network socket
#include "pictures/PictureDecoderProgram.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int main()
{
    ovrin::PictureDecoderProgram::run([](int descriptor, bool* yes) {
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
        if (said.startsWith("socket")) {
            const int made = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            *yes = made >= 0;
            if (made >= 0)
                ::close(made);
            return true;
        }
        return false;
    });
}
