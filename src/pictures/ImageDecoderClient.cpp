// ImageDecoder as Ovrin's process has it: each call hands the picture's descriptor to a decoder
// process (PictureDecoders) and waits for its answer. The readers themselves run there
// (PictureReading).
#include "pictures/ImageDecoder.h"

#include "pictures/PictureDecoders.h"
#include "pictures/PictureReading.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <QHash>
#include <QMutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovrin::ImageDecoder {

namespace {

using namespace DecoderProtocol;
using Ending = DecoderProcess::Ending;

// What the decodes of this thread stop on.
thread_local std::stop_token currentStop;

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A file as a decode's outcome is remembered by: what tells it from a new file in its place.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changed = 0;
    qint64 size = 0;
    bool operator==(const FileIdentity&) const = default;
};
size_t qHash(const FileIdentity& id, size_t seed = 0)
{
    return qHashMulti(seed, quint64(id.device), quint64(id.inode), id.changed, id.size);
}

std::optional<FileIdentity> identityOf(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
                        qint64(status.st_size)};
}

// The files whose decoder was ended past its limits (too large) or crashed (damaged): asked
// again at another size, they give the same at once.
class Refusals {
public:
    std::optional<Unshown> of(const std::optional<FileIdentity>& file)
    {
        if (!file)
            return std::nullopt;
        QMutexLocker lock(&m_mutex);
        const auto found = m_refused.constFind(*file);
        return found == m_refused.constEnd() ? std::nullopt : std::optional(*found);
    }
    void remember(const std::optional<FileIdentity>& file, Unshown why)
    {
        if (!file)
            return;
        QMutexLocker lock(&m_mutex);
        // A few thousand files are more than any show holds; past that, it starts afresh.
        if (m_refused.size() >= 4096)
            m_refused.clear();
        m_refused.insert(*file, why);
    }

private:
    QMutex m_mutex;
    QHash<FileIdentity, Unshown> m_refused;
};

Refusals& refusals()
{
    static Refusals shared;
    return shared;
}

// A picture file open for reading: a regular file alone (a pipe would hold the decoder until
// written to).
int openPicture(const QString& path)
{
    try {
        return FileAccess::openRegularFile(path);
    } catch (const Error&) {
        return -1;
    }
}

struct Asked {
    Ending ending = Ending::unavailable;
    Reply reply;
    // The pixels, where they came.
    std::optional<QImage> image;
};

struct Mapping {
    void* address;
    size_t length;
};

// The pixels the decoder handed over in its memfd, mapped where they lie; none where the answer
// does not hold together (a decoder is outside input too).
std::optional<QImage> pixelsOf(const Reply& reply, int fd)
{
    if (reply.answer != Answer::picture || fd < 0 || reply.width <= 0 || reply.height <= 0)
        return std::nullopt;
    if (reply.format <= quint32(QImage::Format_Invalid) || reply.format >= quint32(QImage::NImageFormats))
        return std::nullopt;
    const auto format = QImage::Format(reply.format);
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8)
        return std::nullopt;
    const qint64 bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = reply.bytesPerLine;
    if (bytesPerLine % 4 != 0 || bytesPerLine * 8 < qint64(reply.width) * bitsPerPixel)
        return std::nullopt;
    if (qint64(reply.width) * reply.height > PictureReading::maximumPixels())
        return std::nullopt;
    const qint64 length = bytesPerLine * reply.height;
    struct stat status;
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // Sealed against shrinking, so that what is mapped stays there.
    if (::fstat(fd, &status) != 0 || status.st_size < length || seals < 0 || !(seals & F_SEAL_SHRINK)
        || !(seals & F_SEAL_WRITE))
        return std::nullopt;
    void* address = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    auto* mapping = new Mapping{address, size_t(length)};
    return QImage(
        static_cast<const uchar*>(address), reply.width, reply.height, bytesPerLine, format,
        [](void* info) {
            auto* mapped = static_cast<Mapping*>(info);
            ::munmap(mapped->address, mapped->length);
            delete mapped;
        },
        mapping);
}

Asked ask(Operation operation, int fd, const QSize& size, const QSize& bound = QSize())
{
    Request request;
    request.operation = operation;
    if (size.isValid()) {
        request.width = size.width();
        request.height = size.height();
    }
    if (bound.isValid()) {
        request.boundWidth = bound.width();
        request.boundHeight = bound.height();
    }
    const PictureDecoders::Outcome outcome = PictureDecoders::shared().ask(request, fd, currentStop);
    const Descriptor answered(outcome.descriptor);
    Asked asked;
    asked.ending = outcome.ending;
    asked.reply = outcome.reply;
    if (outcome.ending == Ending::answered)
        asked.image = pixelsOf(outcome.reply, answered.get());
    return asked;
}

// Remembers a file's decoder that was ended by its picture.
void rememberEnding(const std::optional<FileIdentity>& file, Ending ending)
{
    if (ending == Ending::pastLimits)
        refusals().remember(file, Unshown::tooLarge);
    else if (ending == Ending::crashed)
        refusals().remember(file, Unshown::damaged);
}

// What the decoder said of a picture file, or why it was not asked.
struct FileAsked {
    // Set where the file was not asked about: it does not open, or its decoder was ended by
    // it before. Then `asked` holds no answer.
    std::optional<Unshown> refused;
    Asked asked;
};

// Asks the decoder about the picture file, and remembers what its decoder's ending says of it.
FileAsked askFile(Operation operation, const QString& path, const QSize& size, const QSize& bound = QSize())
{
    const Descriptor file(openPicture(path));
    if (file.get() < 0)
        return {Unshown::unreadable, {}};
    const std::optional<FileIdentity> identity = identityOf(file.get());
    if (const std::optional<Unshown> refused = refusals().of(identity))
        return {refused, {}};
    FileAsked fileAsked{std::nullopt, ask(operation, file.get(), size, bound)};
    rememberEnding(identity, fileAsked.asked.ending);
    return fileAsked;
}

std::optional<QImage> decodeFileAt(const QString& path, const QSize& size, const QSize& bound)
{
    return std::move(askFile(Operation::decode, path, size, bound).asked.image);
}

std::optional<QImage> decodeBytes(const QByteArray& bytes, const QSize& size, const QSize& bound)
{
    const Descriptor memfd(sealedMemfd("ovrin-picture-bytes", bytes.constData(), bytes.size()));
    if (memfd.get() < 0)
        return std::nullopt;
    return ask(Operation::decode, memfd.get(), size, bound).image;
}

} // namespace

Cancellation::Cancellation(std::stop_token stop) : m_outer(std::exchange(currentStop, std::move(stop))) {}

Cancellation::~Cancellation() { currentStop = std::move(m_outer); }

std::optional<QImage> decode(const QByteArray& bytes, const QSize& size) { return decodeBytes(bytes, size, QSize()); }

std::optional<QImage> decodeFile(const QString& path, const QSize& size) { return decodeFileAt(path, size, QSize()); }

std::optional<QImage> decodeWithin(const QByteArray& bytes, const QSize& bound)
{
    return decodeBytes(bytes, QSize(), bound);
}

std::optional<QImage> decodeFileWithin(const QString& path, const QSize& bound)
{
    return decodeFileAt(path, QSize(), bound);
}

std::optional<QSize> sizeOfFile(const QString& path)
{
    // A file not asked about comes with no answer.
    const Asked asked = askFile(Operation::sizeOf, path, QSize()).asked;
    if (asked.ending != Ending::answered || asked.reply.answer != Answer::size || asked.reply.width <= 0
        || asked.reply.height <= 0)
        return std::nullopt;
    return QSize(asked.reply.width, asked.reply.height);
}

std::optional<qint64> decodingBytesOfFile(const QString& path, const QSize& size)
{
    // A file not asked about comes with no answer.
    const Asked asked = askFile(Operation::decodingBytes, path, size).asked;
    if (asked.ending != Ending::answered || asked.reply.answer != Answer::bytes || asked.reply.bytes < 0)
        return std::nullopt;
    return asked.reply.bytes;
}

Unshown whyNotShown(const QString& path, const QSize& size)
{
    const FileAsked fileAsked = askFile(Operation::whyNotShown, path, size);
    if (fileAsked.refused)
        return *fileAsked.refused;
    const Asked& asked = fileAsked.asked;
    switch (asked.ending) {
    case Ending::answered: break;
    case Ending::pastLimits: return Unshown::tooLarge;
    case Ending::crashed: return Unshown::damaged;
    case Ending::unwanted:
    case Ending::unavailable: return Unshown::unreadable;
    }
    if (asked.reply.answer != Answer::unshown || asked.reply.unshown > quint32(Unshown::damaged))
        return Unshown::damaged;
    return Unshown(asked.reply.unshown);
}

std::optional<ImageKind> kindOf(const QByteArray& bytes) { return PictureReading::kindOf(bytes); }

std::optional<ImageKind> kindOfFile(const QString& path) { return PictureReading::kindOfFile(path); }

} // namespace ovrin::ImageDecoder
