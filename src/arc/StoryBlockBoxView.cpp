/*
 * Shows one story block as a card with a header, an editable main idea and a delete button,
 * between two placeholders that open when a drag hovers. Data comes in through setBlock, which
 * refreshes the name, hint, colours and text; typing goes out through mainIdeaEdited, and
 * m_settingText keeps the first from triggering the second. The event filter turns presses on the
 * card into drags, while ArcBoxMoves moves the block by a step, and both use the same payload.
 * Deleting edits the arc through the context, after an alert when the block holds slides.
 */
#include "arc/StoryBlockBoxView.h"

#include "app/SheetManager.h"
#include "arc/ArcBoxMoves.h"
#include "arc/ArcDragPayloads.h"
#include "arc/ArcDropZones.h"
#include "arc/ArcPlaceholder.h"
#include "arc/StoryBlockDragPreview.h"
#include "arc/StoryColors.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "platform/Text.h"
#include "ui/AppStyle.h"
#include "ui/ChangedText.h"
#include "ui/ClipBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/DragRunner.h"
#include "ui/DragSafeTextEdit.h"
#include "ui/LimitedTextEdit.h"
#include "ui/TextWrap.h"
#include "ui/TintedCaret.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrin {

namespace {

constexpr int cardPadding = 10;
constexpr int deleteInset = 12;
constexpr int deleteSize = 16;
// Shared by the icon's symbol, the name and the field, so the three stay in proportion.
constexpr int textSize = 14;

// The main-idea field: plain text without frame or background, no longer than a
// presentation's text; Undo and Redo go to the window's actions, which undo the arc, not the
// field's own typing.
class MainIdeaField : public LimitedTextEdit<DragSafeTextEdit<QPlainTextEdit>> {
public:
    MainIdeaField()
    {
        TextWrap::follow(this);
        setFrameShape(QFrame::NoFrame);
        setUndoRedoEnabled(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        // Without a margin the text lines up with the header, and fitField can work out the height
        // from lines and frame alone.
        document()->setDocumentMargin(0);
        // Tab leaves the field for the next control instead of typing a tab into the idea.
        setTabChangesFocus(true);
    }
};

// The card: the rounded background behind header, divider and field; round the field while
// it has the keys, the focus of a text field.
class Card : public QWidget {
public:
    void setField(QWidget* field)
    {
        m_field = field;
        // The ring is painted by the card, so the card has to repaint when the field gains or
        // loses focus.
        AppStyle::repaintOnFocusOf(field, this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        StoryBlockBoxView::paintCard(this);
        if (m_field && m_field->hasFocus()) {
            QPainter painter(this);
            // The ring reaches 7 beyond the field sideways and 5 above and below, where the field
            // itself cannot paint. The card's padding of 10 leaves room for it.
            AppStyle::drawFieldFocus(&painter, QRectF(m_field->geometry()).adjusted(-7, -5, 7, 5), 10);
        }
    }

private:
    QPointer<QWidget> m_field;
};

} // namespace

// The index is part of the key, so the same block moved from place 1 to place 2 gets a different
// identity, ending in "-2" instead of "-1".
QString StoryBlockBoxView::identity(const StoryBlock& block, qsizetype index)
{
    return block.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(index);
}

QString StoryBlockBoxView::deleteMessage(qsizetype slideCount)
{
    // One slide reads "1 slide"; other counts, 0 included, take the plural.
    return QStringLiteral("This story block contains %1 slide%2. Are you sure you want to delete it?")
        .arg(slideCount)
        .arg(slideCount == 1 ? QString() : QStringLiteral("s"));
}

QString StoryBlockBoxView::iconName(const StoryBlock& block)
{
    if (const std::optional<PredefinedBlockType> kind = block.blockType.predefinedType())
        return kind->iconName();
    return QStringLiteral("circle.dashed");
}

// Returns a header without a parent, which the caller must put into a layout or delete. The
// constructor finds the icon and name labels by their object names, so those names must stay in
// step with it.
QWidget* StoryBlockBoxView::makeHeader(const StoryBlock& block, bool keepClearOfDelete)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("storyBlockHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("storyBlockIcon"));
    icon->setFixedSize(24, 24);
    const qreal ratio = qApp->devicePixelRatio();
    // Sized in device pixels but drawn in logical ones: at a ratio of 2 the pixmap is 48 pixels
    // across, and the painter still works in a 24 by 24 square.
    QPixmap circle(QSize(24, 24) * ratio);
    circle.setDevicePixelRatio(ratio);
    circle.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it has finished with the pixmap before the
        // label takes it.
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StoryColors::categoryColor(block.category));
        painter.drawEllipse(QRectF(0, 0, 24, 24));
        const QPixmap symbol = Icons::pixmap(iconName(block), textSize, Qt::white, Icons::Weight::regular, ratio);
        // Back to logical size for centring: a symbol 28 pixels wide at a ratio of 2 counts as 14
        // and starts at (24 - 14) / 2 = 5.
        const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
        painter.drawPixmap(QPointF((24 - size.width()) / 2, (24 - size.height()) / 2), symbol);
    }
    icon->setPixmap(circle);
    row->addWidget(icon);
    // A name comes from the file: it shows cut to a sane length, as any name the program shows.
    auto* name = new QLabel(text::elided(block.name));
    name->setObjectName(QStringLiteral("storyBlockName"));
    QFont font = name->font();
    font.setPixelSize(textSize);
    font.setWeight(QFont::DemiBold);
    name->setFont(font);
    // A long name wraps inside a narrow board rather than widening the box past it.
    name->setWordWrap(true);
    row->addWidget(name);
    row->addStretch(1);
    // The delete button floats over the card outside this row's layout, so the row keeps its end
    // free for it.
    if (keepClearOfDelete)
        row->addSpacing(deleteSize);
    return header;
}

QPlainTextEdit* StoryBlockBoxView::makeField(const StoryBlock& block)
{
    auto* field = new MainIdeaField;
    field->setObjectName(QStringLiteral("mainIdeaField"));
    // Its placeholder is the block's description, which a screen reader would read as its value.
    field->setAccessibleName(QStringLiteral("Main Idea"));
    QFont font = field->font();
    font.setPixelSize(textSize);
    field->setFont(font);
    field->setPlaceholderText(block.description);
    return field;
}

// Opens its own painter on the card, so it may be called only from that card's paint event and
// while no other painter is active on it. Card::paintEvent calls it before making the painter for
// the focus ring.
void StoryBlockBoxView::paintCard(QWidget* card)
{
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::simpleBackground());
    painter.drawPath(ContinuousCorners::roundedRect(card->rect(), cornerRadius));
}

// Builds the widgets from the top down, then connects them, and finishes with setBlock, which
// gives the placeholders their section colour. The drop zones are added only when the context has
// them.
StoryBlockBoxView::StoryBlockBoxView(const ArcBoardContext& context, const StoryBlock& storyBlock,
                                     qsizetype storyBlockIndex, const StorySection& section, QWidget* parent)
    : QWidget(parent), m_context(context), m_storyBlock(storyBlock), m_storyBlockIndex(storyBlockIndex), m_section(section)
{
    setObjectName(QStringLiteral("storyBlockBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_upper = new ArcPlaceholder(placeholderHeight);
    m_upper->hide();
    m_upper->setObjectName(QStringLiteral("upperPlaceholder"));
    m_upperBox = new ClipBox(m_upper, this);
    column->addWidget(m_upperBox);

    m_card = new Card;
    m_card->setObjectName(QStringLiteral("storyBlockCard"));
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    card->setSpacing(8);
    m_header = makeHeader(storyBlock, true);
    m_icon = m_header->findChild<QLabel*>(QStringLiteral("storyBlockIcon"));
    m_name = m_header->findChild<QLabel*>(QStringLiteral("storyBlockName"));
    card->addWidget(m_header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0,0,0,30);"));
    card->addWidget(divider);
    m_field = makeField(storyBlock);
    QPalette palette = m_field->palette();
    QColor selection = StoryColors::categoryColor(storyBlock.category);
    selection.setAlphaF(0.3);
    palette.setColor(QPalette::Highlight, selection);
    palette.setColor(QPalette::HighlightedText, NamedColors::label());
    m_field->setPalette(palette);
    TintedCaret::install(m_field, StoryColors::categoryColor(storyBlock.category));
    // Filled before textChanged is connected, so showing the first text does not write it back to
    // the arc.
    m_field->setPlainText(storyBlock.mainIdea);
    card->addWidget(m_field);
    static_cast<Card*>(m_card)->setField(m_field);
    column->addWidget(m_card);

    // A child of the card but not of its layout; the event filter places it whenever the card is
    // resized.
    m_delete = new QToolButton(m_card);
    m_delete->setObjectName(QStringLiteral("deleteStoryBlock"));
    m_delete->setAccessibleName(tr("Delete story block"));
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    QColor grey = NamedColors::gray();
    grey.setAlphaF(0.4);
    m_delete->setIcon(Icons::symbol(QStringLiteral("xmark.circle.fill"), grey));
    m_delete->setIconSize(QSize(deleteSize, deleteSize));
    m_delete->setFixedSize(deleteSize + 4, deleteSize + 4);
    m_delete->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_delete, &QToolButton::clicked, this,
            [this] { ErrorBoundary::spawn(this, QStringLiteral("Delete story block"), [this] { return deleteBlock(); }); });

    m_lower = new ArcPlaceholder(placeholderHeight);
    m_lower->hide();
    m_lower->setObjectName(QStringLiteral("lowerPlaceholder"));
    m_lowerBox = new ClipBox(m_lower, this);
    column->addWidget(m_lowerBox);

    // The card and header are watched for drags, the field for focus and width. The delete button
    // is not watched, so its clicks stay its own.
    m_card->installEventFilter(this);
    m_header->installEventFilter(this);
    m_field->installEventFilter(this);
    m_moves = new ArcBoxMoves(this, [this](int step) { return canMove(step); }, [this](int step) { move(step); });
    m_moves->watch(m_field);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // The height is fitted for the model's text as well as for typing; only typing is written
        // back.
        fitField();
        if (!m_settingText)
            mainIdeaEdited();
    });
    // An undo or redo leaves the keys in the field: it shows the restored text (setBlock)
    // without writing it back, and the person goes on where they were.
    if (m_context.zones) {
        // The upper placeholder and the header mean "above", the field and the lower placeholder
        // "below". Because the placeholders are zones too, a pointer over one that has opened
        // still means the position that opened it.
        addZone(m_upper, DropPosition::above);
        addZone(m_header, DropPosition::above);
        addZone(m_field, DropPosition::below);
        addZone(m_lower, DropPosition::below);
    }
    setBlock(storyBlock, storyBlockIndex, section);
    fitField();
}

// Brings the box up to date with the model without rebuilding it. The index and section must be
// those of the current arc, since drop targets, steps and drag payloads are worked out from them.
void StoryBlockBoxView::setBlock(const StoryBlock& storyBlock, qsizetype storyBlockIndex, const StorySection& section)
{
    m_storyBlock = storyBlock;
    m_storyBlockIndex = storyBlockIndex;
    m_section = section;
    m_name->setText(text::elided(storyBlock.name));
    if (const QString hint = text::elided(storyBlock.description); m_field->placeholderText() != hint) {
        m_field->setPlaceholderText(hint);
        // A new hint can wrap to another number of lines while the text stays the same, and then
        // textChanged would not refit the field.
        fitField();
    }
    m_upper->setColour(StoryColors::sectionColor(section.type));
    m_lower->setColour(StoryColors::sectionColor(section.type));
    // When the person's own typing comes back from the model the texts are equal, and the field
    // and its caret are left alone.
    if (m_field->toPlainText() != storyBlock.mainIdea) {
        // The model's text (an undo, another writer) is shown, never written back, the caret
        // where it changed.
        m_settingText = true;
        ChangedText::show(m_field, storyBlock.mainIdea);
        m_settingText = false;
    }
}

void StoryBlockBoxView::addZone(QWidget* owner, DropPosition position)
{
    ArcDropZones::Zone zone;
    zone.owner = owner;
    zone.area = [owner] { return QRegion(owner->rect()); };
    // Reads the section and index when asked, so a later setBlock needs no new zones. For the
    // block at index 2, "above" gives 2 and "below" gives 3, the gap after it.
    zone.target = [this, position] {
        return ArcDropTarget::block(m_section.id, m_storyBlockIndex + (position == DropPosition::below ? 1 : 0));
    };
    zone.haptics = ArcDropZones::HapticRule::onEnter;
    zone.setTargeted = [this, position](bool targeted) { setTargeted(targeted, position); };
    zone.keptWithin = this;
    m_context.zones->add(std::move(zone));
}

// On leaving, the last position is kept but no longer counts, since both boxes open only while
// targeted. Moving from the header to the field closes the upper box as the lower one opens, on
// the same curve.
void StoryBlockBoxView::setTargeted(bool targeted, DropPosition position)
{
    m_isDropTarget = targeted;
    if (targeted)
        m_dropPosition = position;
    const Curve curve = Curve::of(ArcDropZones::targetingSpring);
    m_upperBox->setOpen(m_isDropTarget && m_dropPosition == DropPosition::above, curve);
    m_lowerBox->setOpen(m_isDropTarget && m_dropPosition == DropPosition::below, curve);
}

void StoryBlockBoxView::mainIdeaEdited()
{
    const QString text = m_field->toPlainText();
    // The box's own copy is updated too, so a drag started before the next setBlock carries the
    // text just typed.
    m_storyBlock.mainIdea = text;
    m_context.edit([&](QList<StorySection>& sections) {
        m_context.arcViewModel.updateMainIdea(sections, m_section.id, m_storyBlock.id, text);
    });
}

// Makes the field as high as its wrapped lines, from one up to maxFieldLines; longer text scrolls.
// It depends on the width, so it runs on resize as well as on changes of text or hint.
void StoryBlockBoxView::fitField()
{
    int lines = 0;
    // A paragraph that has not been laid out yet reports no lines, so it counts as at least one.
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // An empty field shows its hint, wrapped as the field draws it: the field is as high as
    // the hint's lines, so none of them is cut.
    if (m_field->document()->isEmpty() && !m_field->placeholderText().isEmpty()) {
        const int margin = int(m_field->document()->documentMargin());
        // The field's own width: its viewport follows only after this resize has been handled.
        const int width = std::max(1, m_field->contentsRect().width() - margin);
        const QRect hint = m_field->fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX),
                                                               Qt::AlignTop | Qt::TextWordWrap, m_field->placeholderText());
        const int spacing = std::max(1, m_field->fontMetrics().lineSpacing());
        // Rounds up to whole lines: a hint 50 high with a line spacing of 17 gives (50 + 16) / 17
        // = 3 lines.
        lines = std::max(lines, (hint.height() + spacing - 1) / spacing);
    }
    const int shown = std::clamp(lines, 1, maxFieldLines);
    // With a line spacing of 17 and no frame, three lines make 3 * 17 + 4 = 55.
    const int height = shown * m_field->fontMetrics().lineSpacing() + 2 * m_field->frameWidth() + 4;
    // Setting a height resizes the field, which calls this method again through the event filter;
    // the comparison ends that round once the height fits.
    if (m_field->height() != height)
        m_field->setFixedHeight(height);
}

// Returning true keeps an event from the watched widget, false lets it through. Field events are
// dealt with first and passed on, so pressing and dragging inside the field selects text and does
// not move the card.
bool StoryBlockBoxView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn)
            m_context.presentationViewModel.setLastInteractedBlockId(m_storyBlock.id);
        if (event->type() == QEvent::Resize)
            fitField();
        return false;
    }
    // The button is 4 larger than its icon, and the 2s make up for that rim. On a card 400 wide
    // the button goes to x = 400 - 12 - 20 + 2 = 370, which puts the icon's right edge at 388, 12
    // from the card's.
    if (watched == m_card && event->type() == QEvent::Resize)
        m_delete->move(m_card->width() - deleteInset - m_delete->width() + 2, deleteInset - 2);
    // The card drags from anywhere but its field and delete control.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        m_pressed = press->button() == Qt::LeftButton;
        // Global coordinates, because header and card both send events here and each has its own
        // origin.
        m_pressPosition = press->globalPosition().toPoint();
        // Taken here, so the section box around does not start a drag of its own.
        press->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        // A press has to travel the platform's drag distance first, so a click with a slightly
        // unsteady hand does not pick up the card.
        if (m_pressed && (move->buttons() & Qt::LeftButton)
            && (move->globalPosition().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so a later move of the same press cannot start a
            // second one.
            m_pressed = false;
            startDrag();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: m_pressed = false; return false;
    default: return false;
    }
}

// A step is relative to the block's place: in a section of three, index 0 cannot take -1 and index
// 2 cannot take +1. Blocks do not step over into a neighbouring section.
bool StoryBlockBoxView::canMove(int step) const
{
    const qsizetype to = m_storyBlockIndex + step;
    return to >= 0 && to < m_section.blocks.size();
}

void StoryBlockBoxView::move(int step)
{
    if (!canMove(step))
        return;
    // Dropped just above the block before it, or just below the one after it. The section makes
    // the block's box anew in its new place, and hands it the keys of this one.
    const qsizetype to = m_storyBlockIndex + step;
    // Targets are gaps, counted with the block still in place. From index 1, a step down goes to
    // gap 3, below the block at 2, because gap 2 is the block's own lower edge; a step up goes to
    // gap 0.
    ArcBoxMoves::moveAsDropped(m_context, ArcDropTarget::block(m_section.id, step < 0 ? to : to + 1), dragPayload());
}

// Carries the keyboard focus over from the box this one replaces, to the matching control. Returns
// false when neither the old delete button nor the old field had it, and then changes nothing.
bool StoryBlockBoxView::takeKeysFrom(const StoryBlockBoxView& old)
{
    if (old.m_delete->hasFocus()) {
        m_delete->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (!old.m_field->hasFocus())
        return false;
    m_field->setFocus(Qt::ShortcutFocusReason);
    QTextCursor cursor = m_field->textCursor();
    // The character count includes the document's closing paragraph mark, so the count less 1 is
    // the last valid position. A caret at 20 in the old text lands at 12 if the new one has 12
    // characters.
    cursor.setPosition(std::min(old.m_field->textCursor().position(), int(m_field->document()->characterCount()) - 1));
    m_field->setTextCursor(cursor);
    return true;
}

StorySectionTransferable StoryBlockBoxView::dragPayload() const
{
    return ArcDragPayloads::block(m_storyBlock, m_storyBlockIndex, m_section.id);
}

QPixmap StoryBlockBoxView::dragPicture() const
{
    StoryBlockDragPreview preview(m_storyBlock);
    // As wide as the card on the board, but at least 200, so a block from a narrow board still
    // gives a readable picture.
    preview.setFixedWidth(std::max(200, m_card->width()));
    preview.adjustSize();
    return preview.grab();
}

void StoryBlockBoxView::startDrag()
{
    DragRunner::start(*this, {ArcDragPayloads::mimeData(dragPayload()), dragPicture(), std::nullopt, Qt::MoveAction});
}

void StoryBlockBoxView::remove()
{
    // Finds the block by its ids and not by its index, which may have changed while the delete
    // alert was open.
    m_context.edit([&](QList<StorySection>& sections) {
        return m_context.arcViewModel.removeStoryBlock(sections, m_section.id, m_storyBlock.id);
    });
}

// A block without slides goes at once; one with slides is removed only after the person confirms.
// The arc and even this view can change during the wait, so what is needed afterwards is held
// through guarded pointers.
QCoro::Task<> StoryBlockBoxView::deleteBlock()
{
    const qsizetype slides = m_storyBlock.slides.size();
    if (slides == 0) {
        remove();
        co_return;
    }
    const QPointer<StoryBlockBoxView> self(this);
    const QPointer<SheetManager> sheets(&m_context.sheetManager);
    m_showDeleteAlert = true;
    // Marked as presenting for as long as the alert is up; the matching false follows the answer.
    m_context.sheetManager.setPresenting(true);
    Alert alert;
    alert.window = this;
    alert.style = Alert::Style::warning;
    alert.message = tr("Delete Story Block?");
    alert.informativeText = deleteMessage(slides);
    // The answer is an index into this list, so "Delete" must stay first for the test against 0
    // below.
    alert.buttons = {tr("Delete"), tr("Cancel")};
    alert.cancelButton = 1;
    auto asking = Prompter::shared().ask(alert);
    const int answer = co_await std::move(asking);
    if (self) {
        if (answer == 0)
            self->remove();
        self->m_showDeleteAlert = false;
    }
    // Checked apart from the view: the sheet manager has to be released even when the box was
    // destroyed while the alert was open.
    if (sheets)
        sheets->setPresenting(false);
}

} // namespace ovrin
