#include "Journey.h"

namespace ovrin::journeys {

class SlidesJourney : public Journey {};

// In slides mode a user has the Director jumpstart a story block's slides, sees them in the
// sidebar and on the canvas, types into a text block and saves: the words reach the file.
TEST_P(SlidesJourney, JumpstartSlidesAndTypeIntoThem)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Slides Talk"), Arc::blocks);
    const QString window = QStringLiteral("Slides Talk");
    enterSlidesMode(window);

    click(QStringLiteral("push button"), QStringLiteral("Jumpstart"), window);
    waitUntil([&] { return backendRequests().contains(QStringLiteral("POST /contentmaster 200")); },
              QStringLiteral("the Director asked for the block's slides"));
    // The new slides show in the sidebar and the first of them on the canvas.
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Slide") && object.role == QStringLiteral("filler"); },
            QStringLiteral("a slide thumbnail in the sidebar"), window);
    // The jumpstarted slide opens on the canvas under the story block's title.
    const Accessible block = waitFor(QStringLiteral("filler"), QStringLiteral("What to do Monday"), window);
    typeInto(block, window);
    type(QStringLiteral(" Typed by hand."));
    waitUntil([&] { return desktop().activeWindowTitle() == window + QLatin1Char('*'); },
              QStringLiteral("the window marked as edited"));

    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(QStringLiteral("Typed by hand.")); },
              QStringLiteral("the typed words saved in %1").arg(path));
}

// The first slides tip by the keyboard: "Start from Scratch" is drawn as its default, and Return
// presses it: the sheet closes and nothing is asked of the Director.
TEST_P(SlidesJourney, ReturnOnTheSlidesTipStartsFromScratch)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Tip Talk"), Arc::blocks);
    const QString window = QStringLiteral("Tip Talk");
    click(QStringLiteral("push button"), QStringLiteral("Switch to Slides Mode"), window);
    waitFor(QStringLiteral("push button"), QStringLiteral("Start from Scratch"));
    desktop().screenshot(QStringLiteral("slides-tip"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Start from Scratch")); },
              QStringLiteral("Return to close the slides tip"));
    // A check that no jumpstart starts, so nothing to wait for: it would start 0.3 s after the
    // sheet closed.
    pause(2000);
    EXPECT_FALSE(backendRequests().join(QLatin1Char('\n')).contains(QStringLiteral("/contentmaster")))
        << "Return on the tip asked the Director for slides: " << qPrintable(backendRequests().join(QStringLiteral("; ")));
    // The second block is still to be jumpstarted.
    EXPECT_TRUE(isShowing(QStringLiteral("push button"), QStringLiteral("Jumpstart"), window));
}

// A user asks the Director for changes in the slides inspector's chat: the reply comes with
// an action group; Approve All changes the slide, Undo takes the change back.
TEST_P(SlidesJourney, TheDirectorChatRepliesAndItsChangesCanBeApprovedAndUndone)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Chat Talk"));
    const QString window = QStringLiteral("Chat Talk");
    enterSlidesMode(window);

    type(QStringLiteral("Please tighten this slide"), click(QStringLiteral("text"), QStringLiteral("Message the Director"), window));
    click(QStringLiteral("push button"), QStringLiteral("Send"), window);

    waitFor(QStringLiteral("label"), QStringLiteral("Please tighten this slide"), window);
    waitFor(QString(), QStringLiteral("Here is what I would change on this slide."), window);
    const QString added = QStringLiteral("Pause after this slide and look at the room.");
    click(QStringLiteral("push button"), QStringLiteral("Approve All"), window);
    // The canvas shows the added text block.
    waitFor(QStringLiteral("filler"), added, window);
    EXPECT_TRUE(backendRequests().contains(QStringLiteral("POST /polisher 200")));

    click(QStringLiteral("push button"), QStringLiteral("Undo"), window);
    waitUntil([&] { return !isShowing(QStringLiteral("filler"), added, window); },
              QStringLiteral("Undo to take the Director's change back"));
    waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window);
}

OVRIN_JOURNEYS_ON(SlidesJourney, Screen::desktop(), Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
