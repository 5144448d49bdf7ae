#pragma once

#include <QImage>
#include <QList>
#include <QSize>

namespace ovrin {

// Shrinks a picture handed over row by row by a whole factor: each pixel of the result is the
// mean of a square of factor x factor pixels (fewer at the right and bottom edges). Only the
// result and one row of sums are held, never the picture whole.
class PictureShrinker {
public:
    // The largest whole factor that leaves at least `wanted` of `own`; 1 for a larger `wanted`.
    static int factorFor(const QSize& own, const QSize& wanted);
    // What shrinking `own` by `factor` holds, in bytes.
    static qint64 bytesFor(const QSize& own, int factor);

    // Rows and result are 32-bit: RGB32, or ARGB32_Premultiplied where the picture has alpha.
    PictureShrinker(const QSize& own, int factor, QImage::Format format);

    // Whether the result could not be allocated.
    bool isNull() const { return m_result.isNull(); }
    // The next row of `own.width()` pixels; past the last row, nothing.
    void addRow(const uchar* row);
    int rowsAdded() const { return m_rows; }
    // The result; what no row reached stays transparent (black without alpha).
    QImage result();

private:
    void flush(int rows);

    QSize m_own;
    int m_factor;
    QImage m_result;
    QList<quint64> m_sums;
    int m_rows = 0;
};

} // namespace ovrin
