#include "Journey.h"

namespace ovrin::journeys {

class ArcJourney : public Journey {};

// A user drafts the arc of a new presentation with the Director: raw thoughts, "Find my Arc",
// the gist and the flow reviews, the clarifying questions; the arc board fills with sections
// and Ctrl+S writes them to the file.
TEST_P(ArcJourney, DraftTheArcFromRawThoughtsAndSaveIt)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Arc Talk"), Arc::empty);

    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("text"), QStringLiteral("Start your story"), QStringLiteral("Arc Talk"));
    desktop().type(QStringLiteral("Stories stick because people remember feelings. Founders should open with a "
                                  "customer story, then the numbers, then one clear ask."));
    click(QStringLiteral("push button"), QStringLiteral("Find my Arc"), QStringLiteral("Arc Talk"));

    waitFor(QStringLiteral("label"), QStringLiteral("This is what you're trying to say"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("push button"), QStringLiteral("Looks right"), QStringLiteral("Arc Talk"));
    waitFor(QStringLiteral("label"), QStringLiteral("Here's how this could unfold"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("push button"), QStringLiteral("Looks right"), QStringLiteral("Arc Talk"));

    waitFor(QStringLiteral("label"), QStringLiteral("Let's sharpen this"), QStringLiteral("Arc Talk"));
    waitFor(QStringLiteral("label"), QStringLiteral("1 of 2"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("push button"), QStringLiteral("Try it this week"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("push button"), QStringLiteral("Next"), QStringLiteral("Arc Talk"));
    waitFor(QStringLiteral("label"), QStringLiteral("2 of 2"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("push button"), QStringLiteral("A customer case"), QStringLiteral("Arc Talk"));
    click(QStringLiteral("push button"), QStringLiteral("Done"), QStringLiteral("Arc Talk"));

    // The board shows the drafted sections with their story blocks.
    for (const QString& section : {QStringLiteral("Hook"), QStringLiteral("Stakes"), QStringLiteral("Core")})
        waitFor(QStringLiteral("label"), section, QStringLiteral("Arc Talk"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Delete story block"), QStringLiteral("Arc Talk"));

    focusWindow(QStringLiteral("Arc Talk"));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(QStringLiteral("\"hook\"")); },
              QStringLiteral("the drafted sections saved in %1").arg(path));
    const QStringList entries = readCommand({QStringLiteral("unzip"), QStringLiteral("-Z1"), path}).split(QLatin1Char('\n'));
    EXPECT_GE(entries.filter(QStringLiteral("arc/blocks/")).size(), 3) << qPrintable(entries.join(QLatin1Char(' ')));
    EXPECT_TRUE(backendRequests().contains(QStringLiteral("POST /ideadump 200")));
}

OVRIN_JOURNEYS_ON(ArcJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
