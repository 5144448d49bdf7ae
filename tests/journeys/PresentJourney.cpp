#include "Journey.h"

namespace ovrin::journeys {

class PresentJourney : public Journey {};

// A user presents: the slides fill the screen, the arrow keys move between them and Escape
// ends the presentation.
TEST_P(PresentJourney, PresentFullScreenWithArrowKeysAndEscape)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Stage Talk"));
    const QString window = QStringLiteral("Stage Talk");

    chooseMenuItem(window, QStringLiteral("Play"), QStringLiteral("Present"));
    const QString stage = QStringLiteral("Stage Talk - Presenting");
    waitForWindow(stage);
    waitForLog(QStringLiteral("[PresentationWindowDelegate] windowDidEnterFullScreen"));
    waitUntil([&] { return desktop().windowGeometry(stage) == QRect(QPoint(0, 0), desktop().screenSize()); },
              QStringLiteral("the presentation filling the whole screen"));

    desktop().key(QStringLiteral("Right"));
    waitForLog(QStringLiteral("[PresentationWindowViewModel] Advanced to slide 2/2"));
    desktop().key(QStringLiteral("Left"));
    waitForLog(QStringLiteral("slide 1/2"));
    desktop().key(QStringLiteral("Escape"));
    waitForLog(QStringLiteral("[PresentationWindowView] Presentation ended"));
    waitForNoWindow(stage);
    waitForWindow(window);
}

OVRIN_JOURNEYS_ON(PresentJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
