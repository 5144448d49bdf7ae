/*
 * Switches one canvas between the arc board and an inline drafting surface, each with its own
 * toolbar. Drafting shows only while it has been asked for and the arc has no sections; updateMode
 * compares that with what is on screen and swaps the widgets. Confirmed drafts and answers end in
 * a completion that writes the sections to the arc, closes the drafting and starts a reveal, which
 * tells the board what to show. Changes of the arc return through arcChanged, which offers or
 * withdraws drafting. Edited text is saved as it changes, and its last non-empty form is kept for
 * a completion that cannot be applied.
 */
#include "arc/ArcCanvasView.h"

#include "app/SheetManager.h"
#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasToolbar.h"
#include "arc/ArcDraftingToolbar.h"
#include "assistant/ArcDraftingContentView.h"
#include "assistant/ArcDraftingViewModel.h"
#include "canvas/BaseCanvasView.h"
#include "director/ArcDraftStorageService.h"
#include "editor/PresentationViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "platform/Prompter.h"
#include "ui/Motion.h"
#include "ui/Transition.h"
#include "ui/WidgetEffect.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace ovrin {

namespace {

constexpr double buttonBarHeight = 86;
constexpr double editorHorizontalPadding = 20;
constexpr double canvasTopPadding = 20;

// When drafting opens or closes, the view that comes in rises from 10 points below, growing
// from 99 % on a spring as it fades in; the one that goes fades out towards 101 % and 8 points
// up. The toolbar that comes in slides down from the top edge as it fades in; the one that
// goes fades out, shrinking to 98 %.
constexpr Spring contentSpring{0.42, 0.9};
constexpr double boardRemovalSeconds = 0.2;
constexpr double overlayRemovalSeconds = 0.18;
constexpr double toolbarSeconds = 0.2;

Presence incomingContent()
{
    Presence presence = Transition::faded();
    presence.scale = 0.99;
    presence.offset = QPointF(0, 10);
    return presence;
}

Presence outgoingContent()
{
    Presence presence = Transition::faded();
    presence.scale = 1.01;
    presence.offset = QPointF(0, -8);
    return presence;
}

Presence incomingToolbar()
{
    Presence presence = Transition::faded();
    presence.sizeOffset = QPointF(0, -1);
    return presence;
}

Presence outgoingToolbar()
{
    Presence presence = Transition::faded();
    presence.scale = 0.98;
    return presence;
}

// Highest first; not the declaration order.
const QList<PresentationPurpose> purposePriorityOrder = {
    PresentationPurpose::motivate, PresentationPurpose::educate,   PresentationPurpose::train,
    PresentationPurpose::persuade, PresentationPurpose::sell,      PresentationPurpose::pitchIdea,
    PresentationPurpose::update_Status, PresentationPurpose::entertain, PresentationPurpose::report,
    PresentationPurpose::raiseMoney, PresentationPurpose::recruit,  PresentationPurpose::other,
};

void castToolbarShadow(QWidget* toolbar)
{
    // The opacity works out at 30, since 0.12 times 255 is 30.6 and the conversion cuts the
    // fraction off. With no offset the shadow spreads evenly around the capsule.
    WidgetEffect::of(toolbar)->setShadow(QColor(0, 0, 0, int(0.12 * 255)), ArcCanvasView::capsuleHeight / 2, QPointF());
}

} // namespace

ArcCanvasView::ArcCanvasView(PresentationViewModel& presentationViewModel, SheetManager& sheetManager,
                             std::function<void(bool)> onInlineDraftingStateChange, QWidget* parent)
    : QWidget(parent)
    , m_presentationViewModel(presentationViewModel)
    , m_sheetManager(sheetManager)
    , m_onInlineDraftingStateChange(std::move(onInlineDraftingStateChange))
    , m_drafting(new ArcDraftingViewModel(this))
    , m_reveal(new ArcSectionReveal(presentationViewModel.clock(), this))
    , m_lastDraft(std::make_shared<QString>())
{
    setObjectName(QStringLiteral("arcCanvas"));

    m_toolbarSlot = new QWidget;
    auto* toolbars = new QGridLayout(m_toolbarSlot);
    toolbars->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new ArcCanvasToolbar(m_presentationViewModel, 4);
    m_draftingToolbar = new ArcDraftingToolbar([this] { cancelInlineDrafting(); });
    for (QWidget* toolbar : {static_cast<QWidget*>(m_toolbar), static_cast<QWidget*>(m_draftingToolbar)}) {
        castToolbarShadow(toolbar);
        // Both toolbars share one grid cell, so they lie on top of each other and can cross-fade
        // without moving their neighbours. The board and the drafting surface share a cell in the
        // same way.
        toolbars->addWidget(toolbar, 0, 0);
    }

    m_contentSlot = new QWidget;
    auto* contents = new QGridLayout(m_contentSlot);
    contents->setContentsMargins(0, 0, 0, 0);
    m_board = new ArcCanvasContentView(m_presentationViewModel, m_sheetManager, m_arcViewModel, configuration());
    contents->addWidget(m_board, 0, 0);

    m_canvas = new BaseCanvasView(m_toolbarSlot, m_contentSlot, configuration(), [](const CanvasLayout&) {});
    connect(m_canvas, &BaseCanvasView::canvasLayoutChanged, this, [this] {
        const QMarginsF& padding = configuration().canvasPadding;
        // The toolbar gets the canvas width less the padding on both sides: 900 with 20 on each
        // side leaves 860.
        m_toolbar->fitTo(int(m_canvas->width() - padding.left() - padding.right()));
        m_board->setCanvasLayout(m_canvas->canvasLayout());
        // The drafting surface exists only while drafting, so a new one gets the current layout in
        // updateMode instead.
        if (m_draftingContent)
            m_draftingContent->setCanvasLayout(m_canvas->canvasLayout());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);

    connect(m_reveal, &ArcSectionReveal::changed, this,
            [this] { m_board->setSectionReveal(m_reveal->isActive(), m_reveal->revealedSectionIDs()); });
    connect(m_drafting, &ArcDraftingViewModel::isSubmittingChanged, this,
            [this] { m_draftingToolbar->setDisabled(m_drafting->isSubmitting()); });
    connect(m_drafting, &ArcDraftingViewModel::showErrorChanged, this, &ArcCanvasView::showDraftingError);
    connect(&m_presentationViewModel, &PresentationViewModel::presentationChanged, this, &ArcCanvasView::arcChanged);
    NotificationCenter::shared().observe(Notifications::commandAddArcSection, this,
                                         [this](const QVariantMap& userInfo) { handleAddSectionCommand(userInfo); });

    // The starting point for arcChanged, which acts only when the arc goes from empty to filled or
    // back.
    m_arcWasEmpty = m_presentationViewModel.presentation().arc.sections.isEmpty();
    m_board->setOnWriteIdeasRequested(m_arcWasEmpty ? std::function<void()>([this] { beginInlineDrafting(); }) : nullptr);
    // The canvas is not visible yet during construction, so this sets the first state without any
    // animation.
    updateMode();
}

ArcCanvasView::~ArcCanvasView()
{
    // The reset comes while the board still exists, as a change signalled by the reveal is passed
    // on to it. The owner is then told that drafting is off, whether or not it was on, so it is
    // not left with the state of a canvas that is gone.
    m_reveal->reset();
    if (m_onInlineDraftingStateChange)
        m_onInlineDraftingStateChange(false);
}

QString ArcCanvasView::prompt(PresentationPurpose purpose)
{
    switch (purpose.value()) {
    case PresentationPurpose::motivate: return QString::fromLatin1(placeholderFallbackPrompt);
    case PresentationPurpose::educate: return QStringLiteral("What should feel clearer to them by the end?");
    case PresentationPurpose::train: return QStringLiteral("What should they be able to do on their own after this?");
    case PresentationPurpose::sell: return QStringLiteral("What do you want them ready to say yes to?");
    case PresentationPurpose::raiseMoney: return QStringLiteral("What belief would make them want to invest?");
    case PresentationPurpose::persuade: return QStringLiteral("What point of view do you want to shift?");
    case PresentationPurpose::entertain: return QStringLiteral("What moment or feeling should stay with them?");
    case PresentationPurpose::report: return QStringLiteral("What result or takeaway needs to land clearly?");
    case PresentationPurpose::pitchIdea: return QStringLiteral("What possibility do you want them excited to back?");
    case PresentationPurpose::recruit: return QStringLiteral("What would make them want to join you?");
    case PresentationPurpose::update_Status: return QStringLiteral("What do they need to understand clearly right now?");
    case PresentationPurpose::other: return QStringLiteral("Where do you want this story to land?");
    }
    // Reached only by a value outside the cases above; it gets the same text as motivate.
    return QString::fromLatin1(placeholderFallbackPrompt);
}

// Ranks the purposes by the priority list, drops duplicates and stops at two prompts. Report,
// sell, educate, sell are ranked educate, sell, sell, report, and give the prompts for educate and
// sell. Without purposes the fallback is the single entry, so the result is never empty.
QStringList ArcCanvasView::placeholderPrompts(const QList<PresentationPurpose>& purposes)
{
    QList<PresentationPurpose> ranked = purposes;
    std::stable_sort(ranked.begin(), ranked.end(), [](PresentationPurpose a, PresentationPurpose b) {
        // A purpose missing from the priority list has index -1 and would rank ahead of all
        // others, so a new purpose needs a place in that list.
        return purposePriorityOrder.indexOf(a) < purposePriorityOrder.indexOf(b);
    });
    QStringList prompts;
    QList<PresentationPurpose> seen;
    for (PresentationPurpose purpose : ranked) {
        if (seen.contains(purpose))
            continue;
        seen.append(purpose);
        prompts.append(prompt(purpose));
        if (prompts.size() == 2)
            break;
    }
    if (prompts.isEmpty())
        prompts.append(QString::fromLatin1(placeholderFallbackPrompt));
    return prompts;
}

// Both conditions count, because the flag can still be set for a moment after sections have
// arrived, until arcChanged clears it.
bool ArcCanvasView::showsInlineDrafting() const
{
    return m_isInlineDraftingActive && m_presentationViewModel.presentation().arc.sections.isEmpty();
}

void ArcCanvasView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show: an un-minimised window shows its widgets again.
    if (m_appeared)
        return;
    m_appeared = true;
    m_drafting->loadDraftIfNeeded(m_presentationViewModel.presentation().id);
    // Every change from here on is stored; the loaded text itself is not.
    connect(m_drafting, &ArcDraftingViewModel::draftTextChanged, this, &ArcCanvasView::draftTextChanged);
    // The loaded text did not pass through draftTextChanged, which was connected only after
    // loading, so the copy for a later restore is taken here.
    if (!m_drafting->draftText().isEmpty())
        *m_lastDraft = m_drafting->draftText();
    // Gives the owner a first report, since setInlineDraftingActive calls it only when the state
    // changes.
    if (m_onInlineDraftingStateChange)
        m_onInlineDraftingStateChange(m_isInlineDraftingActive);
}

void ArcCanvasView::beginInlineDrafting()
{
    // The arc may have gained sections since the callback was handed to the board, and drafting is
    // only for an empty one.
    if (!m_presentationViewModel.presentation().arc.sections.isEmpty())
        return;
    m_drafting->loadDraftIfNeeded(m_presentationViewModel.presentation().id);
    setInlineDraftingActive(true);
}

void ArcCanvasView::cancelInlineDrafting()
{
    if (!m_isInlineDraftingActive)
        return;
    // The view model outlives the drafting surface, so its step is put back before closing; the
    // next opening then starts from writing.
    m_drafting->returnToWriting();
    setInlineDraftingActive(false);
}

// The order matters: the reveal is prepared before the arc is written, and started only once the
// sections and their ids are in place. Writing the arc can already close the drafting through
// arcChanged, in which case the explicit call below finds nothing to change. The sections go into
// a new Arc, which replaces the old one as a whole.
void ArcCanvasView::applyDraftedArc(const QList<StorySection>& sections)
{
    m_reveal->prepare();
    Arc drafted;
    drafted.sections = sections;
    m_presentationViewModel.arcBinding().set(drafted);
    setInlineDraftingActive(false);
    QList<QUuid> ids;
    for (const StorySection& section : sections)
        ids.append(section.id);
    m_reveal->start(ids);
}

// Builds a callback that may run long after the request, even after the canvas is gone. It
// therefore holds a guarded pointer to the canvas, the presentation id as it was at the request,
// and a share in the last draft. As the string is shared and not copied, text typed after the
// request is seen as well.
std::function<void(QList<StorySection>)> ArcCanvasView::draftedArcCompletion()
{
    const QPointer<ArcCanvasView> self(this);
    const std::shared_ptr<QString> lastDraft = m_lastDraft;
    const QUuid presentationId = m_presentationViewModel.presentation().id;
    return [self, lastDraft, presentationId](const QList<StorySection>& sections) {
        // The arc is checked again at the end, as sections may have been added while the request
        // was running.
        if (self && self->m_presentationViewModel.presentation().arc.sections.isEmpty()) {
            self->applyDraftedArc(sections);
            return;
        }
        // The arc is no longer empty, or its canvas is gone: nothing is replaced, and the
        // draft, which completing has just cleared, is offered again for a later empty arc.
        if (lastDraft->isEmpty())
            return;
        // Needs only what the callback holds itself, so the draft is stored even without a canvas;
        // putting the text back on view needs the canvas.
        ArcDraftStorageService::shared().save(*lastDraft, presentationId);
        if (self)
            self->m_drafting->setDraftText(*lastDraft);
    };
}

ArcDraftingContentView::Actions ArcCanvasView::draftingActions()
{
    ArcDraftingContentView::Actions actions;
    actions.onFindMyArcTap = [this] { m_drafting->findMyArc(m_presentationViewModel); };
    actions.onGistConfirmed = [this] { m_drafting->confirmGist(); };
    actions.onReturnToWriting = [this] { m_drafting->returnToWriting(); };
    // A draft without questions completes here, so it takes the same completion.
    actions.onFlowConfirmed = [this] { m_drafting->confirmFlow(m_presentationViewModel, draftedArcCompletion()); };
    // The completion is built at the tap, not when the actions are made, so it takes the
    // presentation id of that moment.
    actions.onQuestionFlowSubmit = [this] {
        m_drafting->submitQuestionAnswers(m_presentationViewModel, draftedArcCompletion());
    };
    return actions;
}

// The owner hears only of real changes, and only after updateMode has swapped the widgets.
void ArcCanvasView::setInlineDraftingActive(bool active)
{
    if (m_isInlineDraftingActive == active)
        return;
    m_isInlineDraftingActive = active;
    updateMode();
    if (m_onInlineDraftingStateChange)
        m_onInlineDraftingStateChange(active);
}

// Can be called at any time: it works out the wanted mode afresh and animates only if that differs
// from the last one while the canvas is visible. Otherwise it sets the four widgets directly,
// which also repairs nothing but repeats the state they should have.
void ArcCanvasView::updateMode()
{
    const bool drafting = showsInlineDrafting();
    // Nothing moves before the canvas is on screen.
    const bool animated = drafting != m_showsDrafting && isVisible();
    m_showsDrafting = drafting;
    m_draftingToolbar->setDisabled(m_drafting->isSubmitting());
    if (drafting && !m_draftingContent) {
        m_draftingContent = new ArcDraftingContentView(
            *m_drafting, placeholderPrompts(m_presentationViewModel.presentation().purpose), draftingActions(),
            configuration(), buttonBarHeight, editorHorizontalPadding, canvasTopPadding);
        // Starts hidden, so that the transition below is what brings it in, and is raised above
        // the board, which may still be fading out in the same cell.
        m_draftingContent->hide();
        static_cast<QGridLayout*>(m_contentSlot->layout())->addWidget(m_draftingContent, 0, 0);
        m_draftingContent->setCanvasLayout(m_canvas->canvasLayout());
        m_draftingContent->raise();
    }
    QWidget* toolbarIn = drafting ? static_cast<QWidget*>(m_draftingToolbar) : m_toolbar;
    QWidget* toolbarOut = drafting ? static_cast<QWidget*>(m_toolbar) : m_draftingToolbar;
    QWidget* contentIn = drafting ? static_cast<QWidget*>(m_draftingContent) : m_board;
    // Null when no drafting surface has been made, as on the first call for an arc with sections.
    QWidget* contentOut = drafting ? static_cast<QWidget*>(m_board) : m_draftingContent.data();
    if (animated) {
        Transition::leave(toolbarOut, outgoingToolbar(), Curve::easeInOut(toolbarSeconds));
        Transition::enter(toolbarIn, incomingToolbar(), Curve::easeInOut(toolbarSeconds));
        if (contentOut)
            Transition::leave(contentOut, outgoingContent(),
                              Curve::easeInOut(drafting ? boardRemovalSeconds : overlayRemovalSeconds));
        Transition::enter(contentIn, incomingContent(), Curve::of(contentSpring));
    } else {
        Transition::setShown(toolbarOut, false, std::nullopt);
        Transition::setShown(toolbarIn, true, std::nullopt);
        Transition::setShown(contentOut, false, std::nullopt);
        Transition::setShown(contentIn, true, std::nullopt);
    }
    // The keys follow the surface that comes in: typing after "Write ideas" lands in it.
    if (drafting)
        m_draftingContent->focusStep();
    if (!drafting && m_draftingContent) {
        // It may be inside the click that closed it; its picture stays for the rest of the fade.
        m_draftingContent->deleteLater();
        // Cleared at once although the widget lives a little longer, so the next opening builds a
        // new surface with prompts for the purposes set by then.
        m_draftingContent = nullptr;
    }
}

// Called for every change of the presentation but acts only when emptiness flips. Going from one
// section to two does nothing; from none to one withdraws the drafting callback and closes open
// drafting; from one to none offers the callback again. Closing goes through
// setInlineDraftingActive, which calls updateMode itself and informs the owner.
void ArcCanvasView::arcChanged()
{
    const bool empty = m_presentationViewModel.presentation().arc.sections.isEmpty();
    if (empty == m_arcWasEmpty)
        return;
    m_arcWasEmpty = empty;
    m_board->setOnWriteIdeasRequested(empty ? std::function<void()>([this] { beginInlineDrafting(); }) : nullptr);
    // Sections arriving by any route (the add-section command, an undo) close the overlay.
    if (!empty && m_isInlineDraftingActive)
        setInlineDraftingActive(false);
    else
        updateMode();
}

// An empty text is saved like any other, but it does not replace the last draft. Completing clears
// the text, and the completion needs the words from before that if the arc cannot take the
// sections.
void ArcCanvasView::draftTextChanged()
{
    const QString& text = m_drafting->draftText();
    ArcDraftStorageService::shared().save(text, m_presentationViewModel.presentation().id);
    if (!text.isEmpty())
        *m_lastDraft = text;
}

void ArcCanvasView::showDraftingError()
{
    if (!m_drafting->showError())
        return;
    m_errorMessage = m_drafting->errorMessage();
    m_showError = true;
    // Lowered straight away so that a later error can raise it anew. The signal this sends comes
    // back to this method and stops at the check at the top, so the message is copied out
    // beforehand.
    m_drafting->setShowError(false);
    const QString message = m_errorMessage.value_or(QStringLiteral("Unknown error"));
    ErrorBoundary::spawn(this, QStringLiteral("Arc Processing Error"), [this, message] { return presentError(message); });
}

// The message is taken by value because the coroutine goes on after its caller has returned, when
// a reference could point to nothing. The canvas may close while the alert is up, so the flag is
// cleared only through the guarded pointer.
QCoro::Task<> ArcCanvasView::presentError(QString message)
{
    const QPointer<ArcCanvasView> self(this);
    Alert alert;
    alert.window = this;
    alert.style = Alert::Style::warning;
    alert.message = tr("Arc Processing Error");
    alert.informativeText = message;
    alert.buttons = {tr("OK")};
    auto asking = Prompter::shared().ask(alert);
    co_await std::move(asking);
    if (self)
        self->m_showError = false;
}

void ArcCanvasView::handleAddSectionCommand(const QVariantMap& userInfo)
{
    const std::optional<QUuid> id = Notifications::payloadValue<QUuid>(userInfo, Notifications::documentIdKey);
    // The notification reaches every canvas that observes it, so one without an id or for another
    // document is ignored here.
    if (!id || *id != m_presentationViewModel.documentId())
        return;
    const std::optional<StorySectionType> type =
        Notifications::payloadValue<StorySectionType>(userInfo, Notifications::sectionTypeKey);
    if (!type)
        return;
    const Binding<Arc> binding = m_presentationViewModel.arcBinding();
    // The section is added to a copy, and the arc changes only when the whole copy is written
    // back.
    Arc arc = binding.get();
    m_arcViewModel.addSection(arc.sections, *type);
    // Relies on addSection putting the new section at the end of the list.
    const QUuid added = arc.sections.last().id;
    binding.set(arc);
    // It comes into view with the keys on it, unless the edit was refused.
    const QList<StorySection> now = binding.get().sections;
    if (std::any_of(now.begin(), now.end(), [&](const StorySection& section) { return section.id == added; }))
        m_board->showAddedSection(added);
}

} // namespace ovrin
