#pragma once

// Picture files far larger in pixels than in memory: JPEG and PNG written row by row as they are
// painted, never held whole (a camera's 61 MP photo is written in well under a second), and the
// shapes of hostile pictures: a progressive JPEG of thousands of scans and a PNG of large text.
// The programs that include this link libjpeg and libpng.
#include "PictureHeaders.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QSize>
#include <QString>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace ovrin::test {

// Paints row `y` of a picture: `width` pixels of RGB32.
using RowPainter = std::function<void(int y, QRgb* row, int width)>;

// Four quarters told apart at a glance, and where a picture of `size` has which.
inline const QColor kQuarterColours[4] = {QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 80, 220),
                                          QColor(240, 200, 40)};
inline RowPainter quarters(const QSize& size)
{
    return [size](int y, QRgb* row, int width) {
        const int lower = y < size.height() / 2 ? 0 : 2;
        for (int x = 0; x < width; ++x)
            row[x] = kQuarterColours[lower + (x < size.width() / 2 ? 0 : 1)].rgb();
    };
}

// An EXIF segment (an APP1 marker's payload) of one entry: the orientation, 1 to 8 as cameras
// write it (6 for a photo taken upright, stored lying on its left side).
inline QByteArray exifOrientation(int orientation)
{
    // Little-endian TIFF: its header, one directory of one entry, and no next directory.
    const char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                         char(orientation), 0, 0, 0, 0, 0, 0, 0};
    return QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
}

// A baseline JPEG of `size` as stored, with an EXIF orientation mark where one is given (see
// exifOrientation); false when it could not be written.
inline bool writeJpeg(const QString& path, const QSize& size, const RowPainter& paint, int quality = 80,
                      int orientation = 0)
{
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } errors;
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<Errors*>(common->err)->jump, 1); };
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    std::vector<QRgb> row(size_t(size.width()));
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (orientation > 0) {
        const QByteArray exif = exifOrientation(orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()), unsigned(exif.size()));
    }
    for (int y = 0; y < size.height(); ++y) {
        paint(y, row.data(), size.width());
        auto* line = reinterpret_cast<JSAMPLE*>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// An 8-bit RGB PNG of `size`, interlaced or not; false when it could not be written.
inline bool writePng(const QString& path, const QSize& size, const RowPainter& paint, bool interlaced = false)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<QRgb> row(size_t(size.width()));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            paint(y, row.data(), size.width());
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

namespace largepictures {

inline QByteArray bytesOf(std::initializer_list<char> list) { return QByteArray(list.begin(), qsizetype(list.size())); }

inline QByteArray bigEndian16(int value) { return bytesOf({char((value >> 8) & 0xff), char(value & 0xff)}); }

inline QByteArray marker(quint8 code, const QByteArray& payload)
{
    return bytesOf({char(0xff), char(code)}) + bigEndian16(int(payload.size()) + 2) + payload;
}

// Entropy-coded bits, with the 0x00 the format puts after every 0xff byte.
struct Bits {
    QByteArray bytes;
    quint32 pending = 0;
    int count = 0;
    void put(quint32 value, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            pending = pending << 1 | ((value >> i) & 1);
            if (++count == 8) {
                bytes.append(char(pending));
                if (pending == 0xff)
                    bytes.append('\0');
                pending = 0;
                count = 0;
            }
        }
    }
    QByteArray take()
    {
        while (count != 0)
            put(1, 1);
        return std::exchange(bytes, QByteArray());
    }
};

} // namespace largepictures

// A progressive CMYK JPEG of `side` x `side` in `scans` scans, of which all but the first give
// one component's coefficients again, all zero: each scan a few dozen bytes that make the decoder
// pass over every block of the component. Its pixels are a flat grey.
inline QByteArray jpegOfManyScans(int side, int scans)
{
    using namespace largepictures;
    const int blocksPerComponent = ((side + 7) / 8) * ((side + 7) / 8);
    QByteArray file("\xff\xd8", 2);
    // Adobe's marker with no colour transform: the four components are CMYK.
    file += marker(0xee, QByteArray("Adobe") + bigEndian16(100) + bigEndian16(0) + bigEndian16(0) + QByteArray(1, '\0'));
    file += marker(0xdb, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame = QByteArray(1, '\x08') + bigEndian16(side) + bigEndian16(side) + QByteArray(1, '\x04');
    for (int component = 1; component <= 4; ++component)
        frame += bytesOf({char(component), '\x11', '\0'});
    file += marker(0xc2, frame);
    // A DC table of one code (a difference of zero) and an AC table of the fifteen runs of
    // blocks with nothing more, each four bits long.
    QByteArray dcCounts(16, '\0'), acCounts(16, '\0');
    dcCounts[0] = 1;
    acCounts[3] = 15;
    QByteArray runs;
    for (int k = 0; k < 15; ++k)
        runs.append(char(k << 4));
    file += marker(0xc4, QByteArray(1, '\x00') + dcCounts + QByteArray(1, '\0') + QByteArray(1, '\x10') + acCounts + runs);

    Bits bits;
    file += marker(0xda, bytesOf({'\x04', '\x01', '\0', '\x02', '\0', '\x03', '\0', '\x04', '\0', '\0', '\0', '\0'}));
    for (int block = 0; block < 4 * blocksPerComponent; ++block)
        bits.put(0, 1);
    file += bits.take();
    for (int scan = 1; scan < scans; ++scan) {
        file += marker(0xda, bytesOf({'\x01', char(1 + scan % 4), '\0', '\x01', '\x3f', '\0'}));
        for (int left = blocksPerComponent; left > 0;) {
            const int run = std::min(left, 32767);
            int k = 0;
            while ((2 << k) <= run)
                ++k;
            bits.put(quint32(k), 4);
            bits.put(quint32(run - (1 << k)), k);
            left -= run;
        }
        file += bits.take();
    }
    return file + QByteArray("\xff\xd9", 2);
}

// A PNG of `size` in one colour with `chunks` compressed text chunks before its pixels, each
// inflating to `inflated` bytes: small to keep, slow and large to read.
inline QByteArray pngWithText(const QSize& size, int chunks, qsizetype inflated)
{
    const auto big = [](quint32 value) {
        return largepictures::bytesOf({char(value >> 24), char(value >> 16), char(value >> 8), char(value)});
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return big(quint32(data.size())) + type + data + big(pngChunkCrc(type + data));
    };
    // One palette entry: a few bytes of pixels whatever the size.
    const QByteArray header = big(quint32(size.width())) + big(quint32(size.height())) + QByteArray("\x08\x03\x00\x00\x00", 5);
    const QByteArray row = QByteArray(1, '\0') + QByteArray(size.width(), '\0');
    QByteArray pixels;
    for (int y = 0; y < size.height(); ++y)
        pixels += row;
    // qCompress writes the length first, then the zlib stream a PNG holds.
    const QByteArray text = QByteArray("Comment") + '\0' + '\0' + qCompress(QByteArray(inflated, 'a'), 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("PLTE", QByteArray("\x14\x5a\x8c", 3))
        + chunk("zTXt", text).repeated(chunks) + chunk("IDAT", qCompress(pixels, 9).mid(4)) + chunk("IEND", QByteArray());
}

// A PNG of `size` in one colour with one chunk of `type` holding `length` zero bytes before its
// pixels: an unknown chunk (a type no reader knows) or a text ("tEXt") that nothing shows, of any
// size in as many bytes.
inline QByteArray pngWithChunk(const QSize& size, const QByteArray& type, qsizetype length)
{
    const auto big = [](quint32 value) {
        return largepictures::bytesOf({char(value >> 24), char(value >> 16), char(value >> 8), char(value)});
    };
    const auto chunk = [&](const QByteArray& name, const QByteArray& data) {
        return big(quint32(data.size())) + name + data + big(pngChunkCrc(name + data));
    };
    const QByteArray header = big(quint32(size.width())) + big(quint32(size.height())) + QByteArray("\x08\x03\x00\x00\x00", 5);
    const QByteArray row = QByteArray(1, '\0') + QByteArray(size.width(), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("PLTE", QByteArray("\x14\x5a\x8c", 3))
        + chunk(type, QByteArray(length, '\0')) + chunk("IDAT", qCompress(row.repeated(size.height()), 9).mid(4))
        + chunk("IEND", QByteArray());
}

// A PNG of `size` whose rows are all zero bits (one bit a pixel, grey): a picture of hundreds of
// megapixels in a few megabytes, each row still inflated and unfiltered by a decode. Written row
// by row; false when it could not be written.
inline bool writePngOfZeroRows(const QString& path, const QSize& size)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(size_t((size.width() + 7) / 8), 0);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < size.height(); ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A GIF of one frame of 1 x 1 pixel on a logical screen of `screen`, in 35 bytes: Qt's reader makes
// the whole screen.
inline QByteArray gifOfScreen(const QSize& screen)
{
    const auto little = [](int value) { return largepictures::bytesOf({char(value & 0xff), char((value >> 8) & 0xff)}); };
    return QByteArray("GIF89a") + little(screen.width()) + little(screen.height())
        // A global table of two colours, white and black.
        + largepictures::bytesOf({char(0x80), 0, 0, char(0xff), char(0xff), char(0xff), 0, 0, 0})
        // The frame at the screen's corner, then its pixel, coded with two-bit codes, and the end.
        + QByteArray(",") + little(0) + little(0) + little(1) + little(1) + largepictures::bytesOf({0, 2, 2, 0x44, 0x01, 0, ';'});
}

} // namespace ovrin::test
