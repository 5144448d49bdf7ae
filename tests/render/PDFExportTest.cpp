#include "document/ImagePickerService.h"
#include "platform/AppPaths.h"
#include "render/PDFExportService.h"
#include "render/PDFFileDocument.h"
#include "render/PDFObjects.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "render/SynthesizedBold.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"
#include "theme/VariableFont.h"

#include "ExportTestSupport.h"
#include "RenderTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageWriter>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A photograph-like picture with structure at every scale, saved in the image folder in the
// format its name tells, with a mark that turns it when given one.
QString savedPicture(const QString& name, QSize size, QColor tint,
                     QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, QColor((x * 255 / size.width() + tint.red()) / 2,
                                               (y * 255 / size.height() + tint.green()) / 2, tint.blue()));
    }
    QPainter painter(&picture);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.3, size.height() * 0.3));
    painter.end();
    const QString path = ImagePickerService::tempImagesDirectory() + u'/' + name;
    QImageWriter writer(path);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    return path;
}

TableBlock table()
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, true, false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table.updateCell(r, c, QStringLiteral("R%1C%2").arg(r + 1).arg(c + 1));
    return table;
}

// A theme with headings, body and quotes in three families and far-apart weights.
Theme mixedTheme()
{
    Theme theme = Theme::defaultTheme();
    const struct {
        BlockType type;
        const char* family;
        FontWeight::Value weight;
    } styles[] = {
        {BlockType::h1, "Oswald", FontWeight::bold},
        {BlockType::h2, "Inter", FontWeight::black},
        {BlockType::body, "Lora", FontWeight::regular},
        {BlockType::quote, "Inter-Italic", FontWeight::thin},
    };
    for (const auto& style : styles) {
        theme.textStyles[style.type].fontFamily = QString::fromLatin1(style.family);
        theme.textStyles[style.type].fontWeight = style.weight;
    }
    return theme;
}

// The renderer's picture of a slide on a white page, as the export draws it.
QImage rendered(const Slide& slide, const Theme& theme)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SlideRenderView::paint(painter, QRectF(0, 0, 1920, 1080), slide, theme);
    return image;
}

// The largest difference between the mean colours of one 16 x 16 tile of two pictures of the
// same size, over the three channels, and where that tile lies. Means forgive the glyph edges
// that two rasterisers place a fraction of a pixel apart; a heavier stroke, a missing picture
// or a moved line changes them.
struct Difference {
    double worst = 0;
    QPoint at;
};

std::ostream& operator<<(std::ostream& out, const Difference& d)
{
    return out << d.worst << " at " << d.at.x() << "," << d.at.y();
}

Difference difference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    constexpr int tile = 16;
    Difference d;
    for (int ty = 0; ty < a.height(); ty += tile) {
        for (int tx = 0; tx < a.width(); tx += tile) {
            double sum[3] = {};
            int n = 0;
            for (int y = ty; y < std::min(ty + tile, a.height()); ++y) {
                const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = tx; x < std::min(tx + tile, a.width()); ++x, ++n) {
                    sum[0] += qRed(p[x]) - qRed(q[x]);
                    sum[1] += qGreen(p[x]) - qGreen(q[x]);
                    sum[2] += qBlue(p[x]) - qBlue(q[x]);
                }
            }
            for (const double channel : sum) {
                if (std::abs(channel) / n > d.worst)
                    d = {std::abs(channel) / n, QPoint(tx, ty)};
            }
        }
    }
    return d;
}

// Every file under `folder`, by path.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList pageTexts(const QString& pdf, int pages)
{
    QStringList texts;
    for (int page = 1; page <= pages; ++page)
        texts << poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                       QString::number(page), pdf, QStringLiteral("-")})
                     .simplified();
    return texts;
}

Slide titled(const QString& title) { return slideOf({textBlock(BlockType::h1, title)}); }

// What a reader takes from a page, as copying or searching gets it: pdftotext's text with line
// breaks and runs of white space read as one space, compared in composed form (a font that
// draws an accented letter as a base and a mark gives it decomposed, which is the same text).
QString readerText(const QString& pdf, int page)
{
    const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                               QString::number(page), pdf, QStringLiteral("-")});
    // A space that reads as a tab is not the slide's text, even where it looks the same.
    EXPECT_FALSE(text.contains(u'\t')) << text.toStdString();
    return text.simplified().normalized(QString::NormalizationForm_C);
}

class PDFExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }

    // Writes the export as a file and gives its path.
    QString written(const PDFExportService::Document& pdf, const QString& name = QStringLiteral("talk.pdf"))
    {
        const QString path = out.filePath(name);
        PDFFileDocument(pdf).write(path);
        return path;
    }

    ScopedAppPaths paths;
    QTemporaryDir out;
};

} // namespace

TEST_F(PDFExport, ThreeSlidesInTwoStoryBlocksGiveThreePagesInArcOrder)
{
    const Presentation p = presentationOf(
        {{{titled(QStringLiteral("Alpha")), titled(QStringLiteral("Bravo"))}}, {{titled(QStringLiteral("Charlie"))}}});
    const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(p);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount, 3);
    const QString path = written(*pdf);
    const QString info = poppler(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                             QStringLiteral("3"), path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    EXPECT_EQ(info.count(QRegularExpression(QStringLiteral("Page +\\d size: +1920 x 1080 pts"))), 3) << info.toStdString();
    // No title of its own.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: *\\n")))) << info.toStdString();
    EXPECT_EQ(pageTexts(path, 3), (QStringList{"Alpha", "Bravo", "Charlie"}));
}

TEST_F(PDFExport, EveryPageReadsAsItsSlidesTextInEveryShippedFont)
{
    // Brackets and dashes beside capitals and figures (which fonts swap for raised ones),
    // ligatures, accented letters (some from the fonts' Latin-extended files), two spaces.
    const QStringList texts{
        QStringLiteral("Plain (2025) body (Q3)"),
        QStringLiteral("Costs [A] {B} 1-2 A\u2013B 10:30 \u201cQuoted\u201d"),
        QStringLiteral("office affine flow fifty waffle"),
        QStringLiteral("Zo\u00eb \u00de\u00f3rr \u0151 \u00df \u00c9t\u00e9"),
        QStringLiteral("Two  spaces (H2O)"),
    };
    TableBlock cells(QUuid::createUuid(), ContentAlignment::leading, 1, true, false);
    for (int row = 0; row < 3; ++row)
        cells.updateCell(row, 0, texts[row * 2]);
    const Slide slide = slideOf({textBlock(BlockType::h1, texts[0]), textBlock(BlockType::body, texts[1]),
                                 textBlock(BlockType::quote, texts[2]), textBlock(BlockType::h3, texts[3]),
                                 textBlock(BlockType::body, texts[4]), cells});
    const QString expected = (texts + QStringList{texts[0], texts[2], texts[4]}).join(u' ').simplified();
    for (const VariableFont family : VariableFont::allCases()) {
        // Heavy headings, regular body, italic quotes and table headers.
        Theme theme = Theme::defaultTheme();
        theme.contentMargins = 40;
        theme.elementSpacing = 4;
        for (const BlockType type : {BlockType::h1, BlockType::h3, BlockType::body, BlockType::quote}) {
            TextStyle& style = theme.textStyles[type];
            style.fontFamily = family.displayName() + (type == BlockType::quote ? QStringLiteral("-Italic") : QString());
            style.fontSize = 40;
            style.fontWeight = type == BlockType::h1 ? FontWeight::bold : FontWeight::regular;
        }
        const std::optional<PDFExportService::Document> pdf =
            PDFExportService::exportPDF(presentationOf({{{slide}}}, theme));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(readerText(written(*pdf), 1).toStdString(), expected.toStdString()) << family.displayName().toStdString();
    }
}

namespace {

// A font as pdffonts lists it: its name (blank for a font without one) and whether it is
// a subset.
struct ListedFont {
    QString name;
    bool subset = false;
};

// The fonts pdffonts lists for a PDF; its own complaints about the file fail the test.
QList<ListedFont> listedFonts(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0);
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // A heading line and a rule; the name fills the columns before the type's, and the last
    // columns are "emb sub uni", the object's number and its generation.
    const qsizetype typeColumn = lines.value(0).indexOf(QStringLiteral("type"));
    QList<ListedFont> fonts;
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        fonts.append({line.left(typeColumn).trimmed(), columns.value(columns.size() - 4) == u"yes"});
    }
    return fonts;
}

// Of each font dictionary in a PDF: its /BaseFont, its CID font's /BaseFont and that CID
// font's descriptor's /FontName, as written.
QList<QStringList> fontDictionaryNames(const QString& path)
{
    QFile file(path);
    const std::optional<PDFObjects> objects = file.open(QIODevice::ReadOnly) ? PDFObjects::read(file) : std::nullopt;
    EXPECT_TRUE(objects);
    if (!objects)
        return {};
    const QString text = QString::fromLatin1(test::readAll(path));
    const QRegularExpression type0(QStringLiteral("(\\d+) 0 obj\\s*<<\\s*/Type /Font\\s*/Subtype /Type0"));
    const auto nameOf = [](const QByteArray& body, const char* key) {
        return QRegularExpression(QStringLiteral("/%1 /(\\S*)").arg(QLatin1String(key))).match(QString::fromLatin1(body)).captured(1);
    };
    QList<QStringList> fonts;
    for (QRegularExpressionMatchIterator it = type0.globalMatch(text); it.hasNext();) {
        const std::optional<QByteArray> font = objects->body(it.next().captured(1).toInt());
        const QRegularExpressionMatch descendant =
            QRegularExpression(QStringLiteral("/DescendantFonts \\[(\\d+) 0 R\\]")).match(QString::fromLatin1(font.value_or("")));
        const std::optional<QByteArray> cid = objects->body(descendant.captured(1).toInt());
        const std::optional<int> descriptorNumber = cid ? PDFObjects::reference(*cid, "FontDescriptor") : std::nullopt;
        const std::optional<QByteArray> descriptor = descriptorNumber ? objects->body(*descriptorNumber) : std::nullopt;
        EXPECT_TRUE(font && cid && descriptor);
        if (font && cid && descriptor)
            fonts.append({nameOf(*font, "BaseFont"), nameOf(*cid, "BaseFont"), nameOf(*descriptor, "FontName")});
    }
    return fonts;
}

} // namespace

TEST_F(PDFExport, EveryEmbeddedFontIsASubsetNamedByItsTagAndPostScriptName)
{
    // A bold heading, regular body text and an italic quote, each with a letter from the
    // family's Latin-extended file, so both files of each face are embedded.
    const Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("Heading \u0151")),
                                 textBlock(BlockType::body, QStringLiteral("Body text \u0151")),
                                 textBlock(BlockType::quote, QStringLiteral("Quoted words \u0151"))});
    // A subset's name: its tag, then the face's PostScript name.
    const QRegularExpression subsetName(QStringLiteral("^[A-Z]{6}\\+([A-Za-z0-9]+-[A-Za-z0-9]+)$"));
    // An empty name in any font dictionary or descriptor, after a subset tag where it has one.
    const QRegularExpression unnamed(QStringLiteral("/(BaseFont|FontName) /([A-Z]{6}\\+)?[\\s/>]"));
    for (const VariableFont family : VariableFont::allCases()) {
        const std::string shown = family.displayName().toStdString();
        Theme theme = Theme::defaultTheme();
        const struct {
            BlockType type;
            FontWeight weight;
            bool italic;
        } styles[] = {{BlockType::h1, FontWeight::bold, false}, {BlockType::body, FontWeight::regular, false},
                      {BlockType::quote, FontWeight::regular, true}};
        for (const auto& style : styles) {
            theme.textStyles[style.type].fontFamily = family.displayName() + (style.italic ? QStringLiteral("-Italic") : QString());
            theme.textStyles[style.type].fontWeight = style.weight;
        }
        const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(presentationOf({{{slide}}}, theme));
        ASSERT_TRUE(pdf);
        const QString path = written(*pdf, family.rawValue() + QStringLiteral(".pdf"));
        const QList<ListedFont> listed = listedFonts(path);
        QStringList names;
        for (const ListedFont& font : listed) {
            EXPECT_TRUE(font.subset) << shown << ": " << font.name.toStdString();
            const QRegularExpressionMatch match = subsetName.match(font.name);
            EXPECT_TRUE(match.hasMatch()) << shown << ": \"" << font.name.toStdString() << '"';
            names << match.captured(1);
        }
        // The font dictionary, its CID font and its descriptor carry that one name.
        const QList<QStringList> written = fontDictionaryNames(path);
        EXPECT_EQ(written.size(), listed.size()) << shown;
        for (const QStringList& three : written) {
            EXPECT_TRUE(subsetName.match(three[0]).hasMatch()) << shown << ": " << three.join(u' ').toStdString();
            EXPECT_EQ(three[1], three[0]) << shown;
            EXPECT_EQ(three[2], three[0]) << shown;
        }
        // Each weight and slant drawn, from each of the face's files (one where it has no
        // Latin-extended file of its own).
        QSet<std::pair<int, bool>> drawn;
        for (const auto& style : styles)
            drawn.insert({family.clampedWeight(style.weight).rawValue(), style.italic && family.hasItalicFace()});
        const std::optional<FontRegistry::Face> face = FontRegistry::shared().face(family.rawValue());
        ASSERT_TRUE(face);
        EXPECT_EQ(names.size(), drawn.size() * (face->extendedFamily.isEmpty() ? 1 : 2))
            << shown << ": " << names.join(u' ').toStdString();
        const QString stem = family.displayName().remove(u' ');
        for (const QString& name : names)
            EXPECT_TRUE(name.startsWith(stem, Qt::CaseInsensitive)) << shown << ": " << name.toStdString();
        // Each style by its weight's name (the heaviest and lightest the family has where it
        // has no bold or regular), the italic face by its slant.
        for (const auto& style : styles) {
            const QString weightName =
                FontRegistry::styleName(family.clampedWeight(style.weight).rawValue(), false).remove(u' ');
            const bool italic = style.italic && family.hasItalicFace();
            const auto named = [&](const QString& name) {
                const bool italicName = name.contains(QStringLiteral("Italic"));
                const QString weightPart = name.section(u'-', 1).remove(QStringLiteral("Italic"));
                return italicName == italic && (weightPart == weightName || (weightPart.isEmpty() && weightName == u"Regular"));
            };
            EXPECT_TRUE(std::any_of(names.cbegin(), names.cend(), named))
                << shown << ": no " << weightName.toStdString() << (italic ? " italic" : "") << " face in "
                << names.join(u' ').toStdString();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch empty = unnamed.match(QString::fromLatin1(file.readAll()));
        EXPECT_FALSE(empty.hasMatch()) << shown << ": " << empty.captured(0).toStdString();
        // The renamed fonts still draw.
        EXPECT_EQ(rasterised(path, 1).size(), QSize(1920, 1080)) << shown;
    }
}

TEST_F(PDFExport, PicturesAreStoredOnceAtTheResolutionTheyAreDrawnAt)
{
    // 300 dots per inch of the drawn size with the 1920-point page shown 13.33 inches wide:
    // 300 / 144 pixels a point, which pdfimages reads as 150 pixels an inch of the page's own
    // points; never more than the picture's own pixels.
    const QString photo = savedPicture(QStringLiteral("photo.jpeg"), {3000, 2000}, QColor(200, 40, 40));
    const QString small = savedPicture(QStringLiteral("small.png"), {300, 500}, QColor(40, 40, 200));
    const QString wide = savedPicture(QStringLiteral("wide.png"), {4000, 1000}, QColor(40, 200, 40));
    // Stored lying on its side with a mark that turns it upright: 1000 x 2000 as shown.
    const QString turned = savedPicture(QStringLiteral("turned.jpeg"), {2000, 1000}, QColor(200, 200, 40),
                                        QImageIOHandler::TransformationRotate90);
    Theme theme = Theme::defaultTheme();
    theme.contentMargins = 110; // a column of 1700 points
    const Presentation p = presentationOf({{{slideOf({imageBlock(photo, 420, 12), imageBlock(small, 700)}),
                                             slideOf({imageBlock(turned, 480), imageBlock(wide, 300)}),
                                             slideOf({imageBlock(photo, 200)})}}},
                                          theme);
    const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(p);
    ASSERT_TRUE(pdf);
    const QStringList rows = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), written(*pdf)})
                                 .split(u'\n', Qt::SkipEmptyParts)
                                 .mid(2);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    QMap<QString, QString> sizeOfObject;
    QStringList placements;
    for (const QString& row : rows) {
        const QStringList f = row.simplified().split(u' ');
        ASSERT_GE(f.size(), 14) << row.toStdString();
        placements << f[0] + u':' + f[3] + u'x' + f[4];
        sizeOfObject.insert(f[10], f[3] + u'x' + f[4]);
        // All but the small picture, which is drawn larger than its own size.
        if (placements.last() != QLatin1String("1:300x500")) {
            EXPECT_GE(f[12].toInt(), 150) << row.toStdString();
        }
    }
    // The photo: 630 x 420 points drawn, 1312.5 x 875 pixels wanted; the small picture: its
    // own; the turned one upright, 240 x 480 points; the wide one 1200 x 300 points. The photo
    // drawn smaller again on page 3 is the same picture.
    EXPECT_EQ(placements, (QStringList{"1:1313x875", "1:300x500", "2:500x1000", "2:2500x625", "3:1313x875"}));
    EXPECT_EQ(sizeOfObject.size(), 4) << rows.join(u'\n').toStdString();
}

TEST_F(PDFExport, PagesLookLikeTheRenderedSlides)
{
    const Theme theme = mixedTheme();
    const QString picture = savedPicture(QStringLiteral("photo.png"), {1200, 800}, QColor(60, 160, 90));
    // A picture seen through: a disc over nothing, half covering the table's column.
    QImage disc(600, 600, QImage::Format_ARGB32);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30, 160));
        painter.drawEllipse(disc.rect());
    }
    const QString seenThrough = ImagePickerService::tempImagesDirectory() + QStringLiteral("/disc.png");
    ASSERT_TRUE(disc.save(seenThrough));
    const Slide words = slideOf({textBlock(BlockType::h1, QStringLiteral("Bold heading")),
                                 textBlock(BlockType::h2, QStringLiteral("Black subheading")),
                                 textBlock(BlockType::body, QStringLiteral("Body text that runs over more than one line of "
                                                                           "the slide, set in a serif family.")),
                                 textBlock(BlockType::quote, QStringLiteral("A thin italic quote."))});
    const Slide tableAndPicture = slideOf({textBlock(BlockType::h2, QStringLiteral("Numbers")), table(),
                                           imageBlock(picture, 380, 24), imageBlock(seenThrough, 200)});
    const QList<Slide> slides{words, tableAndPicture};
    const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(presentationOf({{slides}}, theme));
    ASSERT_TRUE(pdf);
    const QString path = written(*pdf);

    // Matching pages stay under 20, the faults below reach 200.
    constexpr double tolerance = 40;
    for (int i = 0; i < slides.size(); ++i) {
        const QImage page = rasterised(path, i + 1);
        ASSERT_EQ(page.size(), QSize(1920, 1080));
        const Difference d = difference(page, rendered(slides[i], theme));
        EXPECT_LT(d.worst, tolerance) << "slide " << i + 1 << ": " << d;
    }

    // The comparison tells a wrong weight, a missing picture and a moved line apart.
    Theme lighter = theme;
    lighter.textStyles[BlockType::h2].fontWeight = FontWeight::bold;
    Slide withoutPicture = tableAndPicture;
    withoutPicture.blocks.removeLast();
    Slide moved = words;
    moved.blocks.insert(0, textBlock(BlockType::body, QString()));
    const struct {
        const char* name;
        int page;
        QImage other;
    } wrong[] = {
        {"weight", 1, rendered(words, lighter)},
        {"picture", 2, rendered(withoutPicture, theme)},
        {"moved", 1, rendered(moved, theme)},
    };
    for (const auto& w : wrong)
        EXPECT_GT(difference(rasterised(path, w.page), w.other).worst, tolerance) << w.name;
}

// A stored theme whose numbers lie far past what can be drawn, read and exported: each page shows
// the background and the text the held numbers give, never a blank page.
TEST_F(PDFExport, AThemeOfHostileNumbersIsReadWithinRangeAndExportedAsItShows)
{
    const auto style = [](double size) {
        QJsonObject object = Theme::defaultTheme().textStyles.value(BlockType::h1).toJson();
        object.insert(QStringLiteral("fontSize"), size);
        return object;
    };
    const struct {
        const char* name;
        const char* key;
        QJsonValue stored;
        QColor background;
        bool textShows;
    } cases[] = {
        {"background", "backgroundColor", QJsonObject{{"red", 1e308}, {"green", -1}, {"blue", 0.5}}, QColor(255, 0, 128), true},
        {"font sizes", "textStyles", QJsonArray{"h1", style(1e6), "h2", style(-50), "body", style(1e308)}, QColor(), true},
        {"margins", "contentMargins", 1e9, QColor(), true},
        {"spacing", "elementSpacing", -1e9, QColor(), true},
    };
    const Slide slide = slideOf({textBlock(BlockType::h1, QStringLiteral("Hi")), textBlock(BlockType::h2, QStringLiteral("Yo")),
                                 textBlock(BlockType::body, QStringLiteral("Ok"))});
    for (const auto& c : cases) {
        QJsonObject stored = Theme::defaultTheme().toJson();
        stored.insert(QLatin1String(c.key), c.stored);
        const Theme theme = Theme::fromJson(stored);
        const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(presentationOf({{{slide}}}, theme));
        ASSERT_TRUE(pdf) << c.name;
        const QString path = written(*pdf, QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        const QImage page = rasterised(path, 1);
        ASSERT_EQ(page.size(), QSize(1920, 1080)) << c.name;
        const QColor background = c.background.isValid() ? c.background : Theme::defaultTheme().backgroundColor.color();
        EXPECT_TRUE(test::near(page.pixelColor(4, 4), background)) << c.name << ": " << page.pixelColor(4, 4).name().toStdString();
        EXPECT_EQ(readerText(path, 1).contains(QStringLiteral("Hi")), c.textShows) << c.name << ": " << readerText(path, 1).toStdString();
        // What shows is what the renderer draws of the theme as read.
        EXPECT_LT(difference(page, rendered(slide, theme)).worst, 40) << c.name;
    }
}

TEST_F(PDFExport, NoSlidesGiveNoDocumentAndTheEmptyPresentationText)
{
    for (const Presentation& p : {presentationOf({}), presentationOf({{{}}, {}})}) {
        EXPECT_FALSE(PDFExportService::exportPDF(p));
        const PDFExportError error = PDFExportService::failure(p);
        EXPECT_EQ(error.kind(), PDFExportError::Kind::emptyPresentation);
        EXPECT_EQ(error.message(), QStringLiteral("Cannot export an empty presentation. Please add at least one slide."));
    }
}

TEST_F(PDFExport, FailingSlidesAreLeftOutAndTheOthersKeepTheirOrder)
{
    const QList<Slide> slides{titled(QStringLiteral("One")), titled(QStringLiteral("Two")), titled(QStringLiteral("Three")),
                              titled(QStringLiteral("Four"))};
    const Presentation p = presentationOf({{{slides[0], slides[1]}}, {{slides[2]}, {slides[3]}}});
    // Draws a little of the slide before failing, as a real failure might.
    auto failingFor = [](QSet<QUuid> failing) {
        return [failing](QPainter& painter, const QRectF& rect, const Slide& slide, const Theme& theme,
                         const SlideImageSource& images) {
            SlideRenderView::paint(painter, rect, slide, theme, images);
            if (failing.contains(slide.id))
                throw std::runtime_error("cannot draw");
        };
    };

    {
        CapturedOutput output;
        const auto pdf = PDFExportService::exportPDF(p, failingFor({slides[1].id, slides[3].id}));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(output.lines(), (QStringList{"[PDFExportService] Failed to render slide 2",
                                               "[PDFExportService] Failed to render slide 4"}));
        EXPECT_EQ(pdf->pageCount, 2);
        // Nothing of a failed slide is left on any page.
        EXPECT_EQ(pageTexts(written(*pdf), 2), (QStringList{"One", "Three"}));
    }
    {
        CapturedOutput output;
        EXPECT_FALSE(PDFExportService::exportPDF(p, failingFor({slides[0].id, slides[1].id, slides[2].id, slides[3].id})));
        EXPECT_EQ(output.lines().size(), 4);
        const PDFExportError error = PDFExportService::failure(p);
        EXPECT_EQ(error.kind(), PDFExportError::Kind::renderingFailed);
        EXPECT_EQ(error.message(), QStringLiteral("Failed to render slides to PDF. Please try again."));
    }
}

// A slide whose words all lie off its page (below a picture ten slides tall) gives no page that
// passes for it: it is left out and said, as a slide that cannot be drawn is, and alone it gives
// no PDF.
TEST_F(PDFExport, ASlideWhoseWordsLieOffItsPageGivesNoPage)
{
    const Slide wordsOff = slideOf({imageBlock(QString(), 10800), textBlock(BlockType::body, QStringLiteral("Below"))});
    {
        CapturedOutput output;
        const auto pdf = PDFExportService::exportPDF(presentationOf({{{titled(QStringLiteral("One")), wordsOff}}}));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->pageCount, 1);
        EXPECT_EQ(output.lines(), QStringList{"[PDFExportService] Failed to render slide 2"});
    }
    CapturedOutput output;
    EXPECT_FALSE(PDFExportService::exportPDF(presentationOf({{{wordsOff}}})));
    EXPECT_EQ(output.lines(), QStringList{"[PDFExportService] Failed to render slide 1"});
}

TEST_F(PDFExport, AFailedWriteLeavesTheOldFileAndNoPartialFile)
{
    const std::optional<PDFExportService::Document> pdf =
        PDFExportService::exportPDF(presentationOf({{{titled(QStringLiteral("Big enough"))}}}));
    ASSERT_TRUE(pdf);
    const QString path = out.filePath(QStringLiteral("old.pdf"));
    writeAll(path, "the old file");

    // A file size limit lets no more than a few bytes through, whoever runs the test.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<PDFExportError> error;
    try {
        PDFFileDocument(*pdf).write(path);
    } catch (const PDFExportError& e) {
        error = e;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), PDFExportError::Kind::writeFailed);
    // The cause is named: not a matter of permissions.
    EXPECT_EQ(error->message(), QStringLiteral("Failed to write PDF file: file too large."));
    EXPECT_EQ(readAll(path), "the old file");
    EXPECT_EQ(filesUnder(out.path()), QStringList{path});

    // A folder that is not there fails the same way.
    EXPECT_THROW(PDFFileDocument(*pdf).write(out.filePath(QStringLiteral("missing/talk.pdf"))), PDFExportError);
}

// On a full disk the failure says so, whether the PDF's file or the one its bytes wait in (in the
// private folder) could not be written, and no file is left behind.
TEST_F(PDFExport, OnAFullDiskTheFailureNamesTheCause)
{
    const std::optional<QString> disk = test::smallDisk(8 << 20);
    if (!disk)
        return;
    const QString noSpace = QStringLiteral("Failed to write PDF file: there is no space left on the disk. Make some room and try again.");
    const Presentation p = presentationOf({{{titled(QStringLiteral("Alpha")), titled(QStringLiteral("Bravo"))}}});
    const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(p);
    ASSERT_TRUE(pdf);
    AppPaths::setBaseForTesting(*disk + QStringLiteral("/cache/ovrin"));
    AppPaths::privateFolder();
    const QString filler = test::fillDisk(*disk);

    std::optional<PDFExportError> error;
    try {
        PDFFileDocument(*pdf).write(*disk + QStringLiteral("/talk.pdf"));
    } catch (const PDFExportError& e) {
        error = e;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), noSpace);
    EXPECT_FALSE(QFileInfo::exists(*disk + QStringLiteral("/talk.pdf")));

    // Found full at the end, and found full while the slides were painted, long before the end.
    QList<QList<Slide>> many;
    for (int slide = 0; slide < 150; ++slide)
        many.append({titled(QStringLiteral("Slide %1 of a long talk with a long title").arg(slide))});
    for (const Presentation& exported : {p, presentationOf({many})}) {
        error.reset();
        try {
            EXPECT_FALSE(PDFExportService::exportPDF(exported)) << "a PDF cut off by the full disk";
        } catch (const PDFExportError& e) {
            error = e;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), noSpace);
    }
    QStringList left = filesUnder(*disk);
    left.removeOne(filler);
    EXPECT_EQ(left, QStringList());
}

TEST_F(PDFExport, NoFileIsLeftInATemporaryFolder)
{
    QTemporaryDir systemTemp;
    const std::optional<QByteArray> savedTemp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QFile::encodeName(systemTemp.path()));
    const QString picture = savedPicture(QStringLiteral("p.png"), {200, 100}, Qt::red);
    const QStringList privateBefore = filesUnder(AppPaths::privateFolder());

    const auto pdf = PDFExportService::exportPDF(presentationOf({{{slideOf({imageBlock(picture, 200)})}}}));
    ASSERT_TRUE(pdf);
    const QString path = written(*pdf);
    EXPECT_THROW(PDFFileDocument(*pdf).write(out.filePath(QStringLiteral("missing/talk.pdf"))), PDFExportError);
    EXPECT_FALSE(PDFExportService::exportPDF(presentationOf({})));

    if (savedTemp)
        qputenv("TMPDIR", *savedTemp);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(filesUnder(systemTemp.path()), QStringList());
    EXPECT_EQ(filesUnder(AppPaths::privateFolder()), privateBefore);
    EXPECT_EQ(filesUnder(out.path()), QStringList{path});
}

TEST_F(PDFExport, OnlyTheSecondDrawingsOfHeavyTextAreTakenOut)
{
    // A page's text as QPdfWriter writes it, with and without the second drawing of a run.
    const QByteArray once = "BT\n/F7 42 Tf 1 0 0 -1 0 0 Tm\n110 -150 Td <0001> Tj\n";
    const QByteArray second = "/Span << /ActualText <> >> BDC\n0.5 0 Td <0001> Tj\n";
    EXPECT_EQ(withoutSynthesizedBold(once + second + "EMC\nET\n" + once + "ET\n"), once + "ET\n" + once + "ET\n");
    // Contents without second drawings, or with one that does not end, are left byte for byte.
    for (const QByteArray& contents : {once + "ET\n", once + second + "ET\n", QByteArray()})
        EXPECT_EQ(withoutSynthesizedBold(contents), contents);

    // A bold heading is drawn once, and its text is found once.
    const auto pdf = PDFExportService::exportPDF(presentationOf({{{titled(QStringLiteral("Heavy"))}}}));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pageTexts(written(*pdf), 1), QStringList{"Heavy"});
}
