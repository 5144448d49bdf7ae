/*
 * Shows one arc section as a column: a highlight that opens while a section hovers, a dashed box
 * holding either the block list or an invitation, and a connector line. The widget works on its
 * own copy of the section; edits go through the board context, and setSection replaces the copy
 * and lets refresh derive the display from it. The drop zones registered in the constructor read
 * that copy when they are asked, so they stay valid as blocks and index change. The mouse handlers
 * tell a tap for a suggestion from a drag, whose picture is grabbed from a second box without
 * zones.
 */
#include "arc/StorySectionBoxView.h"

#include "arc/ArcBoxMoves.h"
#include "arc/ArcDragPayloads.h"
#include "arc/ArcDropZones.h"
#include "arc/ArcPlaceholder.h"
#include "arc/ArcSectionReveal.h"
#include "arc/StoryBlockBoxView.h"
#include "arc/StoryColors.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/ClipBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/DragRunner.h"
#include "ui/KeyedWidgetList.h"
#include "ui/Transition.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// Block boxes are keyed by their identity text; the list keys by UUID.
const QUuid blockKeySpace = QUuid(QStringLiteral("{6b1f3c2e-5d4a-4e8b-9a61-2f7c0d9e8b13}"));

QLabel* roundedLabel(const QString& text, int pixelSize, QFont::Weight weight)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

// WindowText is the palette role a QLabel draws its text with; the label's other colours stay as
// they were.
void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Shows one page of a stacked layout; the other is sized out, so the layout is as high as
// the page shown.
void showOnly(QWidget* shown, QWidget* hidden)
{
    shown->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hidden->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    shown->updateGeometry();
    // The cast is unchecked: both pages must already lie in a QStackedLayout set on their parent,
    // which is why the constructor builds the layouts before its first call to
    // setDropTargetForBlock or refresh.
    static_cast<QStackedLayout*>(shown->parentWidget()->layout())->setCurrentWidget(shown);
}

// Draws a bar 2 wide on the row's centre line, so a row 500 wide gets it from 249 to 251. Only the
// row's top counts for the vertical place; the height is the constant.
void paintConnector(QPainter& painter, const QRectF& row)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::gray());
    painter.drawRect(QRectF(row.center().x() - 1, row.top(), 2, StorySectionBoxView::connectorHeight));
}

} // namespace

// The section's rounded, tinted box with its dashed edge.
class StorySectionBoxView::Border : public QWidget {
public:
    // Set by refresh, which then calls update, as assigning it does not repaint by itself.
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half the pen's width of 2.8, so the whole stroke stays inside the widget.
        // The radius shrinks by the same 1.4, to 30.6, which lets the stroke's outer edge follow
        // the full radius of 32.
        const QRectF inner = QRectF(rect()).adjusted(1.4, 1.4, -1.4, -1.4);
        const QPainterPath shape = ContinuousCorners::roundedRect(inner, cornerRadius - 1.4);
        QColor fill = colour;
        fill.setAlphaF(0.15);
        painter.fillPath(shape, fill);
        // Round caps reach 1.4 past both ends of a dash, so the dashes of 8 set below look about
        // 10.8 long, with gaps of about 5.2.
        QPen pen(colour, 2.8, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt counts dashes in pen widths.
        pen.setDashPattern({8 / 2.8, 8 / 2.8});
        pen.setDashOffset(0);
        painter.strokePath(shape, pen);
    }
};

// The thin line leading to the next section; above a targeted box it sits under the highlight.
class StorySectionBoxView::Connector : public QWidget {
public:
    explicit Connector(bool withHighlight) : m_withHighlight(withHighlight)
    {
        // With the highlight the widget is 100 + 22 = 122 high, and paintEvent starts the line at
        // 100, right below the tinted area.
        setFixedHeight(withHighlight ? highlightHeight + connectorHeight : connectorHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double top = 0;
        if (m_withHighlight) {
            QColor fill = NamedColors::gray();
            fill.setAlphaF(0.1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPath(ContinuousCorners::roundedRect(QRectF(0, 0, width(), highlightHeight), cornerRadius));
            top = highlightHeight;
        }
        paintConnector(painter, QRectF(0, top, width(), connectorHeight));
    }

private:
    bool m_withHighlight;
};

// The comparison is exact, so a category's text must equal the lower-case title. The kinds keep
// the order of allCases, and the list is empty when nothing matches, which suggestBlock checks
// for.
QList<PredefinedBlockType> StorySectionBoxView::suggestionCandidates(StorySectionType type)
{
    QList<PredefinedBlockType> candidates;
    for (PredefinedBlockType kind : PredefinedBlockType::allCases()) {
        if (kind.category().text() == type.title().toLower())
            candidates.append(kind);
    }
    return candidates;
}

// Builds the widgets first, then registers the zones, and only at the end calls
// setDropTargetForBlock and refresh, which reach into nearly all the children made before.
// Colours, block boxes and the choice between the filled and the empty page come from refresh
// alone, so construction and later updates take the same path.
StorySectionBoxView::StorySectionBoxView(const ArcBoardContext& context, const StorySection& section,
                                         qsizetype sectionIndex, bool isLastBox, bool shouldAnimateSectionInsertion,
                                         int arcMaxWidth, QWidget* parent)
    : QWidget(parent), m_context(context), m_section(section), m_sectionIndex(sectionIndex), m_isLastBox(isLastBox),
      m_arcMaxWidth(arcMaxWidth)
{
    setObjectName(QStringLiteral("storySectionBox"));
    setMaximumWidth(arcMaxWidth);
    // Tab reaches the section itself, before its blocks; the mouse drags it instead.
    setFocusPolicy(Qt::TabFocus);
    m_moves = new ArcBoxMoves(this, [this](int step) { return canMove(step); }, [this](int step) { move(step); });
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_highlight = new Connector(true);
    m_highlight->setObjectName(QStringLiteral("sectionHighlight"));
    m_highlight->hide();
    m_highlightBox = new ClipBox(m_highlight, this);
    stack->addWidget(m_highlightBox);

    m_border = new Border;
    m_border->setObjectName(QStringLiteral("sectionBorder"));
    auto* forms = new QStackedLayout(m_border);
    stack->addWidget(m_border);

    // With blocks: the title row over the block boxes.
    m_filled = new QWidget;
    auto* filled = new QVBoxLayout(m_filled);
    filled->setContentsMargins(8, 8, 8, 8);
    filled->setSpacing(8);
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("sectionHeader"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerTitle = roundedLabel(section.type.title(), 12, QFont::DemiBold);
    m_headerTitle->setObjectName(QStringLiteral("sectionTitle"));
    m_headerTitle->setContentsMargins(10, 2, 10, 0);
    headerRow->addWidget(m_headerTitle);
    headerRow->addStretch(1);
    filled->addWidget(m_header);
    m_blocks = new KeyedWidgetList(8);
    m_blocks->setObjectName(QStringLiteral("blockList"));
    // A block's box is made anew when the block changes place (a move, its undo): the new box
    // takes the keys the old one had.
    m_blocks->setKeysHeir([this](QWidget* gone, const QUuid&) {
        const auto* old = static_cast<StoryBlockBoxView*>(gone);
        // Looks for the block by its id, because its key holds the index and is a different one
        // after a move. The comparison with the old box keeps it from handing the keys to itself;
        // a block that has left the section matches nothing and ends in false.
        for (qsizetype i = 0; i < m_section.blocks.size(); ++i)
            if (m_section.blocks[i].id == old->storyBlock().id)
                if (StoryBlockBoxView* box = blockBox(i); box && box != old)
                    return box->takeKeysFrom(*old);
        return false;
    });
    filled->addWidget(m_blocks);
    forms->addWidget(m_filled);

    // Empty: the invitation, or the placeholder while a block hovers over it.
    m_empty = new QWidget;
    auto* empty = new QHBoxLayout(m_empty);
    empty->setContentsMargins(12, 24, 12, 24);
    m_emptyContent = new QWidget;
    m_emptyContent->setObjectName(QStringLiteral("emptySectionContent"));
    auto* contentLayers = new QStackedLayout(m_emptyContent);
    m_emptyRow = new QWidget;
    auto* row = new QHBoxLayout(m_emptyRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_suggestionArea = new QWidget;
    m_suggestionArea->setObjectName(QStringLiteral("suggestionArea"));
    m_suggestionArea->setCursor(Qt::PointingHandCursor);
    auto* texts = new QVBoxLayout(m_suggestionArea);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_emptyTitle = roundedLabel(section.type.title(), 16, QFont::DemiBold);
    m_emptyTitle->setObjectName(QStringLiteral("emptySectionTitle"));
    texts->addWidget(m_emptyTitle);
    m_emptyInvitation = roundedLabel(tr("Drag a block or tap for suggestion"), 14, QFont::Normal);
    m_emptyInvitation->setObjectName(QStringLiteral("emptySectionInvitation"));
    texts->addWidget(m_emptyInvitation);
    row->addWidget(m_suggestionArea);
    row->addStretch(1);
    m_remove = new QToolButton;
    m_remove->setObjectName(QStringLiteral("removeSection"));
    m_remove->setAccessibleName(tr("Remove section"));
    m_remove->setAutoRaise(true);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setIconSize(QSize(16, 16));
    m_remove->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_remove, &QToolButton::clicked, this, &StorySectionBoxView::removeSection);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    contentLayers->addWidget(m_emptyRow);
    m_blockPlaceholder = new ArcPlaceholder(highlightHeight);
    m_blockPlaceholder->setObjectName(QStringLiteral("blockPlaceholder"));
    contentLayers->addWidget(m_blockPlaceholder);
    m_emptyContentBox = new ClipBox(m_emptyContent, m_empty);
    empty->addWidget(m_emptyContentBox);
    forms->addWidget(m_empty);

    m_bottomConnector = new Connector(false);
    m_bottomConnector->setObjectName(QStringLiteral("sectionConnector"));
    stack->addWidget(m_bottomConnector);

    // dragPicture passes a context without zones, so its temporary box never becomes a drop
    // target.
    if (m_context.zones) {
        // Wraps the test in a function evaluated when the area is asked for. The zones thus stay
        // registered while the section fills or empties, and merely give an empty region when they
        // do not apply.
        const auto filledOnly = [this](QWidget* owner) {
            return [this, owner] { return m_section.blocks.isEmpty() ? QRegion() : QRegion(owner->rect()); };
        };
        addSectionZone(m_header, filledOnly(m_header));
        addSectionZone(m_bottomConnector, filledOnly(m_bottomConnector));
        addSectionZone(m_highlight, filledOnly(m_highlight));
        // Empty: the whole stack, but for the inner row, which takes blocks at position 0.
        addSectionZone(this, [this] { return m_section.blocks.isEmpty() ? QRegion(rect()) : QRegion(); });
        // This zone reports to m_isDropTargetForBlock and not to the set shared by the section
        // zones, so a hovering block brings up the placeholder in the row and leaves the highlight
        // above the box closed.
        ArcDropZones::Zone inner;
        inner.owner = m_emptyContent;
        inner.area = [this] { return m_section.blocks.isEmpty() ? QRegion(m_emptyContent->rect()) : QRegion(); };
        inner.target = [this] { return ArcDropTarget::block(m_section.id, 0); };
        inner.haptics = ArcDropZones::HapticRule::everyChange;
        inner.setTargeted = [this](bool targeted) { setDropTargetForBlock(targeted); };
        m_context.zones->add(std::move(inner));
    }

    if (shouldAnimateSectionInsertion) {
        // In from the bottom edge as it fades in, on the reveal's spring; drawn over the board,
        // as the column ends at its bottom.
        Presence below = Transition::faded();
        below.sizeOffset = QPointF(0, 1);
        Transition::enter(this, below, Curve::of(ArcSectionReveal::revealSpring), m_context.stage);
    }
    // The flag is already false, so this counts as no change and puts the invitation in place
    // without an animation.
    setDropTargetForBlock(false);
    refresh();
}

// Needs a context with zones. The target reads m_sectionIndex when it is asked for, so a section
// renumbered by setSection takes drops at its new place without being registered again.
void StorySectionBoxView::addSectionZone(QWidget* owner, std::function<QRegion()> area)
{
    ArcDropZones::Zone zone;
    zone.owner = owner;
    zone.area = std::move(area);
    zone.target = [this] { return ArcDropTarget::section(m_sectionIndex); };
    zone.haptics = ArcDropZones::HapticRule::everyChange;
    // Several zones share the flag: it holds while any of them is targeted.
    const int key = m_zoneCount++;
    zone.setTargeted = [this, key](bool targeted) { setZoneTargeted(key, targeted); };
    m_context.zones->add(std::move(zone));
}

// A set of keys, unlike a single flag, does not depend on whether the entry to one zone or the
// exit from another is told first. If header 0 is entered, then highlight 2, and 0 is left last,
// the set still holds 2 and the highlight stays open.
void StorySectionBoxView::setZoneTargeted(int zone, bool targeted)
{
    if (targeted)
        m_targetedZones.insert(zone);
    else
        m_targetedZones.remove(zone);
    m_highlightBox->setOpen(isDropTarget(), Curve::of(ArcDropZones::targetingSpring));
}

// Swaps the invitation row and the block placeholder inside the empty page. Only a real change
// gets a curve; a repeated value sets the same pages again without animation.
void StorySectionBoxView::setDropTargetForBlock(bool targeted)
{
    const bool changed = targeted != m_isDropTargetForBlock;
    m_isDropTargetForBlock = targeted;
    QWidget* shown = targeted ? static_cast<QWidget*>(m_blockPlaceholder) : m_emptyRow;
    QWidget* hidden = targeted ? m_emptyRow : static_cast<QWidget*>(m_blockPlaceholder);
    const std::optional<Curve> curve = changed ? std::optional(Curve::of(ArcDropZones::targetingSpring)) : std::nullopt;
    m_emptyContentBox->change(curve, [&] {
        // The page that goes leaves its picture before the stack hides it.
        Transition::setShown(hidden, false, curve, m_emptyContentBox);
        showOnly(shown, hidden);
        if (curve)
            Transition::enter(shown, Transition::faded(), *curve);
    });
}

QColor StorySectionBoxView::sectionColor() const { return StoryColors::sectionColor(m_section.type); }

// Keeps this widget for the section and replaces only its data. Nothing is compared with the old
// values, so each call runs the full refresh.
void StorySectionBoxView::setSection(const StorySection& section, qsizetype sectionIndex, bool isLastBox)
{
    m_section = section;
    m_sectionIndex = sectionIndex;
    m_isLastBox = isLastBox;
    refresh();
}

// Null for an index out of range. The key must be derived exactly as in refresh, or the lookup
// misses the boxes registered there.
StoryBlockBoxView* StorySectionBoxView::blockBox(qsizetype index) const
{
    if (index < 0 || index >= m_section.blocks.size())
        return nullptr;
    return static_cast<StoryBlockBoxView*>(m_blocks->widget(
        QUuid::createUuidV5(blockKeySpace, StoryBlockBoxView::identity(m_section.blocks[index], index))));
}

void StorySectionBoxView::refresh()
{
    const QColor colour = sectionColor();
    m_border->colour = colour;
    for (QLabel* label : {m_headerTitle, m_emptyTitle, m_emptyInvitation})
        setColour(label, colour);
    m_headerTitle->setText(m_section.type.title());
    setAccessibleName(tr("%1 section").arg(m_section.type.title()));
    m_emptyTitle->setText(m_section.type.title());
    m_remove->setIcon(Icons::symbol(QStringLiteral("xmark.circle.fill"), colour));
    // The connector leads to the next section, so the last box shows none.
    m_bottomConnector->setVisible(!m_isLastBox);
    m_border->update();
    m_blockPlaceholder->setColour(colour);

    const bool empty = m_section.blocks.isEmpty();
    showOnly(empty ? m_empty : m_filled, empty ? m_filled : m_empty);
    QList<QUuid> ids;
    QHash<QUuid, qsizetype> indices;
    for (qsizetype i = 0; i < m_section.blocks.size(); ++i) {
        // A version 5 UUID is computed from its name, so the same block at the same index gives
        // the same key at each refresh. The index is part of that name: putting a block in front
        // of A and B moves them from 0 and 1 to 1 and 2, which gives both new keys and therefore
        // new boxes.
        const QUuid key = QUuid::createUuidV5(blockKeySpace, StoryBlockBoxView::identity(m_section.blocks[i], i));
        ids.append(key);
        indices.insert(key, i);
    }
    // The section as it is now: a kept update must not read a later one through `this`.
    m_blocks->update(
        ids,
        [context = m_context, indices, section = m_section](const QUuid& key) {
            const qsizetype i = indices.value(key);
            return new StoryBlockBoxView(context, section.blocks[i], i, section);
        },
        [indices, section = m_section](QWidget* box, const QUuid& key) {
            // As the key includes the index, a box that is kept also keeps its index; what can
            // differ here is the content of the block or of the section.
            const qsizetype i = indices.value(key);
            static_cast<StoryBlockBoxView*>(box)->setBlock(section.blocks[i], i, section);
        });
}

// Does nothing without candidates. The edit works on the list of sections handed to it and finds
// this one by id; m_section is left alone, so the new block shows here only once setSection brings
// it.
void StorySectionBoxView::suggestBlock(QRandomGenerator& random)
{
    const QList<PredefinedBlockType> candidates = suggestionCandidates(m_section.type);
    if (candidates.isEmpty())
        return;
    // The upper bound is exclusive: three candidates give an index of 0, 1 or 2.
    const PredefinedBlockType kind = candidates[random.bounded(int(candidates.size()))];
    m_context.edit([&](QList<StorySection>& sections) {
        m_context.arcViewModel.addStoryBlock(sections, m_section.id, kind);
    });
}

void StorySectionBoxView::removeSection()
{
    m_context.edit(
        [&](QList<StorySection>& sections) { return m_context.arcViewModel.removeSection(sections, m_section.id); });
}

// Asks the arc for its present number of sections. With three sections, index 0 cannot go up, as
// -1 is below the range, and index 2 cannot go down, as 3 is past the end.
bool StorySectionBoxView::canMove(int step) const
{
    const qsizetype to = m_sectionIndex + step;
    return to >= 0 && to < m_context.arc().get().sections.size();
}

void StorySectionBoxView::move(int step)
{
    if (!canMove(step))
        return;
    // Dropped just above the section before it, or just below the one after it. The board
    // keeps this box for the section, keys and all.
    const qsizetype to = m_sectionIndex + step;
    // Targets are gaps counted while the section is still in its place. Section 1 going down has
    // to = 2 and is dropped at 3, below its neighbour, as gap 2 is where it already ends; going
    // up, it is dropped at 0.
    ArcBoxMoves::moveAsDropped(m_context, ArcDropTarget::section(step < 0 ? to : to + 1), dragPayload());
}

// Follows the border's geometry and not the whole widget, so the highlight and the connector stay
// outside the ring.
FocusRing::Outline StorySectionBoxView::focusRingOutline() const
{
    return {QRectF(m_border->geometry()), cornerRadius};
}

StorySectionTransferable StorySectionBoxView::dragPayload() const { return ArcDragPayloads::section(m_section, m_sectionIndex); }

QPixmap StorySectionBoxView::dragPicture() const
{
    ArcBoardContext previewContext = m_context;
    previewContext.zones = nullptr;
    // A parentless copy on the stack, marked as the last box to hide its connector and built
    // without the entrance animation, so that the grab below shows it in its final state.
    StorySectionBoxView preview(previewContext, m_section, m_sectionIndex, true, false, 525);
    // Lets show lay the copy out as a visible widget without a window appearing on the screen.
    preview.setAttribute(Qt::WA_DontShowOnScreen);
    // Matches the width of the box on the board but never goes below 240, so a border 180 wide
    // still gives a picture of 240.
    preview.setFixedWidth(std::max(240, m_border->width()));
    preview.show();
    preview.adjustSize();
    const QPixmap picture = preview.grab();
    QPixmap clipped(picture.size());
    // On a display with a ratio of 2, a copy of 400 by 300 is grabbed as 800 by 600 pixels.
    // Carrying the ratio over lets the painter clip and draw in the copy's own units.
    clipped.setDevicePixelRatio(picture.devicePixelRatio());
    // A new pixmap has undefined content, and the clip leaves the corners unpainted, so they must
    // be made transparent first.
    clipped.fill(Qt::transparent);
    QPainter painter(&clipped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(ContinuousCorners::roundedRect(QRectF(QPointF(), QSizeF(preview.size())), cornerRadius));
    painter.drawPixmap(0, 0, picture);
    return clipped;
}

// Only notes what the press may become; the drag or the tap is decided by the move and the
// release. The suggestion area counts only while the section is empty and the area is visible. A
// press of another button clears m_pressed and so calls off both.
void StorySectionBoxView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->globalPosition().toPoint();
    const QPoint inSuggestion = m_suggestionArea->mapFromGlobal(m_pressPosition);
    m_pressedOnSuggestion = m_section.blocks.isEmpty() && m_suggestionArea->isVisible()
                            && m_suggestionArea->rect().contains(inSuggestion);
    event->accept();
}

void StorySectionBoxView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // Distance is counted as across plus down: with a threshold of 10, a shift of 6 and 5 gives 11
    // and starts the drag, while 4 and 5 does not.
    if ((event->globalPosition().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Both flags are cleared before the drag starts, so that a further move cannot start a second
    // one and a release is not taken for a tap.
    m_pressed = false;
    m_pressedOnSuggestion = false;
    startDrag();
}

// A tap needs both the press and the release inside the suggestion area; sliding off it before
// letting go suggests nothing. The result is worked out before the flags are reset, since it
// depends on them.
void StorySectionBoxView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = m_pressed && m_pressedOnSuggestion
                        && m_suggestionArea->rect().contains(m_suggestionArea->mapFromGlobal(event->globalPosition().toPoint()));
    m_pressed = false;
    m_pressedOnSuggestion = false;
    if (tapped)
        suggestBlock(*QRandomGenerator::global());
}

void StorySectionBoxView::startDrag()
{
    DragRunner::start(*this, {ArcDragPayloads::mimeData(dragPayload()), dragPicture(), std::nullopt, Qt::MoveAction});
}

} // namespace ovrin
