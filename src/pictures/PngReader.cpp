#include "pictures/PngReader.h"

#include "pictures/PictureShrinker.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <limits>

#include <png.h>

namespace ovrin {

namespace {

constexpr qint64 kBlockSize = 64 * 1024;

// The most pixels a PNG may have whatever size it is decoded at: each row is inflated and
// unfiltered however few bytes its file holds (a picture of empty rows packs 900 MP in 2.6 MB), so
// this bounds the time a decode takes. A little more than the largest photos (200 MP).
constexpr qint64 kMostPixels = qint64(256) << 20;

// Whether the library is handed a chunk: the header, the palette, transparency, the pixels and the
// end make the picture; nothing shows the others.
bool makesThePicture(const char* type)
{
    static const char* const kept[] = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
    for (const char* name : kept) {
        if (std::memcmp(type, name, 4) == 0)
            return true;
    }
    return false;
}

// Passes a PNG's bytes on without the chunks nothing shows, as they come: each byte is looked at
// once, so a chunk of any size costs the time of reading it and no memory (the library, handed
// it, would gather it whole, copying it again at each block).
class ChunkFilter {
public:
    // The bytes of `data` that are to be handed on, appended to `out`.
    void filter(const char* data, qint64 size, QByteArray& out)
    {
        while (size > 0) {
            if (m_signature < 8) {
                const qint64 part = std::min<qint64>(size, 8 - m_signature);
                out.append(data, part);
                m_signature += int(part), data += part, size -= part;
                continue;
            }
            if (m_left == 0) {
                // The next chunk's length and type.
                const qint64 part = std::min<qint64>(size, 8 - m_header.size());
                m_header.append(data, part);
                data += part, size -= part;
                if (m_header.size() < 8)
                    continue;
                const auto* length = reinterpret_cast<const uchar*>(m_header.constData());
                m_left = (qint64(length[0]) << 24 | qint64(length[1]) << 16 | qint64(length[2]) << 8 | length[3]) + 4;
                m_passing = makesThePicture(m_header.constData() + 4);
                if (m_passing)
                    out.append(m_header);
                m_header.clear();
                continue;
            }
            const qint64 part = std::min(size, m_left);
            if (m_passing)
                out.append(data, part);
            m_left -= part, data += part, size -= part;
        }
    }

private:
    int m_signature = 0;
    QByteArray m_header;
    // What is left of the chunk under way, its checksum included, and whether it is handed on.
    qint64 m_left = 0;
    bool m_passing = false;
};

} // namespace

// libpng's progressive reader: the file is handed over in blocks as it is read, the header and
// the rows come back as soon as the bytes before them are there. So a file cut short shows every
// row it holds whole.
struct PngReader::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QIODevice* device = nullptr;
    QByteArray block;
    ChunkFilter chunks;
    QByteArray passed;

    bool headerRead = false;
    bool header = false;
    bool ended = false;
    QSize size;
    bool alpha = false;
    bool interlaced = false;

    // Where the rows go while the picture is read: shrunk as they come, or, interlaced, first
    // gathered whole.
    PictureShrinker* shrinker = nullptr;
    QImage* whole = nullptr;

    ~State() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    static State& of(png_structp png) { return *static_cast<State*>(png_get_progressive_ptr(png)); }

    // Runs a step of the library, which leaves it by a long jump on an error: the step holds
    // nothing that needs destroying.
    template <typename Step>
    bool guarded(Step step)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        step();
        return true;
    }

    // Hands the library the file's next block; false at the file's end or on an error.
    bool feed()
    {
        const qint64 read = device->read(block.data(), block.size());
        if (read <= 0)
            return false;
        passed.clear();
        chunks.filter(block.constData(), read, passed);
        if (passed.isEmpty())
            return true;
        return guarded([this] { png_process_data(png, info, reinterpret_cast<png_bytep>(passed.data()), size_t(passed.size())); });
    }

    static void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void quiet(png_structp, png_const_charp) {}

    static void onHeader(png_structp png, png_infop info)
    {
        State& s = of(png);
        s.headerRead = true;
        png_uint_32 width = 0, height = 0;
        int depth = 0, colours = 0, interlace = 0;
        png_get_IHDR(png, info, &width, &height, &depth, &colours, &interlace, nullptr, nullptr);
        s.size = QSize(int(width), int(height));
        s.interlaced = interlace != PNG_INTERLACE_NONE;
        // Every kind of PNG as 32-bit pixels, blue first in memory: Qt's ARGB32 on this machine.
        if (colours == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colours == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (depth == 16)
            png_set_scale_16(png);
        if (colours == PNG_COLOR_TYPE_GRAY || colours == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        s.alpha = (colours & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            png_set_bgr(png);
            if (!s.alpha)
                png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        } else {
            png_set_swap_alpha(png);
            if (!s.alpha)
                png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
        }
        if (s.interlaced)
            png_set_interlace_handling(png);
        png_read_update_info(png, info);
        s.header = !s.size.isEmpty() && png_get_rowbytes(png, info) == size_t(s.size.width()) * 4;
        // The pixels wait, kept by the library, until the decode asks for them.
        png_process_data_pause(png, 1);
    }

    static void onRow(png_structp png, png_bytep row, png_uint_32 number, int)
    {
        State& s = of(png);
        if (!row || int(number) >= s.size.height() || (!s.whole && !s.shrinker))
            return;
        if (s.whole) {
            png_progressive_combine_row(png, s.whole->scanLine(int(number)), row);
            return;
        }
        if (s.alpha) {
            auto* pixel = reinterpret_cast<QRgb*>(row);
            for (QRgb* end = pixel + s.size.width(); pixel < end; ++pixel)
                *pixel = qPremultiply(*pixel);
        }
        s.shrinker->addRow(row);
    }

    static void onEnd(png_structp png, png_infop) { of(png).ended = true; }
};

PngReader::PngReader(QIODevice* device) : m(std::make_unique<State>())
{
    State& s = *m;
    s.device = device;
    s.block.resize(kBlockSize);
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, State::fail, State::quiet);
    if (!s.png)
        return;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return;
    const bool set = s.guarded([&s] {
        png_set_progressive_read_fn(s.png, &s, State::onHeader, State::onRow, State::onEnd);
        // Only the chunks that make the picture reach the library (see ChunkFilter); any other
        // would be passed over without being inflated or kept.
        png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        // A bad checksum of a chunk passed over, or a small fault in one read, costs nothing shown.
        png_set_benign_errors(s.png, 1);
    });
    while (set && !s.headerRead && s.feed()) {
    }
}

PngReader::~PngReader() = default;

QSize PngReader::size() const
{
    return m->header ? m->size : QSize();
}

qint64 PngReader::bytesToDecode(const QSize& size) const
{
    if (!m->header)
        return 0;
    if (qint64(m->size.width()) * m->size.height() > kMostPixels)
        return std::numeric_limits<qint64>::max();
    const QSize shrunk = PictureShrinker::sizeFor(m->size, size);
    const qint64 row = qint64(m->size.width()) * 4;
    // An interlaced picture is held whole before it is shrunk; zlib's window, the library's rows
    // and the block read besides.
    const qint64 whole = m->interlaced ? row * m->size.height() : 0;
    return whole + 3 * row + (qint64(1) << 20) + PictureShrinker::bytesFor(m->size, shrunk)
        + bytesToFinish(shrunk, size, QImageIOHandler::TransformationNone);
}

std::optional<QImage> PngReader::read(const QSize& size)
{
    State& s = *m;
    if (!s.header)
        return std::nullopt;
    const QImage::Format format = s.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    PictureShrinker shrinker(s.size, size, format);
    if (shrinker.isNull())
        return std::nullopt;
    // Each pass of an interlaced picture adds pixels all over it: it is gathered whole, then shrunk.
    QImage whole;
    if (s.interlaced) {
        whole = QImage(s.size, QImage::Format_ARGB32);
        if (whole.isNull())
            return std::nullopt;
        whole.fill(0);
        s.whole = &whole;
    }
    s.shrinker = &shrinker;
    // The pixels the header's block held, then the rest of the file.
    bool reading = s.guarded([&s] { png_process_data(s.png, s.info, nullptr, 0); });
    while (reading && s.feed()) {
    }
    s.shrinker = nullptr;
    s.whole = nullptr;
    if (s.interlaced) {
        // Cut short, it would show a few passes scattered over the picture: only whole it is shown.
        if (!s.ended)
            return std::nullopt;
        for (int y = 0; y < s.size.height(); ++y) {
            uchar* line = whole.scanLine(y);
            if (s.alpha) {
                auto* pixel = reinterpret_cast<QRgb*>(line);
                for (QRgb* end = pixel + s.size.width(); pixel < end; ++pixel)
                    *pixel = qPremultiply(*pixel);
            }
            shrinker.addRow(line);
        }
    }
    // A picture cut short shows the rows it holds whole.
    if (shrinker.rowsAdded() == 0)
        return std::nullopt;
    return finished(shrinker.result(), size, QImageIOHandler::TransformationNone);
}

} // namespace ovrin
