#include "pictures/JpegReader.h"

#include "pictures/ImageDecoder.h"
#include "pictures/PictureShrinker.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <optional>
#include <utility>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace ovrin {

namespace {

// libjpeg-turbo writes its BGRA as bytes: a QRgb of RGB32 on a little-endian machine.
constexpr J_COLOR_SPACE kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr int kBufferSize = 64 * 1024;

quint32 bigOrLittle(const uchar* at, int bytes, bool little)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(at[little ? i : bytes - 1 - i]) << (8 * i);
    return value;
}

// The orientation an EXIF segment (an APP1 marker's bytes) gives its picture, as Qt names the
// eight turns; none where it gives none or does not read.
QImageIOHandler::Transformations exifTurn(const QByteArray& segment)
{
    static const QByteArray exif("Exif\0\0", 6);
    if (!segment.startsWith(exif))
        return QImageIOHandler::TransformationNone;
    const auto* tiff = reinterpret_cast<const uchar*>(segment.constData()) + exif.size();
    const qint64 size = segment.size() - exif.size();
    if (size < 8)
        return QImageIOHandler::TransformationNone;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return QImageIOHandler::TransformationNone;
    if (bigOrLittle(tiff + 2, 2, little) != 42)
        return QImageIOHandler::TransformationNone;
    const qint64 directory = bigOrLittle(tiff + 4, 4, little);
    if (directory + 2 > size)
        return QImageIOHandler::TransformationNone;
    const qint64 entries = bigOrLittle(tiff + directory, 2, little);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + i * 12;
        if (entry + 12 > size)
            break;
        if (bigOrLittle(tiff + entry, 2, little) != 0x0112)
            continue;
        const quint32 type = bigOrLittle(tiff + entry + 2, 2, little);
        const quint32 orientation = type == 3 ? bigOrLittle(tiff + entry + 8, 2, little)
                                    : type == 4 ? bigOrLittle(tiff + entry + 8, 4, little)
                                                : 0;
        switch (orientation) {
        case 2: return QImageIOHandler::TransformationMirror;
        case 3: return QImageIOHandler::TransformationRotate180;
        case 4: return QImageIOHandler::TransformationFlip;
        case 5: return QImageIOHandler::TransformationFlipAndRotate90;
        case 6: return QImageIOHandler::TransformationRotate90;
        case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
        case 8: return QImageIOHandler::TransformationRotate270;
        default: return QImageIOHandler::TransformationNone;
        }
    }
    return QImageIOHandler::TransformationNone;
}

// The scans of the JPEG on `device`, counted from its start by its markers without decoding
// anything, up to `most + 1`. The device is read from its start and left where it was.
int scansIn(QIODevice* device, int most)
{
    const qint64 was = device->pos();
    if (!device->seek(0))
        return 0;
    QByteArray block(kBufferSize, Qt::Uninitialized);
    qint64 filled = 0, at = 0;
    bool ended = false;
    const auto next = [&]() -> int {
        if (at == filled) {
            filled = ended ? 0 : device->read(block.data(), block.size());
            at = 0;
            if (filled <= 0) {
                ended = true;
                filled = 0;
                return -1;
            }
        }
        return quint8(block[at++]);
    };
    const auto skip = [&](qint64 count) {
        const qint64 here = std::min(count, filled - at);
        at += here;
        count -= here;
        if (count > 0 && device->skip(count) < count)
            ended = true;
    };
    int scans = 0;
    int marker = -1;
    const bool picture = next() == 0xff && next() == 0xd8;
    while (picture && scans <= most) {
        // The next marker: 0xff, perhaps again, then its code.
        if (marker < 0) {
            int byte = next();
            while (byte >= 0 && byte != 0xff)
                byte = next();
            while (byte == 0xff)
                byte = next();
            marker = byte;
        }
        if (marker < 0 || marker == 0xd9)
            break;
        const int code = std::exchange(marker, -1);
        if ((code >= 0xd0 && code <= 0xd7) || code == 0x01)
            continue;
        const int high = next(), low = next();
        const int length = (high << 8) | low;
        if (low < 0 || length < 2)
            break;
        skip(length - 2);
        if (code != 0xda)
            continue;
        ++scans;
        // The scan's coded data, up to the first marker that is neither a stuffed byte nor a
        // restart.
        for (int byte = next(); byte >= 0 && marker < 0;) {
            if (byte != 0xff) {
                byte = next();
                continue;
            }
            byte = next();
            while (byte == 0xff)
                byte = next();
            if (byte > 0 && !(byte >= 0xd0 && byte <= 0xd7))
                marker = byte;
            else
                byte = next();
        }
    }
    device->seek(was);
    return scans;
}

// What a decode at one size does: the library's scale in eighths, its output and the size the
// output is shrunk to.
struct Plan {
    int eighths = 8;
    QSize scaled;
    QSize shrunk;
};

} // namespace

struct JpegReader::State {
    jpeg_decompress_struct info{};
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } errors{};
    jpeg_source_mgr source{};
    QIODevice* device = nullptr;
    QByteArray buffer;
    bool ended = false;
    // The first EXIF segment, read while the header is.
    QByteArray segment;
    bool exifRead = false;

    bool header = false;
    bool manyScans = false;
    qint64 coefficientBytes = 0;
    // Whether the picture has more scans than are read, counted when first asked.
    std::optional<bool> tooManyScans;
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;

    ~State() { jpeg_destroy_decompress(&info); }

    static State& of(j_common_ptr info) { return *static_cast<State*>(info->client_data); }
    static State& of(j_decompress_ptr info) { return *static_cast<State*>(info->client_data); }

    // Runs a step of the library, which leaves it by a long jump on an error: the step holds
    // nothing that needs destroying.
    template <typename Step>
    bool guarded(Step step)
    {
        if (setjmp(errors.jump))
            return false;
        step();
        return true;
    }

    Plan planFor(const QSize& stored) const
    {
        Plan plan;
        const QSize own(int(info.image_width), int(info.image_height));
        plan.scaled = own;
        if (stored.isValid() && !stored.isEmpty()) {
            for (const int eighths : {1, 2, 4, 8}) {
                const QSize scaled((own.width() * qint64(eighths) + 7) / 8, (own.height() * qint64(eighths) + 7) / 8);
                if (eighths == 8 || (scaled.width() >= stored.width() && scaled.height() >= stored.height())) {
                    plan.eighths = eighths;
                    plan.scaled = scaled;
                    break;
                }
            }
        }
        plan.shrunk = PictureShrinker::sizeFor(plan.scaled, stored);
        return plan;
    }

    static void fail(j_common_ptr info) { std::longjmp(of(info).errors.jump, 1); }
    static void quiet(j_common_ptr, int) {}
    static void quietly(j_common_ptr) {}

    static void start(j_decompress_ptr) {}
    static void finish(j_decompress_ptr) {}
    static boolean fill(j_decompress_ptr info)
    {
        State& state = of(info);
        qint64 read = state.ended ? 0 : state.device->read(state.buffer.data(), state.buffer.size());
        if (read <= 0) {
            // Cut short: the library is handed the picture's end, and shows what came before.
            WARNMS(info, JWRN_JPEG_EOF);
            state.buffer[0] = char(0xff);
            state.buffer[1] = char(JPEG_EOI);
            read = 2;
            state.ended = true;
        }
        state.source.next_input_byte = reinterpret_cast<const JOCTET*>(state.buffer.constData());
        state.source.bytes_in_buffer = size_t(read);
        return TRUE;
    }
    static void skip(j_decompress_ptr info, long count)
    {
        State& state = of(info);
        if (count <= 0)
            return;
        if (size_t(count) <= state.source.bytes_in_buffer) {
            state.source.next_input_byte += count;
            state.source.bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(state.source.bytes_in_buffer);
        state.source.bytes_in_buffer = 0;
        if (!state.ended && state.device->skip(count) < count)
            state.ended = true;
    }
    // An APP1 marker: the first EXIF one is kept for its orientation, the others are passed over.
    static boolean readApp1(j_decompress_ptr info)
    {
        State& state = of(info);
        jpeg_source_mgr& source = state.source;
        const auto next = [&] {
            if (source.bytes_in_buffer == 0)
                fill(info);
            --source.bytes_in_buffer;
            return int(*source.next_input_byte++);
        };
        const int high = next();
        const long length = long((high << 8) | next()) - 2;
        if (length <= 0)
            return TRUE;
        if (state.exifRead) {
            skip(info, length);
            return TRUE;
        }
        state.segment.resize(length);
        for (long done = 0; done < length;) {
            if (source.bytes_in_buffer == 0)
                fill(info);
            const long part = std::min(length - done, long(source.bytes_in_buffer));
            std::memcpy(state.segment.data() + done, source.next_input_byte, size_t(part));
            source.next_input_byte += part;
            source.bytes_in_buffer -= size_t(part);
            done += part;
        }
        state.exifRead = state.segment.startsWith(QByteArray("Exif\0\0", 6));
        if (state.exifRead)
            state.turn = exifTurn(state.segment);
        state.segment = QByteArray();
        return TRUE;
    }
};

std::unique_ptr<JpegReader::State> JpegReader::open(QIODevice* device)
{
    auto state = std::make_unique<State>();
    State& s = *state;
    s.device = device;
    s.buffer.resize(kBufferSize);
    s.info.err = jpeg_std_error(&s.errors.manager);
    s.errors.manager.error_exit = State::fail;
    s.errors.manager.emit_message = State::quiet;
    s.errors.manager.output_message = State::quietly;
    s.info.client_data = &s;
    s.source.init_source = State::start;
    s.source.fill_input_buffer = State::fill;
    s.source.skip_input_data = State::skip;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = State::finish;
    s.header = s.guarded([&s] {
        jpeg_create_decompress(&s.info);
        // Only what the coefficients of a picture of many scans take is held to this; the cost
        // of the decode is weighed before it starts.
        s.info.mem->max_memory_to_use = long(ImageDecoder::maximumDecodingBytes());
        s.info.src = &s.source;
        jpeg_set_marker_processor(&s.info, JPEG_APP0 + 1, State::readApp1);
        if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK)
            std::longjmp(s.errors.jump, 1);
    });
    if (!s.header)
        return state;
    // Every scan but a single one of all components goes through coefficients of the whole
    // picture, each block of eight by eight of each component 64 numbers of two bytes.
    s.manyScans = s.info.progressive_mode || s.info.comps_in_scan < s.info.num_components;
    if (s.manyScans) {
        for (int i = 0; i < s.info.num_components; ++i) {
            const jpeg_component_info& component = s.info.comp_info[i];
            const auto roundedUp = [](qint64 value, qint64 step) { return (value + step - 1) / step * step; };
            s.coefficientBytes += roundedUp(component.width_in_blocks, component.h_samp_factor)
                * roundedUp(component.height_in_blocks, component.v_samp_factor) * qint64(sizeof(JBLOCK));
        }
    }
    return state;
}

JpegReader::JpegReader(QIODevice* device) : m(open(device)), m_device(device) {}

JpegReader::~JpegReader() = default;

QSize JpegReader::size() const
{
    if (!m->header)
        return {};
    const QSize stored(int(m->info.image_width), int(m->info.image_height));
    return m->turn.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

qint64 JpegReader::bytesToDecode(const QSize& size) const
{
    if (!m->header)
        return 0;
    if (hasTooManyScans())
        return std::numeric_limits<qint64>::max();
    const QSize stored = m->turn.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
    const Plan plan = m->planFor(stored);
    // The library's rows of samples at the scaled size: a few rows of blocks of each component.
    const qint64 rows = qint64(plan.scaled.width()) * std::max(1, m->info.num_components) * 2 * 16 * 2;
    return m->coefficientBytes + rows + qint64(plan.scaled.width()) * 4
        + PictureShrinker::bytesFor(plan.scaled, plan.shrunk) + bytesToFinish(plan.shrunk, size, m->turn);
}

bool JpegReader::hasTooManyScans() const
{
    if (!m->manyScans)
        return false;
    if (!m->tooManyScans)
        m->tooManyScans = scansIn(m_device, maximumScans) > maximumScans;
    return *m->tooManyScans;
}

std::optional<QImage> JpegReader::read(const QSize& size)
{
    // Each scan is a pass over the coefficients of the whole picture: past the bound, the
    // picture is refused before any is read.
    if (m->header && hasTooManyScans())
        return std::nullopt;
    int completed = 0;
    std::optional<QImage> image = decodeTo(size, maximumScans, completed);
    // Cut short between two scans (the library fails on the tables of the next one), a picture of
    // many scans is read again up to the last scan it holds whole.
    if (!image && completed > 0 && m_device->seek(0)) {
        m = open(m_device);
        int again = 0;
        image = decodeTo(size, completed, again);
    }
    return image;
}

std::optional<QImage> JpegReader::decodeTo(const QSize& size, int lastScan, int& completed)
{
    State& s = *m;
    if (!s.header)
        return std::nullopt;
    const QSize stored = s.turn.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
    const Plan plan = s.planFor(stored);
    const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    s.info.scale_num = unsigned(plan.eighths);
    s.info.scale_denom = 8;
    s.info.out_color_space = cmyk ? JCS_CMYK : kRgb32;
    s.info.buffered_image = s.manyScans;
    if (!s.guarded([&s] { jpeg_calc_output_dimensions(&s.info); })
        || QSize(int(s.info.output_width), int(s.info.output_height)) != plan.scaled)
        return std::nullopt;
    PictureShrinker shrinker(plan.scaled, plan.shrunk, QImage::Format_RGB32);
    QByteArray row(qsizetype(plan.scaled.width()) * 4, Qt::Uninitialized);
    if (shrinker.isNull() || row.isNull())
        return std::nullopt;
    const bool whole = s.guarded([&s, &shrinker, &row, &completed, cmyk, lastScan] {
        jpeg_start_decompress(&s.info);
        if (s.info.buffered_image) {
            // Scans are read up to the last one allowed; the picture as they leave it is shown.
            for (;;) {
                const int reached = jpeg_consume_input(&s.info);
                if (reached == JPEG_SCAN_COMPLETED)
                    completed = s.info.input_scan_number;
                if (reached == JPEG_REACHED_EOI || reached == JPEG_SUSPENDED
                    || (reached == JPEG_SCAN_COMPLETED && s.info.input_scan_number >= lastScan))
                    break;
            }
            jpeg_start_output(&s.info, jpeg_input_complete(&s.info) ? s.info.input_scan_number : lastScan);
        }
        auto* line = reinterpret_cast<JSAMPLE*>(row.data());
        while (s.info.output_scanline < s.info.output_height) {
            if (jpeg_read_scanlines(&s.info, &line, 1) != 1)
                break;
            if (cmyk) {
                // Stored inverted, as Adobe's tools write it.
                auto* pixel = reinterpret_cast<QRgb*>(line);
                for (const JSAMPLE* in = line, *end = line + row.size(); in < end; in += 4, ++pixel) {
                    const int black = in[3];
                    *pixel = qRgb(black * in[0] / 255, black * in[1] / 255, black * in[2] / 255);
                }
            }
            shrinker.addRow(reinterpret_cast<const uchar*>(line));
        }
    });
    if (!whole && shrinker.rowsAdded() == 0)
        return std::nullopt;
    return finished(shrinker.result(), size, s.turn);
}

} // namespace ovrin
