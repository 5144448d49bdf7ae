/*
 * Reads the cross-reference table at the end of a PDF into a span of bytes for each object in use,
 * and writes the file out again with some objects exchanged. object cuts an object's text out by
 * its span, and body, streamData and pages build on it. The replace methods only record new
 * content, so these getters go on returning what the source file holds until write merges the two
 * and works out new offsets. Object numbers and the trailer stay as they were, so references
 * between objects still hold.
 */
#include "render/PDFObjects.h"

#include <QIODevice>
#include <QRegularExpression>

#include <libdeflate.h>

#include <algorithm>
#include <memory>

namespace ovrin {

namespace {

constexpr qint64 copyPiece = qint64(1) << 20;
const QByteArray streamStart = "stream\n";

// The inflated size isn't known beforehand, so the buffer starts at eight times the data (at least
// 4096 bytes) and grows fourfold while it is too small: 1000 bytes are tried with 8000, 32000,
// 128000 and so on, never above 1 GiB.
std::optional<QByteArray> inflated(const QByteArray& data)
{
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> in(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!in)
        return std::nullopt;
    for (qsizetype size = std::max<qsizetype>(4096, data.size() * 8); size <= (qsizetype(1) << 30); size *= 4) {
        QByteArray result(size, Qt::Uninitialized);
        size_t written = 0;
        const libdeflate_result r =
            libdeflate_zlib_decompress(in.get(), data.constData(), size_t(data.size()), result.data(), size_t(size), &written);
        if (r == LIBDEFLATE_SUCCESS) {
            result.truncate(qsizetype(written));
            return result;
        }
        // Any other result means the data itself is bad, which a larger buffer wouldn't change.
        if (r != LIBDEFLATE_INSUFFICIENT_SPACE)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QByteArray PDFObjects::compressed(const QByteArray& data)
{
    // At the quickest level: the pages' contents take a few parts in a thousand more of the file,
    // and are compressed several times as fast in the export's last step, which runs alone once
    // the pages are drawn.
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> out(libdeflate_alloc_compressor(1),
                                                                                            &libdeflate_free_compressor);
    // The bound is the worst case for this size, so the result can't run out of room; it is then
    // cut to what was really written.
    QByteArray result(qsizetype(libdeflate_zlib_compress_bound(out.get(), size_t(data.size()))), Qt::Uninitialized);
    result.truncate(qsizetype(
        libdeflate_zlib_compress(out.get(), data.constData(), size_t(data.size()), result.data(), size_t(result.size()))));
    return result;
}

std::optional<int> PDFObjects::reference(const QByteArray& text, const char* key)
{
    // The space after the key keeps "Length" from matching "/Length1", and the "0 R" tells a
    // reference from a plain number: "/Length 12 0 R" gives 12, "/Length 512" gives none. Only the
    // first 4096 bytes are searched, so a long stream isn't converted to a string.
    const QRegularExpression pattern(QStringLiteral("/%1 (\\d+) 0 R").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text.left(4096)));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::optional<PDFObjects> PDFObjects::read(QIODevice& file)
{
    PDFObjects objects(file);
    const qint64 size = file.size();
    const qint64 tailStart = std::max<qint64>(0, size - 1024);
    const std::optional<QByteArray> tail = objects.readAt(tailStart, size - tailStart);
    if (!tail)
        return std::nullopt;
    const qsizetype startxref = tail->lastIndexOf("startxref\n");
    if (startxref < 0)
        return std::nullopt;
    objects.m_startxref = tailStart + startxref;
    bool ok = false;
    // The 10 skips "startxref\n" itself; the number on the next line is the table's offset, which
    // must lie before this point.
    const qint64 xref = tail->mid(startxref + 10, 20).split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= objects.m_startxref)
        return std::nullopt;

    // A failed read becomes an empty header, which doesn't match. For "xref\n0 12\n" the count is
    // 12 and the entries start 10 bytes after the table does.
    const std::optional<QByteArray> header = objects.readAt(xref, 32);
    const QRegularExpressionMatch section =
        QRegularExpression(QStringLiteral("^xref\\n0 (\\d+)\\n")).match(QString::fromLatin1(header.value_or(QByteArray())));
    if (!section.hasMatch())
        return std::nullopt;
    objects.m_count = section.captured(1).toInt();
    const qint64 entriesStart = xref + section.capturedLength(0);
    // Each entry takes exactly 20 bytes, so the trailer's place follows from the count alone.
    objects.m_trailer = entriesStart + qint64(objects.m_count) * 20;
    if (objects.m_trailer > objects.m_startxref)
        return std::nullopt;
    // The 7 extra bytes must spell "trailer": this proves that the entries have the expected width
    // and that no second section follows.
    const std::optional<QByteArray> entries = objects.readAt(entriesStart, qint64(objects.m_count) * 20 + 7);
    if (!entries || !entries->endsWith("trailer"))
        return std::nullopt;
    objects.m_entries = entries->left(qsizetype(objects.m_count) * 20);

    QList<std::pair<qint64, int>> offsets;
    for (int n = 0; n < objects.m_count; ++n) {
        const QByteArray entry = objects.m_entries.mid(qsizetype(n) * 20, 20);
        // An entry is ten digits of offset, a space, five digits of generation and a space, so its
        // type stands at index 17; 'n' marks an object in use.
        if (entry[17] != 'n')
            continue;
        const qint64 offset = entry.left(10).toLongLong(&ok);
        if (!ok || offset >= xref)
            return std::nullopt;
        // QPdfWriter lists numbers it handed out but never wrote at offset 0.
        if (offset > 0)
            offsets.append({offset, n});
    }
    if (offsets.isEmpty())
        return std::nullopt;
    // The table gives only where objects start, so each is taken to end where the next one in the
    // file begins, and the last at the table. With objects at 15 and 200 and the table at 500, the
    // spans are 185 and 300 bytes.
    std::sort(offsets.begin(), offsets.end());
    objects.m_firstObject = offsets.first().first;
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const qint64 end = i + 1 < offsets.size() ? offsets[i + 1].first : xref;
        objects.m_spans.insert(offsets[i].second, {offsets[i].first, end - offsets[i].first});
        objects.m_order.append(offsets[i].second);
    }
    return objects;
}

std::optional<QByteArray> PDFObjects::readAt(qint64 offset, qint64 size) const { return readAt(*m_file, offset, size); }

// A short read counts as a failure, so callers never get fewer bytes than they asked for. The
// device's position is moved.
std::optional<QByteArray> PDFObjects::readAt(QIODevice& file, qint64 offset, qint64 size)
{
    if (!file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> PDFObjects::object(int number) const
{
    const auto span = m_spans.constFind(number);
    if (span == m_spans.constEnd())
        return std::nullopt;
    std::optional<QByteArray> text = readAt(span->offset, span->size);
    // Checks that the table's offset really leads to this object.
    if (!text || !text->startsWith(QByteArray::number(number) + " 0 obj\n"))
        return std::nullopt;
    return text;
}

std::optional<QByteArray> PDFObjects::body(int number) const
{
    const std::optional<QByteArray> text = object(number);
    const qsizetype start = text ? text->indexOf('\n') + 1 : -1;
    // The last "endobj" is the object's own; stream data may hold the same letters earlier. The
    // line break before it stays in the body, as replace needs it.
    const qsizetype end = text ? text->lastIndexOf("endobj") : -1;
    if (start <= 0 || end < start)
        return std::nullopt;
    return text->mid(start, end - start);
}

std::optional<QByteArray> PDFObjects::streamData(int number) const
{
    const std::optional<QByteArray> text = object(number);
    if (!text)
        return std::nullopt;
    // The first match ends the dictionary; "endstream\n" contains the same text but comes later.
    const qsizetype start = text->indexOf(streamStart);
    if (start < 0)
        return std::nullopt;
    const QByteArray dictionary = text->left(start);
    qint64 length = -1;
    // The length may be an object of its own, with the number on its second line: "7 0
    // obj\n1234\nendobj" gives 1234.
    if (const std::optional<int> lengthObject = reference(dictionary, "Length")) {
        const std::optional<QByteArray> value = object(*lengthObject);
        if (!value)
            return std::nullopt;
        length = value->split('\n').value(1).trimmed().toLongLong();
    } else {
        const QRegularExpressionMatch direct =
            QRegularExpression(QStringLiteral("/Length (\\d+)")).match(QString::fromLatin1(dictionary));
        if (direct.hasMatch())
            length = direct.captured(1).toLongLong();
    }
    const qsizetype dataStart = start + streamStart.size();
    // A length still at -1 was not found; one that reaches past the object's text is refused as
    // well.
    if (length < 0 || dataStart + length > text->size())
        return std::nullopt;
    const QByteArray data = text->mid(dataStart, length);
    // Data under another filter, such as a JPEG's, is returned as it lies in the file.
    if (dictionary.contains("/Filter /FlateDecode"))
        return inflated(data);
    return data;
}

// Follows the trailer's Root to the catalog, its Pages to the page tree, and takes the numbers in
// Kids as the pages, without descending further. A broken link on the way gives an empty list.
QList<int> PDFObjects::pages() const
{
    const std::optional<QByteArray> trailer = readAt(m_trailer, m_startxref - m_trailer);
    const std::optional<int> root = trailer ? reference(*trailer, "Root") : std::nullopt;
    const std::optional<QByteArray> catalog = root ? object(*root) : std::nullopt;
    const std::optional<int> pagesNumber = catalog ? reference(*catalog, "Pages") : std::nullopt;
    const std::optional<QByteArray> tree = pagesNumber ? object(*pagesNumber) : std::nullopt;
    if (!tree)
        return {};
    const qsizetype kids = tree->indexOf("/Kids");
    const qsizetype end = tree->indexOf(']', kids);
    if (kids < 0 || end < 0)
        return {};
    QList<int> pages;
    const QString list = QString::fromLatin1(tree->mid(kids, end - kids));
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(list);
    while (it.hasNext())
        pages.append(it.next().captured(1).toInt());
    return pages;
}

void PDFObjects::replace(int number, const QByteArray& body)
{
    // "endobj" is appended directly, so the body must end with a line break. A second replacement
    // of the same number takes the place of the first, and a number without a span is never
    // written.
    m_replaced.insert(number, {QByteArray::number(number) + " 0 obj\n" + body + "endobj\n", nullptr, 0, 0, {}});
}

void PDFObjects::replaceStream(int number, const QByteArray& data)
{
    const QByteArray deflated = compressed(data);
    // The new dictionary holds just these two entries; the old object's others are dropped. The
    // length counts the compressed bytes, not the line break before "endstream".
    replace(number, "<<\n/Length " + QByteArray::number(deflated.size()) + "\n/Filter /FlateDecode\n>>\nstream\n"
                        + deflated + "\nendstream\n");
}

void PDFObjects::replaceStream(int number, const QByteArray& entries, QIODevice& source, qint64 offset, qint64 size)
{
    // Only the head and tail are kept in memory; the data is read from the source when write
    // reaches this object.
    m_replaced.insert(number, {QByteArray::number(number) + " 0 obj\n<<\n" + entries + "/Length " + QByteArray::number(size)
                                   + "\n>>\nstream\n",
                               &source, offset, size, "\nendstream\nendobj\n"});
}

bool PDFObjects::write(QIODevice& out) const
{
    // Offsets are counted from the first byte written here, not asked of the device, so the output
    // must start at its beginning.
    qint64 position = 0;
    const auto put = [&out, &position](const QByteArray& bytes) {
        if (out.write(bytes) != bytes.size())
            return false;
        position += bytes.size();
        return true;
    };
    const auto copyFrom = [&put](QIODevice& source, qint64 offset, qint64 size) {
        // Goes piece by piece to bound the memory used: 2.5 MiB is copied as 1, 1 and 0.5 MiB.
        for (qint64 done = 0; done < size; done += copyPiece) {
            const std::optional<QByteArray> piece = readAt(source, offset + done, std::min(copyPiece, size - done));
            if (!piece || !put(*piece))
                return false;
        }
        return true;
    };
    const auto copy = [this, &copyFrom](qint64 offset, qint64 size) { return copyFrom(*m_file, offset, size); };

    if (!copy(0, m_firstObject))
        return false;
    QHash<int, qint64> offsets;
    for (const int number : m_order) {
        // Noted before the object is written, as its start. When an object grows by 100 bytes,
        // those after it move by 100.
        offsets.insert(number, position);
        const auto replaced = m_replaced.constFind(number);
        // True when writing fails: an untouched object is copied from the file, a replaced one is
        // its text, followed by the source's data and the tail where it has a source.
        if (replaced == m_replaced.constEnd() ? !copy(m_spans[number].offset, m_spans[number].size)
                                              : !put(replaced->text)
                    || (replaced->source && (!copyFrom(*replaced->source, replaced->offset, replaced->size) || !put(replaced->tail))))
            return false;
    }
    const qint64 xref = position;
    // The count is unchanged, so the size given in the copied trailer stays right.
    QByteArray table = "xref\n0 " + QByteArray::number(m_count) + '\n';
    for (int n = 0; n < m_count; ++n) {
        const auto offset = offsets.constFind(n);
        if (offset != offsets.constEnd())
            table += QByteArray::number(*offset).rightJustified(10, '0') + " 00000 n \n";
        else
            table += m_entries.mid(qsizetype(n) * 20, 20);
    }
    // The old trailer is copied up to its "startxref", which is written anew because the table has
    // usually moved.
    return put(table) && copy(m_trailer, m_startxref - m_trailer)
        && put("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

} // namespace ovrin
