#include "render/PDFTextWriter.h"

#include "render/PDFObjects.h"
#include "render/SlideLayout.h"
#include "theme/FontVariation.h"

#include <QGlyphRun>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// One run of glyphs as the engine wrote it: the font's object and the glyphs' codes in it.
struct WrittenRun {
    int font = 0;
    QList<int> codes;
};

// The runs of a page's contents, in the form QPdfWriter writes text: "BT", "/F<font> <size>
// Tf ...", a line "<x> <y> Td <code> Tj" for each glyph, "ET".
QList<WrittenRun> writtenRuns(const QByteArray& contents)
{
    QList<WrittenRun> runs;
    bool inText = false;
    for (const QByteArray& line : contents.split('\n')) {
        if (line == "BT") {
            inText = true;
            runs.append(WrittenRun());
        } else if (line == "ET") {
            inText = false;
        } else if (inText && line.startsWith("/F")) {
            runs.last().font = line.mid(2, line.indexOf(' ') - 2).toInt();
        } else if (inText && line.endsWith("> Tj")) {
            const qsizetype open = line.lastIndexOf('<');
            runs.last().codes.append(line.mid(open + 1, line.size() - 4 - open - 1).toInt(nullptr, 16));
        }
    }
    return runs;
}

QList<WrittenRun> writtenRuns(const QList<QByteArray>& pageContents)
{
    QList<WrittenRun> runs;
    for (const QByteArray& contents : pageContents)
        runs += writtenRuns(contents);
    return runs;
}

// A name as a PDF file writes it: what is not printable ASCII, the delimiters and the
// number sign as "#XX".
QByteArray pdfName(const QString& name)
{
    QByteArray written;
    for (const char c : name.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte >= 127 || QByteArrayLiteral("()<>[]{}/%#").contains(c))
            written += '#' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        else
            written += c;
    }
    return written;
}

// Where the name of an entry "/<key> /<name>" lies in `text` (an empty name too): its offset
// and length; none when the entry is not there.
std::optional<std::pair<qsizetype, qsizetype>> nameEntry(const QByteArray& text, const char* key)
{
    const QRegularExpression entry(QStringLiteral("/%1 /([^\\s/<>\\[\\]()%]*)").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = entry.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair(match.capturedStart(1), match.capturedLength(1));
}

// The map QPdfWriter wrote for a font, from its "bfrange" lines: "<first> <last> <text of
// first>" (the codes after it stand for the characters after it) or "<first> <last> [<text>
// ...]".
QMap<int, QString> writtenMap(const QByteArray& cmap)
{
    QMap<int, QString> map;
    const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QByteArray& line : cmap.split('\n')) {
        QList<QString> values;
        QRegularExpressionMatchIterator it = hex.globalMatch(QString::fromLatin1(line));
        while (it.hasNext())
            values.append(it.next().captured(1));
        if (values.size() < 3 || !line.startsWith('<'))
            continue;
        const int first = values[0].toInt(nullptr, 16);
        const int last = values[1].toInt(nullptr, 16);
        const bool list = line.contains('[');
        for (int code = first; code <= last; ++code) {
            const qsizetype i = list ? 2 + (code - first) : 2;
            if (i >= values.size())
                break;
            const uint unit = values[i].toUInt(nullptr, 16) + (list ? 0 : uint(code - first));
            if (unit != 0)
                map.insert(code, QString(QChar(char16_t(unit))));
        }
    }
    return map;
}

// The code points of a text, each as its one or two UTF-16 units.
QList<QString> codePoints(const QString& text)
{
    QList<QString> points;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        points.append(text.mid(i, length));
        i += length;
    }
    return points;
}

QByteArray hex4(uint value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// A map of codes to text as a PDF reader reads it: "bfchar" lines "<code> <UTF-16 text>",
// at most 100 to a section.
QByteArray toUnicodeMap(const QMap<int, QString>& map)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<QByteArray> lines;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QByteArray text;
        for (const QChar unit : it.value())
            text += hex4(unit.unicode());
        lines.append('<' + hex4(uint(it.key())) + "> <" + text + ">\n");
    }
    for (qsizetype from = 0; from < lines.size(); from += 100) {
        const qsizetype count = std::min<qsizetype>(100, lines.size() - from);
        cmap += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = from; i < from + count; ++i)
            cmap += lines[i];
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

PDFTextWriter::PDFTextWriter(QIODevice* device) : QPdfWriter(device)
{
    setResolution(72);
    setPageLayout(QPageLayout(QPageSize(QSizeF(SlideLayout::referenceWidth, SlideLayout::referenceHeight), QPageSize::Point),
                              QPageLayout::Portrait, QMarginsF()));
}

PDFTextWriter* PDFTextWriter::of(QPainter& painter) { return dynamic_cast<PDFTextWriter*>(painter.device()); }

int PDFTextWriter::fontIndex(const QRawFont& font)
{
    const auto found = m_fontIndex.constFind(font);
    if (found != m_fontIndex.constEnd())
        return *found;
    m_fonts.append(font);
    m_texts.append(QHash<quint32, QString>());
    return *m_fontIndex.insert(font, int(m_fonts.size() - 1));
}

void PDFTextWriter::drawText(QPainter& painter, const QTextLayout& layout, const QPointF& origin)
{
    // The engine writes no text for a painter without a pen.
    const bool written = painter.pen().style() != Qt::NoPen;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QList<QGlyphRun> runs = line.glyphRuns();
        QList<int> fonts;
        bool unknown = false;
        for (const QGlyphRun& run : runs) {
            const int font = fontIndex(run.rawFont());
            fonts.append(font);
            for (const quint32 glyph : run.glyphIndexes())
                unknown = unknown || !m_texts[font].contains(glyph);
        }
        if (unknown)
            learn(line, layout.text(), runs, fonts);
        for (qsizetype r = 0; r < runs.size(); ++r) {
            if (runs[r].glyphIndexes().isEmpty())
                continue;
            const QGlyphRun run = inReadingOrder(runs[r], fonts[r]);
            painter.drawGlyphRun(origin, run);
            if (written)
                m_runs.append({fonts[r], run.glyphIndexes()});
        }
    }
}

void PDFTextWriter::learn(const QTextLine& line, const QString& text, const QList<QGlyphRun>& runs,
                          const QList<int>& fonts)
{
    const QString lineText = text.mid(line.textStart(), line.textLength());

    // A glyph the font's own map gives for a character of the line stands for that
    // character, also for one of a decomposed letter (a base and its marks, which some fonts
    // draw for an accented letter).
    for (const QString& form : {lineText, lineText.normalized(QString::NormalizationForm_D)}) {
        const QList<QString> characters = codePoints(form);
        for (qsizetype r = 0; r < runs.size(); ++r) {
            const QList<quint32> mapped = runs[r].rawFont().glyphIndexesForString(form);
            if (mapped.size() != characters.size())
                continue;
            QHash<quint32, QString>& texts = m_texts[fonts[r]];
            for (qsizetype k = 0; k < mapped.size(); ++k) {
                if (mapped[k] != 0 && !texts.contains(mapped[k]))
                    texts.insert(mapped[k], characters[k]);
            }
        }
    }

    // The others the font chose by context stand for the characters whose cluster they
    // begin: the glyphs drawn for one character, asked one character at a time. A ligature
    // is the first glyph of each of its characters, at the same place.
    struct Occurrence {
        int font = -1;
        quint32 glyph = 0;
        QPointF at;
    };
    Occurrence previous;
    // Whether the previous character's glyph is the first place that glyph is shown, whose
    // characters are being gathered.
    bool gathering = false;
    QHash<std::pair<int, quint32>, QString> clusters;
    const QList<QString> characters = codePoints(lineText);
    qsizetype start = 0;
    for (qsizetype k = 0; k < characters.size(); start += characters[k].size(), ++k) {
        const QList<QGlyphRun> shown = line.glyphRuns(line.textStart() + int(start), int(characters[k].size()));
        const auto first = std::find_if(shown.cbegin(), shown.cend(), [](const QGlyphRun& run) { return !run.glyphIndexes().isEmpty(); });
        if (first == shown.cend()) {
            previous = {};
            gathering = false;
            continue;
        }
        const Occurrence occurrence{fontIndex(first->rawFont()), first->glyphIndexes().first(), first->positions().first()};
        const std::pair key(occurrence.font, occurrence.glyph);
        // A letter drawn as a base and marks: the base stands for what the marks do not.
        QString own = characters[k];
        const QString decomposed = own.normalized(QString::NormalizationForm_D);
        QString rest = decomposed;
        for (auto run = first; run != shown.cend(); ++run) {
            const QList<quint32> glyphs = run->glyphIndexes();
            const QHash<quint32, QString>& texts = m_texts[fontIndex(run->rawFont())];
            for (qsizetype g = run == first ? 1 : 0; g < glyphs.size(); ++g) {
                const QString mark = texts.value(glyphs[g]);
                if (!mark.isEmpty() && rest.size() > mark.size() && rest.contains(mark))
                    rest.remove(rest.indexOf(mark), mark.size());
            }
        }
        if (rest != decomposed)
            own = rest;
        const bool sameGlyph = occurrence.font == previous.font && occurrence.glyph == previous.glyph
                            && std::abs(occurrence.at.x() - previous.at.x()) < 0.01 && std::abs(occurrence.at.y() - previous.at.y()) < 0.01;
        if (sameGlyph) {
            if (gathering)
                clusters[key] += characters[k];
        } else {
            gathering = !clusters.contains(key);
            if (gathering)
                clusters.insert(key, own);
        }
        previous = occurrence;
    }
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QHash<quint32, QString>& texts = m_texts[fonts[r]];
        for (const quint32 glyph : runs[r].glyphIndexes()) {
            // A glyph that begins no cluster (a joining stroke, a second part) stands for nothing.
            if (!texts.contains(glyph))
                texts.insert(glyph, clusters.value({fonts[r], glyph}));
        }
    }
}

QGlyphRun PDFTextWriter::inReadingOrder(const QGlyphRun& run, int font) const
{
    // Readers join a mark to the letter written just before it; a font may put a stroke
    // that stands for nothing between them (a joining stroke of handwriting). The stroke
    // goes after the marks: the same glyphs at the same places.
    const QHash<quint32, QString>& texts = m_texts[font];
    const auto isMark = [&texts](quint32 glyph) {
        const QString text = texts.value(glyph);
        return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isMark(); });
    };
    QList<quint32> glyphs = run.glyphIndexes();
    QList<QPointF> positions = run.positions();
    bool moved = false;
    for (qsizetype j = 0; j + 1 < glyphs.size(); ++j) {
        if (!texts.value(glyphs[j]).isEmpty() || !isMark(glyphs[j + 1]))
            continue;
        qsizetype end = j + 1;
        while (end + 1 < glyphs.size() && isMark(glyphs[end + 1]))
            ++end;
        std::rotate(glyphs.begin() + j, glyphs.begin() + j + 1, glyphs.begin() + end + 1);
        std::rotate(positions.begin() + j, positions.begin() + j + 1, positions.begin() + end + 1);
        moved = true;
        j = end;
    }
    if (!moved)
        return run;
    QGlyphRun ordered = run;
    ordered.setGlyphIndexes(glyphs);
    ordered.setPositions(positions);
    return ordered;
}

bool PDFTextWriter::writeTextMaps(PDFObjects& objects, const QList<QByteArray>& pageContents) const
{
    const QList<WrittenRun> written = writtenRuns(pageContents);
    if (written.size() != m_runs.size())
        return false;
    // By font object: each code's glyph as drawn, and the text it stands for.
    QHash<int, QHash<int, std::pair<int, quint32>>> glyphs;
    QHash<int, QMap<int, QString>> maps;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const Run& run = m_runs[i];
        if (written[i].codes.size() != run.glyphs.size())
            return false;
        QHash<int, std::pair<int, quint32>>& known = glyphs[written[i].font];
        for (qsizetype j = 0; j < run.glyphs.size(); ++j) {
            const int code = written[i].codes[j];
            const std::pair glyph(run.font, run.glyphs[j]);
            const auto found = known.constFind(code);
            if (found == known.constEnd())
                known.insert(code, glyph);
            // One code stands for one glyph, else these are not the runs that were drawn.
            else if (found->second != glyph.second)
                return false;
            const QString text = m_texts[run.font].value(run.glyphs[j]);
            if (!text.isEmpty() && !maps[written[i].font].contains(code))
                maps[written[i].font].insert(code, text);
        }
    }

    QList<std::pair<int, QByteArray>> replaced;
    for (auto font = maps.cbegin(); font != maps.cend(); ++font) {
        const std::optional<QByteArray> dictionary = objects.object(font.key());
        const std::optional<int> toUnicode = dictionary ? PDFObjects::reference(*dictionary, "ToUnicode") : std::nullopt;
        const std::optional<QByteArray> cmap = toUnicode ? objects.streamData(*toUnicode) : std::nullopt;
        if (!cmap)
            return false;
        QMap<int, QString> map = writtenMap(*cmap);
        map.insert(font.value());
        replaced.append({*toUnicode, toUnicodeMap(map)});
    }
    for (const auto& [number, cmap] : replaced)
        objects.replaceStream(number, cmap);
    return true;
}

bool PDFTextWriter::writeFontNames(PDFObjects& objects, const QList<QByteArray>& pageContents) const
{
    const QList<WrittenRun> written = writtenRuns(pageContents);
    if (written.size() != m_runs.size())
        return false;
    // By font object: the font drawn with it.
    QMap<int, int> drawnWith;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (!drawnWith.contains(written[i].font))
            drawnWith.insert(written[i].font, m_runs[i].font);
    }
    const QRegularExpression descendant(QStringLiteral("/DescendantFonts \\[(\\d+) 0 R\\]"));
    // The six capitals and plus sign before the name of a subset.
    const QRegularExpression subsetTag(QStringLiteral("^[A-Z]{6}\\+"));
    bool allNamed = true;
    for (auto font = drawnWith.cbegin(); font != drawnWith.cend(); ++font) {
        // The font, its CID font and the CID font's descriptor each carry the name.
        const std::optional<QByteArray> type0 = objects.body(font.key());
        const QRegularExpressionMatch cid = descendant.match(QString::fromLatin1(type0.value_or(QByteArray())));
        const int cidNumber = cid.hasMatch() ? cid.captured(1).toInt() : 0;
        const std::optional<QByteArray> cidFont = cid.hasMatch() ? objects.body(cidNumber) : std::nullopt;
        const std::optional<int> descriptorNumber = cidFont ? PDFObjects::reference(*cidFont, "FontDescriptor") : std::nullopt;
        const std::optional<QByteArray> descriptor = descriptorNumber ? objects.body(*descriptorNumber) : std::nullopt;
        if (!type0 || !cidFont || !descriptor) {
            allNamed = false;
            continue;
        }
        const struct {
            int number;
            QByteArray body;
            std::optional<std::pair<qsizetype, qsizetype>> name;
        } entries[] = {
            {font.key(), *type0, nameEntry(*type0, "BaseFont")},
            {cidNumber, *cidFont, nameEntry(*cidFont, "BaseFont")},
            {*descriptorNumber, *descriptor, nameEntry(*descriptor, "FontName")},
        };
        if (std::any_of(std::begin(entries), std::end(entries), [](const auto& entry) { return !entry.name; })) {
            allNamed = false;
            continue;
        }
        // The engine tags the descriptor's name alone, and leaves the name empty where FreeType
        // gives the face none. A subset's name begins with its tag wherever it stands, so all
        // three take the descriptor's, with the face's own name where it has none.
        const QByteArray descriptorName = descriptor->mid(entries[2].name->first, entries[2].name->second);
        const qsizetype tagLength = subsetTag.match(QString::fromLatin1(descriptorName)).capturedLength(0);
        QByteArray name = descriptorName.mid(tagLength);
        if (name.isEmpty()) {
            name = pdfName(postScriptName(m_fonts[font.value()]));
            if (name.isEmpty()) {
                allNamed = false;
                continue;
            }
        }
        const QByteArray full = descriptorName.left(tagLength) + name;
        for (const auto& entry : entries) {
            if (entry.body.mid(entry.name->first, entry.name->second) != full)
                objects.replace(entry.number, QByteArray(entry.body).replace(entry.name->first, entry.name->second, full));
        }
    }
    return allNamed;
}

} // namespace ovrin
