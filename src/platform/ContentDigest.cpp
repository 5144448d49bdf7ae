#include "platform/ContentDigest.h"

#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

namespace ovrin {

// zlib takes the length of the second piece as its offset type, which must hold any file's size.
static_assert(sizeof(z_off_t) >= sizeof(qint64));

void ContentDigest::add(QByteArrayView bytes)
{
    m_crc = quint32(libdeflate_crc32(m_crc, bytes.data(), size_t(bytes.size())));
    m_adler = quint32(libdeflate_adler32(m_adler, bytes.data(), size_t(bytes.size())));
    m_size += bytes.size();
}

void ContentDigest::add(const ContentDigest& next)
{
    m_crc = quint32(crc32_combine(m_crc, next.m_crc, z_off_t(next.m_size)));
    m_adler = quint32(adler32_combine(m_adler, next.m_adler, z_off_t(next.m_size)));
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
