#include "canvas/CropImageStage.h"
#include "canvas/CropImageView.h"
#include "canvas/DoubleSlider.h"
#include "canvas/ImageModeSwitcher.h"
#include "document/ImagePickerService.h"
#include "platform/AppPaths.h"
#include "platform/NamedImages.h"
#include "platform/Resources.h"
#include "render/SlideImageSource.h"
#include "support/CapturedOutput.h"
#include "support/ClippedTexts.h"
#include "support/Files.h"
#include "support/HeldPictureWorkers.h"
#include "support/SmallDisk.h"

#include "CanvasFixtures.h"
#include "support/PostedWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

TEST(CropImageViewRules, RotationSteps)
{
    EXPECT_EQ(CropImageView::rotatedLeft(0), 270);
    EXPECT_EQ(CropImageView::rotatedRight(CropImageView::rotatedLeft(0)), 0);
    double angle = 0;
    QList<double> seen;
    for (int i = 0; i < 4; ++i)
        seen.append(angle = CropImageView::rotatedRight(angle));
    EXPECT_EQ(seen, (QList<double>{90, 180, 270, 0}));
    EXPECT_EQ(CropImageView::rotatedLeft(90), 0);
}

TEST(CropImageViewRules, DisplayedFrameAndRadiusConversions)
{
    const struct {
        QSizeF size;
        QRectF frame;
    } cases[] = {
        {{800, 400}, {0, 100, 400, 200}},
        {{300, 600}, {100, 0, 200, 400}},
        {{512, 512}, {0, 0, 400, 400}},
        {{}, {0, 0, 400, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CropImageView::displayedImageFrame(c.size), c.frame);

    EXPECT_DOUBLE_EQ(CropImageView::previewCornerRadius(200, 10), 20);
    EXPECT_DOUBLE_EQ(*CropImageView::storedCornerRadius(100, 200), 50);
    EXPECT_DOUBLE_EQ(*CropImageView::storedCornerRadius(CropImageView::previewCornerRadius(375, 7), 375), 7);
    EXPECT_FALSE(CropImageView::storedCornerRadius(20, 0)) << "no division by zero: the block keeps its radius";
    EXPECT_FALSE(CropImageView::storedCornerRadius(20, -1));
}

// One image block on a slide, focused, with its document, and the sheet opened over it.
class Sheet : public CanvasTest {
protected:
    void open(const QString& path, double cornerRadius = 10, bool waitForThePicture = true)
    {
        start({textBlock(BlockType::h1, QStringLiteral("Numbers")), image(path, 400, cornerRadius)});
        document = std::make_unique<PresentationDocument>(presentationViewModel->presentation());
        presentationViewModel->attachDocument(*document);
        blockId = slide().blocks[1].id();
        slideViewModel->focusBlock(blockId);
        QObject::connect(presentationViewModel.get(), &PresentationViewModel::presentationChanged, [this] { ++writes; });
        sheet = std::make_unique<CropImageView>(presentationViewModel->selectedSlideBinding(), *slideViewModel,
                                                *presentationViewModel);
        sheet->show();
        if (waitForThePicture) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoading(); }, 5000));
        }
    }

    void TearDown() override
    {
        sheet.reset();
        CanvasTest::TearDown();
        document.reset();
    }

    ImageBlock block() const { return *slide().blocks[1].imageBlock(); }
    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // Presses "Done" and waits for its work to end.
    void done()
    {
        bool finished = false;
        QObject::connect(sheet.get(), &CropImageView::changesApplied, [&] { finished = true; });
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    }
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // The turn buttons show in rotate mode.
    void turn(const char* name)
    {
        QTest::mouseClick(sheet->switcher()->item(ImageSwitcherModes::rotate), Qt::LeftButton);
        QTest::mouseClick(button(name), Qt::LeftButton);
    }

    void SetUp() override
    {
        CanvasTest::SetUp();
        folder = ImagePickerService::tempImagesDirectory();
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    }

    QString folder;
    QUuid blockId;
    int writes = 0;
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<CropImageView> sheet;
};

TEST_F(Sheet, DoneWithoutChangesCallsNoServiceAndKeepsPathAndFile)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
    const QByteArray bytes = readAll(path);
    open(path, 10);
    EXPECT_EQ(sheet->size(), CropImageView::sheetSize);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Crop & Rotate"));
    EXPECT_EQ(sheet->originalImageSize(), QSizeF(400, 200));
    EXPECT_EQ(sheet->actualImageHeight(), 200);
    EXPECT_DOUBLE_EQ(sheet->imageCornerRadius(), 20);
    EXPECT_EQ(sheet->radiusSlider()->maximumValue(), 100);
    const QStringList files = folderFiles();

    QString printed;
    {
        CapturedOutput output;
        done();
        printed = output.text();
    }
    EXPECT_FALSE(printed.contains(QStringLiteral("[ImageProcessingService]"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Updated image block path")));
    EXPECT_EQ(block().imagePath, path);
    EXPECT_DOUBLE_EQ(block().cornerRadius, 10);
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_EQ(folderFiles(), files);
    EXPECT_FALSE(sheet->isVisible()) << "the sheet closed";
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(Sheet, CropThenRotateWritesNewFilesAsOneUndoStep)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
    const QByteArray bytes = readAll(path);
    open(path, 10);
    // The top half, turned a quarter clockwise, rounded to the slider's end.
    sheet->setCropRect({0, 0, 1, 0.5});
    turn("rotateRightButton");
    turn("rotateRightButton");
    turn("rotateLeftButton");
    EXPECT_EQ(sheet->rotationAngle(), 90);
    sheet->setSelectedSwitcherMode(ImageSwitcherModes::round);
    sheet->radiusSlider()->setValue(sheet->radiusSlider()->maximum());
    EXPECT_DOUBLE_EQ(sheet->imageCornerRadius(), 50) << "half the cropped strip's shown height, 100";
    writes = 0;

    QStringList lines;
    {
        CapturedOutput output;
        done();
        lines = output.lines();
    }
    EXPECT_EQ(writes, 1) << "the slide is written once";
    const ImageBlock edited = block();
    EXPECT_NE(edited.imagePath, path);
    EXPECT_TRUE(ImagePickerService::isInImagesFolder(edited.imagePath));
    EXPECT_DOUBLE_EQ(edited.cornerRadius, 50);
    EXPECT_EQ(lines.filter(QStringLiteral("[SlideViewModel] Updated image block path: ")).size(), 2)
        << "after the crop, again after the rotation";
    EXPECT_TRUE(lines.contains(QStringLiteral("[SlideViewModel] Updated image block path: ") + edited.imagePath));

    const QImage result(edited.imagePath);
    EXPECT_EQ(result.size(), QSize(100, 400));
    // The top strip's left (red) half is now on top, its right (green) half below.
    EXPECT_TRUE(near(result.pixelColor(50, 100), QColor(220, 40, 40)));
    EXPECT_TRUE(near(result.pixelColor(50, 300), QColor(40, 180, 60)));
    EXPECT_EQ(readAll(path), bytes) << "the old file is untouched";
    EXPECT_TRUE(document->isDirty());

    presentationViewModel->undo();
    EXPECT_EQ(block().imagePath, path);
    EXPECT_DOUBLE_EQ(block().cornerRadius, 10);
}

TEST_F(Sheet, AFailedCropIsLoggedAndTheRotationStillRuns)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
    open(path);
    sheet->setCropRect({1.5, 1.5, 0.2, 0.2}); // wholly outside the picture
    turn("rotateLeftButton");
    QStringList lines;
    {
        CapturedOutput output;
        done();
        lines = output.lines();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("[CropImageView] Error cropping image: Failed to crop image")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Updated image block path")).size(), 1);
    EXPECT_EQ(QImage(block().imagePath).size(), QSize(200, 400)) << "the whole picture, turned";
}

TEST_F(Sheet, PathsOutsideTheImageFolderAreNeverOpened)
{
    QTemporaryDir elsewhere;
    const QString outside = quarters(elsewhere.filePath(QStringLiteral("private.png")));
    const QByteArray bytes = readAll(outside);
    open(outside, 10);
    EXPECT_EQ(sheet->stage()->placeholderText(), QStringLiteral("Image not found"));
    EXPECT_EQ(sheet->stage()->overlay().imageFrame(), QRectF(0, 0, 400, 400));
    const QStringList files = folderFiles();
    sheet->setCropRect({0.25, 0.25, 0.5, 0.5});
    turn("rotateRightButton");
    QStringList lines;
    {
        CapturedOutput output;
        done();
        lines = output.lines();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("[CropImageView] Error cropping image: Failed to load image from file")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[CropImageView] Error rotating image: Failed to load image from file")));
    EXPECT_EQ(block().imagePath, outside);
    EXPECT_DOUBLE_EQ(block().cornerRadius, 10) << "only the radius is written, as it was";
    EXPECT_EQ(folderFiles(), files);
    EXPECT_EQ(readAll(outside), bytes);
}

// A picture the application ships (a template slide's rocket) is cropped and turned as any
// other: shown in its own shape, drawn into a new file of the document's images, which the
// crop and the turn work from, as one undo step. The shipped artwork is only read. A name
// that shows nothing still fails as an unreadable file does.
TEST_F(Sheet, AShippedPictureIsCroppedAndTurnedIntoTheDocumentsImages)
{
    SlideImageSource::setNamedImages([](const QString& name) { return NamedImages::image(name); });
    const QString artwork = Resources::path(QStringLiteral("images/rocket.svg"));
    const QByteArray shipped = readAll(artwork);
    const QDateTime shippedTime = QFileInfo(artwork).lastModified();
    const std::optional<QImage> drawn = NamedImages::image(QStringLiteral("rocket"));
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->size(), QSize(640, 480));

    open(QStringLiteral("rocket"), 10);
    EXPECT_EQ(sheet->stage()->placeholderText(), std::nullopt);
    EXPECT_EQ(sheet->originalImageSize(), QSizeF(640, 480));
    EXPECT_EQ(sheet->stage()->overlay().imageFrame(), QRectF(0, 50, 400, 300)) << "shown in its own shape";
    // The top-left quarter, turned a quarter clockwise.
    sheet->setCropRect({0, 0, 0.5, 0.5});
    turn("rotateRightButton");
    const QStringList before = folderFiles();
    writes = 0;
    QStringList lines;
    {
        CapturedOutput output;
        done();
        lines = output.lines();
    }
    EXPECT_TRUE(lines.filter(QStringLiteral("[CropImageView] Error")).isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_EQ(writes, 1);
    const ImageBlock edited = block();
    EXPECT_TRUE(ImagePickerService::isInImagesFolder(edited.imagePath)) << edited.imagePath.toStdString();
    EXPECT_TRUE(folderFiles().contains(QFileInfo(edited.imagePath).fileName()));
    EXPECT_EQ(folderFiles().size(), before.size() + 2) << "the crop's file and the turn's; the drawn picture goes again";
    const QImage result(edited.imagePath);
    ASSERT_EQ(result.size(), QSize(240, 320));
    const QImage expected = drawn->copy(0, 0, 320, 240).transformed(QTransform().rotate(90));
    for (const QPoint at : {QPoint(20, 20), QPoint(220, 20), QPoint(120, 160), QPoint(20, 300), QPoint(220, 300)})
        EXPECT_TRUE(near(result.pixelColor(at), expected.pixelColor(at), 24)) << at.x() << "," << at.y();
    EXPECT_EQ(readAll(artwork), shipped) << "the shipped artwork is never written";
    EXPECT_EQ(QFileInfo(artwork).lastModified(), shippedTime);

    presentationViewModel->undo();
    EXPECT_EQ(block().imagePath, QStringLiteral("rocket"));
    sheet.reset();

    open(QStringLiteral("NoSuchPicture"), 10);
    EXPECT_EQ(sheet->stage()->placeholderText(), QStringLiteral("Image not found"));
    sheet->setCropRect({0.25, 0.25, 0.5, 0.5});
    turn("rotateRightButton");
    {
        CapturedOutput output;
        done();
        lines = output.lines();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("[CropImageView] Error cropping image: Failed to load image from file")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[CropImageView] Error rotating image: Failed to load image from file")));
    EXPECT_EQ(block().imagePath, QStringLiteral("NoSuchPicture"));
    SlideImageSource::setNamedImages({});
}

// A picture the sheet shows that "Done" then cannot work on (its file gone or changed into
// something else meanwhile) changes nothing: the sheet stays open and says why, the slide keeps
// its picture and its radius, and no file is left behind.
TEST_F(Sheet, APictureThatCannotBeWorkedOnKeepsTheSheetOpenAndSaysWhy)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> spoil;
        QString said;
    } cases[] = {
        {"its file removed", [](const QString& path) { QFile::remove(path); },
         QStringLiteral("The picture was not changed: its file can\u2019t be read.")},
        {"its file written over with words", [](const QString& path) { writeAll(path, "no picture in here any more"); },
         QStringLiteral("The picture was not changed: it is no picture Ovrin can show.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
        open(path, 10);
        ASSERT_EQ(sheet->stage()->placeholderText(), std::nullopt) << "the sheet shows the picture";
        sheet->setCropRect({0, 0, 0.5, 1});
        turn("rotateRightButton");
        c.spoil(path);
        const QStringList files = folderFiles();
        writes = 0;
        bool failed = false, applied = false;
        QObject::connect(sheet.get(), &CropImageView::changesFailed, [&] { failed = true; });
        QObject::connect(sheet.get(), &CropImageView::changesApplied, [&] { applied = true; });
        {
            CapturedOutput output;
            QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return failed || applied; }, 10000));
        }
        EXPECT_TRUE(failed);
        EXPECT_FALSE(applied);
        EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open";
        EXPECT_EQ(sheet->failureText(), c.said);
        const auto* said = sheet->findChild<QLabel*>(QStringLiteral("cropFailure"));
        ASSERT_TRUE(said);
        EXPECT_TRUE(said->isVisible());
        EXPECT_EQ(said->text(), c.said);
        EXPECT_TRUE(sheet->doneButton()->isEnabled()) << "Done can be tried again, Cancel closes";
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(block().imagePath, path);
        EXPECT_DOUBLE_EQ(block().cornerRadius, 10);
        EXPECT_EQ(folderFiles(), files) << "nothing made is left behind";
        sheet.reset();
    }
}

// The changed picture cannot be written (the disk is full): the sheet says so of the picture as
// the person knows it, the name of the file they chose, never the name of its copy; a picture
// they know by no name (one read from a package) is "the picture".
TEST_F(Sheet, AFailureToWriteTheChangedPictureNamesItAsThePersonKnowsIt)
{
    const std::optional<QString> disk = test::smallDisk(8 << 20);
    if (!disk)
        return;
    // The pictures' folder on the small disk.
    AppPaths::setBaseForTesting(*disk + QStringLiteral("/ovrin"));
    const auto backToTheFixturesFolder = qScopeGuard([this] { AppPaths::setBaseForTesting(paths.base()); });
    QTemporaryDir chosenFrom;
    const QString chosen = quarters(chosenFrom.filePath(QStringLiteral("Beach Day.png")), {400, 200});
    const struct {
        const char* what;
        std::function<QString()> picture;
        QString said;
    } cases[] = {
        {"a picture chosen from a file",
         [&] { return ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(chosen)).toLocalFile(); },
         QStringLiteral("The picture \u201CBeach Day.png\u201D was not changed: there is no space left on the disk.")},
        {"a picture read from a package",
         [] { return quarters(ImagePickerService::tempImagesDirectory() + QStringLiteral("/6C1E2B9A-3F4D-4A8E-9B7C-2D5E8F1A0B3C.png")); },
         QStringLiteral("The picture was not changed: there is no space left on the disk.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.picture();
        ASSERT_TRUE(QFileInfo::exists(path));
        open(path, 10);
        sheet->setCropRect({0, 0, 0.5, 1});
        const QString filler = test::fillDisk(*disk);
        bool failed = false;
        QObject::connect(sheet.get(), &CropImageView::changesFailed, [&] { failed = true; });
        {
            CapturedOutput output;
            QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return failed; }, 20000));
        }
        QFile::remove(filler);
        EXPECT_EQ(sheet->failureText(), c.said);
        EXPECT_FALSE(sheet->failureText().contains(QFileInfo(path).fileName()));
        EXPECT_EQ(block().imagePath, path);
        sheet.reset();
    }
}

// A picture that does not decode shows the placeholder that says so, and closing the sheet keeps
// the block's radius as it was.
TEST_F(Sheet, APictureThatDoesNotDecodeKeepsItsRadius)
{
    const QString broken = folder + QStringLiteral("/broken.png");
    writeAll(broken, "no picture in here");
    open(broken, 12);
    EXPECT_EQ(sheet->stage()->placeholderText(), QStringLiteral("Picture of an unknown kind"));
    done();
    EXPECT_DOUBLE_EQ(block().cornerRadius, 12);
    EXPECT_FALSE(std::isnan(block().cornerRadius));
}

// A picture is sized from its header first: the crop and Done need no more. The stage says the
// picture is on its way until it is decoded, at the stage's size, on the shared cache's workers.
TEST_F(Sheet, DoneWaitsForThePicturesSizeAloneWhileTheStageSaysItIsLoading)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
    HeldPictureWorkers held;
    ASSERT_TRUE(held.holds());
    open(path, 10, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->doneButton()->isEnabled(); }, 5000));
    EXPECT_TRUE(sheet->isLoading());
    EXPECT_EQ(sheet->stage()->placeholderText(), QStringLiteral("Loading picture\u2026"));
    EXPECT_EQ(sheet->originalImageSize(), QSizeF(400, 200));
    EXPECT_EQ(sheet->stage()->overlay().imageFrame(), QRectF(0, 100, 400, 200));
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoading(); }, 5000));
    EXPECT_EQ(sheet->stage()->placeholderText(), std::nullopt);
    EXPECT_TRUE(sheet->doneButton()->isEnabled());
}

TEST_F(Sheet, CancelWritesNothing)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
    open(path);
    const QStringList files = folderFiles();
    sheet->setCropRect({0.1, 0.1, 0.5, 0.5});
    turn("rotateRightButton");
    sheet->setImageCornerRadius(33);
    writes = 0;
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(block().imagePath, path);
    EXPECT_DOUBLE_EQ(block().cornerRadius, 10);
    EXPECT_EQ(folderFiles(), files);
    EXPECT_FALSE(document->isDirty());
}

TEST_F(Sheet, WithoutAFocusedImageBlockNothingIsWritten)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {400, 200});
    open(path);
    slideViewModel->focusBlock(slide().blocks[0].id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoading(); }, 5000));
    EXPECT_EQ(sheet->stage()->placeholderText(), QStringLiteral("No image selected")) << "it follows the focus";
    sheet->setImageCornerRadius(40);
    writes = 0;
    done();
    EXPECT_EQ(writes, 0);
    EXPECT_DOUBLE_EQ(block().cornerRadius, 10);
}

// Presses, moves and keeps holding a handle at points of the stage's own coordinates.
void holdHandle(CropImageStage* stage, QPointF from, QPointF to)
{
    const QTransform turn = stage->stageTransform();
    const auto send = [&](QEvent::Type type, QPointF stagePoint, Qt::MouseButton button) {
        const QPointF at = turn.map(stagePoint);
        QMouseEvent event(type, at, stage->mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(stage, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton);
    send(QEvent::MouseMove, to, Qt::NoButton);
}

TEST_F(Sheet, TheOverlayIsDraggedWhereItIsDrawnAndEachModeLooksRight)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {800, 400});
    open(path, 12);
    CropImageStage* stage = sheet->stage();
    EXPECT_EQ(stage->overlay().imageFrame(), QRectF(0, 100, 400, 200));

    // Turned a quarter: the bottom-right corner is drawn at the bottom left, and dragging it
    // there moves the unturned picture's corner.
    turn("rotateRightButton");
    sheet->setSelectedSwitcherMode(ImageSwitcherModes::crop);
    const QPointF corner(398, 298); // on the corner's arms, in the stage's own coordinates
    const QPointF drawnAt = stage->stageTransform().map(corner);
    EXPECT_LT(drawnAt.x(), 200);
    EXPECT_GT(drawnAt.y(), 200);
    holdHandle(stage, corner, corner + QPointF(-100, -50));
    EXPECT_TRUE(sheet->isDraggingCrop());
    EXPECT_NEAR(sheet->cropRect().width(), 0.75, 1e-9);
    EXPECT_NEAR(sheet->cropRect().height(), 0.75, 1e-9);
    snapshot(sheet.get(), QStringLiteral("crop-sheet-crop-mid-drag"));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), stage->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(stage, &release);
    EXPECT_FALSE(sheet->isDraggingCrop());

    // A press a few points beside an edge's bar takes it, as a pointer lands near a line.
    holdHandle(stage, {307, 180}, {357, 180});
    EXPECT_TRUE(sheet->isDraggingCrop());
    EXPECT_NEAR(sheet->cropRect().width(), 0.875, 1e-9);
    QApplication::sendEvent(stage, &release);

    // A press away from the handles, in the middle of the rectangle, does nothing.
    holdHandle(stage, {175, 180}, {80, 160});
    EXPECT_FALSE(sheet->isDraggingCrop());

    QTest::mouseClick(sheet->switcher()->item(ImageSwitcherModes::rotate), Qt::LeftButton);
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("rotateRow"))->isVisible());
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("roundRow"))->isVisible());
    snapshot(sheet.get(), QStringLiteral("crop-sheet-rotate"));

    QTest::mouseClick(sheet->switcher()->item(ImageSwitcherModes::round), Qt::LeftButton);
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("rotateRow"))->isVisible());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("roundRow"))->isVisible());
    sheet->setImageCornerRadius(40);
    snapshot(sheet.get(), QStringLiteral("crop-sheet-round"));
    EXPECT_NEAR(sheet->cropRect().width(), 0.875, 1e-9) << "the crop survives the modes";
}

// On a screen too low for the whole sheet (the room it has on 1366 x 768 at scale 1.25, and at
// scale 2) its middle scrolls between the toolbar and the mode switcher: Cancel, Done and the
// switcher stay whole in view whichever mode is chosen, the row of the mode chosen comes into
// view, and by the keys each control Tab reaches lies whole in view while it has them.
TEST_F(Sheet, OnALowScreenTheMiddleScrollsBetweenTheToolbarAndTheSwitcher)
{
    open(quarters(folder + QStringLiteral("/quarters.png"), {400, 200}));
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    const auto buttonsWhole = [&] {
        EXPECT_TRUE(test::wholeInView(sheet->doneButton()));
        EXPECT_TRUE(test::wholeInView(sheet->cancelButton()));
        EXPECT_TRUE(test::wholeInView(sheet->switcher()));
    };
    const struct {
        ImageSwitcherModes mode;
        QWidget* row;
    } modes[] = {{ImageSwitcherModes::rotate, button("rotateRightButton")},
                 {ImageSwitcherModes::round, sheet->radiusSlider()},
                 {ImageSwitcherModes::crop, nullptr}};
    for (const int height : {593, 371}) {
        SCOPED_TRACE(height);
        sheet->setFixedSize(CropImageView::sheetSize.width(), height);
        QCoreApplication::processEvents();
        buttonsWhole();
        for (const auto& chosen : modes) {
            SCOPED_TRACE(int(chosen.mode));
            QTest::mouseClick(sheet->switcher()->item(chosen.mode), Qt::LeftButton);
            ASSERT_EQ(sheet->selectedSwitcherMode(), chosen.mode);
            if (chosen.row) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return bool(test::wholeInView(chosen.row)); }, 2000))
                    << test::wholeInView(chosen.row).message();
            }
            buttonsWhole();
        }
        // By the keys: Rotate chosen with Space, then Tab all the way round.
        QAbstractButton* rotate = sheet->switcher()->item(ImageSwitcherModes::rotate);
        rotate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rotate, Qt::Key_Space);
        ASSERT_EQ(sheet->selectedSwitcherMode(), ImageSwitcherModes::rotate);
        for (int press = 0; press < 8; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* keys = QApplication::focusWidget();
            ASSERT_TRUE(keys && sheet->isAncestorOf(keys));
            EXPECT_TRUE(test::wholeInView(keys)) << press;
        }
    }
}

// Round (and Rotate) preview the picture as Done will leave it: cropped, fitted to the stage,
// its corners rounded where the cropped picture's corners are. A rounding set before the crop
// keeps its share of the shown height.
TEST_F(Sheet, RoundPreviewsTheCroppedPicture)
{
    const QString path = quarters(folder + QStringLiteral("/quarters.png"), {800, 400});
    open(path, 10);
    EXPECT_EQ(sheet->actualImageHeight(), 200);
    EXPECT_DOUBLE_EQ(sheet->imageCornerRadius(), 20);
    // The top-left (red) quarter, 400 x 200 pixels: shown 400 x 200 on the stage.
    sheet->setCropRect({0, 0, 0.5, 0.5});
    QTest::mouseClick(sheet->switcher()->item(ImageSwitcherModes::round), Qt::LeftButton);
    CropImageStage* stage = sheet->stage();
    EXPECT_EQ(stage->contentFrame(), QRectF(0, 100, 400, 200));
    EXPECT_EQ(sheet->actualImageHeight(), 200);
    const QImage shown = stage->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    for (const QPointF at : {QPointF(200, 200), QPointF(380, 280), QPointF(380, 120)})
        EXPECT_TRUE(near(shown.pixelColor((at * ratio).toPoint()), QColor(220, 40, 40))) << at.x() << "," << at.y();
    // Rounded at the cropped picture's corner: the stage's own background there.
    EXPECT_FALSE(near(shown.pixelColor((QPointF(398.5, 100.5) * ratio).toPoint()), QColor(220, 40, 40)));
    snapshot(sheet.get(), QStringLiteral("crop-sheet-round-cropped"));

    // The top strip, half as high when shown: the rounding keeps its share of the height.
    QTest::mouseClick(sheet->switcher()->item(ImageSwitcherModes::crop), Qt::LeftButton);
    sheet->setCropRect({0, 0, 1, 0.5});
    EXPECT_EQ(sheet->actualImageHeight(), 100);
    EXPECT_DOUBLE_EQ(sheet->imageCornerRadius(), 10);
    EXPECT_DOUBLE_EQ(sheet->radiusSlider()->maximumValue(), 50);
}

TEST_F(Sheet, PlaceholderWithoutAPicture)
{
    open(QString());
    EXPECT_EQ(sheet->stage()->placeholderText(), QStringLiteral("No image selected"));
    EXPECT_EQ(sheet->actualImageHeight(), 400);
    snapshot(sheet.get(), QStringLiteral("crop-sheet-no-image"));
    done();
    EXPECT_EQ(block().imagePath, QString());
    EXPECT_DOUBLE_EQ(block().cornerRadius, 10);
}

} // namespace
