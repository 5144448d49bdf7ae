#include "canvas/ContentBlockDropDelegate.h"

#include "document/ImageDecoder.h"
#include "document/ImageKind.h"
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
    } catch (const ImagePickerError& refused) {
        // Past a picture's cap: said where the person dropped it.
        logLine(QStringLiteral("[ContentBlockDropDelegate] Failed to save image: ") + refused.message());
        if (presentationViewModel && refused.kind() == ImagePickerError::Kind::tooLarge)
            presentationViewModel->refuseEdit(refused.message());
        co_return;
    } catch (const LoadFailure& failure) {
        logLine(QStringLiteral("[ContentBlockDropDelegate] Failed to load image data: ") + failure.message());
        co_return;
    } catch (const Error& error) {
        logLine(QStringLiteral("[ContentBlockDropDelegate] Failed to save image: ") + error.message());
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
    logLine(QStringLiteral("[ContentBlockDropDelegate] Successfully added image block from external drop"));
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
        if (QFileInfo(path).isFile() && ImageDecoder::kindOfFile(path))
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
                throw LoadFailure(QStringLiteral("unknown error"));
            return ImagePickerService::saveImageDataToTemp(bytes, *kind);
        });
        scheduleDragReset();
        return true;
    }
    if (const std::optional<QString> file = droppedImageFile(data)) {
        insertImageLater([path = *file] {
            // Only a file within a picture's cap whose whole content decodes is copied.
            ImagePickerService::checkPictureSize(path);
            // Decoded small: the check reads all of it without holding it whole.
            if (!ImageDecoder::kindOfFile(path) || !ImageDecoder::decodeFileWithin(path, QSize(64, 64)))
                throw LoadFailure(ImagePickerError(ImagePickerError::Kind::invalidImage).message());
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
        logLine(QStringLiteral("[ContentBlockDropDelegate] Failed to handle internal block drop"));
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
