#pragma once

#include "canvas/ImageSwitcherModes.h"
#include "editor/Binding.h"
#include "model/Slide.h"

#include <QDialog>
#include <QRectF>
#include <QSizeF>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ovrin {

class CropImageStage;
class DoubleSlider;
class ImageModeSwitcher;
class PresentationViewModel;
class SlideViewModel;

// The "Crop & Rotate" sheet of the focused image block: a crop rectangle, quarter turns and
// rounded corners, previewed on a 400 x 400 stage and applied together by "Done". Files are
// never changed in place: the crop and the turn each give a new file in the image folder,
// and "Done" points the block at the last one and stores the rounding, as one undo step.
// Only files inside the image folder are opened or handed to the image services; a picture
// the application ships is first drawn into a new file there. "Cancel" writes nothing. A picture
// the sheet shows that "Done" cannot work on (its file gone or no longer a picture, past what may
// be decoded at any size worth working on) leaves the slide as it was: the sheet stays open and
// says why. Window-modal, of one fixed size.
class CropImageView : public QDialog {
    Q_OBJECT

public:
    CropImageView(Binding<Slide> slide, SlideViewModel& viewModel, PresentationViewModel& presentationViewModel,
                  QWidget* parent = nullptr);
    ~CropImageView() override;

    static constexpr QSize sheetSize{560, 620};

    // The preview's corner radius, in points of the shown image.
    double imageCornerRadius() const { return m_imageCornerRadius; }
    void setImageCornerRadius(double radius);
    // The shown image's height, in points.
    double actualImageHeight() const { return m_actualImageHeight; }
    // The pending clockwise turn: 0, 90, 180 or 270 after the buttons.
    double rotationAngle() const { return m_rotationAngle; }
    bool isProcessingRotation() const { return m_isProcessingRotation; }
    // The picture's size in pixels, read from its file or the shipped artwork; empty without one.
    QSizeF originalImageSize() const { return m_originalImageSize; }
    ImageSwitcherModes selectedSwitcherMode() const;
    void setSelectedSwitcherMode(ImageSwitcherModes mode);
    // In unit image coordinates.
    QRectF cropRect() const;
    void setCropRect(const QRectF& rect);
    bool isDraggingCrop() const;
    // The picture is being read from its file. Done waits only for its size, read first from
    // its header.
    bool isLoading() const { return m_isLoading; }
    // Why the last "Done" changed nothing, as the sheet says it; empty while nothing failed.
    QString failureText() const;

    void rotateLeft();
    void rotateRight();
    // Runs what "Done" does; the sheet closes at its end.
    QCoro::Task<> applyChanges();

    CropImageStage* stage() const { return m_stage; }
    ImageModeSwitcher* switcher() const { return m_switcher; }
    DoubleSlider* radiusSlider() const { return m_slider; }
    QPushButton* doneButton() const { return m_done; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The arithmetic of the sheet.
    static double rotatedLeft(double degrees);
    static double rotatedRight(double degrees);
    // Where a picture of this size shows on the stage; the whole stage without a size.
    static QRectF displayedImageFrame(QSizeF originalImageSize);
    // A stored radius (percent of the shown height) as points of the preview, and back; no
    // stored value for an image shown 0 high, whose block keeps the radius it had.
    static double previewCornerRadius(double shownHeight, double storedPercent);
    static std::optional<double> storedCornerRadius(double previewRadius, double shownHeight);

public Q_SLOTS:
    // "Cancel", Escape or the window's close: nothing is written, also by a "Done" under way.
    void reject() override;

Q_SIGNALS:
    void imageLoaded();
    // "Done" has finished its work and closed the sheet.
    void changesApplied();
    // "Done" could not work on the picture: the sheet stays open, says why, and nothing is written.
    void changesFailed(const QString& why);

private:
    std::optional<ImageBlock> editedBlock() const;
    QCoro::Task<> loadImage();
    void setActualImageHeight(double height);
    void setActualImageHeight(double height, double radius);
    // The picture's shown height follows the pending crop.
    void followCroppedHeight();
    void setProcessing(bool processing);
    void updateModeRows();
    void updateDoneEnabled();

    Binding<Slide> m_slide;
    SlideViewModel& m_viewModel;
    PresentationViewModel& m_presentationViewModel;

    double m_imageCornerRadius = 0;
    double m_actualImageHeight = 375;
    double m_rotationAngle = 0;
    bool m_isProcessingRotation = false;
    QSizeF m_originalImageSize;
    bool m_isLoading = true;
    bool m_isSizing = true;
    bool m_cancelled = false;
    bool m_settingSlider = false;
    int m_loadGeneration = 0;
    // The decode of the stage's picture, let go of when the sheet goes or loads another.
    quint64 m_decoding = 0;

    CropImageStage* m_stage = nullptr;
    ImageModeSwitcher* m_switcher = nullptr;
    QScrollArea* m_middle = nullptr;
    QWidget* m_rotateRow = nullptr;
    QWidget* m_roundRow = nullptr;
    DoubleSlider* m_slider = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_failure = nullptr;
};

} // namespace ovrin
