#include "slides/SlideCanvasContentView.h"

#include "app/OvrinCommands.h"
#include "canvas/AutoLayoutCanvasCard.h"
#include "canvas/ContentBlockDropDelegate.h"
#include "canvas/ContentBlockDragPreview.h"
#include "canvas/ContentBlockDropTarget.h"
#include "canvas/ContentBlockRules.h"
#include "canvas/ContentBlockView.h"
#include "editor/PasteboardService.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "editor/ClipboardRecords.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "slides/DropZoneView.h"
#include "model/ContentBlockTransferable.h"
#include "model/StoredContent.h"
#include "ui/DragRunner.h"
#include "ui/KeyedWidgetList.h"
#include "ui/Motion.h"
#include "ui/SoftScrollView.h"
#include "ui/WidgetEffect.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QHBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ovrin {

namespace {

// A block found by id in the slide, by index.
std::optional<qsizetype> indexOf(const Slide& slide, const QUuid& id)
{
    for (qsizetype i = 0; i < slide.blocks.size(); ++i) {
        if (slide.blocks[i].id() == id)
            return i;
    }
    return std::nullopt;
}

// A key that types a character (a letter, a digit, a space, with Shift or not).
bool typesText(const QKeyEvent* key)
{
    const QString text = key->text();
    return (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier && !text.isEmpty()
           && text.front().isPrint();
}

constexpr double draggedOpacity = 0.4;
constexpr double draggedScale = 0.98;
constexpr Spring dimmingSpring{0.3, 0.8};
constexpr double hiddenDropZoneScale = 0.95;

QFont headerFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

SlideCanvasContentView::SlideCanvasContentView(Binding<Slide> slide, SlideViewModel& viewModel,
                                               PresentationViewModel& presentationViewModel, CanvasConfiguration config,
                                               QWidget* parent)
    : QWidget(parent)
    , m_slide(std::move(slide))
    , m_viewModel(viewModel)
    , m_presentationViewModel(presentationViewModel)
    , m_config(config)
{
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget;
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(int(m_config.blockPadding.left() / 2), 0, int(m_config.blockPadding.right() / 2), 0);
    // The symbol and the title side by side on a capsule of the same red.
    const QColor red = NamedColors::curtainRed();
    m_badge = new QFrame;
    m_badge->setObjectName(QStringLiteral("overflowBadge"));
    m_badge->setStyleSheet(QStringLiteral("#overflowBadge { background: rgba(%1, %2, %3, 0.2); border-radius: 9px; }")
                               .arg(red.red())
                               .arg(red.green())
                               .arg(red.blue()));
    auto* badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(1, 1, 4, 1);
    badgeRow->setSpacing(4);
    auto* badgeIcon = new QLabel;
    badgeIcon->setObjectName(QStringLiteral("overflowBadgeIcon"));
    badgeIcon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.circle.fill"), 13, red, Icons::Weight::regular));
    auto* badgeTitle = new QLabel(tr("Content Overflows"));
    badgeTitle->setObjectName(QStringLiteral("overflowBadgeTitle"));
    badgeTitle->setFont(headerFont());
    QPalette titlePalette = badgeTitle->palette();
    titlePalette.setColor(QPalette::WindowText, red);
    badgeTitle->setPalette(titlePalette);
    badgeRow->addWidget(badgeIcon, 0, Qt::AlignVCenter);
    badgeRow->addWidget(badgeTitle, 0, Qt::AlignVCenter);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("slideLabel"));
    m_label->setFont(headerFont());
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_label, 0, Qt::AlignVCenter);
    column->addWidget(m_header);

    // The canvas takes the keys, not its scroll area: the arrows are the canvas's own.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Slide canvas"));
    // T and I insert blocks while the canvas itself holds the keys.
    OvrinCommands::giveLetterItemsTo(this);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("slideContentScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    SoftScrollView::applyLook(m_scroll, {.verticalBar = true, .transparent = true});
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(0);
    m_rows = new KeyedWidgetList(0);
    innerColumn->addWidget(m_rows);

    m_dropArea = new QWidget;
    m_dropArea->setObjectName(QStringLiteral("lastBlockDropArea"));
    // Only the drop bar's room at least: the slide's area is as tall as the slide, and a taller
    // foot would scroll the blocks that fit on the slide, narrowed by the scroll bar.
    m_dropArea->setMinimumHeight(DropZoneView::barHeight);
    auto* dropColumn = new QVBoxLayout(m_dropArea);
    dropColumn->setContentsMargins(0, 0, 0, 0);
    m_dropZone = new DropZoneView(CanvasLayout{}, true, m_config);
    m_dropZone->hide();
    WidgetEffect* dropZoneEffect = WidgetEffect::of(m_dropZone);
    dropZoneEffect->setOpacity(0);
    dropZoneEffect->setScale(hiddenDropZoneScale);
    dropColumn->addWidget(m_dropZone, 0, Qt::AlignTop | Qt::AlignLeft);
    dropColumn->addStretch(1);
    innerColumn->addWidget(m_dropArea, 1);
    new ContentBlockDropTarget(
        m_dropArea,
        ContentBlockDropDelegate(m_slide, m_viewModel, m_presentationViewModel, 0,
                                 Binding<bool>([this] { return m_showLastBlockDropZone; },
                                               [this](const bool& shown) { setShowLastBlockDropZone(shown); })));
    m_scroll->setWidget(inner);
    // The card draws the background; setWidget turns filling on.
    inner->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    m_bottomBand = new QWidget;
    column->addWidget(m_bottomBand);

    for (QWidget* background : {static_cast<QWidget*>(m_scroll->viewport()), inner, static_cast<QWidget*>(m_rows), m_dropArea})
        background->installEventFilter(this);

    m_card = new AutoLayoutCanvasCard(m_config, ContentBlockRules::slideBackgroundColor(m_slide.get(), m_presentationViewModel.presentation().theme),
                                      m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card, 0, Qt::AlignCenter);
    m_content->hide();
    // The canvas's ring runs round the card.
    m_card->installEventFilter(this);

    connect(&m_presentationViewModel, &PresentationViewModel::presentationChanged, this, &SlideCanvasContentView::refresh);
    connect(&m_presentationViewModel, &PresentationViewModel::selectedSlideIndexChanged, this, &SlideCanvasContentView::refresh);
    connect(&m_presentationViewModel, &PresentationViewModel::selectedSlideHasOverflowChanged, this,
            &SlideCanvasContentView::refresh);
    connect(&m_viewModel, &SlideViewModel::focusedContentBlockIdChanged, this, &SlideCanvasContentView::refresh);
    connect(&m_viewModel, &SlideViewModel::draggingBlockIdChanged, this, &SlideCanvasContentView::applyDragging);
    connect(&m_presentationViewModel, &PresentationViewModel::selectedBlockRestored, this,
            &SlideCanvasContentView::takeRestoredBlock);
    refresh();
}

ContentBlockView* SlideCanvasContentView::row(const QUuid& blockId) const
{
    return static_cast<ContentBlockView*>(m_rows->widget(blockId));
}

void SlideCanvasContentView::setCanvasLayout(const std::optional<CanvasLayout>& layout)
{
    m_layout = layout;
    m_card->setCanvasLayout(layout);
    m_content->setVisible(layout.has_value());
    if (!layout)
        return;
    m_header->setFixedHeight(int(layout->margins.top));
    m_bottomBand->setFixedHeight(int(layout->margins.bottom));
    m_scroll->setFixedHeight(int(layout->availableSize.height()));
    m_dropZone->setCanvasLayout(*layout);
    for (const QUuid& id : m_rows->ids())
        row(id)->setCanvasLayout(*layout);
    refresh();
}

void SlideCanvasContentView::refresh()
{
    const Slide slide = m_slide.get();
    const Theme& theme = m_presentationViewModel.presentation().theme;
    const QColor background = ContentBlockRules::slideBackgroundColor(slide, theme);
    m_card->setBackgroundColor(background);
    const QColor labelColor = ContentBlockRules::placeholderColor(slide, theme);
    if (m_label->palette().color(QPalette::WindowText) != labelColor) {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, labelColor);
        m_label->setPalette(palette);
    }
    // The number of the slide shown, which the selected index may no longer be (an undo took
    // slides away); none for the stand-in shown while there is no slide.
    const std::optional<qsizetype> number = m_presentationViewModel.presentation().slideNumber(slide.id);
    m_label->setText(number ? tr("Slide %1").arg(*number) : tr("No slides"));
    m_dropArea->setAcceptDrops(number.has_value());
    m_badge->setVisible(m_presentationViewModel.selectedSlideHasOverflow());
    if (!m_layout)
        return;

    QList<QUuid> ids;
    for (const ContentBlock& block : slide.blocks) {
        if (!ids.contains(block.id()))
            ids.append(block.id());
    }
    const CanvasLayout layout = *m_layout;
    const QScopedValueRollback refreshing(m_refreshing, true);
    m_rows->update(
        ids,
        [this, slide, layout](const QUuid& id) -> QWidget* {
            const qsizetype index = *indexOf(slide, id);
            auto* view = new ContentBlockView(slide.blocks[index], m_slide, layout, m_viewModel.focusedContentBlockId() == id,
                                              int(index), m_viewModel, m_presentationViewModel, m_config);
            view->installEventFilter(this);
            return view;
        },
        [this, slide](QWidget* widget, const QUuid& id) {
            auto* view = static_cast<ContentBlockView*>(widget);
            const qsizetype index = *indexOf(slide, id);
            view->setContentBlock(slide.blocks[index]);
            view->setCurrentBlockIndex(int(index));
            view->setFocused(m_viewModel.focusedContentBlockId() == id);
            view->refresh();
        },
        // The rows as this slide has them, even when the list kept the update for later.
        [this] { applyDragging(); });
    for (QObject* child : m_dropArea->children()) {
        if (auto* target = qobject_cast<ContentBlockDropTarget*>(child))
            target->delegate().setTargetIndex(slide.blocks.size());
    }
}

void SlideCanvasContentView::applyDragging()
{
    // Runs on every write of the slide, each keystroke among them: a look-up per row.
    const std::optional<QUuid> dragging = m_viewModel.draggingBlockId();
    // A row gone while dimmed is forgotten: one made later under its id starts undimmed.
    m_dimmedRows.removeIf([this](const QUuid& id) { return !m_rows->widget(id); });
    for (const QUuid& id : m_rows->ids()) {
        const bool dragged = dragging == id;
        if (m_dimmedRows.contains(id) != dragged)
            animateDimming(row(id), id, dragged);
    }
}

void SlideCanvasContentView::animateDimming(ContentBlockView* view, const QUuid& id, bool dimmed)
{
    if (dimmed)
        m_dimmedRows.insert(id);
    else
        m_dimmedRows.remove(id);
    delete view->findChild<SpringAnimation*>(QStringLiteral("dimming"), Qt::FindDirectChildrenOnly);
    QPointer<WidgetEffect> effect = WidgetEffect::of(view);
    // 0 is the row's own look, 1 the dragged one.
    const double from = (1 - effect->opacity()) / (1 - draggedOpacity);
    auto* animation = new SpringAnimation(dimmingSpring, view);
    animation->setObjectName(QStringLiteral("dimming"));
    animation->setStartValue(from);
    animation->setEndValue(dimmed ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, view, [effect](const QVariant& value) {
        if (!effect)
            return;
        const double fraction = value.toDouble();
        effect->setOpacity(std::clamp(1 - fraction * (1 - draggedOpacity), 0.0, 1.0));
        effect->setScale(1 - fraction * (1 - draggedScale));
    });
    // Only a dimmed row keeps the effect: an effect renders its widget off-screen.
    connect(animation, &QAbstractAnimation::finished, view, [view, dimmed] {
        if (!dimmed)
            view->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlideCanvasContentView::setShowLastBlockDropZone(bool shown)
{
    m_showLastBlockDropZone = shown;
    // The bar grows from 95 % as it fades in, and shrinks as it fades out.
    WidgetEffect* effect = WidgetEffect::of(m_dropZone);
    delete m_dropZoneAnimation;
    m_dropZoneAnimation = new SpringAnimation(Spring{}, this);
    m_dropZoneAnimation->setStartValue(effect->opacity());
    m_dropZoneAnimation->setEndValue(shown ? 1.0 : 0.0);
    connect(m_dropZoneAnimation, &QVariantAnimation::valueChanged, effect, [effect](const QVariant& value) {
        const double fraction = value.toDouble();
        effect->setOpacity(std::clamp(fraction, 0.0, 1.0));
        effect->setScale(hiddenDropZoneScale + fraction * (1 - hiddenDropZoneScale));
    });
    connect(m_dropZoneAnimation, &QAbstractAnimation::finished, this, [this] {
        if (!m_showLastBlockDropZone)
            m_dropZone->hide();
    });
    if (shown)
        m_dropZone->show();
    m_dropZoneAnimation->start();
}

bool SlideCanvasContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_card) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            FocusRing::outlineChanged(this);
        return QWidget::eventFilter(watched, event);
    }
    auto* view = qobject_cast<ContentBlockView*>(watched);
    // A block the keys reach is selected; one they are handed to as the rows are redrawn (the
    // block that had them gone with an undo) records no step, which would end the redo history.
    if (view && event->type() == QEvent::FocusIn) {
        const QUuid id = view->contentBlock().id();
        if (m_viewModel.focusedContentBlockId() != id && m_refreshing)
            m_viewModel.selectBlock(id, &m_presentationViewModel);
        else if (m_viewModel.focusedContentBlockId() != id)
            m_viewModel.focusBlock(id, &m_presentationViewModel);
        return QWidget::eventFilter(watched, event);
    }
    // A character typed on a block is its text's, not a shortcut of the window.
    if (view && event->type() == QEvent::ShortcutOverride && QApplication::focusWidget() == view
        && typesText(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // Deleting the block deletes `view`: handled, the key goes no further.
    if (view && event->type() == QEvent::KeyPress && blockKeyPressed(view, static_cast<QKeyEvent*>(event)))
        return true;
    if (view && event->type() == QEvent::MouseMove && m_pressAt) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if ((move->buttons() & Qt::LeftButton)
            && (move->globalPosition().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressAt.reset();
            startDrag(view->contentBlock().id());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease)
        m_pressAt.reset();
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    setFocus(Qt::MouseFocusReason);
    if (view) {
        const auto* press = static_cast<QMouseEvent*>(event);
        m_pressAt = press->globalPosition().toPoint();
        m_viewModel.focusBlock(view->contentBlock().id(), &m_presentationViewModel);
        // The focused block shows its editing form at once: the click goes on into it, so
        // the keys that follow land in the block. A press that moves on still drags it.
        view->startEditing(press->position().toPoint());
        return true;
    }
    handleBackgroundTap();
    return true;
}

QMimeData* SlideCanvasContentView::dragData(const Slide& slide, const QUuid& blockId)
{
    ContentBlockTransferable payload{blockId, slide.id, 0, BlockType::body};
    if (const std::optional<qsizetype> index = indexOf(slide, blockId)) {
        payload.sourceBlockIndex = *index;
        payload.blockType = slide.blocks[*index].type();
    }
    auto* data = new QMimeData;
    data->setData(ContentBlockTransferable::contentType(), payload.encode());
    return data;
}

void SlideCanvasContentView::startDrag(const QUuid& blockId)
{
    const Slide slide = m_slide.get();
    m_viewModel.setDraggingBlockId(blockId);
    QPixmap picture;
    const std::optional<qsizetype> index = indexOf(slide, blockId);
    if (index && m_layout)
        picture = ContentBlockDragPreview::picture(slide.blocks[*index], *m_layout, m_scroll->viewport()->width(),
                                                   devicePixelRatioF());
    // The view model belongs to the canvas around this view and goes with it.
    DragRunner::start(*this, {dragData(slide, blockId), picture, std::nullopt, Qt::MoveAction},
                      [this, blockId](Qt::DropAction result) {
                          // Nothing took the drop: no delegate will clear the mark.
                          if (result == Qt::IgnoreAction && m_viewModel.draggingBlockId() == blockId)
                              m_viewModel.setDraggingBlockId(std::nullopt);
                      });
}

void SlideCanvasContentView::handleBackgroundTap()
{
    if (showsNoSlide())
        return;
    if (!m_viewModel.focusedContentBlockId()) {
        Slide slide = m_slide.get();
        if (!slide.blocks.isEmpty()) {
            const TextBlock* last = slide.blocks.last().textBlock();
            if (last && last->content.isEmpty()) {
                m_viewModel.focusBlock(slide.blocks.last().id(), &m_presentationViewModel);
                return;
            }
        }
        m_viewModel.addContentBlock(slide, BlockType::body, std::nullopt, true);
        m_slide.set(slide);
        return;
    }
    letBlockGo();
}

bool SlideCanvasContentView::showsNoSlide() const
{
    return !m_presentationViewModel.presentation().slideNumber(m_slide.get().id);
}

void SlideCanvasContentView::letBlockGo()
{
    const std::optional<QUuid> newlyCreated = m_viewModel.newlyCreatedBlockId();
    m_viewModel.setFocusedContentBlockId(std::nullopt);
    m_viewModel.setNewlyCreatedBlockId(std::nullopt);
    m_viewModel.setTextFieldFocusedBlockId(std::nullopt);
    m_presentationViewModel.setFocusedContentBlockId(std::nullopt);
    discardEmptyTrailingBlock(newlyCreated);
}

FocusRing::Outline SlideCanvasContentView::focusRingOutline() const
{
    // The card proper, inside the room of its shadow.
    return {QRectF(m_card->cardRect().translated(m_card->pos())), m_config.cardCornerRadius};
}

void SlideCanvasContentView::takeKeys()
{
    if (isVisible())
        setFocus(Qt::ShortcutFocusReason);
}

void SlideCanvasContentView::takeKeysBack()
{
    if (const std::optional<QUuid>& selected = m_viewModel.focusedContentBlockId(); selected && row(*selected))
        giveKeysTo(*selected);
    else
        setFocus(Qt::ShortcutFocusReason);
}

void SlideCanvasContentView::takeRestoredBlock()
{
    const std::optional<QUuid> block = m_presentationViewModel.focusedContentBlockId();
    if (!block || !row(*block))
        return;
    // Selected again, not moved to by the person: no step is recorded, which would end the redo
    // history.
    m_viewModel.selectBlock(*block, &m_presentationViewModel);
    // Also in a window that is not the active one, whose focus comes back to it. Keys already in
    // that block's editor (a table's cell) stay there, at the caret its text left them, as in a
    // main idea: on the block, the next letter would start again in its first cell.
    const QWidget* focus = window()->focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)) && !row(*block)->isAncestorOf(focus))
        giveKeysTo(*block);
}

void SlideCanvasContentView::giveKeysTo(const QUuid& blockId)
{
    if (ContentBlockView* view = row(blockId))
        view->setFocus(Qt::ShortcutFocusReason);
}

bool SlideCanvasContentView::blockKeyPressed(ContentBlockView* view, QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != view) {
        // A key the block's editor left alone: Escape in a table's cell comes back to the block.
        if (event->key() == Qt::Key_Escape && view->isAncestorOf(focus)) {
            view->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    }
    if (typesText(event)) {
        // The character enters the block's text and is typed there, at its end.
        if (view->startEditingFromKeys())
            if (QWidget* field = QApplication::focusWidget(); field && field != view && view->isAncestorOf(field))
                QCoreApplication::sendEvent(field, event);
        return true;
    }
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const QUuid id = view->contentBlock().id();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        view->startEditingFromKeys();
        return true;
    case Qt::Key_Escape:
        // The canvas first, so that no block takes the keys from one that goes with the letting go.
        setFocus(Qt::ShortcutFocusReason);
        letBlockGo();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const QList<QUuid>& ids = m_rows->ids();
        const qsizetype next = ids.indexOf(id) + (event->key() == Qt::Key_Up ? -1 : 1);
        if (next >= 0 && next < ids.size())
            giveKeysTo(ids[next]);
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        // The block that takes this one's place takes the keys (KeyedWidgetList).
        if (m_viewModel.focusedContentBlockId() != id)
            m_viewModel.focusBlock(id, &m_presentationViewModel);
        Slide slide = m_slide.get();
        m_viewModel.deleteFocusedBlock(slide);
        m_slide.set(slide);
        return true;
    }
    default:
        return false;
    }
}

void SlideCanvasContentView::keyPressEvent(QKeyEvent* event)
{
    // Keys a block or its editor left alone are not the canvas's.
    const QWidget* focus = QApplication::focusWidget();
    if ((focus && focus != this && isAncestorOf(focus)) || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QList<QUuid>& ids = m_rows->ids();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ids.isEmpty()) {
            // An empty slide: a text block to type into, as a click on the empty canvas starts.
            handleBackgroundTap();
        } else {
            const std::optional<QUuid>& selected = m_viewModel.focusedContentBlockId();
            giveKeysTo(selected && ids.contains(*selected) ? *selected : ids.first());
        }
        break;
    case Qt::Key_Down:
        if (!ids.isEmpty())
            giveKeysTo(ids.first());
        break;
    case Qt::Key_Up:
        if (!ids.isEmpty())
            giveKeysTo(ids.last());
        break;
    case Qt::Key_Escape:
        Q_EMIT keysToSlidesList();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SlideCanvasContentView::discardEmptyTrailingBlock(const std::optional<QUuid>& newlyCreated)
{
    Slide slide = m_slide.get();
    if (slide.blocks.isEmpty())
        return;
    const ContentBlock last = slide.blocks.last();
    const TextBlock* text = last.textBlock();
    if (!text || !text->content.isEmpty() || (newlyCreated && *newlyCreated != last.id()))
        return;
    slide.blocks.removeIf([&](const ContentBlock& block) { return block.id() == last.id(); });
    // A block started in the last step and let go with nothing in it goes as though it had never
    // been started: the presentation is then the state that step recorded, and the step goes
    // from the history with it, which would otherwise hold an undo that changes nothing; no step
    // is recorded that would bring back a block holding nothing.
    Presentation without = m_presentationViewModel.presentation();
    if (const std::optional<SlideLocation> at = without.slideLocation(slide.id))
        without.arc.sections[at->sectionIndex].blocks[at->blockIndex].slides[at->slideIndex] = slide;
    UndoRedoManager& history = m_presentationViewModel.undoManager();
    if (!history.undoStack().isEmpty() && sameStoredContent(history.undoStack().last(), without)) {
        m_presentationViewModel.updateSlide(slide);
        history.dropStepTakenBack(m_presentationViewModel.presentation());
        m_presentationViewModel.syncDocument();
        return;
    }
    m_presentationViewModel.saveUndoSnapshot();
    m_slide.set(slide);
}

bool SlideCanvasContentView::copyFocusedBlock()
{
    if (!m_viewModel.isBlockFocusedButNotEditing())
        return false;
    const Slide slide = m_slide.get();
    const std::optional<qsizetype> index = indexOf(slide, *m_viewModel.focusedContentBlockId());
    if (!index)
        return false;
    return PasteboardService::shared().copyContentBlocks(ContentBlockClipboardData::of({slide.blocks[*index]}, slide.id));
}

void SlideCanvasContentView::copy()
{
    copyFocusedBlock();
}

void SlideCanvasContentView::cut()
{
    if (!copyFocusedBlock())
        return;
    m_presentationViewModel.saveUndoSnapshot();
    Slide slide = m_slide.get();
    m_viewModel.deleteFocusedBlock(slide);
    m_slide.set(slide);
}

void SlideCanvasContentView::paste()
{
    if (m_viewModel.textFieldFocusedBlockId() || showsNoSlide())
        return;
    const std::optional<PasteboardService::PastedContentBlocks> pasted = PasteboardService::shared().pasteContentBlocks();
    if (!pasted)
        return;
    Slide slide = m_slide.get();
    // All or nothing: a slide past its cap of blocks could not be saved.
    if (const qsizetype blocks = slide.blocks.size() + pasted->blocks.size(); blocks > PackageLimits::maximumBlocksPerSlide) {
        m_presentationViewModel.refuseEdit(PackageLimits::tooManyBlocksToPaste(blocks));
        return;
    }
    m_presentationViewModel.saveUndoSnapshot();
    qsizetype at = slide.blocks.size();
    if (const std::optional<QUuid>& focused = m_viewModel.focusedContentBlockId()) {
        if (const std::optional<qsizetype> index = indexOf(slide, *focused))
            at = *index + 1;
    }
    for (const ContentBlock& block : pasted->blocks)
        slide.blocks.insert(at++, block);
    m_slide.set(slide);
}

} // namespace ovrin
