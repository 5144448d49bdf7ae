#include "Journey.h"

#include "support/LargePictures.h"

#include <QImage>

namespace ovrin::journeys {

// Photos as today's phones and cameras take them, put on a slide.
class PhotoJourney : public Journey {};

// A 48 MP photo (8000 x 6000, what a phone writes in its high-resolution mode) chosen by Insert >
// Image is shown on the canvas with its own pixels: each of its four quarters in its colour.
TEST_P(PhotoJourney, A48MegapixelPhotoChosenByInsertImageIsShownOnTheCanvas)
{
    signInEarlier();
    const QString window = QStringLiteral("Photo Talk");
    openSamplePresentation(window);
    enterSlidesMode(window);

    const QSize size(8000, 6000);
    const QString photo = work() + QStringLiteral("/Harbour at dawn.jpg");
    ASSERT_TRUE(test::writeJpeg(photo, size, test::quarters(size)));
    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Image"));
    waitForWindow(QStringLiteral("Select Image"));
    enterFileName(photo, QStringLiteral("Select Image"));
    waitForWindow(window);

    // The block shows the photo fitted in its proportions: sampled at the middles of its
    // quarters, wherever the block places it, each quarter's colour.
    const Accessible block = expectWhole(waitFor(QString(), QStringLiteral("Image"), window));
    const auto showsQuarters = [&] {
        const QImage shot(desktop().screenshot(QStringLiteral("photo-on-canvas"), block.extents));
        QRect photoArea;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor seen = shot.pixelColor(x, y);
                const QColor first = test::kQuarterColours[0];
                if (std::abs(seen.red() - first.red()) + std::abs(seen.green() - first.green())
                        + std::abs(seen.blue() - first.blue()) < 30)
                    photoArea |= QRect(x, y, 1, 1);
            }
        }
        // The red quarter is the top-left one: the photo spans twice its size.
        if (photoArea.width() < 20 || photoArea.height() < 15)
            return false;
        const QRect whole(photoArea.topLeft(), photoArea.size() * 2);
        const QPoint middles[4] = {{1, 1}, {3, 1}, {1, 3}, {3, 3}};
        for (int i = 0; i < 4; ++i) {
            const QPoint at = whole.topLeft() + QPoint(whole.width() * middles[i].x() / 4, whole.height() * middles[i].y() / 4);
            const QColor seen = shot.pixelColor(at);
            const QColor wanted = test::kQuarterColours[i];
            if (!shot.rect().contains(at)
                || std::abs(seen.red() - wanted.red()) + std::abs(seen.green() - wanted.green())
                        + std::abs(seen.blue() - wanted.blue()) >= 30)
                return false;
        }
        return true;
    };
    expectSoon(showsQuarters, QStringLiteral("the photo's four quarters on the canvas"), 60);
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 0);
}

OVRIN_JOURNEYS_ON(PhotoJourney, Screen::laptop());

} // namespace ovrin::journeys
