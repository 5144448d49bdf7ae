#include "pictures/HeifReader.h"

#include "pictures/PictureShrinker.h"
#include "platform/Log.h"
#include "platform/OnDemandLibrary.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>
#include <limits>

#include <libheif/heif.h>

namespace ovrin {

namespace {

// libheif is opened on first use: linked, it and its codecs would be loaded at every start.
struct LibHeif {
    OnDemandLibrary library{OVRIN_LIBHEIF_SONAME};
    OVRIN_ON_DEMAND_FUNCTION(library, heif_check_filetype);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_alloc);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_free);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_read_from_memory_without_copy);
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
        if (loaded.library.isComplete())
            return &loaded;
        qCWarning(logPictures).noquote() << QStringLiteral("HEIC pictures cannot be read: %1").arg(loaded.library.errorString());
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

// The first top-level box of `type` in an ISO base media file, its header included; empty where
// there is none.
QByteArrayView topLevelBox(QByteArrayView file, QByteArrayView type)
{
    qsizetype at = 0;
    while (at + 8 <= file.size()) {
        quint64 size = bigEndian(file, at, 4);
        qsizetype header = 8;
        if (size == 1) {
            if (at + 16 > file.size())
                break;
            size = bigEndian(file, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(file.size() - at);
        }
        if (size < quint64(header))
            break;
        const qsizetype length = qsizetype(std::min<quint64>(size, quint64(file.size() - at)));
        if (file.sliced(at + 4, 4) == type)
            return file.sliced(at, length);
        at += length;
    }
    return {};
}

// How the coded picture samples its colours, as its decoder configuration tells; none where it
// tells nothing that is read here.
std::optional<heif_chroma> codedChroma(QByteArrayView meta)
{
    if (const qsizetype at = meta.indexOf(QByteArrayView("hvcC")); at >= 0 && at + 4 + 17 <= meta.size()) {
        switch (quint8(meta[at + 4 + 16]) & 3) {
        case 0: return heif_chroma_monochrome;
        case 1: return heif_chroma_420;
        case 2: return heif_chroma_422;
        default: return heif_chroma_444;
        }
    }
    if (const qsizetype at = meta.indexOf(QByteArrayView("av1C")); at >= 0 && at + 4 + 3 <= meta.size()) {
        const quint8 flags = quint8(meta[at + 4 + 2]);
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

// A picture made of a grid of tiles, each a picture of its own: the tiles' items, row by row.
struct Grid {
    QList<heif_item_id> tiles;
};

// The grid the primary item `primary` of the meta box is, where it is one: its item type is
// "grid" and its derived-image references name its tiles in order.
std::optional<Grid> gridOf(QByteArrayView meta, heif_item_id primary)
{
    const QList<Box> top = boxesIn(meta);
    if (top.isEmpty() || top.first().type != QByteArrayView("meta") || top.first().payload.size() < 4)
        return std::nullopt;
    bool isGrid = false;
    Grid grid;
    for (const Box& box : boxesIn(top.first().payload.sliced(4))) {
        if (box.type == QByteArrayView("iinf") && box.payload.size() >= 6) {
            const qsizetype entries = box.payload[0] == 0 ? 6 : 8;
            for (const Box& entry : boxesIn(box.payload.sliced(std::min(entries, box.payload.size())))) {
                const QByteArrayView infe = entry.payload;
                const int version = infe.isEmpty() ? 0 : quint8(infe[0]);
                const int idBytes = version == 2 ? 2 : 4;
                if (entry.type != QByteArrayView("infe") || version < 2 || infe.size() < 4 + idBytes + 2 + 4)
                    continue;
                if (bigEndian(infe, 4, idBytes) == primary)
                    isGrid = infe.sliced(4 + idBytes + 2, 4) == QByteArrayView("grid");
            }
        } else if (box.type == QByteArrayView("iref") && box.payload.size() >= 4) {
            const int idBytes = box.payload[0] == 0 ? 2 : 4;
            for (const Box& reference : boxesIn(box.payload.sliced(4))) {
                const QByteArrayView data = reference.payload;
                if (reference.type != QByteArrayView("dimg") || data.size() < idBytes + 2 || bigEndian(data, 0, idBytes) != primary)
                    continue;
                const qsizetype count = qsizetype(bigEndian(data, idBytes, 2));
                if (data.size() < idBytes + 2 + count * idBytes)
                    return std::nullopt;
                for (qsizetype i = 0; i < count; ++i)
                    grid.tiles.append(heif_item_id(bigEndian(data, idBytes + 2 + i * idBytes, idBytes)));
            }
        }
    }
    if (!isGrid || grid.tiles.isEmpty())
        return std::nullopt;
    return grid;
}

// The most pixels of tiles a grid may have decoded: each tile it names is decoded, so what that
// takes in time follows the size it declares, which is held to a little more than the largest
// photos (200 MP).
constexpr qint64 kMostTilePixels = qint64(256) << 20;

} // namespace

struct HeifReader::State {
    const LibHeif* heif = nullptr;
    QByteArray bytes;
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
    // The picture's own colours, which libheif is asked for: left to itself it would convert the
    // whole picture to planes of RGB.
    heif_colorspace colours = heif_colorspace_undefined;
    heif_chroma chroma = heif_chroma_undefined;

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

bool HeifReader::isAvailable() { return libheif(); }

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

HeifReader::HeifReader(const QByteArray& bytes) : m(std::make_unique<State>())
{
    State& s = *m;
    s.heif = libheif();
    if (!s.heif)
        return;
    // The context reads the bytes without copying them: they live as long as it does.
    s.bytes = bytes;
    s.context = s.heif->heif_context_alloc();
    heif_item_id primary = 0;
    if (!s.context
        || s.heif->heif_context_read_from_memory_without_copy(s.context, s.bytes.constData(), size_t(s.bytes.size()), nullptr).code
            != heif_error_Ok
        || s.heif->heif_context_get_primary_image_handle(s.context, &s.handle).code != heif_error_Ok
        || s.heif->heif_context_get_primary_image_ID(s.context, &primary).code != heif_error_Ok)
        return;
    // The size with the file's own turns applied, as libheif decodes it.
    s.size = QSize(s.heif->heif_image_handle_get_width(s.handle), s.heif->heif_image_handle_get_height(s.handle));
    if (s.size.isEmpty()) {
        s.size = QSize();
        return;
    }
    QSize coded(s.heif->heif_image_handle_get_ispe_width(s.handle), s.heif->heif_image_handle_get_ispe_height(s.handle));
    if (coded.isEmpty())
        coded = s.size;
    const QByteArrayView meta = topLevelBox(s.bytes, "meta");
    const int bits = s.heif->heif_image_handle_get_luma_bits_per_pixel(s.handle);
    const int sampleBytes = bits > 0 && bits <= 8 ? 1 : 2;
    const std::optional<heif_chroma> chroma = codedChroma(meta);
    if (chroma) {
        s.chroma = *chroma;
        s.colours = *chroma == heif_chroma_monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
    }
    const bool alpha = s.heif->heif_image_handle_has_alpha_channel(s.handle);
    // Turning, mirroring and cropping are libheif's: a picture with them is decoded whole.
    const bool transformed = meta.contains(QByteArrayView("irot")) || meta.contains(QByteArrayView("imir"))
        || meta.contains(QByteArrayView("clap"));

    // A grid of tiles, the way phones store their photos: libheif would put the whole together in
    // planes of RGB; here each tile is decoded alone, a row of tiles at a time.
    if (chroma && !alpha && !transformed && coded == s.size) {
        if (std::optional<Grid> grid = gridOf(meta, primary)) {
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
    }
    if (s.grid) {
        s.planeBytes = qint64(double(s.tile.width()) * s.tile.height() * sampleBytes * samplesPerPixel(s.chroma));
        s.bandBytes = qint64(s.size.width()) * s.tile.height() * 4;
        s.tooManyTiles = qint64(s.tile.width()) * s.tile.height() * s.grid->tiles.size() > kMostTilePixels;
        return;
    }
    // Whole: in its own planes where its colours are known, else as libheif chooses, planes of
    // RGB; turning them makes a second set.
    const double samples = (chroma ? samplesPerPixel(s.chroma) : 3) + (alpha ? 1 : 0);
    s.planeBytes = qint64(double(coded.width()) * coded.height() * sampleBytes * samples) * (transformed ? 2 : 1);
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
    if (m->tooManyTiles)
        return std::numeric_limits<qint64>::max();
    const int factor = PictureShrinker::factorFor(m->size, size);
    const QSize shrunk((m->size.width() + factor - 1) / factor, (m->size.height() + factor - 1) / factor);
    // The decoders of its tiles, a few at once, and a row of pixels besides.
    constexpr qint64 decoders = qint64(16) << 20;
    return m->planeBytes + m->bandBytes + decoders + qint64(m->size.width()) * 4 + PictureShrinker::bytesFor(m->size, factor)
        + bytesToFinish(shrunk, size, QImageIOHandler::TransformationNone);
}

std::optional<QImage> HeifReader::read(const QSize& size)
{
    State& s = *m;
    if (s.size.isEmpty())
        return std::nullopt;
    const LibHeif* heif = s.heif;
    if (s.grid) {
        PictureShrinker shrinker(s.size, PictureShrinker::factorFor(s.size, size), QImage::Format_RGB32);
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
    PictureShrinker shrinker(rows.size(), PictureShrinker::factorFor(rows.size(), size), format);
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
