#pragma once

#include <QByteArray>
#include <QFile>

#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#endif

namespace ovrin::test {

// The memory this process holds, from Linux's /proc, in bytes (0 where it cannot be read).
class ProcessMemory {
public:
    // Resident now.
    static qint64 resident()
    {
        letGoOfFreedBlocks();
        return statusField("VmRSS:");
    }
    // The most held since the process started or since the last resetPeak().
    static qint64 peak() { return statusField("VmHWM:"); }
    // What a measure may grow by where a plain build may grow by BYTES: under AddressSanitizer
    // every block carries redzones and shadow, and freed blocks wait in its quarantine (256 MiB
    // at most, its default) before their pages are given back.
    static constexpr qint64 allowing(qint64 bytes)
    {
#ifdef __SANITIZE_ADDRESS__
        return bytes * 2 + (qint64(256) << 20);
#else
        return bytes;
#endif
    }
    // Starts the peak afresh from what is resident now.
    static bool resetPeak()
    {
        letGoOfFreedBlocks();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    }

private:
    // AddressSanitizer keeps freed blocks a while to catch late uses of them: what the process
    // itself still holds is measured without them.
    static void letGoOfFreedBlocks()
    {
#ifdef __SANITIZE_ADDRESS__
        __sanitizer_purge_allocator();
#endif
    }

    static qint64 statusField(const QByteArray& name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').first().toLongLong() * 1024;
        }
        return 0;
    }
};

} // namespace ovrin::test
