#include "canvas/CropImageView.h"

#include "canvas/CropImageStage.h"
#include "canvas/DoubleSlider.h"
#include "canvas/ImageModeSwitcher.h"
#include "document/ImagePickerService.h"
#include "document/ImageProcessingService.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/Log.h"
#include "platform/NamedColors.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"
#include "render/DecodedPictureCache.h"
#include "render/SlideImageSource.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/SoftScrollView.h"
#include "ui/WindowPlacement.h"

#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcorofuture.h>

#include <utility>

#include <cmath>

namespace ovrin {

namespace {

constexpr double stagePadding = 12;
constexpr int rowSpacing = 12;
constexpr int rowVerticalPadding = 10;
constexpr int rowSidePadding = 20;
constexpr int switcherBottom = 12;
constexpr int columnSpacing = 8;

bool isWholeImage(const QRectF& rect)
{
    return rect.x() == 0 && rect.y() == 0 && rect.width() == 1 && rect.height() == 1;
}

// Only a file of the image folder goes to the image services; any other path fails as an
// unreadable file would, so a document cannot point the sheet at another file of the user's.
void requireImageFolderFile(const QString& path)
{
    if (!ImagePickerService::isInImagesFolder(path))
        throw ImageProcessingError(ImageProcessingError::Kind::loadFailed, CropImageView::tr("its file can\u2019t be read"));
}

// A picture the application ships is named, not a file of the document's; it is worked on
// as one: drawn as it shows on a slide, into a new PNG file of the image folder. The shipped
// artwork is only read.
bool isShippedPicture(const QString& path)
{
    return !path.isEmpty() && !path.startsWith(u'/');
}

QCoro::Task<QString> fileOfShippedPicture(QString name)
{
    QCoro::Task<QString> work = onWorkerThread([name] {
        const SlideImageSource::Picture picture = SlideImageSource::load(name, {});
        if (picture.kind != SlideImageSource::Picture::Kind::image || picture.image.isNull())
            throw ImageProcessingError(ImageProcessingError::Kind::loadFailed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG"))
            throw ImageProcessingError(ImageProcessingError::Kind::saveFailed);
        return ImagePickerService::saveImageDataToTemp(bytes, ImageKind::png).toLocalFile();
    });
    co_return co_await std::move(work);
}

QCoro::Task<QString> croppedFile(QString path, QRectF rect)
{
    requireImageFolderFile(path);
    ImageProcessingService service;
    QCoro::Task<QUrl> work = service.cropImage(path, rect);
    const QUrl url = co_await std::move(work);
    co_return url.toLocalFile();
}

QCoro::Task<QString> rotatedFile(QString path, double degrees)
{
    requireImageFolderFile(path);
    ImageProcessingService service;
    QCoro::Task<QUrl> work = service.rotateImage(path, degrees);
    const QUrl url = co_await std::move(work);
    co_return url.toLocalFile();
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, NamedColors::separator());
    line->setPalette(palette);
    return line;
}

QPushButton* rotationButton(const QString& title, const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(Icons::symbol(symbol, NamedColors::simpleForeground()), title, parent);
    button->setObjectName(name);
    ButtonStyles::apply(button, ButtonStyles::Kind::bordered, ButtonStyles::Size::regular, NamedColors::accentColor());
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, NamedColors::simpleForeground());
    button->setPalette(palette);
    return button;
}

// A mode's row under the stage: a divider above its controls.
QWidget* modeRow(QWidget* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(rowSidePadding, rowVerticalPadding, rowSidePadding, rowVerticalPadding);
    layout->setSpacing(rowSpacing);
    layout->addWidget(divider(row));
    layout->addWidget(content);
    return row;
}

} // namespace

CropImageView::CropImageView(Binding<Slide> slide, SlideViewModel& viewModel,
                             PresentationViewModel& presentationViewModel, QWidget* parent)
    : QDialog(parent)
    , m_slide(std::move(slide))
    , m_viewModel(viewModel)
    , m_presentationViewModel(presentationViewModel)
{
    setObjectName(QStringLiteral("cropImageView"));
    setWindowTitle(tr("Crop & Rotate"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetSize);
    WindowPlacement::fitOver(this, sheetSize);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Title and the two actions, as a sheet's toolbar.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("sheetHeader"));
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(16, 12, 16, 12);
    m_cancel = new QPushButton(tr("Cancel"), header);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    ButtonStyles::apply(m_cancel, ButtonStyles::Kind::bordered);
    m_done = new QPushButton(tr("Done"), header);
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_done->setDefault(true);
    ButtonStyles::apply(m_done, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::regular,
                        NamedColors::accentColor());
    auto* title = new QLabel(windowTitle(), header);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setFont(SystemFont::font(SystemFont::Style::headline));
    headerLayout->addWidget(m_cancel, 0, 0, Qt::AlignLeft);
    headerLayout->addWidget(title, 0, 1, Qt::AlignCenter);
    headerLayout->addWidget(m_done, 0, 2, Qt::AlignRight);
    headerLayout->setColumnStretch(0, 1);
    headerLayout->setColumnStretch(2, 1);
    root->addWidget(header);
    root->addWidget(divider(this));
    // Where "Done" says why it changed nothing; shown only then.
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("cropFailure"));
    m_failure->setWordWrap(true);
    m_failure->setContentsMargins(rowSidePadding, rowVerticalPadding, rowSidePadding, 0);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_failure->hide();
    root->addWidget(m_failure);
    // Below the toolbar, the sheet's column keeps the default spacing between its parts. On a
    // screen too low for the whole sheet its middle (the stage and the mode's row) scrolls:
    // the toolbar keeps Cancel and Done above it, and the mode switcher stays below it.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(columnSpacing);
    m_middle = new SoftScrollView(body, this);
    root->addWidget(m_middle, 1);

    m_stage = new CropImageStage(this);
    auto* stageRow = new QHBoxLayout;
    stageRow->setContentsMargins(int(stagePadding), int(stagePadding), int(stagePadding), 0);
    stageRow->addStretch(1);
    stageRow->addWidget(m_stage);
    stageRow->addStretch(1);
    column->addLayout(stageRow);
    column->addStretch(1);

    auto* buttons = new QWidget(this);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(4);
    buttonsLayout->addStretch(1);
    QPushButton* left = rotationButton(tr("Left"), QStringLiteral("rotate.left"), QStringLiteral("rotateLeftButton"), buttons);
    QPushButton* right =
        rotationButton(tr("Right"), QStringLiteral("rotate.right"), QStringLiteral("rotateRightButton"), buttons);
    buttonsLayout->addWidget(left);
    buttonsLayout->addWidget(right);
    buttonsLayout->addStretch(1);
    m_rotateRow = modeRow(buttons, this);
    m_rotateRow->setObjectName(QStringLiteral("rotateRow"));
    column->addWidget(m_rotateRow);

    m_slider = new DoubleSlider(this);
    m_slider->setObjectName(QStringLiteral("cornerRadiusSlider"));
    m_slider->setAccessibleName(tr("Corner radius"));
    m_roundRow = modeRow(m_slider, this);
    m_roundRow->setObjectName(QStringLiteral("roundRow"));
    column->addWidget(m_roundRow);

    m_switcher = new ImageModeSwitcher(ImageSwitcherModes::crop, {}, this);
    auto* switcherRow = new QHBoxLayout;
    switcherRow->setContentsMargins(0, columnSpacing, 0, switcherBottom);
    switcherRow->addStretch(1);
    switcherRow->addWidget(m_switcher);
    switcherRow->addStretch(1);
    root->addLayout(switcherRow);

    connect(m_cancel, &QPushButton::clicked, this, &CropImageView::reject);
    connect(m_done, &QPushButton::clicked, this, [this] {
        ErrorBoundary::spawn(this, QStringLiteral("CropImageView"), [this] { return applyChanges(); });
    });
    connect(left, &QPushButton::clicked, this, &CropImageView::rotateLeft);
    connect(right, &QPushButton::clicked, this, &CropImageView::rotateRight);
    connect(m_switcher, &ImageModeSwitcher::selectedSwitcherModeChanged, this, &CropImageView::updateModeRows);
    connect(&m_stage->overlay(), &CropOverlayView::cropRectChanged, this, &CropImageView::followCroppedHeight);
    connect(m_slider, &DoubleSlider::realValueChanged, this, [this](double value) {
        // Only the user's moves; the sheet's own settings of the slider come from the radius.
        if (!m_settingSlider)
            setImageCornerRadius(value);
    });

    // The sheet follows the focused block, as the editor would show it.
    connect(&m_viewModel, &SlideViewModel::focusedContentBlockIdChanged, this, [this] {
        m_isLoading = true;
        m_isSizing = true;
        updateDoneEnabled();
        ErrorBoundary::spawn(this, QStringLiteral("CropImageView"), [this] { return loadImage(); });
    });

    const std::optional<ImageBlock> block = editedBlock();
    m_slider->setRealRange(0, m_actualImageHeight * 0.5);
    setImageCornerRadius(previewCornerRadius(m_actualImageHeight, block ? block->cornerRadius : 0));
    updateModeRows();
    updateDoneEnabled();
    ErrorBoundary::spawn(this, QStringLiteral("CropImageView"), [this] { return loadImage(); });
}

CropImageView::~CropImageView() { DecodedPictureCache::shared().letGo(m_decoding); }

std::optional<ImageBlock> CropImageView::editedBlock() const
{
    const std::optional<QUuid>& focused = m_viewModel.focusedContentBlockId();
    if (!focused)
        return std::nullopt;
    const Slide slide = m_slide.get();
    for (const ContentBlock& block : slide.blocks) {
        if (block.id() == *focused) {
            if (const ImageBlock* image = block.imageBlock())
                return *image;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QCoro::Task<> CropImageView::loadImage()
{
    const QPointer<CropImageView> self(this);
    // Only the latest of overlapping reads shows.
    const int generation = ++m_loadGeneration;
    const std::optional<ImageBlock> block = editedBlock();
    const QString path = block ? block->imagePath : QString();
    using Kind = SlideImageSource::Picture::Kind;
    m_isSizing = !path.isEmpty();
    updateDoneEnabled();
    if (!path.isEmpty()) {
        // Its size first, from its header on a worker: the crop and Done need no more. The
        // stage says the picture is on its way meanwhile.
        m_stage->showPlaceholder(tr("Loading picture\u2026"), QStringLiteral("photo"));
        QCoro::Task<std::optional<QSize>> sizing = onWorkerThread([path] { return SlideImageSource::ownSize(path); });
        const std::optional<QSize> own = co_await std::move(sizing);
        if (!self || generation != m_loadGeneration)
            co_return;
        m_originalImageSize = own ? QSizeF(*own) : QSizeF();
        m_stage->overlay().setImageFrame(displayedImageFrame(m_originalImageSize));
        setActualImageHeight(m_stage->croppedFrame().height());
        m_isSizing = false;
        updateDoneEnabled();
    }
    // The picture at the stage's size, decoded on the shared cache's workers.
    SlideImageSource::Picture picture;
    if (!path.isEmpty()) {
        const QSize pixels = (QSizeF(CropImageStage::side, CropImageStage::side) * devicePixelRatioF()).toSize();
        const DecodedPictureCache::Decoding decoding =
            DecodedPictureCache::shared().decoded(DecodedPictureCache::keyFor(path, pixels), path, pixels);
        DecodedPictureCache::shared().letGo(std::exchange(m_decoding, decoding.ticket));
        picture = co_await QFuture<SlideImageSource::Picture>(decoding.future);
        if (!self || generation != m_loadGeneration)
            co_return;
    }

    m_originalImageSize = QSizeF();
    if (path.isEmpty())
        m_stage->showPlaceholder(tr("No image selected"), QStringLiteral("photo"));
    else if (picture.kind == Kind::placeholder)
        m_stage->showPlaceholder(tr("Image not found"), QStringLiteral("exclamationmark.triangle"));
    else if (picture.kind == Kind::unshown)
        m_stage->showPlaceholder(picture.note, QStringLiteral("exclamationmark.triangle"));
    else if (picture.kind == Kind::image)
        m_stage->showPicture(picture.image);
    else
        m_stage->showNothing();
    if (picture.kind == Kind::image)
        m_originalImageSize = QSizeF(picture.placedSize());
    m_stage->overlay().setImageFrame(displayedImageFrame(m_originalImageSize));
    setActualImageHeight(m_stage->croppedFrame().height());
    m_isLoading = false;
    updateDoneEnabled();
    Q_EMIT imageLoaded();
}

void CropImageView::setActualImageHeight(double height)
{
    if (m_actualImageHeight == height)
        return;
    // From the stored rounding, not from where the slider was.
    const std::optional<ImageBlock> block = editedBlock();
    setActualImageHeight(height, previewCornerRadius(height, block ? block->cornerRadius : 0));
}

void CropImageView::setActualImageHeight(double height, double radius)
{
    m_actualImageHeight = height;
    m_settingSlider = true;
    m_slider->setRealRange(0, height * 0.5);
    m_settingSlider = false;
    setImageCornerRadius(radius);
}

void CropImageView::followCroppedHeight()
{
    const double height = m_stage->croppedFrame().height();
    if (height == m_actualImageHeight || m_actualImageHeight <= 0)
        return;
    // The rounding set so far keeps its share of the height as the crop changes it.
    setActualImageHeight(height, m_imageCornerRadius / m_actualImageHeight * height);
}

void CropImageView::setImageCornerRadius(double radius)
{
    m_imageCornerRadius = radius;
    m_settingSlider = true;
    m_slider->setRealValue(radius);
    m_settingSlider = false;
    m_stage->setCornerRadius(radius);
}

ImageSwitcherModes CropImageView::selectedSwitcherMode() const { return m_switcher->selectedSwitcherMode(); }

void CropImageView::setSelectedSwitcherMode(ImageSwitcherModes mode) { m_switcher->setSelectedSwitcherMode(mode); }

QRectF CropImageView::cropRect() const { return m_stage->overlay().cropRect(); }

void CropImageView::setCropRect(const QRectF& rect) { m_stage->overlay().setCropRect(rect); }

bool CropImageView::isDraggingCrop() const { return m_stage->overlay().isDragging(); }

void CropImageView::updateModeRows()
{
    const ImageSwitcherModes mode = selectedSwitcherMode();
    m_stage->setMode(mode);
    m_rotateRow->setVisible(mode == ImageSwitcherModes::rotate);
    m_roundRow->setVisible(mode == ImageSwitcherModes::round);
    // The row of the mode chosen comes into view in a middle that scrolls, once laid out.
    QWidget* row = mode == ImageSwitcherModes::rotate ? m_rotateRow : mode == ImageSwitcherModes::round ? m_roundRow : nullptr;
    if (row)
        QTimer::singleShot(0, this, [this, row] { m_middle->ensureWidgetVisible(row, 0, 0); });
}

double CropImageView::rotatedLeft(double degrees)
{
    const double angle = std::fmod(degrees - 90, 360.0);
    return angle < 0 ? angle + 360 : angle;
}

double CropImageView::rotatedRight(double degrees) { return std::fmod(degrees + 90, 360.0); }

void CropImageView::rotateLeft()
{
    m_rotationAngle = rotatedLeft(m_rotationAngle);
    m_stage->setRotationAngle(m_rotationAngle);
}

void CropImageView::rotateRight()
{
    m_rotationAngle = rotatedRight(m_rotationAngle);
    m_stage->setRotationAngle(m_rotationAngle);
}

QRectF CropImageView::displayedImageFrame(QSizeF originalImageSize)
{
    const double side = CropImageStage::side;
    if (originalImageSize.width() <= 0 || originalImageSize.height() <= 0)
        return QRectF(0, 0, side, side);
    const double aspect = originalImageSize.width() / originalImageSize.height();
    const QSizeF size = aspect > 1 ? QSizeF(side, side / aspect) : QSizeF(aspect * side, side);
    return QRectF((side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height());
}

double CropImageView::previewCornerRadius(double shownHeight, double storedPercent)
{
    return shownHeight * storedPercent / 100;
}

std::optional<double> CropImageView::storedCornerRadius(double previewRadius, double shownHeight)
{
    if (!(shownHeight > 0))
        return std::nullopt;
    return previewRadius / shownHeight * 100;
}

void CropImageView::setProcessing(bool processing)
{
    m_isProcessingRotation = processing;
    updateDoneEnabled();
}

void CropImageView::updateDoneEnabled()
{
    // Done needs the picture's size alone: a large picture still decoding holds up nothing.
    m_done->setEnabled(!m_isProcessingRotation && (!m_isLoading || !m_isSizing));
}

void CropImageView::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

QString CropImageView::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

namespace {

// Whether a step's failure is the picture's own (it cannot be read, decoded or written again), as
// opposed to a pending change that does not fit it (a crop wholly outside it).
bool isThePicturesFailure(const Error& error)
{
    const auto* processing = dynamic_cast<const ImageProcessingError*>(&error);
    return !processing
        || (processing->kind() != ImageProcessingError::Kind::cropFailed
            && processing->kind() != ImageProcessingError::Kind::rotationFailed);
}

// Why the picture was not changed, naming it as the person knows it (`name`; none where it is
// known by no name of theirs).
QString failureOf(const Error& error, const QString& name)
{
    const QString picture = name.isEmpty()
        ? CropImageView::tr("The picture")
        : CropImageView::tr("The picture \u201C%1\u201D").arg(text::elided(name, 60));
    const auto* processing = dynamic_cast<const ImageProcessingError*>(&error);
    if (processing && !processing->reason().isEmpty())
        return CropImageView::tr("%1 was not changed: %2.").arg(picture, processing->reason());
    return CropImageView::tr("%1 was not changed: %2").arg(picture, error.message());
}

} // namespace

QCoro::Task<> CropImageView::applyChanges()
{
    if (m_isProcessingRotation)
        co_return;
    const QPointer<CropImageView> self(this);
    setProcessing(true);
    m_failure->hide();
    const std::optional<ImageBlock> block = editedBlock();
    // A picture the sheet shows that cannot be worked on stops "Done": nothing is written and
    // the sheet says why. Where it shows none, the steps fail as they would and the rest is kept.
    const bool showsPicture = !m_originalImageSize.isEmpty();
    std::optional<QString> failure;
    // Each step's new file, in order; the block is pointed at each once all work is done.
    QStringList newPaths;
    if (block) {
        QString path = block->imagePath;
        const QString knownAs = ImagePickerService::knownName(path);
        const QRectF crop = cropRect();
        const bool cropping = !isWholeImage(crop) && !path.isEmpty();
        // The shipped picture's file is only what the steps work from: the block never shows it.
        QString drawnCopy;
        if ((cropping || m_rotationAngle != 0) && isShippedPicture(path)) {
            try {
                QCoro::Task<QString> copying = fileOfShippedPicture(path);
                path = drawnCopy = co_await std::move(copying);
            } catch (const Error&) {
                // The name stays, which the services below refuse: each step says it failed.
            }
            if (!self)
                co_return;
        }
        if (cropping) {
            try {
                QCoro::Task<QString> cropping = croppedFile(path, crop);
                path = co_await std::move(cropping);
                newPaths.append(path);
            } catch (const Error& error) {
                qCInfo(logCanvas).noquote() << QStringLiteral("[CropImageView] Error cropping image: ") + error.message();
                if (showsPicture && isThePicturesFailure(error))
                    failure = failureOf(error, knownAs);
            }
            if (!self)
                co_return;
        }
        if (m_rotationAngle != 0 && !path.isEmpty() && !failure) {
            try {
                QCoro::Task<QString> turning = rotatedFile(path, m_rotationAngle);
                path = co_await std::move(turning);
                newPaths.append(path);
            } catch (const Error& error) {
                qCInfo(logCanvas).noquote() << QStringLiteral("[CropImageView] Error rotating image: ") + error.message();
                if (showsPicture && isThePicturesFailure(error))
                    failure = failureOf(error, knownAs);
            }
            if (!self)
                co_return;
        }
        if (!drawnCopy.isEmpty())
            QFile::remove(drawnCopy);
    }
    if (failure) {
        // The slide keeps its picture: what the steps before made is not used.
        for (const QString& path : std::as_const(newPaths))
            QFile::remove(path);
        setProcessing(false);
        if (m_cancelled)
            co_return;
        m_failure->setText(*failure);
        m_failure->show();
        Q_EMIT changesFailed(*failure);
        co_return;
    }
    // A sheet cancelled while the files were made writes nothing.
    if (block && !m_cancelled) {
        // One undo step for the whole of "Done": the presentation as it was, then one write.
        m_presentationViewModel.saveUndoSnapshot();
        Slide slide = m_slide.get();
        for (const QString& path : std::as_const(newPaths))
            m_viewModel.updateImagePath(slide, block->id, path);
        if (const std::optional<double> radius = storedCornerRadius(m_imageCornerRadius, m_actualImageHeight))
            m_viewModel.updateImageCornerRadius(slide, block->id, *radius);
        m_slide.set(slide);
    }
    if (!m_cancelled)
        QDialog::accept();
    setProcessing(false);
    Q_EMIT changesApplied();
}

} // namespace ovrin
