#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace ovrin::test {

// Encodes a picture as HEIC (or, coded as AV1, AVIF) with libheif; gives an empty path where no
// encoder is installed.
inline QString writeHeic(const QImage& picture, const QString& path, heif_compression_format format = heif_compression_HEVC)
{
    if (!heif_have_encoder_for_format(format))
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    bool ok = heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok
        && heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code
            == heif_error_Ok
        && heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width() * 3));
        heif_encoder_set_lossy_quality(encoder, 90);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok
            && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    }
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok ? path : QString();
}

// Big-endian numbers and the boxes of an ISO base media file.
inline QByteArray be(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

inline QByteArray box(const char* type, const QByteArray& payload)
{
    return be(quint32(8 + payload.size()), 4) + QByteArray(type, 4) + payload;
}

inline QByteArray fullBox(const char* type, int version, const QByteArray& payload)
{
    return box(type, be(quint32(version), 1) + be(0, 3) + payload);
}

// A whole box of the type found in `file`, or its payload alone.
inline QByteArray boxIn(const QByteArray& file, const char* type, bool payloadOnly = false)
{
    const qsizetype at = file.indexOf(QByteArray(type, 4));
    if (at < 4)
        return {};
    const quint32 size = quint32(quint8(file[at - 4])) << 24 | quint32(quint8(file[at - 3])) << 16
        | quint32(quint8(file[at - 2])) << 8 | quint32(quint8(file[at - 1]));
    return payloadOnly ? file.mid(at + 4, qsizetype(size) - 8) : file.mid(at - 4, qsizetype(size));
}

// A HEIF grid picture of `columns` x `rows` tiles of `side` pixels square, each the one HEVC tile
// of one of the single-picture HEIC files `tileFiles`, as `tileAt(column, row)` chooses; of
// `size` (no more than the tiles cover), or all they cover. A picture of any size in a few
// kilobytes, as a hostile file would declare it, or a camera's photo as phones store it.
inline QByteArray heifGrid(const QList<QByteArray>& tileFiles, int side, int columns, int rows,
                           const std::function<int(int column, int row)>& tileAt, QSize size = {})
{
    const int tiles = int(tileFiles.size());
    QList<QByteArray> configs, data;
    for (const QByteArray& file : tileFiles) {
        configs.append(boxIn(file, "hvcC"));
        data.append(boxIn(file, "mdat", true));
    }
    if (size.isEmpty())
        size = QSize(side * columns, side * rows);
    const QByteArray grid = be(0, 1) + be(0, 1) + be(quint32(rows - 1), 1) + be(quint32(columns - 1), 1)
        + be(quint32(size.width()), 2) + be(quint32(size.height()), 2);
    const auto meta = [&](quint32 dataStart) {
        const auto infe = [](int id, const char* type) {
            return fullBox("infe", 2, be(quint32(id), 2) + be(0, 2) + QByteArray(type, 4) + QByteArray(1, '\0'));
        };
        // The grid is item 1, tile i item 2 + i.
        QByteArray references = be(1, 2) + be(quint32(columns * rows), 2);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                references += be(quint32(2 + tileAt(column, row)), 2);
        }
        // Properties: each tile's configuration, then the tiles' size and the grid's.
        QByteArray properties;
        for (const QByteArray& config : configs)
            properties += config;
        properties += fullBox("ispe", 0, be(quint32(side), 4) + be(quint32(side), 4))
            + fullBox("ispe", 0, be(quint32(size.width()), 4) + be(quint32(size.height()), 4));
        QByteArray associations = be(quint32(1 + tiles), 4) + be(1, 2) + be(1, 1) + be(quint32(tiles + 2), 1);
        for (int i = 0; i < tiles; ++i)
            associations += be(quint32(2 + i), 2) + be(2, 1) + be(quint32(0x80 | (1 + i)), 1) + be(quint32(tiles + 1), 1);
        QByteArray locations = be(0x44, 1) + be(0, 1) + be(quint32(1 + tiles), 2) + be(1, 2) + be(0, 2) + be(1, 2)
            + be(dataStart, 4) + be(quint32(grid.size()), 4);
        quint32 at = dataStart + quint32(grid.size());
        QByteArray items = infe(1, "grid");
        for (int i = 0; i < tiles; ++i) {
            locations += be(quint32(2 + i), 2) + be(0, 2) + be(1, 2) + be(at, 4) + be(quint32(data[i].size()), 4);
            at += quint32(data[i].size());
            items += infe(2 + i, "hvc1");
        }
        return fullBox("meta", 0,
                       fullBox("hdlr", 0, be(0, 4) + QByteArray("pict") + QByteArray(13, '\0'))
                           + fullBox("pitm", 0, be(1, 2)) + fullBox("iloc", 0, locations)
                           + fullBox("iinf", 0, be(quint32(1 + tiles), 2) + items) + fullBox("iref", 0, box("dimg", references))
                           + box("iprp", box("ipco", properties) + fullBox("ipma", 0, associations)));
    };
    const QByteArray ftyp = box("ftyp", QByteArray("heic") + be(0, 4) + QByteArray("mif1heic"));
    const quint32 dataStart = quint32(ftyp.size() + meta(0).size() + 8);
    QByteArray payload = grid;
    for (const QByteArray& tile : data)
        payload += tile;
    return ftyp + meta(dataStart) + box("mdat", payload);
}

// The same of one tile named again and again.
inline QByteArray heifGrid(const QByteArray& tileFile, int side, int columns, int rows)
{
    return heifGrid({tileFile}, side, columns, rows, [](int, int) { return 0; });
}

// A HEIF photo of `size` in four quarters of `colours` (top left, top right, bottom left, bottom
// right), as phones store it: a grid of tiles of 512 pixels, here four tiles of the quarters'
// colours named again and again. Empty without an encoder.
inline QString writeHeifQuarters(const QString& path, const QSize& size, const QColor (&colours)[4])
{
    constexpr int side = 512;
    QTemporaryDir folder;
    QList<QByteArray> tiles;
    for (const QColor& colour : colours) {
        QImage tile(side, side, QImage::Format_RGB32);
        tile.fill(colour);
        const QString written = writeHeic(tile, folder.filePath(QStringLiteral("tile-%1.heic").arg(tiles.size())));
        QFile file(written);
        if (written.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        tiles.append(file.readAll());
    }
    const int columns = (size.width() + side - 1) / side, rows = (size.height() + side - 1) / side;
    const QByteArray grid = heifGrid(tiles, side, columns, rows, [&](int column, int row) {
        return (row * side < size.height() / 2 ? 0 : 2) + (column * side < size.width() / 2 ? 0 : 1);
    }, size);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(grid) != grid.size() || !file.flush())
        return {};
    return path;
}

// The HEIF file `heic` with every picture's declared size (its "ispe" boxes) set to `declared`,
// whatever its coded pictures are: a file that lies about what decoding it holds.
inline QByteArray heifDeclaring(QByteArray heic, const QSize& declared)
{
    for (qsizetype at = heic.indexOf("ispe"); at >= 0; at = heic.indexOf("ispe", at + 4)) {
        if (at + 4 + 4 + 8 > heic.size())
            break;
        heic.replace(at + 8, 8, be(quint32(declared.width()), 4) + be(quint32(declared.height()), 4));
    }
    return heic;
}

// An HEVC NAL unit's bytes without their emulation prevention bytes, and with them again.
inline QByteArray unescaped(const QByteArray& nal)
{
    QByteArray out;
    for (qsizetype i = 0; i < nal.size(); ++i) {
        if (i >= 2 && nal[i] == 3 && out.endsWith(QByteArray(2, '\0')))
            continue;
        out.append(nal[i]);
    }
    return out;
}

inline QByteArray escaped(const QByteArray& bytes)
{
    QByteArray out;
    for (const char byte : bytes) {
        if (out.endsWith(QByteArray(2, '\0')) && quint8(byte) <= 3)
            out.append('\3');
        out.append(byte);
    }
    return out;
}

// `bits` with the stop bit (a 1 and zeros to the byte's end) that ends a coded header, as bytes.
inline QByteArray bytesEndingIn1(QList<bool> bits)
{
    bits.append(true);
    while (bits.size() % 8)
        bits.append(false);
    QByteArray out(bits.size() / 8, '\0');
    for (qsizetype i = 0; i < bits.size(); ++i)
        out[i / 8] = char(quint8(out[i / 8]) | (bits[i] << (7 - i % 8)));
    return out;
}

// The sequence parameter set `sps` (of one layer) coding pictures of `side` x `side` instead.
inline QByteArray parameterSetOfSide(const QByteArray& sps, quint32 side)
{
    const QByteArray bytes = unescaped(sps);
    qsizetype at = 0;
    const auto bit = [&](qsizetype i) { return (quint8(bytes[i / 8]) >> (7 - i % 8)) & 1; };
    const auto number = [&] {
        int zeros = 0;
        while (bit(at++) == 0)
            ++zeros;
        quint32 value = 0;
        for (int i = 0; i < zeros; ++i)
            value = value << 1 | quint32(bit(at++));
        return (quint32(1) << zeros) - 1 + value;
    };
    // The NAL header, the video parameter set's id, one layer, and the profile, tier and level.
    at = 16 + 8 + 96;
    number();
    if (number() == 3)
        ++at;
    const qsizetype sizeStarts = at;
    number();
    number();
    const qsizetype sizeEnds = at;
    qsizetype stop = bytes.size() * 8 - 1;
    while (bit(stop) == 0)
        --stop;
    QList<bool> bits;
    for (qsizetype i = 0; i < sizeStarts; ++i)
        bits.append(bit(i));
    for (int i = 0; i < 2; ++i) {
        const quint32 coded = side + 1;
        const int length = 32 - qCountLeadingZeroBits(coded);
        for (int z = 1; z < length; ++z)
            bits.append(false);
        for (int b = length - 1; b >= 0; --b)
            bits.append((coded >> b) & 1);
    }
    for (qsizetype i = sizeEnds; i < stop; ++i)
        bits.append(bit(i));
    return escaped(bytesEndingIn1(bits));
}

// The sequence parameter set of an HEVC configuration (an hvcC box).
inline QByteArray parameterSetIn(const QByteArray& configuration)
{
    qsizetype at = 8 + 22;
    const int arrays = quint8(configuration[at++]);
    for (int array = 0; array < arrays; ++array) {
        const int type = quint8(configuration[at]) & 0x3f;
        const int units = quint8(configuration[at + 1]) << 8 | quint8(configuration[at + 2]);
        at += 3;
        for (int unit = 0; unit < units; ++unit) {
            const int length = quint8(configuration[at]) << 8 | quint8(configuration[at + 1]);
            if (type == 33)
                return configuration.mid(at + 2, length);
            at += 2 + length;
        }
    }
    return {};
}

// A HEIF picture of 64 x 64 (a grid of one tile) made of the HEVC configuration and the data of a
// picture of 64 x 64 that `change` may change; empty without an encoder.
inline QByteArray heifOf64(const QTemporaryDir& folder, const std::function<void(QByteArray& configuration, QByteArray& data)>& change)
{
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(QColor(40, 90, 160));
    QFile file(writeHeic(tile, folder.filePath(QStringLiteral("64.heic"))));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray heic = file.readAll();
    QByteArray configuration = boxIn(heic, "hvcC"), data = boxIn(heic, "mdat", true);
    change(configuration, data);
    return heifGrid(configuration + box("mdat", data), 64, 1, 1);
}

// The parameter sets of an HEVC configuration (an hvcC box), each its NAL unit, in order.
inline QList<QByteArray> parameterSetsIn(const QByteArray& configuration)
{
    QList<QByteArray> sets;
    qsizetype at = 8 + 22;
    const int arrays = quint8(configuration[at++]);
    for (int array = 0; array < arrays; ++array) {
        const int units = quint8(configuration[at + 1]) << 8 | quint8(configuration[at + 2]);
        at += 3;
        for (int unit = 0; unit < units; ++unit) {
            const int length = quint8(configuration[at]) << 8 | quint8(configuration[at + 1]);
            sets.append(configuration.mid(at + 2, length));
            at += 2 + length;
        }
    }
    return sets;
}

// The HEVC configuration `configuration` with its sequence parameter set coding pictures of
// `side` x `side`, and nothing else changed.
inline QByteArray configurationOfSide(const QByteArray& configuration, quint32 side)
{
    const QByteArray sps = parameterSetIn(configuration);
    const QByteArray larger = parameterSetOfSide(sps, side);
    const qsizetype at = configuration.indexOf(sps);
    QByteArray changed = configuration;
    changed.replace(at - 2, 2 + sps.size(), be(quint32(larger.size()), 2) + larger);
    return be(quint32(changed.size()), 4) + changed.mid(4);
}

// Changes to a configuration and the data it configures (see heifOf64) that code pictures of
// `side` x `side`: in the parameter sets of the configuration, or in those of the data alone (the
// configuration then holds none).
inline std::function<void(QByteArray&, QByteArray&)> codingInTheConfiguration(quint32 side)
{
    return [side](QByteArray& configuration, QByteArray&) { configuration = configurationOfSide(configuration, side); };
}
inline std::function<void(QByteArray&, QByteArray&)> codingInTheDataAlone(quint32 side)
{
    return [side](QByteArray& configuration, QByteArray& data) {
        QByteArray units;
        for (const QByteArray& set : parameterSetsIn(configurationOfSide(configuration, side)))
            units += be(quint32(set.size()), 4) + set;
        data.prepend(units);
        // The header of 22 bytes, and no arrays of parameter sets.
        configuration = box("hvcC", configuration.mid(8, 22) + be(0, 1));
    };
}
// The same of 16384 x 16384.
inline void codeMoreInTheConfiguration(QByteArray& configuration, QByteArray& data)
{
    codingInTheConfiguration(16384)(configuration, data);
}
inline void codeMoreInTheDataAlone(QByteArray& configuration, QByteArray& data)
{
    codingInTheDataAlone(16384)(configuration, data);
}

// The names of the types an auxiliary image that is an alpha goes by: MPEG-B's (as MIAF names it),
// HEVC's and AVC's.
inline constexpr char alphaOfMpegB[] = "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha";
inline constexpr char alphaOfHevc[] = "urn:mpeg:hevc:2015:auxid:1";
inline constexpr char alphaOfAvc[] = "urn:mpeg:avc:2015:auxid:1";

// A HEIF picture of 64 x 64 with an alpha of its own (an auxiliary image whose type is `alphaType`),
// both coded as the same picture of 64 x 64, whose configuration and data `changeAlpha` may change
// for the alpha alone; empty without an encoder.
inline QByteArray heifOf64WithAlpha(const QTemporaryDir& folder,
                                    const std::function<void(QByteArray& configuration, QByteArray& data)>& changeAlpha,
                                    const char* alphaType = alphaOfMpegB)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QFile file(writeHeic(picture, folder.filePath(QStringLiteral("alpha-64.heic"))));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray heic = file.readAll();
    const QByteArray configuration = boxIn(heic, "hvcC"), data = boxIn(heic, "mdat", true);
    QByteArray alphaConfiguration = configuration, alphaData = data;
    changeAlpha(alphaConfiguration, alphaData);
    const auto infe = [](int id) { return fullBox("infe", 2, be(quint32(id), 2) + be(0, 2) + QByteArray("hvc1") + QByteArray(1, '\0')); };
    // Properties 1 to 4: the picture's configuration, the size, the alpha's configuration and its
    // type. Item 1, the picture, has 1 and 2; item 2, its alpha, 3, 2 and 4.
    const QByteArray properties = configuration + fullBox("ispe", 0, be(64, 4) + be(64, 4)) + alphaConfiguration
        + fullBox("auxC", 0, QByteArray(alphaType) + QByteArray(1, '\0'));
    const QByteArray associations = be(2, 4) + be(1, 2) + be(2, 1) + be(0x81, 1) + be(2, 1) + be(2, 2) + be(3, 1)
        + be(0x83, 1) + be(2, 1) + be(0x84, 1);
    const auto meta = [&](quint32 dataStart) {
        const QByteArray locations = be(0x44, 1) + be(0, 1) + be(2, 2) + be(1, 2) + be(0, 2) + be(1, 2) + be(dataStart, 4)
            + be(quint32(data.size()), 4) + be(2, 2) + be(0, 2) + be(1, 2) + be(dataStart + quint32(data.size()), 4)
            + be(quint32(alphaData.size()), 4);
        return fullBox("meta", 0,
                       fullBox("hdlr", 0, be(0, 4) + QByteArray("pict") + QByteArray(13, '\0')) + fullBox("pitm", 0, be(1, 2))
                           + fullBox("iloc", 0, locations) + fullBox("iinf", 0, be(2, 2) + infe(1) + infe(2))
                           + fullBox("iref", 0, box("auxl", be(2, 2) + be(1, 2) + be(1, 2)))
                           + box("iprp", box("ipco", properties) + fullBox("ipma", 0, associations)));
    };
    const QByteArray ftyp = box("ftyp", QByteArray("heic") + be(0, 4) + QByteArray("mif1heic"));
    const quint32 dataStart = quint32(ftyp.size() + meta(0).size() + 8);
    return ftyp + meta(dataStart) + box("mdat", data + alphaData);
}

// A HEIF file built item by item: each item its id, its type ("hvc1", "grid", "iovl", "iden"), its
// own properties (whole boxes: hvcC, ispe, auxC, irot) and its data; the references between them
// ("dimg", "auxl", "thmb"), each from one item to others.
struct HeifItem {
    quint32 id = 0;
    QByteArray type;
    QList<QByteArray> properties;
    QByteArray data;
};
struct HeifReference {
    QByteArray type;
    quint32 from = 0;
    QList<quint32> to;
};

inline QByteArray heifOfItems(const QList<HeifItem>& items, const QList<HeifReference>& references, quint32 primary,
                              const QByteArray& brand = "heic")
{
    QByteArray properties, associations, infos, referring;
    int index = 0;
    for (const HeifItem& item : items) {
        infos += fullBox("infe", 2, be(item.id, 2) + be(0, 2) + item.type + QByteArray(1, '\0'));
        associations += be(item.id, 2) + be(quint32(item.properties.size()), 1);
        for (const QByteArray& property : item.properties) {
            properties += property;
            // Indices of 15 bits, each property marked essential.
            associations += be(0x8000 | quint32(++index), 2);
        }
    }
    for (const HeifReference& reference : references) {
        QByteArray to;
        for (const quint32 id : reference.to)
            to += be(id, 2);
        referring += box(reference.type.constData(), be(reference.from, 2) + be(quint32(reference.to.size()), 2) + to);
    }
    const auto meta = [&](quint32 dataStart) {
        // An item of no data (an identity) has a place of no extents.
        QByteArray locations = be(0x44, 1) + be(0, 1) + be(quint32(items.size()), 2);
        quint32 at = dataStart;
        for (const HeifItem& item : items) {
            locations += be(item.id, 2) + be(0, 2);
            if (item.data.isEmpty()) {
                locations += be(0, 2);
                continue;
            }
            locations += be(1, 2) + be(at, 4) + be(quint32(item.data.size()), 4);
            at += quint32(item.data.size());
        }
        return fullBox("meta", 0,
                       fullBox("hdlr", 0, be(0, 4) + QByteArray("pict") + QByteArray(13, '\0')) + fullBox("pitm", 0, be(primary, 2))
                           + fullBox("iloc", 0, locations) + fullBox("iinf", 0, be(quint32(items.size()), 2) + infos)
                           + (references.isEmpty() ? QByteArray() : fullBox("iref", 0, referring))
                           + box("iprp", box("ipco", properties)
                                         + box("ipma", be(0, 1) + be(1, 3) + be(quint32(items.size()), 4) + associations)));
    };
    const QByteArray ftyp = box("ftyp", brand + be(0, 4) + QByteArray("mif1") + brand);
    const quint32 dataStart = quint32(ftyp.size() + meta(0).size() + 8);
    QByteArray payload;
    for (const HeifItem& item : items)
        payload += item.data;
    return ftyp + meta(dataStart) + box("mdat", payload);
}

// The properties of an item's declared size and of an auxiliary image's type.
inline QByteArray ispeOf(const QSize& size)
{
    return fullBox("ispe", 0, be(quint32(size.width()), 4) + be(quint32(size.height()), 4));
}
inline QByteArray auxiliaryTypeOf(const char* type)
{
    return fullBox("auxC", 0, QByteArray(type) + QByteArray(1, '\0'));
}

// The data of a grid of `columns` x `rows` tiles making a picture of `size`, and of an overlay
// whose canvas is `canvas`, of a black background, its pictures placed at `offsets` (32-bit fields).
inline QByteArray gridDataOf(int columns, int rows, const QSize& size)
{
    return be(0, 1) + be(1, 1) + be(quint32(rows - 1), 1) + be(quint32(columns - 1), 1) + be(quint32(size.width()), 4)
        + be(quint32(size.height()), 4);
}
inline QByteArray overlayDataOf(const QSize& canvas, const QList<QPoint>& offsets)
{
    QByteArray data = be(0, 1) + be(1, 1) + be(0, 2) + be(0, 2) + be(0, 2) + be(0xffff, 2) + be(quint32(canvas.width()), 4)
        + be(quint32(canvas.height()), 4);
    for (const QPoint& offset : offsets)
        data += be(quint32(offset.x()), 4) + be(quint32(offset.y()), 4);
    return data;
}

// A picture coded in HEVC by libheif's encoder: its configuration (an hvcC box) and its data.
struct HeifCoded {
    QByteArray configuration;
    QByteArray data;
};

// `picture` coded; empty without an encoder.
inline HeifCoded heifCoded(const QTemporaryDir& folder, const QImage& picture)
{
    const QString path = writeHeic(picture, folder.filePath(QStringLiteral("coded-%1x%2.heic").arg(picture.width()).arg(picture.height())));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray heic = file.readAll();
    return {boxIn(heic, "hvcC"), boxIn(heic, "mdat", true)};
}

// A picture of `size` in one colour, coded.
inline HeifCoded heifCoded(const QTemporaryDir& folder, const QSize& size, const QColor& colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return heifCoded(folder, picture);
}

// An item of type hvc1 of `coded`, declaring `declared`, with `more` properties after.
inline HeifItem heifCodedItem(quint32 id, const HeifCoded& coded, const QSize& declared, const QList<QByteArray>& more = {})
{
    return {id, "hvc1", QList<QByteArray>{coded.configuration, ispeOf(declared)} + more, coded.data};
}

// The names of the types of a depth map, as HEVC names it, and of one maker's HDR gain map.
inline constexpr char depthOfHevc[] = "urn:mpeg:hevc:2015:auxid:2";
inline constexpr char gainMapOfApple[] = "urn:com:apple:photo:2020:aux:hdrgainmap";

// What phones store beside a photo, each an item of its own coded at its size and of a grey: an
// auxiliary image of a type (a depth map, a gain map), or where it names none a thumbnail. Where
// `codedSide` is given, its configuration codes pictures of that side square instead; where
// `turned`, it is turned a quarter (irot).
struct HeifBeside {
    QSize size;
    const char* auxiliaryType = nullptr;
    quint32 codedSide = 0;
    bool turned = false;
};

// How a phone's photo is stored: a grid of tiles of 512 pixels, or one coded picture; turned a
// quarter (its stored picture then lies on its side, of `size` transposed).
enum class HeifPhotoShape { grid, single, turnedGrid };

// A photo of `size` in four quarters of `colours` (top left, top right, bottom left, bottom right)
// as phones store one, with the items `beside` it; empty without an encoder. A grid's tiles are
// four of the quarters' colours named again and again.
inline QByteArray heifPhoto(const QTemporaryDir& folder, const QSize& size, const QColor (&colours)[4],
                            const QList<HeifBeside>& beside, HeifPhotoShape shape = HeifPhotoShape::grid)
{
    constexpr int side = 512;
    const bool turned = shape == HeifPhotoShape::turnedGrid;
    const QSize stored = turned ? size.transposed() : size;
    QList<HeifItem> items;
    QList<HeifReference> references;
    // The photo is item 1; what it is made of follows, then what is beside it.
    QList<QByteArray> photoProperties{ispeOf(stored)};
    if (turned)
        photoProperties.append(box("irot", be(1, 1)));
    // The quarter of the upright photo a point of it falls in.
    const auto quarterAt = [&](int x, int y) { return (y < size.height() / 2 ? 0 : 2) + (x < size.width() / 2 ? 0 : 1); };
    if (shape == HeifPhotoShape::single) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = colours[quarterAt(x, y)].rgb();
        }
        const HeifCoded coded = heifCoded(folder, picture);
        if (coded.data.isEmpty())
            return {};
        items.append(heifCodedItem(1, coded, size));
    } else {
        QList<HeifCoded> tiles;
        for (const QColor& colour : colours) {
            tiles.append(heifCoded(folder, QSize(side, side), colour));
            if (tiles.last().data.isEmpty())
                return {};
        }
        const int columns = (stored.width() + side - 1) / side, rows = (stored.height() + side - 1) / side;
        items.append({1, "grid", photoProperties, gridDataOf(columns, rows, stored)});
        for (int i = 0; i < 4; ++i)
            items.append(heifCodedItem(quint32(2 + i), tiles[i], QSize(side, side)));
        // Each place's tile, by the quarter its middle shows in: turned a quarter anticlockwise on
        // showing, the stored picture's top is the photo's left.
        HeifReference tiling{"dimg", 1, {}};
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const int x = std::min(column * side + side / 2, stored.width() - 1);
                const int y = std::min(row * side + side / 2, stored.height() - 1);
                tiling.to.append(quint32(2 + (turned ? quarterAt(y, stored.width() - 1 - x) : quarterAt(x, y))));
            }
        }
        references.append(tiling);
    }
    quint32 id = 10;
    for (const HeifBeside& each : beside) {
        HeifCoded coded = heifCoded(folder, each.size, QColor(128, 128, 128));
        if (coded.data.isEmpty())
            return {};
        if (each.codedSide > 0)
            coded.configuration = configurationOfSide(coded.configuration, each.codedSide);
        QList<QByteArray> more;
        if (each.auxiliaryType)
            more.append(auxiliaryTypeOf(each.auxiliaryType));
        if (each.turned)
            more.append(box("irot", be(1, 1)));
        items.append(heifCodedItem(id, coded, each.size, more));
        references.append({each.auxiliaryType ? "auxl" : "thmb", id, {1}});
        ++id;
    }
    return heifOfItems(items, references, 1);
}

// An overlay (iovl) declaring `declared` whose canvas is `canvas`, over one coded picture of 64 x 64
// at its top left, whose configuration and data `change` may change (see heifOf64); empty without an
// encoder. Where `identity`, the primary item is an identity (iden) of the overlay: a chain of
// derived items.
inline QByteArray heifOverlay(const QTemporaryDir& folder, const QSize& declared, const QSize& canvas,
                              const std::function<void(QByteArray& configuration, QByteArray& data)>& change = {},
                              bool identity = false)
{
    HeifCoded coded = heifCoded(folder, QSize(64, 64), QColor(40, 90, 160));
    if (coded.data.isEmpty())
        return {};
    if (change)
        change(coded.configuration, coded.data);
    QList<HeifItem> items{{1, "iovl", {ispeOf(declared)}, overlayDataOf(canvas, {QPoint(0, 0)})},
                          heifCodedItem(2, coded, QSize(64, 64))};
    QList<HeifReference> references{{"dimg", 1, {2}}};
    if (identity) {
        items.prepend({3, "iden", {ispeOf(declared)}, {}});
        references.append({"dimg", 3, {1}});
    }
    return heifOfItems(items, references, identity ? 3 : 1);
}

// A number as AV1 writes an OBU's size (leb128): seven bits a byte, the lowest first.
inline QByteArray leb128(quint64 value)
{
    QByteArray out;
    do {
        const quint8 low = quint8(value & 0x7f);
        value >>= 7;
        out.append(char(low | (value ? 0x80 : 0)));
    } while (value);
    return out;
}

// The AV1 sequence header `header` (the payload of its OBU) letting its frames be coded at most at
// `size` instead, in as many bits as that takes, and nothing else changed.
inline QByteArray sequenceHeaderOfSize(const QByteArray& header, const QSize& size)
{
    qsizetype at = 0;
    const auto bit = [&](qsizetype i) { return (quint8(header[i / 8]) >> (7 - i % 8)) & 1; };
    const auto read = [&](int count) {
        quint32 value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | quint32(bit(at++));
        return value;
    };
    // The profile, a still picture, then the level of a reduced header, or the timing and the
    // operating points of a full one.
    read(4);
    if (read(1)) {
        read(5);
    } else {
        bool decoderModel = false;
        int delayBits = 0;
        if (read(1)) {
            read(32);
            read(32);
            if (read(1)) {
                int zeros = 0;
                while (!read(1))
                    ++zeros;
                read(zeros);
            }
            decoderModel = read(1);
            if (decoderModel) {
                delayBits = int(read(5)) + 1;
                read(32);
                read(10);
            }
        }
        const bool displayDelay = read(1);
        const int points = int(read(5)) + 1;
        for (int point = 0; point < points; ++point) {
            read(12);
            if (read(5) > 7)
                read(1);
            if (decoderModel && read(1))
                read(2 * delayBits + 1);
            if (displayDelay && read(1))
                read(4);
        }
    }
    const qsizetype sizeStarts = at;
    const int widthBits = int(read(4)) + 1, heightBits = int(read(4)) + 1;
    read(widthBits);
    read(heightBits);
    const qsizetype sizeEnds = at;
    qsizetype stop = header.size() * 8 - 1;
    while (bit(stop) == 0)
        --stop;
    QList<bool> bits;
    const auto append = [&](quint32 value, int count) {
        for (int b = count - 1; b >= 0; --b)
            bits.append((value >> b) & 1);
    };
    for (qsizetype i = 0; i < sizeStarts; ++i)
        bits.append(bit(i));
    const auto bitsFor = [](int side) { return std::max(1, 32 - int(qCountLeadingZeroBits(quint32(side - 1)))); };
    append(quint32(bitsFor(size.width()) - 1), 4);
    append(quint32(bitsFor(size.height()) - 1), 4);
    append(quint32(size.width() - 1), bitsFor(size.width()));
    append(quint32(size.height() - 1), bitsFor(size.height()));
    for (qsizetype i = sizeEnds; i < stop; ++i)
        bits.append(bit(i));
    return bytesEndingIn1(bits);
}

// The OBUs `obus`, each with its size, with every sequence header among them letting its frames be
// coded at most at `size`; where `sequenceHeadersAlone`, only those.
inline QByteArray obusCoding(const QByteArray& obus, const QSize& size, bool sequenceHeadersAlone = false)
{
    QByteArray out;
    qsizetype at = 0;
    while (at < obus.size()) {
        const quint8 header = quint8(obus[at]);
        const qsizetype headerBytes = header & 4 ? 2 : 1;
        qsizetype past = at + headerBytes;
        quint64 length = 0;
        for (int shift = 0;; shift += 7) {
            const quint8 byte = quint8(obus[past++]);
            length |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        QByteArray payload = obus.mid(past, qsizetype(length));
        const bool sequenceHeader = (header >> 3 & 15) == 1;
        if (sequenceHeader)
            payload = sequenceHeaderOfSize(payload, size);
        if (sequenceHeader || !sequenceHeadersAlone)
            out += obus.mid(at, headerBytes) + leb128(quint64(payload.size())) + payload;
        at = past + qsizetype(length);
    }
    return out;
}

// Where an AV1 picture's sequence header codes more than it declares: in its data, where libheif's
// encoder writes it, or in a copy of it among its configuration's OBUs, its data left as it is.
enum class Av1SequenceHeader { inTheData, inTheConfiguration };

// An AVIF declaring 64 x 64 (an item of type av01 of a picture of 64 x 64, coded by libheif's AV1
// encoder), whose sequence header lets its frames be coded at `coded`; empty without an AV1 encoder.
inline QByteArray avifOf64Coding(const QTemporaryDir& folder, const QSize& coded,
                                 Av1SequenceHeader where = Av1SequenceHeader::inTheData)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QFile file(writeHeic(picture, folder.filePath(QStringLiteral("64.avif")), heif_compression_AV1));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray avif = file.readAll();
    const QByteArray configuration = boxIn(avif, "av1C", true), data = boxIn(avif, "mdat", true);
    const bool inTheData = where == Av1SequenceHeader::inTheData;
    const QByteArray configured = box("av1C", configuration.first(4) + obusCoding(configuration.mid(4), coded)
                                                  + (inTheData ? QByteArray() : obusCoding(data, coded, true)));
    return heifOfItems({{1, "av01", {configured, ispeOf(QSize(64, 64))}, inTheData ? obusCoding(data, coded) : data}}, {}, 1,
                       "avif");
}

} // namespace ovrin::test
