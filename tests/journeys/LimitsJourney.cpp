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
    chooseImage(window, panorama);
    waitFor(QStringLiteral("label"), QStringLiteral("This change was not made"));
    waitFor(QStringLiteral("label"), QStringLiteral("\u201cHoliday panorama.bmp\u201d is too large to save in a presentation "
                                                    "and open again: a picture may take at most 128 MiB."));
    desktop().screenshot(QStringLiteral("picture-refused"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitForWindow(window);

    // The slide as it was; what is written next is saved, and the file opens again.
    typeAndSaveInSample(window, path);
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    launch({path});
    waitForWindow(window);
    desktop().screenshot(QStringLiteral("opened-again"));
    EXPECT_EQ(logCount(QStringLiteral("Failed to save document")), 0);
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 1);
}

// Words pasted into a slide that has no room for them: the paste is taken back, saying why, the
// field shows what the slide keeps, and what is typed next lands there and is saved.
TEST_P(LimitsJourney, APasteTakenBackLeavesTheFieldToTypeInAndWhatIsTypedIsSaved)
{
    signInEarlier();
    const QString window = QStringLiteral("Full Talk");
    const QString path = openSamplePresentation(window, Arc::fullSlide);
    enterSlidesMode(window);

    // The quote's words copied (its block is named by their beginning), and pasted after the
    // slide's first paragraph.
    const Accessible quote = waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("filler") && object.name.startsWith(QStringLiteral("Words worth keeping."));
        },
        QStringLiteral("the quote's block"), window);
    typeInto(quote, window);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().key(QStringLiteral("ctrl+c"));
    const QString kept = QStringLiteral("Open with the question everyone has.");
    const Accessible field = typeInto(waitFor(QStringLiteral("filler"), kept, window), window);
    desktop().key(QStringLiteral("ctrl+v"));
    waitFor(QStringLiteral("label"), QStringLiteral("This change was not made"));
    waitFor(QStringLiteral("label"), QStringLiteral("With this change, slide 1 is too large to save and open again. The "
                                                    "presentation is kept as it was before it."));
    desktop().screenshot(QStringLiteral("paste-refused"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitForWindow(window);
    waitUntil([&] { return textOf(field) == kept; }, QStringLiteral("the field showing what the slide keeps"), 10);

    // The keys are back in the field, and what they type is an edit.
    type(QStringLiteral(" Still mine."), field);
    waitForWindow(window + QLatin1Char('*'));
    waitUntil([&] { return textOf(field) == kept + QStringLiteral(" Still mine."); }, QStringLiteral("the words typed"), 10);
    desktop().screenshot(QStringLiteral("typed-after-refusal"));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(QStringLiteral("everyone has. Still mine.")); },
              QStringLiteral("the words saved"));
    EXPECT_FALSE(packageText(path).contains(QStringLiteral("everyone has.Words")));
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    launch({path});
    waitForWindow(window);
    EXPECT_EQ(logCount(QStringLiteral("Failed to save document")), 0);
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 1);
}

OVRIN_JOURNEYS_ON(LimitsJourney, Screen::laptop());

} // namespace ovrin::journeys
