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
#include <sys/stat.h>
#include <unistd.h>

namespace ovrin::ImageDecoder {

namespace {

using namespace DecoderProtocol;
using Ending = DecoderProcess::Ending;

// What the decodes of this thread stop on.
thread_local std::stop_token currentStop;
// Whether the decodes of this thread give way to the screen's.
thread_local bool givingWay = false;
// The room the decodes of this thread hold to, where they do.
thread_local std::optional<qint64> holding;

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

// The files whose decoder was ended past its limits (too large), crashed during their request
// twice or answered what was not asked (damaged): asked again at another size, they give the same
// at once. A decode that took too long is told once, to the question why it did not show, and the
// file is tried again when asked again: it says nothing lasting of the file.
class Refusals {
public:
    std::optional<Unshown> of(const std::optional<FileIdentity>& file, bool askingWhy)
    {
        if (!file)
            return std::nullopt;
        QMutexLocker lock(&m_mutex);
        const auto found = m_refused.find(*file);
        if (found == m_refused.end())
            return std::nullopt;
        const Unshown why = *found;
        if (why != Unshown::tookTooLong)
            return why;
        if (!askingWhy)
            return std::nullopt;
        m_refused.erase(found);
        return why;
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
    PictureDecoders::Outcome outcome = PictureDecoders::shared().ask(request, fd, currentStop, givingWay, holding);
    Asked asked;
    asked.ending = outcome.ending;
    asked.reply = outcome.reply;
    if (outcome.ending == Ending::answered)
        asked.image = std::move(outcome.pixels);
    return asked;
}

// Why a picture shows nothing, as its decoder's ending tells; none where it answered.
std::optional<Unshown> unshownBy(Ending ending)
{
    switch (ending) {
    case Ending::answered: break;
    case Ending::pastLimits: return Unshown::tooLarge;
    case Ending::pastWallTime: return Unshown::tookTooLong;
    case Ending::crashed:
    case Ending::refused: return Unshown::damaged;
    case Ending::unwanted: return Unshown::unreadable;
    case Ending::unavailable: return Unshown::noDecoder;
    }
    return std::nullopt;
}

// Remembers a file's decoder that was ended by its picture: not one that was no longer wanted or
// could not be started, which says nothing of the file.
void rememberEnding(const std::optional<FileIdentity>& file, Ending ending)
{
    if (ending != Ending::unwanted && ending != Ending::unavailable)
        if (const std::optional<Unshown> why = unshownBy(ending))
            refusals().remember(file, *why);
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
    if (const std::optional<Unshown> refused = refusals().of(identity, operation == Operation::whyNotShown))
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

GivingWay::GivingWay() : m_outer(std::exchange(givingWay, true)) {}

GivingWay::~GivingWay() { givingWay = m_outer; }

Holding::Holding(qint64 bytes) : m_outer(std::exchange(holding, bytes)) {}

Holding::~Holding() { holding = m_outer; }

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
    if (const std::optional<Unshown> why = unshownBy(asked.ending))
        return *why;
    // Checked against the request: an answer of none alone is no reason.
    if (asked.reply.answer != Answer::unshown)
        return Unshown::damaged;
    return Unshown(asked.reply.unshown);
}

std::optional<ImageKind> kindOf(const QByteArray& bytes) { return PictureReading::kindOf(bytes); }

std::optional<ImageKind> kindOfFile(const QString& path) { return PictureReading::kindOfFile(path); }

} // namespace ovrin::ImageDecoder
