/*
 * Exercises the command coordinator from outside: the lines it prints, the notifications it posts,
 * the change signals it emits and the windows it asks for. A table of focus states is crossed with
 * a table of commands, so that each pair is either dispatched or refused exactly as listed. The
 * later tests open package files through the document coordinator and wait on the event loop,
 * because loading ends after the call has returned. The notification center, window service,
 * prompter and document coordinator are shared objects put in place for the length of a scope, so
 * where a test declares them decides what the coordinator finds.
 */
#include "app/CommandCoordinator.h"

#include "FakeWindowService.h"
#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "platform/Json.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ovrin;

namespace {

const QUuid focusedId = QUuid::fromString(QStringLiteral("{6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b}"));
// The same id as the printed lines show it: upper case and without braces. It is written out
// instead of being derived from focusedId, so a change in how ids are printed shows up as a
// mismatch.
const QString idText = QStringLiteral("6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B");

// One way into a focus state, with the commands expected to go through there. The function runs on
// a freshly built coordinator, so it may make several registrations in a row to check what a later
// one leaves of an earlier one.
struct FocusState {
    const char* name;
    std::function<void(CommandCoordinator&)> enter;
    // The commands dispatched in this state; every other one is refused.
    std::set<std::string> dispatched;
};

// One command with everything it should leave behind. The refusal is a whole line, while the
// dispatch text is only the beginning of one: the test appends idText to it.
struct Command {
    // Must be spelled as in the dispatched sets. A name misspelled there matches no command, and
    // the test would then expect a refusal where the command is in fact dispatched.
    std::string name;
    std::function<void(CommandCoordinator&)> run;
    QString refusal;
    QString dispatch;
    QString notification;
};

// Commands that need a focused document and nothing more. The states without a document have an
// empty set instead, so even these are refused there.
const std::set<std::string> always = {"save", "exportPDF", "exportPowerPoint", "toggleEditorMode"};

// Works on a copy, so the base set is the same for the next state. A name that is already in it is
// dropped silently, as in any std::set.
std::set<std::string> with(std::initializer_list<std::string> more)
{
    std::set<std::string> all = always;
    all.insert(more);
    return all;
}

// The four flags after the mode are, in order: undo available, redo available, the arc has blocks,
// inline arc drafting. The third one opens the three presenting commands in either mode, and the
// mode decides between addArcSection and the four commands that add to slides. So slides with
// false, true, true, false allow redo, adding and presenting, but neither undo nor addArcSection.
// Drafting changes nothing here: its case expects the same set as the empty arc.
QList<FocusState> focusStates()
{
    return {
        {"none", [](CommandCoordinator&) {}, {}},
        {"launcher", [](CommandCoordinator& c) { c.registerLauncherWindow(); }, {}},
        {"unregistered after a document",
         [](CommandCoordinator& c) {
             // Both histories and the blocks are switched on first, so that a flag surviving the
             // unregistration would let undo, redo or present through and fail the case.
             c.registerDocumentWindow(focusedId, EditorMode::slides, true, true, true, false);
             c.unregisterWindow();
         },
         {}},
        {"launcher after a document",
         [](CommandCoordinator& c) {
             // Here the document is replaced without being unregistered: the launcher's
             // registration alone has to clear the id, the mode and the flags.
             c.registerDocumentWindow(focusedId, EditorMode::slides, true, true, true, false);
             c.registerLauncherWindow();
         },
         {}},
        {"arc, empty",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::arc, false, false, false, false); },
         with({"addArcSection"})},
        {"arc, blocks and both histories",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::arc, true, true, true, false); },
         with({"addArcSection", "undo", "redo", "present", "presentFromStart", "presenterView"})},
        {"arc, drafting",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::arc, false, false, false, true); },
         with({"addArcSection"})},
        {"slides, redo only",
         [](CommandCoordinator& c) { c.registerDocumentWindow(focusedId, EditorMode::slides, false, true, true, false); },
         with({"redo", "addSlide", "addImageBlock", "addTextBlock", "addNotesBlock", "present", "presentFromStart",
               "presenterView"})},
        {"slides, undo only, no blocks",
         [](CommandCoordinator& c) {
             // Differs from the second window in id, mode, redo and blocks. If any of these
             // survived, addArcSection, redo or present would be dispatched, or the wrong id would
             // be printed and posted.
             c.registerDocumentWindow(QUuid::createUuid(), EditorMode::arc, true, true, true, false);
             // The second window's report replaces the first one's.
             c.registerDocumentWindow(focusedId, EditorMode::slides, true, false, false, false);
         },
         with({"undo", "addSlide", "addImageBlock", "addTextBlock", "addNotesBlock"})},
    };
}

// Apart from save, the notification names are written out as text, so changing one of those names
// in the program fails here. Note that toggleEditorMode posts switchEditorMode, without the
// "command" prefix the other literals have.
QList<Command> commands()
{
    const auto line = [](const char* text) { return QStringLiteral("[CommandCoordinator] ") + QString::fromUtf8(text); };
    // A pointer to a member function fits the std::function because the coordinator is its first
    // argument. addArcSection needs a lambda since it also takes a section type, and its dispatch
    // line carries that type's text, "Turn", before the id.
    return {
        {"save", &CommandCoordinator::save, line("Cannot save: no document focused"), line("Dispatching: save for "),
         Notifications::commandSave},
        {"exportPDF", &CommandCoordinator::exportPDF, line("Cannot export PDF: no document focused"),
         line("Dispatching: exportPDF for "), QStringLiteral("app.ovrin.Ovrin.commandExportPDF")},
        {"exportPowerPoint", &CommandCoordinator::exportPowerPoint, line("Cannot export PowerPoint: no document focused"),
         line("Dispatching: exportPowerPoint for "), QStringLiteral("app.ovrin.Ovrin.commandExportPowerPoint")},
        {"undo", &CommandCoordinator::undo, line("Cannot undo: no document focused or undo not available"),
         line("Dispatching: undo for "), QStringLiteral("app.ovrin.Ovrin.commandUndo")},
        {"redo", &CommandCoordinator::redo, line("Cannot redo: no document focused or redo not available"),
         line("Dispatching: redo for "), QStringLiteral("app.ovrin.Ovrin.commandRedo")},
        {"toggleEditorMode", &CommandCoordinator::toggleEditorMode, line("Cannot toggle editor mode: no document focused"),
         line("Dispatching: toggleEditorMode for "), QStringLiteral("app.ovrin.Ovrin.switchEditorMode")},
        {"addArcSection", [](CommandCoordinator& c) { c.addArcSection(StorySectionType::turn); },
         line("Cannot add arc section: not in arc mode"), line("Dispatching: addArcSection (Turn) for "),
         QStringLiteral("app.ovrin.Ovrin.commandAddArcSection")},
        {"addSlide", &CommandCoordinator::addSlide, line("Cannot add slide: not in slides mode"),
         line("Dispatching: addSlide for "), QStringLiteral("app.ovrin.Ovrin.commandAddSlide")},
        {"addImageBlock", &CommandCoordinator::addImageBlock, line("Cannot add image block: not in slides mode"),
         line("Dispatching: addImageBlock for "), QStringLiteral("app.ovrin.Ovrin.commandAddImageBlock")},
        {"addTextBlock", &CommandCoordinator::addTextBlock, line("Cannot add text block: not in slides mode"),
         line("Dispatching: addTextBlock for "), QStringLiteral("app.ovrin.Ovrin.commandAddTextBlock")},
        {"addNotesBlock", &CommandCoordinator::addNotesBlock, line("Cannot add notes block: not in slides mode"),
         line("Dispatching: addNotesBlock for "), QStringLiteral("app.ovrin.Ovrin.commandAddNotesBlock")},
        {"present", &CommandCoordinator::present, line("Cannot present: there are no slides"),
         line("Dispatching: present for "), QStringLiteral("app.ovrin.Ovrin.commandPresent")},
        {"presentFromStart", &CommandCoordinator::presentFromStart,
         line("Cannot present from start: there are no slides"), line("Dispatching: presentFromStart for "),
         QStringLiteral("app.ovrin.Ovrin.commandPresentFromStart")},
        {"presenterView", &CommandCoordinator::presenterView, line("Cannot open presenter view: there are no slides"),
         line("Dispatching: presenterView for "), QStringLiteral("app.ovrin.Ovrin.commandPresenterView")},
    };
}

} // namespace

// Each pair gets a new coordinator, so nothing one command does can reach the next. A refusal must
// give one line and no notification, a dispatch one line ending in the id and one notification.
TEST(CommandCoordinator, DispatchesOrRefusesEachDocumentCommandByFocusState)
{
    NotificationCenter center;
    // Installed before any command runs, so that what the coordinator posts reaches the center the
    // spy below is watching.
    ScopedShared<NotificationCenter> installedCenter(center);
    QSignalSpy posted(&center, &NotificationCenter::posted);
    for (const FocusState& state : focusStates()) {
        for (const Command& command : commands()) {
            SCOPED_TRACE(std::string(state.name) + " / " + command.name);
            CommandCoordinator coordinator;
            state.enter(coordinator);
            // Drops whatever entering the state may have posted, so that the counts below belong
            // to the command alone. The output is captured only from here on for the same reason:
            // registrations print lines too.
            posted.clear();
            test::CapturedOutput output;
            command.run(coordinator);
            const QStringList lines = output.lines();
            if (!state.dispatched.contains(command.name)) {
                EXPECT_EQ(lines, QStringList{command.refusal});
                EXPECT_EQ(posted.size(), 0);
                continue;
            }
            EXPECT_EQ(lines, QStringList{command.dispatch + idText});
            // An assertion, not an expectation, because the next lines index the first posting and
            // would read past the end of an empty list. A failure ends the whole test, leaving the
            // remaining pairs unchecked.
            ASSERT_EQ(posted.size(), 1);
            EXPECT_EQ(posted[0][0].toString(), command.notification);
            const QVariantMap userInfo = posted[0][1].toMap();
            // The stored type is checked before the value because QVariant converts on request: an
            // id stored as text would pass the comparison below just as well.
            EXPECT_EQ(userInfo.value(QStringLiteral("documentId")).metaType(), QMetaType::fromType<QUuid>());
            EXPECT_EQ(userInfo.value(QStringLiteral("documentId")).value<QUuid>(), focusedId);
            // The one command with something to add to the id. The exact sizes, 2 here and 1 for
            // the others, also catch an entry nobody expects.
            if (command.name == "addArcSection") {
                EXPECT_EQ(userInfo.size(), 2);
                EXPECT_EQ(userInfo.value(QStringLiteral("sectionType")).metaType(),
                          QMetaType::fromType<StorySectionType>());
                EXPECT_EQ(userInfo.value(QStringLiteral("sectionType")).value<StorySectionType>(),
                          StorySectionType(StorySectionType::turn));
            } else {
                EXPECT_EQ(userInfo.size(), 1);
            }
        }
    }
}

// Follows one coordinator through nine calls and compares three things: the order and number of
// its signals, the lines printed, and the state left at the end.
TEST(CommandCoordinator, EveryAssignmentSignalsInFieldOrderAndRegistrationsPrintTheirLines)
{
    CommandCoordinator coordinator;
    QStringList heard;
    // Listed in the order in which the fields are expected to be announced. The expected order and
    // the connections are both built from this table, so a new field needs only one new row.
    const std::pair<void (CommandCoordinator::*)(), const char*> signals[] = {
        {&CommandCoordinator::focusedWindowTypeChanged, "focusedWindowType"},
        {&CommandCoordinator::focusedDocumentIdChanged, "focusedDocumentId"},
        {&CommandCoordinator::editorModeChanged, "editorMode"},
        {&CommandCoordinator::canUndoChanged, "canUndo"},
        {&CommandCoordinator::canRedoChanged, "canRedo"},
        {&CommandCoordinator::arcHasBlocksChanged, "arcHasBlocks"},
        {&CommandCoordinator::isInlineArcDraftingActiveChanged, "isInlineArcDraftingActive"},
    };
    QStringList fieldOrder;
    for (const auto& [signal, name] : signals) {
        fieldOrder << QString::fromLatin1(name);
        // All slots append to the same list, which records the order across different signals; a
        // separate spy for each signal could only count. Each slot holds its own copy of the name.
        QObject::connect(&coordinator, signal, [&heard, name = QString::fromLatin1(name)] { heard << name; });
    }

    test::CapturedOutput output;
    // Unchanged values are announced too: twice the same registration, twice every signal. A
    // line is printed only when the key window changes (a window confirms its registration at
    // every keystroke).
    coordinator.unregisterWindow();
    // Nothing was registered before, so neither call changes the key window: together they emit
    // fourteen signals and print no line.
    coordinator.unregisterWindow();
    EXPECT_EQ(heard, fieldOrder + fieldOrder);
    heard.clear();
    coordinator.registerDocumentWindow(focusedId, EditorMode::arc, true, false, true, true);
    // Same document, other mode and flags. The signals come again, but no line does, as the key
    // window is still the same.
    coordinator.registerDocumentWindow(focusedId, EditorMode::slides, false, true, false, false);
    const QUuid otherId = QUuid::createUuid();
    coordinator.registerDocumentWindow(otherId, EditorMode::slides, false, true, false, false);
    coordinator.registerLauncherWindow();
    coordinator.registerLauncherWindow();
    coordinator.unregisterWindow();
    coordinator.registerLauncherWindow();
    // Seven calls since the list was cleared, with seven signals each, make 49. Only five of those
    // calls print a line: the second registration of the same document and the second one of the
    // launcher stay silent.
    EXPECT_EQ(heard.size(), 7 * fieldOrder.size());

    EXPECT_EQ(output.lines(), QStringList({QStringLiteral("[CommandCoordinator] Registered document window: ") + idText,
                                           QStringLiteral("[CommandCoordinator] Registered document window: ")
                                               + json::uuidText(otherId),
                                           QStringLiteral("[CommandCoordinator] Registered launcher window"),
                                           QStringLiteral("[CommandCoordinator] Unregistered window"),
                                           QStringLiteral("[CommandCoordinator] Registered launcher window")}));
    // The last call was the launcher's, so the id and the mode have to be empty and not those of
    // the document registered earlier.
    EXPECT_EQ(coordinator.focusedWindowType(), WindowType::launcher);
    EXPECT_EQ(coordinator.focusedDocumentId(), std::nullopt);
    EXPECT_EQ(coordinator.editorMode(), std::nullopt);
    EXPECT_FALSE(coordinator.canUndo() || coordinator.canRedo() || coordinator.arcHasBlocks()
                 || coordinator.isInlineArcDraftingActive());
}

// These commands are static functions: they need neither a coordinator nor a focused document,
// only the shared window service. Each runs once with a service and once without, and the dispatch
// line is printed both times.
TEST(CommandCoordinator, ApplicationCommandsGoToTheWindowServiceOrSayThereIsNone)
{
    // The last column is the call as the fake records it. The three help commands share one
    // service call and differ only in its argument, 0, 1 or 2.
    const std::tuple<void (*)(), const char*, const char*> cases[] = {
        {&CommandCoordinator::newPresentation, "newPresentation", "showNewPresentationWindow"},
        {&CommandCoordinator::openDocument, "openDocument", "showOpenPanel"},
        {&CommandCoordinator::showWhereToStartHelp, "showWhereToStartHelp", "showHelpWindow 0"},
        {&CommandCoordinator::showNarrativeArcHelp, "showNarrativeArcHelp", "showHelpWindow 1"},
        {&CommandCoordinator::showSlidesEditorHelp, "showSlidesEditorHelp", "showHelpWindow 2"},
    };
    for (const auto& [run, name, call] : cases) {
        SCOPED_TRACE(name);
        const QString dispatch = QStringLiteral("[CommandCoordinator] Dispatching: ") + QString::fromLatin1(name);
        {
            test::FakeWindowService service;
            test::CapturedOutput output;
            run();
            EXPECT_EQ(output.lines(), QStringList{dispatch});
            EXPECT_EQ(service.calls, QStringList{QString::fromLatin1(call)});
        }
        // The fake's scope has ended, so no service may be left. Otherwise the second half would
        // not be testing the missing one.
        ASSERT_EQ(WindowService::shared(), nullptr);
        test::CapturedOutput output;
        run();
        EXPECT_EQ(output.lines(),
                  QStringList({dispatch, QStringLiteral("[CommandCoordinator] Error: MacOSAppDelegate.shared is nil")}));
    }
}

// The coordinator's own lines; a loading document prints lines of its own.
QStringList coordinatorLines(test::CapturedOutput& output)
{
    // The caret ties the match to the start of a line, so a foreign line that mentions the tag
    // further on is left out. The tests call this repeatedly while they wait, which relies on
    // lines() returning everything captured so far.
    return output.lines().filter(QRegularExpression(QStringLiteral("^\\[CommandCoordinator\\] ")));
}

// Gives the tests a real document coordinator and a private folder. Members are built from top to
// bottom and destroyed in reverse, so the scoped defaults and paths are in place before the
// coordinators exist and outlast them.
class OpenRecent : public ::testing::Test {
protected:
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    DocumentCoordinator documents;
    ScopedShared<DocumentCoordinator> installed{documents};
    QTemporaryDir folder;
    CommandCoordinator coordinator;

    // The file name is the same whatever the title, which lets the tests tell the two apart in the
    // printed lines. A second call within a test would write to the same path.
    QUrl writePackage(const QString& title)
    {
        Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.title = title;
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Quarterly Review.ovrn")));
        OvrnFileManager::savePresentation(presentation, url);
        return url;
    }
};

TEST_F(OpenRecent, OpensThePackageAndShowsItsEditor)
{
    const QUrl url = writePackage(QStringLiteral("Numbers that matter"));
    test::FakeWindowService service;
    test::CapturedOutput output;
    coordinator.openRecent(url);
    // It returns at once and the document loads on a worker; no check that the window is not
    // open yet, since the reading may finish before the coordinator waits for it (a loaded
    // machine pauses the GUI thread long enough).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.opened.isEmpty(); }, 10000));
    // The title exists only inside the package, so finding it shows that the contents were read;
    // the first printed line has just the file name.
    EXPECT_EQ(service.opened.first()->presentation().title, QStringLiteral("Numbers that matter"));
    EXPECT_EQ(coordinatorLines(output),
              QStringList({QStringLiteral("[CommandCoordinator] Opening recent document: Quarterly Review.ovrn"),
                           QStringLiteral("[CommandCoordinator] Document loaded: Numbers that matter")}));

    // Opened again: the same document, its window brought forward by the service.
    coordinator.openRecent(url);
    // Waits for a second entry, since the list already holds one from the first opening and a
    // check for not being empty would pass at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.opened.size() == 2; }, 10000));
    EXPECT_EQ(service.opened[0], service.opened[1]);
}

// The file has the right extension but no package inside, so the failure has to come from reading
// it.
TEST_F(OpenRecent, AnUnreadableFilePrintsTheFailureShowsWhyAndOpensNothing)
{
    const QString path = folder.filePath(QStringLiteral("Broken.ovrn"));
    test::writeAll(path, "not a package");
    // Present so that an empty call list means no window was asked for, and not merely that there
    // was no service to ask.
    test::FakeWindowService service;
    test::ScriptedPrompter prompter;
    // Hides the fixture's member of the same name within this test; the document coordinator
    // installed by that member stays in place.
    ScopedShared<Prompter> installed(prompter);
    test::CapturedOutput output;
    coordinator.openRecent(QUrl::fromLocalFile(path));
    const QString failure = QStringLiteral("[CommandCoordinator] Failed to open recent document: ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinatorLines(output).size() == 2; }));
    const QStringList lines = coordinatorLines(output);
    EXPECT_EQ(lines[0], QStringLiteral("[CommandCoordinator] Opening recent document: Broken.ovrn"));
    // The wording of the reason is left open, but some text has to follow the prefix.
    EXPECT_TRUE(lines[1].startsWith(failure) && lines[1].size() > failure.size()) << lines[1].toStdString();
    EXPECT_TRUE(service.calls.isEmpty());
    // The alert comes once its reason is found, on a worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 5000));
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("The presentation \u201cBroken.ovrn\u201d could not be opened."));
    EXPECT_EQ(prompter.asked[0].informativeText, QStringLiteral("The file is damaged, or it is not an Ovrin presentation."));
}

TEST_F(OpenRecent, WithoutAWindowServiceTheLoadedDocumentIsReported)
{
    const QUrl url = writePackage(QStringLiteral("Alone"));
    test::CapturedOutput output;
    coordinator.openRecent(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinatorLines(output).size() == 3; }));
    // Three lines are awaited: opening, loaded and the error. The first is skipped here, as
    // another test already compares it.
    EXPECT_EQ(coordinatorLines(output).mid(1),
              QStringList({QStringLiteral("[CommandCoordinator] Document loaded: Alone"),
                           QStringLiteral("[CommandCoordinator] Error: MacOSAppDelegate.shared is nil")}));
}
