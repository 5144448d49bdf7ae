#include "platform/ContentDigest.h"

#include <QList>

#include <gtest/gtest.h>

using namespace ovrin;

// The digests of pieces joined are the digest of the whole, wherever it is cut (around the
// Adler-32 modulus and the sizes a writer's buffers cut at, and into empty pieces).
TEST(ContentDigest, PiecesJoinedGiveTheDigestOfTheWhole)
{
    QByteArray bytes(3 * 1048576 + 77, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    ContentDigest whole;
    whole.add(bytes);
    EXPECT_EQ(whole.size(), bytes.size());

    const QList<QList<qsizetype>> cuts = {
        {0},
        {1},
        {65520, 65521, 65522},
        {30, 1048576 + 30, 2 * 1048576},
        {bytes.size() - 1},
        {7, 7, 7, bytes.size()},
    };
    for (const QList<qsizetype>& at : cuts) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<qsizetype>(at.cbegin(), at.cend())));
        ContentDigest joined;
        qsizetype from = 0;
        for (const qsizetype cut : at + QList<qsizetype>{bytes.size()}) {
            ContentDigest piece;
            piece.add(QByteArrayView(bytes).sliced(from, cut - from));
            joined.add(piece);
            from = cut;
        }
        EXPECT_EQ(joined.bytes(), whole.bytes());
        EXPECT_EQ(joined.crc32(), whole.crc32());
        EXPECT_EQ(joined.size(), whole.size());
    }

    // And any change of a byte is seen.
    QByteArray changed = bytes;
    changed[1048576] = char(changed[1048576] ^ 1);
    ContentDigest other;
    other.add(changed);
    EXPECT_NE(other.bytes(), whole.bytes());
}
