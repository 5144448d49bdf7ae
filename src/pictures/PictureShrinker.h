#pragma once

#include <QImage>
#include <QList>
#include <QSize>

namespace ovrin {

// Shrinks a picture handed over row by row to any smaller size: each pixel of the result is the
// mean of the part of the picture it covers, each pixel weighed by how much of it lies there. Only
// the result and two rows of sums are held, never the picture whole, and no second copy is made
// to reach the size asked for.
class PictureShrinker {
public:
    // The size a picture of `own` is shrunk to for `wanted`: `wanted`, but never larger than `own`
    // on either side; `own` where nothing is wanted.
    static QSize sizeFor(const QSize& own, const QSize& wanted);
    // What shrinking `own` to `result` holds, in bytes.
    static qint64 bytesFor(const QSize& own, const QSize& result);

    // Rows and result are 32-bit: RGB32, or ARGB32_Premultiplied where the picture has alpha.
    PictureShrinker(const QSize& own, const QSize& result, QImage::Format format);

    // Whether the result could not be allocated.
    bool isNull() const { return m_result.isNull(); }
    // The next row of `own.width()` pixels; past the last row, nothing.
    void addRow(const uchar* row);
    int rowsAdded() const { return m_rows; }
    // The result; what no row reached stays transparent (black without alpha).
    QImage result();

private:
    void flush();

    QSize m_own;
    QImage m_result;
    // The weighed sums of the result's row being gathered and of the next, four channels a pixel,
    // and of the row handed over.
    QList<quint64> m_sums, m_next, m_line;
    int m_rows = 0;
    int m_row = 0;
};

} // namespace ovrin
