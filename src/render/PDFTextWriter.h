#pragma once

#include <QHash>
#include <QList>
#include <QPdfWriter>
#include <QRawFont>
#include <QString>

class QGlyphRun;
class QPainter;
class QTextLayout;
class QTextLine;

namespace ovrin {

class PDFObjects;

// The writer of the exported pages: 1920 x 1080 points, one unit a point, no margins.
// Qt's PDF engine tells a reader which text a glyph stands for only through the font's
// character map, so the glyphs a font reaches through its substitutions (ligatures, brackets
// raised beside capitals and figures) stand for nothing in the file and the space stands for
// a tab: copying, searching and reading aloud get other text than the slide's. Text drawn
// through drawText keeps what each of its glyphs stands for, and writeTextMaps puts that into
// the finished file.
class PDFTextWriter : public QPdfWriter {
public:
    explicit PDFTextWriter(QIODevice* device);

    // The writer a painter draws into, when it is one of these.
    static PDFTextWriter* of(QPainter& painter);

    // Draws laid-out text where QTextLayout::draw would, keeping what its glyphs stand for.
    void drawText(QPainter& painter, const QTextLayout& layout, const QPointF& origin);

    // Gives every font of the finished file the text of each glyph drawn in it. `objects` is
    // the file this writer wrote; `pageContents` its pages' contents in page order. False,
    // and the file left as it is, when its text is not laid out as it was drawn.
    bool writeTextMaps(PDFObjects& objects, const QList<QByteArray>& pageContents) const;

    // Gives each font of the finished file one name in its font dictionary, its CID font and
    // its descriptor: the descriptor's subset tag and then the font's PostScript name, as a
    // subset is named. The engine tags the descriptor's name alone, and takes FreeType's name,
    // which many named instances of variable fonts lack: those are named by the face drawn
    // with them. `objects` and `pageContents` as for writeTextMaps. False when a font cannot
    // be told or named; the others are named.
    bool writeFontNames(PDFObjects& objects, const QList<QByteArray>& pageContents) const;

private:
    struct Run {
        int font = 0;
        QList<quint32> glyphs;
    };

    int fontIndex(const QRawFont& font);
    // The run with a stroke that stands for nothing moved after the marks it stands between
    // a letter and.
    QGlyphRun inReadingOrder(const QGlyphRun& run, int font) const;
    // Learns what the glyphs of a line's runs stand for.
    void learn(const QTextLine& line, const QString& text, const QList<QGlyphRun>& runs, const QList<int>& fonts);

    QList<QRawFont> m_fonts;
    QHash<QRawFont, int> m_fontIndex;
    // By font: the text each glyph stands for.
    QList<QHash<quint32, QString>> m_texts;
    // The runs of glyphs drawn, in drawing order.
    QList<Run> m_runs;
};

} // namespace ovrin
