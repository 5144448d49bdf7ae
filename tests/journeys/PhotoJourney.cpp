#include "Journey.h"

#include "support/HeifPictures.h"
#include "support/LargePictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>

namespace ovrin::journeys {

// Photos as today's phones and cameras take them, put on a slide.
class PhotoJourney : public Journey {};

namespace {

// Whether a colour seen on the screen is the one wanted, as a picture's shrinking leaves it.
bool isClose(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) + std::abs(seen.green() - wanted.green())
        + std::abs(seen.blue() - wanted.blue()) < 30;
}

// Where each of the four quarters' colours shows in a shot, as the smallest rectangle around it.
std::array<QRect, 4> quarterAreasIn(const QImage& shot)
{
    std::array<QRect, 4> areas;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor seen = shot.pixelColor(x, y);
            for (int i = 0; i < 4; ++i) {
                if (isClose(seen, test::kQuarterColours[i]))
                    areas[size_t(i)] |= QRect(x, y, 1, 1);
            }
        }
    }
    return areas;
}

} // namespace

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
    chooseImage(window, photo);
    waitForWindow(window);

    // The block shows the photo fitted in its proportions: sampled at the middles of its
    // quarters, wherever the block places it, each quarter's colour.
    const Accessible block = expectWhole(waitFor(QString(), QStringLiteral("Image"), window));
    const auto showsQuarters = [&] {
        const QImage shot(desktop().screenshot(QStringLiteral("photo-on-canvas"), block.extents));
        QRect photoArea;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (isClose(shot.pixelColor(x, y), test::kQuarterColours[0]))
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
            if (!shot.rect().contains(at) || !isClose(shot.pixelColor(at), test::kQuarterColours[i]))
                return false;
        }
        return true;
    };
    expectSoon(showsQuarters, QStringLiteral("the photo's four quarters on the canvas"), 60);
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 0);
}

// Files that are no picture, chosen by Insert > Image under a picture's name (a link named
// environ.png to the program's own environment, words named .jpg): each refused where it was
// chosen, saying why, and nothing of them reaches the presentation when it is saved.
TEST_P(PhotoJourney, FilesThatAreNoPictureChosenByInsertImageAreRefusedAndNothingIsAdded)
{
    signInEarlier();
    const QString window = QStringLiteral("Photo Talk");
    const QString path = openSamplePresentation(window);
    enterSlidesMode(window);

    const QString environ = work() + QStringLiteral("/environ.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/environ"), environ));
    const QString notes = work() + QStringLiteral("/notes.jpg");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Speaker notes, whatever their name says.");
    }
    for (const QString& chosen : {environ, notes}) {
        chooseImage(window, chosen);
        waitFor(QStringLiteral("label"), QStringLiteral("This change was not made"));
        waitFor(QStringLiteral("label"), QStringLiteral("\u201c%1\u201d was not added: it is no picture Ovrin can show.")
                                             .arg(QFileInfo(chosen).fileName()));
        desktop().screenshot(QStringLiteral("refused-") + QFileInfo(chosen).completeBaseName());
        click(QStringLiteral("push button"), QStringLiteral("OK"));
        waitForWindow(window);
    }

    // What is written next is saved, and nothing of the refused files with it.
    typeAndSaveInSample(window, path);
    QFile package(path);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray stored = package.readAll();
    EXPECT_FALSE(stored.contains("Speaker notes, whatever"));
    EXPECT_FALSE(stored.contains("DBUS_SESSION_BUS_ADDRESS="));
    EXPECT_FALSE(stored.contains("OVRIN_BACKEND_URL="));
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 2);
}

// A 48 MP photo as a phone held upright writes it (8000 x 6000 stored lying on its side, with the
// EXIF orientation 6 that turns it upright), chosen by Insert > Image: Crop & Rotate cuts it to its
// upright top half and turns that a quarter to the right, and the canvas shows the result: the
// upright top-left quarter above the top-right one, and nothing of the bottom half.
TEST_P(PhotoJourney, APhoneMadePhotoTurnedByItsExifMarkIsCutAndTurnedByCropAndRotate)
{
    signInEarlier();
    const QString window = QStringLiteral("Upright Talk");
    openSamplePresentation(window);
    enterSlidesMode(window);

    const QSize stored(8000, 6000);
    const QString photo = work() + QStringLiteral("/Lighthouse.jpg");
    ASSERT_TRUE(test::writeJpeg(photo, stored, test::quarters(stored), 80, 6));
    chooseImage(window, photo);
    waitForWindow(window);

    // Turned upright, the stored bottom-left quarter (blue, colour 2) is at the top left and the
    // stored top-left one (red, colour 0) at the top right.
    const Accessible picture = expectWhole(waitFor(QString(), QStringLiteral("Image"), window));
    expectSoon(
        [&] {
            const std::array<QRect, 4> areas =
                quarterAreasIn(QImage(desktop().screenshot(QStringLiteral("upright-photo"), picture.extents)));
            // Upright: taller than wide, the blue quarter left of the red one.
            return !areas[2].isEmpty() && !areas[0].isEmpty() && areas[2].right() < areas[0].left()
                && areas[2].height() > areas[2].width();
        },
        QStringLiteral("the photo shown upright on the canvas"), 60);

    desktop().click(picture.centre());
    click(QStringLiteral("push button"), QStringLiteral("Crop"), window);
    const QString sheet = QStringLiteral("Crop & Rotate");
    waitForWindow(sheet);
    const Accessible stage = expectWhole(waitFor(QString(), QStringLiteral("Image"), sheet));
    // Upright, 3:4, the photo shows 300 x 400 points in the middle of the 400 x 400 stage: its
    // bottom-right corner, dragged up to half its height.
    const QPoint corner = stage.extents.topLeft() + QPoint(screenShown().pixels(347), screenShown().pixels(397));
    desktop().drag(corner, corner - QPoint(0, screenShown().pixels(200)));
    click(QStringLiteral("check box"), QStringLiteral("Rotate"), sheet);
    click(QStringLiteral("push button"), QStringLiteral("Right"), sheet);
    click(QStringLiteral("push button"), QStringLiteral("Done"), sheet);
    waitForNoWindow(sheet, 60);
    waitForLog(QStringLiteral("[ImageProcessingService] Rotated image by 90.0"));
    EXPECT_EQ(logCount(QStringLiteral("[CropImageView] Error")), 0);

    // The upright top half turned to the right: its left (blue) half on top, its right (red) half
    // below, side by side as wide, and nothing of the bottom half's colours.
    const Accessible changed = expectWhole(waitFor(QString(), QStringLiteral("Image"), window));
    expectSoon(
        [&] {
            const std::array<QRect, 4> areas =
                quarterAreasIn(QImage(desktop().screenshot(QStringLiteral("cut-and-turned"), changed.extents)));
            const QRect above = areas[2], below = areas[0];
            return !above.isEmpty() && !below.isEmpty() && areas[1].isEmpty() && areas[3].isEmpty()
                && above.bottom() < below.top() && std::abs(above.width() - below.width()) <= 4
                && std::abs(above.left() - below.left()) <= 4 && above.width() > above.height();
        },
        QStringLiteral("the cut and turned photo on the canvas"), 60);
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 0);
}

OVRIN_JOURNEYS_ON(PhotoJourney, Screen::laptop());

// A phone's HEIF photo, on the screens people have.
class PhoneHeifJourney : public Journey {};

// A 12 MP photo as a phone writes it in HEIF (a grid of 512-pixel tiles, with a thumbnail, a depth
// map and an HDR gain map each larger than a tile) chosen by Insert > Image is shown on the canvas
// in its four quarters, and shown again from its package once saved and opened anew.
TEST_P(PhoneHeifJourney, APhonesPhotoWithItsDepthAndGainMapsIsShownAndShownAgainFromItsPackage)
{
    QTemporaryDir folder;
    const QByteArray heif = test::heifPhoto(folder, QSize(4032, 3024), test::kQuarterColours,
                                            {{{640, 480}}, {{768, 576}, test::depthOfHevc}, {{2016, 1512}, test::gainMapOfApple}});
    if (heif.isEmpty())
        GTEST_SKIP() << "no HEVC encoder here";
    const QString photo = work() + QStringLiteral("/IMG_2041.heic");
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(heif), heif.size());
    }
    signInEarlier();
    const QString window = QStringLiteral("Phone Talk");
    const QString path = openSamplePresentation(window);
    enterSlidesMode(window);
    chooseImage(window, photo);
    waitForWindow(window);

    // Upright and whole: red left of green above blue left of yellow.
    const auto expectShown = [&](const QString& shot) {
        const Accessible block = expectWhole(waitFor(QString(), QStringLiteral("Image"), window));
        expectSoon(
            [&] {
                const std::array<QRect, 4> areas = quarterAreasIn(QImage(desktop().screenshot(shot, block.extents)));
                for (const QRect& area : areas) {
                    if (area.width() < screenShown().pixels(20) || area.height() < screenShown().pixels(15))
                        return false;
                }
                return areas[0].right() < areas[1].left() && areas[2].right() < areas[3].left()
                    && areas[0].bottom() < areas[2].top() && areas[1].bottom() < areas[3].top();
            },
            QStringLiteral("the phone's photo in its four quarters on the canvas"), 60);
    };
    expectShown(QStringLiteral("phone-photo-inserted"));

    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(".heic"); }, QStringLiteral("the photo saved in the package"));
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    launch({path});
    waitForWindow(window);
    desktop().key(QStringLiteral("ctrl+2"));
    expectShown(QStringLiteral("phone-photo-from-its-package"));
    EXPECT_EQ(logCount(QStringLiteral("EDIT REFUSED: ")), 0);
}

OVRIN_JOURNEYS_ON(PhoneHeifJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
