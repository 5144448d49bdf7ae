#include "Journey.h"

#include <QFileInfo>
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
    click(QStringLiteral("text"), QStringLiteral("File name:"));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(pdf);
    desktop().key(QStringLiteral("Return"));
    waitForLog(QStringLiteral("[PresentationEditView] PDF exported to: ") + pdf);
    ASSERT_TRUE(QFileInfo(pdf).isFile());

    const QString info = readCommand({QStringLiteral("pdfinfo"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << qPrintable(info);
    const QString text = readCommand({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")});
    for (const QString& words : {QStringLiteral("Why stories stick"), QStringLiteral("Open with the question everyone has."),
                                 QStringLiteral("What to do Monday"), QStringLiteral("Three steps to take away.")})
        EXPECT_TRUE(text.contains(words)) << qPrintable(words) << " is not in the PDF's text:\n" << qPrintable(text);
}

OVRIN_JOURNEYS_ON(ExportJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
