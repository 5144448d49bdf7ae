#include "pictures/ImageDecoder.h"
#include "pictures/ImageKind.h"
#include "document/ImagePickerService.h"
#include "document/ImageProcessingService.h"
#include "platform/AppPaths.h"
#include "platform/ProcessMark.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
#include "support/OwnProcess.h"
#include "support/PictureHeaders.h"
#include "support/ProcessMemory.h"
#include "support/StandardError.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroTask>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>


using namespace ovrin;

namespace {

using test::readAll;
using test::writeAll;

// A 400 x 300 picture: red top row, blue left column, green elsewhere.
QImage marked(int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, 10, Qt::red);
    painter.fillRect(0, 10, 10, height - 10, Qt::blue);
    return image;
}

QString saved(const QImage& image, const QString& path, const char* format = "png")
{
    EXPECT_TRUE(image.save(path, format));
    return path;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

class ImageFiles : public ::testing::Test {
protected:
    test::ScopedAppPaths paths;
    QTemporaryDir outside;
    ImageProcessingService service;
};

} // namespace

TEST_F(ImageFiles, CopiesAndDataGetFreshUuidNamesInThePrivateImageFolder)
{
    const QString source = saved(marked(), outside.filePath(QStringLiteral("Holiday.JPG")), "jpeg");
    const QByteArray before = readAll(source);
    test::CapturedOutput out;
    const QUrl first = ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(source));
    const QUrl second = ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(source));
    const QUrl webp = ImagePickerService::saveImageDataToTemp("webp bytes", ImageKind::webp);
    const QUrl jpeg = ImagePickerService::saveImageDataToTemp("jpeg bytes", ImageKind::jpeg);
    const QString printed = out.text();

    const QString folder = ImagePickerService::tempImagesDirectory();
    EXPECT_TRUE(folder.startsWith(paths.base()));
    // This process's own folder inside the image folder, named with its mark.
    EXPECT_EQ(folder, AppPaths::imagesFolder() + QStringLiteral("/run-") + ProcessMark::own());
    EXPECT_NE(first, second);
    for (const QUrl& url : {first, second, webp, jpeg}) {
        const QFileInfo info(url.toLocalFile());
        EXPECT_EQ(info.absolutePath(), folder);
        EXPECT_EQ(info.completeBaseName().size(), 36);
        EXPECT_EQ(info.completeBaseName(), info.completeBaseName().toUpper());
    }
    EXPECT_EQ(QFileInfo(first.toLocalFile()).suffix(), QStringLiteral("jpg"));
    EXPECT_EQ(QFileInfo(webp.toLocalFile()).suffix(), QStringLiteral("webp"));
    EXPECT_EQ(QFileInfo(jpeg.toLocalFile()).suffix(), QStringLiteral("jpg"));
    EXPECT_EQ(readAll(first.toLocalFile()), before);
    EXPECT_EQ(readAll(webp.toLocalFile()), QByteArray("webp bytes"));
    EXPECT_EQ(readAll(source), before);
    EXPECT_TRUE(printed.contains(QStringLiteral("[ImagePickerService] Copied image to temp storage: ")
                                 + first.fileName() + u'\n'));
    EXPECT_TRUE(printed.contains(QStringLiteral("[ImagePickerService] Saved image data to temp storage: ")
                                 + webp.fileName() + u'\n'));

    // The folder comes back when it was deleted between two requests.
    QDir(folder).removeRecursively();
    EXPECT_NO_THROW(ImagePickerService::saveImageDataToTemp("x", ImageKind::png));

    EXPECT_THROW(ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(outside.filePath(QStringLiteral("none.png")))),
                 Error);
}

TEST_F(ImageFiles, OnlyFilesInsideTheImageFolderCount)
{
    const QUrl inside = ImagePickerService::saveImageDataToTemp("x", ImageKind::png);
    const QString elsewhere = saved(marked(), outside.filePath(QStringLiteral("a.png")));
    EXPECT_TRUE(ImagePickerService::isInImagesFolder(inside.toLocalFile()));
    EXPECT_FALSE(ImagePickerService::isInImagesFolder(elsewhere));
    EXPECT_FALSE(ImagePickerService::isInImagesFolder(ImagePickerService::tempImagesDirectory() + QStringLiteral("/../../")
                                                      + QStringLiteral("x")));
    EXPECT_FALSE(ImagePickerService::isInImagesFolder(QString()));
    // A link inside the folder that points out of it does not count.
    const QString link = ImagePickerService::tempImagesDirectory() + QStringLiteral("/link.png");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EXPECT_FALSE(ImagePickerService::isInImagesFolder(link));
}

TEST_F(ImageFiles, PickingAsksTheInstalledChooserAndCopiesWhatItChose)
{
    const QString source = saved(marked(), outside.filePath(QStringLiteral("Chosen.PNG")));
    QList<QUrl> answers = {QUrl::fromLocalFile(source), QUrl(), QUrl::fromLocalFile(outside.filePath(QStringLiteral("gone.png")))};
    ImagePickerService::setFileChooser([&](QWidget*, std::function<void(const QUrl&)> chosen) { chosen(answers.takeFirst()); });
    const auto cleanUp = qScopeGuard([] { ImagePickerService::setFileChooser({}); });

    struct Outcome {
        QUrl url;
        std::optional<ImagePickerError::Kind> pickerError;
        bool error = false;
    };
    const auto pick = [] {
        auto outcome = std::make_shared<std::optional<Outcome>>();
        ImagePickerService::pickImage(nullptr, [outcome](const QUrl& url, const Error* error) {
            Outcome& given = outcome->emplace();
            given.url = url;
            given.error = error != nullptr;
            if (const auto* picker = dynamic_cast<const ImagePickerError*>(error))
                given.pickerError = picker->kind();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 10000));
        return outcome->value_or(Outcome());
    };
    const Outcome copied = pick();
    EXPECT_FALSE(copied.error);
    EXPECT_EQ(QFileInfo(copied.url.toLocalFile()).absolutePath(), ImagePickerService::tempImagesDirectory());
    EXPECT_EQ(QFileInfo(copied.url.toLocalFile()).suffix(), QStringLiteral("png"));
    EXPECT_EQ(readAll(copied.url.toLocalFile()), readAll(source));
    const Outcome dismissed = pick();
    EXPECT_EQ(dismissed.pickerError, ImagePickerError::Kind::userCancelled);
    const Outcome failed = pick();
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(failed.pickerError, std::nullopt);
    EXPECT_TRUE(failed.url.isEmpty());

    ImagePickerService::setFileChooser({});
    EXPECT_THROW(ImagePickerService::pickImage(nullptr, [](const QUrl&, const Error*) {}), Error);
}

// Insert > Image takes pictures alone: what is no picture that may be shown, whatever its name and
// wherever its link leads (the process's own environment, its memory map, words), is refused with
// why, by the name it was chosen by, and no copy of it is left.
TEST_F(ImageFiles, PickingTakesOnlyAPictureThatMayBeShown)
{
    const QString environ = outside.filePath(QStringLiteral("environ.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/environ"), environ));
    const QString maps = outside.filePath(QStringLiteral("maps.gif"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/maps"), maps));
    const QString notes = outside.filePath(QStringLiteral("notes.jpg"));
    writeAll(notes, "not a picture at all, whatever its name says");
    const QString huge = outside.filePath(QStringLiteral("huge.png"));
    writeAll(huge, test::pngDeclaring(QSize(60000, 60000), true));
    const QString sound = saved(marked(), outside.filePath(QStringLiteral("sound.png")));
    struct Case {
        QString path;
        QString refusal;
    };
    QList<Case> cases = {
        {environ, QStringLiteral("\u201cenviron.png\u201d was not added: it is no picture Ovrin can show.")},
        {maps, QStringLiteral("\u201cmaps.gif\u201d was not added: it is no picture Ovrin can show.")},
        {notes, QStringLiteral("\u201cnotes.jpg\u201d was not added: it is no picture Ovrin can show.")},
        {huge, QStringLiteral("\u201chuge.png\u201d was not added: its picture is too large to show.")},
        {sound, {}},
    };
    // HEIFs of 64 x 64 whose alpha is coded at 16384 x 16384, told by its configuration or by its
    // data alone, whichever name of alpha it goes by, overlays declaring 64 x 64 whose canvas is
    // larger, and AVIFs of 64 x 64 whose sequence headers code 8192 x 8192 or more: refused alike.
    // The same alpha or AVIF coded as it declares is taken, and so is a phone's photo, a grid of 512
    // tiles with a thumbnail, a depth map and a gain map larger than a tile.
    const auto asDeclared = [](QByteArray&, QByteArray&) {};
    const struct {
        const char* name;
        QByteArray bytes;
        bool lying = true;
    } heifs[] = {
        {"alpha-in-configuration.heic", test::heifOf64WithAlpha(outside, test::codeMoreInTheConfiguration)},
        {"alpha-in-data.heic", test::heifOf64WithAlpha(outside, test::codeMoreInTheDataAlone)},
        {"hevc-alpha-in-data.heic", test::heifOf64WithAlpha(outside, test::codeMoreInTheDataAlone, test::alphaOfHevc)},
        {"avc-alpha-in-configuration.heic", test::heifOf64WithAlpha(outside, test::codeMoreInTheConfiguration, test::alphaOfAvc)},
        {"avc-alpha-in-data.heic", test::heifOf64WithAlpha(outside, test::codeMoreInTheDataAlone, test::alphaOfAvc)},
        {"avc-alpha.heic", test::heifOf64WithAlpha(outside, asDeclared, test::alphaOfAvc), false},
        {"overlay-canvas-30000.heic", test::heifOverlay(outside, QSize(64, 64), QSize(30000, 30000))},
        {"overlay-canvas-12000.heic", test::heifOverlay(outside, QSize(64, 64), QSize(12000, 12000))},
        {"grid-phone-depth.heic",
         test::heifPhoto(outside, QSize(2048, 1536), test::kQuarterColours,
                         {{{640, 480}}, {{640, 480}, test::depthOfHevc}, {{1024, 768}, test::gainMapOfApple}}),
         false},
        {"av1-coding-8192.avif", test::avifOf64Coding(outside, QSize(8192, 8192))},
        {"av1-coding-16384.avif", test::avifOf64Coding(outside, QSize(16384, 16384))},
        {"av1-64.avif", test::avifOf64Coding(outside, QSize(64, 64)), false},
    };
    for (const auto& heif : heifs) {
        if (heif.bytes.isEmpty())
            continue;
        const QString name = QString::fromLatin1(heif.name);
        writeAll(outside.filePath(name), heif.bytes);
        const QString refusal = QStringLiteral("\u201c%1\u201d was not added: its picture is too large to show.").arg(name);
        cases.append({outside.filePath(name), heif.lying ? refusal : QString()});
    }
    QList<QUrl> answers;
    for (const auto& c : cases)
        answers.append(QUrl::fromLocalFile(c.path));
    ImagePickerService::setFileChooser([&](QWidget*, std::function<void(const QUrl&)> chosen) { chosen(answers.takeFirst()); });
    const auto cleanUp = qScopeGuard([] { ImagePickerService::setFileChooser({}); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::optional<QString> said;
        QUrl copy;
        bool done = false;
        ImagePickerService::pickImage(nullptr, [&](const QUrl& url, const Error* error) {
            copy = url;
            if (error)
                said = error->message();
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(said);
            EXPECT_EQ(readAll(copy.toLocalFile()), readAll(c.path));
            QFile::remove(copy.toLocalFile());
        } else {
            EXPECT_EQ(said, c.refusal);
            EXPECT_TRUE(copy.isEmpty());
        }
        EXPECT_TRUE(QDir(ImagePickerService::tempImagesDirectory()).entryList(QDir::Files).isEmpty())
            << "nothing of it is left";
    }
}

// Qt's image readers are held to Ovrin's own limit in its process and its decoders alike, whatever
// QT_IMAGEIO_MAXALLOC says: a photo of 24 MP shows at its own size, and one of 40 MP, which shows
// (smaller) by default, is cropped at the largest size that may be decoded.
TEST_F(ImageFiles, PicturesShowAndAreCutAlikeWhateverQtsLimitIsSetTo)
{
    constexpr char variable[] = "QT_IMAGEIO_MAXALLOC";
    if (!qEnvironmentVariableIsSet(variable)) {
        for (const char* megabytes : {"0", "64", "512"}) {
            EXPECT_EQ(test::runTestAgain(variable, QString::fromLatin1(megabytes), QStringLiteral("with %1 MB").arg(megabytes)), 0)
                << "with " << megabytes << " MB (its output above)";
        }
        return;
    }
    // As Ovrin's main does first.
    ImageDecoder::holdAllocationLimit();
    EXPECT_EQ(qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4, ImageDecoder::maximumPixels());

    const QSize photoSize(6000, 4000);
    const QString photo = ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(test::writeJpeg(photo, photoSize, test::quarters(photoSize)));
    const std::optional<QImage> shown = ImageDecoder::decodeFile(photo, photoSize);
    ASSERT_TRUE(shown) << "why: " << int(ImageDecoder::whyNotShown(photo, photoSize));
    EXPECT_EQ(shown->size(), photoSize);
    EXPECT_TRUE(near(shown->pixelColor(4500, 3000), test::kQuarterColours[3]));

    const QSize largeSize(8000, 5000);
    const QString large = ImagePickerService::tempImagesDirectory() + QStringLiteral("/large.jpg");
    ASSERT_TRUE(test::writeJpeg(large, largeSize, test::quarters(largeSize)));
    const QString cutPath = test::await(service.cropImage(large, QRectF(0, 0, 1, 0.5))).toLocalFile();
    const std::optional<QImage> cut = ImageDecoder::decodeFile(cutPath);
    ASSERT_TRUE(cut);
    const double largestWidth =
        largeSize.width() * std::min(1.0, std::sqrt(double(ImageDecoder::maximumPixels()) / (8000.0 * 5000)));
    EXPECT_GE(cut->width(), largestWidth * 0.99) << "at the largest size that may be decoded";
    EXPECT_NEAR(double(cut->width()) / cut->height(), 2.0 * largeSize.width() / largeSize.height(), 0.01);
    EXPECT_TRUE(near(cut->pixelColor(cut->width() * 3 / 4, cut->height() / 2), test::kQuarterColours[1]));
}

TEST(ImageKindTest, MatchesTypesExactly)
{
    EXPECT_EQ(imageKind(QStringLiteral("image/webp")), ImageKind::webp);
    EXPECT_EQ(imageKind(QStringLiteral("image/heic")), ImageKind::heic);
    EXPECT_EQ(imageKind(QStringLiteral("application/pdf")), std::nullopt);
    EXPECT_EQ(fileExtension(ImageKind::tiff), QStringLiteral("tiff"));
    EXPECT_EQ(fileExtension(ImageKind::jpeg), QStringLiteral("jpg"));
}

TEST_F(ImageFiles, RotationTurnsClockwiseIntoANewFileAndLeavesTheGivenOneAlone)
{
    const QString path = saved(marked(), ImagePickerService::tempImagesDirectory() + QStringLiteral("/pic.png"));
    const QByteArray before = readAll(path);

    struct Case {
        double degrees;
        QSize size;
    };
    for (const Case& c : {Case{90, {300, 400}}, Case{-90, {300, 400}}, Case{270, {300, 400}}, Case{450, {300, 400}},
                          Case{180, {400, 300}}, Case{360, {400, 300}}, Case{45, {400, 300}}}) {
        const QUrl result = test::await(service.rotateImage(path, c.degrees));
        EXPECT_NE(result.toLocalFile(), path) << c.degrees;
        EXPECT_EQ(QFileInfo(result.toLocalFile()).suffix(), QStringLiteral("png"));
        const QImage turned(result.toLocalFile());
        EXPECT_EQ(turned.size(), c.size) << c.degrees;
    }
    EXPECT_EQ(readAll(path), before);

    test::CapturedOutput out;
    const QUrl turned = test::await(service.rotateImage(path, 90));
    const QString printed = out.text();
    const QImage image(turned.toLocalFile());
    // The red top row is now the right column, the blue left column the top row.
    EXPECT_TRUE(near(image.pixelColor(295, 200), Qt::red));
    EXPECT_TRUE(near(image.pixelColor(150, 3), Qt::blue));
    EXPECT_TRUE(near(image.pixelColor(150, 200), Qt::green));
    EXPECT_EQ(printed, QStringLiteral("[ImageProcessingService] Rotated image by 90.0\u00b0 and saved to ")
                           + turned.fileName() + u'\n');

    // An angle of 0 touches nothing, not even a file that does not exist.
    const QString missing = outside.filePath(QStringLiteral("missing.png"));
    EXPECT_EQ(test::await(service.rotateImage(missing, 0)), QUrl::fromLocalFile(missing));
}

// Photos as phones and cameras store them, of more pixels than may be decoded whole: lying on
// their side with the EXIF mark that turns them upright (what a phone held upright writes), in a
// grid of tiles, or a PNG of 200 MP. Each is cut and turned at the largest size of its upright
// proportions that may be decoded, each quarter where it belongs, and working on it holds no more
// than one decode may.
TEST_F(ImageFiles, PhotosOfMorePixelsThanMayBeDecodedAreCutAndTurnedUpright)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    const auto jpeg = [](int orientation) {
        return [orientation](const QString& path, const QSize& size) {
            return test::writeJpeg(path, size, test::quarters(size), 80, orientation);
        };
    };
    const struct {
        const char* what;
        QSize stored;
        const char* extension;
        // The EXIF orientation: 6 turns the stored picture a quarter clockwise, 8 anticlockwise.
        int orientation;
        std::function<bool(const QString&, const QSize&)> write;
    } rows[] = {
        {"a 48 MP JPEG of orientation 6", {8000, 6000}, "jpg", 6, jpeg(6)},
        {"a 48 MP JPEG of orientation 8", {8000, 6000}, "jpg", 8, jpeg(8)},
        {"a 200 MP JPEG of orientation 6", {16320, 12240}, "jpg", 6, jpeg(6)},
        {"a 200 MP JPEG of orientation 8", {16320, 12240}, "jpg", 8, jpeg(8)},
        {"a 48 MP HEIF", {8000, 6000}, "heic", 1,
         [](const QString& path, const QSize& size) { return !test::writeHeifQuarters(path, size, test::kQuarterColours).isEmpty(); }},
        {"a 200 MP PNG", {16320, 12240}, "png", 1,
         [](const QString& path, const QSize& size) { return test::writePng(path, size, test::quarters(size)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo.") + QLatin1String(row.extension);
        if (!row.write(path, row.stored)) {
            EXPECT_STREQ(row.extension, "heic") << "only a HEIC encoder may be missing";
            continue;
        }
        const bool lying = row.orientation == 6 || row.orientation == 8;
        const QSize upright = lying ? row.stored.transposed() : row.stored;
        // The colour of the upright picture at (x, y), in fractions of its sides, from the stored
        // quarters.
        const auto colourAt = [&](double x, double y) {
            const QPointF stored = row.orientation == 6 ? QPointF(y, 1 - x) : row.orientation == 8 ? QPointF(1 - y, x) : QPointF(x, y);
            return test::kQuarterColours[(stored.y() < 0.5 ? 0 : 2) + (stored.x() < 0.5 ? 0 : 1)];
        };
        // The width of the largest upright picture that may be decoded.
        const double scale = std::min(1.0, std::sqrt(double(ImageDecoder::maximumPixels()) / (double(upright.width()) * upright.height())));
        const double largestWidth = upright.width() * scale;

        // The top half: its left and right halves are the upright top quarters.
        ASSERT_TRUE(test::ProcessMemory::resetPeak());
        qint64 before = test::ProcessMemory::resident();
        const QString cutPath = test::await(service.cropImage(path, QRectF(0, 0, 1, 0.5))).toLocalFile();
        EXPECT_LE(test::ProcessMemory::peak() - before, test::ProcessMemory::allowing(ImageDecoder::maximumDecodingBytes()))
            << "MiB held: " << (test::ProcessMemory::peak() - before) / kMiB;
        const std::optional<QImage> cut = ImageDecoder::decodeFile(cutPath);
        ASSERT_TRUE(cut);
        EXPECT_GE(cut->width(), largestWidth * 0.99) << "at the largest size that may be decoded";
        EXPECT_NEAR(double(cut->width()) / cut->height(), 2.0 * upright.width() / upright.height(), 0.01);
        EXPECT_TRUE(near(cut->pixelColor(cut->width() / 4, cut->height() / 2), colourAt(0.25, 0.25)));
        EXPECT_TRUE(near(cut->pixelColor(cut->width() * 3 / 4, cut->height() / 2), colourAt(0.75, 0.25)));

        // The whole picture turned a quarter clockwise: its upright top-left quarter is now top right.
        ASSERT_TRUE(test::ProcessMemory::resetPeak());
        before = test::ProcessMemory::resident();
        const QString turnedPath = test::await(service.rotateImage(path, 90)).toLocalFile();
        EXPECT_LE(test::ProcessMemory::peak() - before, test::ProcessMemory::allowing(ImageDecoder::maximumDecodingBytes()))
            << "MiB held: " << (test::ProcessMemory::peak() - before) / kMiB;
        const std::optional<QImage> turned = ImageDecoder::decodeFile(turnedPath);
        ASSERT_TRUE(turned);
        EXPECT_GE(turned->height(), largestWidth * 0.99);
        EXPECT_NEAR(double(turned->height()) / turned->width(), double(upright.width()) / upright.height(), 0.01);
        for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
            // What was at (x, y) upright is at (1 - y, x) once turned clockwise.
            const QColor seen = turned->pixelColor(int((1 - at.y()) * turned->width()), int(at.x() * turned->height()));
            EXPECT_TRUE(near(seen, colourAt(at.x(), at.y()))) << at.x() << "," << at.y();
        }
        for (const QString& written : {path, cutPath, turnedPath})
            QFile::remove(written);
    }
}

TEST_F(ImageFiles, CropKeepsTheTruncatedPixelRectangle)
{
    QImage picture(401, 301, QImage::Format_RGB32);
    for (int y = 0; y < 301; ++y)
        for (int x = 0; x < 401; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 100 + (y / 256) * 50));
    const QString path = saved(picture, ImagePickerService::tempImagesDirectory() + QStringLiteral("/cut.PNG"));
    const QByteArray before = readAll(path);

    test::CapturedOutput out;
    const QUrl result = test::await(service.cropImage(path, QRectF(0.25, 0.25, 0.5, 0.5)));
    const QString printed = out.text();
    const QImage cropped(result.toLocalFile());
    ASSERT_EQ(cropped.size(), QSize(200, 150));
    EXPECT_EQ(cropped.pixel(0, 0), picture.pixel(100, 75)); // PNG: lossless
    EXPECT_EQ(readAll(result.toLocalFile()).left(4), QByteArray("\x89PNG"));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(printed, QStringLiteral("[ImageProcessingService] Cropped image to (0.25, 0.25, 0.5, 0.5) and saved to ")
                           + result.fileName() + u'\n');

    // A rectangle given with a negative size is the same rectangle.
    const QImage flipped(test::await(service.cropImage(path, QRectF(0.75, 0.75, -0.5, -0.5))).toLocalFile());
    EXPECT_EQ(flipped.size(), QSize(200, 150));

    EXPECT_EQ(test::await(service.cropImage(path, QRectF(0, 0, 1, 1))), QUrl::fromLocalFile(path));
    try {
        test::await(service.cropImage(path, QRectF(2, 2, 0.5, 0.5)));
        FAIL();
    } catch (const ImageProcessingError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to crop image"));
    }
    EXPECT_EQ(readAll(path), before);
}

TEST_F(ImageFiles, AnythingButPngIsWrittenAsJpegUnderItsOwnExtension)
{
    const QString jpg = saved(marked(), ImagePickerService::tempImagesDirectory() + QStringLiteral("/a.jpg"), "jpeg");
    const QUrl result = test::await(service.rotateImage(jpg, 180));
    EXPECT_EQ(QFileInfo(result.toLocalFile()).suffix(), QStringLiteral("jpg"));
    EXPECT_TRUE(readAll(result.toLocalFile()).startsWith("\xff\xd8\xff"));

    // A file whose name says HEIC but whose bytes are JPEG is still read by its content.
    const QString heicNamed = ImagePickerService::tempImagesDirectory() + QStringLiteral("/b.heic");
    QFile::copy(jpg, heicNamed);
    const QUrl fromHeic = test::await(service.cropImage(heicNamed, QRectF(0, 0, 0.5, 0.5)));
    EXPECT_EQ(QFileInfo(fromHeic.toLocalFile()).suffix(), QStringLiteral("heic"));
    EXPECT_TRUE(readAll(fromHeic.toLocalFile()).startsWith("\xff\xd8\xff"));
    EXPECT_EQ(QImage(fromHeic.toLocalFile()).size(), QSize(200, 150));
}

TEST_F(ImageFiles, ANonImageFailsToLoad)
{
    const QString path = outside.filePath(QStringLiteral("notes.png"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("just some text, not a picture");
    file.close();
    for (auto run : {std::function<void()>([&] { test::await(service.rotateImage(path, 90)); }),
                     std::function<void()>([&] { test::await(service.cropImage(path, QRectF(0, 0, 0.5, 0.5))); })}) {
        try {
            run();
            FAIL();
        } catch (const ImageProcessingError& e) {
            EXPECT_EQ(e.kind(), ImageProcessingError::Kind::loadFailed);
            EXPECT_EQ(e.message(), QStringLiteral("Failed to load image from file"));
        }
    }
    EXPECT_THROW(test::await(service.rotateImage(path, std::nan(""))), ImageProcessingError);
}


TEST_F(ImageFiles, HeicPicturesAreReadThroughLibheif)
{
    const QString path = test::writeHeic(marked(), ImagePickerService::tempImagesDirectory() + QStringLiteral("/photo.heic"));
    if (path.isEmpty())
        GTEST_SKIP() << "no HEIC encoder here";
    const std::optional<QImage> image = ImageDecoder::decodeFile(path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(400, 300));
    EXPECT_TRUE(near(image->pixelColor(200, 3), Qt::red));
    EXPECT_EQ(ImageDecoder::sizeOfFile(path), QSize(400, 300));
    const std::optional<QImage> smaller = ImageDecoder::decodeFile(path, QSize(100, 75));
    ASSERT_TRUE(smaller.has_value());
    EXPECT_EQ(smaller->size(), QSize(100, 75));
    EXPECT_EQ(ImageDecoder::decodeFileWithin(path, QSize(100, 100)).value_or(QImage()).size(), QSize(100, 75));

    const QUrl turned = test::await(service.rotateImage(path, 90));
    EXPECT_EQ(QImage(turned.toLocalFile()).size(), QSize(300, 400));
}

TEST_F(ImageFiles, PicturesAreMeasuredAndDecodedSmallerUpright)
{
    // The marked picture stored upright, and stored lying on its right side with a mark that
    // turns it upright again (as cameras store pictures taken upright).
    const struct {
        const char* name;
        const char* format;
        QImageIOHandler::Transformations turn;
    } cases[] = {{"upright.jpeg", "jpeg", QImageIOHandler::TransformationNone},
                 {"upright.png", "png", QImageIOHandler::TransformationNone},
                 {"turned.jpeg", "jpeg", QImageIOHandler::TransformationRotate90}};
    for (const auto& c : cases) {
        const QString path = ImagePickerService::tempImagesDirectory() + u'/' + QLatin1String(c.name);
        QImageWriter writer(path, c.format);
        writer.setTransformation(c.turn);
        const QTransform lying = QTransform().rotate(-90);
        ASSERT_TRUE(writer.write(c.turn == QImageIOHandler::TransformationNone ? marked(800, 600) : marked(800, 600).transformed(lying)))
            << c.name;
        EXPECT_EQ(ImageDecoder::sizeOfFile(path), QSize(800, 600)) << c.name;
        const std::optional<QImage> image = ImageDecoder::decodeFile(path, QSize(200, 150));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->size(), QSize(200, 150)) << c.name;
        // Red along the top, blue down the left.
        EXPECT_TRUE(near(image->pixelColor(100, 0), Qt::red)) << c.name;
        EXPECT_TRUE(near(image->pixelColor(0, 100), Qt::blue)) << c.name;
        EXPECT_TRUE(near(image->pixelColor(150, 100), Qt::green)) << c.name;
        // Within a bound, in its own upright proportions.
        const std::optional<QImage> within = ImageDecoder::decodeFileWithin(path, QSize(100, 100));
        ASSERT_TRUE(within) << c.name;
        EXPECT_EQ(within->size(), QSize(100, 75)) << c.name;
        EXPECT_TRUE(near(within->pixelColor(50, 0), Qt::red)) << c.name;
        EXPECT_EQ(ImageDecoder::decodeFileWithin(path, QSize(2000, 2000))->size(), QSize(800, 600)) << c.name;
    }
    EXPECT_EQ(ImageDecoder::sizeOfFile(outside.filePath(QStringLiteral("none.png"))), std::nullopt);
    writeAll(outside.filePath(QStringLiteral("words.png")), "no picture");
    EXPECT_EQ(ImageDecoder::sizeOfFile(outside.filePath(QStringLiteral("words.png"))), std::nullopt);
}

TEST_F(ImageFiles, DroppableKindsAreToldByTheirFirstBytes)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const struct {
        const char* format;
        ImageKind kind;
    } cases[] = {{"png", ImageKind::png},   {"jpeg", ImageKind::jpeg}, {"bmp", ImageKind::bmp},
                 {"tiff", ImageKind::tiff}, {"webp", ImageKind::webp}, {"gif", ImageKind::gif}};
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const auto& c : cases) {
        if (!writable.contains(c.format))
            continue;
        const QString path = ImagePickerService::tempImagesDirectory() + QStringLiteral("/sample.") + c.format;
        ASSERT_TRUE(picture.save(path, c.format)) << c.format;
        EXPECT_EQ(ImageDecoder::kindOfFile(path), c.kind) << c.format;
    }
    const QString heic = test::writeHeic(marked(), ImagePickerService::tempImagesDirectory() + QStringLiteral("/kind.heic"));
    if (!heic.isEmpty()) {
        EXPECT_EQ(ImageDecoder::kindOfFile(heic), ImageKind::heic);
    }

    // A picture in a format that cannot be dropped, words, nothing, and no file at all.
    QByteArray xpm;
    QBuffer buffer(&xpm);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "XPM");
    EXPECT_EQ(ImageDecoder::kindOf(xpm), std::nullopt);
    EXPECT_EQ(ImageDecoder::kindOf("GIF but not really"), std::nullopt);
    EXPECT_EQ(ImageDecoder::kindOf(QByteArray()), std::nullopt);
    EXPECT_EQ(ImageDecoder::kindOfFile(ImagePickerService::tempImagesDirectory() + QStringLiteral("/none.png")), std::nullopt);
}

// A HEIF grid whose tiles all name one small tile declares a picture of any size in a few
// kilobytes. What decoding it takes (each tile it names decoded) is weighed before anything is
// decoded: within the bound it shows at a small size, past it it is refused at every size, from
// a file and from bytes, and by the picture tools; no picture is decoded past the limit of pixels.
TEST_F(ImageFiles, AHeifGridIsDecodedOnlyWhereWhatItHoldsIsWithinTheBounds)
{
    const int side = 512;
    const QString tilePath = test::writeHeic(marked(side, side), outside.filePath(QStringLiteral("tile.heic")));
    if (tilePath.isEmpty())
        GTEST_SKIP() << "no HEIC encoder here";
    const QByteArray tile = readAll(tilePath);
    const QSize small(160, 160);
    const struct {
        const char* what;
        int tiles;
        bool small, own;
    } cases[] = {
        {"3 x 3 tiles", 3, true, true},
        // 37.7 MP: past the pixels a picture may be decoded to, not what its decode holds.
        {"12 x 12 tiles", 12, true, false},
        // 943 MP: 3,600 tiles to decode, far more than a camera's photo has.
        {"60 x 60 tiles", 60, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray grid = test::heifGrid(tile, side, c.tiles, c.tiles);
        EXPECT_LT(grid.size(), 64 * 1024);
        const QString path = ImagePickerService::tempImagesDirectory() + QStringLiteral("/grid.heic");
        writeAll(path, grid);
        EXPECT_EQ(ImageDecoder::sizeOfFile(path), QSize(c.tiles * side, c.tiles * side));
        const std::optional<QImage> shown = ImageDecoder::decodeFile(path, small);
        ASSERT_EQ(shown.has_value(), c.small);
        if (shown) {
            EXPECT_EQ(shown->size(), small);
            // The middle of the first tile.
            EXPECT_TRUE(near(shown->pixelColor(80 / c.tiles, 80 / c.tiles), Qt::green));
        }
        EXPECT_EQ(ImageDecoder::decode(grid, small).has_value(), c.small);
        EXPECT_EQ(ImageDecoder::decodeFile(path).has_value(), c.own);
        EXPECT_EQ(ImageDecoder::decode(grid).has_value(), c.own);
        if (!c.small) {
            EXPECT_EQ(ImageDecoder::whyNotShown(path, small), ImageDecoder::Unshown::tooLarge);
        }
        if (!c.own) {
            EXPECT_EQ(ImageDecoder::whyNotShown(path), ImageDecoder::Unshown::tooLarge);
        }
        // Turned at the largest size that may be decoded, where there is one.
        if (c.small)
            EXPECT_NO_THROW(test::await(service.rotateImage(path, 90)));
        else
            EXPECT_THROW(test::await(service.rotateImage(path, 90)), ImageProcessingError);
        QFile::remove(path);
    }
}

// A picture cut short, as a download or a copy that stopped, shows the rows it holds (the rest
// as its decoder leaves them), and its decoder's complaint is not printed.
TEST_F(ImageFiles, APictureCutShortShowsWhatItHoldsWithoutAWord)
{
    const struct {
        const char* what;
        const char* format;
        bool progressive;
    } cases[] = {{"a JPEG", "jpeg", false}, {"a progressive JPEG", "jpeg", true}, {"a PNG", "png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, c.format);
        writer.setProgressiveScanWrite(c.progressive);
        ASSERT_TRUE(writer.write(marked(800, 600)));
        const QString path = outside.filePath(QStringLiteral("cut-") + QLatin1String(c.format));
        writeAll(path, bytes.left(bytes.size() * 6 / 10));
        const QByteArray printed = test::standardErrorDuring([&] {
            const std::optional<QImage> image = ImageDecoder::decodeFile(path, QSize(200, 150));
            ASSERT_TRUE(image);
            EXPECT_EQ(image->size(), QSize(200, 150));
            // Red along the top, blue down the left, green inside: the first rows are whole.
            EXPECT_TRUE(near(image->pixelColor(100, 0), Qt::red));
            EXPECT_TRUE(near(image->pixelColor(0, 30), Qt::blue));
            EXPECT_TRUE(near(image->pixelColor(100, 30), Qt::green));
        });
        EXPECT_TRUE(printed.isEmpty()) << printed.toStdString();
    }
}

// What a decode holds is told from the header before it starts, and no decode holds more: the
// coefficients of a progressive JPEG (two bytes a sample of the whole picture, whatever size it
// is shown at), the whole of an interlaced PNG, nothing of a large baseline JPEG or PNG shown
// small, nothing of a PNG's text. A JPEG of thousands of scans, each a pass over all its
// coefficients, is refused before it holds any.
TEST_F(ImageFiles, WhatADecodeHoldsIsToldBeforeItStarts)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    const QSize small(200, 150);
    const auto bytes = [](const QByteArray& file) {
        return [file](const QString& path) {
            writeAll(path, file);
            return true;
        };
    };
    const struct {
        const char* what;
        std::function<bool(const QString&)> write;
        // What the decode is told to hold at least and at most.
        qint64 least, most;
        bool shown = true;
    } cases[] = {
        {"a progressive CMYK JPEG of 2896 x 2896 in 60 scans", bytes(test::jpegOfManyScans(2896, 60)), 63 * kMiB, 68 * kMiB},
        {"the same in 3,528 scans", bytes(test::jpegOfManyScans(2896, 3528)), ImageDecoder::maximumDecodingBytes() + 1,
         std::numeric_limits<qint64>::max(), false},
        {"a baseline JPEG of 6000 x 4000",
         [](const QString& path) { return test::writeJpeg(path, QSize(6000, 4000), test::quarters(QSize(6000, 4000))); },
         0, 8 * kMiB},
        {"a PNG of 6000 x 4000",
         [](const QString& path) { return test::writePng(path, QSize(6000, 4000), test::quarters(QSize(6000, 4000))); },
         0, 8 * kMiB},
        {"an interlaced PNG of 2000 x 1500",
         [](const QString& path) { return test::writePng(path, QSize(2000, 1500), test::quarters(QSize(2000, 1500)), true); },
         2000 * 1500 * 4, 16 * kMiB},
        {"a PNG of 200 x 150 with 50 text chunks of 4 MiB each", bytes(test::pngWithText(QSize(200, 150), 50, 4 * kMiB)), 0,
         2 * kMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = outside.filePath(QStringLiteral("costly"));
        ASSERT_TRUE(c.write(path));
        ASSERT_TRUE(test::ProcessMemory::resetPeak());
        const qint64 before = test::ProcessMemory::resident();
        const std::optional<qint64> told = ImageDecoder::decodingBytesOfFile(path, small);
        ASSERT_TRUE(told);
        EXPECT_GE(*told, c.least);
        EXPECT_LE(*told, c.most);
        EXPECT_EQ(ImageDecoder::decodeFile(path, small).has_value(), c.shown);
        // A few MiB of the allocator's and the libraries' own besides.
        const qint64 held = test::ProcessMemory::peak() - before;
        EXPECT_LE(held, test::ProcessMemory::allowing((c.shown ? *told : 0) + 4 * kMiB)) << "MiB held: " << held / kMiB;
        QFile::remove(path);
    }
}

// Pictures that cost more than their headers tell: a HEIF that declares 64 x 64 around a larger
// coded picture, a PNG of a large chunk nothing shows before its pixels, a PNG of 900 MP of empty
// rows in a few megabytes, a GIF of one pixel on a screen of 5792 x 5792 that Qt's reader makes
// whole. Each is weighed by what decoding it really holds and takes: shown where that is within
// the bounds, holding no more than it was weighed at, and refused as too large before anything
// is decoded where it is not.
TEST_F(ImageFiles, PicturesAreWeighedByWhatDecodingThemHoldsNotWhatTheyDeclare)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    const QSize small(200, 150);
    const auto bytes = [](QByteArray data) {
        return [data](const QString& path) {
            writeAll(path, data);
            return !data.isEmpty();
        };
    };
    const auto lyingHeif = [this](const QString& path) {
        QImage coded(2048, 2048, QImage::Format_RGB32);
        coded.fill(Qt::darkGreen);
        const QString honest = test::writeHeic(coded, outside.filePath(QStringLiteral("honest.heic")));
        if (honest.isEmpty())
            return false;
        writeAll(path, test::heifDeclaring(readAll(honest), QSize(64, 64)));
        return true;
    };
    const struct {
        const char* what;
        std::function<bool(const QString&)> write;
        bool shown;
        // What it is weighed at, at least, where it is shown.
        qint64 weighed = 0;
    } cases[] = {
        {"a HEIF declaring 64 x 64 around a coded 2048 x 2048", lyingHeif, false},
        {"a PNG with an unknown chunk of 40 MB before its pixels", bytes(test::pngWithChunk(QSize(300, 200), "prVt", 40 << 20)), true},
        {"a PNG with a text chunk of 40 MB before its pixels", bytes(test::pngWithChunk(QSize(300, 200), "tEXt", 40 << 20)), true},
        {"a PNG of 30,000 x 30,000 empty rows",
         [](const QString& path) { return test::writePngOfZeroRows(path, QSize(30000, 30000)); }, false},
        {"a GIF of 1 x 1 on a screen of 5792 x 5792: the screen, in 32 bits", bytes(test::gifOfScreen(QSize(5792, 5792))), true,
         qint64(5792) * 5792 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = outside.filePath(QStringLiteral("weighed"));
        if (!c.write(path)) {
            EXPECT_STREQ(c.what, cases[0].what) << "only a HEIC encoder may be missing";
            continue;
        }
        const qint64 told = ImageDecoder::decodingBytesOfFile(path, small).value_or(0);
        EXPECT_GE(told, c.weighed);
        ASSERT_TRUE(test::ProcessMemory::resetPeak());
        const qint64 before = test::ProcessMemory::resident();
        const std::optional<QImage> image = ImageDecoder::decodeFile(path, small);
        EXPECT_EQ(image.has_value(), c.shown);
        if (image) {
            EXPECT_EQ(image->size(), small);
        } else {
            EXPECT_EQ(ImageDecoder::whyNotShown(path, small), ImageDecoder::Unshown::tooLarge);
        }
        // A few MiB of the allocator's and the libraries' own besides.
        const qint64 held = test::ProcessMemory::peak() - before;
        EXPECT_LE(held, test::ProcessMemory::allowing((c.shown ? told : 0) + 4 * kMiB)) << "MiB held: " << held / kMiB;
        EXPECT_LE(held, test::ProcessMemory::allowing(std::max<qint64>(c.weighed, 0) + 8 * kMiB)) << "MiB held: " << held / kMiB;
        QFile::remove(path);
    }
}

// A HEIF's size and cost are read from the boxes that describe it, not by reading the whole file:
// a file of 64 MiB past its picture holds a few MiB to be measured, and still decodes.
TEST_F(ImageFiles, AHeifIsMeasuredWithoutReadingTheWholeFile)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    const QString honest = test::writeHeic(marked(), outside.filePath(QStringLiteral("honest.heic")));
    if (honest.isEmpty())
        GTEST_SKIP() << "no HEIC encoder here";
    const QString path = outside.filePath(QStringLiteral("padded.heic"));
    // A box that readers pass over, after the picture's data.
    writeAll(path, readAll(honest) + test::box("free", QByteArray(64 * kMiB, '\0')));
    ASSERT_TRUE(test::ProcessMemory::resetPeak());
    const qint64 before = test::ProcessMemory::resident();
    EXPECT_EQ(ImageDecoder::sizeOfFile(path), QSize(400, 300));
    EXPECT_TRUE(ImageDecoder::decodingBytesOfFile(path));
    const std::optional<QImage> image = ImageDecoder::decodeFile(path, QSize(200, 150));
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(image->pixelColor(100, 1), Qt::red));
    const qint64 held = test::ProcessMemory::peak() - before;
    EXPECT_LE(held, test::ProcessMemory::allowing(8 * kMiB)) << "MiB held: " << held / kMiB;
}

// A picture larger than may be decoded is refused by the size its header declares, before
// anything is decoded: Qt's readers say nothing of it on the console. Why a picture shows
// nothing is told apart: too large, damaged, of an unknown kind, or a file that cannot be read.
TEST_F(ImageFiles, WhyAPictureIsNotShownIsToldAndTooLargeOnesAreRefusedWithoutAWord)
{
    const struct {
        const char* what;
        QByteArray bytes;
        ImageDecoder::Unshown why;
    } cases[] = {
        {"a PNG of 30,000 x 30,000", test::pngDeclaring(QSize(30000, 30000)), ImageDecoder::Unshown::tooLarge},
        {"a PNG of 300 x 200 whose pixels do not decode", test::pngDeclaring(QSize(300, 200)), ImageDecoder::Unshown::damaged},
        {"a progressive JPEG of 1000 x 1000 in 3,528 scans", test::jpegOfManyScans(1000, 3528), ImageDecoder::Unshown::tooLarge},
        {"words", QByteArray("just some words"), ImageDecoder::Unshown::unknownKind},
        {"no file", QByteArray(), ImageDecoder::Unshown::unreadable},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = outside.filePath(QStringLiteral("picture-%1").arg(++number));
        if (!c.bytes.isEmpty())
            writeAll(path, c.bytes);
        const QByteArray printed = test::standardErrorDuring([&] {
            EXPECT_EQ(ImageDecoder::decodeFile(path), std::nullopt);
            EXPECT_EQ(ImageDecoder::decodeFile(path, QSize(200, 200)), std::nullopt);
            EXPECT_EQ(ImageDecoder::decode(c.bytes), std::nullopt);
            EXPECT_EQ(ImageDecoder::whyNotShown(path), c.why);
        });
        EXPECT_FALSE(printed.contains("Rejecting image")) << printed.toStdString();
    }
    // A picture of its size that decodes is shown.
    const QString fine = saved(marked(), outside.filePath(QStringLiteral("fine.png")));
    EXPECT_TRUE(ImageDecoder::decodeFile(fine));
}
