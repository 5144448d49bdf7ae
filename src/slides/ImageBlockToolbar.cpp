/*
 * Builds the toolbar for a focused image block and opens the crop sheet. Cropping can be asked for
 * by the button or by the view model's cropFocusedImageRequested signal, and both end in
 * openCropper(). refresh() ties the buttons to the focus and passes the call on to the alignment
 * and delete parts.
 */
#include "slides/ImageBlockToolbar.h"

#include "canvas/CropImageView.h"
#include "editor/SlideViewModel.h"
#include "slides/AlignmentButtons.h"
#include "slides/BlockDeleteItem.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarButtonGroup.h"
#include "slides/ToolbarSection.h"

namespace ovrin {

ImageBlockToolbar::ImageBlockToolbar(const ToolbarEnvironment& environment, QWidget* parent)
    : SlideToolbar(environment, parent)
{
    setObjectName(QStringLiteral("imageBlockToolbar"));
    const int padding = ToolbarEnvironment::itemsPadding;
    m_replace = new ToolbarButton(tr("Replace"), QStringLiteral("photo.on.rectangle.angled"), tr("Replace Image"),
                                  [environment] { environment.viewModel().replaceFocusedImage(); });
    m_replace->setObjectName(QStringLiteral("replaceImageButton"));
    m_replace->setActive(true);
    m_crop = new ToolbarButton({}, QStringLiteral("crop"), tr("Crop"), [this] { openCropper(); });
    m_crop->setObjectName(QStringLiteral("cropButton"));
    m_markup = new ToolbarButton({}, QStringLiteral("highlighter"), tr("Markup"), [] {});
    m_markup->setObjectName(QStringLiteral("markupButton"));
    addSection(new ToolbarSection({}, {m_replace, new ToolbarButtonGroup({m_crop, m_markup})}, padding));
    m_alignment = new AlignmentButtons(environment);
    addSection(new ToolbarSection(tr("Align"), {m_alignment}, padding));
    m_delete = new BlockDeleteItem(environment);
    addSection(m_delete);
    follow();
    // The block's own menu asks for the crop too.
    connect(&environment.viewModel(), &SlideViewModel::cropFocusedImageRequested, this, [this] {
        // The signal does not pass through the button, so the button's enabled state is checked
        // here to keep a request without focus from opening the sheet.
        if (m_crop->isEnabled())
            openCropper();
    });
}

void ImageBlockToolbar::openCropper()
{
    // One sheet at a time: the signal could ask again while one is open.
    if (m_cropSheet)
        return;
    const ToolbarEnvironment& env = environment();
    m_cropSheet = new CropImageView(env.slide(), env.viewModel(), env.presentationViewModel(), window());
    m_cropSheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet belongs to the window and may outlive this toolbar; its close is reported either way.
    connect(m_cropSheet, &QDialog::finished, m_cropSheet, [env] { env.setPresenting(false); });
    // open() returns at once instead of waiting for the sheet, so the presenting state is set
    // right after it and taken back when finished arrives.
    m_cropSheet->open();
    env.setPresenting(true);
}

void ImageBlockToolbar::refresh()
{
    const bool focused = environment().hasFocus();
    for (ToolbarButton* button : {m_replace, m_crop, m_markup})
        button->setDisabled(!focused);
    m_alignment->refresh();
    m_delete->refresh();
}

} // namespace ovrin
