#include "pictures/PictureShrinker.h"

#include <algorithm>
#include <cstring>

namespace ovrin {

QSize PictureShrinker::sizeFor(const QSize& own, const QSize& wanted)
{
    if (own.isEmpty() || wanted.isEmpty())
        return own;
    return QSize(std::clamp(wanted.width(), 1, own.width()), std::clamp(wanted.height(), 1, own.height()));
}

qint64 PictureShrinker::bytesFor(const QSize& own, const QSize& result)
{
    const QSize size = sizeFor(own, result);
    const qint64 pixels = qint64(size.width()) * size.height() * 4;
    if (size == own)
        return pixels;
    // Two rows of the result's sums and one of the row handed over.
    return pixels + 3 * qint64(size.width()) * 4 * qint64(sizeof(quint64));
}

PictureShrinker::PictureShrinker(const QSize& own, const QSize& result, QImage::Format format) : m_own(own)
{
    if (own.isEmpty())
        return;
    const QSize size = sizeFor(own, result);
    // Its rows are filled as they are reached; result() fills those that were not.
    m_result = QImage(size, format);
    if (m_result.isNull())
        return;
    if (size != own) {
        const qsizetype sums = qsizetype(size.width()) * 4;
        m_sums.resize(sums);
        m_next.resize(sums);
        m_line.resize(sums);
    }
}

void PictureShrinker::addRow(const uchar* row)
{
    if (isNull() || m_rows >= m_own.height())
        return;
    const int width = m_own.width();
    if (m_result.size() == m_own) {
        std::memcpy(m_result.scanLine(m_rows), row, size_t(width) * 4);
        ++m_rows;
        return;
    }
    // Measured in units where the picture and the result are both whole: a pixel handed over
    // is `to` units wide, one of the result `from` units, so each of the result's pixels sums
    // `from` units of the row.
    const qint64 from = width, to = m_result.width();
    const auto* pixels = reinterpret_cast<const QRgb*>(row);
    std::fill(m_line.begin(), m_line.end(), 0);
    quint64* line = m_line.data();
    const auto add = [](quint64* sums, QRgb pixel, quint64 weight) {
        sums[0] += qAlpha(pixel) * weight;
        sums[1] += qRed(pixel) * weight;
        sums[2] += qGreen(pixel) * weight;
        sums[3] += qBlue(pixel) * weight;
    };
    for (qint64 x = 0, start = 0, target = 0; x < width; ++x, start += to) {
        const qint64 end = start + to;
        const qint64 boundary = (target + 1) * from;
        if (end <= boundary) {
            add(line + target * 4, pixels[x], quint64(to));
            if (end == boundary)
                ++target;
        } else {
            add(line + target * 4, pixels[x], quint64(boundary - start));
            ++target;
            add(line + target * 4, pixels[x], quint64(end - boundary));
        }
    }
    // The same down the picture: the row's part in the result's row being gathered, and what is
    // left of it in the next.
    const qint64 rowsFrom = m_own.height(), rowsTo = m_result.height();
    const qint64 start = qint64(m_rows) * rowsTo, end = start + rowsTo;
    const qint64 boundary = (qint64(m_row) + 1) * rowsFrom;
    const quint64 here = quint64(std::min(end, boundary) - start), rest = quint64(std::max<qint64>(0, end - boundary));
    const qsizetype count = m_line.size();
    quint64* sums = m_sums.data();
    for (qsizetype i = 0; i < count; ++i)
        sums[i] += line[i] * here;
    if (rest > 0) {
        quint64* next = m_next.data();
        for (qsizetype i = 0; i < count; ++i)
            next[i] += line[i] * rest;
    }
    ++m_rows;
    if (end >= boundary)
        flush();
}

void PictureShrinker::flush()
{
    if (m_row >= m_result.height())
        return;
    const quint64 count = quint64(m_own.width()) * quint64(m_own.height());
    auto* line = reinterpret_cast<QRgb*>(m_result.scanLine(m_row));
    const quint64* sums = m_sums.constData();
    // Rounded to the nearest: a mean of premultiplied pixels stays premultiplied. Divided by
    // multiplying with the inverse, then put right where that missed the whole quotient by one:
    // a division of 64 bits for each channel took as long as decoding the picture.
    const double inverse = 1.0 / double(count);
    const auto mean = [count, inverse](quint64 sum) {
        const quint64 rounded = sum + count / 2;
        quint64 quotient = quint64(double(rounded) * inverse);
        if (quotient * count > rounded)
            --quotient;
        else if ((quotient + 1) * count <= rounded)
            ++quotient;
        return int(quotient);
    };
    for (int x = 0, width = m_result.width(); x < width; ++x, sums += 4)
        line[x] = qRgba(mean(sums[1]), mean(sums[2]), mean(sums[3]), mean(sums[0]));
    std::swap(m_sums, m_next);
    std::fill(m_next.begin(), m_next.end(), 0);
    ++m_row;
}

QImage PictureShrinker::result()
{
    const int reached = m_result.size() == m_own ? m_rows : m_row;
    const QRgb none = m_result.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    for (int y = reached; y < m_result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_result.scanLine(y));
        std::fill(line, line + m_result.width(), none);
    }
    return std::move(m_result);
}

} // namespace ovrin
