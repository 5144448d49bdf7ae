#include "document/ImagePickerService.h"
#include "platform/AppPaths.h"
#include "render/PDFExportService.h"
#include "render/PDFFileDocument.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "render/SynthesizedBold.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"

#include "ExportTestSupport.h"
#include "RenderTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A photograph-like picture with structure at every scale, saved in the image folder.
QString savedPicture(const QString& name, QSize size, QColor tint)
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
    EXPECT_TRUE(picture.save(path, "png"));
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

TEST_F(PDFExport, PicturesAreStoredOnceAtTheirOwnSize)
{
    const QString big = savedPicture(QStringLiteral("big.png"), {1600, 900}, QColor(200, 40, 40));
    const QString small = savedPicture(QStringLiteral("small.png"), {300, 500}, QColor(40, 40, 200));
    const Presentation p = presentationOf({{{slideOf({imageBlock(big, 300, 12)}), slideOf({imageBlock(small, 700)}),
                                             slideOf({imageBlock(big, 800), imageBlock(small, 100)})}}});
    const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(p);
    ASSERT_TRUE(pdf);
    const QStringList rows = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), written(*pdf)})
                                 .split(u'\n', Qt::SkipEmptyParts)
                                 .mid(2);
    // page num type width height color comp bpc enc interp object ID ...
    QMap<QString, QString> sizeOfObject;
    QStringList placements;
    for (const QString& row : rows) {
        const QStringList f = row.simplified().split(u' ');
        ASSERT_GE(f.size(), 12) << row.toStdString();
        placements << f[0] + u':' + f[3] + u'x' + f[4];
        sizeOfObject.insert(f[10], f[3] + u'x' + f[4]);
    }
    EXPECT_EQ(placements, (QStringList{"1:1600x900", "2:300x500", "3:1600x900", "3:300x500"}));
    EXPECT_EQ(sizeOfObject.size(), 2) << rows.join(u'\n').toStdString();
}

TEST_F(PDFExport, PagesLookLikeTheRenderedSlides)
{
    const Theme theme = mixedTheme();
    const QString picture = savedPicture(QStringLiteral("photo.png"), {1200, 800}, QColor(60, 160, 90));
    const Slide words = slideOf({textBlock(BlockType::h1, QStringLiteral("Bold heading")),
                                 textBlock(BlockType::h2, QStringLiteral("Black subheading")),
                                 textBlock(BlockType::body, QStringLiteral("Body text that runs over more than one line of "
                                                                           "the slide, set in a serif family.")),
                                 textBlock(BlockType::quote, QStringLiteral("A thin italic quote."))});
    const Slide tableAndPicture = slideOf({textBlock(BlockType::h2, QStringLiteral("Numbers")), table(),
                                           imageBlock(picture, 380, 24)});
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
    EXPECT_EQ(error->message(), QStringLiteral("Failed to write PDF file. Please check permissions and try again."));
    EXPECT_EQ(readAll(path), "the old file");
    EXPECT_EQ(filesUnder(out.path()), QStringList{path});

    // A folder that is not there fails the same way.
    EXPECT_THROW(PDFFileDocument(*pdf).write(out.filePath(QStringLiteral("missing/talk.pdf"))), PDFExportError);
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
    // Regular text gives a PDF without second drawings, which is left byte for byte.
    Theme regular = Theme::defaultTheme();
    for (TextStyle& style : regular.textStyles)
        style.fontWeight = FontWeight::regular;
    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        SlideRenderView::paint(painter, QRectF(0, 0, 1920, 1080), titled(QStringLiteral("Plain")), regular);
    }
    const QByteArray truncated = plain.left(plain.size() / 2);
    for (const QByteArray& pdf : {plain, truncated, QByteArray("not a pdf"), QByteArray()})
        EXPECT_EQ(withoutSynthesizedBold(pdf), pdf);

    // A bold heading is drawn once, and its text is found once.
    const auto pdf = PDFExportService::exportPDF(presentationOf({{{titled(QStringLiteral("Heavy"))}}}));
    ASSERT_TRUE(pdf);
    EXPECT_FALSE(pdf->data.contains("/Span << /ActualText <> >> BDC"));
    EXPECT_EQ(pageTexts(written(*pdf), 1), QStringList{"Heavy"});
}
