/*
 * Shows one story block as a card with a header, a collapsible body of thumbnails and action rows,
 * and a connector below, and carries out what its buttons ask for. The constructor builds the
 * widgets once; later, new configurations and drop targeting both store their state and pass
 * through applyConfiguration, which works out what is shown. Edits go to the view model, and the
 * card waits for a new configuration rather than updating its own. Slide generation outlasts the
 * click that starts it, so it holds the card and the model by weak pointers.
 */
#include "panels/StoryBlockContainterView.h"

#include "canvas/AddSlideView.h"
#include "director/ContentMasterError.h"
#include "director/ContentMasterService.h"
#include "editor/PresentationViewModel.h"
#include "panels/SlideDropTarget.h"
#include "panels/StoryBlockActionButton.h"
#include "panels/StoryBlockMainIdeaView.h"
#include "platform/ErrorBoundary.h"
#include "platform/HapticFeedback.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "platform/Prompter.h"
#include "ui/ClipBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/KeyedWidgetList.h"
#include "ui/LoadingSheet.h"
#include "ui/Popover.h"
#include "ui/RoundedFill.h"
#include "ui/Transition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovrin {

namespace {

QToolButton* symbolButton(const QString& objectName, const QString& accessibleName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setIconSize(QSize(Icons::iconSize(12), Icons::iconSize(12)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The header's title: the block's symbol and name on a plain button whose whole row takes
// clicks. A long name wraps onto further lines in a narrow sidebar rather than widening the card.
class TitleButton : public QAbstractButton {
public:
    explicit TitleButton(QWidget* parent) : QAbstractButton(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_symbol = new QLabel(this);
        m_symbol->setFixedSize(symbolSize, symbolSize);
        row->addWidget(m_symbol, 0, Qt::AlignVCenter);
        m_name = new QLabel(this);
        m_name->setWordWrap(true);
        QFont font = m_name->font();
        font.setPixelSize(15);
        font.setWeight(QFont::Medium);
        m_name->setFont(font);
        QPalette palette = m_name->palette();
        palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
        m_name->setPalette(palette);
        row->addWidget(m_name, 1, Qt::AlignVCenter);
        // The labels cover the button, so they must let the mouse through or clicks on the symbol
        // and the name would not reach it.
        for (QLabel* part : {m_symbol, m_name})
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QString title() const { return m_name->text(); }
    void setTitle(const QString& title)
    {
        // The name lives in a child label rather than in the button's own text, so the accessible
        // name has to be set along with it.
        m_name->setText(title);
        setAccessibleName(title);
    }
    void setSymbol(const QIcon& symbol) { m_symbol->setPixmap(symbol.pixmap(m_symbol->size(), devicePixelRatioF())); }

protected:
    // QAbstractButton leaves painting pure virtual, so an override is required; the two child
    // labels draw everything there is to see.
    void paintEvent(QPaintEvent*) override {}

private:
    static constexpr int symbolSize = 20;
    QLabel* m_symbol;
    QLabel* m_name;
};

} // namespace

StoryBlockContainterView::StoryBlockContainterView(PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("storyBlockContainer"));
    // A slide dropped on the card moves to the block's end.
    new SlideDropTarget(
        this, [this](bool targeted) { setDropTarget(targeted); },
        [this](const QUuid& slideId) { return m_viewModel.moveSlide(slideId, m_configuration.blockId, 0, true); });
    // The outer layout holds the card and the connector as separate items, so the painted
    // background can end with the card and leave the connector outside it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_card = new QWidget(this);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    outer->addWidget(m_card);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 6, 6, 6);
    header->setSpacing(4);
    auto* title = new TitleButton(m_card);
    title->setObjectName(QStringLiteral("storyBlockTitle"));
    title->setCursor(Qt::PointingHandCursor);
    m_titleButton = title;
    header->addWidget(title, 1);
    m_ideaButton = symbolButton(QStringLiteral("storyBlockMainIdeaButton"), QStringLiteral("Main Idea"), m_card);
    m_ideaButton->setIcon(Icons::symbol(QStringLiteral("bubble.middle.bottom"), QColor(Qt::gray), Icons::Weight::bold));
    header->addWidget(m_ideaButton);
    m_chevronButton = symbolButton(QStringLiteral("storyBlockChevron"), QStringLiteral("Collapse"), m_card);
    header->addWidget(m_chevronButton);
    card->addLayout(header);

    m_body = new QWidget(m_card);
    m_body->setObjectName(QStringLiteral("storyBlockBody"));
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(6, 0, 6, 6);
    body->setSpacing(6);
    // Collapsing shrinks the body away under the header rather than cutting it off.
    m_bodyBox = new ClipBox(m_body, m_card);
    card->addWidget(m_bodyBox);

    // Builds a row and hands its two buttons back through the reference parameters. It runs twice,
    // once for an empty block and once for the selected one, so each row owns its own pair and
    // each button is connected separately below.
    const auto actionRow = [this](StoryBlockActionButton*& slide, StoryBlockActionButton*& jumpstart, const QString& name) {
        auto* row = new QWidget(m_body);
        row->setObjectName(name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        slide = new StoryBlockActionButton(QStringLiteral("Slide"), QStringLiteral("plus.rectangle.fill"),
                                           StoryBlockActionButton::Style::neutral, 34, 14, row);
        jumpstart = new StoryBlockActionButton(QStringLiteral("Jumpstart"), QStringLiteral("engine.combustion.fill"),
                                               StoryBlockActionButton::Style::highlight, 34, 14, row);
        layout->addWidget(slide, 1);
        layout->addWidget(jumpstart, 1);
        return row;
    };
    m_emptyRow = actionRow(m_emptySlide, m_emptyJumpstart, QStringLiteral("storyBlockEmptyRow"));
    body->addWidget(m_emptyRow);
    m_thumbnails = new KeyedWidgetList(6, m_body);
    m_thumbnails->setObjectName(QStringLiteral("storyBlockThumbnails"));
    body->addWidget(m_thumbnails);
    m_selectedRow = actionRow(m_selectedSlide, m_selectedJumpstart, QStringLiteral("storyBlockSelectedRow"));
    // The bottom compression transition: the row is clipped to its own bounds, and comes and
    // goes by its height growing from, or shrinking to, its top edge as it fades.
    m_selectedRowCompression = new ClipBox(m_selectedRow, m_body);
    m_selectedRowCompression->setObjectName(QStringLiteral("bottomCompressionTransition"));
    body->addWidget(m_selectedRowCompression);
    QColor accent = NamedColors::accentColor();
    accent.setAlphaF(0.2f);
    m_placeholder = new RoundedFill(accent, 12, m_body);
    m_placeholder->setObjectName(QStringLiteral("storyBlockDropPlaceholder"));
    m_placeholder->setFixedHeight(placeholderHeight);
    m_placeholder->hide();
    body->addWidget(m_placeholder);

    m_connector = new RoundedFill(QColor(Qt::gray), 0, this);
    m_connector->setObjectName(QStringLiteral("storyBlockConnector"));
    m_connector->setFixedSize(connectorWidth, connectorHeight);
    outer->addWidget(m_connector, 0, Qt::AlignHCenter);

    connect(m_titleButton, &QAbstractButton::clicked, this, [this] {
        if (m_onToggleCollapsed)
            m_onToggleCollapsed();
    });
    connect(m_chevronButton, &QAbstractButton::clicked, this, [this] {
        if (m_onToggleCollapsed)
            m_onToggleCollapsed();
    });
    connect(m_ideaButton, &QAbstractButton::clicked, this, &StoryBlockContainterView::toggleIdeaPopover);
    connect(m_emptySlide, &QAbstractButton::clicked, this, [this] { toggleAddPopover(m_emptySlide); });
    connect(m_selectedSlide, &QAbstractButton::clicked, this, [this] { toggleAddPopover(m_selectedSlide); });
    // The two Jumpstart buttons take different paths: the one in an empty block generates slides
    // from here, while the one in the selected row only posts a command for the document.
    connect(m_emptyJumpstart, &QAbstractButton::clicked, this, &StoryBlockContainterView::startBlockGeneration);
    connect(m_selectedJumpstart, &QAbstractButton::clicked, this, &StoryBlockContainterView::requestCanvasJumpstart);
    // Brings the widgets in line with the default configuration before one is set. No spring is
    // passed, so nothing animates.
    applyConfiguration();
}

StoryBlockContainterView::~StoryBlockContainterView()
{
    // The sheet belongs to the window; it goes with the card that opened it.
    delete m_loadingSheet.data();
    // The popovers are tracked by pointers that read as null once their object is gone, and
    // deleting null does nothing, so no check is needed.
    delete m_addPopover.data();
    delete m_ideaPopover.data();
}

// A popover that has closed can still exist, so having a pointer is not enough to count as
// showing.
bool StoryBlockContainterView::showAddPopover() const { return m_addPopover && m_addPopover->isOpen(); }
bool StoryBlockContainterView::showIdeaPopover() const { return m_ideaPopover && m_ideaPopover->isOpen(); }

namespace {

// A change of selection brings the selected-block row and the idea button with this spring;
// becoming a drop target shows the placeholder with the targeting one.
constexpr Spring selectionSpring{0.3, 0.86};
constexpr Spring dropTargetSpring{0.5, 0.7};

} // namespace

void StoryBlockContainterView::setConfiguration(const Configuration& configuration)
{
    // Collapsing alone is not animated: the card shows only its header at once.
    const bool changed = configuration.isSelectedBlock != m_configuration.isSelectedBlock;
    // The selection has to be compared before this assignment, which overwrites the old value. A
    // change from unselected to selected animates; a new title or slide count alone does not.
    m_configuration = configuration;
    applyConfiguration(changed ? std::optional(selectionSpring) : std::nullopt);
}

// Sets every part from the stored configuration and the drop-target flag, so it can be called
// again at any time with the same result. The order matters for the body: it closes before its
// parts change and opens after them.
void StoryBlockContainterView::applyConfiguration(std::optional<Spring> spring)
{
    const Configuration& c = m_configuration;
    // Parts come and go with the change's spring once the container is on screen; those that
    // go fade as pictures in their place, taking no clicks.
    const std::optional<Curve> curve = spring && isVisible() ? std::optional(Curve::of(*spring)) : std::nullopt;
    // The cast holds because the constructor stores a TitleButton in this member and nothing here
    // replaces it.
    auto* title = static_cast<TitleButton*>(m_titleButton);
    if (title->title() != c.title)
        title->setTitle(c.title);
    // The name of the icon last drawn is kept as a dynamic property on the button, so the symbol
    // is made again only when the name differs.
    if (title->property("iconName").toString() != c.iconName) {
        title->setProperty("iconName", c.iconName);
        title->setSymbol(Icons::symbol(c.iconName, NamedColors::simpleForeground(), Icons::Weight::bold));
    }
    // The collapsed flag counts only for a block that can collapse: with isCollapsible false and
    // isCollapsed true, the body stays open.
    const bool collapsed = c.isCollapsible && c.isCollapsed;
    // The header row stays where it is, so its parts leave their pictures on the card.
    Transition::setShown(m_ideaButton, !c.isSelectedBlock, curve, m_card);
    // The chevron also gives way while a slide is held over the card, and returns when the drag
    // leaves or drops.
    Transition::setShown(m_chevronButton, c.isCollapsible && !m_isDropTarget, curve, m_card);
    m_chevronButton->setIcon(Icons::symbol(collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"),
                                           QColor(Qt::gray), Icons::Weight::bold));
    // Only this button is hidden, not its row; the Slide button next to it then takes the full
    // width, since both share the row by equal stretch.
    m_selectedJumpstart->setVisible(c.showsSelectedBlockJumpstart);
    m_connector->setVisible(c.hasConnector);

    // A body that closes goes as the picture it had; one that opens comes with its parts set.
    if (collapsed)
        m_bodyBox->setOpen(false, curve);
    // Visibility is read after the closing above and before the opening below, so the parts of a
    // body that is not on screen at this point switch at once.
    const std::optional<Curve> partsCurve = m_body->isVisible() ? curve : std::nullopt;
    m_bodyBox->change(partsCurve, [&] {
        // With no slides the empty row shows; with 2 slides in a selected, uncollapsed block the
        // selected row shows instead. While a slide is held over the card both give way to the
        // placeholder, and the thumbnails stay.
        Transition::setShown(m_emptyRow, c.slidesCount == 0 && !m_isDropTarget, partsCurve, m_bodyBox);
        m_thumbnails->setVisible(!collapsed);
        m_selectedRowCompression->setOpen(c.slidesCount >= 1 && c.isSelectedBlock && !c.isCollapsed && !m_isDropTarget,
                                          partsCurve);
        Transition::setShown(m_placeholder, m_isDropTarget, partsCurve, m_bodyBox);
    });
    if (!collapsed)
        m_bodyBox->setOpen(true, curve);
}

void StoryBlockContainterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill covers the card's geometry rather than the whole widget, which leaves the strip
    // around the connector clear.
    painter.fillPath(ContinuousCorners::roundedRect(m_card->geometry(), cornerRadius), NamedColors::detailBackground());
}

void StoryBlockContainterView::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the card's own background do nothing, and go no further up.
    QWidget::mousePressEvent(event);
}

// Opens the popover at whichever Slide button was clicked, or closes it if it is already open.
// Both buttons share the one popover, so a second click on either closes it.
void StoryBlockContainterView::toggleAddPopover(QWidget* anchor)
{
    if (showAddPopover()) {
        m_addPopover->close();
        return;
    }
    // A popover closed earlier may still be around. It is released here before the pointer moves
    // to the new one, or it would linger until its parent went.
    if (m_addPopover)
        m_addPopover->deleteLater();
    m_addPopover = new Popover(anchor);
    m_addPopover->setObjectName(QStringLiteral("addSlidePopover"));
    m_addPopover->setContent(new AddSlideView(m_viewModel.presentation().theme, [this](Slide slide) { addSlide(slide); }));
    m_addPopover->open();
}

void StoryBlockContainterView::addSlide(const Slide& slide)
{
    // The block id is read when a slide is chosen, not when the popover opened, so the slide goes
    // to the block the card stands for at that moment.
    m_viewModel.addSlide(m_configuration.blockId, slide);
    // Tested after the slide is added, so a popover that went away in the meantime is skipped.
    if (m_addPopover)
        m_addPopover->close();
}

void StoryBlockContainterView::toggleIdeaPopover()
{
    if (showIdeaPopover()) {
        m_ideaPopover->close();
        return;
    }
    if (m_ideaPopover)
        m_ideaPopover->deleteLater();
    m_ideaPopover = new Popover(m_ideaButton);
    m_ideaPopover->setObjectName(QStringLiteral("mainIdeaPopover"));
    // The popover gets the main idea as it is in the configuration now; the next opening builds a
    // new view with the value of that time.
    m_ideaPopover->setContent(new StoryBlockMainIdeaView(m_configuration.blockMainIdea));
    m_ideaPopover->open();
}

void StoryBlockContainterView::setDropTarget(bool target)
{
    // The flag is stored first because applyConfiguration reads it to choose between the action
    // rows and the placeholder.
    m_isDropTarget = target;
    applyConfiguration(dropTargetSpring);
}

void StoryBlockContainterView::requestCanvasJumpstart()
{
    // The message carries the document's id but not the block's, so whoever receives it has to
    // find the block from the document's own state.
    NotificationCenter::shared().post(Notifications::commandJumpstartWithDirector,
                                      {{Notifications::documentIdKey, QVariant::fromValue(m_viewModel.documentId())}});
    HapticFeedback::perform(HapticFeedback::Pattern::alignment);
}

void StoryBlockContainterView::startBlockGeneration()
{
    // The sheet doubles as the busy mark: while one exists a second generation cannot start from
    // this card, and closeLoadingSheet clears the mark.
    if (m_loadingSheet)
        return;
    m_loadingSheet = new LoadingSheet(QStringLiteral("The Director is creating your slides..."),
                                      {QStringLiteral("Analyzing your main idea..."), QStringLiteral("Crafting the narrative..."),
                                       QStringLiteral("Generating content..."), QStringLiteral("Finalizing slides...")},
                                      QStringLiteral("loadingImage3"), window());
    m_loadingSheet->setObjectName(QStringLiteral("jumpstartLoadingSheet"));
    // Blocks input to the sheet's own window while it is open, leaving other windows usable.
    m_loadingSheet->setWindowModality(Qt::WindowModal);
    m_loadingSheet->open();
    // Nothing holds or cancels the generation; it reaches this card and the view model only
    // while they exist.
    QPointer<StoryBlockContainterView> self(this);
    QPointer<PresentationViewModel> model(&m_viewModel);
    // Copied now, so giving the card another block during the wait does not redirect the result.
    const QUuid blockId = m_configuration.blockId;
    // The lambda is a plain function that passes its captures by value, so the coroutine keeps its
    // own copies in its frame and does not depend on the lambda afterwards.
    ErrorBoundary::spawn(&m_viewModel, QStringLiteral("Generate block slides"),
                         [self, model, blockId] { return generateBlockSlides(self, model, blockId); });
}

// Finds the block, checks that it has a main idea, asks the service for slides and puts them in
// place of the block's own. Each failure handled here goes through fail and returns before
// replaceSlides, so the block keeps its slides. It is static and reaches the card only through
// self, because the card can be destroyed while the request is pending.
QCoro::Task<> StoryBlockContainterView::generateBlockSlides(QPointer<StoryBlockContainterView> self,
                                                            QPointer<PresentationViewModel> model, QUuid blockId)
{
    // Captures self by reference to the coroutine's parameter, which lives in its frame and stays
    // valid across the wait. If the card is gone the failure passes silently; otherwise the sheet
    // closes before the alert opens.
    const auto fail = [&self](const QString& message) {
        if (!self)
            return;
        self->closeLoadingSheet();
        self->m_contentMasterErrorMessage = message;
        self->m_showContentMasterError = true;
        self->showGenerationError();
    };
    std::optional<StoryBlock> block;
    for (const StorySection& section : model->presentation().arc.sections) {
        for (const StoryBlock& candidate : section.blocks) {
            if (candidate.id == blockId) {
                // Kept as a copy, so edits to the presentation during the wait cannot leave it
                // dangling.
                block = candidate;
                break;
            }
        }
        // The break above leaves only the inner loop; this one stops the search through the
        // remaining sections.
        if (block)
            break;
    }
    if (!block) {
        fail(QStringLiteral("Could not find story block."));
        co_return;
    }
    // The check uses the idea found in the model, not the copy in the card's configuration, which
    // could be older.
    if (block->mainIdea.isEmpty()) {
        fail(QStringLiteral("Please add a main idea to this story block before generating slides."));
        co_return;
    }
    const PresentationViewModel::StoryBlockNeighbours neighbours = model->neighbouringStoryBlocks(blockId);
    // A local copy that lives in the coroutine's frame, so the request has one fixed state of the
    // presentation to work from while the user's document can change.
    const Presentation presentation = model->presentation();
    // An exception and an empty reply both end up in this text, so a single check after the try
    // block handles them.
    QString failure;
    QList<Slide> slides;
    try {
        auto generating = ContentMasterService::shared().generateSlides(*block, presentation, neighbours.previous,
                                                                        neighbours.next, model.data());
        // The card and the model may both disappear during this wait, so each pointer has to be
        // tested again before it is used below.
        slides = co_await std::move(generating);
        // An empty reply is no answer: the block keeps what it has.
        if (slides.isEmpty())
            failure = ContentMasterError::invalidResponse().message();
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception become a message; any other kind leaves the
        // coroutine.
        failure = ContentMasterError::describe(error);
    }
    if (!failure.isEmpty()) {
        fail(failure);
        co_return;
    }
    // The model is tested apart from the card: if the card was removed during the wait, the slides
    // are still stored.
    if (model)
        model->replaceSlides(blockId, slides);
    // The sheet closes with the slides already in place.
    if (self)
        self->closeLoadingSheet();
}

void StoryBlockContainterView::closeLoadingSheet()
{
    if (!m_loadingSheet)
        return;
    // Hiding takes the sheet off the screen at once, while deleteLater puts off its destruction
    // until the event loop runs. The pointer would stay set until then, so it is cleared by hand
    // to let a new generation start.
    m_loadingSheet->hide();
    m_loadingSheet->deleteLater();
    m_loadingSheet = nullptr;
}

void StoryBlockContainterView::showGenerationError()
{
    // The text is copied before the alert is started, so a later failure that overwrites the
    // member does not alter an alert already asked for.
    const QString message = m_contentMasterErrorMessage.value_or(QStringLiteral("An unknown error occurred while generating slides."));
    QPointer<StoryBlockContainterView> self(this);
    ErrorBoundary::spawn(this, QStringLiteral("Director error"), [self, message]() -> QCoro::Task<> {
        Alert alert;
        alert.window = self;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("Ziruzur Orezuz Error");
        alert.informativeText = message;
        alert.buttons = {QStringLiteral("OK")};
        auto asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
        // The message stays for the next failure to overwrite.
        if (self)
            self->m_showContentMasterError = false;
    });
}

} // namespace ovrin
