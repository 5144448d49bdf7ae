#include "Journey.h"

#include <QColor>
#include <QImage>

namespace ovrin::journeys {

class PresentJourney : public Journey {
protected:
    // The slide's edges fall on whole pixels: down the screen's outer two columns on each
    // side every pixel is the slide's background or the black beside it, never a blend of the
    // two (1366 x 768 holds a 1365.33 pixel wide slide).
    void expectWholeSlideEdges()
    {
        // The full-screen slide drawn and at rest.
        const QImage screen(shotAtRest(QStringLiteral("slide-edges")));
        ASSERT_EQ(screen.size(), desktop().screenSize());
        const int middle = screen.height() / 2;
        const QColor background = screen.pixelColor(screenShown().pixels(8), middle);
        int slidePixels = 0;
        for (const int x : {0, 1, screen.width() - 2, screen.width() - 1}) {
            for (int y = 0; y < screen.height(); ++y) {
                const QColor colour = screen.pixelColor(x, y);
                const bool black = colour == QColor(Qt::black);
                const bool slide = qAbs(colour.red() - background.red()) <= 1
                                && qAbs(colour.green() - background.green()) <= 1
                                && qAbs(colour.blue() - background.blue()) <= 1;
                slidePixels += slide;
                if (!black && !slide) {
                    ADD_FAILURE() << qPrintable(QStringLiteral("pixel (%1, %2) is %3, neither the slide's %4 nor black "
                                                               "(slide-edges.png)")
                                                    .arg(x)
                                                    .arg(y)
                                                    .arg(colour.name(), background.name()));
                    return;
                }
            }
        }
        EXPECT_GT(slidePixels, 2 * screen.height()) << "the slide reaches both side edges of the screen";
    }

    // Started by the keys, the full-screen presentation shows no focus ring: none along the
    // screen's edges, where a ring round the whole slide would run.
    void expectNoRingOnStage(const QString& stage, const QString& how)
    {
        waitForWindow(stage);
        waitUntil([&] { return desktop().windowGeometry(stage) == QRect(QPoint(0, 0), desktop().screenSize()); },
                  QStringLiteral("the presentation filling the whole screen"));
        // The full-screen slide drawn and at rest; a ring that would come with it comes with the
        // slide's first drawing.
        const QString shot = QStringLiteral("stage-%1").arg(how);
        const QImage screen(shotAtRest(shot));
        const QRect inner = screen.rect().adjusted(screenShown().pixels(6), screenShown().pixels(6),
                                                   -screenShown().pixels(6), -screenShown().pixels(6));
        const int ring = ringPixels(screen, inner);
        EXPECT_EQ(ring, 0) << qPrintable(
            QStringLiteral("no focus ring on the presentation started by %1, but %2 pixels of one along the screen's edges "
                           "(%3.png)").arg(how).arg(ring).arg(shot));
        desktop().key(QStringLiteral("Escape"));
        waitForNoWindow(stage);
    }
};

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
    expectWholeSlideEdges();

    desktop().key(QStringLiteral("Right"));
    waitForLog(QStringLiteral("[PresentationWindowViewModel] Advanced to slide 2/2"));
    desktop().key(QStringLiteral("Left"));
    waitForLog(QStringLiteral("slide 1/2"));
    desktop().key(QStringLiteral("Escape"));
    waitForLog(QStringLiteral("[PresentationWindowView] Presentation ended"));
    waitForNoWindow(stage);
    waitForWindow(window);
}

// The presentation started from the keyboard, by Ctrl+R and through the Play menu by the keys:
// the audience sees the slide and nothing of where the keys are, also after Tab.
TEST_P(PresentJourney, APresentationStartedByTheKeysShowsNoFocusRing)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Keys Talk"));
    const QString window = QStringLiteral("Keys Talk");
    const QString stage = QStringLiteral("Keys Talk - Presenting");

    desktop().key(QStringLiteral("ctrl+r"));
    waitForWindow(stage);
    desktop().key(QStringLiteral("Tab"));
    expectNoRingOnStage(stage, QStringLiteral("ctrl-r"));
    waitForWindow(window);

    // F10 opens the first menu; two Lefts go round to Play, whose first item is Present.
    desktop().key(QStringLiteral("F10"));
    waitUntil([&] { return isShowing(QStringLiteral("menu item"), QStringLiteral("Check for Updates…")); },
              QStringLiteral("F10 to open the first menu"), 10);
    desktop().key(QStringLiteral("Left"));
    desktop().key(QStringLiteral("Left"));
    waitFor(QStringLiteral("menu item"), QStringLiteral("Present from Start"), QString(), 10);
    desktop().key(QStringLiteral("Return"));
    expectNoRingOnStage(stage, QStringLiteral("play-menu"));
    waitForWindow(window);
}

OVRIN_JOURNEYS_ON(PresentJourney, Screen::laptop(), Screen::scale2(), Screen::scale125());

} // namespace ovrin::journeys
