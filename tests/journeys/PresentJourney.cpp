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
        // Give the full-screen slide the time to be drawn.
        idle(500);
        const QImage screen(desktop().screenshot(QStringLiteral("slide-edges")));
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

OVRIN_JOURNEYS_ON(PresentJourney, Screen::laptop(), Screen::scale2(), Screen::scale125());

} // namespace ovrin::journeys
