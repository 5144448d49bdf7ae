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

    draftArcUpToTheQuestions(QStringLiteral("Arc Talk"));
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

// Skipping every question keeps the arc as drafted: the board fills with it, with no polish asked.
TEST_P(ArcJourney, SkippingEveryQuestionKeepsTheDraftedArc)
{
    const QString window = QStringLiteral("Skipped Talk");
    signInEarlier();
    openSamplePresentation(window, Arc::empty);

    draftArcUpToTheQuestions(window);
    click(QStringLiteral("push button"), QStringLiteral("Skip"), window);
    waitFor(QStringLiteral("label"), QStringLiteral("2 of 2"), window);
    click(QStringLiteral("push button"), QStringLiteral("Skip"), window);

    for (const QString& section : {QStringLiteral("Hook"), QStringLiteral("Stakes"), QStringLiteral("Core")})
        waitFor(QStringLiteral("label"), section, window);
    waitFor(QStringLiteral("push button"), QStringLiteral("Delete story block"), window);
    // The gist and the draft, and no polish.
    EXPECT_EQ(backendRequests().count(QStringLiteral("POST /ideadump 200")), 2);
}

OVRIN_JOURNEYS_ON(ArcJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
