#include "pictures/HeifReader.h"

#include "pictures/PictureShrinker.h"
#include "pictures/SingleThreadedCodecs.h"
#include "platform/Log.h"
#include "platform/OnDemandLibrary.h"

#include <QByteArrayView>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include <libheif/heif.h>

namespace ovrin {

namespace {

// libheif is opened on first use: linked, it and its codecs would be loaded at every start.
struct LibHeif {
    OnDemandLibrary library{OVRIN_LIBHEIF_SONAME};
    OVRIN_ON_DEMAND_FUNCTION(library, heif_init);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_check_filetype);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_alloc);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_free);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_set_max_decoding_threads);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_read_from_reader);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_get_primary_image_handle);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_get_primary_image_ID);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_get_image_handle);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_release);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_height);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_ispe_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_ispe_height);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_luma_bits_per_pixel);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_has_alpha_channel);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_number_of_auxiliary_images);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_list_of_auxiliary_image_IDs);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_nclx_color_profile);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_decoding_options_alloc);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_decoding_options_free);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_decode_image);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_release);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_colorspace);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_chroma_format);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_has_channel);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_height);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_bits_per_pixel);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_bits_per_pixel_range);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_plane_readonly);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_is_premultiplied_alpha);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_nclx_color_profile);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_nclx_color_profile_free);
};

// None when the library cannot be opened: HEIF pictures then do not decode, which is said
// once, with the reason.
const LibHeif* libheif()
{
    static const LibHeif* const usable = []() -> const LibHeif* {
        static const LibHeif loaded;
        QString why = loaded.library.errorString();
        if (loaded.library.isComplete()) {
            // Its decoding plugins are loaded with it, where it has any: a decoder opens no file after.
            const heif_error started = loaded.heif_init(nullptr);
            if (started.code == heif_error_Ok)
                return &loaded;
            why = QString::fromUtf8(started.message);
        }
        qCWarning(logPictures).noquote() << QStringLiteral("HEIC pictures cannot be read: %1").arg(why);
        return nullptr;
    }();
    return usable;
}

quint64 bigEndian(QByteArrayView bytes, qsizetype at, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// The most bytes of a meta box read: far more than the boxes that describe a photo take (a few
// kilobytes; a grid of hundreds of tiles some tens).
constexpr qint64 kMostMetaBytes = qint64(16) << 20;

// The first top-level box of `type` in the ISO base media file on `device`, its header included,
// read from the device alone (the rest of the file is not read); empty where there is none or it
// is past kMostMetaBytes. The device is left at its start.
QByteArray topLevelBox(QIODevice* device, QByteArrayView type)
{
    QByteArray found;
    qint64 at = 0;
    while (device->seek(at)) {
        const QByteArray header = device->read(16);
        if (header.size() < 8)
            break;
        quint64 size = bigEndian(header, 0, 4);
        if (size == 1 && header.size() == 16)
            size = bigEndian(header, 8, 8);
        else if (size == 0)
            size = quint64(std::max<qint64>(0, device->size() - at));
        if (size < 8)
            break;
        if (QByteArrayView(header).sliced(4, 4) == type) {
            if (size <= quint64(kMostMetaBytes) && device->seek(at))
                found = device->read(qint64(size));
            break;
        }
        if (size > quint64(std::numeric_limits<qint64>::max() - at))
            break;
        at += qint64(size);
    }
    device->seek(0);
    return found;
}

// The bits of an HEVC parameter set, its emulation prevention bytes taken out, or of an AV1
// sequence header, which has none; read in order.
class Bits {
public:
    enum Escaping { escaped, plain };
    Bits(QByteArrayView bytes, Escaping escaping)
    {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (escaping == escaped && i >= 2 && bytes[i] == 3 && bytes[i - 1] == 0 && bytes[i - 2] == 0
                && m_bytes.endsWith(QByteArray(2, '\0')))
                continue;
            m_bytes.append(bytes[i]);
        }
    }
    bool ended() const { return m_at > m_bytes.size() * 8; }
    quint32 bits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i, ++m_at) {
            const int bit = m_at < m_bytes.size() * 8 ? (quint8(m_bytes[m_at / 8]) >> (7 - m_at % 8)) & 1 : 0;
            value = value << 1 | quint32(bit);
        }
        return value;
    }
    void skip(qint64 count) { m_at += count; }
    // An unsigned number of Exp-Golomb code; past 32 bits, what no parameter set holds.
    quint32 number()
    {
        int zeros = 0;
        while (!ended() && bits(1) == 0)
            if (++zeros > 31)
                return std::numeric_limits<quint32>::max();
        return (quint32(1) << zeros) - 1 + bits(zeros);
    }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// How many first bytes of a sequence parameter set hold its size, whatever its sub-layers: only
// these are read, however long the parameter set says it is.
constexpr qsizetype kSizeBytes = 256;

// The size an HEVC sequence parameter set (a NAL unit of type 33) codes its pictures at, each side
// held to the most an int holds; none where it does not read (no decoder takes it).
std::optional<QSize> codedSizeOf(QByteArrayView sps)
{
    Bits bits(sps.first(std::min(sps.size(), kSizeBytes)).sliced(std::min<qsizetype>(2, sps.size())), Bits::escaped);
    bits.skip(4);
    const int subLayers = int(bits.bits(3));
    bits.skip(1);
    // The profile, tier and level: the general ones, then each sub-layer's that is present.
    bits.skip(96);
    bool profile[8] = {}, level[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profile[i] = bits.bits(1);
        level[i] = bits.bits(1);
    }
    if (subLayers > 0)
        bits.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
    bits.number();
    if (bits.number() == 3)
        bits.skip(1);
    const quint32 width = bits.number(), height = bits.number();
    if (bits.ended() || width == 0 || height == 0)
        return std::nullopt;
    const auto side = [](quint32 coded) { return int(std::min<quint32>(coded, std::numeric_limits<int>::max())); };
    return QSize(side(width), side(height));
}

// How many first bytes of an AV1 sequence header hold its largest frame's size, whatever its
// operating points: only these are read.
constexpr qsizetype kSequenceHeaderSizeBytes = 1024;

// The largest size an AV1 sequence header (the payload of an OBU of type 1) lets its frames be coded
// at (max_frame_width_minus_1, max_frame_height_minus_1); none where it does not read.
std::optional<QSize> codedSizeOfSequenceHeader(QByteArrayView header)
{
    Bits bits(header.first(std::min(header.size(), kSequenceHeaderSizeBytes)), Bits::plain);
    // The profile and whether it is a still picture.
    bits.skip(4);
    if (bits.bits(1)) {
        // A reduced header: the level alone.
        bits.skip(5);
    } else {
        bool decoderModel = false;
        int delayBits = 0;
        if (bits.bits(1)) {
            // The timing: the tick and its scale, and where pictures come at equal intervals, the
            // ticks of one.
            bits.skip(64);
            if (bits.bits(1))
                bits.number();
            decoderModel = bits.bits(1);
            if (decoderModel) {
                delayBits = int(bits.bits(5)) + 1;
                bits.skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.bits(1);
        const int points = int(bits.bits(5)) + 1;
        for (int point = 0; point < points && !bits.ended(); ++point) {
            bits.skip(12);
            if (bits.bits(5) > 7)
                bits.skip(1);
            if (decoderModel && bits.bits(1))
                bits.skip(2 * delayBits + 1);
            if (displayDelay && bits.bits(1))
                bits.skip(4);
        }
    }
    const int widthBits = int(bits.bits(4)) + 1, heightBits = int(bits.bits(4)) + 1;
    const quint32 width = bits.bits(widthBits) + 1, height = bits.bits(heightBits) + 1;
    if (bits.ended())
        return std::nullopt;
    return QSize(int(width), int(height));
}

// `largest` grown to `size`; a size that does not read leaves none, which is past any.
void grow(std::optional<QSize>& largest, const std::optional<QSize>& size)
{
    largest = largest && size ? std::optional<QSize>(largest->expandedTo(*size)) : std::nullopt;
}

// The boxes of an ISO base media file's data, each its type and its payload.
struct Box {
    QByteArrayView type;
    QByteArrayView payload;
};
QList<Box> boxesIn(QByteArrayView data)
{
    QList<Box> boxes;
    qsizetype at = 0;
    while (at + 8 <= data.size()) {
        quint64 size = bigEndian(data, at, 4);
        qsizetype header = 8;
        if (size == 1 && at + 16 <= data.size()) {
            size = bigEndian(data, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(data.size() - at);
        }
        if (size < quint64(header) || size > quint64(data.size() - at))
            break;
        boxes.append({data.sliced(at + 4, 4), data.sliced(at + header, qsizetype(size) - header)});
        at += qsizetype(size);
    }
    return boxes;
}

// The reads of fields of a box, each of a count of bytes, big-endian; past its end, zeros, and
// the reads no longer good.
class Fields {
public:
    explicit Fields(QByteArrayView data) : m_data(data) {}
    quint64 take(int count)
    {
        if (count < 0 || count > 8 || count > m_data.size() - m_at) {
            m_good = false;
            m_at = m_data.size();
            return 0;
        }
        const quint64 value = bigEndian(m_data, m_at, count);
        m_at += count;
        return value;
    }
    void skip(qsizetype count)
    {
        if (count > m_data.size() - m_at)
            m_good = false;
        m_at = std::min(m_data.size(), m_at + count);
    }
    bool isGood() const { return m_good; }
    QByteArrayView rest() const { return m_data.sliced(m_at); }

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_good = true;
};

// The sizes the AV1 sequence headers among OBUs code, read from them as they come in pieces: each
// OBU's header (a byte, and one more where it has an extension), its size where it has one (leb128),
// then its payload; one without a size runs to the end. Only a sequence header's first bytes are
// kept; the rest is passed over.
class ObuSizes {
public:
    void add(QByteArrayView data)
    {
        while (!data.isEmpty()) {
            const quint8 byte = quint8(data[0]);
            switch (m_part) {
            case Part::header:
                m_sequenceHeader = (byte >> 3 & 15) == 1;
                m_sized = byte & 2;
                m_unit.clear();
                m_left = 0;
                m_sizeBytes = 0;
                startSizeOrPayload(byte & 4 ? Part::extension : Part::size);
                data = data.sliced(1);
                continue;
            case Part::extension:
                startSizeOrPayload(Part::size);
                data = data.sliced(1);
                continue;
            case Part::size:
                if (m_sizeBytes < 8)
                    m_left |= quint64(byte & 0x7f) << (7 * m_sizeBytes);
                ++m_sizeBytes;
                data = data.sliced(1);
                if (!(byte & 0x80)) {
                    m_part = Part::payload;
                    if (m_left == 0)
                        endUnit();
                }
                continue;
            case Part::payload: {
                const qsizetype taken = qsizetype(std::min<quint64>(m_left, quint64(data.size())));
                if (m_sequenceHeader && m_unit.size() < kSequenceHeaderSizeBytes)
                    m_unit.append(data.first(std::min(taken, kSequenceHeaderSizeBytes - m_unit.size())));
                data = data.sliced(taken);
                m_left -= quint64(taken);
                if (m_left == 0)
                    endUnit();
            }
            }
        }
    }
    // The largest, once all is read: a sequence header the data ends within is read as far as it goes.
    std::optional<QSize> largest() const
    {
        std::optional<QSize> largest = m_largest;
        if (m_part == Part::payload && m_sequenceHeader)
            grow(largest, codedSizeOfSequenceHeader(m_unit));
        return largest;
    }

private:
    enum class Part { header, extension, size, payload };
    void startSizeOrPayload(Part next)
    {
        if (next == Part::size && !m_sized) {
            next = Part::payload;
            m_left = std::numeric_limits<quint64>::max();
        }
        m_part = next;
    }
    void endUnit()
    {
        if (m_sequenceHeader)
            grow(m_largest, codedSizeOfSequenceHeader(m_unit));
        m_part = Part::header;
    }

    Part m_part = Part::header;
    bool m_sequenceHeader = false;
    bool m_sized = false;
    int m_sizeBytes = 0;
    quint64 m_left = 0;
    QByteArray m_unit;
    std::optional<QSize> m_largest = QSize(0, 0);
};

// The largest width and height an HEVC configuration (an hvcC box's payload) codes its pictures
// at, from its sequence parameter sets (none coded where it holds none); none where one does not read.
std::optional<QSize> codedSizeOfConfiguration(QByteArrayView configuration)
{
    std::optional<QSize> largest = QSize(0, 0);
    Fields fields(configuration);
    fields.skip(22);
    const int arrays = int(fields.take(1));
    for (int array = 0; array < arrays && fields.isGood(); ++array) {
        const int type = int(fields.take(1)) & 0x3f;
        const int units = int(fields.take(2));
        for (int unit = 0; unit < units && fields.isGood(); ++unit) {
            const qsizetype length = qsizetype(fields.take(2));
            const QByteArrayView rest = fields.rest();
            if (!fields.isGood() || length > rest.size())
                return largest;
            if (type == 33)
                grow(largest, codedSizeOf(rest.first(length)));
            fields.skip(length);
        }
    }
    return largest;
}

// What the meta box says of its items, read from its boxes' structure (never by searching its
// bytes): their types (iinf), the properties (ipco), which of them each item has (ipma), where its
// data is (iloc), and what each is made of and has beside it (iref).
struct MetaItems {
    struct Property {
        QByteArrayView type;
        QByteArrayView payload;
    };
    struct Extent {
        quint64 offset = 0;
        quint64 length = 0;
    };
    // Where an item's data is: in the file (0), or in the meta box's own data box, idat (1).
    struct Place {
        int construction = 0;
        QList<Extent> extents;
    };
    QList<Property> properties;
    QHash<quint32, QList<int>> associations;
    QHash<quint32, Place> places;
    QByteArrayView idat;
    QHash<quint32, QByteArrayView> types;
    // The items each item is derived from ("dimg": a grid's tiles in order, what an overlay places),
    // and its auxiliary images (those whose "auxl" names it: an alpha, a depth map, a gain map).
    QHash<quint32, QList<quint32>> derivedFrom;
    QHash<quint32, QList<quint32>> auxiliaries;

    bool isOfType(quint32 item, QByteArrayView type) const { return types.value(item) == type; }

    // The property of `type` that `item` has; empty where it has none.
    QByteArrayView propertyOf(quint32 item, QByteArrayView type) const
    {
        for (const int index : associations.value(item)) {
            if (index >= 1 && index <= properties.size() && properties[index - 1].type == type)
                return properties[index - 1].payload;
        }
        return {};
    }

    // Whether `item` has a property of `type`, whatever it holds.
    bool hasProperty(quint32 item, QByteArrayView type) const
    {
        for (const int index : associations.value(item)) {
            if (index >= 1 && index <= properties.size() && properties[index - 1].type == type)
                return true;
        }
        return false;
    }

    // The HEVC and the AV1 configurations of `item` (hvcC, av1C); empty where it has none.
    QByteArrayView hevcConfigurationOf(quint32 item) const { return propertyOf(item, "hvcC"); }
    QByteArrayView av1ConfigurationOf(quint32 item) const { return propertyOf(item, "av1C"); }
    // Whether `item` is coded by either codec: its configurations and its data tell what it codes.
    bool isCoded(quint32 item) const { return !hevcConfigurationOf(item).isEmpty() || !av1ConfigurationOf(item).isEmpty(); }

    // The size `item` declares (its "ispe"); empty where it declares none.
    QSize declaredSizeOf(quint32 item) const
    {
        Fields fields(propertyOf(item, "ispe"));
        fields.skip(4);
        const quint64 width = fields.take(4), height = fields.take(4);
        if (!fields.isGood() || width == 0 || height == 0)
            return {};
        return QSize(int(std::min<quint64>(width, std::numeric_limits<int>::max())),
                     int(std::min<quint64>(height, std::numeric_limits<int>::max())));
    }
};

// The children of the meta box (its version and flags passed over); none where it is no meta box.
QList<Box> metaChildren(QByteArrayView meta)
{
    const QList<Box> top = boxesIn(meta);
    if (top.isEmpty() || top.first().type != QByteArrayView("meta") || top.first().payload.size() < 4)
        return {};
    return boxesIn(top.first().payload.sliced(4));
}

// None where the boxes that place the items do not read.
std::optional<MetaItems> itemsOf(QByteArrayView meta)
{
    MetaItems items;
    for (const Box& box : metaChildren(meta)) {
        if (box.type == QByteArrayView("idat")) {
            items.idat = box.payload;
        } else if (box.type == QByteArrayView("iinf") && box.payload.size() >= 6) {
            const qsizetype entries = box.payload[0] == 0 ? 6 : 8;
            for (const Box& entry : boxesIn(box.payload.sliced(std::min(entries, box.payload.size())))) {
                const QByteArrayView infe = entry.payload;
                const int version = infe.isEmpty() ? 0 : quint8(infe[0]);
                const int idBytes = version == 2 ? 2 : 4;
                if (entry.type == QByteArrayView("infe") && version >= 2 && infe.size() >= 4 + idBytes + 2 + 4)
                    items.types.insert(quint32(bigEndian(infe, 4, idBytes)), infe.sliced(4 + idBytes + 2, 4));
            }
        } else if (box.type == QByteArrayView("iref") && box.payload.size() >= 4) {
            const int idBytes = box.payload[0] == 0 ? 2 : 4;
            for (const Box& reference : boxesIn(box.payload.sliced(4))) {
                const bool derived = reference.type == QByteArrayView("dimg");
                if (!derived && reference.type != QByteArrayView("auxl"))
                    continue;
                Fields fields(reference.payload);
                const auto from = quint32(fields.take(idBytes));
                const quint64 count = fields.take(2);
                for (quint64 i = 0; i < count; ++i) {
                    const auto to = quint32(fields.take(idBytes));
                    if (!fields.isGood())
                        break;
                    if (derived)
                        items.derivedFrom[from].append(to);
                    else
                        items.auxiliaries[to].append(from);
                }
            }
        } else if (box.type == QByteArrayView("iprp")) {
            for (const Box& part : boxesIn(box.payload)) {
                if (part.type == QByteArrayView("ipco")) {
                    for (const Box& property : boxesIn(part.payload))
                        items.properties.append({property.type, property.payload});
                } else if (part.type == QByteArrayView("ipma")) {
                    Fields fields(part.payload);
                    const int version = int(fields.take(1));
                    const bool wide = fields.take(3) & 1;
                    const quint64 entries = fields.take(4);
                    for (quint64 entry = 0; entry < entries && fields.isGood(); ++entry) {
                        const auto item = quint32(fields.take(version < 1 ? 2 : 4));
                        const int count = int(fields.take(1));
                        QList<int>& indices = items.associations[item];
                        for (int i = 0; i < count && fields.isGood(); ++i)
                            indices.append(wide ? int(fields.take(2) & 0x7fff) : int(fields.take(1) & 0x7f));
                    }
                }
            }
        } else if (box.type == QByteArrayView("iloc")) {
            Fields fields(box.payload);
            const int version = int(fields.take(1));
            fields.take(3);
            const int sizes = int(fields.take(1)), more = int(fields.take(1));
            const int offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = more >> 4;
            const int indexSize = version == 1 || version == 2 ? more & 15 : 0;
            const auto isSize = [](int size) { return size == 0 || size == 4 || size == 8; };
            // Extents of no bytes at all would be counted without end.
            if (!isSize(offsetSize) || !isSize(lengthSize) || !isSize(baseSize) || !isSize(indexSize)
                || offsetSize + lengthSize + indexSize == 0)
                return std::nullopt;
            const quint64 count = fields.take(version < 2 ? 2 : 4);
            for (quint64 i = 0; i < count && fields.isGood(); ++i) {
                const auto item = quint32(fields.take(version < 2 ? 2 : 4));
                MetaItems::Place place;
                if (version == 1 || version == 2)
                    place.construction = int(fields.take(2) & 15);
                fields.take(2);
                const quint64 base = fields.take(baseSize);
                const quint64 extents = fields.take(2);
                for (quint64 e = 0; e < extents && fields.isGood(); ++e) {
                    fields.take(indexSize);
                    const quint64 offset = fields.take(offsetSize);
                    place.extents.append({base + offset, fields.take(lengthSize)});
                }
                items.places.insert(item, place);
            }
            if (!fields.isGood())
                return std::nullopt;
        }
    }
    return items;
}

// The sizes the sequence parameter sets among an item's NAL units code, read from its data as it
// comes in pieces: each unit's length (of 1 to 4 bytes), then the unit. Only a parameter set's
// first bytes are kept; the rest is passed over.
class UnitSizes {
public:
    explicit UnitSizes(int lengthBytes) : m_lengthBytes(lengthBytes) {}

    void add(QByteArrayView data)
    {
        while (!data.isEmpty()) {
            if (m_left == 0) {
                m_length = m_length << 8 | quint8(data[0]);
                data = data.sliced(1);
                if (++m_lengthRead < m_lengthBytes)
                    continue;
                m_left = m_length;
                m_length = 0;
                m_lengthRead = 0;
                m_unit.clear();
                m_first = true;
                continue;
            }
            if (m_first)
                m_parameterSet = (quint8(data[0]) >> 1 & 0x3f) == 33;
            m_first = false;
            const qsizetype taken = qsizetype(std::min<quint64>(m_left, quint64(data.size())));
            if (m_parameterSet && m_unit.size() < kSizeBytes)
                m_unit.append(data.first(std::min(taken, kSizeBytes - m_unit.size())));
            data = data.sliced(taken);
            m_left -= quint64(taken);
            if (m_left == 0 && m_parameterSet)
                grow(m_largest, codedSizeOf(m_unit));
        }
    }
    std::optional<QSize> largest() const { return m_largest; }

private:
    int m_lengthBytes;
    quint64 m_length = 0;
    int m_lengthRead = 0;
    quint64 m_left = 0;
    bool m_first = false;
    bool m_parameterSet = false;
    QByteArray m_unit;
    std::optional<QSize> m_largest = QSize(0, 0);
};

// The data of `item`, from the file on `device` or the meta box's own data box, handed to `take`
// in pieces of at most `pieceBytes` from the file, in order, while it asks for more (answers true);
// false where it cannot be found, or reading it would take more than `budget` bytes, which what
// it takes is counted off.
bool readDataOf(QIODevice* device, const MetaItems& items, quint32 item, qint64& budget, qint64 pieceBytes,
                const std::function<bool(QByteArrayView)>& take)
{
    const auto place = items.places.constFind(item);
    if (place == items.places.cend())
        return false;
    const qint64 position = device->pos();
    const auto restore = qScopeGuard([&] { device->seek(position); });
    for (const MetaItems::Extent& extent : place->extents) {
        if (place->construction == 1) {
            if (extent.offset > quint64(items.idat.size()) || extent.length > quint64(items.idat.size()) - extent.offset)
                return false;
            const qsizetype length = extent.length == 0 ? items.idat.size() - qsizetype(extent.offset) : qsizetype(extent.length);
            budget -= length;
            if (budget < 0)
                return false;
            if (!take(items.idat.sliced(qsizetype(extent.offset), length)))
                return true;
            continue;
        }
        if (place->construction != 0 || extent.offset > quint64(device->size()))
            return false;
        const qint64 end = extent.length == 0 ? device->size()
                                              : qint64(std::min<quint64>(quint64(device->size()), extent.offset + extent.length));
        budget -= end - qint64(extent.offset);
        if (budget < 0 || !device->seek(qint64(extent.offset)))
            return false;
        for (qint64 at = qint64(extent.offset); at < end;) {
            const QByteArray piece = device->read(std::min(end - at, pieceBytes));
            if (piece.isEmpty())
                return false;
            if (!take(piece))
                return true;
            at += piece.size();
        }
    }
    return true;
}

// The largest size the configurations of `item` code its pictures at: the sequence parameter sets
// of its HEVC configuration, the sequence headers among the OBUs of its AV1 configuration (after
// its first four bytes); none coded where it holds none, none where one does not read.
std::optional<QSize> codedSizeOfConfigurations(const MetaItems& items, quint32 item)
{
    std::optional<QSize> largest = QSize(0, 0);
    if (const QByteArrayView hevc = items.hevcConfigurationOf(item); !hevc.isEmpty())
        grow(largest, codedSizeOfConfiguration(hevc));
    if (const QByteArrayView av1 = items.av1ConfigurationOf(item); !av1.isEmpty()) {
        ObuSizes sizes;
        sizes.add(av1.sliced(std::min<qsizetype>(4, av1.size())));
        grow(largest, sizes.largest());
    }
    return largest;
}

// The largest size the parameter sets or sequence headers in the data of the coded item `item` code
// (libheif hands the decoder these after its configuration's, and the last one read decides); none
// coded where it holds none, none where one does not read or its data cannot be read within
// `budget` (see readDataOf).
std::optional<QSize> largestCodedSizeInData(QIODevice* device, const MetaItems& items, quint32 item, qint64& budget)
{
    // An HEVC configuration too short to tell its units' lengths configures nothing: no parameter
    // sets are read.
    const QByteArrayView hevc = items.hevcConfigurationOf(item);
    std::optional<UnitSizes> units;
    if (hevc.size() >= 22)
        units.emplace(int(quint8(hevc[21]) & 3) + 1);
    std::optional<ObuSizes> obus;
    if (!items.av1ConfigurationOf(item).isEmpty())
        obus.emplace();
    if (!units && !obus)
        return QSize(0, 0);
    if (!readDataOf(device, items, item, budget, qint64(1) << 20, [&](QByteArrayView piece) {
            if (units)
                units->add(piece);
            if (obus)
                obus->add(piece);
            return true;
        }))
        return std::nullopt;
    std::optional<QSize> largest = QSize(0, 0);
    if (units)
        grow(largest, units->largest());
    if (obus)
        grow(largest, obus->largest());
    return largest;
}

// The size of the canvas that the grid or overlay `item` makes, as its data tells libheif, whatever
// the item declares: read from the data's first bytes alone. None where they do not read.
std::optional<QSize> canvasOf(QIODevice* device, const MetaItems& items, quint32 item)
{
    // A grid's version, flags, rows and columns; an overlay's version, flags and background colour.
    const qsizetype before = items.isOfType(item, "grid") ? 4 : 10;
    const qsizetype wanted = before + 8;
    QByteArray data;
    qint64 budget = device->size() + items.idat.size();
    const bool read = readDataOf(device, items, item, budget, wanted, [&](QByteArrayView piece) {
        data += piece.first(std::min(piece.size(), wanted - data.size()));
        return data.size() < wanted;
    });
    const int field = data.size() > 1 && quint8(data[1]) & 1 ? 4 : 2;
    if (!read || data.size() < before + 2 * field)
        return std::nullopt;
    const auto side = [&](qsizetype at) { return int(std::min<quint64>(bigEndian(data, at, field), std::numeric_limits<int>::max())); };
    return QSize(side(before), side(before + field));
}

// The reader libheif reads the file through, from the device: only what it asks for is read.
int64_t positionIn(void* device) { return static_cast<QIODevice*>(device)->pos(); }
int readFrom(void* data, size_t size, void* device)
{
    return static_cast<QIODevice*>(device)->read(static_cast<char*>(data), qint64(size)) == qint64(size) ? 0 : 1;
}
int seekIn(int64_t position, void* device) { return static_cast<QIODevice*>(device)->seek(position) ? 0 : 1; }
heif_reader_grow_status sizeOf(int64_t target, void* device)
{
    return target <= static_cast<QIODevice*>(device)->size() ? heif_reader_grow_status_size_reached
                                                             : heif_reader_grow_status_size_beyond_eof;
}
const heif_reader kDeviceReader{1, positionIn, readFrom, seekIn, sizeOf};

// How the coded item `item` samples its colours, as its decoder configuration tells; none where
// it has none that is read here (a derived item: a grid, an overlay, an identity).
std::optional<heif_chroma> chromaOf(const MetaItems& items, quint32 item)
{
    if (const QByteArrayView hevc = items.hevcConfigurationOf(item); hevc.size() >= 17) {
        switch (quint8(hevc[16]) & 3) {
        case 0: return heif_chroma_monochrome;
        case 1: return heif_chroma_420;
        case 2: return heif_chroma_422;
        default: return heif_chroma_444;
        }
    }
    if (const QByteArrayView av1 = items.av1ConfigurationOf(item); av1.size() >= 3) {
        const quint8 flags = quint8(av1[2]);
        if (flags & 0x10)
            return heif_chroma_monochrome;
        if (flags & 0x08)
            return flags & 0x04 ? heif_chroma_420 : heif_chroma_422;
        return heif_chroma_444;
    }
    return std::nullopt;
}

// The samples of a pixel in each chroma: 4:2:0 is a byte and a half at 8 bits.
double samplesPerPixel(heif_chroma chroma)
{
    switch (chroma) {
    case heif_chroma_monochrome: return 1;
    case heif_chroma_420: return 1.5;
    case heif_chroma_422: return 2;
    default: return 3;
    }
}

// The samples of a pixel of the planes libheif decodes `item` to: a coded item's in its own
// chroma, a derived one's (a canvas) in RGB.
double samplesOf(const MetaItems& items, quint32 item)
{
    const std::optional<heif_chroma> chroma = chromaOf(items, item);
    return chroma ? samplesPerPixel(*chroma) : 3;
}

// YCbCr to RGB by the matrix the picture names (BT.601 where it names none), in 16-bit fixed point.
struct Conversion {
    bool identity = false;
    int lumaOffset = 0;
    int luma = 1 << 16;
    int redFromCr = 0, greenFromCb = 0, greenFromCr = 0, blueFromCb = 0;

    static Conversion of(int matrix, bool fullRange)
    {
        Conversion conversion;
        conversion.identity = matrix == heif_matrix_coefficients_RGB_GBR;
        double kr = 0.299, kb = 0.114;
        switch (matrix) {
        case heif_matrix_coefficients_ITU_R_BT_709_5: kr = 0.2126, kb = 0.0722; break;
        case heif_matrix_coefficients_US_FCC_T47: kr = 0.30, kb = 0.11; break;
        case heif_matrix_coefficients_SMPTE_240M: kr = 0.212, kb = 0.087; break;
        case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
        case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance: kr = 0.2627, kb = 0.0593; break;
        default: break;
        }
        const double kg = 1 - kr - kb;
        const double chroma = fullRange ? 1 : 255.0 / 224;
        const auto fixed = [](double value) { return int(std::lround(value * 65536)); };
        conversion.lumaOffset = fullRange ? 0 : 16;
        conversion.luma = fixed(fullRange ? 1 : 255.0 / 219);
        conversion.redFromCr = fixed(2 * (1 - kr) * chroma);
        conversion.blueFromCb = fixed(2 * (1 - kb) * chroma);
        conversion.greenFromCb = fixed(-2 * kb * (1 - kb) / kg * chroma);
        conversion.greenFromCr = fixed(-2 * kr * (1 - kr) / kg * chroma);
        return conversion;
    }
};

int clamped(int value) { return std::clamp(value, 0, 255); }

// One plane of a decoded picture, its samples read as 8 bits.
struct Plane {
    const uint8_t* data = nullptr;
    int stride = 0;
    bool wide = false;
    int shift = 0;

    int at(int x, int y) const
    {
        const uint8_t* line = data + qsizetype(y) * stride;
        return wide ? std::min(255, reinterpret_cast<const uint16_t*>(line)[x] >> shift) : line[x];
    }
};

// A picture libheif decoded, read as rows of 32-bit pixels: YCbCr of any chroma, monochrome, or
// RGB in planes or interleaved, of 8 to 16 bits, with alpha or not.
class DecodedRows {
public:
    DecodedRows(const LibHeif* heif, const heif_image* image, const Conversion& conversion)
        : m_conversion(conversion)
    {
        m_colours = heif->heif_image_get_colorspace(image);
        const heif_chroma chroma = heif->heif_image_get_chroma_format(image);
        m_interleaved = chroma == heif_chroma_interleaved_RGB || chroma == heif_chroma_interleaved_RGBA;
        const heif_channel first = m_interleaved ? heif_channel_interleaved
                                   : m_colours == heif_colorspace_RGB ? heif_channel_R
                                                                      : heif_channel_Y;
        m_size = QSize(heif->heif_image_get_width(image, first), heif->heif_image_get_height(image, first));
        const auto plane = [&](heif_channel channel) {
            Plane plane;
            if (!heif->heif_image_has_channel(image, channel))
                return plane;
            plane.data = heif->heif_image_get_plane_readonly(image, channel, &plane.stride);
            plane.wide = !m_interleaved && heif->heif_image_get_bits_per_pixel(image, channel) > 8;
            plane.shift = plane.wide ? std::max(0, heif->heif_image_get_bits_per_pixel_range(image, channel) - 8) : 0;
            return plane;
        };
        m_alpha = m_interleaved ? Plane() : plane(heif_channel_Alpha);
        m_hasAlpha = m_alpha.data || chroma == heif_chroma_interleaved_RGBA;
        // libheif asks for a writable picture here but only reads it.
        m_premultiplied = heif->heif_image_is_premultiplied_alpha(const_cast<heif_image*>(image));
        int needed = 3;
        if (m_interleaved) {
            m_planes[0] = plane(heif_channel_interleaved);
            needed = heif->heif_image_get_bits_per_pixel(image, heif_channel_interleaved) == (m_hasAlpha ? 32 : 24) ? 1 : 4;
        } else if (m_colours == heif_colorspace_RGB && chroma == heif_chroma_444) {
            m_planes[0] = plane(heif_channel_R), m_planes[1] = plane(heif_channel_G), m_planes[2] = plane(heif_channel_B);
        } else if (m_colours == heif_colorspace_monochrome) {
            m_planes[0] = plane(heif_channel_Y);
            needed = 1;
        } else if (m_colours == heif_colorspace_YCbCr) {
            m_planes[0] = plane(heif_channel_Y), m_planes[1] = plane(heif_channel_Cb), m_planes[2] = plane(heif_channel_Cr);
            m_columnShift = chroma == heif_chroma_444 ? 0 : 1;
            m_rowShift = chroma == heif_chroma_420 ? 1 : 0;
        } else {
            needed = 4;
        }
        m_valid = !m_size.isEmpty() && needed <= 3;
        for (int i = 0; i < needed && m_valid; ++i)
            m_valid = m_planes[i].data;
    }

    bool isValid() const { return m_valid; }
    QSize size() const { return m_size; }
    bool hasAlpha() const { return m_hasAlpha; }

    // Row `y`, its first `width` pixels, premultiplied where the picture has alpha.
    void row(int y, QRgb* out, int width) const
    {
        for (int x = 0; x < width; ++x) {
            int red, green, blue, opacity = 255;
            if (m_interleaved) {
                const uint8_t* pixel = m_planes[0].data + qsizetype(y) * m_planes[0].stride + x * (m_hasAlpha ? 4 : 3);
                red = pixel[0], green = pixel[1], blue = pixel[2];
                if (m_hasAlpha)
                    opacity = pixel[3];
            } else if (m_colours == heif_colorspace_RGB) {
                red = m_planes[0].at(x, y), green = m_planes[1].at(x, y), blue = m_planes[2].at(x, y);
            } else if (m_colours == heif_colorspace_monochrome) {
                red = green = blue = m_planes[0].at(x, y);
            } else {
                const int luma = m_planes[0].at(x, y);
                const int cb = m_planes[1].at(x >> m_columnShift, y >> m_rowShift);
                const int cr = m_planes[2].at(x >> m_columnShift, y >> m_rowShift);
                if (m_conversion.identity) {
                    red = cr, green = luma, blue = cb;
                } else {
                    const int base = m_conversion.luma * (luma - m_conversion.lumaOffset) + (1 << 15);
                    red = clamped((base + m_conversion.redFromCr * (cr - 128)) >> 16);
                    green = clamped((base + m_conversion.greenFromCb * (cb - 128) + m_conversion.greenFromCr * (cr - 128)) >> 16);
                    blue = clamped((base + m_conversion.blueFromCb * (cb - 128)) >> 16);
                }
            }
            if (m_alpha.data)
                opacity = m_alpha.at(x, y);
            if (!m_hasAlpha)
                out[x] = qRgb(red, green, blue);
            else if (m_premultiplied)
                out[x] = qRgba(std::min(red, opacity), std::min(green, opacity), std::min(blue, opacity), opacity);
            else
                out[x] = qPremultiply(qRgba(red, green, blue, opacity));
        }
    }

private:
    Conversion m_conversion;
    heif_colorspace m_colours = heif_colorspace_undefined;
    bool m_interleaved = false;
    QSize m_size;
    Plane m_planes[3];
    Plane m_alpha;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
    int m_columnShift = 0, m_rowShift = 0;
    bool m_valid = false;
};

// A picture made of a grid of tiles, each a picture of its own: the tiles' items, row by row.
struct Grid {
    QList<heif_item_id> tiles;
};

// The grid the primary item `primary` is, where it is one: its item type is "grid" and its
// derived-image references name its tiles in order.
std::optional<Grid> gridOf(const MetaItems& items, heif_item_id primary)
{
    if (!items.isOfType(primary, "grid"))
        return std::nullopt;
    Grid grid{items.derivedFrom.value(primary)};
    if (grid.tiles.isEmpty())
        return std::nullopt;
    return grid;
}

// The items a decode of `primary` may decode, each once: it, the items it is derived from (a
// grid's tiles, what it overlays or is an identity of, and theirs in turn), and the auxiliary
// images of any of these, whatever type they name: libheif decodes with an item those it takes as
// its alpha, by a rule of its own, so none is told apart here by its name. `auxiliary` are those
// libheif lists for the primary itself, taken besides. Each item's references are looked up, never
// searched through, however many the file holds.
QList<heif_item_id> itemsDecodedWith(const MetaItems& items, heif_item_id primary, const QList<heif_item_id>& auxiliary)
{
    QList<heif_item_id> reached{primary};
    QSet<quint32> seen{primary};
    const auto reach = [&](quint32 item) {
        if (!seen.contains(item)) {
            seen.insert(item);
            reached.append(heif_item_id(item));
        }
    };
    for (const heif_item_id item : auxiliary)
        reach(item);
    for (qsizetype i = 0; i < reached.size(); ++i) {
        for (const auto* brought : {&items.derivedFrom, &items.auxiliaries}) {
            if (const auto found = brought->constFind(reached[i]); found != brought->cend()) {
                for (const quint32 item : *found)
                    reach(item);
            }
        }
    }
    return reached;
}

// The most pixels a picture's grid of tiles or canvas may have: each tile a grid names is decoded,
// so what that takes in time follows the size it declares, and a canvas is made whole; held to a
// little more than the largest photos (200 MP).
constexpr qint64 kMostPixels = qint64(256) << 20;

// A side rounded up to blocks of 64 pixels (HEVC's largest, AV1's superblocks).
qint64 roundedUp(int side) { return (qint64(side) + 63) / 64 * 64; }

// Whether a coded size is past what an item declares, rounded up to blocks: one larger is decoded
// whole at its coded size. A size that does not read is past any.
bool isPast(const std::optional<QSize>& coded, const QSize& declared)
{
    return !coded || coded->width() > roundedUp(declared.width()) || coded->height() > roundedUp(declared.height());
}

// Whether `item`, which a decode reaches, makes more than it declares, told from its description
// alone: a grid or an overlay whose canvas is larger than it declares or than the most pixels; a
// coded item (HEVC, AV1) whose configuration codes a larger picture, or that declares no size to be
// held to.
bool makesMoreThanItDeclares(QIODevice* device, const MetaItems& items, quint32 item)
{
    const QSize declared = items.declaredSizeOf(item);
    if (items.isOfType(item, "grid") || items.isOfType(item, "iovl")) {
        const std::optional<QSize> canvas = canvasOf(device, items, item);
        return !canvas || declared.isEmpty() || canvas->width() > declared.width() || canvas->height() > declared.height()
            || qint64(canvas->width()) * canvas->height() > kMostPixels;
    }
    return items.isCoded(item) && (declared.isEmpty() || isPast(codedSizeOfConfigurations(items, item), declared));
}

// The bytes of planes of `size`, of `samples` a pixel of `sampleBytes` each: held below what
// adding a few of them could overflow, whatever sizes a file declares.
qint64 planeBytesOf(const QSize& size, double samples, int sampleBytes)
{
    const double bytes = double(size.width()) * size.height() * sampleBytes * samples;
    return qint64(std::min(bytes, double(std::numeric_limits<qint64>::max() / 8)));
}

} // namespace

struct HeifReader::State {
    const LibHeif* heif = nullptr;
    QIODevice* device = nullptr;
    // An item its decode reaches makes more than it declares: what decoding it holds is not what
    // the declared sizes tell, and it is not decoded.
    bool lying = false;
    // The same told by the parameter sets or sequence headers in the data of the items decoded,
    // which come after their configurations' and decide; read once, when a decode is weighed.
    std::optional<bool> dataLying;
    QByteArray metaBox;
    std::optional<MetaItems> items;
    QList<heif_item_id> decodedItems;
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    QSize size;
    // A grid decoded here tile by tile, and the size of its tiles: the whole picture is then
    // never held, only a row of tiles.
    std::optional<Grid> grid;
    QSize tile;
    int columns = 0, rows = 0;
    // What decoding holds: the planes libheif decodes (all of them, or a tile's), and the row of
    // tiles in pixels.
    qint64 planeBytes = 0;
    qint64 bandBytes = 0;
    bool tooManyTiles = false;
    // The most pixels a frame the AV1 codec decodes may code: those of the largest coded item the
    // decode reaches, as it declares them and as they are weighed, rounded up to blocks of 64.
    unsigned framePixels = 0;
    // The coded picture's own colours, which libheif is asked for: left to itself it would convert
    // the whole picture to planes of RGB. A derived picture (a grid decoded whole, an overlay) is
    // made in planes of RGB, and asked for as it is made.
    heif_colorspace colours = heif_colorspace_undefined;
    heif_chroma chroma = heif_chroma_undefined;

    bool isDataLying()
    {
        if (!dataLying) {
            // Items whose data overlap would be read more than once: no more than the file holds is.
            qint64 budget = device->size() + items->idat.size();
            dataLying = std::any_of(decodedItems.cbegin(), decodedItems.cend(), [&](heif_item_id item) {
                return items->isCoded(item)
                    && isPast(largestCodedSizeInData(device, *items, item, budget), items->declaredSizeOf(item));
            });
        }
        return *dataLying;
    }

    ~State()
    {
        if (handle)
            heif->heif_image_handle_release(handle);
        if (context)
            heif->heif_context_free(context);
    }

    using Image = std::unique_ptr<heif_image, void (*)(const heif_image*)>;

    // The item decoded in its own colours; none when it does not decode.
    Image decode(heif_image_handle* item) const
    {
        heif_decoding_options* options = heif->heif_decoding_options_alloc();
        heif_image* decoded = nullptr;
        const heif_error error = heif->heif_decode_image(item, &decoded, colours, chroma, options);
        heif->heif_decoding_options_free(options);
        if (error.code != heif_error_Ok)
            decoded = nullptr;
        return Image(decoded, heif->heif_image_release);
    }

    // The colours' matrix: the picture's own, else that its decoder reports.
    Conversion conversionFor(const heif_image* image) const
    {
        heif_color_profile_nclx* profile = nullptr;
        if (heif->heif_image_handle_get_nclx_color_profile(handle, &profile).code != heif_error_Ok || !profile)
            heif->heif_image_get_nclx_color_profile(image, &profile);
        if (!profile)
            return Conversion::of(heif_matrix_coefficients_ITU_R_BT_601_6, true);
        const Conversion conversion = Conversion::of(profile->matrix_coefficients, profile->full_range_flag);
        heif->heif_nclx_color_profile_free(profile);
        return conversion;
    }
};

namespace {
std::atomic<bool> av1Decoded = true;
} // namespace

bool HeifReader::isAvailable() { return libheif(); }

void HeifReader::decodeNoAv1() { av1Decoded = false; }

bool HeifReader::isHeif(const QByteArray& start)
{
    // A HEIF file starts with its file-type box; anything else is no HEIF, told without libheif.
    if (start.size() < 12 || start.mid(4, 4) != "ftyp")
        return false;
    const LibHeif* heif = libheif();
    if (!heif)
        return false;
    const heif_filetype_result kind =
        heif->heif_check_filetype(reinterpret_cast<const uint8_t*>(start.constData()), int(qMin<qsizetype>(start.size(), 64)));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

HeifReader::HeifReader(QIODevice* device) : m(std::make_unique<State>())
{
    State& s = *m;
    s.heif = libheif();
    if (!s.heif)
        return;
    // The context reads the file from the device as it needs it, never the whole file at once.
    s.device = device;
    s.metaBox = topLevelBox(device, "meta");
    const QByteArray& metaBox = s.metaBox;
    s.context = s.heif->heif_context_alloc();
    // Tiles on the calling thread: a decoder can start no thread.
    if (s.context)
        s.heif->heif_context_set_max_decoding_threads(s.context, 0);
    heif_item_id primary = 0;
    if (!s.context || metaBox.isEmpty()
        || s.heif->heif_context_read_from_reader(s.context, &kDeviceReader, device, nullptr).code != heif_error_Ok
        || s.heif->heif_context_get_primary_image_handle(s.context, &s.handle).code != heif_error_Ok
        || s.heif->heif_context_get_primary_image_ID(s.context, &primary).code != heif_error_Ok)
        return;
    // The size with the file's own turns applied, as libheif decodes it.
    s.size = QSize(s.heif->heif_image_handle_get_width(s.handle), s.heif->heif_image_handle_get_height(s.handle));
    if (s.size.isEmpty()) {
        s.size = QSize();
        return;
    }
    s.items = itemsOf(metaBox);
    if (!s.items) {
        s.lying = true;
        return;
    }
    const MetaItems& items = *s.items;
    QSize coded(s.heif->heif_image_handle_get_ispe_width(s.handle), s.heif->heif_image_handle_get_ispe_height(s.handle));
    if (coded.isEmpty())
        coded = s.size;
    const int bits = s.heif->heif_image_handle_get_luma_bits_per_pixel(s.handle);
    const int sampleBytes = bits > 0 && bits <= 8 ? 1 : 2;
    const bool alpha = s.heif->heif_image_handle_has_alpha_channel(s.handle);
    // The items libheif decodes for the picture, its own auxiliary images among them as it lists
    // them: each is held to what it declares itself.
    QList<heif_item_id> auxiliary(std::max(0, s.heif->heif_image_handle_get_number_of_auxiliary_images(s.handle, 0)));
    auxiliary.resize(std::max(0, s.heif->heif_image_handle_get_list_of_auxiliary_image_IDs(s.handle, 0, auxiliary.data(),
                                                                                            int(auxiliary.size()))));
    s.decodedItems = itemsDecodedWith(items, primary, auxiliary);
    s.lying = std::any_of(s.decodedItems.cbegin(), s.decodedItems.cend(),
                          [&](heif_item_id item) { return makesMoreThanItDeclares(device, items, item); });
    qint64 framePixels = 0;
    for (const heif_item_id item : std::as_const(s.decodedItems)) {
        const QSize declared = items.declaredSizeOf(item);
        if (items.isCoded(item))
            framePixels = std::max(framePixels, roundedUp(declared.width()) * roundedUp(declared.height()));
    }
    s.framePixels = unsigned(std::min<qint64>(framePixels, std::numeric_limits<unsigned>::max()));
    // Turning, mirroring and cropping are libheif's: a picture one of whose decoded items has them
    // is decoded whole.
    const bool transformed = std::any_of(s.decodedItems.cbegin(), s.decodedItems.cend(), [&](heif_item_id item) {
        return items.hasProperty(item, "irot") || items.hasProperty(item, "imir") || items.hasProperty(item, "clap");
    });

    // A grid of tiles, the way phones store their photos: libheif would put the whole together in
    // planes of RGB; here each tile is decoded alone, in its own colours, a row of tiles at a time.
    std::optional<Grid> grid = gridOf(items, primary);
    const std::optional<heif_chroma> tileChroma = grid ? chromaOf(items, grid->tiles.first()) : std::nullopt;
    if (tileChroma && !alpha && !transformed && coded == s.size) {
        heif_image_handle* first = nullptr;
        if (s.heif->heif_context_get_image_handle(s.context, grid->tiles.first(), &first).code == heif_error_Ok && first) {
            s.tile = QSize(s.heif->heif_image_handle_get_width(first), s.heif->heif_image_handle_get_height(first));
            s.heif->heif_image_handle_release(first);
        }
        if (!s.tile.isEmpty()) {
            s.columns = (s.size.width() + s.tile.width() - 1) / s.tile.width();
            s.rows = (s.size.height() + s.tile.height() - 1) / s.tile.height();
            if (qint64(s.columns) * s.rows == grid->tiles.size())
                s.grid = std::move(grid);
        }
    }
    // The picture's own colours where libheif decodes coded pictures for it, else as it makes them.
    if (const std::optional<heif_chroma> chroma = s.grid ? tileChroma : chromaOf(items, primary)) {
        s.chroma = *chroma;
        s.colours = *chroma == heif_chroma_monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
    }

    // What the decode holds: the picture's own planes (a tile's, or the whole picture's, a second
    // set where libheif turns it), and besides them the largest other item it decodes, one at a
    // time: an alpha or another auxiliary image, or what a canvas is made of, in its own planes and
    // in the planes of RGB a canvas takes it in.
    const QList<heif_item_id> own = s.grid ? s.grid->tiles : QList<heif_item_id>{primary};
    const QSet<heif_item_id> ownItems(own.cbegin(), own.cend());
    const bool derived = !s.grid && s.colours == heif_colorspace_undefined;
    const auto planesOf = [&](heif_item_id item, double more) {
        return planeBytesOf(items.declaredSizeOf(item), samplesOf(items, item) + more, sampleBytes);
    };
    qint64 others = 0;
    for (const heif_item_id item : std::as_const(s.decodedItems)) {
        if (!ownItems.contains(item))
            others = std::max(others, planesOf(item, derived ? 3 : 0));
    }
    if (s.grid) {
        qint64 tile = 0;
        for (const heif_item_id item : ownItems)
            tile = std::max(tile, planesOf(item, 0));
        s.planeBytes = tile + others;
        s.bandBytes = qint64(s.size.width()) * s.tile.height() * 4;
        s.tooManyTiles = qint64(s.tile.width()) * s.tile.height() * s.grid->tiles.size() > kMostPixels;
        return;
    }
    // Whole: in its own planes where it is coded, else on libheif's canvas in planes of RGB; turning
    // them makes a second set.
    const double samples = (derived ? 3 : samplesPerPixel(s.chroma)) + (alpha ? 1 : 0);
    s.planeBytes = planeBytesOf(coded, samples, sampleBytes) * (transformed ? 2 : 1) + others;
}

HeifReader::~HeifReader() = default;

QSize HeifReader::size() const
{
    return m->size;
}

qint64 HeifReader::bytesToDecode(const QSize& size) const
{
    if (m->size.isEmpty())
        return 0;
    if (m->tooManyTiles || m->lying || m->isDataLying())
        return std::numeric_limits<qint64>::max();
    const QSize shrunk = PictureShrinker::sizeFor(m->size, size);
    // The decoders of its tiles, a few at once, and a row of pixels besides.
    constexpr qint64 decoders = qint64(16) << 20;
    return m->planeBytes + m->bandBytes + decoders + qint64(m->size.width()) * 4 + PictureShrinker::bytesFor(m->size, shrunk)
        + bytesToFinish(shrunk, size, QImageIOHandler::TransformationNone);
}

std::optional<QImage> HeifReader::read(const QSize& size)
{
    State& s = *m;
    if (s.size.isEmpty() || s.tooManyTiles || s.lying || s.isDataLying())
        return std::nullopt;
    if (!av1Decoded && std::any_of(s.decodedItems.cbegin(), s.decodedItems.cend(),
                                   [&](heif_item_id item) { return !s.items->av1ConfigurationOf(item).isEmpty(); }))
        return std::nullopt;
    // A frame header may code a frame larger than its sequence header lets it: the codec is held
    // to what was weighed.
    SingleThreadedCodecs::av1FramePixels = s.framePixels;
    const LibHeif* heif = s.heif;
    if (s.grid) {
        PictureShrinker shrinker(s.size, size, QImage::Format_RGB32);
        QImage band(s.size.width(), s.tile.height(), QImage::Format_RGB32);
        if (shrinker.isNull() || band.isNull())
            return std::nullopt;
        for (int row = 0; row < s.rows; ++row) {
            const int height = std::min(s.tile.height(), s.size.height() - row * s.tile.height());
            for (int column = 0; column < s.columns; ++column) {
                heif_image_handle* item = nullptr;
                if (heif->heif_context_get_image_handle(s.context, s.grid->tiles[row * s.columns + column], &item).code
                        != heif_error_Ok
                    || !item)
                    return std::nullopt;
                const State::Image tile = s.decode(item);
                heif->heif_image_handle_release(item);
                if (!tile)
                    return std::nullopt;
                const DecodedRows rows(heif, tile.get(), s.conversionFor(tile.get()));
                if (!rows.isValid() || rows.hasAlpha() || rows.size() != s.tile)
                    return std::nullopt;
                const int left = column * s.tile.width();
                const int width = std::min(s.tile.width(), s.size.width() - left);
                for (int y = 0; y < height; ++y)
                    rows.row(y, reinterpret_cast<QRgb*>(band.scanLine(y)) + left, width);
            }
            for (int y = 0; y < height; ++y)
                shrinker.addRow(band.constScanLine(y));
        }
        return finished(shrinker.result(), size, QImageIOHandler::TransformationNone);
    }
    const State::Image image = s.decode(s.handle);
    if (!image)
        return std::nullopt;
    const DecodedRows rows(heif, image.get(), s.conversionFor(image.get()));
    if (!rows.isValid())
        return std::nullopt;
    const QImage::Format format = rows.hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    PictureShrinker shrinker(rows.size(), size, format);
    QList<QRgb> line(rows.size().width());
    if (shrinker.isNull() || line.size() != rows.size().width())
        return std::nullopt;
    for (int y = 0; y < rows.size().height(); ++y) {
        rows.row(y, line.data(), rows.size().width());
        shrinker.addRow(reinterpret_cast<const uchar*>(line.constData()));
    }
    return finished(shrinker.result(), size, QImageIOHandler::TransformationNone);
}

} // namespace ovrin
