/*
 * Copies the stretches of a page's content stream that lie outside the marked spans into a new
 * array, skipping each span from its opening line through its closing EMC line.
 */
#include "render/SynthesizedBold.h"

namespace ovrin {

QByteArray withoutSynthesizedBold(const QByteArray& pageContents)
{
    static const QByteArray spanStart = "/Span << /ActualText <> >> BDC\n";
    static const QByteArray spanEnd = "EMC\n";
    if (!pageContents.contains(spanStart))
        return pageContents;
    QByteArray result;
    result.reserve(pageContents.size());
    qsizetype from = 0;
    for (qsizetype start; (start = pageContents.indexOf(spanStart, from)) >= 0;) {
        const qsizetype end = pageContents.indexOf(spanEnd, start);
        // The partly built result is dropped here, so the caller gets every span back, ended ones
        // included.
        if (end < 0)
            return pageContents;
        result.append(pageContents.constData() + from, start - from);
        from = end + spanEnd.size();
    }
    result.append(pageContents.constData() + from, pageContents.size() - from);
    return result;
}

} // namespace ovrin
