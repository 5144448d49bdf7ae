/*
 * Makes the application's actions once, groups them into menus and keeps their enabled states in
 * step with the coordinator. Each command passes through addItem, so actions() can give them all
 * to a window without a bar. Insert and Play are kept as lists of items until menusFor makes menus
 * of them for an editor's bar. The recent list is filled twice, first from what is known and again
 * when a look at the files finds something else.
 */
#include "app/OvrinCommands.h"

#include "app/CheckForUpdatesViewModel.h"
#include "app/CommandCoordinator.h"
#include "app/EditCommands.h"
#include "app/MenuController.h"
#include "app/SettingsWindow.h"
#include "app/WindowCloseDelegate.h"
#include "app/WindowService.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Icons.h"
#include "platform/RecentDocuments.h"
#include "platform/Text.h"
#include "platform/Updater.h"
#include "ui/ShownAsIs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace ovrin {

namespace {

// giveFeedback stores this as the selected tab before it opens the settings, so it must agree with
// the numbering the settings window uses.
constexpr int feedbackTab = 3;

// The commands whose letter items the slide canvases take (the last made, while it lives), and
// those canvases.
QPointer<OvrinCommands> letterItemsOwner;
QList<QPointer<QWidget>>& letterCanvases()
{
    // Destroyed canvases leave null pointers behind. They are dropped on each call, so callers can
    // use every entry without a check.
    static QList<QPointer<QWidget>> canvases;
    canvases.removeAll(nullptr);
    return canvases;
}

// The window service's operation, when there is a service.
void askService(void (WindowService::*operation)())
{
    if (WindowService* service = WindowService::shared())
        (service->*operation)();
}

} // namespace

OvrinCommands::OvrinCommands(CommandCoordinator& coordinator, Updater& updater, QObject* parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_updates(new CheckForUpdatesViewModel(updater, this))
    , m_recentLooks(
          this, QStringLiteral("Recent Presentations"),
          [](const QList<RecentLook>&) {
              // The list is copied into the returned function, which then works on its own copy
              // and touches no member of this object.
              return [urls = RecentDocuments::recentDocumentURLs()] {
                  RecentFound found;
                  for (const QUrl& url : urls)
                      found.insert(url, recentPresentationURL(url));
                  return found;
              };
          },
          [this](RecentFound found, const QList<RecentLook>&) {
              // The old results are kept for the comparison, so the menu is cleared and filled
              // again only when something changed, not under the user's pointer after every look.
              const RecentFound before = std::exchange(m_recentFound, std::move(found));
              if (m_recentFound != before)
                  fillRecentMenu();
              // Said once no other look follows.
              if (m_recentLooks.pending().isEmpty())
                  Q_EMIT recentPresentationsFound();
          },
          // A look asked for while one runs follows it, with the list as it is then.
          [](const RecentLook&, const RecentLook&) { return true; })
{
    // The order of these calls is the order of the menus in a bar, and Help must come last because
    // menusFor inserts before the last menu. All of them must run before update(), which uses the
    // actions they make.
    buildAppMenu();
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildInsertMenu();
    buildPlayMenu();
    buildHelpMenu();
    // Whichever of these states changes, update() works out all the enabled states afresh, so the
    // order in which the signals arrive does not matter.
    for (auto signal : {&CommandCoordinator::focusedWindowTypeChanged, &CommandCoordinator::focusedDocumentIdChanged,
                        &CommandCoordinator::editorModeChanged, &CommandCoordinator::canUndoChanged,
                        &CommandCoordinator::canRedoChanged, &CommandCoordinator::arcHasBlocksChanged,
                        &CommandCoordinator::isInlineArcDraftingActiveChanged})
        connect(&coordinator, signal, this, &OvrinCommands::update);
    connect(m_updates, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, m_checkForUpdates, &QAction::setEnabled);
    // The signal tells only of later changes, so the present state is read once by hand.
    m_checkForUpdates->setEnabled(m_updates->canCheckForUpdates());
    update();
    rebuildRecentMenu();
    // The canvases take these letter items in place of any others'.
    for (const QPointer<QWidget>& canvas : letterCanvases()) {
        // Both sets use the same letters, and a canvas holding both would find each key ambiguous.
        // The former owner's items are therefore taken away before these are added.
        if (letterItemsOwner)
            for (QAction* item : std::as_const(letterItemsOwner->m_letterItems))
                canvas->removeAction(item);
        canvas->addActions(m_letterItems);
    }
    // Set only after the loop, which still needs the former owner to know what to remove.
    letterItemsOwner = this;
}

void OvrinCommands::giveLetterItemsTo(QWidget* canvas)
{
    // The canvas is remembered even when no commands exist yet. The constructor of the next
    // OvrinCommands then gives it the items.
    letterCanvases().append(canvas);
    if (letterItemsOwner)
        canvas->addActions(letterItemsOwner->m_letterItems);
}

OvrinCommands::~OvrinCommands()
{
    // These menus were made without a parent, so they are deleted here. The Insert and Play menus
    // are not among them, as they belong to the bars they were made for.
    qDeleteAll(m_menus);
    // The Section menu has no parent either and is not in m_menus, since Insert menus show it only
    // through its menuAction().
    delete m_sectionMenu;
}

QList<QMenu*> OvrinCommands::menusFor(WindowType kind, QWidget* owner) const
{
    // A copy, so that the inserts below leave m_menus without any editor's own menus.
    QList<QMenu*> menus = m_menus;
    if (kind == WindowType::document) {
        // Before Help, the last.
        menus.insert(menus.size() - 1, makeMenu(QStringLiteral("insertMenu"), QStringLiteral("&Insert"), m_insertItems, owner));
        // With five shared menus, Insert went in at index 4. There are now six, so Play goes in at
        // 5 and the bar reads Ovrin, File, Edit, View, Insert, Play, Help.
        menus.insert(menus.size() - 1, makeMenu(QStringLiteral("playMenu"), QStringLiteral("&Play"), m_playItems, owner));
    }
    return menus;
}

QMenu* OvrinCommands::makeMenu(const QString& name, const QString& title, const QList<QAction*>& items, QWidget* owner)
{
    // The owner deletes the menu, but not its items: addAction with an existing action does not
    // take ownership, so each editor's menu can show the same ones.
    auto* menu = new QMenu(title, owner);
    menu->setObjectName(name);
    for (QAction* item : items) {
        // A null entry in the list stands for a separator.
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
    return menu;
}

QList<QAction*> OvrinCommands::actions() const
{
    // This includes the Insert and Play items, which are in no shared menu, and the items of the
    // Export and Section submenus. Separators, submenu titles and the recent entries are not made
    // by addItem and so are left out.
    return m_items;
}

QAction* OvrinCommands::addItem(QMenu* menu, const QString& name, const QString& title, const QString& symbol,
                                const QKeySequence& shortcut)
{
    // The parent is this object rather than the menu, so an item outlives any editor's menu that
    // shows it.
    auto* action = new QAction(title, this);
    action->setObjectName(name);
    if (!symbol.isEmpty())
        action->setIcon(Icons::symbol(symbol));
    action->setShortcut(shortcut);
    // Items of no menu yet go into each editor's own menus.
    if (menu)
        menu->addAction(action);
    m_items.append(action);
    return action;
}

QMenu* OvrinCommands::addMenu(const QString& name, const QString& title)
{
    // No parent is given because several bars show the menu and none of them may delete it. The
    // destructor does that through m_menus.
    auto* menu = new QMenu(title);
    menu->setObjectName(name);
    m_menus.append(menu);
    return menu;
}

void OvrinCommands::buildAppMenu()
{
    QMenu* menu = addMenu(QStringLiteral("ovrinMenu"), QStringLiteral("&Ovrin"));
    m_checkForUpdates = addItem(menu, QStringLiteral("checkForUpdatesItem"), QStringLiteral("Check for Updates\u2026"),
                                QStringLiteral("square.and.arrow.down"));
    connect(m_checkForUpdates, &QAction::triggered, this, [this] { m_updates->updater().checkForUpdates(); });
    menu->addSeparator();
    connect(addItem(menu, QStringLiteral("settingsItem"), QStringLiteral("Settings\u2026"), {},
                    QKeySequence(Qt::CTRL | Qt::Key_Comma)),
            &QAction::triggered, this, [] { askService(&WindowService::openSettings); });
    menu->addSeparator();
    QAction* quit = addItem(menu, QStringLiteral("quitItem"), QStringLiteral("Quit Ovrin"), {}, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [] { askService(&WindowService::terminate); });
    // A window that has no menu bar, such as a sheet, would otherwise not answer Ctrl+Q while it
    // has the focus.
    MenuController::giveToFocusedWindows(quit);
}

void OvrinCommands::buildFileMenu()
{
    QMenu* menu = addMenu(QStringLiteral("fileMenu"), QStringLiteral("&File"));
    // New and Open call static functions of the coordinator. They need no focused document, and
    // update() leaves them enabled.
    connect(addItem(menu, QStringLiteral("newPresentationItem"), QStringLiteral("New Presentation"),
                    QStringLiteral("plus"), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &CommandCoordinator::newPresentation);
    connect(addItem(menu, QStringLiteral("openItem"), QStringLiteral("Open..."), QStringLiteral("arrow.up.right"),
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &CommandCoordinator::openDocument);
    m_recentMenu = menu->addMenu(Icons::symbol(QStringLiteral("clock")), QStringLiteral("Recent Presentations"));
    m_recentMenu->setObjectName(QStringLiteral("recentPresentationsMenu"));
    // The list is brought up to date at each opening, so nothing here has to follow changes to the
    // recent documents while the menu is closed.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &OvrinCommands::rebuildRecentMenu);
    menu->addSeparator();
    m_save = addItem(menu, QStringLiteral("saveItem"), QStringLiteral("Save"), QStringLiteral("checkmark"),
                     QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_save, &QAction::triggered, &m_coordinator, &CommandCoordinator::save);
    m_exportMenu = menu->addMenu(Icons::symbol(QStringLiteral("square.and.arrow.up")), QStringLiteral("Export"));
    m_exportMenu->setObjectName(QStringLiteral("exportMenu"));
    connect(addItem(m_exportMenu, QStringLiteral("exportPDFItem"), QStringLiteral("PDF")), &QAction::triggered,
            &m_coordinator, &CommandCoordinator::exportPDF);
    connect(addItem(m_exportMenu, QStringLiteral("exportPowerPointItem"), QStringLiteral("PowerPoint")),
            &QAction::triggered, &m_coordinator, &CommandCoordinator::exportPowerPoint);
    // The desktop's own item, with the desktop's keys for it; Ctrl+W first, the one its menus show.
    menu->addSeparator();
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    // Removed before it is put in front, so it is not listed twice. Bindings of Ctrl+F4 and
    // Ctrl+W, for example, become Ctrl+W and Ctrl+F4.
    closeKeys.removeAll(ctrlW);
    closeKeys.prepend(ctrlW);
    QAction* closeWindow = addItem(menu, QStringLiteral("closeWindowItem"), QStringLiteral("Close Window"));
    closeWindow->setShortcuts(closeKeys);
    connect(closeWindow, &QAction::triggered, this, &OvrinCommands::closeActiveWindow);
}

void OvrinCommands::closeActiveWindow()
{
    // A popover stands for the window it belongs to.
    QWidget* window = QApplication::activeWindow();
    // The loop climbs through nested tool windows until it meets a window of another type. A tool
    // window without a parent stands for itself and is the one closed.
    while (window && window->windowType() == Qt::Tool && window->parentWidget())
        window = window->parentWidget()->window();
    if (window)
        WindowCloseDelegate::closeAsTheUser(window);
}

void OvrinCommands::buildEditMenu()
{
    QMenu* menu = addMenu(QStringLiteral("editMenu"), QStringLiteral("&Edit"));
    m_undo = addItem(menu, QStringLiteral("undoItem"), QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"),
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(m_undo, &QAction::triggered, &m_coordinator, &CommandCoordinator::undo);
    m_redo = addItem(menu, QStringLiteral("redoItem"), QStringLiteral("Redo"), QStringLiteral("arrow.uturn.forward"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(m_redo, &QAction::triggered, &m_coordinator, &CommandCoordinator::redo);
    menu->addSeparator();
    // Filled in by the loop below. EditCommands::menuItems must hold an entry for paste, because
    // offerPaste and its connections use this pointer unchecked.
    QAction* paste = nullptr;
    for (const EditCommands::MenuItem& item : EditCommands::menuItems) {
        QAction* action = addItem(menu, QString::fromLatin1(item.name), QString::fromLatin1(item.title), {}, QKeySequence(item.key));
        connect(action, &QAction::triggered, this, [operation = item.operation] { EditCommands::sendToFocusWidget(operation); });
        if (item.operation == EditCommands::Operation::paste)
            paste = action;
    }
    // Paste is offered only where the focused view can take what the clipboard holds; the
    // answer changes with the focus and with the clipboard.
    const auto offerPaste = [paste] { paste->setEnabled(EditCommands::canPasteInFocusWidget()); };
    connect(menu, &QMenu::aboutToShow, paste, offerPaste);
    // The shortcut works without the menu being opened, so refreshing Paste in aboutToShow alone
    // would leave Ctrl+V with an outdated state. Paste is the context of these connections, which
    // end when it is deleted.
    connect(qApp, &QApplication::focusChanged, paste, offerPaste);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, paste, offerPaste);
}

void OvrinCommands::buildViewMenu()
{
    QMenu* menu = addMenu(QStringLiteral("viewMenu"), QStringLiteral("&View"));
    m_arcMode = addItem(menu, QStringLiteral("switchToArcModeItem"), QStringLiteral("Switch to Arc Mode"),
                        QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
                        QKeySequence(Qt::CTRL | Qt::Key_1));
    m_slidesMode = addItem(menu, QStringLiteral("switchToSlidesModeItem"), QStringLiteral("Switch to Slides Mode"),
                           QStringLiteral("rectangle.fill.on.rectangle.angled.fill"), QKeySequence(Qt::CTRL | Qt::Key_2));
    // Both items call the same toggle. That works because update() enables at most one of them,
    // the one for the mode the editor is not in.
    for (QAction* item : {m_arcMode, m_slidesMode})
        connect(item, &QAction::triggered, &m_coordinator, &CommandCoordinator::toggleEditorMode);
    menu->addSeparator();
}

void OvrinCommands::buildInsertMenu()
{
    // Insert and Play are made for each editor's bar (menusFor); only their items are built here.
    m_sectionMenu = new QMenu(QStringLiteral("Section"));
    m_sectionMenu->setObjectName(QStringLiteral("sectionMenu"));
    m_sectionMenu->setIcon(Icons::symbol(QStringLiteral("rectangle.dashed")));
    // There is one item for each section type, and each keeps its own copy of the type. The items
    // are children of this object, so none can call the lambda after this object is gone.
    for (StorySectionType type : StorySectionType::allCases())
        connect(addItem(m_sectionMenu, QStringLiteral("section") + type.title() + QStringLiteral("Item"), type.title()),
                &QAction::triggered, &m_coordinator, [this, type] { m_coordinator.addArcSection(type); });
    QAction* newSlide = addItem(nullptr, QStringLiteral("newSlideItem"), QStringLiteral("New Slide"),
                                QStringLiteral("plus.rectangle"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(newSlide, &QAction::triggered, &m_coordinator, &CommandCoordinator::addSlide);
    QAction* image = addItem(nullptr, QStringLiteral("imageItem"), QStringLiteral("Image"), QStringLiteral("photo"),
                             QKeySequence(Qt::Key_I));
    connect(image, &QAction::triggered, &m_coordinator, &CommandCoordinator::addImageBlock);
    QAction* text = addItem(nullptr, QStringLiteral("textBlockItem"), QStringLiteral("Text Block"),
                            QStringLiteral("text.alignleft"), QKeySequence(Qt::Key_T));
    connect(text, &QAction::triggered, &m_coordinator, &CommandCoordinator::addTextBlock);
    QAction* notes = addItem(nullptr, QStringLiteral("notesBlockItem"), QStringLiteral("Notes Block"),
                             QStringLiteral("text.pad.header"));
    connect(notes, &QAction::triggered, &m_coordinator, &CommandCoordinator::addNotesBlock);
    // With this context the key acts only while the very widget that holds the action has the
    // focus. Under the default window context, typing an i or a t elsewhere in the window could
    // insert a block.
    for (QAction* letter : {image, text})
        letter->setShortcutContext(Qt::WidgetShortcut);
    m_letterItems = {image, text};
    // update() enables these four together, in slides mode only. Section is left out because it
    // belongs to arc mode.
    m_slideItems = {newSlide, image, text, notes};
    m_insertItems = {m_sectionMenu->menuAction(), nullptr, newSlide, nullptr, image, text, notes};
}

void OvrinCommands::buildPlayMenu()
{
    QAction* present = addItem(nullptr, QStringLiteral("presentItem"), QStringLiteral("Present"), QStringLiteral("play.fill"),
                               QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(present, &QAction::triggered, &m_coordinator, &CommandCoordinator::present);
    QAction* fromStart = addItem(nullptr, QStringLiteral("presentFromStartItem"), QStringLiteral("Present from Start"),
                                 QStringLiteral("play.fill"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    connect(fromStart, &QAction::triggered, &m_coordinator, &CommandCoordinator::presentFromStart);
    QAction* presenter = addItem(nullptr, QStringLiteral("presenterViewItem"), QStringLiteral("Presenter View"),
                                 QStringLiteral("person.fill"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    connect(presenter, &QAction::triggered, &m_coordinator, &CommandCoordinator::presenterView);
    // update() enables these as a group, in either editor mode, once the arc has blocks.
    m_playItems = {present, fromStart, presenter};
}

void OvrinCommands::buildHelpMenu()
{
    QMenu* menu = addMenu(QStringLiteral("helpMenu"), QStringLiteral("&Help"));
    // The help commands are static functions of the coordinator like New and Open, so they work
    // with no document focused.
    connect(addItem(menu, QStringLiteral("whereToStartItem"), QStringLiteral("Where to Start"),
                    QStringLiteral("questionmark.circle")),
            &QAction::triggered, this, &CommandCoordinator::showWhereToStartHelp);
    connect(addItem(menu, QStringLiteral("narrativeArcHelpItem"), QStringLiteral("Narrative Arc Help"),
                    QStringLiteral("point.topleft.down.to.point.bottomright.curvepath")),
            &QAction::triggered, this, &CommandCoordinator::showNarrativeArcHelp);
    connect(addItem(menu, QStringLiteral("slidesEditorHelpItem"), QStringLiteral("Slides Editor Help"),
                    QStringLiteral("rectangle.fill.on.rectangle.angled.fill")),
            &QAction::triggered, this, &CommandCoordinator::showSlidesEditorHelp);
    menu->addSeparator();
    connect(addItem(menu, QStringLiteral("giveFeedbackItem"), QStringLiteral("Give Feedback"), QStringLiteral("flag.fill")),
            &QAction::triggered, this, &OvrinCommands::giveFeedback);
}

// Works out every state from the coordinator's present values and keeps none of its own, so it can
// be called at any time. For a focused editor in arc mode with blocks and no drafting, Section,
// Switch to Slides Mode and Play are enabled, while the slide items and Switch to Arc Mode are
// not.
void OvrinCommands::update()
{
    const bool document = m_coordinator.focusedWindowType() == WindowType::document;
    const bool drafting = m_coordinator.isInlineArcDraftingActive();
    const auto mode = m_coordinator.editorMode();
    // Insert and Play act only for a focused editor that is not drafting: their items are
    // disabled otherwise, so their shortcuts (I and T among them) do nothing then.
    const bool ownMenus = document && !drafting;

    m_save->setEnabled(document);
    m_exportMenu->menuAction()->setEnabled(document);
    // A submenu's title and its items are separate actions. Disabling the title leaves the items
    // enabled, and addActionsTo gives windows the items without the title, so both are set.
    for (QAction* item : m_exportMenu->actions())
        item->setEnabled(document);
    // Undo and Redo depend on the document alone and stay available during drafting, unlike the
    // items that use ownMenus.
    m_undo->setEnabled(document && m_coordinator.canUndo());
    m_redo->setEnabled(document && m_coordinator.canRedo());
    m_arcMode->setEnabled(ownMenus && mode == EditorMode::slides);
    // An arc without blocks cannot be left for slides mode, but the way back to arc mode has no
    // such condition.
    m_slidesMode->setEnabled(ownMenus && mode == EditorMode::arc && m_coordinator.arcHasBlocks());

    const bool sections = ownMenus && mode == EditorMode::arc;
    m_sectionMenu->menuAction()->setEnabled(sections);
    for (QAction* item : m_sectionMenu->actions())
        item->setEnabled(sections);
    for (QAction* item : m_slideItems)
        item->setEnabled(ownMenus && mode == EditorMode::slides);
    for (QAction* item : m_playItems)
        item->setEnabled(ownMenus && m_coordinator.arcHasBlocks());
}

// Gives the address to list for a recent document, or nothing if it is not a local presentation.
// It asks the file system for the resolved path, so fillRecentMenu uses stored results instead of
// calling it.
std::optional<QUrl> OvrinCommands::recentPresentationURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString given = url.toLocalFile();
    // If no resolved path is found, the path as given is used, so a file that cannot be reached
    // may still be listed.
    const QString path = FileAccess::resolvedPath(given).value_or(given);
    // Only the part after the last dot counts, in any case: talk.OVRN is accepted, talk.ovrn.zip
    // is not.
    if (QFileInfo(path).suffix().toLower() != QStringLiteral("ovrn"))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

QList<QUrl> OvrinCommands::recentPresentationURLs(const QList<QUrl>& urls)
{
    // The order of the list is kept. Two addresses that resolve to the same file both stay.
    QList<QUrl> found;
    for (const QUrl& url : urls)
        if (const std::optional<QUrl> listed = recentPresentationURL(url))
            found.append(*listed);
    return found;
}

void OvrinCommands::rebuildRecentMenu()
{
    // The menu is filled first from the results so far, so it can be shown without waiting. The
    // look then fills it again if its results differ.
    fillRecentMenu();
    findRecentPresentations();
}

void OvrinCommands::fillRecentMenu()
{
    QList<QUrl> urls;
    for (const QUrl& url : RecentDocuments::recentDocumentURLs()) {
        // Three cases follow: an address found to be a presentation is listed as resolved, one
        // found not to be is dropped, and one without an entry is judged by its ending.
        const auto found = m_recentFound.constFind(url);
        // Not looked at yet: taken as written, its name alone telling a package.
        const std::optional<QUrl> listed = found != m_recentFound.cend() ? *found
            : url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QStringLiteral("ovrn")
            ? std::optional(url)
            : std::nullopt;
        if (listed)
            urls.append(*listed);
    }
    // The entries were made by the menu itself, so clearing deletes them together with their
    // connections.
    m_recentMenu->clear();
    if (urls.isEmpty()) {
        // The disabled line stands alone. The return leaves out Clear Menu, which would have
        // nothing to clear.
        m_recentMenu->addAction(QStringLiteral("No Recent Documents"))->setEnabled(false);
        return;
    }
    // One picture for every package, asked of no file.
    const QIcon icon(QFileIconProvider().icon(QAbstractFileIconProvider::File).pixmap(16, 16));
    for (const QUrl& url : urls) {
        // Only the last ending is cut off, so plan.v2.ovrn is shown as plan.v2.
        const QString name = QFileInfo(url.toLocalFile()).completeBaseName();
        QAction* item = m_recentMenu->addAction(icon, shownAsIs(text::elided(name)));
        item->setData(url);
        // The address is copied into the lambda, since the list it came from is gone by the time
        // the entry is chosen.
        connect(item, &QAction::triggered, this, [this, url] { m_coordinator.openRecent(url); });
    }
    m_recentMenu->addSeparator();
    connect(m_recentMenu->addAction(QStringLiteral("Clear Menu")), &QAction::triggered, this,
            &RecentDocuments::clearRecentDocuments);
}

void OvrinCommands::findRecentPresentations()
{
    // The request carries no data, because the list of documents is read when the look is
    // prepared.
    m_recentLooks.ask(RecentLook{});
}

void OvrinCommands::giveFeedback()
{
    // The tab is stored before the settings are asked for, so the choice is in place when the
    // window opens. Without a window service nothing opens, but the choice stays stored.
    Defaults::shared().setInt(SettingsWindow::selectedTabKey, feedbackTab);
    askService(&WindowService::openSettings);
}

} // namespace ovrin
