#include "platform/ZipArchive.h"

#include "platform/ContentDigest.h"
#include "platform/FileAccess.h"
#include "platform/OnDemandLibrary.h"
#include "platform/ProcessMark.h"
#include "platform/SystemError.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QtEndian>
#include <QUuid>

#include <libdeflate.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

namespace ovrin {

namespace {

constexpr quint32 kUnixFileMode = S_IFREG | 0644;
constexpr quint32 kUnixFolderMode = S_IFDIR | 0755;
constexpr quint32 kUnixLinkMode = S_IFLNK | 0777;

// Values from which a field no longer fits its 16- or 32-bit slot and moves to ZIP64.
constexpr quint64 kMax16 = 0xffff;
constexpr quint64 kMax32 = 0xffffffff;
// Unix host, written by a 6.3-level implementation.
constexpr quint16 kVersionMadeBy = (3 << 8) | 63;
constexpr quint16 kFlagUtf8 = 0x0800;

// libzip reads archives; opened on first use, as it and the cryptography library it links
// would otherwise be loaded at every start, also the many that open no document.
struct LibZip {
    OnDemandLibrary library{OVRIN_LIBZIP_SONAME};
    OVRIN_ON_DEMAND_FUNCTION(library, zip_discard);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_code_system);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_code_zip);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_fini);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_init);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_init_with_code);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_set);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_strerror);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_error_system_type);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_fclose);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_file_get_error);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_file_get_external_attributes);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_fopen_index);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_fread);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_get_error);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_get_num_entries);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_open_from_source);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_source_filep_create);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_source_free);
    OVRIN_ON_DEMAND_FUNCTION(library, zip_stat_index);
};

const LibZip& libzip()
{
    static const LibZip loaded;
    if (!loaded.library.isComplete())
        throw ZipError(QStringLiteral("The archive library %1 cannot be used: %2")
                           .arg(QLatin1String(OVRIN_LIBZIP_SONAME), loaded.library.errorString()),
                       ZipError::Kind::libraryUnavailable);
    return loaded;
}

QString libzipMessage(zip_error_t* error)
{
    return QString::fromUtf8(libzip().zip_error_strerror(error));
}

QString errorMessage(int code)
{
    zip_error_t error;
    libzip().zip_error_init_with_code(&error, code);
    const QString text = libzipMessage(&error);
    libzip().zip_error_fini(&error);
    return text;
}

// The errno behind a failure libzip reports, where the system failed (an open that found too
// many files open, a read error of the disk); 0 where the archive itself is at fault.
int systemErrorOf(const zip_error_t* error)
{
    return libzip().zip_error_system_type(error) == ZIP_ET_SYS ? libzip().zip_error_code_system(error) : 0;
}

// A failure of libzip as a ZipError: its words, and the system's error number where there is one.
ZipError libzipFailure(const QString& what, zip_error_t* error)
{
    return ZipError(what + QStringLiteral(": ") + libzipMessage(error), systemErrorOf(error));
}

quint32 crc32(quint32 crc, const void* data, qint64 size)
{
    return libdeflate_crc32(crc, data, size_t(size));
}

// Little-endian fields, as every number in a ZIP file is stored.
void put16(QByteArray& out, quint64 value)
{
    const char bytes[2] = {char(value & 0xff), char((value >> 8) & 0xff)};
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint64 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

void put64(QByteArray& out, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

quint64 get16(const char* p)
{
    return quint64(quint8(p[0])) | quint64(quint8(p[1])) << 8;
}

quint64 get32(const char* p)
{
    return get16(p) | get16(p + 2) << 16;
}

quint64 get64(const char* p)
{
    return get32(p) | get32(p + 4) << 32;
}

// The version needed to extract an entry, the same in its local header and its central record.
quint16 versionNeeded(bool zip64, ZipArchive::EntryKind kind)
{
    return zip64 ? 45 : kind == ZipArchive::EntryKind::folder ? 20 : 10;
}

// General purpose flags: only the UTF-8 flag, set when the name is not plain ASCII.
quint16 generalFlags(const QByteArray& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) >= 0x80; }) ? kFlagUtf8 : 0;
}

// The MS-DOS date and time of a moment in local time, the way ZIP tools read them; years
// before 1980 and after 2107 do not fit and are clamped.
std::pair<quint16, quint16> dosDateTime(time_t when)
{
    tm parts {};
    if (!localtime_r(&when, &parts) || parts.tm_year < 80)
        return {quint16((0 << 9) | (1 << 5) | 1), 0};
    if (parts.tm_year > 207)
        return {quint16((127 << 9) | (12 << 5) | 31), quint16((23 << 11) | (59 << 5) | 29)};
    const quint16 date = quint16(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
    const quint16 time = quint16((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
    return {date, time};
}

// The hidden partial file a save to a destination named `fileName` writes before it
// replaces the destination: this process's mark and a fresh UUID tell it apart.
QString partialFileName(const QString& fileName)
{
    return u'.' + fileName + u'-' + ProcessMark::own() + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces)
           + QStringLiteral(".partial");
}

// How long a partial file of another machine's save on a network folder stays unwritten before it
// counts as a leftover whatever its mark says: a save writes its file without pause.
constexpr qint64 kNetworkLeftoverAge = 60 * 60;

// Removes the partial files of saves to `fileName` in `folder` that were cut short. A process
// mark holds the start time beside the id, so an id handed to another process since does not
// keep a leftover; a process that cannot be judged keeps it.
void removeLeftoversBeside(const QString& folder, const QString& fileName)
{
    // Named as partialFileName names them.
    ProcessMark::removeLeftovers(folder, u'.' + fileName + u'-',
                                 QStringLiteral("-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.partial"),
                                 ProcessMark::Whose::ended, ProcessMark::Kinds::regularFiles, kNetworkLeftoverAge);
}

// One entry waiting for finish().
struct PendingEntry {
    QByteArray name;
    ZipArchive::EntryKind kind = ZipArchive::EntryKind::file;
    quint64 size = 0;
    quint16 dosDate = 0;
    quint16 dosTime = 0;
    ZipArchive::Provider provider;
    // Filled in while writing.
    quint64 offset = 0;
    quint32 crc = 0;
};

// Writes a file through a buffer for the many small pieces (headers, small entries) and
// straight through for large ones; already written bytes can still be patched.
class OutputFile {
public:
    explicit OutputFile(int descriptor) : m_fd(descriptor) { m_buffer.reserve(kBufferSize); }

    quint64 position() const { return m_flushed + quint64(m_buffer.size()); }

    void write(const char* data, qint64 size)
    {
        if (size >= kBufferSize / 4) {
            flush();
            writeOut(data, size, m_flushed);
            m_flushed += quint64(size);
            return;
        }
        if (m_buffer.size() + size > kBufferSize)
            flush();
        m_buffer.append(data, size);
    }

    void write(const QByteArray& data) { write(data.constData(), data.size()); }

    // Fills in the 4 bytes at `field` of `header`, written earlier at `headerOffset`, with
    // `value`: in the file and in `header` alike, so the copy that the file's digest takes
    // afterwards is what the file holds.
    void patch32(quint64 headerOffset, QByteArray& header, qsizetype field, quint32 value)
    {
        Q_ASSERT(field >= 0 && field + 4 <= header.size());
        char* bytes = header.data() + field;
        qToLittleEndian(value, bytes);
        const quint64 offset = headerOffset + quint64(field);
        if (offset >= m_flushed) {
            std::memcpy(m_buffer.data() + (offset - m_flushed), bytes, 4);
            return;
        }
        writeOut(bytes, 4, offset);
    }

    // Starts writing the bytes that are final out to the disk, so that the caller's closing
    // fsync finds little left to do. Only a hint: durability still comes from that fsync.
    void startWriteback()
    {
        if (m_flushed - m_writeback < kWritebackStep)
            return;
        ::sync_file_range(m_fd, off_t(m_writeback), off_t(m_flushed - m_writeback), SYNC_FILE_RANGE_WRITE);
        m_writeback = m_flushed;
    }

    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        writeOut(m_buffer.constData(), m_buffer.size(), m_flushed);
        m_flushed += quint64(m_buffer.size());
        m_buffer.clear();
    }

private:
    static constexpr qint64 kBufferSize = qint64(1) << 20;
    static constexpr quint64 kWritebackStep = quint64(8) << 20;

    void writeOut(const char* data, qint64 size, quint64 offset)
    {
        while (size > 0) {
            const ssize_t written = ::pwrite(m_fd, data, size_t(size), off_t(offset));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw ZipError(systemMessage(errno), errno);
            }
            data += written;
            size -= written;
            offset += quint64(written);
        }
    }

    int m_fd;
    quint64 m_flushed = 0;
    quint64 m_writeback = 0;
    QByteArray m_buffer;
};

// Writes one entry's local header and data, taking the bytes from its provider, and adds both
// to `file`, the digest of the file in order.
void writeEntry(OutputFile& out, PendingEntry& entry, ContentDigest& file)
{
    entry.offset = out.position();
    const bool zip64 = entry.size >= kMax32;
    QByteArray header;
    header.reserve(30 + entry.name.size() + 20);
    put32(header, 0x04034b50);
    put16(header, versionNeeded(zip64, entry.kind));
    put16(header, generalFlags(entry.name));
    put16(header, 0); // stored
    put16(header, entry.dosTime);
    put16(header, entry.dosDate);
    put32(header, 0); // CRC-32, patched once the data is through
    put32(header, zip64 ? kMax32 : entry.size);
    put32(header, zip64 ? kMax32 : entry.size);
    put16(header, quint64(entry.name.size()));
    put16(header, zip64 ? 20 : 0);
    header.append(entry.name);
    if (zip64) {
        put16(header, 1);
        put16(header, 16);
        put64(header, entry.size);
        put64(header, entry.size);
    }
    out.write(header);

    // The data's own digest, whose CRC-32 the header then takes.
    ContentDigest data;
    quint64 position = 0;
    while (position < entry.size) {
        const qint64 wanted = qint64(qMin<quint64>(quint64(ZipArchive::chunkSize), entry.size - position));
        const QByteArray piece = entry.provider ? entry.provider(qint64(position), wanted) : QByteArray();
        if (piece.size() != wanted)
            throw ZipError(QStringLiteral("The data of an entry ended early"));
        data.add(piece);
        out.write(piece);
        position += quint64(wanted);
    }
    entry.crc = data.crc32();
    out.patch32(entry.offset, header, 14, entry.crc);
    file.add(header);
    file.add(data);
    // Nothing before this point changes any more.
    out.startWriteback();
}

// The central directory and its end records.
QByteArray centralDirectory(const QList<PendingEntry>& entries, quint64 start)
{
    QByteArray out;
    for (const PendingEntry& entry : entries) {
        const quint32 mode = entry.kind == ZipArchive::EntryKind::folder         ? kUnixFolderMode
                             : entry.kind == ZipArchive::EntryKind::symbolicLink ? kUnixLinkMode
                                                                                 : kUnixFileMode;
        QByteArray extra;
        if (entry.size >= kMax32) {
            put64(extra, entry.size);
            put64(extra, entry.size);
        }
        if (entry.offset >= kMax32)
            put64(extra, entry.offset);
        QByteArray zip64;
        if (!extra.isEmpty()) {
            put16(zip64, 1);
            put16(zip64, quint64(extra.size()));
            zip64.append(extra);
        }
        put32(out, 0x02014b50);
        put16(out, kVersionMadeBy);
        put16(out, versionNeeded(!zip64.isEmpty(), entry.kind));
        put16(out, generalFlags(entry.name));
        put16(out, 0);
        put16(out, entry.dosTime);
        put16(out, entry.dosDate);
        put32(out, entry.crc);
        put32(out, qMin(entry.size, kMax32));
        put32(out, qMin(entry.size, kMax32));
        put16(out, quint64(entry.name.size()));
        put16(out, quint64(zip64.size()));
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, quint64(mode) << 16);
        put32(out, qMin(entry.offset, kMax32));
        out.append(entry.name);
        out.append(zip64);
    }

    const quint64 count = quint64(entries.size());
    const quint64 size = quint64(out.size());
    if (count >= kMax16 || size >= kMax32 || start >= kMax32) {
        const quint64 recordOffset = start + size;
        put32(out, 0x06064b50);
        put64(out, 44);
        put16(out, kVersionMadeBy);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, size);
        put64(out, start);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, qMin(count, kMax16));
    put16(out, qMin(count, kMax16));
    put32(out, qMin(size, kMax32));
    put32(out, qMin(start, kMax32));
    put16(out, 0);
    return out;
}

} // namespace

struct ZipArchive::State {
    zip_t* archive = nullptr;
    QString path;
    bool writing = false;
    QList<PendingEntry> pending;
    QHash<QByteArray, qsizetype> pendingByName;
    // Writing: the hidden file the archive is written to before it replaces `target`, the
    // file `path` names (through any symbolic links).
    QByteArray temporaryPath;
    QByteArray target;

    // Reading: the archive file itself, and where each stored entry's header sits as the
    // central directory gives it (-1 where the entry is left to libzip).
    int fd = -1;
    qint64 fileSize = 0;
    QList<qint64> headerOffsets;
    // libzip's archive is not safe for use from several threads; reads by offset are.
    std::mutex libzipLock;

    ~State()
    {
        if (archive)
            libzip().zip_discard(archive);
        if (fd >= 0)
            ::close(fd);
        if (writing)
            ::unlink(temporaryPath.constData());
    }

    void locateEntries();
    bool localHeadersAgree() const;
    qint64 dataOffset(qint64 index, quint64 storedSize) const;
};

namespace {

// Reads `size` bytes at `offset`; false when they cannot all be read, with the system's error
// number in `failure` where given (0 where the file ends first).
bool readAt(int fd, char* data, qint64 size, qint64 offset, int* failure = nullptr)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (failure)
                *failure = got < 0 ? errno : 0;
            return false;
        }
        data += got;
        size -= got;
        offset += got;
    }
    return true;
}

} // namespace

// Reads the central directory a second time, for the offsets libzip does not hand out.
// An entry whose record here differs in any way from what libzip read keeps -1 and is
// read through libzip, so this never accepts what libzip would refuse.
void ZipArchive::State::locateEntries()
{
    const zip_int64_t count = libzip().zip_get_num_entries(archive, 0);
    headerOffsets = QList<qint64>(qsizetype(qMax<zip_int64_t>(count, 0)), -1);
    if (fd < 0 || count <= 0)
        return;

    const qint64 tailSize = qMin<qint64>(fileSize, 22 + 0xffff + 20);
    QByteArray tail(tailSize, Qt::Uninitialized);
    if (!readAt(fd, tail.data(), tailSize, fileSize - tailSize))
        return;
    qsizetype end = -1;
    for (qsizetype at = tail.size() - 22; at >= 0; --at) {
        if (get32(tail.constData() + at) == 0x06054b50 && qint64(at + 22 + get16(tail.constData() + at + 20)) == tailSize) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return;
    const char* eocd = tail.constData() + end;
    quint64 entries = get16(eocd + 10);
    quint64 cdSize = get32(eocd + 12);
    quint64 cdOffset = get32(eocd + 16);
    if (end >= 20 && get32(eocd - 20) == 0x07064b50) {
        const quint64 recordOffset = get64(eocd - 20 + 8);
        char record[56];
        if (recordOffset > quint64(fileSize) || !readAt(fd, record, sizeof record, qint64(recordOffset))
            || get32(record) != 0x06064b50)
            return;
        entries = get64(record + 32);
        cdSize = get64(record + 40);
        cdOffset = get64(record + 48);
    }
    if (entries != quint64(count) || cdOffset > quint64(fileSize) || cdSize > quint64(fileSize) - cdOffset)
        return;
    QByteArray directory(qsizetype(cdSize), Qt::Uninitialized);
    if (!readAt(fd, directory.data(), qint64(cdSize), qint64(cdOffset)))
        return;

    qsizetype at = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (at + 46 > directory.size() || get32(directory.constData() + at) != 0x02014b50)
            return;
        const char* record = directory.constData() + at;
        const quint64 method = get16(record + 10);
        const quint64 crc = get32(record + 16);
        quint64 compressed = get32(record + 20);
        quint64 size = get32(record + 24);
        const qsizetype nameLength = qsizetype(get16(record + 28));
        const qsizetype extraLength = qsizetype(get16(record + 30));
        const qsizetype commentLength = qsizetype(get16(record + 32));
        quint64 offset = get32(record + 42);
        if (at + 46 + nameLength + extraLength + commentLength > directory.size())
            return;
        const QByteArray name = directory.mid(at + 46, nameLength);
        const char* extra = record + 46 + nameLength;
        for (qsizetype e = 0; e + 4 <= extraLength;) {
            const quint64 id = get16(extra + e);
            const qsizetype length = qsizetype(get16(extra + e + 2));
            if (e + 4 + length > extraLength)
                break;
            if (id == 1) {
                const char* value = extra + e + 4;
                qsizetype left = length;
                for (quint64* field : {&size, &compressed, &offset}) {
                    if (*field != kMax32)
                        continue;
                    if (left < 8)
                        break;
                    *field = get64(value);
                    value += 8;
                    left -= 8;
                }
            }
            e += 4 + length;
        }
        at += 46 + nameLength + extraLength + commentLength;

        zip_stat_t st;
        if (libzip().zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0)
            continue;
        const bool same = st.name && name == QByteArray(st.name) && (st.valid & ZIP_STAT_SIZE) && st.size == size
                          && (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size == compressed
                          && (st.valid & ZIP_STAT_CRC) && st.crc == crc && (st.valid & ZIP_STAT_COMP_METHOD)
                          && st.comp_method == ZIP_CM_STORE && method == 0
                          && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE
                          && size == compressed && offset < quint64(fileSize);
        if (same)
            headerOffsets[i] = qint64(offset);
    }
}

// Whether every entry was found in the central directory as libzip read it, is stored, and
// has a local header that agrees with its central record (name, method, CRC-32, sizes).
bool ZipArchive::State::localHeadersAgree() const
{
    const zip_int64_t count = libzip().zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (i >= headerOffsets.size() || headerOffsets[i] < 0 || libzip().zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0)
            return false;
        const qint64 header = headerOffsets[i];
        char local[30];
        if (header > fileSize - 30 || !readAt(fd, local, sizeof local, header) || get32(local) != 0x04034b50
            || get16(local + 8) != 0)
            return false;
        const QByteArray name(st.name);
        const qint64 nameLength = qint64(get16(local + 26));
        QByteArray localName(qsizetype(nameLength), Qt::Uninitialized);
        if (nameLength != name.size() || !readAt(fd, localName.data(), nameLength, header + 30) || localName != name)
            return false;
        // With a data descriptor (flag 3) the local fields may be zero; otherwise they must match.
        const bool descriptor = get16(local + 6) & 0x08;
        const quint64 crc = get32(local + 14);
        const quint64 sizes[2] = {get32(local + 18), get32(local + 22)};
        const auto agrees = [&](quint64 value, quint64 expected, bool zip64) {
            return value == expected || (zip64 && value == kMax32) || (descriptor && value == 0);
        };
        if (!agrees(crc, st.crc, false) || !agrees(sizes[0], st.comp_size, true) || !agrees(sizes[1], st.size, true))
            return false;
        if (dataOffset(i, st.size) < 0)
            return false;
    }
    return true;
}

// Where a stored entry's bytes begin, or -1 when its local header does not lead to them.
qint64 ZipArchive::State::dataOffset(qint64 index, quint64 storedSize) const
{
    if (index < 0 || index >= headerOffsets.size() || headerOffsets[index] < 0)
        return -1;
    const qint64 header = headerOffsets[index];
    char local[30];
    if (header > fileSize - 30 || !readAt(fd, local, sizeof local, header) || get32(local) != 0x04034b50)
        return -1;
    const qint64 data = header + 30 + qint64(get16(local + 26)) + qint64(get16(local + 28));
    if (data > fileSize || quint64(fileSize - data) < storedSize)
        return -1;
    return data;
}

ZipArchive::ZipArchive(std::unique_ptr<State> state) : m_state(std::move(state)) {}
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

ZipArchive ZipArchive::create(const QString& path, std::optional<quint32> permissions)
{
    const auto failure = [&](int code) {
        return ZipError(QStringLiteral("Could not create archive at %1: %2").arg(path, systemMessage(code)), code);
    };
    // The file a save to `path` replaces: the one the system reaches by it, also through a
    // link (which stays a link) and a ".." after a linked folder. Nothing when the links loop.
    const std::optional<QString> target = FileAccess::resolvedPath(path);
    if (!target)
        throw failure(ELOOP);
    const QFileInfo destination(*target);
    const QString folder = destination.path();
    // Partial files of earlier saves to this destination whose process was killed.
    removeLeftoversBeside(folder, destination.fileName());

    const QString temporary = folder + u'/' + partialFileName(destination.fileName());
    auto state = std::make_unique<State>();
    state->path = path;
    state->target = QFile::encodeName(*target);
    state->temporaryPath = QFile::encodeName(temporary);
    // A file being replaced keeps its permissions; the new file has them from the start, so
    // a private document is never readable by others while it is written.
    struct stat replaced {};
    if (::stat(state->target.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        permissions = quint32(replaced.st_mode & 0777);
    const bool keepMode = permissions.has_value();
    const mode_t mode = keepMode ? mode_t(*permissions & 0777) : mode_t(0666);
    // Open for reading too: once in place, its bytes are read back through it (finish).
    state->fd = ::open(state->temporaryPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (state->fd < 0)
        throw failure(errno);
    state->writing = true;
    if (keepMode && ::fchmod(state->fd, mode) != 0)
        throw failure(errno);
    return ZipArchive(std::move(state));
}

void ZipArchive::removeLeftovers(const QString& path)
{
    const std::optional<QString> target = FileAccess::resolvedPath(path);
    if (!target)
        return;
    const QFileInfo destination(*target);
    removeLeftoversBeside(destination.path(), destination.fileName());
}

ZipArchive ZipArchive::openForReading(const QString& path)
{
    const auto failure = [&](const QString& reason, int code) {
        return ZipError(QStringLiteral("Could not open the archive %1: %2").arg(path, reason), code);
    };
    auto state = std::make_unique<State>();
    state->path = path;
    // The descriptor its stored entries are read through, opened first: a file that cannot be
    // opened at all says why (too many files open, no permission), not that it is no archive, and
    // what is no file (a pipe would hold the open until written to) is refused as such.
    int descriptor = -1;
    try {
        descriptor = FileAccess::openRegularFile(path);
    } catch (const NotAFileError&) {
        throw;
    } catch (const Error& error) {
        throw failure(systemMessage(error.systemError()), error.systemError());
    }
    return openForReading(descriptor, path);
}

ZipArchive ZipArchive::openForReading(int descriptor, const QString& path)
{
    const auto failure = [&](const QString& reason, int code) {
        return ZipError(QStringLiteral("Could not open the archive %1: %2").arg(path, reason), code);
    };
    auto state = std::make_unique<State>();
    state->path = path;
    state->fd = descriptor;
    struct stat info {};
    if (::fstat(state->fd, &info) == 0)
        state->fileSize = qint64(info.st_size);

    // libzip's own open keeps the system's error number beside its own code, which zip_open drops.
    zip_error_t error;
    libzip().zip_error_init(&error);
    const auto closeError = qScopeGuard([&] { libzip().zip_error_fini(&error); });
    const auto open = [&](int flags) -> zip_t* {
        // The file opened above, never the path again: whatever is at the path now is not read.
        const int copy = ::fcntl(state->fd, F_DUPFD_CLOEXEC, 0);
        FILE* stream = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
        if (!stream) {
            libzip().zip_error_set(&error, ZIP_ER_OPEN, errno);
            if (copy >= 0)
                ::close(copy);
            return nullptr;
        }
        // The source owns the stream from here on, and closes it with itself.
        zip_source_t* source = libzip().zip_source_filep_create(stream, 0, -1, &error);
        if (!source) {
            std::fclose(stream);
            return nullptr;
        }
        zip_t* archive = libzip().zip_open_from_source(source, flags, &error);
        if (!archive)
            libzip().zip_source_free(source);
        return archive;
    };
    state->archive = open(ZIP_RDONLY | ZIP_CHECKCONS);
    // libzip refuses two entries of one name only after every other consistency check has
    // passed. Such an archive is opened without that check, and then held entry by entry to
    // its central directory and local headers as read here.
    const bool sameNames = !state->archive && libzip().zip_error_code_zip(&error) == ZIP_ER_EXISTS;
    if (sameNames) {
        libzip().zip_error_fini(&error);
        libzip().zip_error_init(&error);
        state->archive = open(ZIP_RDONLY);
    }
    if (!state->archive)
        throw failure(libzipMessage(&error), systemErrorOf(&error));
    state->locateEntries();
    if (sameNames && !state->localHeadersAgree())
        throw failure(errorMessage(ZIP_ER_INCONS), 0);
    return ZipArchive(std::move(state));
}

void ZipArchive::addEntry(const QString& path, EntryKind kind, qint64 uncompressedSize, const QDateTime& modified,
                          Provider provider)
{
    if (!m_state || !m_state->writing)
        throw ZipError(QStringLiteral("The archive is not open for writing"));
    PendingEntry entry;
    entry.name = path.toUtf8();
    if (kind == EntryKind::folder && !entry.name.endsWith('/'))
        entry.name.append('/');
    if (entry.name.isEmpty() || entry.name.size() > qsizetype(kMax16))
        throw ZipError(QStringLiteral("Could not add %1 to the archive: Invalid argument").arg(path));
    entry.kind = kind;
    entry.size = kind == EntryKind::folder ? 0 : quint64(qMax<qint64>(0, uncompressedSize));
    const time_t mtime = time_t(modified.isValid() ? modified.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch());
    std::tie(entry.dosDate, entry.dosTime) = dosDateTime(mtime);
    if (kind != EntryKind::folder)
        entry.provider = std::move(provider);
    // A second entry of the same name replaces the first, in its place.
    if (const auto found = m_state->pendingByName.constFind(entry.name); found != m_state->pendingByName.cend()) {
        m_state->pending[*found] = std::move(entry);
        return;
    }
    m_state->pendingByName.insert(entry.name, m_state->pending.size());
    m_state->pending.append(std::move(entry));
}

KnownFile ZipArchive::finish(const QDateTime& modified, const std::function<void()>& beforeMove)
{
    if (!m_state || !m_state->writing)
        throw ZipError(QStringLiteral("The archive is not open for writing"));
    const auto failure = [&](int code, const QString& reason = {}) {
        return ZipError(QStringLiteral("Could not write the archive %1: %2")
                            .arg(m_state->path, reason.isEmpty() ? systemMessage(code) : reason),
                        code);
    };
    // The file's bytes in order, as they are written.
    ContentDigest digest;
    try {
        OutputFile out(m_state->fd);
        for (PendingEntry& entry : m_state->pending)
            writeEntry(out, entry, digest);
        const quint64 start = out.position();
        const QByteArray directory = centralDirectory(m_state->pending, start);
        out.write(directory);
        digest.add(directory);
        out.flush();
    } catch (const Error& e) {
        throw failure(e.systemError(), e.message());
    } catch (const std::exception& e) {
        throw failure(0, QString::fromUtf8(e.what()));
    }
    // On disk before it replaces anything, so a crash cannot leave an empty file behind.
    if (::fsync(m_state->fd) != 0)
        throw failure(errno);
    if (modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), long(ms - seconds * 1000) * 1000000}};
        if (::futimens(m_state->fd, times) != 0)
            throw failure(errno);
    }
    const int fd = std::exchange(m_state->fd, -1);
    // A second descriptor stays open past the move: what was moved into place is read from it,
    // not from the path, which another program may have filled again by then.
    const int kept = ::dup(fd);
    if (kept < 0) {
        const int error = errno;
        ::close(fd);
        throw failure(error);
    }
    const auto closeKept = qScopeGuard([kept] { ::close(kept); });
    if (::close(fd) != 0)
        throw failure(errno);
    if (beforeMove)
        beforeMove();
    if (::rename(m_state->temporaryPath.constData(), m_state->target.constData()) != 0)
        throw failure(errno);
    m_state->writing = false;
    const KnownFile written = KnownFile::written(kept, digest);
    // The rename itself reaches the disk only with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(m_state->target)).path());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        throw failure(errno);
    const bool synced = ::fsync(folderFd) == 0 || errno == EINVAL; // EINVAL: a folder that cannot be synced
    const int syncError = errno;
    ::close(folderFd);
    if (!synced)
        throw failure(syncError);
    m_state->pending.clear();
    m_state->pendingByName.clear();
    return written;
}

QList<ZipArchive::Entry> ZipArchive::entries() const
{
    QList<Entry> result;
    if (!m_state || !m_state->archive)
        return result;
    const std::lock_guard lock(m_state->libzipLock);
    zip_t* archive = m_state->archive;
    const zip_int64_t count = libzip().zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (libzip().zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0)
            throw libzipFailure(QStringLiteral("Could not read the archive ") + m_state->path,
                                libzip().zip_get_error(archive));
        Entry entry;
        entry.index = i;
        entry.path = QString::fromUtf8(st.name ? st.name : "");
        entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX))) : 0;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        libzip().zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
        const quint32 mode = opsys == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
        if (entry.path.endsWith(u'/') || S_ISDIR(mode))
            entry.kind = EntryKind::folder;
        else if (S_ISLNK(mode))
            entry.kind = EntryKind::symbolicLink;
        else
            entry.kind = EntryKind::file;
        result.append(entry);
    }
    return result;
}

qint64 ZipArchive::fileSize() const
{
    return m_state ? m_state->fileSize : 0;
}

void ZipArchive::extract(const Entry& entry, const Consumer& consumer) const
{
    if (!m_state || !m_state->archive || m_state->writing)
        throw ZipError(QStringLiteral("The archive is not open for reading"));
    zip_t* archive = m_state->archive;
    // The entry is named as the archive has it, cut to a sane length: the name comes from the file.
    const QString name = text::elided(entry.path);
    const auto readFailure = [&](const QString& reason, int code = 0) {
        return ZipError(QStringLiteral("Could not read %1 from the archive: %2").arg(name, reason), code);
    };

    // A stored entry is read straight from the file and its CRC-32 checked here.
    std::unique_lock lock(m_state->libzipLock);
    zip_stat_t st;
    if (entry.index >= 0 && libzip().zip_stat_index(archive, zip_uint64_t(entry.index), 0, &st) == 0
        && (st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_CRC) && qint64(st.size) == entry.size) {
        lock.unlock();
        if (const qint64 start = m_state->dataOffset(entry.index, st.size); start >= 0) {
            QByteArray buffer(qsizetype(qMin(chunkSize, qMax<qint64>(entry.size, 1))), Qt::Uninitialized);
            quint32 crc = 0;
            for (qint64 done = 0; done < entry.size;) {
                const qint64 wanted = qMin(chunkSize, entry.size - done);
                if (int code = 0; !readAt(m_state->fd, buffer.data(), wanted, start + done, &code))
                    throw code != 0 ? readFailure(systemMessage(code), code) : readFailure(errorMessage(ZIP_ER_EOF));
                crc = crc32(crc, buffer.constData(), wanted);
                consumer(QByteArrayView(buffer.constData(), qsizetype(wanted)));
                done += wanted;
            }
            if (crc != st.crc)
                throw readFailure(errorMessage(ZIP_ER_CRC));
            return;
        }
        lock.lock();
    }

    zip_file_t* file = libzip().zip_fopen_index(archive, zip_uint64_t(entry.index), 0);
    if (!file) {
        zip_error_t* error = libzip().zip_get_error(archive);
        throw readFailure(libzipMessage(error), systemErrorOf(error));
    }
    struct Closer {
        zip_file_t* file;
        ~Closer() { if (file) libzip().zip_fclose(file); }
    } closer{file};

    QByteArray buffer(int(chunkSize), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = libzip().zip_fread(file, buffer.data(), zip_uint64_t(chunkSize));
        if (got < 0) {
            zip_error_t* error = libzip().zip_file_get_error(file);
            throw readFailure(libzipMessage(error), systemErrorOf(error));
        }
        if (got == 0)
            break;
        total += got;
        if (total > entry.size)
            throw ZipError(QStringLiteral("The entry %1 is larger than the archive says").arg(name));
        consumer(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
    if (total != entry.size)
        throw ZipError(QStringLiteral("The entry %1 is shorter than the archive says").arg(name));
    closer.file = nullptr;
    if (const int code = libzip().zip_fclose(file); code != 0)
        throw readFailure(errorMessage(code));
}

} // namespace ovrin
