#include "Journey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ovrin::journeys {

class CropJourney : public Journey {
protected:
    static QByteArray digestOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
};

// A Story slide added from the templates brings the program's own rocket picture. Crop, a
// corner dragged in, a quarter turn to the right and Done: the slide shows the picture cut and
// turned, kept as a picture of the document's own that the package takes on saving, and the
// artwork the program ships is left as it was.
TEST_P(CropJourney, ATemplatePictureIsCroppedAndTurned)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Crop Talk"));
    const QString window = QStringLiteral("Crop Talk");
    const QString artwork =
        QDir::cleanPath(QFileInfo(QStringLiteral(OVRIN_PROGRAM)).dir().filePath(QStringLiteral("../share/ovrin/images/rocket.svg")));
    const QByteArray shipped = digestOf(artwork);
    ASSERT_FALSE(shipped.isEmpty()) << "the shipped artwork at " << qPrintable(artwork);
    enterSlidesMode(window);

    // A story block's "Slide" button offers the templates, each named for its row and colours.
    click(QStringLiteral("push button"), QStringLiteral("Slide"), window);
    const Accessible story = waitFor(QStringLiteral("push button"), QStringLiteral("Story Slide, alternate colours"));
    desktop().click(expectWhole(story).centre());

    // The new slide shows its picture; a click on it gives the image's toolbar.
    const Accessible picture = waitFor(QString(), QStringLiteral("Image"), window);
    desktop().click(expectWhole(picture).centre());
    click(QStringLiteral("push button"), QStringLiteral("Crop"), window);
    const QString sheet = QStringLiteral("Crop & Rotate");
    waitForWindow(sheet);
    const Accessible stage = expectWhole(waitFor(QString(), QStringLiteral("Image"), sheet));
    const QString before = desktop().screenshot(QStringLiteral("picture-before"), picture.extents);

    // The rocket is 4:3, shown 400 x 300 points in the middle of the 400 x 400 stage: its
    // bottom-right corner, dragged up and to the left.
    const QPoint corner = stage.extents.topLeft() + QPoint(screenShown().pixels(397), screenShown().pixels(347));
    desktop().drag(corner, corner - QPoint(screenShown().pixels(160), screenShown().pixels(110)));
    // The mode switcher's items are toggles.
    click(QStringLiteral("check box"), QStringLiteral("Rotate"), sheet);
    click(QStringLiteral("push button"), QStringLiteral("Right"), sheet);
    desktop().screenshot(QStringLiteral("sheet-turned"));
    click(QStringLiteral("push button"), QStringLiteral("Done"), sheet);
    waitForNoWindow(sheet);

    waitForLog(QStringLiteral("[ImageProcessingService] Rotated image by 90.0"));
    EXPECT_EQ(logCount(QStringLiteral("[ImageProcessingService] Cropped image to")), 1);
    EXPECT_EQ(logCount(QStringLiteral("[CropImageView] Error")), 0);
    // The canvas shows the new picture.
    expectSoon(
        [&] {
            return Desktop::differingPixels(before, desktop().screenshot(QStringLiteral("picture-after"), picture.extents)) > 0;
        },
        QStringLiteral("the cut and turned picture on the slide"));

    // Saved, the package holds the picture as one of its own.
    desktop().key(QStringLiteral("ctrl+s"));
    waitForLog(QStringLiteral("[OvrnFileManager] Packaged image: "));
    QString packaged;
    for (const QString& line : log())
        if (line.startsWith(QStringLiteral("[OvrnFileManager] Packaged image: ")))
            packaged = line.section(QStringLiteral(": "), 1);
    waitUntil([&] { return readCommand({QStringLiteral("unzip"), QStringLiteral("-l"), path}).contains(packaged); },
              QStringLiteral("the picture %1 in the saved package %2").arg(packaged, path));
    EXPECT_TRUE(packaged.endsWith(QStringLiteral(".png"))) << qPrintable(packaged);
    EXPECT_EQ(digestOf(artwork), shipped) << "the shipped artwork is never written";
}

OVRIN_JOURNEYS_ON(CropJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
