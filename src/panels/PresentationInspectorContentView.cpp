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
#include "platform/Text.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusRegions.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SoftScrollView.h"
#include "ui/VanishEffect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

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
    // The slides list: a stop of Tab, and the keys' at a click on a thumbnail.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // F6 and a change of mode bring the keys to the list, though Tab reaches it after the header
    // of the selected slide's block.
    FocusRegions::markEntry(this);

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
    // The ring round the selected slide moves as the list scrolls and settles; a wheel turned
    // or a scroll bar moved by the person leaves the list where they put it.
    m_column->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FocusRing::outlineChanged(this); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followedSlide.reset(); });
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
    // A control of the list that takes the keys from the keyboard comes out from under the card.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_column->isAncestorOf(now) && QApplication::mouseButtons() == Qt::NoButton)
            reveal(QRect(now->mapTo(m_column, QPoint(0, 0)), now->size()));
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
    std::optional<StoryBlock> block = selectedStoryBlock();
    // With no slide at all (the last one undone) the canvas stands in for the slide that would
    // come first again, in the arc's first story block, as entering slides mode makes it.
    if (!block && m_viewModel.presentation().allSlides().isEmpty())
        if (const QList<StoryBlock> blocks = m_viewModel.presentation().arc.allBlocks(); !blocks.isEmpty())
            block = blocks.first();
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
        [this, blocks, selectedBlock, jumpstart, lastBlockId, selectedSlideId](QWidget* widget, const QUuid& id) {
            auto* container = static_cast<StoryBlockContainterView*>(widget);
            const StoryBlock& block = blocks[id];
            StoryBlockContainterView::Configuration configuration;
            configuration.title = text::elided(block.name);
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
        },
        // On the rows as this refresh has them, even when the list kept its update for later.
        [this, selectedBlockId = selectedBlock ? std::optional(selectedBlock->id) : std::nullopt] {
            // Tab reaches the list, which stands for the selected slide, right after the header
            // of that slide's block, as they show, however the rows came to be made.
            if (selectedBlockId)
                if (const StoryBlockContainterView* holder = container(*selectedBlockId))
                    QWidget::setTabOrder(holder->chevronButton(), this);
            FocusRing::outlineChanged(this);
        });

    const QString idea = selectedMainIdea();
    m_card->setMainIdea(idea.isEmpty() ? QString::fromLatin1(emptyMainIdeaText) : idea);
    placeCard();
    applySelectedOverflow();
    // Whatever changed the selection (the keys here, the canvas, a click), the selected slide
    // comes into view once the list is laid out around it.
    if (m_shownSelection != selectedSlideId) {
        m_shownSelection = selectedSlideId;
        m_followedSlide = selectedSlideId;
        revealFollowedSoon();
    }
}

void PresentationInspectorContentView::updateThumbnails(StoryBlockContainterView* container, const StoryBlock& block,
                                                        const QUuid& selectedSlideId)
{
    QList<QUuid> ids;
    for (const Slide& slide : block.slides)
        ids.append(slide.id);
    const Theme theme = m_viewModel.presentation().theme;
    container->thumbnails()->update(
        ids,
        [this](const QUuid& slideId) {
            auto* thumbnail = new SlidePreviewView(m_viewModel);
            thumbnail->setOnTap([this, slideId] {
                // A click on the slide that was selected already (the wheel may have left it under
                // the card) brings it into view as a click on another slide does.
                const bool alreadySelected = m_viewModel.selectedSlide().id == slideId;
                m_viewModel.selectSlide(slideId);
                if (alreadySelected)
                    revealSelected();
            });
            thumbnail->setOnOverflowChange([this, slideId](bool overflows) { recordSlideOverflow(slideId, overflows); });
            return thumbnail;
        },
        [ids, block, theme, selectedSlideId](QWidget* widget, const QUuid& slideId) {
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
    // A key a control of the list left alone (an arrow on a block's button) is not the list's.
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus)) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        m_viewModel.selectPreviousSlide();
        revealSelected();
        break;
    case Qt::Key_Down:
        m_viewModel.selectNextSlide();
        revealSelected();
        break;
    case Qt::Key_Home:
        m_viewModel.selectSlideAt(0);
        revealSelected();
        break;
    case Qt::Key_End:
        m_viewModel.selectSlideAt(m_viewModel.allSlides().size() - 1);
        revealSelected();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT keysToSlideCanvas();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // The slide selected in its place comes into view, and stays there as the list closes up.
        if (m_viewModel.deleteSlide(m_viewModel.selectedSlide().id))
            revealSelected();
        break;
    default:
        break;
    }
    // Every key is the list's while it has focus; shortcuts were offered to the window before
    // this (their override event is left alone) and Tab never arrives here.
    event->accept();
}

void PresentationInspectorContentView::takeKeys()
{
    if (isVisible())
        setFocus(Qt::ShortcutFocusReason);
}

void PresentationInspectorContentView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Taken by the keyboard, the list shows the slide it is on; a click or the window coming
    // back leaves it where it is.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        revealSelected();
        // Again once the key is handled: a scroll area that Tab or Shift+Tab left scrolls to the
        // control that had the keys in it after they have gone.
        revealFollowedSoon();
    }
}

FocusRing::Outline PresentationInspectorContentView::focusRingOutline() const
{
    const QRectF view(clearOfCard());
    if (const SlidePreviewView* shown = thumbnail(m_viewModel.selectedSlide().id); shown && shown->isVisibleTo(this)) {
        const QRect picture = shown->pictureRect();
        return {QRectF(QRect(shown->mapTo(this, picture.topLeft()), picture.size())), SlidePreviewView::cornerRadius, view, shown};
    }
    if (const std::optional<StoryBlock> block = selectedStoryBlock())
        if (const StoryBlockContainterView* holder = container(block->id)) {
            const QWidget* title = holder->titleButton();
            return {QRectF(QRect(title->mapTo(this, QPoint(0, 0)), title->size())), 4, view, title};
        }
    return {};
}

QRect PresentationInspectorContentView::clearOfCard() const
{
    const QWidget* viewport = m_scroll->viewport();
    QRect clear(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
    clear.setTop(std::max(clear.top(), int(std::ceil(m_card->y() + m_card->panelRect().bottom()))));
    return clear;
}

void PresentationInspectorContentView::reveal(const QRect& part)
{
    // The room between the card and the list's foot, as far from each as the first block lies
    // below the card.
    const QWidget* viewport = m_scroll->viewport();
    const QRect clear = clearOfCard().translated(-viewport->mapTo(this, QPoint(0, 0)));
    const int top = clear.top() + listTopGap;
    const int bottom = clear.bottom() - listTopGap;
    const QRect shown(m_column->mapTo(viewport, part.topLeft()), part.size());
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (shown.top() < top)
        bar->setValue(bar->value() + shown.top() - top);
    else if (shown.bottom() > bottom)
        bar->setValue(bar->value() + std::min(shown.bottom() - bottom, shown.top() - top));
}

void PresentationInspectorContentView::revealSelected()
{
    m_followedSlide = m_viewModel.selectedSlide().id;
    const SlidePreviewView* shown = thumbnail(*m_followedSlide);
    if (shown && shown->isVisibleTo(this))
        reveal(QRect(shown->mapTo(m_column, QPoint(0, 0)), shown->size()));
    else if (const std::optional<StoryBlock> block = selectedStoryBlock())
        if (const StoryBlockContainterView* holder = container(block->id))
            reveal(QRect(holder->mapTo(m_column, QPoint(0, 0)), holder->titleButton()->size()));
    // A control of the list holding the keys (the "Slide" button under the slide it just added)
    // stays in view however the rows around it move: what holds the keys is seen first.
    if (QWidget* keys = QApplication::focusWidget(); keys && m_column->isAncestorOf(keys) && keys->isVisibleTo(m_column))
        reveal(QRect(keys->mapTo(m_column, QPoint(0, 0)), keys->size()));
}

void PresentationInspectorContentView::revealFollowedSoon()
{
    if (std::exchange(m_revealQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_revealQueued = false;
        if (m_followedSlide == m_viewModel.selectedSlide().id)
            revealSelected();
    });
}

bool PresentationInspectorContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_column && event->type() == QEvent::Resize) {
        // The selected slide stays in view as the rows around it come, go, open and close,
        // until another is selected or the person scrolls; the rows inside are laid out after
        // this resize, so it is revealed once they are.
        if (m_followedSlide == m_viewModel.selectedSlide().id)
            revealFollowedSoon();
        FocusRing::outlineChanged(this);
    }
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel)
        m_followedSlide.reset();
    return QWidget::eventFilter(watched, event);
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
    // All or nothing: a presentation past its cap of slides could not be saved.
    if (const qsizetype slides = m_viewModel.presentation().allSlides().size() + pasted->size();
        slides > PackageLimits::maximumSlides) {
        m_viewModel.refuseEdit(PackageLimits::tooManySlidesToPaste(slides));
        return;
    }
    // One paste is one undo step, however many slides it brings. With no block holding the
    // selected slide there is nowhere to insert: nothing is recorded, so Redo stays.
    m_viewModel.insertSlidesAfterSelected(*pasted);
}

bool PresentationInspectorContentView::canPaste() const
{
    return PasteboardService::shared().pasteboard().data(TransferType::slide()).has_value();
}

void PresentationInspectorContentView::cut() { cutSelectedSlide(); }
void PresentationInspectorContentView::copy() { copySelectedSlide(); }
void PresentationInspectorContentView::paste() { pasteSlidesAfterSelection(); }

} // namespace ovrin
