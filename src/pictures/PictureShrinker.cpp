#include "pictures/PictureShrinker.h"

#include <algorithm>
#include <cstring>

namespace ovrin {

namespace {

int sidesOf(int side, int factor) { return (side + factor - 1) / factor; }

} // namespace

int PictureShrinker::factorFor(const QSize& own, const QSize& wanted)
{
    if (own.isEmpty() || wanted.isEmpty())
        return 1;
    return std::max(1, std::min(own.width() / wanted.width(), own.height() / wanted.height()));
}

qint64 PictureShrinker::bytesFor(const QSize& own, int factor)
{
    factor = std::max(1, factor);
    const qint64 width = sidesOf(own.width(), factor);
    return width * sidesOf(own.height(), factor) * 4 + (factor > 1 ? width * 4 * qint64(sizeof(quint64)) : 0);
}

PictureShrinker::PictureShrinker(const QSize& own, int factor, QImage::Format format)
    : m_own(own), m_factor(std::max(1, factor))
{
    if (own.isEmpty())
        return;
    m_result = QImage(sidesOf(own.width(), m_factor), sidesOf(own.height(), m_factor), format);
    if (m_result.isNull())
        return;
    m_result.fill(format == QImage::Format_RGB32 ? 0xff000000u : 0u);
    if (m_factor > 1)
        m_sums.resize(qsizetype(m_result.width()) * 4);
}

void PictureShrinker::addRow(const uchar* row)
{
    if (isNull() || m_rows >= m_own.height())
        return;
    const int width = m_own.width();
    if (m_factor == 1) {
        std::memcpy(m_result.scanLine(m_rows), row, size_t(width) * 4);
        ++m_rows;
        return;
    }
    const auto* pixels = reinterpret_cast<const QRgb*>(row);
    quint64* sums = m_sums.data();
    for (int x = 0; x < width; x += m_factor, sums += 4) {
        // A block's sums fit 32 bits: at most 65535 pixels of 255.
        quint32 alpha = 0, red = 0, green = 0, blue = 0;
        for (const QRgb* pixel = pixels + x, *end = pixels + std::min(x + m_factor, width); pixel < end; ++pixel) {
            alpha += qAlpha(*pixel);
            red += qRed(*pixel);
            green += qGreen(*pixel);
            blue += qBlue(*pixel);
        }
        sums[0] += alpha;
        sums[1] += red;
        sums[2] += green;
        sums[3] += blue;
    }
    ++m_rows;
    const int inBlock = m_rows % m_factor;
    if (inBlock == 0)
        flush(m_factor);
    else if (m_rows == m_own.height())
        flush(inBlock);
}

void PictureShrinker::flush(int rows)
{
    const int y = (m_rows - 1) / m_factor;
    auto* line = reinterpret_cast<QRgb*>(m_result.scanLine(y));
    const int width = m_result.width();
    quint64* sums = m_sums.data();
    for (int x = 0; x < width; ++x, sums += 4) {
        const int columns = std::min(m_factor, m_own.width() - x * m_factor);
        const quint64 count = quint64(columns) * quint64(rows);
        // Rounded to the nearest: a mean of premultiplied pixels stays premultiplied.
        const auto mean = [count](quint64 sum) { return int((sum + count / 2) / count); };
        line[x] = qRgba(mean(sums[1]), mean(sums[2]), mean(sums[3]), mean(sums[0]));
        std::fill_n(sums, 4, 0);
    }
}

QImage PictureShrinker::result()
{
    return std::move(m_result);
}

} // namespace ovrin
