#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace ovrin {

// What KnownFile keeps of a file's bytes: their CRC-32 and Adler-32, two unrelated sums, 64 bits
// in all, which no accidental change of a file of the same size matches, computed at several
// gigabytes a second (a cryptographic hash would take most of a save's time on a deck of photos).
// It is taken as the bytes go by, and the digests of two pieces joined give the digest of both,
// so a writer that fills in a field after the bytes that follow it still gives the digest of its
// file in order, without reading it back.
class ContentDigest {
public:
    void add(QByteArrayView bytes);
    // The bytes `next` was taken of, after those taken so far.
    void add(const ContentDigest& next);

    // How many bytes were taken.
    qint64 size() const { return m_size; }
    // The CRC-32 of the bytes taken (as ZIP stores it).
    quint32 crc32() const { return m_crc; }
    // The digest as KnownFile keeps it: 8 bytes.
    QByteArray bytes() const;

private:
    quint32 m_crc = 0;
    quint32 m_adler = 1;
    qint64 m_size = 0;
};

} // namespace ovrin
