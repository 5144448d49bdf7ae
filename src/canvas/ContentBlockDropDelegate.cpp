#include "canvas/ContentBlockDropDelegate.h"

#include "pictures/ImageDecoder.h"
#include "pictures/ImageKind.h"
#include "document/ImagePickerService.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "model/ContentBlockTransferable.h"
#include "model/TransferType.h"
#include "platform/ErrorBoundary.h"
#include "platform/HapticFeedback.h"
#include "platform/Log.h"
#include "platform/WorkerThread.h"

#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace ovrin {

namespace {

constexpr double droppedImageHeight = 400;
const QString uriList = QStringLiteral("text/uri-list");

// The image types in the order they are tried.
const QStringList& imageTypes()
{
    static const QStringList types{QStringLiteral("image/png"),  QStringLiteral("image/jpeg"),
                                   QStringLiteral("image/heic"), QStringLiteral("image/gif"),
                                   QStringLiteral("image/bmp"),  QStringLiteral("image/tiff"),
                                   QStringLiteral("image/webp")};
    return types;
}

// Whether a file's name is one a picture of a droppable kind is written under. Only the name is
// judged while a drag passes over the canvas: its content is read after the drop, on a worker.
bool hasPictureName(const QString& path)
{
    static const QStringList extensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                        QStringLiteral("png"),  QStringLiteral("heic"), QStringLiteral("heif"),
                                        QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),
                                        QStringLiteral("tiff"), QStringLiteral("webp")};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

// The dropped data could not be read as an image; any other Error is one of writing the file.
class LoadFailure : public Error {
public:
    using Error::Error;
};

QCoro::Task<> insertDroppedImage(Binding<Slide> slide, QPointer<SlideViewModel> viewModel,
                                 QPointer<PresentationViewModel> presentationViewModel, qint64 targetIndex,
                                 std::function<QUrl()> writeFile)
{
    QUrl url;
    try {
        QCoro::Task<QUrl> writing = onWorkerThread(std::move(writeFile));
        url = co_await std::move(writing);
    } catch (const Error& error) {
        // Every refusal is said where the person dropped the picture, with its reason.
        const auto* picker = dynamic_cast<const ImagePickerError*>(&error);
        const bool unreadable = dynamic_cast<const LoadFailure*>(&error)
            || (picker && picker->kind() == ImagePickerError::Kind::invalidImage);
        qCInfo(logCanvas).noquote() << QStringLiteral("[ContentBlockDropDelegate] %1: %2")
                                              .arg(unreadable ? QStringLiteral("Failed to load image data")
                                                              : QStringLiteral("Failed to save image"),
                                                   error.message());
        if (presentationViewModel)
            presentationViewModel->refuseEdit(error.message());
        co_return;
    }
    if (!viewModel)
        co_return;
    // The slide as it is now, changed and written back in this one step.
    Slide current = slide.get();
    const ImageBlock block{QUuid::createUuid(), ContentAlignment::center, url.toLocalFile(), droppedImageHeight, 0};
    const qint64 index = std::clamp<qint64>(targetIndex, 0, current.blocks.size());
    current.blocks.insert(index, ContentBlock(block));
    viewModel->focusBlock(block.id);
    slide.set(current);
    qCDebug(logCanvas).noquote() << QStringLiteral("[ContentBlockDropDelegate] Successfully added image block from external drop");
}

} // namespace

ContentBlockDropDelegate::ContentBlockDropDelegate(Binding<Slide> slide, SlideViewModel& viewModel,
                                                   PresentationViewModel& presentationViewModel, qint64 targetIndex,
                                                   Binding<bool> isDropZoneActive)
    : m_slide(std::move(slide))
    , m_viewModel(&viewModel)
    , m_presentationViewModel(&presentationViewModel)
    , m_targetIndex(targetIndex)
    , m_isDropZoneActive(std::move(isDropZoneActive))
{
}

QStringList ContentBlockDropDelegate::acceptedTypes()
{
    return QStringList{TransferType::contentBlock()} + imageTypes() + QStringList{uriList};
}

std::optional<QString> ContentBlockDropDelegate::droppedImageFile(const QMimeData& data)
{
    if (!data.hasFormat(uriList))
        return std::nullopt;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (hasPictureName(path))
            return path;
    }
    return std::nullopt;
}

bool ContentBlockDropDelegate::validateDrop(const QMimeData& data) const
{
    if (data.hasFormat(TransferType::contentBlock()))
        return true;
    for (const QString& type : imageTypes()) {
        if (data.hasFormat(type))
            return true;
    }
    return droppedImageFile(data).has_value();
}

void ContentBlockDropDelegate::dropEntered(const QMimeData&)
{
    m_isDropZoneActive.set(true);
    HapticFeedback::perform(HapticFeedback::Pattern::levelChange);
}

void ContentBlockDropDelegate::dropExited()
{
    m_isDropZoneActive.set(false);
    HapticFeedback::perform(HapticFeedback::Pattern::generic);
}

bool ContentBlockDropDelegate::performDrop(const QMimeData& data)
{
    m_isDropZoneActive.set(false);
    for (const QString& type : imageTypes()) {
        if (!data.hasFormat(type))
            continue;
        const QByteArray bytes = data.data(type);
        const std::optional<ImageKind> kind = imageKind(type);
        insertImageLater([bytes, kind] {
            if (bytes.isEmpty() || !kind)
                throw LoadFailure(QStringLiteral("The dropped picture was not added: it is no picture Ovrin can show."));
            return ImagePickerService::saveImageDataToTemp(bytes, *kind);
        });
        scheduleDragReset();
        return true;
    }
    if (const std::optional<QString> file = droppedImageFile(data)) {
        insertImageLater([path = *file] {
            // Only a file within a picture's cap whose header tells a picture that may be shown
            // is taken (ImagePickerService); anything else, whatever its name, is said. Its pixels
            // are not decoded here: the canvas decodes them once, at the size it shows them, and a
            // picture whose pixels prove damaged says so on its placeholder.
            if (!QFileInfo(path).isFile())
                throw ImagePickerError::notShown(QFileInfo(path).fileName(), ImageDecoder::Unshown::unreadable);
            return ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(path));
        });
        scheduleDragReset();
        return true;
    }
    if (data.hasFormat(TransferType::contentBlock())) {
        moveBlock(data.data(TransferType::contentBlock()));
        scheduleDragReset();
        return true;
    }
    scheduleDragReset();
    return false;
}

void ContentBlockDropDelegate::insertImageLater(std::function<QUrl()> writeFile)
{
    if (!m_viewModel || !m_presentationViewModel)
        return;
    // Recorded now: the presentation as it was before the drop, also when the image then fails.
    m_presentationViewModel->saveUndoSnapshot();
    ErrorBoundary::spawn(m_viewModel, QStringLiteral("ContentBlockDropDelegate"),
                         [slide = m_slide, viewModel = m_viewModel, presentationViewModel = m_presentationViewModel,
                          index = m_targetIndex, writeFile = std::move(writeFile)] {
                             return insertDroppedImage(slide, viewModel, presentationViewModel, index, writeFile);
                         });
}

void ContentBlockDropDelegate::moveBlock(const QByteArray& payload)
{
    std::optional<ContentBlockTransferable> transferable;
    try {
        transferable = ContentBlockTransferable::decode(payload);
    } catch (const Error&) {
        // Data that is no block payload does nothing.
        return;
    }
    if (!m_viewModel)
        return;
    Slide slide = m_slide.get();
    const bool accepted = m_viewModel->moveBlock(*transferable, slide, m_targetIndex);
    m_slide.set(slide);
    if (!accepted)
        qCInfo(logCanvas).noquote() << QStringLiteral("[ContentBlockDropDelegate] Failed to handle internal block drop");
    HapticFeedback::perform(HapticFeedback::Pattern::alignment);
}

void ContentBlockDropDelegate::scheduleDragReset()
{
    if (!m_viewModel)
        return;
    QTimer::singleShot(dragResetDelay, m_viewModel.data(), [viewModel = m_viewModel] {
        if (viewModel)
            viewModel->setDraggingBlockId(std::nullopt);
    });
}

} // namespace ovrin
