/*
 * Decodes HEIF pictures with libheif and hands them on shrunk towards a requested size. The
 * constructor only parses the container and works out the picture's dimensions and the memory its
 * planes will take. bytesToDecode builds its estimate on that, and read does the actual decoding,
 * turning the planes into RGB rows that it feeds one by one to a PictureShrinker. The libheif
 * calls go through one process-wide table of functions. Where that table is missing or the file
 * does not parse, the size stays empty, which bytesToDecode and read check before anything else.
 */
#include "document/HeifReader.h"

#include "document/PictureShrinker.h"
#include "platform/Log.h"
#include "platform/OnDemandLibrary.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>

#include <libheif/heif.h>

namespace ovrin {

namespace {

// libheif is opened on first use: linked, it and its codecs would be loaded at every start.
struct LibHeif {
    // Declared before the functions that name it, since members are initialised in the order they
    // are declared.
    OnDemandLibrary library{OVRIN_LIBHEIF_SONAME};
    OVRIN_ON_DEMAND_FUNCTION(library, heif_check_filetype);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_alloc);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_free);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_read_from_memory_without_copy);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_get_primary_image_handle);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_release);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_height);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_ispe_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_ispe_height);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_luma_bits_per_pixel);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_has_alpha_channel);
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
    // A function-local static runs its initialiser once, even with several threads calling, so a
    // failure is remembered as null and neither retried nor logged again.
    static const LibHeif* const usable = []() -> const LibHeif* {
        static const LibHeif loaded;
        if (loaded.library.isComplete())
            return &loaded;
        logLine(QStringLiteral("HEIC pictures cannot be read: %1").arg(loaded.library.errorString()));
        return nullptr;
    }();
    return usable;
}

// Reads `count` bytes, at most 8, most significant first; the caller has checked that they lie
// within `bytes`. The cast to quint8 keeps a byte of 0x80 or more from being sign-extended over
// the bits already gathered. Example: 00 00 01 0C gives 268.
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
        // A size of 1 means that the real size follows the type as 64 bits, which makes the header
        // 16 bytes long.
        if (size == 1) {
            if (at + 16 > file.size())
                break;
            size = bigEndian(file, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            // A size of 0 means that the box runs to the end of the file.
            size = quint64(file.size() - at);
        }
        // A box smaller than its own header is malformed; going on with a length of 0 would loop
        // here forever.
        if (size < quint64(header))
            break;
        // Cut to what is left of the file, so a box that claims too much neither overflows
        // qsizetype nor moves `at` past the end.
        const qsizetype length = qsizetype(std::min<quint64>(size, quint64(file.size() - at)));
        if (file.sliced(at + 4, 4) == type)
            return file.sliced(at, length);
        at += length;
    }
    return {};
}

// Samples a pixel of the coded picture, as its decoder configuration tells (4:2:0 is a byte and
// a half); three, the most, where it tells nothing.
double samplesPerPixel(QByteArrayView meta)
{
    // The HEVC configuration record follows the four letters of its type; the low two bits of its
    // byte 16 are the chroma format: 0 monochrome, 1 for 4:2:0, 2 for 4:2:2, 3 for 4:4:4. The
    // letters are searched for in the raw bytes, without walking the nested boxes.
    if (const qsizetype at = meta.indexOf(QByteArrayView("hvcC")); at >= 0 && at + 4 + 17 <= meta.size()) {
        switch (quint8(meta[at + 4 + 16]) & 3) {
        case 0: return 1;
        case 1: return 1.5;
        case 2: return 2;
        default: return 3;
        }
    }
    // In the AV1 record byte 2 holds the flags: 0x10 monochrome, 0x08 chroma halved across, 0x04
    // chroma halved down. With both halved the two chroma planes add 2 / 4, so 1.5 samples a
    // pixel; halved across only, 2 / 2, so 2.
    if (const qsizetype at = meta.indexOf(QByteArrayView("av1C")); at >= 0 && at + 4 + 3 <= meta.size()) {
        const quint8 flags = quint8(meta[at + 4 + 2]);
        if (flags & 0x10)
            return 1;
        return 1 + 2.0 / ((flags & 0x08 ? 2 : 1) * (flags & 0x04 ? 2 : 1));
    }
    return 3;
}

// YCbCr to RGB by the matrix the picture names (BT.601 where it names none), in 16-bit fixed point.
struct Conversion {
    // Set when the planes hold green, blue and red themselves, so that no matrix is applied.
    bool identity = false;
    int lumaOffset = 0;
    int luma = 1 << 16;
    int redFromCr = 0, greenFromCb = 0, greenFromCr = 0, blueFromCb = 0;

    // Derives the factors from the weights of red (kr) and blue (kb) in luma; green has the rest.
    // Limited range stretches luma from 16..235 and chroma from 16..240 to the full 8 bits.
    // Example: BT.601 in full range gives redFromCr = 2 * (1 - 0.299) = 1.402, stored as 91881; in
    // limited range luma is 255 / 219, stored as 76309.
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
        // Both green factors are negative, so the pixel loop adds them like the others.
        conversion.greenFromCb = fixed(-2 * kb * (1 - kb) / kg * chroma);
        conversion.greenFromCr = fixed(-2 * kr * (1 - kr) / kg * chroma);
        return conversion;
    }
};

// Needed because many YCbCr triples lie outside RGB: in full-range BT.601, luma 255 with Cr 255
// gives a red of about 433.
int clamped(int value) { return std::clamp(value, 0, 255); }

// One plane of a decoded picture, its samples read as 8 bits.
struct Plane {
    // Null where the picture lacks the channel; `at` must not be called then. The stride counts
    // bytes, also for samples of 16 bits.
    const uint8_t* data = nullptr;
    int stride = 0;
    bool wide = false;
    int shift = 0;

    int at(int x, int y) const
    {
        const uint8_t* line = data + qsizetype(y) * stride;
        // Wide samples lose their lowest bits: at 10 bits the shift is 2, so 1023 becomes 255 and
        // 512 becomes 128. The minimum catches a sample above its declared range.
        return wide ? std::min(255, reinterpret_cast<const uint16_t*>(line)[x] >> shift) : line[x];
    }
};

} // namespace

// What one reader owns. `heif` is set before `context` and `handle`, so the destructor can use it
// whenever either of them is set.
struct HeifReader::State {
    const LibHeif* heif = nullptr;
    QByteArray bytes;
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    QSize size;
    qint64 planeBytes = 0;

    // The handle goes before the context it came from. `bytes` outlives both, as members are
    // destroyed only after this body has run.
    ~State()
    {
        if (handle)
            heif->heif_image_handle_release(handle);
        if (context)
            heif->heif_context_free(context);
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
    // A "maybe" is accepted too; whether the picture can really be read shows when the constructor
    // parses it.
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
    // The steps run in order and stop at the first failure; whatever was allocated by then is
    // released by ~State.
    if (!s.context
        || s.heif->heif_context_read_from_memory_without_copy(s.context, s.bytes.constData(), size_t(s.bytes.size()), nullptr).code
            != heif_error_Ok
        || s.heif->heif_context_get_primary_image_handle(s.context, &s.handle).code != heif_error_Ok)
        return;
    // The size with the file's own turns applied, as libheif decodes it.
    s.size = QSize(s.heif->heif_image_handle_get_width(s.handle), s.heif->heif_image_handle_get_height(s.handle));
    // A size with just one side missing is made the plain invalid QSize, so failure looks the same
    // to callers however it came about.
    if (s.size.isEmpty()) {
        s.size = QSize();
        return;
    }
    // libheif holds the planes of the picture as coded, before its turns (a grid of tiles names
    // the size of the whole); turning or cropping them makes a second set.
    QSize coded(s.heif->heif_image_handle_get_ispe_width(s.handle), s.heif->heif_image_handle_get_ispe_height(s.handle));
    if (coded.isEmpty())
        coded = s.size;
    // An empty box is fine here: samplesPerPixel then assumes 3, and no transformation is found.
    const QByteArrayView meta = topLevelBox(s.bytes, "meta");
    const int bits = s.heif->heif_image_handle_get_luma_bits_per_pixel(s.handle);
    // An unknown depth, reported as zero or less, counts as two bytes a sample, the dearer case.
    const int sampleBytes = bits > 0 && bits <= 8 ? 1 : 2;
    const double samples = samplesPerPixel(meta) + (s.heif->heif_image_handle_has_alpha_channel(s.handle) ? 1 : 0);
    // The names of the rotation, mirror and crop properties, searched for as raw bytes; a chance
    // match can only raise the estimate.
    const bool transformed = meta.contains(QByteArrayView("irot")) || meta.contains(QByteArrayView("imir"))
        || meta.contains(QByteArrayView("clap"));
    // Multiplied as doubles, so large sides do not overflow int. Example: 4032 x 3024 in 8-bit
    // 4:2:0 is 12192768 * 1.5 = 18289152 bytes, and twice that when rotated.
    s.planeBytes = qint64(double(coded.width()) * coded.height() * sampleBytes * samples) * (transformed ? 2 : 1);
}

// Defined here because the unique_ptr needs the complete State to delete it.
HeifReader::~HeifReader() = default;

QSize HeifReader::size() const
{
    return m->size;
}

qint64 HeifReader::bytesToDecode(const QSize& size) const
{
    if (m->size.isEmpty())
        return 0;
    // The same factor as read picks when the decoded picture has the announced size; the shrunk
    // sides round up, so 4033 by a factor of 4 gives 1009.
    const int factor = PictureShrinker::factorFor(m->size, size);
    const QSize shrunk((m->size.width() + factor - 1) / factor, (m->size.height() + factor - 1) / factor);
    // The decoders of its tiles, a few at once, and a row of pixels besides.
    constexpr qint64 decoders = qint64(16) << 20;
    return m->planeBytes + decoders + qint64(m->size.width()) * 4 + PictureShrinker::bytesFor(m->size, factor)
        + bytesToFinish(shrunk, size, QImageIOHandler::TransformationNone);
}

std::optional<QImage> HeifReader::read(const QSize& size)
{
    State& s = *m;
    if (s.size.isEmpty())
        return std::nullopt;
    const LibHeif* heif = s.heif;
    heif_decoding_options* options = heif->heif_decoding_options_alloc();
    heif_image* decoded = nullptr;
    // In its own planes: no conversion of the whole picture.
    const heif_error error =
        heif->heif_decode_image(s.handle, &decoded, heif_colorspace_undefined, heif_chroma_undefined, options);
    // Freed before the result is looked at, so that the failing return leaks nothing.
    heif->heif_decoding_options_free(options);
    if (error.code != heif_error_Ok || !decoded)
        return std::nullopt;
    // From here on every return releases the decoded picture.
    const std::unique_ptr<heif_image, decltype(heif->heif_image_release)> image(decoded, heif->heif_image_release);

    const heif_colorspace colours = heif->heif_image_get_colorspace(decoded);
    const heif_chroma chroma = heif->heif_image_get_chroma_format(decoded);
    const bool interleaved = chroma == heif_chroma_interleaved_RGB || chroma == heif_chroma_interleaved_RGBA;
    // The channel that is sure to exist for this layout, to measure the picture by. The loops
    // below run over this measured size rather than the one the container announced, so they match
    // the planes.
    const heif_channel first = interleaved ? heif_channel_interleaved
                               : colours == heif_colorspace_RGB ? heif_channel_R
                                                                : heif_channel_Y;
    const QSize own(heif->heif_image_get_width(decoded, first), heif->heif_image_get_height(decoded, first));
    if (own.isEmpty() || (colours != heif_colorspace_YCbCr && colours != heif_colorspace_monochrome && colours != heif_colorspace_RGB)
        || (colours == heif_colorspace_RGB && chroma != heif_chroma_444 && !interleaved))
        return std::nullopt;
    const auto plane = [&](heif_channel channel) {
        Plane plane;
        if (!heif->heif_image_has_channel(decoded, channel))
            return plane;
        plane.data = heif->heif_image_get_plane_readonly(decoded, channel, &plane.stride);
        const int storage = heif->heif_image_get_bits_per_pixel(decoded, channel);
        // Interleaved pixels report their bits for the whole pixel, 24 or 32, which does not mean
        // wide samples.
        plane.wide = !interleaved && storage > 8;
        plane.shift = plane.wide ? std::max(0, heif->heif_image_get_bits_per_pixel_range(decoded, channel) - 8) : 0;
        return plane;
    };
    const Plane alpha = interleaved ? Plane() : plane(heif_channel_Alpha);
    const bool hasAlpha = alpha.data || chroma == heif_chroma_interleaved_RGBA;
    const bool premultiplied = heif->heif_image_is_premultiplied_alpha(decoded);
    Plane planes[3];
    int columnShift = 0, rowShift = 0;
    if (interleaved) {
        planes[0] = plane(heif_channel_interleaved);
        // The loop steps 3 or 4 bytes a pixel, so any other packing has to be refused.
        if (heif->heif_image_get_bits_per_pixel(decoded, heif_channel_interleaved) != (hasAlpha ? 32 : 24))
            return std::nullopt;
    } else if (colours == heif_colorspace_RGB) {
        planes[0] = plane(heif_channel_R), planes[1] = plane(heif_channel_G), planes[2] = plane(heif_channel_B);
    } else {
        planes[0] = plane(heif_channel_Y);
        if (colours == heif_colorspace_YCbCr) {
            planes[1] = plane(heif_channel_Cb), planes[2] = plane(heif_channel_Cr);
            // 4:2:2 halves only the columns, 4:2:0 the rows as well: pixel (5, 3) takes its chroma
            // from (2, 3) or from (2, 1).
            columnShift = chroma == heif_chroma_444 ? 0 : 1;
            rowShift = chroma == heif_chroma_420 ? 1 : 0;
        }
    }
    const int needed = colours == heif_colorspace_monochrome || interleaved ? 1 : 3;
    for (int i = 0; i < needed; ++i) {
        if (!planes[i].data)
            return std::nullopt;
    }

    // Stands where the picture carries no nclx profile: BT.601 in full range.
    Conversion conversion = Conversion::of(heif_matrix_coefficients_ITU_R_BT_601_6, true);
    heif_color_profile_nclx* profile = nullptr;
    if (heif->heif_image_get_nclx_color_profile(decoded, &profile).code == heif_error_Ok && profile) {
        conversion = Conversion::of(profile->matrix_coefficients, profile->full_range_flag);
        heif->heif_nclx_color_profile_free(profile);
    }

    const QImage::Format format = hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    PictureShrinker shrinker(own, PictureShrinker::factorFor(own, size), format);
    QList<QRgb> row(own.width());
    // A row shorter than the picture is wide would be written past its end below.
    if (shrinker.isNull() || row.size() != own.width())
        return std::nullopt;
    for (int y = 0; y < own.height(); ++y) {
        QRgb* out = row.data();
        for (int x = 0; x < own.width(); ++x) {
            int red, green, blue, opacity = 255;
            if (interleaved) {
                const uint8_t* pixel = planes[0].data + qsizetype(y) * planes[0].stride + x * (hasAlpha ? 4 : 3);
                red = pixel[0], green = pixel[1], blue = pixel[2];
                if (hasAlpha)
                    opacity = pixel[3];
            } else if (colours == heif_colorspace_RGB) {
                red = planes[0].at(x, y), green = planes[1].at(x, y), blue = planes[2].at(x, y);
            } else if (colours == heif_colorspace_monochrome) {
                red = green = blue = planes[0].at(x, y);
            } else {
                const int luma = planes[0].at(x, y);
                const int cb = planes[1].at(x >> columnShift, y >> rowShift);
                const int cr = planes[2].at(x >> columnShift, y >> rowShift);
                if (conversion.identity) {
                    // The identity matrix stores green in the Y plane, blue in Cb and red in Cr.
                    red = cr, green = luma, blue = cb;
                } else {
                    // The added 1 << 15 is one half in fixed point, so the shift rounds to
                    // nearest. Example, BT.601 in full range: luma 100 and Cr 178 give (6553600 +
                    // 32768 + 91881 * 50) >> 16 = 170 for red.
                    const int base = conversion.luma * (luma - conversion.lumaOffset) + (1 << 15);
                    red = clamped((base + conversion.redFromCr * (cr - 128)) >> 16);
                    green = clamped((base + conversion.greenFromCb * (cb - 128) + conversion.greenFromCr * (cr - 128)) >> 16);
                    blue = clamped((base + conversion.blueFromCb * (cb - 128)) >> 16);
                }
            }
            if (alpha.data)
                opacity = alpha.at(x, y);
            // The values must fit the format chosen above. Premultiplied colours may not exceed
            // their alpha, which lossy coding can break, so they are capped by it; straight
            // colours are multiplied here.
            if (!hasAlpha)
                *out++ = qRgb(red, green, blue);
            else if (premultiplied)
                *out++ = qRgba(std::min(red, opacity), std::min(green, opacity), std::min(blue, opacity), opacity);
            else
                *out++ = qPremultiply(qRgba(red, green, blue, opacity));
        }
        // Called once for each source row, from the top down; the same buffer is then filled with
        // the next row.
        shrinker.addRow(reinterpret_cast<const uchar*>(row.constData()));
    }
    // No transformation is passed on, as libheif has already applied the file's turns.
    return finished(shrinker.result(), size, QImageIOHandler::TransformationNone);
}

} // namespace ovrin
