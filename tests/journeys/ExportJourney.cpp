#include "Journey.h"

#include "support/LargePictures.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace ovrin::journeys {

class ExportJourney : public Journey {};

// A user exports the presentation through File > Export > PDF and the save dialog: one page
// a slide, with the slides' words in the text a PDF reader extracts.
TEST_P(ExportJourney, ExportAPdfThroughTheSaveDialog)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Export Talk"));
    const QString window = QStringLiteral("Export Talk");

    chooseMenuItem(window, QStringLiteral("File"), QStringLiteral("Export > PDF"));
    const QString pdf = documents() + QStringLiteral("/Export Talk.pdf");
    enterFileName(pdf);
    waitForLog(QStringLiteral("[PresentationEditView] PDF exported to: ") + pdf);
    ASSERT_TRUE(QFileInfo(pdf).isFile());

    const QString info = readCommand({QStringLiteral("pdfinfo"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << qPrintable(info);
    const QString text = readCommand({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")});
    for (const QString& words : {QStringLiteral("Why stories stick"), QStringLiteral("Open with the question everyone has."),
                                 QStringLiteral("What to do Monday"), QStringLiteral("Three steps to take away.")})
        EXPECT_TRUE(text.contains(words)) << qPrintable(words) << " is not in the PDF's text:\n" << qPrintable(text);
}

// Photos of 3000 x 2000 chosen by Insert > Image are in the PDF that File > Export > PDF writes,
// each at the size its slide shows it rather than its own, with its pixels: its first quarter's
// colour shows on the page.
TEST_P(ExportJourney, PhotosInsertedByInsertImageShowInTheExportedPdf)
{
    signInEarlier();
    const QString window = QStringLiteral("Photo Export Talk");
    openSamplePresentation(window);
    enterSlidesMode(window);

    const QSize size(3000, 2000);
    constexpr int photoCount = 3;
    for (int i = 0; i < photoCount; ++i) {
        const QString photo = work() + QStringLiteral("/Photo %1.jpg").arg(i + 1);
        ASSERT_TRUE(test::writeJpeg(photo, size, test::quarters(size)));
        chooseImage(window, photo);
        waitForWindow(window);
    }

    chooseMenuItem(window, QStringLiteral("File"), QStringLiteral("Export > PDF"));
    const QString pdf = documents() + QStringLiteral("/") + window + QStringLiteral(".pdf");
    enterFileName(pdf);
    waitForLog(QStringLiteral("[PresentationEditView] PDF exported to: ") + pdf);
    ASSERT_TRUE(QFileInfo(pdf).isFile());

    // One image a photo (the PDF engine stores a picture drawn twice once), none at its own size.
    const QStringList images = readCommand({QStringLiteral("pdfimages"), QStringLiteral("-list"), pdf})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    ASSERT_EQ(images.size(), photoCount) << qPrintable(images.join(u'\n'));
    for (const QString& image : images) {
        const QStringList fields = image.simplified().split(u' ');
        ASSERT_GT(fields.size(), 4) << qPrintable(image);
        EXPECT_LT(fields[3].toInt(), size.width()) << qPrintable(image);
        EXPECT_GT(fields[3].toInt(), 0) << qPrintable(image);
    }
    // The page drawn: the photos' red quarter shows.
    const QString page = work() + QStringLiteral("/page");
    readCommand({QStringLiteral("pdftoppm"), QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("36"),
                 QStringLiteral("-singlefile"), pdf, page});
    const QImage drawn(page + QStringLiteral(".png"));
    ASSERT_FALSE(drawn.isNull());
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor seen = drawn.pixelColor(x, y);
            const QColor wanted = test::kQuarterColours[0];
            red += std::abs(seen.red() - wanted.red()) + std::abs(seen.green() - wanted.green())
                       + std::abs(seen.blue() - wanted.blue()) < 30;
        }
    }
    EXPECT_GT(red, 100) << "no photo shows on the first page";
}

// Share > ".ovrn" on a desktop without a file manager (xdg-open finds nothing that opens a
// folder): the person is told where the file is, the path shown as it stands in the alert's
// details and copied by Copy Path; what xdg-open prints stays off the program's standard error.
TEST_P(ExportJourney, ShareOvrnWithoutAFileManagerTellsWhereTheFileIs)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Reveal Talk"));
    const QString window = QStringLiteral("Reveal Talk");
    enterSlidesMode(window);

    click(QStringLiteral("push button"), QStringLiteral("Share"), window);
    click(QStringLiteral("push button"), QStringLiteral(".ovrn"));
    waitFor(QStringLiteral("label"), QStringLiteral("The file couldn't be shown."));
    click(QStringLiteral("push button"), QStringLiteral("Show Details..."));
    const Accessible where = waitFor(
        [&](const Accessible& object) { return object.role == QStringLiteral("text") && textOf(object) == path; },
        QStringLiteral("the alert's details holding the file's path %1").arg(path));
    expectWhole(where);
    desktop().screenshot(QStringLiteral("where-the-file-is"));
    click(QStringLiteral("push button"), QStringLiteral("Copy Path"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Copy Path")); },
              QStringLiteral("the alert closed by Copy Path"), 10);

    // The path is on the clipboard: pasted into the Director's field, it reads back whole.
    const Accessible field = click(QStringLiteral("text"), QStringLiteral("Message the Director"), window);
    desktop().key(QStringLiteral("ctrl+v"));
    waitUntil([&] { return textOf(field) == path; }, QStringLiteral("the copied path %1 pasted").arg(path), 10);
}

OVRIN_JOURNEYS_ON(ExportJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
