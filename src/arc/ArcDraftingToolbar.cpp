/*
 * Builds a toolbar row with one capsule holding a single gold button. The callback passed to the
 * constructor is moved into that button, so the row keeps no copy of it.
 */
#include "arc/ArcDraftingToolbar.h"

#include "arc/StoryColors.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarSection.h"

namespace ovrin {

namespace {

constexpr int itemsPadding = 4;

} // namespace

ArcDraftingToolbar::ArcDraftingToolbar(std::function<void()> onCancel, QWidget* parent) : ToolbarRow(parent)
{
    setObjectName(QStringLiteral("arcDraftingToolbar"));
    m_cancel = new ToolbarButton(tr("Cancel"), QStringLiteral("xmark"), tr("Return to the empty arc placeholder"),
                                 std::move(onCancel));
    m_cancel->setObjectName(QStringLiteral("cancelDraftingButton"));
    m_cancel->setGradientColors(StoryColors::goldGradient());
    addCapsule(new ToolbarSection({}, {m_cancel}, itemsPadding));
}

// Acts on the button alone; the row's own enabled state is left as it is.
void ArcDraftingToolbar::setDisabled(bool disabled) { m_cancel->setDisabled(disabled); }

} // namespace ovrin
