#include "render/SynthesizedBold.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace ovrin {

namespace {

const QByteArray spanStart = "/Span << /ActualText <> >> BDC\n";
const QByteArray spanEnd = "EMC\n";

struct Deflate {
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> in{
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor};
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> out{libdeflate_alloc_compressor(6),
                                                                                     &libdeflate_free_compressor};

    std::optional<QByteArray> inflate(const QByteArray& data) const
    {
        for (qsizetype size = std::max<qsizetype>(4096, data.size() * 8); size <= (qsizetype(1) << 30); size *= 4) {
            QByteArray result(size, Qt::Uninitialized);
            size_t written = 0;
            const libdeflate_result r =
                libdeflate_zlib_decompress(in.get(), data.constData(), size_t(data.size()), result.data(), size_t(size), &written);
            if (r == LIBDEFLATE_SUCCESS) {
                result.truncate(qsizetype(written));
                return result;
            }
            if (r != LIBDEFLATE_INSUFFICIENT_SPACE)
                return std::nullopt;
        }
        return std::nullopt;
    }

    QByteArray deflate(const QByteArray& data) const
    {
        QByteArray result(qsizetype(libdeflate_zlib_compress_bound(out.get(), size_t(data.size()))), Qt::Uninitialized);
        result.truncate(qsizetype(
            libdeflate_zlib_compress(out.get(), data.constData(), size_t(data.size()), result.data(), size_t(result.size()))));
        return result;
    }
};

// The page contents without the marked second drawings; none when there are none.
std::optional<QByteArray> withoutSpans(const QByteArray& contents)
{
    if (!contents.contains(spanStart))
        return std::nullopt;
    QByteArray result;
    result.reserve(contents.size());
    qsizetype from = 0;
    for (qsizetype start; (start = contents.indexOf(spanStart, from)) >= 0;) {
        const qsizetype end = contents.indexOf(spanEnd, start);
        if (end < 0)
            return std::nullopt;
        result.append(contents.constData() + from, start - from);
        from = end + spanEnd.size();
    }
    result.append(contents.constData() + from, contents.size() - from);
    return result;
}

struct Object {
    int number = 0;
    qsizetype offset = 0;
    QByteArray bytes;
};

std::optional<QByteArray> rewritten(const QByteArray& pdf)
{
    // The cross-reference table QPdfWriter writes: one section from object 0, 20-byte entries.
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype xref = pdf.mid(startxref + 10, 20).split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= startxref)
        return std::nullopt;
    const QRegularExpression section(QStringLiteral("^xref\\n0 (\\d+)\\n"));
    const QRegularExpressionMatch header = section.match(QString::fromLatin1(pdf.mid(xref, 32)));
    if (!header.hasMatch())
        return std::nullopt;
    const int count = header.captured(1).toInt();
    const qsizetype entries = xref + header.capturedLength(0);
    const qsizetype trailer = entries + qsizetype(count) * 20;
    if (trailer > startxref || !pdf.mid(trailer, 7).startsWith("trailer"))
        return std::nullopt;

    QList<Object> objects;
    for (int n = 0; n < count; ++n) {
        const QByteArray entry = pdf.mid(entries + qsizetype(n) * 20, 20);
        if (entry.size() != 20 || entry[17] != 'n')
            continue;
        const qsizetype offset = entry.left(10).toLongLong(&ok);
        if (!ok || offset <= 0 || offset >= xref)
            return std::nullopt;
        objects.append({n, offset, {}});
    }
    if (objects.isEmpty())
        return std::nullopt;
    std::sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) { return a.offset < b.offset; });
    QMap<int, qsizetype> index;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const qsizetype end = i + 1 < objects.size() ? objects[i + 1].offset : xref;
        objects[i].bytes = pdf.mid(objects[i].offset, end - objects[i].offset);
        if (!objects[i].bytes.startsWith(QByteArray::number(objects[i].number) + " 0 obj\n"))
            return std::nullopt;
        index.insert(objects[i].number, i);
    }

    QSet<int> pageContents;
    const QRegularExpression contentsRef(QStringLiteral("/Contents (\\d+) 0 R"));
    for (const Object& object : std::as_const(objects)) {
        if (object.bytes.contains("/Type /Page\n"))
            pageContents.insert(contentsRef.match(QString::fromLatin1(object.bytes.left(4096))).captured(1).toInt());
    }

    const Deflate deflate;
    const QRegularExpression streamHeader(QStringLiteral("^\\d+ 0 obj\\n<<\\n/Length (\\d+) 0 R\\n/Filter /FlateDecode\\n>>\\nstream\\n"));
    bool changed = false;
    for (const int number : std::as_const(pageContents)) {
        if (!index.contains(number))
            return std::nullopt;
        Object& object = objects[index[number]];
        const QRegularExpressionMatch head = streamHeader.match(QString::fromLatin1(object.bytes.left(200)));
        if (!head.hasMatch() || !index.contains(head.captured(1).toInt()))
            return std::nullopt;
        Object& lengthObject = objects[index[head.captured(1).toInt()]];
        const QList<QByteArray> lengthLines = lengthObject.bytes.split('\n');
        const qsizetype length = lengthLines.value(1).trimmed().toLongLong(&ok);
        const qsizetype dataStart = head.capturedLength(0);
        if (!ok || length < 0 || dataStart + length > object.bytes.size())
            return std::nullopt;
        const std::optional<QByteArray> contents = deflate.inflate(object.bytes.mid(dataStart, length));
        if (!contents)
            return std::nullopt;
        const std::optional<QByteArray> cleaned = withoutSpans(*contents);
        if (!cleaned)
            continue;
        const QByteArray data = deflate.deflate(*cleaned);
        object.bytes = object.bytes.left(dataStart) + data + object.bytes.mid(dataStart + length);
        lengthObject.bytes = QByteArray::number(lengthObject.number) + " 0 obj\n" + QByteArray::number(data.size())
                           + "\nendobj\n";
        changed = true;
    }
    if (!changed)
        return std::nullopt;

    QByteArray result = pdf.left(objects.first().offset);
    QMap<int, qsizetype> offsets;
    for (const Object& object : std::as_const(objects)) {
        offsets.insert(object.number, result.size());
        result += object.bytes;
    }
    const qsizetype newXref = result.size();
    result += pdf.mid(xref, entries - xref);
    for (int n = 0; n < count; ++n) {
        if (offsets.contains(n))
            result += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
        else
            result += pdf.mid(entries + qsizetype(n) * 20, 20);
    }
    result += pdf.mid(trailer, startxref - trailer);
    result += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return result;
}

} // namespace

QByteArray withoutSynthesizedBold(const QByteArray& pdf)
{
    return rewritten(pdf).value_or(pdf);
}

} // namespace ovrin
