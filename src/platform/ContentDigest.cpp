#include "platform/ContentDigest.h"

#include <QtEndian>

#include <libdeflate.h>

namespace ovrin {

namespace {

// The reflected CRC-32 polynomial, as ZIP uses it.
constexpr quint32 kPolynomial = 0xedb88320;
// The modulus of Adler-32.
constexpr quint64 kAdlerBase = 65521;

// The product of two polynomials modulo the CRC's, each held as a CRC is (bit 31 is x^0).
quint32 multiplyModulo(quint32 a, quint32 b)
{
    quint32 product = 0;
    for (quint32 bit = quint32(1) << 31; bit; bit >>= 1) {
        if (a & bit)
            product ^= b;
        b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;
    }
    return product;
}

// x to the power 8 * `bytes`, modulo the CRC's polynomial: what running `bytes` more bytes
// through the CRC multiplies the CRC taken so far by.
quint32 shiftOver(qint64 bytes)
{
    quint32 result = quint32(1) << 31; // 1
    quint32 power = quint32(1) << 23; // x^8
    for (quint64 n = quint64(bytes); n; n >>= 1) {
        if (n & 1)
            result = multiplyModulo(power, result);
        power = multiplyModulo(power, power);
    }
    return result;
}

// The Adler-32 of two pieces joined, from the sums of each and the length of the second.
quint32 adlerJoined(quint32 first, quint32 second, qint64 secondSize)
{
    const quint64 rest = quint64(secondSize) % kAdlerBase;
    const quint64 firstLow = first & 0xffff;
    const quint64 low = (firstLow + (second & 0xffff) + kAdlerBase - 1) % kAdlerBase;
    const quint64 high = (rest * firstLow + (first >> 16) + (second >> 16) + kAdlerBase - rest) % kAdlerBase;
    return quint32(low | (high << 16));
}

} // namespace

void ContentDigest::add(QByteArrayView bytes)
{
    m_crc = quint32(libdeflate_crc32(m_crc, bytes.data(), size_t(bytes.size())));
    m_adler = quint32(libdeflate_adler32(m_adler, bytes.data(), size_t(bytes.size())));
    m_size += bytes.size();
}

void ContentDigest::add(const ContentDigest& next)
{
    m_crc = multiplyModulo(shiftOver(next.m_size), m_crc) ^ next.m_crc;
    m_adler = adlerJoined(m_adler, next.m_adler, next.m_size);
    m_size += next.m_size;
}

QByteArray ContentDigest::bytes() const
{
    QByteArray digest(8, Qt::Uninitialized);
    qToLittleEndian(m_crc, digest.data());
    qToLittleEndian(m_adler, digest.data() + 4);
    return digest;
}

} // namespace ovrin
