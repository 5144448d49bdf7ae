/*
 * Shows the recent presentations as a grid of cards after two tiles, with a banner above, and
 * carries out what their clicks and menus ask. Showing the page or activating its window starts a
 * read; the result waits in m_loaded until showLoaded finds no card in use, then goes to the view
 * model, whose change signal runs updateCards. Opening a file runs as a coroutine that holds the
 * page by QPointer, since the page may be gone when it resumes. The banner goes its own way:
 * updateBanner picks it anew when the reminder status or the open documents change.
 */
#include "launcher/PresentationsView.h"

#include "app/OpenFailureAlert.h"
#include "app/WindowService.h"
#include "backend/RemindersManager.h"
#include "create/CreatePrefillManager.h"
#include "create/CreatePresentationFlow.h"
#include "document/DocumentCoordinator.h"
#include "launcher/BannerButton.h"
#include "launcher/LauncherScreens.h"
#include "launcher/PresentationGridItem.h"
#include "launcher/PresentationTile.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileReveal.h"
#include "platform/Log.h"
#include "platform/NamedColors.h"
#include "ui/AdaptiveGridLayout.h"
#include "ui/SoftScrollView.h"
#include "ui/TabOrder.h"
#include "ui/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QShowEvent>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

#include <qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace ovrin {

namespace {

using Items = QList<DocumentsViewModel::PresentationListItem>;

// The button has no parent yet; updateBanner's layout adopts it. Being a free function, it
// translates its text in QObject's context.
BannerButton* makeGetStartedCard()
{
    const QColor colour = NamedColors::wallPurpleHighlight();
    QColor fill = colour;
    fill.setAlphaF(0.2f);
    auto* card = new BannerButton({QStringLiteral("paint.bucket.classic"), QObject::tr("Not sure where to start?"), colour,
                                   QString(), QStringLiteral("arrow.up.right"), colour, fill,
                                   BannerButton::Shape::capsule});
    card->setObjectName(QStringLiteral("getStartedCard"));
    return card;
}

BannerButton* makeRemindersBanner()
{
    QColor dimmed = NamedColors::simpleForeground();
    dimmed.setAlphaF(0.6f);
    auto* banner = new BannerButton({QStringLiteral("music.microphone"), QObject::tr("You\u2019re talking soon"), dimmed,
                                     QObject::tr("Start preparing"), QStringLiteral("arrow.up.right"),
                                     NamedColors::accentColor(), NamedColors::groupedBackground(),
                                     BannerButton::Shape::roundedRect});
    banner->setObjectName(QStringLiteral("remindersBanner"));
    return banner;
}

} // namespace

PresentationsView::PresentationsView(DocumentToOpen documentToOpen, QWidget* parent)
    : QScrollArea(parent)
    , m_documentToOpen(std::move(documentToOpen))
    , m_viewModel(new DocumentsViewModel(this))
    , m_openPanel(MacOSAppDelegate::askDocumentPath)
    , m_showLoadedLater(new QTimer(this))
{
    setObjectName(QStringLiteral("presentationsView"));
    // Starting a running timer only restarts it, so several results arriving during one click lead
    // to one later try.
    m_showLoadedLater->setSingleShot(true);
    m_showLoadedLater->setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(m_showLoadedLater, &QTimer::timeout, this, &PresentationsView::showLoaded);
    SoftScrollView::applyLook(this, {.verticalBar = true, .transparent = true});
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_bannerHolder = new QWidget(content);
    m_bannerHolder->setObjectName(QStringLiteral("bannerArea"));
    auto* bannerLayout = new QVBoxLayout(m_bannerHolder);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_bannerHolder);

    auto* gridHolder = new QWidget(content);
    gridHolder->setObjectName(QStringLiteral("presentationsGrid"));
    m_grid = new AdaptiveGridLayout(minimumColumnWidth, maximumColumnWidth, 16, 20, gridHolder);
    // The platform's default padding around the grid.
    m_grid->setContentsMargins(16, 16, 16, 16);
    m_createTile = new PresentationTile(NamedColors::curtainRed(), QStringLiteral("plus.circle.fill"), tr("Create New"),
                                        gridHolder);
    m_createTile->setObjectName(QStringLiteral("createNewTile"));
    m_openTile = new PresentationTile(NamedColors::accentColor(), QStringLiteral("folder.badge.plus"), tr("Open File"),
                                      gridHolder);
    m_openTile->setObjectName(QStringLiteral("openFileTile"));
    // The tiles go in first and are never taken out, so cards added later come after them.
    m_grid->addWidget(m_createTile);
    m_grid->addWidget(m_openTile);
    column->addWidget(gridHolder);
    // Takes up the spare height, so the banner and the grid stay at the top of a tall page.
    column->addStretch(1);
    setWidget(content);
    // QScrollArea::setWidget turns this property on, so it has to be turned off after that call
    // for the page to stay transparent.
    content->setAutoFillBackground(false);

    connect(m_createTile, &QAbstractButton::clicked, this, &PresentationsView::createNew);
    connect(m_openTile, &QAbstractButton::clicked, this, &PresentationsView::openFile);
    connect(m_viewModel, &DocumentsViewModel::presentationsChanged, this, &PresentationsView::updateCards);
    connect(m_viewModel, &DocumentsViewModel::presentationsRead, this, [this](const Items& items) {
        // A newer result replaces one still waiting for a click to end, so only the latest list is
        // shown.
        m_loaded = items;
        showLoaded();
    });
    connect(&RemindersManager::shared(), &RemindersManager::statusResponseChanged, this,
            &PresentationsView::updateBanner);
    connect(&DocumentCoordinator::shared(), &DocumentCoordinator::openDocumentsChanged, this,
            &PresentationsView::updateBanner);
    // The signals above tell only of later changes; the state at the start is asked for here.
    updateBanner();
}

PresentationsView::~PresentationsView() = default;

void PresentationsView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // page was not chosen anew, so nothing is read for it.
    if (event->spontaneous())
        return;
    loadPresentations();
    // The banner is not touched here: it follows statusResponseChanged.
    ErrorBoundary::spawn(this, QStringLiteral("Reminder status"), [] { return RemindersManager::shared().fetchStatus(); });
}

bool PresentationsView::event(QEvent* event)
{
    // The launcher stays open behind the editors and the New Presentation window: its window
    // coming back to the front is the page being shown again, with what was made meanwhile.
    // A window hands its activation down to the widgets it holds as this event alone.
    // A page not shown (another section chosen) reads its list when it is shown.
    if (event->type() == QEvent::WindowActivate && isVisible())
        loadPresentations();
    return QScrollArea::event(event);
}

void PresentationsView::loadPresentations()
{
    m_viewModel->readPresentations();
}

// Runs on each result and again when the timer fires; while a card stays pressed it keeps putting
// itself off by one double-click interval.
void PresentationsView::showLoaded()
{
    // A click or double-click on a card ends on the cards it began on: a card added before it
    // would move it from under the pointer, and the press would end on another or on none.
    if (cardInUse()) {
        m_showLoadedLater->start();
        return;
    }
    // The timer can fire after a newer result was shown directly, which leaves nothing to show.
    if (!m_loaded)
        return;
    // m_loaded is emptied before the list is handed over, so a timer still running cannot show the
    // same list twice.
    m_viewModel->setPresentations(*std::exchange(m_loaded, std::nullopt));
    Q_EMIT presentationsLoaded();
}

// True while a card is pressed and for one double-click interval after a release. With an interval
// of 400 ms, a release 150 ms ago still counts and one 450 ms ago does not.
bool PresentationsView::cardInUse() const
{
    // Not valid until a card has been released for the first time.
    if (m_sinceCardReleased.isValid()
        && m_sinceCardReleased.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval())
        return true;
    return std::any_of(m_cards.cbegin(), m_cards.cend(), [](const PresentationGridItem* card) { return card->isDown(); });
}

// Brings the cards in line with the view model's list. With cards A, B, C and a list D, A, C, a
// card is made for D, A and C are kept, and B, left over in previous, is dropped.
void PresentationsView::updateCards()
{
    // Cards are kept by file: an unchanged one stays the very widget it was, in its place.
    QHash<QUrl, PresentationGridItem*> previous;
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        previous.insert(m_cardFiles.at(i), m_cards.at(i));
    QList<PresentationGridItem*> cards;
    QList<QUrl> files;
    for (const DocumentsViewModel::PresentationListItem& item : m_viewModel->presentations()) {
        // take gives a null pointer for a file without a card, and removes the others, so that
        // what remains in previous has left the list.
        PresentationGridItem* card = previous.take(item.fileURL);
        if (card)
            card->setContent(item.title, item.thumbnailImage);
        else
            card = makeCard(item);
        cards.append(card);
        files.append(item.fileURL);
    }
    for (PresentationGridItem* gone : std::as_const(previous)) {
        m_grid->removeWidget(gone);
        gone->hide();
        // Hidden at once because deletion waits for the event loop; until then the card would
        // still be drawn in its old place.
        gone->deleteLater();
    }
    // This compares pointers: a new title or thumbnail alone leaves the same widgets in the same
    // order, and the layout is left as it is.
    if (cards != m_cards) {
        // The grid follows the list's order: after the two tiles, its cards are laid again.
        for (PresentationGridItem* card : std::as_const(cards))
            m_grid->removeWidget(card);
        for (PresentationGridItem* card : std::as_const(cards)) {
            m_grid->addWidget(card);
            // A widget made under a parent already on screen starts hidden; for a kept card this
            // changes nothing.
            card->show();
        }
    }
    // Both lists share their indexes with the view model's presentations, which makeCardMenu
    // relies on.
    m_cards = cards;
    m_cardFiles = files;
    // Cards made later are reached where they show: after the two tiles, in the grid's order.
    QList<QWidget*> grid{m_createTile, m_openTile};
    grid.append(QList<QWidget*>(cards.cbegin(), cards.cend()));
    TabOrder::follow(m_grid->parentWidget(), grid);
}

PresentationGridItem* PresentationsView::makeCard(const DocumentsViewModel::PresentationListItem& item)
{
    auto* card = new PresentationGridItem(item.title, item.thumbnailImage, m_grid->parentWidget());
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    // The address can be fixed for the card's life because updateCards reuses a card only for the
    // same file.
    connect(card, &QAbstractButton::clicked, this, [this, url = item.fileURL] { open(url); });
    // QAbstractButton emits released before clicked, so the clock already runs when open starts
    // for the same click, and openPresentation can wait for it.
    connect(card, &QAbstractButton::released, this, [this] { m_sinceCardReleased.start(); });
    connect(card, &QWidget::customContextMenuRequested, this, [this, card](const QPoint& at) {
        // The index is looked up when the menu is asked for, as the card may have moved since it
        // was made.
        QMenu* menu = makeCardMenu(int(m_cards.indexOf(card)));
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(card->mapToGlobal(at));
    });
    return card;
}

QMenu* PresentationsView::makeCardMenu(int index)
{
    // The menu's actions keep the file, not the index: the list may be replaced while the menu is
    // open. An index out of range gives an empty address.
    const QUrl url = m_viewModel->presentations().value(index).fileURL;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("presentationCardMenu"));
    connect(menu->addAction(tr("Open")), &QAction::triggered, this, [this, url] { open(url); });
    connect(menu->addAction(tr("Show in File Manager")), &QAction::triggered, this, [this, url] { reveal(url); });
    menu->addSeparator();
    connect(menu->addAction(tr("Remove from Recents")), &QAction::triggered, this,
            [this, url] { removeFromRecents(url); });
    return menu;
}

void PresentationsView::open(const QUrl& url)
{
    QPointer<PresentationsView> self(this);
    // The address is captured by value, as the reference passed in can belong to a card or menu
    // deleted while the file opens.
    ErrorBoundary::spawn(this, QStringLiteral("Open presentation"), [self, url]() -> QCoro::Task<> {
        if (self)
            co_await self->openPresentation(url);
    });
}

// Opens the file, waits in steps of 20 ms until the click is over, then shows the editor. A
// failure is logged and told in an alert here and goes no further, so callers need not handle it.
// The address is taken by value to live in the coroutine's frame.
QCoro::Task<> PresentationsView::openPresentation(QUrl url)
{
    // After the first co_await the page may have been destroyed, so from there on it is reached
    // only through this pointer.
    QPointer<PresentationsView> self(this);
    // The view model lives with the page; the coordinator's document outlives both.
    PresentationDocument::Pointer document;
    try {
        QCoro::Task<PresentationDocument::Pointer> opening = m_viewModel->openPresentation(url);
        document = co_await std::move(opening);
    } catch (...) {
        qCInfo(logLauncher).noquote() << QStringLiteral("Failed to open presentation: ") + ErrorBoundary::textOf(std::current_exception());
        // The alert hangs on the application, not on the page, which may be gone by now.
        alertOpenFailure(qApp, url, std::current_exception());
        co_return;
    }
    // Reached only once the document was opened, so a failed try does not count as the first.
    RemindersManager::shared().markFirstDocumentOpened();
    // The editor comes forward once the click that opened it is over: the rest of a double-click
    // reaching the launcher after the editor showed would have the window manager bring the
    // launcher back in front of it, with the keys.
    while (self && self->cardInUse())
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    // Done even if the page has gone meanwhile: the document was asked for and needs nothing of
    // the page.
    if (WindowService* windows = WindowService::shared())
        windows->openEditorWindow(document);
    if (self)
        self->updateBanner();
}

void PresentationsView::removeFromRecents(const QUrl& url)
{
    // Removed before the reload, which reads the list as it is in memory. The card itself goes
    // when that read's result is shown.
    RecentFilesManager::shared().removeRecentFile(url);
    loadPresentations();
}

void PresentationsView::reveal(const QUrl& url)
{
    const QString path = url.toLocalFile();
    // Only the path is captured, so the task does not depend on the page.
    ErrorBoundary::spawn(this, QStringLiteral("Show in File Manager"), [path] { return FileReveal::revealOrTell(path); });
}

// Uses the window service's window where there is a service, else a sheet over this page.
void PresentationsView::createNew()
{
    if (WindowService* windows = WindowService::shared()) {
        windows->showNewPresentationWindow();
        return;
    }
    // A sheet already open is left as it is, with what was entered, rather than covered by a
    // second.
    if (m_createSheet)
        return;
    m_createSheet = makeSheet(new CreatePresentationFlow, QStringLiteral("createPresentationSheet"));
    m_createSheet->open();
}

void PresentationsView::openFile()
{
    // One file picker at a time: further clicks are ignored until the first has answered.
    if (m_showingOpenPicker)
        return;
    m_showingOpenPicker = true;
    QPointer<PresentationsView> self(this);
    ErrorBoundary::spawn(this, QStringLiteral("Open File"), [self]() -> QCoro::Task<> {
        QCoro::Task<std::optional<QString>> asking = self->m_openPanel(self->window());
        const std::optional<QString> path = co_await std::move(asking);
        if (!self)
            co_return;
        // Cleared before the file is opened, so another can be picked while a slow one still
        // loads.
        self->m_showingOpenPicker = false;
        // Without a path nothing was chosen, and the task just ends.
        if (path)
            co_await self->openPresentation(QUrl::fromLocalFile(*path));
    });
}

void PresentationsView::startPreparing()
{
    ErrorBoundary::spawn(this, QStringLiteral("Dismiss banner"), [] { return RemindersManager::shared().dismissBanner(); });
    const std::optional<ReminderStatusResponse>& status = RemindersManager::shared().statusResponse();
    // Set before createNew, so the topic is in place when the window or sheet comes up. Without a
    // status the title is std::nullopt.
    CreatePrefillManager::shared().setTitle(status ? status->topic : std::nullopt);
    createNew();
}

// A click while the sheet is open closes it; otherwise a new one is made.
void PresentationsView::toggleGetStartedSheet()
{
    if (m_getStartedSheet) {
        m_getStartedSheet->close();
        return;
    }
    QPointer<PresentationsView> self(this);
    // The topic is made before its sheet, so the callback looks the sheet up when called; by then
    // the page or the sheet may be gone.
    QWidget* topic = LauncherScreens::getStartedTopic([self] {
        if (self && self->m_getStartedSheet)
            self->m_getStartedSheet->close();
    });
    m_getStartedSheet = makeSheet(topic, QStringLiteral("getStartedSheet"));
    m_getStartedSheet->open();
}

// The sheet takes over content and deletes itself, with content, on closing. It blocks only the
// window it belongs to; the caller opens it.
QDialog* PresentationsView::makeSheet(QWidget* content, const QString& name)
{
    auto* sheet = new QDialog(this);
    sheet->setObjectName(name);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Comes after the content is in the layout, since the size hint is worked out from it.
    WindowPlacement::fitOver(sheet, sheet->sizeHint());
    return sheet;
}

void PresentationsView::updateBanner()
{
    const std::optional<bool> show = RemindersManager::shared().shouldShowBanner();
    // No value means it is not known yet and no banner shows; true gives the reminders banner,
    // false the get-started card.
    const Banner banner = !show ? Banner::none : *show ? Banner::reminders : Banner::getStarted;
    // Returns only if the kind is unchanged and the button agrees with it. A kind other than none
    // with no button yet, as can be on the first call, goes on and makes one.
    if (banner == m_banner && (banner == Banner::none) == (m_bannerButton == nullptr))
        return;
    m_banner = banner;
    // The get-started sheet belongs to its card.
    if (banner != Banner::getStarted && m_getStartedSheet)
        m_getStartedSheet->close();
    if (m_bannerButton) {
        m_bannerButton->hide();
        // Deleted later, not here, as this can run while the button's own click is still being
        // handled.
        m_bannerButton->deleteLater();
        m_bannerButton = nullptr;
    }
    if (banner == Banner::getStarted) {
        m_bannerButton = makeGetStartedCard();
        connect(m_bannerButton, &QAbstractButton::clicked, this, &PresentationsView::toggleGetStartedSheet);
    } else if (banner == Banner::reminders) {
        m_bannerButton = makeRemindersBanner();
        connect(m_bannerButton, &QAbstractButton::clicked, this, &PresentationsView::startPreparing);
    }
    if (m_bannerButton) {
        m_bannerHolder->layout()->addWidget(m_bannerButton);
        // Made after the cards, it is reached before them, where it shows.
        TabOrder::follow(m_bannerHolder, {m_bannerButton});
    }
    // A hidden holder takes no room in the column, and the spacing after it goes too.
    m_bannerHolder->setVisible(m_bannerButton != nullptr);
}

void PresentationsView::documentToOpenChanged()
{
    // Only a value that is set is cleared; should the clearing lead back here, nothing is set
    // again.
    if (m_documentToOpen.get())
        m_documentToOpen.set(std::nullopt);
}

} // namespace ovrin
