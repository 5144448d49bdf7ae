#pragma once

#include "canvas/CropImageView.h"
#include "slides/SlideToolbar.h"

#include <QPointer>

namespace ovrin {

class AlignmentButtons;
class BlockDeleteItem;
class ToolbarButton;

// The toolbar of a focused image block: "Replace" (the canvas toolbar runs the picker),
// "Crop" (the crop and rotate sheet), "Markup" (no effect yet), alignment and deletion.
class ImageBlockToolbar : public SlideToolbar {
    Q_OBJECT

public:
    explicit ImageBlockToolbar(const ToolbarEnvironment& environment, QWidget* parent = nullptr);

    void refresh() override;

    bool isImageCropperShown() const { return !m_cropSheet.isNull(); }
    void openCropper();
    CropImageView* cropSheet() const { return m_cropSheet; }

    ToolbarButton* replaceButton() const { return m_replace; }
    ToolbarButton* cropButton() const { return m_crop; }
    ToolbarButton* markupButton() const { return m_markup; }
    AlignmentButtons* alignment() const { return m_alignment; }
    BlockDeleteItem* deleteItem() const { return m_delete; }

private:
    ToolbarButton* m_replace;
    ToolbarButton* m_crop;
    ToolbarButton* m_markup;
    AlignmentButtons* m_alignment;
    BlockDeleteItem* m_delete;
    QPointer<CropImageView> m_cropSheet;
};

} // namespace ovrin
