#pragma once

#include "editor/Binding.h"
#include "model/Slide.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QMimeData;

namespace ovrin {

class PresentationViewModel;
class SlideViewModel;

// What a drop on the slide canvas does, at one place of the slide (before the block at
// `targetIndex`; the block count means after the last). A content block dragged within the
// slide moves there; an image (dropped image data, or a local image file from the file
// manager) gets a new file in the image folder and becomes a new image block there, focused,
// as one undo step. An image wins over a content block in the same drag. Drop data arrives
// whole with the event: the undo snapshot is taken then, the file is written on a worker
// thread, and the slide of that later moment is changed in one step on the GUI thread. While a
// drag passes, a file is judged by its name alone (nothing is read on the GUI thread); after the
// drop, by its header, on the worker (its pixels are decoded where they are shown); a refusal
// (no picture whatever its name, past a picture's cap, a copy that failed) is said where it was
// dropped, with why.
// Remote addresses are refused; nothing is downloaded.
class ContentBlockDropDelegate {
public:
    ContentBlockDropDelegate(Binding<Slide> slide, SlideViewModel& viewModel,
                             PresentationViewModel& presentationViewModel, qint64 targetIndex,
                             Binding<bool> isDropZoneActive);

    qint64 targetIndex() const { return m_targetIndex; }
    void setTargetIndex(qint64 index) { m_targetIndex = index; }

    // The drag carries something this place takes.
    bool validateDrop(const QMimeData& data) const;
    // A drag that validated came over the place, or left it.
    void dropEntered(const QMimeData& data);
    void dropExited();
    // Starts what the drop does; false when it carried nothing usable. The dragged block's
    // mark is cleared shortly after either way.
    bool performDrop(const QMimeData& data);

    // The drag types taken, in the order they are tried by validateDrop: the content block,
    // the image types, then a list of local files.
    static QStringList acceptedTypes();
    // The first local file among the drag's addresses whose name is a droppable image's; its
    // content is not read.
    static std::optional<QString> droppedImageFile(const QMimeData& data);

    static constexpr std::chrono::milliseconds dragResetDelay{100};

private:
    void insertImageLater(std::function<QUrl()> writeFile);
    void moveBlock(const QByteArray& payload);
    void scheduleDragReset();

    Binding<Slide> m_slide;
    QPointer<SlideViewModel> m_viewModel;
    QPointer<PresentationViewModel> m_presentationViewModel;
    qint64 m_targetIndex;
    Binding<bool> m_isDropZoneActive;
};

} // namespace ovrin
