#include "Journey.h"

#include <QFile>

namespace ovrin::journeys {

// A presentation grown past what Ovrin can save and open again: the growth is stopped where it
// happens, saying why, and the file on disk still opens.
class LimitsJourney : public Journey {};

// A picture past what a package may hold, chosen by Insert > Image: refused at once by the name
// the person chose it by, nothing is inserted, and what they write next is saved to a file that
// opens again.
TEST_P(LimitsJourney, APictureTooLargeToSaveIsRefusedByItsNameAndTheFileStillOpens)
{
    signInEarlier();
    const QString window = QStringLiteral("Picture Talk");
    const QString path = openSamplePresentation(window);
    enterSlidesMode(window);

    // 140 MiB that take no room on the disk.
    const QString panorama = work() + QStringLiteral("/Holiday panorama.bmp");
    {
        QFile file(panorama);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM");
        ASSERT_TRUE(file.resize(qint64(140) << 20));
    }
    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Image"));
    waitForWindow(QStringLiteral("Select Image"));
    enterFileName(panorama, QStringLiteral("Select Image"));
    waitFor(QStringLiteral("label"), QStringLiteral("This change was not made"));
    waitFor(QStringLiteral("label"), QStringLiteral("\u201cHoliday panorama.bmp\u201d is too large to save in a presentation "
                                                    "and open again: a picture may take at most 128 MiB."));
    desktop().screenshot(QStringLiteral("picture-refused"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitForWindow(window);

    // The slide as it was; what is written next is saved, and the file opens again.
    const Accessible body =
        waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window);
    type(QStringLiteral(" Still mine."), typeInto(body, window));
    waitForWindow(window + QLatin1Char('*'));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(QStringLiteral("everyone has. Still mine.")); },
              QStringLiteral("the words saved"));
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    launch({path});
    waitForWindow(window);
    desktop().screenshot(QStringLiteral("opened-again"));
    EXPECT_EQ(logCount(QStringLiteral("Failed to save document")), 0);
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 1);
}

OVRIN_JOURNEYS_ON(LimitsJourney, Screen::laptop());

} // namespace ovrin::journeys
