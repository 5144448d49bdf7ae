#include "panels/PresentationInspectorContentView.h"

#include "editor/ClipboardRecords.h"
#include "editor/PasteboardService.h"
#include "editor/PresentationViewModel.h"
#include "model/TransferType.h"
#include "panels/InspectorMainIdeaCard.h"
#include "panels/SlidePreviewView.h"
#include "panels/StoryBlockContainterView.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "ui/ContinuousCorners.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SoftScrollView.h"
#include "ui/VanishEffect.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ovrin {

PresentationInspectorContentView::PresentationInspectorContentView(QSet<QUuid> collapsedBlockIds, double mainIdeaCardHeight,
                                                                   QString shownSlidesTutorialKey,
                                                                   PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_collapsedBlockIds(std::move(collapsedBlockIds))
    , m_mainIdeaCardHeight(mainIdeaCardHeight)
    , m_shownSlidesTutorialKey(std::move(shownSlidesTutorialKey))
{
    setObjectName(QStringLiteral("slidesSidebar"));
    setAccessibleName(QStringLiteral("Slides"));
    // A click on a thumbnail gives it the keys (arrows, Delete, copy and paste); Tab passes it
    // by, for it draws no ring and its controls are stops of their own.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("slidesSidebarList"));
    SoftScrollView::applyLook(m_scroll, {.transparent = true});
    // The arrow keys are the sidebar's: the list must not take them, nor focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // What scrolls under the card stays within the sidebar's rounded corners.
    ContinuousCorners::clip(m_scroll, listCornerRadius);
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, int(m_mainIdeaCardHeight) + listTopGap, 0, listBottomPadding);
    column->setSpacing(0);
    m_containers = new KeyedWidgetList(0, m_column);
    column->addWidget(m_containers);
    column->addStretch(1);
    m_scroll->setWidget(m_column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    m_card = new InspectorMainIdeaCard(this);
    connect(m_card, &InspectorMainIdeaCard::heightChanged, this, [this, column](int height) {
        m_mainIdeaCardHeight = height;
        column->setContentsMargins(0, height + listTopGap, 0, listBottomPadding);
    });

    connect(&m_viewModel, &PresentationViewModel::presentationChanged, this, &PresentationInspectorContentView::refresh);
    connect(&m_viewModel, &PresentationViewModel::selectedSlideIndexChanged, this, &PresentationInspectorContentView::refresh);
    NotificationCenter::shared().observe(Notifications::deleteSlide, this, [this](const QVariantMap& userInfo) {
        // Only this document's canvas speaks for this sidebar; a slide id alone could name a
        // slide of another open document (a copy of this file has the same ids).
        const std::optional<QUuid> document = Notifications::payloadValue<QUuid>(userInfo, Notifications::documentIdKey);
        const std::optional<QUuid> slide = Notifications::payloadValue<QUuid>(userInfo, Notifications::slideIdKey);
        if (!document || *document != m_viewModel.documentId() || !slide)
            return;
        m_viewModel.deleteSlide(*slide);
    });
    refresh();
}

std::optional<StoryBlock> PresentationInspectorContentView::selectedStoryBlock() const
{
    const QUuid selected = m_viewModel.selectedSlide().id;
    for (const StorySection& section : m_viewModel.presentation().arc.sections)
        for (const StoryBlock& block : section.blocks)
            for (const Slide& slide : block.slides)
                if (slide.id == selected)
                    return block;
    return std::nullopt;
}

QString PresentationInspectorContentView::selectedMainIdea() const
{
    const std::optional<StoryBlock> block = selectedStoryBlock();
    return block ? block->mainIdea.trimmed() : QString();
}

bool PresentationInspectorContentView::showsSelectedBlockJumpstart() const
{
    const std::optional<StoryBlock> first = m_viewModel.firstStoryBlock();
    return first && !first->mainIdea.isEmpty() && Defaults::shared().boolValue(m_shownSlidesTutorialKey, false)
           && m_viewModel.presentation().allSlides().size() == 1;
}

void PresentationInspectorContentView::toggleCollapsed(const QUuid& blockId)
{
    for (const StorySection& section : m_viewModel.presentation().arc.sections)
        for (const StoryBlock& block : section.blocks)
            if (block.id == blockId && !block.slides.isEmpty()) {
                if (!m_collapsedBlockIds.remove(blockId))
                    m_collapsedBlockIds.insert(blockId);
                refresh();
                return;
            }
}

StoryBlockContainterView* PresentationInspectorContentView::container(const QUuid& blockId) const
{
    return static_cast<StoryBlockContainterView*>(m_containers->widget(blockId));
}

SlidePreviewView* PresentationInspectorContentView::thumbnail(const QUuid& slideId) const
{
    for (const QUuid& blockId : m_containers->ids())
        if (QWidget* found = container(blockId)->thumbnails()->widget(slideId))
            return static_cast<SlidePreviewView*>(found);
    return nullptr;
}

void PresentationInspectorContentView::refresh()
{
    const Presentation& presentation = m_viewModel.presentation();
    const QUuid selectedSlideId = m_viewModel.selectedSlide().id;
    const std::optional<StoryBlock> selectedBlock = selectedStoryBlock();
    const bool jumpstart = showsSelectedBlockJumpstart();
    std::optional<QUuid> lastBlockId;
    if (!presentation.arc.sections.isEmpty() && !presentation.arc.sections.last().blocks.isEmpty())
        lastBlockId = presentation.arc.sections.last().blocks.last().id;

    QList<QUuid> ids;
    QHash<QUuid, StoryBlock> blocks;
    for (const StorySection& section : presentation.arc.sections)
        for (const StoryBlock& block : section.blocks) {
            ids.append(block.id);
            blocks.insert(block.id, block);
        }

    m_containers->update(
        ids,
        [this](const QUuid&) {
            auto* made = new StoryBlockContainterView(m_viewModel);
            made->thumbnails()->setRemovalHook([](QWidget* widget, const QUuid&) {
                // A removed thumbnail dissolves in its slide's background colour.
                if (auto* thumbnail = qobject_cast<SlidePreviewView*>(widget))
                    VanishEffect::start(thumbnail, thumbnail->backgroundColor());
            });
            return made;
        },
        [&](QWidget* widget, const QUuid& id) {
            auto* container = static_cast<StoryBlockContainterView*>(widget);
            const StoryBlock& block = blocks[id];
            StoryBlockContainterView::Configuration configuration;
            configuration.title = block.name;
            configuration.iconName = block.blockType.isCustom() ? QStringLiteral("circle.dashed")
                                                                : block.blockType.predefinedType()->iconName();
            configuration.blockId = block.id;
            configuration.blockMainIdea = block.mainIdea;
            configuration.slidesCount = block.slides.size();
            configuration.isSelectedBlock = selectedBlock && selectedBlock->id == block.id;
            configuration.showsSelectedBlockJumpstart = jumpstart;
            configuration.hasConnector = !lastBlockId || *lastBlockId != block.id;
            configuration.isCollapsible = !block.slides.isEmpty();
            configuration.isCollapsed = configuration.isCollapsible && m_collapsedBlockIds.contains(block.id);
            container->setConfiguration(configuration);
            const QUuid blockId = block.id;
            container->setOnToggleCollapsed([this, blockId] { toggleCollapsed(blockId); });
            updateThumbnails(container, block, selectedSlideId);
        });

    const QString idea = selectedMainIdea();
    m_card->setMainIdea(idea.isEmpty() ? QString::fromLatin1(emptyMainIdeaText) : idea);
    placeCard();
    applySelectedOverflow();
}

void PresentationInspectorContentView::updateThumbnails(StoryBlockContainterView* container, const StoryBlock& block,
                                                        const QUuid& selectedSlideId)
{
    QList<QUuid> ids;
    for (const Slide& slide : block.slides)
        ids.append(slide.id);
    const Theme& theme = m_viewModel.presentation().theme;
    container->thumbnails()->update(
        ids,
        [this](const QUuid& slideId) {
            auto* thumbnail = new SlidePreviewView(m_viewModel);
            thumbnail->setOnTap([this, slideId] { m_viewModel.selectSlide(slideId); });
            thumbnail->setOnOverflowChange([this, slideId](bool overflows) { recordSlideOverflow(slideId, overflows); });
            return thumbnail;
        },
        [&](QWidget* widget, const QUuid& slideId) {
            const qsizetype index = ids.indexOf(slideId);
            static_cast<SlidePreviewView*>(widget)->setSlide(block.slides[index], theme, slideId == selectedSlideId, index, block);
        });
}

void PresentationInspectorContentView::recordSlideOverflow(const QUuid& slideId, bool overflows)
{
    m_slideOverflow.insert(slideId, overflows);
    if (slideId == m_viewModel.selectedSlide().id)
        m_viewModel.setSelectedSlideHasOverflow(overflows);
}

void PresentationInspectorContentView::applySelectedOverflow()
{
    // The badge follows the slide that is selected now, from that slide's own last report.
    const QUuid selected = m_viewModel.selectedSlide().id;
    if (m_overflowAppliedFor == selected)
        return;
    m_overflowAppliedFor = selected;
    m_viewModel.setSelectedSlideHasOverflow(m_slideOverflow.value(selected, false));
}

void PresentationInspectorContentView::placeCard()
{
    const int width = this->width();
    m_card->setGeometry(0, 0, width, m_card->heightForWidth(width));
    m_card->raise();
}

void PresentationInspectorContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void PresentationInspectorContentView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        m_viewModel.selectPreviousSlide();
        break;
    case Qt::Key_Down:
        m_viewModel.selectNextSlide();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        m_viewModel.deleteSlide(m_viewModel.selectedSlide().id);
        break;
    default:
        break;
    }
    // Every key is the sidebar's while it has focus; shortcuts were offered to the window
    // before this (their override event is left alone) and Tab never arrives here.
    event->accept();
}

bool PresentationInspectorContentView::copySelectedSlide()
{
    SlideClipboardData record;
    record.slides = {m_viewModel.selectedSlide()};
    return PasteboardService::shared().copySlides(record);
}

bool PresentationInspectorContentView::cutSelectedSlide()
{
    if (m_viewModel.presentation().allSlides().size() <= 1)
        return false;
    const QUuid selected = m_viewModel.selectedSlide().id;
    if (!copySelectedSlide())
        return false;
    m_viewModel.deleteSlide(selected);
    return true;
}

void PresentationInspectorContentView::pasteSlidesAfterSelection()
{
    const std::optional<QList<Slide>> pasted = PasteboardService::shared().pasteSlides();
    if (!pasted)
        return;
    // With no block holding the selected slide there is nowhere to insert: nothing is
    // recorded, so Redo stays.
    if (!m_viewModel.locateSlide(m_viewModel.selectedSlide().id))
        return;
    for (const Slide& slide : *pasted) {
        m_viewModel.saveUndoSnapshot();
        m_viewModel.insertSlide(m_viewModel.selectedSlide().id, slide);
        m_viewModel.syncDocument();
    }
}

bool PresentationInspectorContentView::canPaste() const
{
    return PasteboardService::shared().pasteboard().data(TransferType::slide()).has_value();
}

void PresentationInspectorContentView::cut() { cutSelectedSlide(); }
void PresentationInspectorContentView::copy() { copySelectedSlide(); }
void PresentationInspectorContentView::paste() { pasteSlidesAfterSelection(); }

} // namespace ovrin
