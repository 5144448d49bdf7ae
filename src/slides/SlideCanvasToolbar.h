#pragma once

#include "document/ImagePickerService.h"
#include "editor/UndoRedoManager.h"
#include "slides/ToolbarEnvironment.h"
#include "slides/ToolbarRow.h"

#include <QPointer>

#include <functional>

namespace ovrin {

class SlideToolbar;

// The row above the slide canvas: one of four toolbars chosen by the focused block, in a
// row that scrolls sideways when the canvas is narrower. A toolbar is replaced only when the kind
// changes (its state goes with it) and kept while the focus moves between blocks of one
// kind. It also runs the image picker whenever the slide view model asks for one and
// writes the picked copy into the block that asked, if the slide still holds it.
class SlideCanvasToolbar : public ToolbarRow {
    Q_OBJECT

public:
    enum class Kind { slide, text, image, table };
    using ImagePicker = std::function<void(QWidget* parent, ImagePickerService::PickCompletion completion)>;

    SlideCanvasToolbar(const ToolbarEnvironment& environment, std::function<void()> deleteSlideAction,
                       QWidget* parent = nullptr);
    ~SlideCanvasToolbar() override;

    // The toolbar for a focus on a slide: the slide's own without focus or for a stale id.
    static Kind kindFor(const Slide& slide, const std::optional<QUuid>& focusedBlockId);
    Kind kind() const { return m_kind; }
    SlideToolbar* toolbar() const { return m_toolbar; }

    // The open panel; by default the application's (ImagePickerService::pickImage).
    void setImagePicker(ImagePicker picker) { m_picker = std::move(picker); }

    // The case name of a picker error ("userCancelled"), else its text.
    static QString errorName(const Error& error);

private:
    void choose();
    void pickImage();
    void picked(const QUrl& url, const Error* error);

    ToolbarEnvironment m_environment;
    std::function<void()> m_deleteSlideAction;
    ImagePicker m_picker;
    Kind m_kind = Kind::slide;
    QPointer<SlideToolbar> m_toolbar;
    // While the panel is open, the undo step of the placeholder put on the slide for it is
    // held here, so that what the pick does to it (fill it, or take it away) joins that step.
    UndoRedoManager::BurstHold m_heldStep;
};

} // namespace ovrin
