#include "slides/SlideCanvasToolbar.h"

#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "editor/UndoRedoManager.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "slides/DefaultToolbar.h"
#include "slides/ImageBlockToolbar.h"
#include "slides/TableBlockToolbar.h"
#include "slides/TextBlockToolbar.h"
#include "ui/TabOrder.h"

#include <QHBoxLayout>

namespace ovrin {

SlideCanvasToolbar::SlideCanvasToolbar(const ToolbarEnvironment& environment, std::function<void()> deleteSlideAction,
                                       QWidget* parent)
    : ToolbarRow(parent)
    , m_environment(environment)
    , m_deleteSlideAction(std::move(deleteSlideAction))
    , m_picker(&ImagePickerService::pickImage)
{
    setObjectName(QStringLiteral("slideCanvasToolbar"));

    const auto again = ErrorBoundary::guarded(QStringLiteral("SlideCanvasToolbar"), [this] { choose(); });
    connect(&environment.viewModel(), &SlideViewModel::focusedContentBlockIdChanged, this, again);
    connect(&environment.presentationViewModel(), &PresentationViewModel::presentationChanged, this, again);
    // Another slide shown is another bound slide: a focus left on the last one is stale there.
    connect(&environment.presentationViewModel(), &PresentationViewModel::selectedSlideIndexChanged, this, again);
    // Only changes: a picker asked for before this toolbar existed is not run again. The
    // flag is raised inside an edit whose slide is not written back yet, so the panel opens
    // once that edit has ended and a failure finds the new block on the slide.
    connect(
        &environment.viewModel(), &SlideViewModel::isShowingImagePickerChanged, this,
        [this](bool showing) {
            if (showing && m_environment.viewModel().isShowingImagePicker())
                ErrorBoundary::guard(QStringLiteral("SlideCanvasToolbar"), [this] { pickImage(); });
        },
        Qt::QueuedConnection);
    choose();
}

SlideCanvasToolbar::~SlideCanvasToolbar() = default;

SlideCanvasToolbar::Kind SlideCanvasToolbar::kindFor(const Slide& slide, const std::optional<QUuid>& focusedBlockId)
{
    if (!focusedBlockId)
        return Kind::slide;
    for (const ContentBlock& block : slide.blocks) {
        if (!block.hasId(*focusedBlockId))
            continue;
        if (block.type().isImage())
            return Kind::image;
        if (block.type().isTable())
            return Kind::table;
        return Kind::text;
    }
    return Kind::slide;
}

void SlideCanvasToolbar::choose()
{
    const Kind kind = kindFor(m_environment.slide().get(), m_environment.viewModel().focusedContentBlockId());
    if (m_toolbar && kind == m_kind)
        return;
    m_kind = kind;
    if (m_toolbar) {
        // The old toolbar may be inside the click that changed the focus: it goes once that ends.
        m_toolbar->hide();
        row()->layout()->removeWidget(m_toolbar);
        m_toolbar->deleteLater();
    }
    switch (kind) {
    case Kind::slide: m_toolbar = new DefaultToolbar(m_environment, m_deleteSlideAction, row()); break;
    case Kind::text: m_toolbar = new TextBlockToolbar(m_environment, row()); break;
    case Kind::image: m_toolbar = new ImageBlockToolbar(m_environment, row()); break;
    case Kind::table: m_toolbar = new TableBlockToolbar(m_environment, row()); break;
    }
    static_cast<QHBoxLayout*>(row()->layout())->insertWidget(0, m_toolbar, 0, Qt::AlignVCenter);
    // Tab reaches the new toolbar where it shows, before the canvas, not after the window's rest.
    TabOrder::follow(row(), {m_toolbar});
    m_toolbar->show();
}

QString SlideCanvasToolbar::errorName(const Error& error)
{
    if (const auto* picker = dynamic_cast<const ImagePickerError*>(&error)) {
        switch (picker->kind()) {
        case ImagePickerError::Kind::userCancelled: return QStringLiteral("userCancelled");
        case ImagePickerError::Kind::invalidImage: return QStringLiteral("invalidImage");
        case ImagePickerError::Kind::copyFailed: return QStringLiteral("copyFailed");
        case ImagePickerError::Kind::tooLarge: return QStringLiteral("tooLarge");
        }
    }
    return error.message();
}

void SlideCanvasToolbar::pickImage()
{
    // Held while the panel is open, the placeholder's undo step takes in what the pick does:
    // a cancelled pick leaves no step that brings the empty placeholder back, and a picked
    // image is undone with its placeholder in one step. Nor does an autosave write the
    // placeholder meanwhile: the file keeps a state that undo comes back to.
    m_heldStep = m_environment.presentationViewModel().holdStep();
    const QPointer<SlideCanvasToolbar> self(this);
    auto completion = [self](const QUrl& url, const Error* error) {
        if (self)
            ErrorBoundary::guard(QStringLiteral("SlideCanvasToolbar"), [&] { self->picked(url, error); });
    };
    try {
        m_picker(window(), completion);
    } catch (const Error& error) {
        // No panel could be shown: end the picking as a failed one, so no empty block stays.
        picked({}, &error);
    }
}

void SlideCanvasToolbar::picked(const QUrl& url, const Error* error)
{
    SlideViewModel& viewModel = m_environment.viewModel();
    if (error) {
        const auto* picker = dynamic_cast<const ImagePickerError*>(error);
        const bool cancelled = picker && picker->kind() == ImagePickerError::Kind::userCancelled;
        // The person's own cancel is routine, not a failure.
        if (cancelled)
            qCDebug(logSlides).noquote() << QStringLiteral("[SlideCanvasToolbar] Image picker error: ") + errorName(*error);
        else
            qCInfo(logSlides).noquote() << QStringLiteral("[SlideCanvasToolbar] Image picker error: ") + errorName(*error);
        m_environment.edit([&](Slide& slide) { viewModel.discardPendingImageBlock(slide); });
        m_heldStep.reset();
        viewModel.setShowingImagePicker(false);
        // A picture that could not be taken is refused where it was chosen, with why; only the
        // person's own cancel needs no word.
        if (!cancelled)
            m_environment.presentationViewModel().refuseEdit(error->message());
        return;
    }
    const std::optional<QUuid> pending = viewModel.pendingImageBlockId();
    if (pending) {
        const Slide slide = m_environment.slide().get();
        const bool held = std::any_of(slide.blocks.begin(), slide.blocks.end(),
                                      [&](const ContentBlock& block) { return block.hasId(*pending); });
        if (held) {
            m_environment.edit([&](Slide& copy) { viewModel.updateImagePath(copy, *pending, url.toLocalFile()); });
            // A picture the slide has no room for is refused as its edit ends, which leaves the
            // placeholder empty: it goes too, and the slide and the document are as they were
            // before Insert > Image, as the refusal says.
            m_environment.edit([&](Slide& copy) { viewModel.discardPendingImageBlock(copy); });
        } else {
            // The slide changed while the panel was open: the pick has nowhere to go.
            qCInfo(logSlides).noquote() << QStringLiteral("[SlideCanvasToolbar] Image picker error: pendingBlockMissing");
            viewModel.setPendingImageBlockId(std::nullopt);
        }
    }
    m_heldStep.reset();
    viewModel.setShowingImagePicker(false);
}

} // namespace ovrin
