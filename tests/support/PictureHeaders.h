#pragma once

#include <QByteArray>
#include <QSize>

namespace ovrin::test {

// The checksum of a PNG chunk's type and data.
inline quint32 pngChunkCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG file that declares a picture of the size and holds a few bytes where its pixels go: as
// large a picture as a header may claim, in some 60 bytes. Its header reads; its pixels do not.
// Interlaced, it is one that must be held whole to be decoded at any size.
inline QByteArray pngDeclaring(const QSize& size, bool interlaced = false)
{
    const auto big = [](quint32 value) {
        QByteArray out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xff));
        return out;
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return big(quint32(data.size())) + type + data + big(pngChunkCrc(type + data));
    };
    // 8 bits a channel, RGBA.
    const QByteArray header = big(quint32(size.width())) + big(quint32(size.height())) + QByteArray("\x08\x06\x00\x00", 4)
        + QByteArray(1, interlaced ? '\x01' : '\x00');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, 'x'))
        + chunk("IEND", QByteArray());
}

} // namespace ovrin::test
