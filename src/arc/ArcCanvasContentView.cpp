/*
 * Builds the arc board as a widget tree with two stacked pages, one for an arc without sections
 * and one that scrolls through a box per displayed section. The constructor wires it once; after
 * that a change of the presentation queues a refresh, which reads the arc, picks the page and
 * hands the section ids to a keyed list with callbacks that make and update boxes. A section named
 * through showAddedSection follows the same path, then gets the keys and a queued scroll. The tip
 * and the alert set the sheet manager's presenting mark before they open and clear it when they
 * end.
 */
#include "arc/ArcCanvasContentView.h"

#include "app/SheetManager.h"
#include "app/TipSheets.h"
#include "arc/ArcEmptyStateView.h"
#include "arc/FinalDropZone.h"
#include "arc/StorySectionBoxView.h"
#include "canvas/AutoLayoutCanvasCard.h"
#include "editor/PresentationViewModel.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "ui/FocusIndicator.h"
#include "ui/KeyedWidgetList.h"
#include "ui/Motion.h"
#include "ui/RoundedFill.h"
#include "ui/SoftScrollView.h"
#include "ui/VanishEffect.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace ovrin {

namespace {

constexpr int panelPadding = 10;
constexpr double panelRadius = 14;
constexpr int columnTopPadding = 16;
// Serves twice: as the height of the anchor under the final drop zone and as the space kept below
// an added box when it is scrolled into view.
constexpr int bottomAnchorHeight = 16;
constexpr int titleFontSize = 13;

// The label comes back without a parent; the layout it is added to gives it one. The colour goes
// into the palette, so it takes effect without a style sheet.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& colour)
{
    auto* shown = new QLabel(text);
    QFont font = shown->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    shown->setFont(font);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, colour);
    shown->setPalette(palette);
    return shown;
}

// A plain stand-in for the arc tip where the executable registers none (tests of the board).
QDialog* placeholderTip(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("arcTipSheet"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->setSpacing(14);
    layout->addWidget(label(QObject::tr("Start with the Arc"), 22, QFont::Bold, NamedColors::label()));
    auto* jumpIn = new QPushButton(QObject::tr("Jump In"));
    jumpIn->setObjectName(QStringLiteral("jumpInButton"));
    // As the default button it also answers the Return key, and accepting ends in the same
    // finished signal as dismissing.
    jumpIn->setDefault(true);
    QObject::connect(jumpIn, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(jumpIn, 0, Qt::AlignHCenter);
    return dialog;
}

} // namespace

ArcCanvasContentView::ArcCanvasContentView(PresentationViewModel& presentationViewModel, SheetManager& sheetManager,
                                           const ArcViewModel& arcViewModel, const CanvasConfiguration& config,
                                           QWidget* parent)
    : QWidget(parent)
    , m_presentationViewModel(presentationViewModel)
    , m_sheetManager(sheetManager)
    , m_arc(presentationViewModel.arcBinding())
    , m_arcViewModel(arcViewModel)
    , m_config(config)
{
    setObjectName(QStringLiteral("arcCanvasContent"));

    m_inner = new QWidget;
    auto* stack = new QVBoxLayout(m_inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_titleRow = new QWidget;
    auto* titleLayout = new QHBoxLayout(m_titleRow);
    // Only half of the right block padding goes into the margin, rounded to whole pixels: a
    // padding of 15 gives qRound(7.5), which is 8.
    titleLayout->setContentsMargins(0, 0, qRound(m_config.blockPadding.right() / 2), 0);
    titleLayout->addStretch(1);
    m_title = label(tr("Narrative Arc"), titleFontSize, QFont::Medium, NamedColors::gray());
    m_title->setObjectName(QStringLiteral("narrativeArcTitle"));
    titleLayout->addWidget(m_title, 0, Qt::AlignVCenter);
    stack->addWidget(m_titleRow);

    m_panelHolder = new QWidget;
    auto* holder = new QHBoxLayout(m_panelHolder);
    holder->setContentsMargins(panelPadding, 0, panelPadding, 0);
    // The grey rounded panel the board's main area lies on.
    QColor panelFill = NamedColors::gray();
    panelFill.setAlphaF(0.2);
    m_panel = new RoundedFill(panelFill, panelRadius);
    m_panel->setObjectName(QStringLiteral("arcBoardPanel"));
    holder->addWidget(m_panel);
    stack->addWidget(m_panelHolder);
    m_bottomGap = new QWidget;
    stack->addWidget(m_bottomGap);
    // Takes up whatever height is left over, so the three rows above keep the fixed heights that
    // setCanvasLayout gives them.
    stack->addStretch(1);

    // The order of the pages matters: refresh and showsEmptyState count on index 0 being the empty
    // page and index 1 the scroll area.
    m_pages = new QStackedLayout(m_panel);
    // Has to exist before the final drop zone and before the first refresh, since both pass it on.
    m_zones = new ArcDropZones(m_panel, m_arc, m_arcViewModel);

    m_emptyPage = new QWidget;
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setContentsMargins(0, columnTopPadding, 0, 0);
    m_pages->addWidget(m_emptyPage);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("arcScrollArea"));
    SoftScrollView::applyLook(m_scroll, {.transparent = true});
    auto* scrolled = new QWidget;
    auto* scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, columnTopPadding, 0, 0);
    scrolledLayout->setSpacing(0);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("arcColumn"));
    column->setMaximumWidth(arcMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_sections = new KeyedWidgetList(0);
    m_sections->setObjectName(QStringLiteral("arcSectionList"));
    // A removed section dissolves in its colour.
    m_sections->setRemovalHook([](QWidget* box, const QUuid&) {
        // The cast gives null for a widget of another type, which then leaves without the effect.
        if (auto* section = qobject_cast<StorySectionBoxView*>(box))
            VanishEffect::start(section, section->sectionColor());
    });
    columnLayout->addWidget(m_sections);
    m_finalZone = new FinalDropZone(*m_zones, arcMaxWidth);
    columnLayout->addWidget(m_finalZone);
    m_bottomAnchor = new QWidget;
    m_bottomAnchor->setObjectName(QStringLiteral("arc-bottom"));
    m_bottomAnchor->setFixedHeight(bottomAnchorHeight);
    columnLayout->addWidget(m_bottomAnchor);
    // Centred between stretches, not by an alignment: an aligned item gets its preferred width
    // but its height for the whole row's, too little where its texts wrap at the narrower one.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    // The huge stretch factor, 65536 against 1 on either side, gives the column practically the
    // whole width until it meets its maximum of 525. In a row 925 wide it stops at 525 and the
    // remaining 400 is split into 200 on each side; in a row 400 wide it fills nearly everything.
    centred->addWidget(column, 1 << 16);
    centred->addStretch(1);
    scrolledLayout->addLayout(centred);
    scrolledLayout->addStretch(1);
    m_scroll->setWidget(scrolled);
    // Must follow setWidget, because QScrollArea turns automatic background filling on for the
    // widget it is given, which would cover the grey panel.
    scrolled->setAutoFillBackground(false);
    // An added section is kept in view as the column grows around it; a wheel turned or a bar
    // moved by the person leaves the board where they put it.
    scrolled->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    // The bar emits actionTriggered for steps, pages and drags, but not for setValue, so the
    // board's own scrolling does not make it forget the added section.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_addedSection.reset(); });
    m_pages->addWidget(m_scroll);

    m_card = new AutoLayoutCanvasCard(m_config, NamedColors::simpleBackground(), m_inner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    // Without a measured canvas the card stays empty.
    m_inner->hide();

    m_scrollAnimation = new SpringAnimation(Spring{0.5, 0.7}, this);
    // Each step is rounded to the nearest pixel, and setValue clamps a value that lies past the
    // end of the bar's range.
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_scroll->verticalScrollBar()->setValue(int(std::lround(value.toDouble()))); });

    connect(&m_presentationViewModel, &PresentationViewModel::presentationChanged, this,
            &ArcCanvasContentView::scheduleRefresh);
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(shownArcTutorialKey))
            refreshTutorialPrompt();
    });
    NotificationCenter::shared().observe(Notifications::scrollArcToBottom, this,
                                         [this](const QVariantMap&) { scrollToBottom(); });
    // The flag starts as true, so it is corrected here even for an arc with sections, where
    // refresh would not look at the defaults.
    refreshTutorialPrompt();
    // Comes last, as it uses the pages, the list, the zones and the scrolled widget; it is called
    // directly so the board is filled when the constructor returns.
    refresh();
}

ArcCanvasContentView::~ArcCanvasContentView()
{
    // Leaving arc mode with the tip up: the sheet goes with the board, and so does the mark.
    if (m_tutorialSheet) {
        // The connection is cut first, so that finished cannot call back into a board being
        // destroyed. The presenting mark, which closeTutorialSheet would have cleared, is
        // therefore cleared by hand below. The sheet belongs to the window rather than the board,
        // so it needs its own deletion.
        m_tutorialSheet->disconnect(this);
        m_tutorialSheet->deleteLater();
        m_sheetManager.setPresenting(false);
    }
}

// The index kept with a section is its place in the whole arc, not in the result. For an arc A, B,
// C with only B and C revealed the result is 1 with B and 2 with C. Without an active reveal the
// set of ids is ignored.
QList<ArcCanvasContentView::DisplayedSection> ArcCanvasContentView::displayedSections(const Arc& arc, bool sectionRevealActive,
                                                                                     const QSet<QUuid>& revealedSectionIDs)
{
    QList<DisplayedSection> displayed;
    for (qsizetype i = 0; i < arc.sections.size(); ++i) {
        if (!sectionRevealActive || revealedSectionIDs.contains(arc.sections[i].id))
            displayed.append({i, arc.sections[i]});
    }
    return displayed;
}

// Last means last among the displayed: in an arc A, B, C with A and B revealed, B is the last box.
// An empty list has none.
bool ArcCanvasContentView::isLastBox(const QList<DisplayedSection>& displayed, const QUuid& sectionId)
{
    return !displayed.isEmpty() && displayed.last().section.id == sectionId;
}

// Refreshes at once instead of queueing, after both fields are stored, because refresh reads them
// to choose the boxes.
void ArcCanvasContentView::setSectionReveal(bool active, const QSet<QUuid>& revealedSectionIDs)
{
    m_sectionRevealActive = active;
    m_revealedSectionIDs = revealedSectionIDs;
    refresh();
}

// The callback is looked up at the moment of the tap, so replacing or clearing it also applies to
// an empty state that is already showing.
void ArcCanvasContentView::setOnWriteIdeasRequested(std::function<void()> callback)
{
    m_onWriteIdeasRequested = std::move(callback);
}

// Without a layout the content is hidden and the row heights stay as they were. With one, the
// title row takes the top margin, the panel the available height and the gap the bottom margin,
// each rounded to whole pixels. The layout is kept because an empty state made later takes its
// width from it.
void ArcCanvasContentView::setCanvasLayout(const std::optional<CanvasLayout>& layout)
{
    m_layout = layout;
    m_card->setCanvasLayout(layout);
    m_inner->setVisible(layout.has_value());
    if (!layout)
        return;
    m_titleRow->setFixedHeight(int(std::lround(layout->margins.top)));
    m_panelHolder->setFixedHeight(int(std::lround(layout->availableSize.height())));
    m_bottomGap->setFixedHeight(int(std::lround(layout->margins.bottom)));
    if (m_emptyState)
        m_emptyState->setAvailableWidth(layout->availableSize.width());
}

bool ArcCanvasContentView::showsEmptyState() const { return m_pages->currentIndex() == 0; }

void ArcCanvasContentView::scheduleRefresh()
{
    // Edits arrive from inside the board's own handlers (a drop, a keystroke): the rows are
    // brought up to date once those have returned.
    if (m_refreshScheduled)
        return;
    // Folds several edits in one turn of the event loop into a single refresh: three changes in a
    // row start one timer. The timer is bound to the board and does not fire once the board is
    // gone.
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void ArcCanvasContentView::refresh()
{
    // Cleared before the arc is read, so a change that arrives during the update queues another
    // refresh instead of being swallowed.
    m_refreshScheduled = false;
    const Arc arc = m_arc.get();
    // The whole arc decides: during a reveal with nothing shown yet, the column shows.
    m_pages->setCurrentIndex(arc.sections.isEmpty() ? 0 : 1);
    // The empty state lives while it is shown; a new one starts afresh.
    if (arc.sections.isEmpty() && !m_emptyState) {
        // The defaults are read again first, so the new empty state is constructed with the
        // current flag.
        refreshTutorialPrompt();
        // A width of 800 stands in until the canvas has been measured; setCanvasLayout then passes
        // the real one.
        m_emptyState = new ArcEmptyStateView(
            boardContext(), m_layout ? m_layout->availableSize.width() : 800, m_showsTutorialPrompt,
            [this] { writeIdeasTapped(); }, [this] { tutorialTapped(); });
        static_cast<QVBoxLayout*>(m_emptyPage->layout())->addWidget(m_emptyState, 1);
    } else if (!arc.sections.isEmpty() && m_emptyState) {
        // It may be inside the drop that filled the arc.
        m_emptyState->hide();
        m_emptyState->deleteLater();
        // The pointer would clear itself only when the deletion happens, later in the event loop.
        // Clearing it now makes emptyState null at once and lets a new empty state be made if the
        // arc empties before then.
        m_emptyState = nullptr;
    }
    const QList<DisplayedSection> displayed = displayedSections(arc, m_sectionRevealActive, m_revealedSectionIDs);
    QList<QUuid> ids;
    // Leads from an id to its place in the displayed list, which can differ from its arc index:
    // with A hidden and B and C shown, C is found at 1 while its index remains 2.
    QHash<QUuid, qsizetype> positions;
    for (qsizetype i = 0; i < displayed.size(); ++i) {
        ids.append(displayed[i].section.id);
        positions.insert(displayed[i].section.id, i);
    }
    m_sections->update(
        ids,
        [this, displayed, positions](const QUuid& id) {
            const DisplayedSection& pair = displayed[positions.value(id)];
            return makeSectionBox(pair, isLastBox(displayed, id));
        },
        [this, displayed, positions](QWidget* box, const QUuid& id) {
            updateSectionBox(box, displayed[positions.value(id)], isLastBox(displayed, id));
        },
        [this] { keysToAddedSection(); });
}

// Only notes the id, so the box need not exist yet, and a second call replaces the first. The
// refresh it asks for joins one already queued by the arc write.
void ArcCanvasContentView::showAddedSection(const QUuid& sectionId)
{
    m_addedSection = sectionId;
    m_addedTookKeys = false;
    scheduleRefresh();
}

// Hands over the keys once per added section. If the box is not there yet, for instance because a
// reveal still hides it, the request stays and the next update tries again. After that the flag
// keeps later updates from pulling the keys back from wherever the person has moved them.
void ArcCanvasContentView::keysToAddedSection()
{
    if (!m_addedSection || m_addedTookKeys)
        return;
    QWidget* box = m_sections->widget(*m_addedSection);
    if (!box)
        return;
    m_addedTookKeys = true;
    box->setFocus(FocusIndicator::keysUsedLast() ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
    revealAddedSoon();
}

void ArcCanvasContentView::revealAddedSoon()
{
    // The exchange returns the old value, so a burst of resizes leads to one scroll. The zero
    // timer lets pending layout work go first, as the box's position is only right after it.
    if (std::exchange(m_revealQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_revealQueued = false;
        QWidget* box = m_addedSection ? m_sections->widget(*m_addedSection) : nullptr;
        if (!box || !box->hasFocus()) {
            // A box that is gone or no longer has the keys ends the following for good, not only
            // for this turn.
            m_addedSection.reset();
            return;
        }
        // A spring still running towards the bottom would overwrite the new position with its next
        // value.
        m_scrollAnimation->stop();
        m_scroll->ensureWidgetVisible(box, 0, bottomAnchorHeight);
    });
}

// Only observes and passes each event on. A resize of the scrolled widget counts once the added
// box has had the keys, since before that there is nothing to keep in view.
bool ArcCanvasContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->widget() && event->type() == QEvent::Resize && m_addedTookKeys && m_addedSection)
        revealAddedSoon();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel)
        m_addedSection.reset();
    return QWidget::eventFilter(watched, event);
}

// The reveal flag reaches a box only here, when it is made; updateSectionBox passes just the
// section, its arc index and whether it is last.
QWidget* ArcCanvasContentView::makeSectionBox(const DisplayedSection& displayed, bool isLast)
{
    return new StorySectionBoxView(boardContext(), displayed.section, displayed.index, isLast, m_sectionRevealActive,
                                   arcMaxWidth);
}

void ArcCanvasContentView::updateSectionBox(QWidget* box, const DisplayedSection& displayed, bool isLast)
{
    // The cast holds because the rows of this list come from makeSectionBox alone.
    static_cast<StorySectionBoxView*>(box)->setSection(displayed.section, displayed.index, isLast);
}

ArcBoardContext ArcCanvasContentView::boardContext() const
{
    return ArcBoardContext{m_presentationViewModel, m_sheetManager, m_arcViewModel, m_zones, m_scroll->widget()};
}

// Acts only when the flag flips, so repeated calls are harmless and send no signal. The member is
// set before the signal, so a slot that asks showsTutorialPrompt gets the new value.
void ArcCanvasContentView::refreshTutorialPrompt()
{
    const bool shows = !Defaults::shared().boolValue(QString::fromLatin1(shownArcTutorialKey));
    if (shows == m_showsTutorialPrompt)
        return;
    m_showsTutorialPrompt = shows;
    if (m_emptyState)
        m_emptyState->setShowsTutorialPrompt(shows);
    Q_EMIT showsTutorialPromptChanged(shows);
}

// Does nothing on the empty page. The target is the bar's maximum at the time of the call, so
// growth of the column during the animation does not move it.
void ArcCanvasContentView::scrollToBottom()
{
    if (showsEmptyState())
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(double(bar->value()));
    m_scrollAnimation->setEndValue(double(bar->maximum()));
    m_scrollAnimation->start();
}

// A callback takes over completely, with neither the alert nor the presenting mark. Otherwise both
// marks are set before the task starts, and the task clears them when the alert has been answered.
void ArcCanvasContentView::writeIdeasTapped()
{
    if (m_onWriteIdeasRequested) {
        m_onWriteIdeasRequested();
        return;
    }
    m_sheetManager.setPresenting(true);
    m_isShowingIdeaDumpUnavailableAlert = true;
    ErrorBoundary::spawn(this, QStringLiteral("Coming next update"), [this] { return showIdeaDumpUnavailableAlert(); });
}

QCoro::Task<> ArcCanvasContentView::showIdeaDumpUnavailableAlert()
{
    // The board or the sheet manager may be destroyed while the alert is up, so after the wait
    // neither is touched except through these pointers. If only the board is gone, the presenting
    // mark is still cleared.
    const QPointer<ArcCanvasContentView> self(this);
    const QPointer<SheetManager> sheets(&m_sheetManager);
    auto asking = ArcEmptyStateView::askComingNextUpdate(this);
    co_await std::move(asking);
    if (self)
        self->m_isShowingIdeaDumpUnavailableAlert = false;
    if (sheets)
        sheets->setPresenting(false);
}

// A tap while a sheet exists is ignored. The sheet deletes itself on closing, which empties the
// guarded pointer and allows the next tap to make a new one.
void ArcCanvasContentView::tutorialTapped()
{
    if (m_tutorialSheet)
        return;
    m_sheetManager.setPresenting(true);
    m_isShowingTutorialSheet = true;
    const QString key = QString::fromLatin1(shownArcTutorialKey);
    m_tutorialSheet = TipSheets::make(key, window(), {}, tipBodyTextSize);
    const bool placeholder = !m_tutorialSheet;
    if (placeholder)
        m_tutorialSheet = placeholderTip(window());
    m_tutorialSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_tutorialSheet, &QDialog::finished, this, &ArcCanvasContentView::closeTutorialSheet);
    // Returns at once instead of waiting for the sheet to close, so the lines after it run while
    // the tip is up; the rest happens in closeTutorialSheet.
    m_tutorialSheet->open();
    // The registered tip marks itself when shown; the stand-in is marked the same way.
    if (placeholder)
        Defaults::shared().setBool(key, true);
}

// Runs however the sheet ends, as finished follows both accepting and rejecting.
void ArcCanvasContentView::closeTutorialSheet()
{
    m_isShowingTutorialSheet = false;
    m_sheetManager.setPresenting(false);
    refreshTutorialPrompt();
}

} // namespace ovrin
