/*
 * Writes archives, reads them back and damages them on purpose to pin the ZIP writer and reader. A
 * writer is created for a path, given entries with providers that supply their bytes on request,
 * and finished; a reader then lists the entries and extracts them in chunks. foreignArchive()
 * builds archives by hand, with its own CRC and byte order, so that the reader is also tested
 * against bytes the writer did not make. Other tests cover the partial file that stands beside the
 * destination while an archive is written, and which leftovers of that kind are removed.
 */
#include "platform/ProcessMark.h"
#include "platform/ZipArchive.h"
#include "support/Files.h"
#include "support/OtherProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

using namespace ovrin;

namespace {

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is
// (1792 + 1) & 0xff = 1. Chunks that are swapped or shifted by such a distance therefore show up
// in a comparison.
QByteArray patterned(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

// The lambda holds its own QByteArray, so a provider made from a temporary stays valid until the
// archive asks for its bytes. The requests list is held by pointer and must outlive the writer.
ZipArchive::Provider providerFor(const QByteArray& data, QList<QPair<qint64, qint64>>* requests = nullptr)
{
    return [data, requests](qint64 position, qint64 size) {
        if (requests)
            requests->append({position, size});
        return data.mid(position, size);
    };
}

using test::readAll;
using test::writeAll;

// Joins the chunks that extract() hands over and checks that none is larger than chunkSize. A
// ZipError from extract() passes through to the caller, which the CRC test relies on.
QByteArray extractAll(const ZipArchive& archive, const ZipArchive::Entry& entry)
{
    QByteArray out;
    archive.extract(entry, [&out](QByteArrayView chunk) {
        EXPECT_LE(chunk.size(), ZipArchive::chunkSize);
        out.append(chunk);
    });
    return out;
}


// Bit-by-bit CRC-32 as ZIP uses it, written out here so that the expected values do not depend on
// the code under test. Empty data gives 0.
quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the lowest bytes of value with the least significant first, as ZIP fields are stored:
// 0x04034b50 in 4 bytes becomes 50 4b 03 04, which starts with "PK".
void put(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// An archive as another tool might write it: local headers with extra fields the central
// directory does not repeat, and entries of any method.
struct ForeignEntry {
    QByteArray name;
    // The uncompressed bytes, from which the CRC and the uncompressed size are taken.
    QByteArray content;
    // 0 for stored, 8 for deflate; stored must hold the bytes in that form.
    quint16 method;
    QByteArray stored; // the bytes as they stand in the file
    QByteArray localExtra;
};

// Writes each local header with its data to out and collects the matching central directory record
// on the side, then appends the directory and the end record. Sizes and offsets have 32 bits and
// the entry count 16, so this serves small archives only.
QByteArray foreignArchive(const QList<ForeignEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const ForeignEntry& e : entries) {
        const quint32 crc = crc32Of(e.content);
        // Taken before the header is written, because the directory has to point at the start of
        // the local header.
        const qsizetype offset = out.size();
        put(out, 0x04034b50, 4);
        put(out, 20, 2);
        put(out, 0, 2);
        put(out, e.method, 2);
        put(out, 0, 4); // time and date
        put(out, crc, 4);
        put(out, quint64(e.stored.size()), 4);
        put(out, quint64(e.content.size()), 4);
        put(out, quint64(e.name.size()), 2);
        // The directory gives an extra length of 0 for the same entry. A reader that used that
        // length to find the data would start too early by the size of localExtra.
        put(out, quint64(e.localExtra.size()), 2);
        out.append(e.name).append(e.localExtra).append(e.stored);

        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, e.method, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, quint64(e.stored.size()), 4);
        put(directory, quint64(e.content.size()), 4);
        put(directory, quint64(e.name.size()), 2);
        put(directory, 0, 2 + 2 + 2 + 2); // extra and comment lengths, disk, internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, quint64(offset), 4);
        directory.append(e.name);
    }
    // The end record names where the directory starts, so the position is taken before the
    // directory is appended.
    const qsizetype start = out.size();
    out.append(directory);
    // The end record holds the signature, two disk numbers, the entry count for this disk and in
    // total, the size and start of the directory, and an empty comment.
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    put(out, quint64(entries.size()), 2);
    put(out, quint64(entries.size()), 2);
    put(out, quint64(directory.size()), 4);
    put(out, quint64(start), 4);
    put(out, 0, 2);
    return out;
}
} // namespace

TEST(ZipArchive, WritesStoredEntriesAndReadsThemBackInOrderWithTheirKinds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    // Three full chunks and 123 bytes more, so that reading crosses chunk borders and ends on a
    // short piece.
    const QByteArray big = patterned(3 * ZipArchive::chunkSize + 123);
    const QByteArray small = "{\n    \"a\": 1\n}\n";
    QList<QPair<qint64, qint64>> requests;
    const QDateTime when = QDateTime::currentDateTimeUtc();

    ZipArchive writer = ZipArchive::create(path);
    writer.addEntry(QStringLiteral("images/big.bin"), ZipArchive::EntryKind::file, big.size(), when,
                    providerFor(big, &requests));
    writer.addEntry(QStringLiteral("manifest.json"), ZipArchive::EntryKind::file, small.size(), when, providerFor(small));
    writer.addEntry(QStringLiteral("empty.txt"), ZipArchive::EntryKind::file, 0, when, providerFor({}));
    writer.addEntry(QStringLiteral("folder/"), ZipArchive::EntryKind::folder, 0, when, {});
    // The content of a link entry is the path it points to, so the size 6 is the length of
    // "target".
    writer.addEntry(QStringLiteral("link"), ZipArchive::EntryKind::symbolicLink, 6, when, providerFor("target"));
    writer.finish();

    // The archive asks for the bytes in order, in pieces of at most chunkSize bytes.
    ASSERT_FALSE(requests.isEmpty());
    // Each request must start where the one before it ended. The sum then equals the size only if
    // nothing was skipped or asked for twice.
    qint64 expected = 0;
    for (const auto& [position, size] : requests) {
        EXPECT_EQ(position, expected);
        EXPECT_LE(size, ZipArchive::chunkSize);
        expected += size;
    }
    EXPECT_EQ(expected, big.size());

    // Stored, not compressed: the bytes stand in the file as they are.
    EXPECT_TRUE(readAll(path).contains(big));

    const ZipArchive reader = ZipArchive::openForReading(path);
    const QList<ZipArchive::Entry> entries = reader.entries();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].path, QStringLiteral("images/big.bin"));
    EXPECT_EQ(entries[1].path, QStringLiteral("manifest.json"));
    EXPECT_EQ(entries[2].path, QStringLiteral("empty.txt"));
    EXPECT_EQ(entries[3].kind, ZipArchive::EntryKind::folder);
    EXPECT_EQ(entries[4].kind, ZipArchive::EntryKind::symbolicLink);
    EXPECT_EQ(entries[0].kind, ZipArchive::EntryKind::file);
    EXPECT_EQ(entries[0].size, big.size());
    EXPECT_EQ(extractAll(reader, entries[0]), big);
    EXPECT_EQ(extractAll(reader, entries[1]), small);
    EXPECT_EQ(extractAll(reader, entries[2]), QByteArray());
    EXPECT_EQ(extractAll(reader, entries[4]), QByteArray("target"));
}

// The file a finished archive gives is the file as reading it back gives it, digest and all,
// whatever the shapes of its entries: none, small ones that the writer's buffer holds across its
// flushes, and large ones written straight through, whose headers take their CRC-32 after them.
TEST(ZipArchive, TheFileItGivesIsTheFileReadBack)
{
    const QList<QList<qint64>> shapes = {
        {},
        {0, 1, 100},
        QList<qint64>(400, 5000),
        {300000},
        {3 * ZipArchive::chunkSize + 123, 7, ZipArchive::chunkSize},
    };
    QTemporaryDir dir;
    int number = 0;
    for (const QList<qint64>& sizes : shapes) {
        SCOPED_TRACE(sizes.size());
        const QString path = dir.filePath(QStringLiteral("a%1.zip").arg(++number));
        ZipArchive archive = ZipArchive::create(path);
        // Entry i starts i bytes into the pattern, so the 400 entries of 5000 bytes all differ and
        // a mix-up between them would change the file.
        for (qsizetype i = 0; i < sizes.size(); ++i)
            archive.addEntry(QStringLiteral("entry%1").arg(i), ZipArchive::EntryKind::file, sizes[i], {},
                             providerFor(patterned(sizes[i] + i).mid(i)));
        const KnownFile written = archive.finish();
        const std::optional<KnownFile> read = KnownFile::read(path);
        ASSERT_TRUE(read);
        EXPECT_TRUE(written == *read);
    }
}

TEST(ZipArchive, ChecksTheCrcOfEveryExtractedEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    const QByteArray data = patterned(40000);
    ZipArchive writer = ZipArchive::create(path);
    writer.addEntry(QStringLiteral("data.bin"), ZipArchive::EntryKind::file, data.size(), {}, providerFor(data));
    writer.finish();

    QByteArray bytes = readAll(path);
    // Entries are stored uncompressed, so the data can be found in the file as it is.
    const qsizetype at = bytes.indexOf(data);
    ASSERT_GE(at, 0);
    // Flips some bits of one byte in the middle of the data. Sizes and headers stay right, so the
    // archive still opens and only the checksum can reveal the damage.
    bytes[at + 20000] = char(bytes[at + 20000] ^ 0x5a);
    writeAll(path, bytes);

    const ZipArchive reader = ZipArchive::openForReading(path);
    try {
        extractAll(reader, reader.entries().at(0));
        FAIL() << "a damaged entry must not extract";
    } catch (const ZipError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CRC"))) << e.what();
    }
}

TEST(ZipArchive, RefusesFilesThatAreNoCompleteArchive)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("note.txt"));
    writeAll(notZip, "This is not an archive at all, just a line of text.\n");
    EXPECT_THROW(ZipArchive::openForReading(notZip), ZipError);
    EXPECT_THROW(ZipArchive::openForReading(dir.filePath(QStringLiteral("missing.zip"))), ZipError);

    const QString path = dir.filePath(QStringLiteral("a.zip"));
    const QByteArray data = patterned(50000);
    ZipArchive writer = ZipArchive::create(path);
    writer.addEntry(QStringLiteral("data.bin"), ZipArchive::EntryKind::file, data.size(), {}, providerFor(data));
    writer.finish();
    // The central directory stands at the end of an archive, so cutting the file to 30000 bytes
    // removes it along with part of the data.
    writeAll(path, readAll(path).left(30000));
    EXPECT_THROW(ZipArchive::openForReading(path), ZipError);
}

TEST(ZipArchive, AFailingProviderLeavesThePreviousFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    writeAll(path, "previous");
    {
        // The block ends the writer's life before the folder is looked at, so whatever it cleans
        // up on destruction is done by then.
        ZipArchive writer = ZipArchive::create(path);
        writer.addEntry(QStringLiteral("data.bin"), ZipArchive::EntryKind::file, 3 * ZipArchive::chunkSize, {},
                        [](qint64 position, qint64 size) -> QByteArray {
                            // The first chunk is delivered and the second request throws, so the
                            // failure comes when part of the entry has already been supplied. The
                            // error has to leave finish() as a ZipError that still carries the
                            // provider's text.
                            if (position >= ZipArchive::chunkSize)
                                throw Error(QStringLiteral("the disk went away"));
                            return QByteArray(size, 'x');
                        });
        try {
            writer.finish();
            FAIL() << "finish() should fail";
        } catch (const ZipError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("the disk went away"))) << e.what();
        }
    }
    EXPECT_EQ(readAll(path), QByteArray("previous"));
    // Partial files have names that start with a dot, so they appear only with QDir::Hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.zip")});

    // An archive that is dropped without finish() writes nothing either.
    {
        ZipArchive writer = ZipArchive::create(path);
        writer.addEntry(QStringLiteral("x"), ZipArchive::EntryKind::file, 1, {}, providerFor("x"));
    }
    EXPECT_EQ(readAll(path), QByteArray("previous"));
}

// Which partial files are leftovers is the process mark's to judge; what is the archive's own: only
// those of saves to its destination go, also when the destination is reached through a link to its
// folder, and its own partial file stays while it writes.
TEST(ZipArchive, ANewArchiveRemovesPartialFilesThatEndedProcessesLeftForItsDestination)
{
    QTemporaryDir dir;
    test::OtherProcess ended;
    // The process has to be over before the archive is created, since the partial file of a
    // running one is not a leftover.
    ended.end();
    const QString uuid = QStringLiteral("0b5f8a4e-2f7d-4c1e-9f3a-6d2b8c4e1a70");
    // Builds a partial file's name: a dot, the destination's name, the mark of the process, a UUID
    // and ".partial", joined by dashes.
    const auto partial = [&](const QString& destination, const QString& mark) {
        return u'.' + destination + u'-' + mark + u'-' + uuid + QStringLiteral(".partial");
    };
    const QString folder = dir.filePath(QStringLiteral("talks"));
    // Three near misses that must stay: a file for another destination, one for a destination
    // called "a.zip-1-2", whose name also begins with ".a.zip-", and one that carries no process
    // mark. Matching on the beginning of the name alone would remove the last two.
    const QStringList kept = {partial(QStringLiteral("b.zip"), ended.mark()),
                              partial(QStringLiteral("a.zip-1-2"), ended.mark()),
                              QStringLiteral(".a.zip-") + uuid + QStringLiteral(".partial")};
    for (const QString& name : kept + QStringList{partial(QStringLiteral("a.zip"), ended.mark())})
        writeAll(folder + u'/' + name, "partial");
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(folder, linked));

    ZipArchive writer = ZipArchive::create(linked + QStringLiteral("/a.zip"));
    QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // While the writer is open, exactly one partial file with this process's mark must be there.
    const QStringList own = present.filter(u'.' + QStringLiteral("a.zip-") + ProcessMark::own() + u'-');
    EXPECT_EQ(own.size(), 1);
    writer.finish();
    present = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // After finish() the ended process's file for a.zip is gone, and so is the writer's own
    // partial file, with a.zip in its place.
    QStringList expected = kept + QStringList{QStringLiteral("a.zip")};
    expected.sort();
    EXPECT_EQ(present, expected);
}

// On a folder shared over the network, another machine's partial file goes once nobody has written
// it for an hour: a save writes its file without pause.
TEST(ZipArchive, AnotherMachinesPartialFileOnTheNetworkGoesAfterAnHourUnwritten)
{
    ProcessMark::setNetworkFileSystemForTesting(true);
    // The setting outlives the test, so the guard resets it on every way out, including the early
    // return of a failed ASSERT.
    const auto unfake = qScopeGuard([] { ProcessMark::setNetworkFileSystemForTesting({}); });
    const QString leftover = QStringLiteral(".a.zip-12-34-0123456789abcdef-0b5f8a4e-2f7d-4c1e-9f3a-6d2b8c4e1a70.partial");
    // The leftover must count as another machine's, so its made-up machine part may not equal this
    // machine's.
    ASSERT_NE(ProcessMark::machine(), QStringLiteral("0123456789abcdef"));
    // The two ages stand a minute to either side of the hour, which leaves room for a slow run.
    const struct {
        qint64 unwritten; // seconds
        bool removed;
    } cases[] = {{59 * 60, false}, {61 * 60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unwritten);
        QTemporaryDir dir;
        const QString path = dir.filePath(leftover);
        writeAll(path, "partial");
        // utimensat() takes the access time first and the modification time second; both are set
        // back by the same amount.
        const timespec written[2] = {{::time(nullptr) - c.unwritten, 0}, {::time(nullptr) - c.unwritten, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), written, 0), 0);
        ZipArchive::removeLeftovers(dir.filePath(QStringLiteral("a.zip")));
        EXPECT_EQ(QFileInfo::exists(path), !c.removed);
    }
}

TEST(ZipArchive, AnArchiveWithoutEntriesIsStillAnArchive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.zip"));
    ZipArchive writer = ZipArchive::create(path);
    writer.finish();
    const ZipArchive reader = ZipArchive::openForReading(path);
    EXPECT_TRUE(reader.entries().isEmpty());
}

TEST(ZipArchive, ReadsArchivesOfOtherWriters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foreign.zip"));
    const QByteArray plain = patterned(70000);
    const QByteArray text = QByteArray("compressible text ").repeated(500);
    // qCompress gives a zlib stream behind a 4-byte length: the raw deflate data sits
    // between the 2-byte zlib header and the 4-byte Adler-32.
    const QByteArray zlib = qCompress(text, 9);
    // Six bytes go in front, the length and the zlib header, and four at the end, so the raw data
    // is 10 bytes shorter than what qCompress() returned.
    const QByteArray deflated = zlib.mid(6, zlib.size() - 10);
    QByteArray extra;
    // An extra field is a 2-byte id, a 2-byte length and that many bytes, so this one takes 2 + 2
    // + 6 = 10 bytes.
    put(extra, 0xcafe, 2);
    put(extra, 6, 2);
    extra.append("extras");
    writeAll(path, foreignArchive({{"plain.bin", plain, 0, plain, extra}, {"text.txt", text, 8, deflated, {}}}));

    const ZipArchive reader = ZipArchive::openForReading(path);
    const QList<ZipArchive::Entry> entries = reader.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(extractAll(reader, entries[0]), plain);
    EXPECT_EQ(extractAll(reader, entries[1]), text);
}

TEST(ZipArchive, MoreEntriesThanTheClassicRecordsCountGoIntoZip64Records)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.zip"));
    // The classic end record counts entries in 16 bits, up to 65535. Cut to 16 bits, 70000 would
    // read as 4464.
    constexpr int count = 70000;
    ZipArchive writer = ZipArchive::create(path);
    for (int i = 0; i < count; ++i) {
        const QByteArray data = QByteArray::number(i);
        writer.addEntry(QStringLiteral("e/%1").arg(i), ZipArchive::EntryKind::file, data.size(), {}, providerFor(data));
    }
    writer.finish();
    // The signature of the Zip64 end record. The length is given explicitly so that exactly these
    // four bytes are searched for.
    EXPECT_TRUE(readAll(path).contains(QByteArray("PK\x06\x06", 4)));

    const ZipArchive reader = ZipArchive::openForReading(path);
    const QList<ZipArchive::Entry> entries = reader.entries();
    ASSERT_EQ(entries.size(), count);
    EXPECT_EQ(entries.last().path, QStringLiteral("e/69999"));
    EXPECT_EQ(extractAll(reader, entries.last()), QByteArray("69999"));
    // The first index that needs more than 16 bits; cut to 16 bits it would lead to entry 0, whose
    // content is "0".
    EXPECT_EQ(extractAll(reader, entries[65536]), QByteArray("65536"));
}
