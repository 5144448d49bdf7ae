/*
 * Checks the menu bars a MenuController installs and the shared actions of OvrinCommands behind
 * them: what is enabled, what is shown, and what a choice or a key reaches. A test puts the
 * CommandCoordinator into a focus state by registering a window, then triggers an action or sends
 * a key. The outcome is read from the fake window service's calls, the fake updater's count, the
 * posted notifications or the captured log lines. Bars have menus of their own but share one set
 * of actions, so enabled state is common to them while visibility belongs to each bar. Tests that
 * send real keys first show a window and wait until it is active.
 */
#include "app/MenuController.h"

#include "FakeWindowService.h"
#include "app/CommandCoordinator.h"
#include "app/EditCommands.h"
#include "app/WindowCloseDelegate.h"
#include "document/RecentFilesManager.h"
#include "platform/Icons.h"
#include "platform/NotificationCenter.h"
#include "platform/RecentDocuments.h"
#include "platform/Updater.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "support/PostedWork.h"
#include "support/StalledDisk.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QMessageBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>
#include <QVBoxLayout>

#include <qcorosignal.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ovrin;

namespace {

// One id for the whole run. It is random, so an expected log line has to be built from it and
// can't be written out as a literal.
const QUuid focusedId = QUuid::createUuid();

// Stands in for the updater. The using declaration makes the base's setter public here, so a test
// can turn checking on and off at will.
class FakeUpdater : public Updater {
public:
    using Updater::setCanCheckForUpdates;
    // Only counts, so a test can tell one choice of the item from none or from two.
    void checkForUpdates() override { ++checks; }
    int checks = 0;
};

// A widget that takes Cut, Copy, Paste and Select All the way a slide canvas does.
class EditableCanvas : public QWidget, public EditCommands {
public:
    EditableCanvas() { setFocusPolicy(Qt::StrongFocus); }
    void cut() override { heard << QStringLiteral("cut"); }
    void copy() override { heard << QStringLiteral("copy"); }
    void paste() override { heard << QStringLiteral("paste"); }
    void selectAll() override { heard << QStringLiteral("selectAll"); }
    QStringList heard;
};

// Items whose enabled state follows the focus; every other item is always enabled.
const QStringList guardedItems = {
    QStringLiteral("saveItem"), QStringLiteral("exportMenu"), QStringLiteral("exportPDFItem"),
    QStringLiteral("exportPowerPointItem"), QStringLiteral("undoItem"), QStringLiteral("redoItem"),
    QStringLiteral("switchToArcModeItem"), QStringLiteral("switchToSlidesModeItem"), QStringLiteral("sectionMenu"),
    QStringLiteral("sectionHookItem"), QStringLiteral("sectionCloseItem"), QStringLiteral("newSlideItem"),
    QStringLiteral("imageItem"), QStringLiteral("textBlockItem"), QStringLiteral("notesBlockItem"),
    QStringLiteral("presentItem"), QStringLiteral("presentFromStartItem"), QStringLiteral("presenterViewItem"),
};
// Checked in each focus state, with nothing focused too. checkForUpdatesItem is in neither list
// because it follows the updater, not the focus.
const QStringList alwaysEnabled = {
    QStringLiteral("newPresentationItem"), QStringLiteral("openItem"), QStringLiteral("recentPresentationsMenu"),
    QStringLiteral("whereToStartItem"), QStringLiteral("narrativeArcHelpItem"), QStringLiteral("slidesEditorHelpItem"),
    QStringLiteral("giveFeedbackItem"), QStringLiteral("settingsItem"), QStringLiteral("quitItem"),
    QStringLiteral("cutItem"), QStringLiteral("selectAllItem"), QStringLiteral("closeWindowItem"),
};
// Expected with each focused document, in either mode, and even while it drafts.
const QStringList exportItems = {QStringLiteral("saveItem"), QStringLiteral("exportMenu"),
                                 QStringLiteral("exportPDFItem"), QStringLiteral("exportPowerPointItem")};
// Expected in arc mode unless drafting, with or without blocks. Hook and Close stand for the six
// sections here; EachItemReachesItsOperation triggers all six.
const QStringList sectionItems = {QStringLiteral("sectionMenu"), QStringLiteral("sectionHookItem"),
                                  QStringLiteral("sectionCloseItem")};
// Expected in slides mode only, and not while drafting.
const QStringList slideItems = {QStringLiteral("newSlideItem"), QStringLiteral("imageItem"),
                                QStringLiteral("textBlockItem"), QStringLiteral("notesBlockItem")};
// Expected in either mode once the document has blocks, and not while drafting: an empty arc has
// nothing to play.
const QStringList playItems = {QStringLiteral("presentItem"), QStringLiteral("presentFromStartItem"),
                               QStringLiteral("presenterViewItem")};

void inSlides(CommandCoordinator& c)
{
    // The four flags are undo, redo, blocks and drafting, in that order. So Undo is on, Redo is
    // off, and the blocks turn on the play items and the switch to arc mode.
    c.registerDocumentWindow(focusedId, EditorMode::slides, true, false, true, false);
}

void inArcWithBlocks(CommandCoordinator& c)
{
    // Both histories are set, which makes this the state to use for redoItem. The blocks are what
    // enable switchToSlidesModeItem: the empty arc below leaves it off.
    c.registerDocumentWindow(focusedId, EditorMode::arc, true, true, true, false);
}

// Gives each test a fresh coordinator, updater and controller, with one editor window that already
// has its bar. Tests that need other windows install further bars through the same controller, so
// item() finds the same action whichever bar is meant.
class Menus : public test::UiTest {
protected:
    Menus()
    {
        // The members are already built when this runs, so the controller exists and its item has
        // to follow the change. F10OpensTheFirstMenuWithTheKeys relies on it: Return there chooses
        // Check for Updates, which has to be enabled.
        updater.setCanCheckForUpdates(true);
    }

    QAction* item(const QString& name)
    {
        // Menus are tried first because a submenu's enabled state sits on its menuAction:
        // item("exportMenu") gives the action that stands for the submenu, while item("saveItem")
        // finds no menu and goes on to the commands' children.
        if (QMenu* found = menu(name))
            return found->menuAction();
        auto* action = controller.commands().findChild<QAction*>(name);
        // Prints the name that was not found before a caller dereferences the null result.
        EXPECT_NE(action, nullptr) << name.toStdString();
        return action;
    }

    // A menu of the bar, or a submenu, by name; by default through an editor's bar, which holds
    // every menu.
    QMenu* menu(const QString& name, QMenuBar* bar = nullptr)
    {
        // Walks breadth first: the bar's titles are looked at before anything nested in them.
        // Visibility plays no part, so a menu hidden from its bar is still found, which
        // AnEditorHidesItsOwnMenusWhileItDrafts needs.
        QList<QAction*> pending = (bar ? bar : editorBar)->actions();
        while (!pending.isEmpty()) {
            if (QMenu* found = pending.takeFirst()->menu()) {
                if (found->objectName() == name)
                    return found;
                // The contents of a menu that doesn't match join the end of the queue, so submenus
                // are reached at whatever depth.
                pending += found->actions();
            }
        }
        return nullptr;
    }

    // The titles a bar shows.
    static QStringList titlesShown(QMenuBar* bar)
    {
        QStringList titles;
        // An action's visible flag is its own, so this works for a bar whose window was never
        // shown, as editorBar's mostly is not. The text keeps its ampersand: "&File", not "File".
        for (QAction* title : bar->actions())
            if (title->isVisible())
                titles << title->text();
        return titles;
    }

    // What Recent Presentations shows once it opened and its files were looked at.
    QStringList recentTitles()
    {
        QMenu* recent = menu(QStringLiteral("recentPresentationsMenu"));
        // The task has to exist before aboutToShow is emitted. A QCoro task runs at once up to its
        // first co_await, so it is already listening for the signal; started afterwards, it could
        // miss the finding and wait on.
        QCoro::Task<> found = recentPresentationsFound(controller.commands());
        Q_EMIT recent->aboutToShow();
        test::await(std::move(found));
        return titlesOf(recent);
    }

    // A coroutine of its own, so that callers can start listening, do something, and await later.
    // It holds the commands by reference, so they must outlive the task.
    static QCoro::Task<> recentPresentationsFound(OvrinCommands& commands)
    {
        // Resumes on the next emission only; a finding reported before this line is not seen.
        co_await qCoro(&commands, &OvrinCommands::recentPresentationsFound);
    }

    // Writes a separator as "-", so one comparison of lists also checks where the separator
    // stands.
    static QStringList titlesOf(QMenu* recent)
    {
        QStringList titles;
        for (QAction* action : recent->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    // Order matters from here on: members are built from top to bottom and destroyed from bottom
    // to top. The controller refers to the coordinator and the updater, so it comes after both and
    // goes before them.
    test::ScopedDefaults defaults;
    NotificationCenter center;
    // Declared after center, so it is gone before the center it refers to.
    ScopedShared<NotificationCenter> installedCenter{center};
    // Records each notification the center posts from here on. The first argument is the name, so
    // posted[0][0] is the name of the first one.
    QSignalSpy posted{&center, &NotificationCenter::posted};
    test::FakeWindowService service;
    FakeUpdater updater;
    CommandCoordinator coordinator;
    MenuController controller{coordinator, updater};
    QMainWindow editorWindow;
    // Built from controller and editorWindow, so it must stay below both.
    QMenuBar* editorBar = controller.installMenuBar(&editorWindow, WindowType::document);
};

// The ampersand marks the underlined letter and is part of the title that is compared.
const QStringList sharedTitles = {"&Ovrin", "&File", "&Edit", "&View", "&Help"};
// The shared titles with Insert and Play between View and Help.
const QStringList editorTitles = {"&Ovrin", "&File", "&Edit", "&View", "&Insert", "&Play", "&Help"};

} // namespace

// Enabled states follow the focused window; which menus a bar shows follows its own window's
// kind alone: an editor's bar keeps Insert and Play while the launcher is active, and the
// launcher's never shows them while an editor is.
TEST_F(Menus, EnabledItemsFollowTheFocusAndEachBarKeepsItsOwnMenus)
{
    QMainWindow launcherWindow;
    QMenuBar* launcherBar = controller.installMenuBar(&launcherWindow, WindowType::launcher);
    // enabled names each guarded item that must be on in this state. The loop requires the rest of
    // guardedItems to be off, so an item left out is checked as well.
    struct Case {
        const char* name;
        std::function<void(CommandCoordinator&)> enter;
        QStringList enabled;
    };
    // The flags decide each list. "arc, empty arc" passes four times false: the sections are on
    // because of the mode, but with no blocks neither the play items nor the switch to slides are,
    // and with no history neither Undo nor Redo. The last case sets all four: drafting turns off
    // Insert, Play and the switch, but leaves Undo and Redo to their flags.
    const QList<Case> cases = {
        {"nothing focused", [](CommandCoordinator& c) { c.unregisterWindow(); }, {}},
        {"launcher", [](CommandCoordinator& c) { c.registerLauncherWindow(); }, {}},
        {"slides, undo, blocks", inSlides,
         exportItems + slideItems + playItems
             + QStringList{QStringLiteral("undoItem"), QStringLiteral("switchToArcModeItem")}},
        {"arc, empty arc",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::arc, false, false, false, false); },
         exportItems + sectionItems},
        {"arc with blocks, both histories", inArcWithBlocks,
         exportItems + sectionItems + playItems
             + QStringList{QStringLiteral("undoItem"), QStringLiteral("redoItem"),
                           QStringLiteral("switchToSlidesModeItem")}},
        // The editor reports no history and no blocks while drafting.
        {"arc, drafting",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::arc, false, false, false, true); },
         exportItems},
        // Drafting with values the editor never sends: Insert and Play still do nothing.
        {"slides, drafting, flags set",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::slides, true, true, true, true); },
         exportItems + QStringList{QStringLiteral("undoItem"), QStringLiteral("redoItem")}},
    };
    // The cases share one coordinator, so each also checks that the one before leaves nothing
    // behind: Undo, on in the slides case, has to be off again for the empty arc.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter(coordinator);
        EXPECT_EQ(titlesShown(editorBar), editorTitles);
        EXPECT_EQ(titlesShown(launcherBar), sharedTitles);
        for (const QString& name : guardedItems)
            EXPECT_EQ(item(name)->isEnabled(), c.enabled.contains(name)) << name.toStdString();
        for (const QString& name : alwaysEnabled)
            EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();
    }
}

TEST_F(Menus, MenusComeInTheirOrderWithTheirTitlesAndShortcuts)
{
    QStringList titles;
    // Asks the commands directly, without a bar, so the order checked is the one they hand out.
    for (QMenu* m : controller.commands().menusFor(WindowType::document, &editorWindow))
        titles << m->title();
    EXPECT_EQ(titles, editorTitles);
    titles.clear();
    for (QMenu* m : controller.commands().menusFor(WindowType::launcher, &editorWindow))
        titles << m->title();
    EXPECT_EQ(titles, sharedTitles);
    // Compared through toString(), whose default is the portable form, so these spellings don't
    // depend on the platform or language. An empty string means the item must have no shortcut.
    const std::pair<const char*, const char*> shortcuts[] = {
        {"newPresentationItem", "Ctrl+N"}, {"openItem", "Ctrl+O"},          {"saveItem", "Ctrl+S"},
        {"undoItem", "Ctrl+Z"},            {"redoItem", "Ctrl+Shift+Z"},    {"switchToArcModeItem", "Ctrl+1"},
        {"switchToSlidesModeItem", "Ctrl+2"}, {"newSlideItem", "Ctrl+Shift+N"}, {"imageItem", "I"},
        {"textBlockItem", "T"},            {"presentItem", "Ctrl+R"},       {"presentFromStartItem", "Ctrl+Shift+R"},
        {"presenterViewItem", "Ctrl+Alt+R"}, {"settingsItem", "Ctrl+,"},    {"quitItem", "Ctrl+Q"},
        {"cutItem", "Ctrl+X"},             {"copyItem", "Ctrl+C"},          {"pasteItem", "Ctrl+V"},
        {"selectAllItem", "Ctrl+A"},       {"notesBlockItem", ""},          {"giveFeedbackItem", ""},
        {"closeWindowItem", "Ctrl+W"},
    };
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(item(QString::fromLatin1(name))->shortcut().toString(), QString::fromLatin1(keys)) << name;
    // The title ends in the single ellipsis character, not in three full stops.
    EXPECT_EQ(item(QStringLiteral("checkForUpdatesItem"))->text(), QStringLiteral("Check for Updates\u2026"));
}

TEST_F(Menus, AltAndTheUnderlinedLetterOpenEachMenuOfTheBar)
{
    QMainWindow window;
    // A text field holds the focus, so the letters have to work while a person could be typing.
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    QMenuBar* bar = controller.installMenuBar(&window, WindowType::document);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QSet<QChar> letters;
    for (QAction* title : bar->actions()) {
        SCOPED_TRACE(title->text().toStdString());
        // Gives the key sequence for the marked letter: "&File" yields Alt+F. It is empty when a
        // title has no ampersand.
        const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
        ASSERT_FALSE(mnemonic.isEmpty()) << "every title underlines a letter";
        // The character after the ampersand, in lower case so that two titles can't differ by case
        // alone: for "&File" the ampersand is at 0, the letter at 1, and the result is "f".
        const QChar letter = title->text().at(title->text().indexOf(QLatin1Char('&')) + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << "each its own";
        letters.insert(letter);
        // A hidden title can't be opened, but its letter has been counted above, so it must still
        // be unlike the others.
        if (!title->isVisible())
            continue;
        // The sequence already includes Alt; key() takes the bare letter and Alt is passed as the
        // modifier.
        QTest::keyClick(&window, Qt::Key(mnemonic[0].key()), Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->menu()->isVisible(); }, 2000));
        // The first Escape goes to the menu, the second to the bar, so that the bar doesn't still
        // hold the keys when the next letter is sent.
        QTest::keyClick(title->menu(), Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !title->menu()->isVisible(); }, 2000));
    }
    // As many different letters as titles, hidden ones included.
    EXPECT_EQ(letters.size(), bar->actions().size());
}

// Two editors: the one whose arc drafting overlay is open hides Insert and Play from its own bar,
// underlined letters and all, and the other keeps them, whichever is active.
TEST_F(Menus, AnEditorHidesItsOwnMenusWhileItDrafts)
{
    QMainWindow drafting;
    auto* field = new QLineEdit;
    drafting.setCentralWidget(field);
    QMenuBar* draftingBar = controller.installMenuBar(&drafting, WindowType::document);
    // This state is not drafting and has blocks, so the coordinator gives no cause to hide
    // anything: what disappears below is the work of showDocumentMenus alone.
    inArcWithBlocks(coordinator);

    // Takes the window, not the bar, and needs no controller object. Only that window's bar
    // changes; editorBar, checked next, keeps all seven titles.
    MenuController::showDocumentMenus(&drafting, false);
    EXPECT_EQ(titlesShown(draftingBar), sharedTitles);
    EXPECT_EQ(titlesShown(editorBar), editorTitles);
    drafting.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&drafting));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_I, Qt::AltModifier);
    // Lets whatever the key set off run first. Without it the check that Insert stays closed could
    // pass merely because it came too early.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_FALSE(menu(QStringLiteral("insertMenu"), draftingBar)->isVisible()) << "Alt+I while Insert is hidden";

    MenuController::showDocumentMenus(&drafting, true);
    EXPECT_EQ(titlesShown(draftingBar), editorTitles);
    QTest::keyClick(field, Qt::Key_I, Qt::AltModifier);
    QMenu* insert = menu(QStringLiteral("insertMenu"), draftingBar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return insert->isVisible(); }, 2000)) << "Alt+I once Insert is back";
    // With no bar given, menu() searches editorBar, so this compares the Insert menus of two
    // different editors.
    EXPECT_NE(insert, menu(QStringLiteral("insertMenu"))) << "each editor's bar has an Insert of its own";
    QTest::keyClick(insert, Qt::Key_Escape);
}

// Alt alone does nothing (see AppLookTest); F10 opens the bar's first menu with its first item
// taken: Right goes on to the next menu, Return chooses, and Escape closes the menu and gives
// the keys back.
TEST_F(Menus, F10OpensTheFirstMenuWithTheKeys)
{
    QMainWindow window;
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    // A launcher's bar, so the menu after the first is File, with no editor menus to pass.
    QMenuBar* bar = controller.installMenuBar(&window, WindowType::launcher);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QMenu* first = menu(QStringLiteral("ovrinMenu"), bar);
    QMenu* file = menu(QStringLiteral("fileMenu"), bar);

    QTest::keyClick(field, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible(); }, 2000));
    // Works across windows because the bars share their actions: item() looks in the commands, and
    // the menu holds that same object.
    EXPECT_EQ(first->activeAction(), item(QStringLiteral("checkForUpdatesItem")));
    QTest::keyClick(first, Qt::Key_Right);
    // Both halves matter: File has opened and the first menu has closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible() && !first->isVisible(); }, 2000));
    EXPECT_EQ(file->activeAction(), item(QStringLiteral("newPresentationItem")));
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 2000));
    // Escape has to give back both things F10 took: the field's focus and the bar's active title.
    // If either stayed, the next key would go to the bar instead of the field.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(bar->activeAction(), nullptr);

    // A second round from the field, which also shows that F10 works again after an Escape.
    QTest::keyClick(field, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible(); }, 2000));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return updater.checks == 1; }, 2000)) << "Check for Updates chosen";
    EXPECT_FALSE(first->isVisible());
}

TEST_F(Menus, EachItemReachesItsOperation)
{
    const QString dispatch = QStringLiteral("[CommandCoordinator] Dispatching: ");
    // The id as the log writes it: without braces and in upper case. toString() gives lower-case
    // hex digits, hence toUpper().
    const QString forId = QStringLiteral(" for ") + focusedId.toString(QUuid::WithoutBraces).toUpper();
    struct Case {
        const char* item;
        std::function<void(CommandCoordinator&)> enter;
        QString line;
    };
    // enter picks a focus in which the item is enabled; redoItem needs inArcWithBlocks, as
    // inSlides has no redo. The two switch items log the same toggleEditorMode, since which of
    // them is enabled already settles the direction. Commands that concern no particular document
    // end without " for " and an id.
    const QList<Case> cases = {
        {"saveItem", inSlides, dispatch + "save" + forId},
        {"exportPDFItem", inSlides, dispatch + "exportPDF" + forId},
        {"exportPowerPointItem", inSlides, dispatch + "exportPowerPoint" + forId},
        {"undoItem", inArcWithBlocks, dispatch + "undo" + forId},
        {"redoItem", inArcWithBlocks, dispatch + "redo" + forId},
        {"switchToArcModeItem", inSlides, dispatch + "toggleEditorMode" + forId},
        {"switchToSlidesModeItem", inArcWithBlocks, dispatch + "toggleEditorMode" + forId},
        {"sectionHookItem", inArcWithBlocks, dispatch + "addArcSection (Hook)" + forId},
        {"sectionStakesItem", inArcWithBlocks, dispatch + "addArcSection (Stakes)" + forId},
        {"sectionCoreItem", inArcWithBlocks, dispatch + "addArcSection (Core)" + forId},
        {"sectionTurnItem", inArcWithBlocks, dispatch + "addArcSection (Turn)" + forId},
        {"sectionAudienceItem", inArcWithBlocks, dispatch + "addArcSection (Audience)" + forId},
        {"sectionCloseItem", inArcWithBlocks, dispatch + "addArcSection (Close)" + forId},
        {"newSlideItem", inSlides, dispatch + "addSlide" + forId},
        {"imageItem", inSlides, dispatch + "addImageBlock" + forId},
        {"textBlockItem", inSlides, dispatch + "addTextBlock" + forId},
        {"notesBlockItem", inSlides, dispatch + "addNotesBlock" + forId},
        {"presentItem", inSlides, dispatch + "present" + forId},
        {"presentFromStartItem", inSlides, dispatch + "presentFromStart" + forId},
        {"presenterViewItem", inSlides, dispatch + "presenterView" + forId},
        {"newPresentationItem", inSlides, dispatch + "newPresentation"},
        {"openItem", inSlides, dispatch + "openDocument"},
        {"whereToStartItem", inSlides, dispatch + "showWhereToStartHelp"},
        {"narrativeArcHelpItem", inSlides, dispatch + "showNarrativeArcHelp"},
        {"slidesEditorHelpItem", inSlides, dispatch + "showSlidesEditorHelp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        c.enter(coordinator);
        // Starts after enter has run, so only what the trigger writes is captured, and the
        // comparison below demands exactly one line.
        test::CapturedOutput output;
        item(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(output.lines(), QStringList{c.line});
    }
    // The calls add up over the whole table, so this also shows that the document commands asked
    // nothing of the window service. The order is that of the table's last five rows.
    EXPECT_EQ(service.calls, QStringList({"showNewPresentationWindow", "showOpenPanel", "showHelpWindow 0",
                                          "showHelpWindow 1", "showHelpWindow 2"}));

    // These three are judged by their effect on the service and the updater. Clearing first keeps
    // the table's calls out of the comparison.
    service.calls.clear();
    item(QStringLiteral("settingsItem"))->trigger();
    item(QStringLiteral("quitItem"))->trigger();
    item(QStringLiteral("checkForUpdatesItem"))->trigger();
    EXPECT_EQ(service.calls, QStringList({"openSettings", "terminate"}));
    EXPECT_EQ(updater.checks, 1);
}

TEST_F(Menus, GiveFeedbackStoresTheFeedbackTabAndAsksForTheSettings)
{
    // Starts from another tab, so that the 3 read back can only have been stored by the item.
    defaults.store().setInt(QStringLiteral("app.ovrin.preferencesSelectedTab"), 1);
    item(QStringLiteral("giveFeedbackItem"))->trigger();
    EXPECT_EQ(defaults.store().intValue(QStringLiteral("app.ovrin.preferencesSelectedTab")), 3);
    EXPECT_EQ(service.calls, QStringList{"openSettings"});
}

TEST_F(Menus, TheUpdateItemFollowsTheUpdaterFromItsFirstValueOn)
{
    // Set to false before the commands are built, so the first check is about the value at
    // construction and the later ones about changes. Declared before commands, which refers to it
    // and so has to go first.
    FakeUpdater blocked;
    blocked.setCanCheckForUpdates(false);
    OvrinCommands commands(coordinator, blocked);
    QAction* check = commands.findChild<QAction*>(QStringLiteral("checkForUpdatesItem"));
    EXPECT_FALSE(check->isEnabled());
    blocked.setCanCheckForUpdates(true);
    EXPECT_TRUE(check->isEnabled());
    blocked.setCanCheckForUpdates(false);
    EXPECT_FALSE(check->isEnabled());

    // An updater that can check at the first build shows an enabled item at once.
    EXPECT_TRUE(item(QStringLiteral("checkForUpdatesItem"))->isEnabled());
}

TEST_F(Menus, RecentPresentationsListPackagesWithLinksResolvedAndMissingFilesKept)
{
    QTemporaryDir folder;
    const auto path = [&](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    test::writeAll(path("Keynote.ovrn"), "x");
    test::writeAll(path("LOUD.OVRN"), "x");
    test::writeAll(path("notes.txt"), "x");
    test::writeAll(path("real/Linked Talk.ovrn"), "x");
    test::writeAll(path("slides.pdf"), "x");
    // Two links with the same ending but different targets: one leads to a package and is listed
    // under its target's path, the other leads to a PDF and is dropped, although its own name ends
    // in .ovrn.
    ASSERT_TRUE(QFile::link(path("real/Linked Talk.ovrn"), path("Alias.ovrn")));
    ASSERT_TRUE(QFile::link(path("slides.pdf"), path("pdf-link.ovrn")));
    // Newest first, as the document layer noted them; written as stored, uncleaned.
    const QStringList stored = {
        QUrl::fromLocalFile(path("Keynote.ovrn")).toString(),
        QUrl::fromLocalFile(path("notes.txt")).toString(),
        QUrl::fromLocalFile(path("Alias.ovrn")).toString(),
        QUrl::fromLocalFile(path("sub/../Gone & Back.ovrn")).toString(),
        QUrl::fromLocalFile(path("pdf-link.ovrn")).toString(),
        QUrl::fromLocalFile(path("LOUD.OVRN")).toString(),
    };
    // Of the six, notes.txt falls out by its ending and pdf-link.ovrn by its target. LOUD.OVRN
    // stays, because the ending is compared without regard to case, and the Gone & Back file stays
    // although it doesn't exist. The four left keep their stored order.
    defaults.store().setStringList(QString::fromLatin1(RecentDocuments::defaultsKey), stored);

    // A ".." after a folder that is not there stays: only the file system may resolve it.
    EXPECT_EQ(OvrinCommands::recentPresentationURLs(RecentDocuments::recentDocumentURLs()),
              QList<QUrl>({QUrl::fromLocalFile(path("Keynote.ovrn")), QUrl::fromLocalFile(path("real/Linked Talk.ovrn")),
                           QUrl::fromLocalFile(path("sub/../Gone & Back.ovrn")), QUrl::fromLocalFile(path("LOUD.OVRN"))}));
    // Titles are file names without the ending, and a link shows its target's name. The ampersand
    // is doubled because a menu would take a single one as the mark of an underlined letter.
    EXPECT_EQ(recentTitles(), QStringList({"Keynote", "Linked Talk", "Gone && Back", "LOUD", "-", "Clear Menu"}));
    QMenu* recent = menu(QStringLiteral("recentPresentationsMenu"));
    // value(0) gives an invalid size when the icon is empty, so a missing icon fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(recent->actions().first()->icon().availableSizes().value(0), QSize(16, 16));

    // Choosing an entry opens it through the coordinator.
    test::CapturedOutput output;
    // Index 2 is Gone & Back, the entry with no file behind it. The log line below names the file
    // itself, so its ampersand is single again.
    recent->actions().at(2)->trigger();
    EXPECT_EQ(output.lines().value(0), QStringLiteral("[CommandCoordinator] Opening recent document: Gone & Back.ovrn"));
    // The file is gone: the open fails, and is over before the next test. With no window shown, its
    // alert holds the application's keys: it is answered here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return output.lines().size() == 2; }));
    QMessageBox* alert = nullptr;
    // The second log line doesn't prove that the alert is up yet, so the top-level windows are
    // searched until a visible message box turns up.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                alert = box;
        return alert != nullptr;
    }));
    if (alert)
        alert->done(QDialog::Accepted);
}

// A recent document on a disk that no longer answers (a network share whose server went away)
// holds up no window: Recent Presentations shows at once what it last found, and its files are
// looked at again on a worker, whose finding it shows once the disk answers.
TEST_F(Menus, RecentPresentationsOnADiskThatStopsAnsweringShowAtOnce)
{
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Away.ovrn"), "away"}});
    // Where no such disk can be set up, the test ends here without checking anything.
    if (!disk)
        return;
    QTemporaryDir folder;
    const QString talk = folder.filePath(QStringLiteral("Talk.ovrn"));
    test::writeAll(talk, "x");
    // Away is noted first and Talk second, so Talk is the newer and heads the list.
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn"))));
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(talk));
    test::await(RecentDocuments::settled());
    const QStringList titles = {"Talk", "Away", "-", "Clear Menu"};
    // This look at the files, while the disk still answers, is the finding that has to be shown
    // again once it stalls.
    ASSERT_EQ(recentTitles(), titles);

    disk->stall();
    QMenu* recent = menu(QStringLiteral("recentPresentationsMenu"));
    // Listening starts before popup(), which emits aboutToShow and with it sets off the new look
    // at the files.
    QCoro::Task<> found = recentPresentationsFound(controller.commands());
    recent->popup(QPoint(0, 0));
    // Asked right after popup() returns: had the GUI thread touched the stalled disk, its request
    // would be listed here.
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    EXPECT_EQ(titlesOf(recent), titles);
    // Waits until a worker is really held up by the disk. Without this the next checks could run
    // before the look had begun, and would prove nothing.
    test::await(disk->aWorkerWaits());
    // The quit waits for every worker of the global pool.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the quit would wait on the disk";
    // A timer can only fire if the event loop turns, so this shows the GUI thread still at work
    // while the disk is silent.
    test::await(test::aTimerFires());
    EXPECT_TRUE(recent->isVisible());

    // Must come before the await: the look can't finish, and found can't resume, while the disk is
    // stalled.
    disk->release();
    test::await(std::move(found));
    EXPECT_EQ(titlesOf(recent), titles);
    recent->hide();
    // Asked once more, since the refresh that follows the worker's finding must not touch the disk
    // from the GUI thread either.
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
}

TEST_F(Menus, ClearMenuEmptiesTheListAndLeavesTheRecentFilesAlone)
{
    test::ScopedAppPaths paths;
    // A record separate from the recent documents behind the menu. The same file is put into both,
    // so that clearing one can be seen to spare the other.
    RecentFilesManager files;
    ScopedShared<RecentFilesManager> installedFiles(files);
    QTemporaryDir folder;
    const QString talk = folder.filePath(QStringLiteral("Talk.ovrn"));
    test::writeAll(talk, "x");
    files.addRecentFile(QUrl::fromLocalFile(talk), QStringLiteral("Talk"));
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(talk));
    // Waits for the manager's pending work, so that before holds its final state.
    test::await(files.settled());
    const auto before = files.recentFiles();
    ASSERT_EQ(before.size(), 1);

    ASSERT_EQ(recentTitles(), QStringList({"Talk", "-", "Clear Menu"}));
    // Clear Menu is the last entry, after the separator.
    menu(QStringLiteral("recentPresentationsMenu"))->actions().last()->trigger();
    // An emptied list shows one entry that only informs, so the next line requires it to be
    // disabled.
    EXPECT_EQ(recentTitles(), QStringList{"No Recent Documents"});
    EXPECT_FALSE(menu(QStringLiteral("recentPresentationsMenu"))->actions().first()->isEnabled());
    test::await(files.settled());
    EXPECT_EQ(files.recentFiles(), before);
    // Looks at the stored data as well as the list in memory: a clearing that reached only the
    // store would otherwise go unnoticed. Settling first makes sure that nothing is still to be
    // written.
    EXPECT_EQ(RecentFilesManager::decode(*defaults.store().dataValue(QString::fromLatin1(RecentFilesManager::userDefaultsKey))),
              before);
}

TEST_F(Menus, EditItemsGoToTheFocusedTextWidgetOrTheNearestEditCommands)
{
    QMainWindow window;
    controller.installMenuBar(&window);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* line = new QLineEdit(QStringLiteral("words"));
    auto* canvas = new EditableCanvas;
    // A plain widget without edit commands of its own. When it has the focus, the search has to
    // climb to its parent, the canvas.
    auto* inner = new QWidget(canvas);
    inner->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(line);
    layout->addWidget(canvas);
    window.setCentralWidget(central);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    line->setFocus();
    // The line edit is not an EditCommands, so this shows the other path: a text widget gets the
    // operation itself.
    item(QStringLiteral("selectAllItem"))->trigger();
    EXPECT_EQ(line->selectedText(), QStringLiteral("words"));
    inner->setFocus();
    // The canvas never has the focus itself, so all it hears has come by way of inner. The list is
    // compared whole, so each item must arrive once and in this order.
    for (const char* name : {"cutItem", "copyItem", "pasteItem", "selectAllItem"})
        item(QString::fromLatin1(name))->trigger();
    EXPECT_EQ(canvas->heard, QStringList({"cut", "copy", "paste", "selectAll"}));
}

// Insert's bare letters (I, T) act only on a slide canvas that holds the keys itself: in a
// text field they are typed, on any other control (a list, a block of the canvas) they are that
// control's, and Insert still shows them with their keys.
TEST_F(Menus, LetterShortcutsLeaveTypingAloneAndActOnlyWhileInsertIsPresent)
{
    QMainWindow window;
    QMenuBar* bar = controller.installMenuBar(&window, WindowType::document);
    ASSERT_EQ(window.menuBar(), bar);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* line = new QLineEdit;
    auto* text = new QTextEdit;
    auto* list = new QWidget;
    auto* canvas = new QWidget;
    auto* block = new QWidget(canvas);
    for (QWidget* control : {list, canvas, block})
        control->setFocusPolicy(Qt::StrongFocus);
    // Given to the canvas alone. block, its child, and list take the focus just as well but are
    // not given the letters, which the loop over both checks.
    OvrinCommands::giveLetterItemsTo(canvas);
    layout->addWidget(line);
    layout->addWidget(text);
    layout->addWidget(list);
    layout->addWidget(canvas);
    window.setCentralWidget(central);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    inSlides(coordinator);
    // The items still carry their letters, though the keys act only on the canvas.
    EXPECT_EQ(item(QStringLiteral("imageItem"))->shortcut(), QKeySequence(Qt::Key_I));
    EXPECT_EQ(item(QStringLiteral("textBlockItem"))->shortcut(), QKeySequence(Qt::Key_T));
    EXPECT_TRUE(menu(QStringLiteral("insertMenu"), bar)->actions().contains(item(QStringLiteral("textBlockItem"))));

    // "it" holds both letters, so either one taken as a shortcut would be missing from the text.
    for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(text)}) {
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("it"));
    }
    EXPECT_EQ(line->text(), QStringLiteral("it"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("it"));
    for (QWidget* control : {list, block}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_I);
        QTest::keyClick(control, Qt::Key_T);
    }
    // Covers the typing as well as the keys sent to list and block: none of them may have posted a
    // command.
    EXPECT_EQ(posted.size(), 0);

    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_I);
    QTest::keyClick(canvas, Qt::Key_T);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0][0].toString(), QStringLiteral("app.ovrin.Ovrin.commandAddImageBlock"));
    EXPECT_EQ(posted[1][0].toString(), QStringLiteral("app.ovrin.Ovrin.commandAddTextBlock"));

    // While drafting Insert's items do nothing, and its letters with them.
    coordinator.registerDocumentWindow(focusedId, EditorMode::slides, false, false, false, true);
    // The canvas still has the focus, so only the drafting flag differs from the clicks that
    // worked above. The count stays at 2.
    QTest::keyClick(canvas, Qt::Key_I);
    EXPECT_EQ(posted.size(), 2);
}

TEST_F(Menus, APresenterWindowGetsTheShortcutsWithoutABar)
{
    QWidget presenter;
    // Adds the shared actions to a plain widget, so their shortcuts work while that window is
    // active, with no menu to show them.
    controller.addActionsTo(&presenter);
    presenter.setFocusPolicy(Qt::StrongFocus);
    presenter.show();
    QApplication::setActiveWindow(&presenter);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&presenter));
    presenter.setFocus();
    inSlides(coordinator);
    QTest::keyClick(&presenter, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0][0].toString(), QStringLiteral("app.ovrin.Ovrin.commandPresent"));
    // The shortcut must not have come by way of a hidden bar.
    EXPECT_EQ(presenter.findChild<QMenuBar*>(), nullptr);
}

// Quit is heard from a sheet over a window, which blocks that window's keys.
TEST_F(Menus, QuitIsHeardFromASheetOverAWindow)
{
    editorWindow.show();
    QDialog sheet(&editorWindow);
    // Window modality is what keeps the editor window from getting keys while the sheet is open.
    // The sheet is given no bar or actions here, yet Ctrl+Q has to work in it.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QTest::keyClick(&sheet, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(service.calls, QStringList{"terminate"});
}

// The New Presentation, help and settings windows have no document: while one of them is
// active, the editor that was active before is not the one a command or shortcut reaches.
TEST_F(Menus, AWindowOfNoDocumentLeavesNoDocumentFocused)
{
    // The two ways a window can get the shortcuts. Neither names a kind of window, and both have
    // to clear the focus when the window becomes active.
    const std::pair<const char*, std::function<void(QWidget*)>> windows[] = {
        {"a bar of its own", [this](QWidget* window) { controller.installMenuBar(window); }},
        {"the shortcuts alone", [this](QWidget* window) { controller.addActionsTo(window); }},
    };
    for (const auto& [name, giveMenus] : windows) {
        SCOPED_TRACE(name);
        QWidget window;
        new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        window.layout()->addWidget(field);
        giveMenus(&window);
        // Comes before the window is shown, so that there is a focused document for the activation
        // to take away.
        inSlides(coordinator);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(coordinator.focusedWindowType(), WindowType::none);
        EXPECT_FALSE(item(QStringLiteral("undoItem"))->isEnabled());
        EXPECT_FALSE(item(QStringLiteral("saveItem"))->isEnabled());
        // Only the two keys below are to count. A new window and field are made for each case, but
        // posted belongs to the fixture.
        posted.clear();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(posted.size(), 0);
    }
}

// File > Close Window (Ctrl+W) closes the active window as its title bar's close button does:
// a window that lets the person close it goes, one that keeps itself open (onboarding) stays, and
// a popover stands for the window it belongs to.
TEST_F(Menus, CloseWindowClosesTheActiveWindowAsItsCloseButtonDoes)
{
    // The item belongs to the commands like the others, so all bars share it.
    ASSERT_EQ(item(QStringLiteral("closeWindowItem"))->parent(), &controller.commands());
    EXPECT_TRUE(menu(QStringLiteral("fileMenu"))->actions().contains(item(QStringLiteral("closeWindowItem"))));
    const struct {
        const char* name;
        WindowCloseDelegate::UserClose userClose;
        bool fromPopover;
        bool closes;
    } cases[] = {
        {"a window", WindowCloseDelegate::UserClose::allowed, false, true},
        {"a window keeping itself open", WindowCloseDelegate::UserClose::ignored, false, false},
        {"a window, from its popover", WindowCloseDelegate::UserClose::allowed, true, true},
    };
    for (const auto& which : cases) {
        SCOPED_TRACE(which.name);
        QWidget window;
        new QVBoxLayout(&window);
        controller.installMenuBar(&window, WindowType::launcher);
        int reported = 0;
        // Reports a close through the callback. The count shows that a close is reported once, and
        // that one the window ignores is not reported at all.
        new WindowCloseDelegate(&window, [&] { ++reported; }, which.userClose);
        window.show();
        // A top-level window of its own with window as its parent. Declared after window, it is
        // destroyed first, so the parent never tries to delete an object on the stack.
        QWidget popover(&window, Qt::Tool | Qt::FramelessWindowHint);
        QWidget* active = &window;
        if (which.fromPopover) {
            popover.show();
            active = &popover;
        }
        QApplication::setActiveWindow(active);
        ASSERT_TRUE(QTest::qWaitForWindowActive(active));
        QTest::keyClick(active, Qt::Key_W, Qt::ControlModifier);
        // The window is what must go or stay, even in the case where the key went to the popover.
        EXPECT_EQ(window.isVisible(), !which.closes);
        EXPECT_EQ(reported, which.closes ? 1 : 0);
    }
}

TEST(MenuSymbols, EveryMenuAndToolbarSymbolHasItsIcon)
{
    // Kept by hand: a symbol newly used in a menu or toolbar is checked only once its name is
    // added here.
    const char* names[] = {
        // Menus.
        "square.and.arrow.down", "plus", "arrow.up.right", "clock", "checkmark", "square.and.arrow.up",
        "arrow.uturn.backward", "arrow.uturn.forward", "point.topleft.down.to.point.bottomright.curvepath",
        "rectangle.fill.on.rectangle.angled.fill", "rectangle.dashed", "plus.rectangle", "photo", "text.alignleft",
        "text.pad.header", "play.fill", "person.fill", "questionmark.circle", "flag.fill",
        // The editor window's toolbar.
        "sidebar.squares.leading", "sidebar.squares.trailing", "info.circle", "paintbrush", "arrow.up.document",
    };
    for (const char* name : names)
        EXPECT_TRUE(Icons::hasSymbol(QString::fromLatin1(name))) << name;
}

TEST_F(Menus, PicturesOfTheOpenMenus)
{
    QTemporaryDir folder;
    const QString talk = folder.filePath(QStringLiteral("Team Offsite.ovrn"));
    test::writeAll(talk, "x");
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(talk));
    QMainWindow window;
    QMenuBar* bar = controller.installMenuBar(&window, WindowType::document);
    window.setCentralWidget(new QWidget);
    window.resize(640, 360);
    // Slides mode with blocks, so that Insert and Play are pictured with their items enabled.
    coordinator.registerDocumentWindow(focusedId, EditorMode::slides, true, false, true, false);
    test::snapshot(&window, QStringLiteral("menus-bar"));
    for (const char* name : {"ovrinMenu", "fileMenu", "editMenu", "viewMenu", "insertMenu", "playMenu", "helpMenu"}) {
        QMenu* open = menu(QString::fromLatin1(name), bar);
        open->popup(window.mapToGlobal(QPoint(0, 30)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
        const QImage picture = open->grab().toImage();
        // A low bar that only rules out an empty menu; the look itself is left to the saved
        // picture.
        EXPECT_GT(picture.height(), 40);
        test::saveSnapshot(picture, QStringLiteral("menus-") + QString::fromLatin1(name));
        open->hide();
    }
    // The sections are enabled in arc mode only, so the focus changes before their submenu is
    // pictured.
    coordinator.registerDocumentWindow(focusedId, EditorMode::arc, false, false, false, false);
    QMenu* sections = menu(QStringLiteral("sectionMenu"), bar);
    sections->popup(window.mapToGlobal(QPoint(0, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sections));
    test::saveSnapshot(sections->grab().toImage(), QStringLiteral("menus-insert-section"));
    sections->hide();
    // No bar is given, so this one is taken from the fixture's editorBar. It is still placed over
    // the window shown here.
    QMenu* recent = menu(QStringLiteral("recentPresentationsMenu"));
    recent->popup(window.mapToGlobal(QPoint(0, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recent));
    test::saveSnapshot(recent->grab().toImage(), QStringLiteral("menus-file-recent"));
    recent->hide();
}
