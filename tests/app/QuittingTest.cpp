#include "app/MacOSAppDelegate.h"

#include "app/CommandCoordinator.h"
#include "app/PresentationEditView.h"
#include "editor/PresentationViewModel.h"
#include "app/RelaunchScript.h"
#include "backend/APIClient.h"
#include "backend/AnalyticsManager.h"
#include "backend/AuthManager.h"
#include "backend/CredentialStore.h"
#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "platform/FileAccess.h"
#include "platform/OpenFilesLimit.h"
#include "platform/ProcessMark.h"
#include "platform/TerminationSignals.h"
#include "platform/Prompter.h"
#include "platform/WholeFile.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/PackageEdits.h"
#include "support/MemoryItemStore.h"
#include "support/OwnProcess.h"
#include "support/PostedWork.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/Snapshot.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include "DelegateFixture.h"

#include "../editor/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <qcorofuture.h>
#include <qcorosignal.h>
#include <qcorotimer.h>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

const QString tag = QStringLiteral("[MacOSAppDelegate] ");

// The delegate's lines among everything printed.
QStringList ours(CapturedOutput& out)
{
    QStringList lines;
    for (const QString& line : out.lines())
        if (line.startsWith(tag) || line.startsWith(QStringLiteral("[AppDelegate] ")))
            lines << line;
    return lines;
}

// Answers from the script; the document given is edited while the question of that number
// (from 0) is up.
class EditingPrompter : public ScriptedPrompter {
public:
    using ScriptedPrompter::ScriptedPrompter;
    QCoro::Task<int> ask(Alert alert) override
    {
        if (asked.size() == editAt && edited)
            edited->setDirty(true);
        return ScriptedPrompter::ask(std::move(alert));
    }
    qsizetype editAt = -1;
    PresentationDocument::Pointer edited;
};

// A registry of the test's own documents, a scripted prompter, and a delegate whose quit and
// process starts are recorded: nothing here ends the test's event loop or starts a program
// unless the test asks for one.
namespace {

// The message box up now, none when no question is.
QMessageBox* questionUp()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class QuittingTest : public DelegateFixture {
protected:
    QuittingTest()
        : m_installedPrompter(prompter)
    {
        app->setQuitHook([this] {
            ++quits;
            dirtyAtQuit = false;
            for (const auto& document : DocumentCoordinator::shared().openDocuments())
                dirtyAtQuit = dirtyAtQuit || document->isDirty();
        });
        app->setProcessStarter([this](const QString& program, const QStringList& arguments) -> qint64 {
            started.append(QStringList{program} + arguments);
            if (startFailure)
                throw Error(*startFailure);
            return startedPid;
        });
        app->setHandOnKeeper([this](const QList<QList<QUrl>>& lists) -> std::optional<QString> {
            if (keepFailure)
                return keepFailure;
            kept.append({lists, started.size()});
            return std::nullopt;
        });
    }
    ~QuittingTest() override { app.reset(); }

    QUrl savedFile(const QString& title, const QString& name = {})
    {
        Presentation presentation = deck();
        presentation.title = title;
        const QString file = name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ovrn" : name;
        const QUrl url = QUrl::fromLocalFile(folder.filePath(file));
        QDir().mkpath(QFileInfo(url.toLocalFile()).absolutePath());
        await(PresentationDocument::make(std::move(presentation), url)->save());
        return url;
    }
    // An open document of a saved file, dirty when asked.
    PresentationDocument::Pointer openDocument(const QString& title, bool dirty = true)
    {
        PresentationDocument::Pointer document = await(documents.openDocument(savedFile(title)));
        document->setDirty(dirty);
        return document;
    }
    // A dirty document that was never saved.
    PresentationDocument::Pointer newDocument(const QString& title)
    {
        Presentation presentation = deck();
        presentation.title = title;
        auto document = PresentationDocument::make(std::move(presentation));
        documents.addDocument(document);
        document->setDirty(true);
        return document;
    }
    // A dirty document whose folder has become a plain file, so saving it fails.
    PresentationDocument::Pointer unwritableDocument(const QString& title)
    {
        const QUrl url = savedFile(title, QStringLiteral("gone/deck.ovrn"));
        PresentationDocument::Pointer document = await(documents.openDocument(url));
        document->setDirty(true);
        QDir(folder.filePath(QStringLiteral("gone"))).removeRecursively();
        writeAll(folder.filePath(QStringLiteral("gone")), "not a folder");
        return document;
    }
    bool waitForQuit() { return QTest::qWaitFor([this] { return quits > 0; }, 10000); }
    // The quit ends once, the question it asked gone with it.
    void expectTheQuitEndsWithItsQuestionGone(const QPointer<QMessageBox>& question)
    {
        ASSERT_TRUE(waitForQuit());
        ASSERT_TRUE(handlePostedWork());
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(question && question->isVisible());
        EXPECT_EQ(questionUp(), nullptr);
    }

    ScriptedPrompter prompter;
    int quits = 0;
    bool dirtyAtQuit = false;
    QList<QStringList> started;
    qint64 startedPid = 4242;
    std::optional<QString> startFailure;
    // What was kept for the next start, with the number of processes started before it was.
    struct Kept {
        QList<QList<QUrl>> lists;
        qsizetype startedBefore;
    };
    QList<Kept> kept;
    std::optional<QString> keepFailure;

private:
    ScopedShared<Prompter> m_installedPrompter;
};

TEST_F(QuittingTest, WithNothingUnsavedItQuitsWithoutAlert)
{
    openDocument(QStringLiteral("Clean"), false);
    CapturedOutput out;
    app->terminate();
    // Once the settings are written.
    ASSERT_TRUE(waitForQuit());
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(ours(out), QStringList{tag + "No dirty documents, allowing quit"});
    EXPECT_FALSE(MacOSAppDelegate::applicationShouldTerminateAfterLastWindowClosed());
}

TEST_F(QuittingTest, TheAlertCountsTheDirtyDocumentsAndDontSaveQuitsWithoutSaving)
{
    struct Case {
        int dirty;
        QString line;
        QString informativeText;
    };
    const QList<Case> cases{
        {1, tag + "Found 1 dirty document(s), showing alert", QStringLiteral("You have unsaved changes in 1 document.")},
        {3, tag + "Found 3 dirty document(s), showing alert", QStringLiteral("You have unsaved changes in 3 documents.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirty);
        DocumentCoordinator registry;
        ScopedShared<DocumentCoordinator> installed(registry);
        ScriptedPrompter answers({1});
        ScopedShared<Prompter> installedPrompter(answers);
        QList<QByteArray> before;
        QList<PresentationDocument::Pointer> open;
        for (int i = 0; i < c.dirty; ++i) {
            open << await(registry.openDocument(savedFile(QStringLiteral("Deck %1").arg(i))));
            open.last()->setDirty(true);
            before << readAll(open.last()->fileURL()->toLocalFile());
        }
        open << await(registry.openDocument(savedFile(QStringLiteral("Clean"))));
        quits = 0;

        CapturedOutput out;
        app->terminate();
        ASSERT_EQ(answers.asked.size(), 1);
        const Alert& alert = answers.asked.constFirst();
        EXPECT_EQ(alert.style, Alert::Style::warning);
        EXPECT_EQ(alert.message, "Do you want to save changes before quitting?");
        EXPECT_EQ(alert.informativeText, c.informativeText);
        EXPECT_EQ(alert.buttons, QStringList({"Save All", "Don't Save", "Cancel"}));
        EXPECT_TRUE(waitForQuit());
        EXPECT_EQ(ours(out), QStringList({c.line, tag + "User chose not to save, quitting"}));
        // Nothing was written, and nothing is waiting to be.
        ASSERT_TRUE(handlePostedWork());
        for (int i = 0; i < c.dirty; ++i) {
            EXPECT_TRUE(open[i]->isDirty());
            EXPECT_FALSE(open[i]->isLoading()) << "a save under way";
            EXPECT_EQ(readAll(open[i]->fileURL()->toLocalFile()), before[i]);
        }
    }
}

TEST_F(QuittingTest, SaveAllQuitsOnlyOnceEverythingIsSaved)
{
    const auto first = openDocument(QStringLiteral("First"));
    const auto second = openDocument(QStringLiteral("Second"));
    prompter = ScriptedPrompter({0});
    CapturedOutput out;
    app->terminate();
    // The saves run after the answer; the quit waits for them.
    EXPECT_EQ(quits, 0);
    // A further request meanwhile asks nothing and quits nothing.
    app->terminate();
    ASSERT_TRUE(waitForQuit());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(dirtyAtQuit);
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_FALSE(first->isDirty());
    EXPECT_FALSE(second->isDirty());
    EXPECT_EQ(ours(out), QStringList({tag + "Found 2 dirty document(s), showing alert",
                                      tag + "User chose to save all documents"}));
}

// The recent entry of a file that Save All wrote at the quit keeps a thumbnail of what it wrote, or
// the launcher shows that file blank at the next start: the quit lets the drawing its save asked
// for land, and goes on without it when it does not end.
TEST_F(QuittingTest, SaveAllLeavesTheRecentEntryOfWhatItSavedWithItsThumbnail)
{
    // The drawing of what the quit saves is held until the test lets it go.
    const QString revised = QStringLiteral("Talk, revised");
    QSemaphore drawing;
    QSemaphore letGo;
    PresentationDocument::setThumbnailGenerator([&](const Presentation& presentation) -> std::optional<QByteArray> {
        if (presentation.title == revised) {
            drawing.release();
            letGo.acquire();
        }
        return presentation.title.toUtf8();
    });
    const auto noGenerator = qScopeGuard([&] {
        letGo.release(2);
        QThreadPool::globalInstance()->waitForDone();
        PresentationDocument::setThumbnailGenerator({});
    });
    const auto entryOf = [](const QList<RecentFilesManager::RecentFile>& entries, const QUrl& url) {
        for (const RecentFilesManager::RecentFile& entry : entries)
            if (entry.url == url)
                return std::optional(entry);
        return std::optional<RecentFilesManager::RecentFile>();
    };
    const auto storedEntryOf = [&](const QUrl& url) {
        const std::optional<QByteArray> bytes =
            Defaults::shared().dataValue(QString::fromLatin1(RecentFilesManager::userDefaultsKey));
        return entryOf(RecentFilesManager::decode(bytes.value_or(QByteArray())).value_or(QList<RecentFilesManager::RecentFile>()),
                       url);
    };
    const struct {
        const char* drawing;
        bool ends;
    } cases[] = {{"a drawing that ends a moment later", true}, {"a drawing that does not end", false}};
    for (const auto& which : cases) {
        SCOPED_TRACE(which.drawing);
        RecentFilesManager recents;
        ScopedShared<RecentFilesManager> installedRecents(recents);
        app.emplace();
        quits = 0;
        // As the end of the event loop does once the quit is final.
        app->setQuitHook([&] {
            ++quits;
            recents.applicationWillTerminate();
        });
        const PresentationDocument::Pointer document = openDocument(QStringLiteral("Talk"), false);
        const QUrl url = *document->fileURL();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return entryOf(recents.recentFiles(), url).value_or(RecentFilesManager::RecentFile()).thumbnailData.has_value(); },
            10000));
        Presentation edited = document->presentation();
        edited.title = revised;
        document->setPresentation(edited);
        document->setDirty(true);

        prompter = ScriptedPrompter({0});
        app->terminate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawing.tryAcquire(); }, 10000)) << "no thumbnail drawn for the save";
        if (which.ends) {
            // What a quit that did not wait for the thumbnail would have gone on at: the save done,
            // its recent entry stored, and the settings written.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !document->isDirty(); }, 10000));
            await(recents.settled());
            EXPECT_EQ(await(Defaults::shared().saved()), std::nullopt);
            ASSERT_TRUE(handlePostedWork());
            EXPECT_EQ(quits, 0) << "the quit went on without the thumbnail";
            letGo.release();
        }
        ASSERT_TRUE(waitForQuit());
        EXPECT_FALSE(document->isDirty());
        const std::optional<RecentFilesManager::RecentFile> stored = storedEntryOf(url);
        ASSERT_TRUE(stored);
        // What the launcher asks of an entry before it shows its picture: drawn for the bytes the file holds.
        const std::optional<KnownFile> file = KnownFile::read(url.toLocalFile());
        ASSERT_TRUE(file);
        EXPECT_EQ(stored->contentDigest, file->digest());
        if (which.ends) {
            EXPECT_EQ(stored->thumbnailData, revised.toUtf8());
        } else {
            EXPECT_FALSE(stored->thumbnailData) << "the thumbnail of what the file held before";
            letGo.release();
        }
        documents.closeDocument(document);
    }
}

TEST_F(QuittingTest, SaveAllAsksAgainAboutWhatItCouldNotSave)
{
    openDocument(QStringLiteral("Fine"));
    const auto failing = unwritableDocument(QStringLiteral("Broken"));
    newDocument(QStringLiteral("Untitled"));

    // Cancel: the application keeps running; a later quit asks again.
    prompter = ScriptedPrompter({0, 1});
    CapturedOutput out;
    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return prompter.asked.size() == 2; }, 10000));
    ASSERT_TRUE(handlePostedWork());
    EXPECT_EQ(quits, 0);
    const Alert& alert = prompter.asked[1];
    EXPECT_EQ(alert.style, Alert::Style::warning);
    EXPECT_EQ(alert.message, "Some documents could not be saved.");
    ASSERT_TRUE(failing->errorMessage());
    EXPECT_EQ(alert.informativeText, "Broken: " + *failing->errorMessage()
                                         + "\nUntitled: Cannot save: No file location specified"
                                           "\n\nIf you quit anyway, their unsaved changes are lost.");
    EXPECT_EQ(alert.buttons, QStringList({"Quit Anyway", "Cancel"}));
    EXPECT_EQ(ours(out), QStringList({tag + "Found 3 dirty document(s), showing alert",
                                      tag + "User chose to save all documents",
                                      tag + "2 document(s) still unsaved after saving, showing alert",
                                      tag + "User cancelled quit"}));

    // Quit Anyway quits with the two still unsaved.
    prompter = ScriptedPrompter({0, 0});
    app->terminate();
    ASSERT_TRUE(waitForQuit());
    EXPECT_TRUE(dirtyAtQuit);
    EXPECT_EQ(prompter.asked.size(), 2);
    EXPECT_TRUE(out.lines().contains(tag + "User chose to quit anyway"));
}

// "Save All" asks before writing over a file another program changed, or one that holds more
// than its window shows. Cancel there, or a closed panel of "Save As…", ends the quit as the quit's
// own Cancel does: what was saved before stays saved, nothing after it is saved, nothing more is
// asked, and Ovrin runs on. Quitting again, "Replace" writes it and Ovrin quits.
TEST_F(QuittingTest, ACancelledSaveUnderSaveAllEndsTheQuitAsItsCancel)
{
    enum class File { changedElsewhere, holdsMore };
    const struct {
        const char* what;
        File file;
        bool elsewhere;
        int answer;
        QString question;
    } cases[] = {
        {"another program's file: Cancel", File::changedElsewhere, false, 1,
         "\u201cAsking\u201d was changed by another program since you opened it."},
        {"a file that holds more: Cancel", File::holdsMore, true, 2, "\u201cWide.ovrn\u201d holds more than this window shows."},
        {"a file that holds more: Save As, its panel closed", File::holdsMore, true, 1,
         "\u201cWide.ovrn\u201d holds more than this window shows."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentCoordinator registry;
        ScopedShared<DocumentCoordinator> installed(registry);
        const auto opened = [&](const QUrl& url) {
            PresentationDocument::Pointer document = await(registry.openDocument(url));
            document->setDirty(true);
            return document;
        };
        const auto before = opened(savedFile(QStringLiteral("Before")));
        QUrl asked;
        if (c.file == File::changedElsewhere) {
            asked = savedFile(QStringLiteral("Asking"));
        } else {
            // A title longer than a presentation keeps, as another program could write it.
            asked = savedFile(QStringLiteral("Wide"), QStringLiteral("%1/Wide.ovrn").arg(int(&c - cases)));
            rewritePackage(asked.toLocalFile(), [](const QString& name, const QByteArray& bytes) {
                return name == QStringLiteral("metadata.json") ? QByteArray(bytes).replace("\"Wide\"", "\"" + QByteArray(70000, 'w') + "\"")
                                                               : bytes;
            });
        }
        const auto asking = opened(asked);
        ASSERT_EQ(asking->leftOut().isEmpty(), c.file == File::changedElsewhere);
        if (c.elsewhere)
            asking->setAskWhereToSave([](QString) -> QCoro::Task<std::optional<QUrl>> { co_return std::nullopt; });
        const auto after = opened(savedFile(QStringLiteral("After")));
        if (c.file == File::changedElsewhere)
            writeAll(asked.toLocalFile(), "another program's file");
        const QByteArray askedBytes = readAll(asked.toLocalFile());
        const QByteArray afterBytes = readAll(after->fileURL()->toLocalFile());

        ScriptedPrompter answers({0, c.answer});
        ScopedShared<Prompter> installedPrompter(answers);
        quits = 0;
        CapturedOutput out;
        app->terminate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ours(out).contains(tag + "User cancelled quit"); }, 10000))
            << ours(out).join(u'\n').toStdString();
        ASSERT_TRUE(handlePostedWork());
        EXPECT_EQ(quits, 0);
        ASSERT_EQ(answers.asked.size(), 2);
        EXPECT_EQ(answers.asked[1].message, c.question);
        EXPECT_EQ(ours(out), QStringList({tag + "Found 3 dirty document(s), showing alert",
                                          tag + "User chose to save all documents", tag + "User cancelled quit"}));
        EXPECT_FALSE(before->isDirty());
        EXPECT_TRUE(asking->isDirty());
        EXPECT_EQ(readAll(asked.toLocalFile()), askedBytes);
        EXPECT_TRUE(after->isDirty());
        EXPECT_EQ(readAll(after->fileURL()->toLocalFile()), afterBytes);

        ScriptedPrompter replacing({0, 0});
        ScopedShared<Prompter> installedReplacing(replacing);
        app->terminate();
        ASSERT_TRUE(waitForQuit());
        EXPECT_FALSE(dirtyAtQuit);
        EXPECT_EQ(replacing.asked.size(), 2);
        EXPECT_NE(readAll(asked.toLocalFile()), askedBytes) << "replaced";
    }
}

// The quit's answer is final. "Don't Save", given once every document's autosave has ticked while
// the question was up: nothing was written meanwhile or after, no editor asks about its changes,
// every window closes and the program quits.
TEST_F(QuittingTest, DontSaveIsFinal)
{
    // Answers "Don't Save" once each document's autosave timer has fired while the question is up.
    class AfterTheTicks : public ScriptedPrompter {
    public:
        QCoro::Task<int> ask(Alert alert) override
        {
            asked.append(alert);
            for (const QPointer<QTimer>& timer : std::as_const(timers))
                if (timer)
                    co_await timer.data();
            co_return 1;
        }
        QList<QPointer<QTimer>> timers;
    };
    defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), 1);
    QList<PresentationDocument::Pointer> open;
    QList<QByteArray> before;
    QList<PresentationEditView*> editors;
    AfterTheTicks answering;
    for (const QString& title : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
        open << openDocument(title, false);
        app->openEditorWindow(open.last());
        auto* editor = qobject_cast<PresentationEditView*>(app->editorWindow(open.last()->id()));
        ASSERT_TRUE(editor);
        editors << editor;
        ASSERT_TRUE(open.last()->autoSaveTimer());
        answering.timers << const_cast<QTimer*>(open.last()->autoSaveTimer());
        before << readAll(open.last()->fileURL()->toLocalFile());
    }
    QWidget* asking = app->editorWindow(open.last()->id());
    QApplication::setActiveWindow(asking);
    ASSERT_TRUE(QTest::qWaitForWindowActive(asking));

    // The edits, then the quit at once: no autosave can tick between them, however slow the
    // machine, so the question is asked about both.
    for (PresentationEditView* editor : std::as_const(editors)) {
        editor->viewModel().addSlideAfterSelected();
        ASSERT_TRUE(editor->isWindowModified());
    }
    ScopedShared<Prompter> installedAnswering(answering);
    app->terminate();
    ASSERT_EQ(answering.asked.size(), 1);
    EXPECT_EQ(answering.asked[0].message, "Do you want to save changes before quitting?");
    EXPECT_EQ(answering.asked[0].window, asking);
    ASSERT_TRUE(waitForQuit());
    EXPECT_EQ(answering.asked.size(), 1);
    EXPECT_EQ(editorWindowCount(), 0);
    // Closed, a document's autosave timer is gone for good: nothing is under way or to come.
    ASSERT_TRUE(handlePostedWork());
    EXPECT_EQ(answering.asked.size(), 1);
    for (int i = 0; i < open.size(); ++i) {
        EXPECT_TRUE(open[i]->isClosed());
        EXPECT_FALSE(open[i]->isLoading()) << "a save under way";
        EXPECT_EQ(readAll(open[i]->fileURL()->toLocalFile()), before[i]);
    }
}

// A save under way when the quit comes (an autosave's tick just before it) ends before the
// question is asked: what it wrote is not counted as unsaved, and nothing is written once the
// question is up.
TEST_F(QuittingTest, TheQuitAsksOnceTheSavesUnderWayHaveEnded)
{
    const auto saving = openDocument(QStringLiteral("Saving"));
    const auto edited = openDocument(QStringLiteral("Edited"));
    const QByteArray before = readAll(edited->fileURL()->toLocalFile());
    prompter = ScriptedPrompter({1});
    QCoro::Task<> save = saving->save(PresentationDocument::Origin::autosave);
    ASSERT_TRUE(saving->isLoading());
    CapturedOutput out;
    app->terminate();
    ASSERT_TRUE(waitForQuit());
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].informativeText, "You have unsaved changes in 1 document.");
    EXPECT_EQ(ours(out), QStringList({tag + "Found 1 dirty document(s), showing alert",
                                      tag + "User chose not to save, quitting"}));
    await(std::move(save));
    EXPECT_FALSE(saving->isDirty());
    EXPECT_TRUE(edited->isDirty());
    EXPECT_EQ(readAll(edited->fileURL()->toLocalFile()), before);
}

// The quit's questions hold the whole application. A document edited while one is up (work
// started before it, such as a reply of the Director) is not closed on an answer given about
// what was there before: the question is asked again.
TEST_F(QuittingTest, ADocumentEditedWhileTheQuitAsksIsAskedAboutAgain)
{
    const struct {
        const char* answered;
        QList<int> answers;
        qsizetype editAt;
        QStringList messages;
        QString lastText;
    } cases[] = {
        {"Don't Save", {1, 1}, 0,
         {"Do you want to save changes before quitting?", "Do you want to save changes before quitting?"},
         "You have unsaved changes in 2 documents."},
        {"Quit Anyway", {0, 0, 0}, 1,
         {"Do you want to save changes before quitting?", "A document could not be saved.",
          "Some documents could not be saved."},
         {}},
    };
    for (const auto& which : cases) {
        SCOPED_TRACE(which.answered);
        // Saving the first fails, so "Save All" leads to the last question.
        const QList<PresentationDocument::Pointer> open{
            which.lastText.isEmpty() ? unwritableDocument(QStringLiteral("Broken")) : openDocument(QStringLiteral("Edited")),
            openDocument(QStringLiteral("Later"), false)};
        EditingPrompter editing(which.answers, std::chrono::milliseconds(50));
        editing.editAt = which.editAt;
        editing.edited = open[1];
        ScopedShared<Prompter> installed(editing);
        quits = 0;
        app->terminate();
        ASSERT_TRUE(waitForQuit());
        QStringList messages;
        for (const Alert& alert : editing.asked) {
            messages << alert.message;
            EXPECT_TRUE(alert.holdsApplication) << alert.message.toStdString();
        }
        EXPECT_EQ(messages, which.messages);
        if (!which.lastText.isEmpty()) {
            EXPECT_EQ(editing.asked.last().informativeText, which.lastText);
        }
        EXPECT_EQ(quits, 1);
        for (const PresentationDocument::Pointer& document : open)
            documents.closeDocument(document);
    }
}

// The settings' step of the quit holds the application as its questions do: a document edited
// while the settings are written, or while their question is up, is asked about before anything
// closes.
TEST_F(QuittingTest, ADocumentEditedWhileTheSettingsAreSavedIsAskedAbout)
{
    const QString key = QStringLiteral("app.ovrin.soundEffectsEnabled");
    const struct {
        const char* edited;
        // The settings' folder is a plain file: they cannot be written, and their question is asked.
        bool unwritable;
        QList<int> answers;
        QStringList messages;
    } cases[] = {
        {"while they are written", false, {1}, {"Do you want to save changes before quitting?"}},
        {"while their question is up", true, {0, 1},
         {"Ovrin could not save its settings.", "Do you want to save changes before quitting?"}},
    };
    for (const auto& which : cases) {
        SCOPED_TRACE(which.edited);
        const QString config = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (which.unwritable)
            writeAll(config, "not a folder");
        else
            QDir().mkpath(config);
        Defaults store(config + QStringLiteral("/defaults.ini"));
        ScopedShared<Defaults> installed(store);
        const PresentationDocument::Pointer edited = openDocument(QStringLiteral("Edited later"), false);
        EditingPrompter editing(which.answers, std::chrono::milliseconds(50));
        ScopedShared<Prompter> installedPrompter(editing);
        if (which.unwritable) {
            editing.editAt = 0;
            editing.edited = edited;
        } else {
            // A reply of the Director lands while the disk writes the settings.
            WholeFile::setBeforeSyncForTesting([document = QPointer<PresentationDocument>(edited.get())] {
                QMetaObject::invokeMethod(document, [document] { document->setDirty(true); }, Qt::QueuedConnection);
            });
        }
        const auto noHook = qScopeGuard([] { WholeFile::setBeforeSyncForTesting({}); });
        store.setBool(key, false);
        quits = 0;
        CapturedOutput out;
        app->terminate();
        ASSERT_TRUE(waitForQuit());
        QStringList messages;
        for (const Alert& alert : editing.asked)
            messages << alert.message;
        ASSERT_EQ(messages, which.messages);
        EXPECT_EQ(editing.asked.last().informativeText, "You have unsaved changes in 1 document.");
        EXPECT_EQ(quits, 1);
        documents.closeDocument(edited);
        app.emplace();
        app->setQuitHook([this] { ++quits; });
    }
}

// The quit writes the settings changed until it was asked for: those changed while they are
// written, however often (a window's frame as it moves), wait for a later write, and a slow disk
// that writes every time does not make the quit say it did not answer.
TEST_F(QuittingTest, TheQuitWritesTheSettingsOfItsTimeThoughMoreKeepComing)
{
    const QString path = folder.filePath(QStringLiteral("config/defaults.ini"));
    QDir().mkpath(QFileInfo(path).path());
    Defaults store(path);
    ScopedShared<Defaults> installed(store);
    const QString key = QStringLiteral("app.ovrin.launcherWindowFrame");
    // Each write takes longer than the time between two changes.
    WholeFile::setBeforeSyncForTesting([] { QThread::msleep(400); });
    const auto noHook = qScopeGuard([] { WholeFile::setBeforeSyncForTesting({}); });
    int moves = 0;
    QTimer moving;
    moving.setInterval(300);
    QObject::connect(&moving, &QTimer::timeout, [&] { store.setInt(key, ++moves); });
    moving.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves >= 2; }, 10000));
    const int movesAtTheQuit = moves;
    app->terminate();
    ASSERT_TRUE(waitForQuit());
    moving.stop();
    EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.value(0).informativeText.toStdString();
    EXPECT_GE(Defaults(path).intValue(key), movesAtTheQuit);
}

// A window that closes can take others with it (a window's own dialogs go with it): the quit
// closes what is left and touches nothing gone.
TEST_F(QuittingTest, TheQuitClosesWhatAClosingWindowLeaves)
{
    class Taking : public QWidget {
    public:
        QPointer<QWidget> other;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            delete other.data();
            QWidget::closeEvent(event);
        }
    };
    auto* first = new Taking;
    auto* second = new Taking;
    first->other = second;
    second->other = first;
    QPointer<QWidget> windows[] = {first, second};
    for (QWidget* window : {static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
        window->show();
    app->terminate();
    EXPECT_EQ(quits, 1);
    int left = 0;
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        ++left;
        EXPECT_FALSE(window->isVisible());
        delete window.data();
    }
    EXPECT_EQ(left, 1);
}

// "Quit Anyway" is as final, and its question, asked right after the person kept their changes,
// keeps them on Return.
TEST_F(QuittingTest, QuitAnywayIsFinal)
{
    const QList<PresentationDocument::Pointer> open{openDocument(QStringLiteral("Fine")),
                                                    unwritableDocument(QStringLiteral("Broken"))};
    for (const PresentationDocument::Pointer& document : open) {
        app->openEditorWindow(document);
        qobject_cast<PresentationEditView*>(app->editorWindow(document->id()))->viewModel().addSlideAfterSelected();
    }
    prompter = ScriptedPrompter({0, 0}, std::chrono::milliseconds(100));
    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return prompter.asked.size() == 2; }, 10000));
    EXPECT_EQ(prompter.asked[1].buttons, QStringList({"Quit Anyway", "Cancel"}));
    EXPECT_EQ(prompter.asked[1].defaultButton, 1);
    // Above the window the quit was asked in, as the first question, though that has gone.
    EXPECT_TRUE(prompter.asked[1].window);
    EXPECT_EQ(prompter.asked[1].window, prompter.asked[0].window);
    ASSERT_TRUE(waitForQuit());
    EXPECT_EQ(prompter.asked.size(), 2);
    EXPECT_EQ(editorWindowCount(), 0);
    EXPECT_TRUE(open[1]->isDirty() && open[1]->isClosed());
}

// A setting changed while the disk is full is not lost at the quit without a word: the quit says
// so and offers to stay, or to quit without it; once room is made, the quit writes it and asks
// nothing.
TEST_F(QuittingTest, SettingsThatCannotBeWrittenAreAskedAboutBeforeTheQuitEnds)
{
    const std::optional<QString> disk = smallDisk(1 << 20);
    // None: the test ran on its disk in a process of its own, or it is skipped with the reason.
    if (!disk)
        return;
    const QString path = *disk + QStringLiteral("/config/defaults.ini");
    const QString key = QStringLiteral("app.ovrin.soundEffectsEnabled");
    QDir().mkpath(QFileInfo(path).path());
    Defaults store(path);
    ScopedShared<Defaults> installed(store);
    store.setBool(key, true);
    ASSERT_TRUE(store.sync());
    const QByteArray before = readAll(path);

    struct Case {
        int answer;
        bool quits;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.answer);
        const QString filler = fillDisk(*disk);
        store.setBool(key, false);
        quits = 0;
        prompter = ScriptedPrompter({c.answer});
        app->terminate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 20000));
        const Alert& alert = prompter.asked.constFirst();
        EXPECT_EQ(alert.message, "Ovrin could not save its settings.");
        EXPECT_TRUE(alert.informativeText.startsWith(path + ": there is no space left on the disk.")) << alert.informativeText.toStdString();
        EXPECT_TRUE(alert.informativeText.endsWith("To keep them, cancel, make room on the disk and quit again.")) << alert.informativeText.toStdString();
        EXPECT_EQ(alert.buttons, QStringList({"Quit Anyway", "Cancel"}));
        EXPECT_EQ(alert.defaultButton, 1);
        EXPECT_TRUE(alert.holdsApplication);
        if (c.quits) {
            ASSERT_TRUE(waitForQuit());
        }
        EXPECT_EQ(quits, c.quits ? 1 : 0);
        EXPECT_EQ(readAll(path), before);
        QFile::remove(filler);
        if (c.quits)
            break;

        // Room made, the next quit writes the setting.
        prompter = ScriptedPrompter();
        app->terminate();
        ASSERT_TRUE(waitForQuit());
        EXPECT_TRUE(prompter.asked.isEmpty());
        EXPECT_FALSE(Defaults(path).boolValue(key, true));
        app.emplace();
        app->setQuitHook([this] { ++quits; });
        store.setBool(key, true);
        ASSERT_TRUE(store.sync());
    }
    // Quit without it: the end of the application does not wait for it again.
    EXPECT_TRUE(store.sync());
    EXPECT_EQ(readAll(path), before);
}

// The quit's question says what keeps the settings from being saved, and what would let them be:
// a settings file that cannot be read (never written over), a file or folder that may not be
// written. Room on the disk is not the cause there.
TEST_F(QuittingTest, TheQuitSaysWhyTheSettingsCannotBeSaved)
{
    // Root reads and writes whatever the modes say.
    if (!asOrdinaryUser())
        return;
    const QString key = QStringLiteral("app.ovrin.soundEffectsEnabled");
    const QString unwritable = QStringLiteral("the file or its folder may not be written (permission denied)");
    const struct {
        const char* what;
        // What is made unreadable or unwritable: the file or its folder; its mode then, and after.
        bool folder;
        mode_t mode;
        mode_t restored;
        QString cause;
        QString remedy;
    } cases[] = {
        {"the file may not be read", false, 0200, 0600, QStringLiteral("the file could not be read: permission denied"),
         QStringLiteral("make sure you may read the file")},
        {"the file may not be written", false, 0444, 0600, unwritable, QStringLiteral("make sure you may write the file and its folder")},
        {"the folder may not be written", true, 0555, 0700, unwritable, QStringLiteral("make sure you may write the file and its folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir settingsFolder;
        const QString path = settingsFolder.filePath(QStringLiteral("defaults.ini"));
        const QByteArray before = "[General]\napp.ovrin.soundEffectsEnabled=true\napp.ovrin.kept=1\n";
        writeAll(path, before);
        const QByteArray spoiled = QFile::encodeName(c.folder ? settingsFolder.path() : path);
        ASSERT_EQ(::chmod(spoiled.constData(), c.mode), 0);
        {
            Defaults store(path);
            ScopedShared<Defaults> installed(store);
            store.setBool(key, false);
            quits = 0;
            prompter = ScriptedPrompter({1});
            app->terminate();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 20000));
            const Alert& alert = prompter.asked.constFirst();
            EXPECT_EQ(alert.message, "Ovrin could not save its settings.");
            EXPECT_EQ(alert.informativeText.toStdString(),
                      QStringLiteral("%1: %2.\n\nIf you quit anyway, the settings changed since they were last saved are "
                                     "lost. To keep them, cancel, %3 and quit again.")
                          .arg(path, c.cause, c.remedy)
                          .toStdString());
            EXPECT_EQ(alert.buttons, QStringList({"Quit Anyway", "Cancel"}));
            EXPECT_EQ(quits, 0);
            // Its question answered, the store is let go without a word more.
            store.forgetUnsaved();
        }
        ASSERT_EQ(::chmod(spoiled.constData(), c.restored), 0);
        EXPECT_EQ(readAll(path), before);
    }
}

// A second termination signal while the quit asks ends it at once, whoever asked for the quit (a
// first signal, the person, a relaunch): its question goes, nothing more is asked or saved,
// nothing is started again, and what is left unsaved is said on standard error. A first signal
// while the person's quit asks changes nothing.
TEST_F(QuittingTest, ASecondSignalWhileTheQuitAsksEndsItAtOnce)
{
    Prompter real;
    ScopedShared<Prompter> installedPrompter(real);
    enum class AskedBy { signal, person, relaunch };
    const QString unsavedQuestion = QStringLiteral("Do you want to save changes before quitting?");
    const struct {
        const char* what;
        AskedBy askedBy;
        // No document is edited: the settings cannot be written, and their question is asked.
        bool settingsQuestion;
        QString question;
    } cases[] = {
        {"the unsaved changes, asked by a signal", AskedBy::signal, false, unsavedQuestion},
        {"the unsaved changes, asked by the person", AskedBy::person, false, unsavedQuestion},
        {"the unsaved changes, asked by a relaunch", AskedBy::relaunch, false, unsavedQuestion},
        {"the settings, asked by a signal", AskedBy::signal, true, QStringLiteral("Ovrin could not save its settings.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString config = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // A plain file where the settings' folder should be.
        writeAll(config, "not a folder");
        Defaults store(config + QStringLiteral("/defaults.ini"));
        ScopedShared<Defaults> installed(store);
        store.setBool(QStringLiteral("app.ovrin.soundEffectsEnabled"), false);
        QList<PresentationDocument::Pointer> edited;
        if (!c.settingsQuestion)
            edited = {openDocument(QStringLiteral("Alpha")), newDocument(QStringLiteral("Untitled"))};
        const QByteArray alphaBefore = edited.isEmpty() ? QByteArray() : readAll(edited[0]->fileURL()->toLocalFile());
        // The relaunch script stands in as a process that waits: ended, it starts nothing.
        QProcess script;
        app->setProcessStarter([&script](const QString&, const QStringList&) -> qint64 {
            script.start(QStringLiteral("sleep"), {QStringLiteral("600")});
            return script.waitForStarted() ? script.processId() : 0;
        });
        const auto endScript = qScopeGuard([&script] {
            script.kill();
            script.waitForFinished();
        });
        quits = 0;
        switch (c.askedBy) {
        case AskedBy::signal:
            app->terminateOnSignal();
            break;
        case AskedBy::person:
            app->terminate();
            break;
        case AskedBy::relaunch:
            app->relaunch();
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return questionUp() && questionUp()->text() == c.question; }, 20000));
        const QPointer<QMessageBox> question = questionUp();
        if (c.askedBy != AskedBy::signal) {
            app->terminateOnSignal();
            ASSERT_TRUE(handlePostedWork());
            EXPECT_TRUE(question && question->isVisible());
            EXPECT_EQ(quits, 0);
        }
        CapturedOutput out;
        app->terminateOnSignal();
        expectTheQuitEndsWithItsQuestionGone(question);
        EXPECT_FALSE(app->isRelaunching());
        if (c.askedBy == AskedBy::relaunch) {
            EXPECT_TRUE(script.state() == QProcess::NotRunning || script.waitForFinished(10000)) << "the relaunch still waits";
        }
        EXPECT_EQ(editorWindowCount(), 0);
        // What the application's end then writes of the settings says itself what it could not.
        store.syncAtTheEnd();
        const QString settingsLine = QStringLiteral("Ovrin could not save its settings to %1/defaults.ini: ").arg(config);
        QStringList said;
        for (const QString& line : out.lines())
            if (line.contains(QStringLiteral(" not saved.")) || line.startsWith(QStringLiteral("Ovrin quit at"))
                || line.startsWith(settingsLine))
                said << line;
        QStringList expected{QStringLiteral("Ovrin quit at a second termination signal, without waiting for an answer.")};
        if (!c.settingsQuestion)
            expected << QStringLiteral("The changes to \u201cAlpha\u201d (%1) are not saved.").arg(edited[0]->fileURL()->toLocalFile())
                     << QStringLiteral("The new presentation \u201cUntitled\u201d is not saved.");
        ASSERT_EQ(said.mid(0, expected.size()), expected);
        ASSERT_EQ(said.size(), expected.size() + 1) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.last().endsWith(QStringLiteral("the changes made since it was last saved are lost."))) << said.last().toStdString();
        if (!edited.isEmpty()) {
            EXPECT_EQ(readAll(edited[0]->fileURL()->toLocalFile()), alphaBefore);
        }
        for (const PresentationDocument::Pointer& document : edited) {
            EXPECT_TRUE(document->isDirty() && document->isClosed());
            documents.closeDocument(document);
        }
        store.forgetUnsaved();
        app.emplace();
        app->setQuitHook([this] { ++quits; });
    }
}

// Once a signal has ended the quit at once, or the event loop has ended, nothing is left to ask:
// the next signal ends the process at once, also while a wait after the event loop holds it (a
// disk that does not answer). The test runs again in a process of its own, the program it signals.
TEST_F(QuittingTest, ASignalEndsTheProcessAtOnceWhileAWaitAfterTheQuitHoldsIt)
{
    static constexpr char programVariable[] = "OVRIN_TEST_QUITTING_PROGRAM";
    const auto say = [](const char* step) {
        std::printf("program: %s\n", step);
        std::fflush(stdout);
    };
    if (const QByteArray role = qgetenv(programVariable); !role.isEmpty()) {
        // The program: its quit asks about a document edited ("asks"), or asks nothing and is
        // asked for at once ("quits"). Each step is said for the test.
        class SayingPrompter : public Prompter {
        public:
            explicit SayingPrompter(std::function<void()> asked) : m_asked(std::move(asked)) {}
            QCoro::Task<int> ask(Alert alert) override
            {
                m_asked();
                return Prompter::ask(std::move(alert));
            }

        private:
            std::function<void()> m_asked;
        };
        SayingPrompter saying([&] { say("asked"); });
        ScopedShared<Prompter> installedSaying(saying);
        const bool asks = role == "asks";
        openDocument(QStringLiteral("Alpha"), asks);
        app->setQuitHook([] { QCoreApplication::exit(0); });
        quitOnTerminationSignals(*QCoreApplication::instance(), [this] { app->terminateOnSignal(); });
        if (!asks)
            QTimer::singleShot(0, &*app, [this] { app->terminate(); });
        say("running");
        QCoreApplication::exec();
        // As the process waits after its event loop for a disk that does not answer.
        say("held");
        QSemaphore().acquire();
        return;
    }
    const struct {
        const char* what;
        const char* role;
        // Sent before the wait holds the program.
        int signalsBefore;
    } cases[] = {
        {"a third signal, the second having ended the quit that asked", "asks", 2},
        {"a first signal, once the quit that asked nothing ended the event loop", "quits", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(programVariable), QString::fromLatin1(c.role));
        // What the program leaves as it is ended goes with the test's folder.
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                                  QString::fromLatin1(test->name()))});
        const auto ending = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });
        QByteArray output;
        const auto said = [&](const char* step) {
            const QByteArray line = QByteArray("program: ") + step + '\n';
            return QTest::qWaitFor([&] {
                output += program.readAll();
                return output.contains(line);
            }, 60000);
        };
        const auto signal = [&program] { ::kill(pid_t(program.processId()), SIGTERM); };
        ASSERT_TRUE(said("running")) << output.toStdString();
        if (c.signalsBefore == 2) {
            signal();
            ASSERT_TRUE(said("asked")) << output.toStdString();
            signal();
        }
        ASSERT_TRUE(said("held")) << output.toStdString();
        signal();
        EXPECT_TRUE(program.waitForFinished(30000)) << "the signal did not end the program";
        output += program.readAll();
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << output.toStdString();
    }
}

// A disk that takes the settings' write only after the quit stopped waiting for it: the quit says
// the disk did not answer in time, and once the write lands that question goes by itself and the
// quit ends, the settings written.
TEST_F(QuittingTest, TheSettingsQuestionGoesOnceTheWriteItWaitedForLands)
{
    Prompter real;
    ScopedShared<Prompter> installedPrompter(real);
    const QString path = folder.filePath(QStringLiteral("config/defaults.ini"));
    const QString key = QStringLiteral("app.ovrin.soundEffectsEnabled");
    QDir().mkpath(QFileInfo(path).path());
    Defaults store(path);
    ScopedShared<Defaults> installed(store);
    // The disk holds every write until it is let go.
    QSemaphore letGo;
    std::atomic<bool> held{true};
    WholeFile::setBeforeSyncForTesting([&] {
        if (held)
            letGo.acquire();
    });
    const auto release = qScopeGuard([&] {
        held = false;
        letGo.release(100);
        WholeFile::setBeforeSyncForTesting({});
    });
    store.setBool(key, false);
    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([] { return questionUp() != nullptr; }, 20000));
    const QPointer<QMessageBox> question = questionUp();
    EXPECT_EQ(question->text(), "Ovrin could not save its settings.");
    EXPECT_TRUE(question->informativeText().contains("the disk did not answer in time")) << question->informativeText().toStdString();
    EXPECT_EQ(quits, 0);
    held = false;
    letGo.release(100);
    expectTheQuitEndsWithItsQuestionGone(question);
    EXPECT_FALSE(Defaults(path).boolValue(key, true));
}

// The settings' question stands while its cause does: once room is made on the full disk, the
// write tried again meanwhile lands, the question goes by itself and the quit ends, the setting
// written.
TEST_F(QuittingTest, TheSettingsQuestionGoesOnceRoomIsMadeForTheWrite)
{
    const std::optional<QString> disk = smallDisk(1 << 20);
    // None: the test ran on its disk in a process of its own, or it is skipped with the reason.
    if (!disk)
        return;
    Prompter real;
    ScopedShared<Prompter> installedPrompter(real);
    const QString path = *disk + QStringLiteral("/config/defaults.ini");
    const QString key = QStringLiteral("app.ovrin.soundEffectsEnabled");
    QDir().mkpath(QFileInfo(path).path());
    Defaults store(path);
    ScopedShared<Defaults> installed(store);
    store.setBool(key, true);
    ASSERT_TRUE(store.sync());
    const QString filler = fillDisk(*disk);
    store.setBool(key, false);
    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([] { return questionUp() != nullptr; }, 20000));
    const QPointer<QMessageBox> question = questionUp();
    EXPECT_EQ(question->text(), "Ovrin could not save its settings.");
    EXPECT_TRUE(question->informativeText().contains("make room on the disk")) << question->informativeText().toStdString();
    EXPECT_EQ(quits, 0);
    QFile::remove(filler);
    expectTheQuitEndsWithItsQuestionGone(question);
    EXPECT_FALSE(Defaults(path).boolValue(key, true));
}

// What the quit itself puts in the settings (an editor window's frame, a recent file whose upkeep
// a disk holds) is written in its settings' step: on a full disk that is asked about as any
// setting is, and the end of the application has nothing left of its own that it could only say
// on the terminal it lost.
TEST_F(QuittingTest, WhatTheQuitLeavesInTheSettingsIsAskedAboutInItsStep)
{
    const std::optional<QString> disk = smallDisk(1 << 20);
    if (!disk)
        return;
    enum class Left { editorFrame, recentFile };
    const struct {
        const char* what;
        Left left;
    } cases[] = {{"an editor window's frame", Left::editorFrame}, {"a recent file its upkeep holds", Left::recentFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = *disk + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("/defaults.ini");
        QDir().mkpath(QFileInfo(path).path());
        Defaults store(path);
        ScopedShared<Defaults> installed(store);
        // Its upkeep's look at the files waits until the case ends, as on a disk that does not answer.
        QSemaphore lookAllowed;
        RecentFilesManager recents(nullptr, [&](const QList<RecentFilesManager::RecentFile>& entries,
                                                QList<RecentFilesManager::RecentFile>* leftOut) {
            if (c.left == Left::recentFile) {
                lookAllowed.acquire();
                lookAllowed.release();
            }
            return RecentFilesManager::checked(entries, leftOut);
        });
        ScopedShared<RecentFilesManager> installedRecents(recents);
        const auto allowLook = qScopeGuard([&] {
            lookAllowed.release();
            await(recents.settled());
        });
        const PresentationDocument::Pointer document = openDocument(QStringLiteral("Talk"), false);
        if (c.left == Left::editorFrame) {
            app->openEditorWindow(document);
            ASSERT_TRUE(app->editorWindow(document->id()));
            await(recents.settled());
        } else {
            ASSERT_EQ(recents.recentFiles().size(), 1);
        }
        ASSERT_TRUE(store.sync());
        const QByteArray before = readAll(path);
        const QString filler = fillDisk(*disk);
        quits = 0;
        app->setQuitHook([&] {
            ++quits;
            // As the end of the event loop does once the quit is final.
            recents.applicationWillTerminate();
        });
        prompter = ScriptedPrompter({0});
        app->terminate();
        ASSERT_TRUE(waitForQuit());
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked[0].message, "Ovrin could not save its settings.");
        EXPECT_EQ(editorWindowCount(), 0);
        CapturedOutput out;
        store.syncAtTheEnd();
        EXPECT_EQ(out.lines().filter(QStringLiteral("Ovrin could not save its settings")), QStringList());
        EXPECT_EQ(readAll(path), before);
        QFile::remove(filler);
        documents.closeDocument(document);
        app.emplace();
        app->setQuitHook([this] { ++quits; });
    }
}

// The two alerts as the user sees them, answered by clicking their buttons.
TEST_F(QuittingTest, PicturesOfTheQuitAlertAndOfTheAlertAfterAFailedSave)
{
    Prompter real;
    ScopedShared<Prompter> installed(real);
    openDocument(QStringLiteral("Keynote"));
    unwritableDocument(QStringLiteral("Broken"));
    newDocument(QStringLiteral("Untitled"));
    const auto openBox = [] () -> QMessageBox* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    };
    const auto click = [](QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text)
                return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    };

    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBox() != nullptr; }, 5000));
    // Held weakly: the next alert may be made where this one was.
    const QPointer<QMessageBox> quitAlert = openBox();
    EXPECT_EQ(quitAlert->text(), "Do you want to save changes before quitting?");
    snapshot(quitAlert, QStringLiteral("quit-alert"));
    click(quitAlert, QStringLiteral("Save All"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return openBox() && openBox() != quitAlert.data(); }, 10000));
    QMessageBox* unsavedAlert = openBox();
    EXPECT_EQ(unsavedAlert->text(), "Some documents could not be saved.");
    snapshot(unsavedAlert, QStringLiteral("quit-unsaved-after-save-all"));
    click(unsavedAlert, QStringLiteral("Cancel"));
    ASSERT_TRUE(handlePostedWork());
    EXPECT_EQ(quits, 0);
}

TEST_F(QuittingTest, CancelKeepsRunningAndEndsThePendingRelaunch)
{
    openDocument(QStringLiteral("Draft"));
    // The real script, detached, set to start a harmless stand-in in place of this test program.
    QString scriptMark;
    qint64 scriptPid = 0;
    app->setProcessStarter([&](const QString& program, QStringList arguments) {
        started.append(QStringList{program} + arguments);
        arguments[4] = QStringLiteral("/bin/true");
        scriptPid = RelaunchScript::startDetached(program, arguments);
        scriptMark = ProcessMark::of(scriptPid);
        return scriptPid;
    });
    prompter = ScriptedPrompter({2});
    CapturedOutput out;
    app->relaunch();
    ASSERT_FALSE(scriptMark.isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(app->isRelaunching());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessMark::hasEnded(scriptMark); }, 5000));
    EXPECT_EQ(ours(out), QStringList({tag + "Relaunch scheduled for " + QCoreApplication::applicationFilePath(),
                                      tag + "Found 1 dirty document(s), showing alert",
                                      tag + "User cancelled quit"}));

    // A later relaunch starts a new script.
    prompter = ScriptedPrompter({1});
    app->relaunch();
    EXPECT_EQ(started.size(), 2);
    // Once the settings are written.
    EXPECT_TRUE(waitForQuit());
    // That one waits for this program to end; it is not left behind.
    if (!ProcessMark::hasEnded(scriptMark))
        ::kill(pid_t(scriptPid), SIGTERM);
}

TEST_F(QuittingTest, RelaunchStartsOneScriptThenQuits)
{
    CapturedOutput out;
    app->relaunch();
    app->relaunch();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], QStringList({"/bin/sh", "-c", RelaunchScript::text(), "ovrin-relaunch",
                                       QString::number(QCoreApplication::applicationPid()),
                                       QCoreApplication::applicationFilePath(), "300",
                                       givenOpenFilesLimit() ? QString::number(*givenOpenFilesLimit()) : QString()}));
    EXPECT_TRUE(app->isRelaunching());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ours(out), QStringList({tag + "Relaunch scheduled for " + QCoreApplication::applicationFilePath(),
                                      tag + "No dirty documents, allowing quit",
                                      tag + "Relaunch already in progress, ignoring duplicate request"}));
}

TEST_F(QuittingTest, ARelaunchThatCannotStartKeepsRunning)
{
    startFailure = QStringLiteral("No such program");
    CapturedOutput out;
    app->relaunch();
    EXPECT_FALSE(app->isRelaunching());
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(ours(out), QStringList{tag + "Failed to schedule relaunch: No such program"});
    // Nothing is left pending: the next try starts again.
    startFailure.reset();
    app->relaunch();
    EXPECT_EQ(started.size(), 2);
    // Once the settings are written.
    EXPECT_TRUE(waitForQuit());
}

TEST_F(QuittingTest, OnboardingCompleteStoresTheFlagAndRelaunches)
{
    CapturedOutput out;
    app->onboardingComplete();
    EXPECT_TRUE(defaults.store().boolValue(QStringLiteral("app.ovrin.hasSeenStartupAnimation")));
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ours(out).value(0), "[AppDelegate] Onboarding complete - setting flag and relaunching");
}

namespace {

// The shared account manager, signed in through credentials in the keychain given, waiting for
// it a short while; the backend's address answers nothing, so its sign-out call fails and is
// only logged.
class SignedInAccount {
    // Made first and gone last: the manager works with them.
    MemoryItemStore m_legacy;
    APIClient m_client;

public:
    explicit SignedInAccount(KeychainItemStore& keychain)
        : m_client(QStringLiteral("http://127.0.0.1:9"))
    {
        const AuthenticatedUser user{QStringLiteral("u-1"), QStringLiteral("ada@example.com"), QStringLiteral("Ada"),
                                     QDateTime::currentDateTimeUtc()};
        await(CredentialStore(keychain, m_legacy).saveCredentials(QStringLiteral("token"), user));
        services.client = &m_client;
        services.keychain = &keychain;
        services.legacyKeychain = &m_legacy;
        services.keyringPatience = std::chrono::milliseconds(50);
        manager.emplace(services);
        m_installed.emplace(*manager);
        await(manager->start());
    }

    AuthManager::Services services;
    std::optional<AuthManager> manager;

private:
    std::optional<ScopedShared<AuthManager>> m_installed;
};

} // namespace

TEST_F(QuittingTest, LogOutAsksAboutUnsavedChangesFirstAndSignsOutOnlyWhenThePersonGoesOn)
{
    MemoryItemStore keychain;
    SignedInAccount signedIn(keychain);
    AuthManager& account = *signedIn.manager;
    ASSERT_TRUE(account.authState().isAuthenticated());

    // Cancel: still signed in, here and at the backend, and nothing quits.
    openDocument(QStringLiteral("Draft"));
    prompter = ScriptedPrompter({2});
    {
        CapturedOutput out;
        EXPECT_FALSE(await(app->logOut()));
        EXPECT_TRUE(account.authState().isAuthenticated());
        EXPECT_FALSE(keychain.items.isEmpty());
        EXPECT_EQ(started.size(), 1);
        EXPECT_EQ(quits, 0);
        EXPECT_FALSE(app->isRelaunching());
        // Nothing relaunches: none is said to.
        EXPECT_EQ(ours(out), QStringList({"[AppDelegate] Logging out - clearing auth and relaunching",
                                          tag + "Found 1 dirty document(s), showing alert",
                                          tag + "User cancelled quit"}));
    }

    // Don't Save: signed out, then the program quits for its relaunch.
    prompter = ScriptedPrompter({1});
    CapturedOutput out;
    EXPECT_TRUE(await(app->logOut()));
    EXPECT_EQ(ours(out).count(tag + "Relaunch scheduled for " + QCoreApplication::applicationFilePath()), 1);
    EXPECT_FALSE(account.authState().isAuthenticated());
    EXPECT_TRUE(keychain.items.isEmpty());
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(app->isRelaunching());
}

// A sign-out whose keyring does not answer closes nothing: the windows stay, the relaunch is
// withdrawn, the account stays signed in here, and the window the sign-out was asked in says why
// and what follows. The next start is signed out; asked again with the keyring answering, the
// sign-out goes on and quits.
TEST_F(QuittingTest, ASignOutTheKeyringDoesNotFinishClosesNothingAndSaysSoInItsWindow)
{
    HeldItemStore keychain;
    SignedInAccount signedIn(keychain);
    AuthManager& account = *signedIn.manager;
    ASSERT_TRUE(account.authState().isAuthenticated());

    const PresentationDocument::Pointer document = openDocument(QStringLiteral("Draft"), false);
    app->openEditorWindow(document);
    QPointer<QWidget> editor = app->editorWindow(document->id());
    ASSERT_TRUE(editor && editor->isVisible());
    // The window Sign Out was chosen in.
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Settings"));
    settings.show();
    QApplication::setActiveWindow(&settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));

    keychain.held = true;
    CapturedOutput out;
    const std::optional<bool> wentOn = endedWithin(app->logOut(), std::chrono::seconds(60));
    ASSERT_TRUE(wentOn) << "the sign-out still waits for the keyring";
    EXPECT_FALSE(*wentOn);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(app->isRelaunching());
    EXPECT_FALSE(out.text().contains(QStringLiteral("Relaunch scheduled"))) << out.text().toStdString();
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(settings.isVisible());
    EXPECT_TRUE(editor && editor->isVisible());
    EXPECT_TRUE(account.authState().isAuthenticated());
    ASSERT_EQ(prompter.asked.size(), 1);
    const Alert& said = prompter.asked.constFirst();
    EXPECT_EQ(said.window, &settings);
    EXPECT_EQ(said.message, QStringLiteral("Ovrin couldn’t sign you out"));
    EXPECT_TRUE(said.informativeText.contains(QStringLiteral("Your keyring service did not answer")))
        << said.informativeText.toStdString();
    EXPECT_TRUE(said.informativeText.contains(QStringLiteral("starts signed out the next time")));
    EXPECT_TRUE(said.informativeText.contains(QStringLiteral("choose Sign Out again")));
    EXPECT_EQ(said.buttons, QStringList{QStringLiteral("OK")});

    // The next start, the keyring answering again.
    ASSERT_TRUE(keychain.letGo());
    {
        AuthManager next(signedIn.services);
        await(next.start());
        EXPECT_EQ(next.authState(), AuthState::unauthenticated());
        EXPECT_TRUE(keychain.items.isEmpty());
    }

    // Asked again: signed out, and only then do the windows close, for the relaunch.
    prompter = ScriptedPrompter();
    EXPECT_TRUE(await(app->logOut()));
    EXPECT_FALSE(account.authState().isAuthenticated());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(app->isRelaunching());
    EXPECT_FALSE(editor && editor->isVisible());
    EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(QuittingTest, TheFileOpenRequestOpensOnlyDocumentFiles)
{
    const QUrl document = savedFile(QStringLiteral("Talk"), QStringLiteral("talk.ovrn"));
    const QUrl text = QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.txt")));
    const QUrl upper = QUrl::fromLocalFile(folder.filePath(QStringLiteral("LOUD.OVRN")));
    const QUrl hidden = QUrl::fromLocalFile(folder.filePath(QStringLiteral(".ovrn")));
    CapturedOutput out;
    app->application({document, text, upper, hidden});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !documents.openDocuments().isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ours(out).size() == 7; }, 10000));
    const QStringList lines = ours(out);
    EXPECT_EQ(lines.mid(0, 4), QStringList({tag + R"(Received file open request: ["talk.ovrn", "notes.txt", "LOUD.OVRN", ".ovrn"])",
                                            tag + "Skipping non-.ovrn file: notes.txt",
                                            tag + "Skipping non-.ovrn file: LOUD.OVRN",
                                            tag + "Skipping non-.ovrn file: .ovrn"}));
    EXPECT_EQ(lines.mid(4), QStringList({tag + "Document loaded successfully", tag + "Creating editor window for: Talk",
                                         tag + "Editor window created and displayed"}));
    EXPECT_NE(app->editorWindow(documents.openDocuments().constFirst()->id()), nullptr);

    CapturedOutput empty;
    app->application({});
    EXPECT_EQ(ours(empty), QStringList{tag + "Received file open request: []"});
}

namespace {

// Keeps each question open until the test answers it.
class HeldPrompter : public Prompter {
public:
    QCoro::Task<int> ask(Alert alert) override
    {
        asked.append(alert);
        m_pending = std::make_shared<QPromise<int>>();
        m_pending->start();
        const QFuture<int> answered = m_pending->future();
        co_return co_await answered;
    }
    void answer(int button)
    {
        const std::shared_ptr<QPromise<int>> pending = std::exchange(m_pending, nullptr);
        ASSERT_TRUE(pending) << "no question to answer";
        pending->addResult(button);
        pending->finish();
    }
    QList<Alert> asked;

private:
    std::shared_ptr<QPromise<int>> m_pending;
};

} // namespace

// Files a later start hands over while the quit asks about unsaved changes would close with the
// quit unseen: they wait for its answer. Its Cancel opens them here; once the quit is final they
// are left for a start of their own, and nothing here opens them.
TEST_F(QuittingTest, FilesHandedOverWhileTheQuitAsksWaitForItsAnswer)
{
    const struct {
        const char* what;
        int answer;
        bool quits;
    } answers[] = {
        {"Cancel", 2, false},
        {"Don't Save", 1, true},
    };
    for (const auto& c : answers) {
        SCOPED_TRACE(c.what);
        openDocument(QStringLiteral("Edited"));
        const QUrl handed = savedFile(QStringLiteral("Handed"));
        HeldPrompter held;
        ScopedShared<Prompter> installed(held);
        CapturedOutput out;
        app->terminate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked.size() == 1; }, 10000));
        app->openHandedOverFiles({handed});
        EXPECT_EQ(app->handedOverWhileQuitting(), QList<QList<QUrl>>{{handed}});
        held.answer(c.answer);
        const auto handedIsOpen = [&] {
            for (const PresentationDocument::Pointer& document : documents.openDocuments())
                if (document->fileURL() == handed)
                    return true;
            return false;
        };
        if (c.quits) {
            ASSERT_TRUE(waitForQuit());
            ASSERT_TRUE(handlePostedWork());
            EXPECT_FALSE(handedIsOpen());
            EXPECT_TRUE(ours(out).filter("file open request").isEmpty());
            // They are kept for the next start before it is made, and left to it.
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(kept[0].lists, QList<QList<QUrl>>{{handed}});
            EXPECT_EQ(kept[0].startedBefore, 0);
            EXPECT_TRUE(app->handedOverWhileQuitting().isEmpty());
            // The next start is made once, before the windows go, with no file on its command line:
            // it takes them from where this process keeps them.
            EXPECT_EQ(started, QList<QStringList>{QStringList{RelaunchScript::program()}
                                                  + RelaunchScript::arguments(QCoreApplication::applicationPid(),
                                                                              QCoreApplication::applicationFilePath())});
            EXPECT_EQ(app->startAgainForHandedOver(), std::nullopt);
            EXPECT_EQ(started.size(), 1);
        } else {
            ASSERT_TRUE(QTest::qWaitFor(handedIsOpen, 10000));
            EXPECT_EQ(quits, 0);
            EXPECT_TRUE(app->handedOverWhileQuitting().isEmpty());
        }
    }
}

// Files that cannot be kept for the next start, or a next start that cannot be made, are said
// while the quit's windows are still there, with the number of files given; the quit ends once
// that is read, and nothing tries again. A next start is made only once its files are kept.
class NextStartFailure : public QuittingTest, public ::testing::WithParamInterface<int> {};

TEST_P(NextStartFailure, IsSaidBeforeTheWindowsGo)
{
    const struct {
        std::optional<QString> keepFailure, startFailure;
        qsizetype starts;
        QString said;
    } cases[] = {
        {std::nullopt, QStringLiteral("Argument list too long"), 1,
         "Ovrin could not start again to open them (Argument list too long). They open the next time you start Ovrin."},
        {QStringLiteral("No space left on device"), std::nullopt, 0,
         "Ovrin could not keep them for its next start (No space left on device). Open them again once Ovrin has quit."},
    };
    const auto& c = cases[GetParam()];
    keepFailure = c.keepFailure;
    startFailure = c.startFailure;
    const PresentationDocument::Pointer edited = openDocument(QStringLiteral("Edited"));
    const QUrl one = savedFile(QStringLiteral("One"));
    const QUrl two = savedFile(QStringLiteral("Two"));
    HeldPrompter held;
    ScopedShared<Prompter> installed(held);
    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked.size() == 1; }, 10000));
    app->openHandedOverFiles({one, two});
    app->openHandedOverFiles({two});
    held.answer(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked.size() == 2; }, 10000));
    EXPECT_EQ(held.asked[1].message, "Ovrin cannot open the 2 files it was given while quitting.");
    EXPECT_EQ(held.asked[1].informativeText, c.said);
    EXPECT_EQ(held.asked[1].buttons, QStringList{"OK"});
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(edited->isClosed());
    EXPECT_EQ(started.size(), c.starts);
    held.answer(0);
    ASSERT_TRUE(waitForQuit());
    EXPECT_TRUE(edited->isClosed());
    EXPECT_EQ(started.size(), c.starts);
    EXPECT_TRUE(app->handedOverWhileQuitting().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(NotStartedOrNotKept, NextStartFailure, ::testing::Values(0, 1));

// Files three later starts hand over while the quit asks, cancelled, open as one hand-over: past
// the number opened together, one notice says so, not one for each start.
TEST_F(QuittingTest, FilesHandedOverByManyStartsWhileTheQuitAsksAreOneHandOver)
{
    openDocument(QStringLiteral("Edited"));
    const qsizetype given = MacOSAppDelegate::maxOpenedTogether + 10;
    QList<QUrl> urls;
    for (qsizetype number = 0; number < given; ++number)
        urls << QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone %1.ovrn").arg(number)));
    HeldPrompter held;
    ScopedShared<Prompter> installed(held);
    app->terminate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked.size() == 1; }, 10000));
    for (int start = 0; start < 3; ++start)
        app->openHandedOverFiles(urls);
    ScriptedPrompter after;
    ScopedShared<Prompter> answering(after);
    held.answer(2);
    // No file is there: those opened end in one alert naming them, once every open has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.asked.size() >= 2; }, 20000));
    ASSERT_TRUE(handlePostedWork());
    QStringList messages;
    for (const Alert& alert : std::as_const(after.asked))
        messages << alert.message;
    messages.sort();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("None of the %1 presentations could be opened.").arg(MacOSAppDelegate::maxOpenedTogether),
                                     QStringLiteral("Ovrin opened the first %1 of the %2 presentations it was given.")
                                         .arg(MacOSAppDelegate::maxOpenedTogether)
                                         .arg(given)}));
    EXPECT_EQ(quits, 0);
}

TEST_F(QuittingTest, ALaterStartWithoutFilesBringsAWindowForward)
{
    CapturedOutput out;
    // Signed-out path: the onboarding window.
    app->openHandedOverFiles({});
    ASSERT_NE(app->onboardingWindow(), nullptr);
    EXPECT_TRUE(app->onboardingWindow()->isVisible());
    // Minimised, the next start brings it back.
    app->onboardingWindow()->showMinimized();
    ASSERT_TRUE(app->onboardingWindow()->isMinimized());
    app->openHandedOverFiles({});
    EXPECT_FALSE(app->onboardingWindow()->isMinimized());
    EXPECT_TRUE(app->onboardingWindow()->isVisible());
    // Signed-in path: the launcher.
    int launcher = 0;
    app->setScenes([&launcher] { ++launcher; }, [] {});
    app->openHandedOverFiles({});
    EXPECT_EQ(launcher, 1);
    EXPECT_TRUE(ours(out).filter("file open request").isEmpty());
    // With files, the file-open request and nothing else.
    app->openHandedOverFiles({QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.txt")))});
    EXPECT_EQ(launcher, 1);
    EXPECT_EQ(ours(out).filter("file open request"), QStringList{tag + R"(Received file open request: ["notes.txt"])"});
}

// A later start without files also brings back every window of the program a person minimised,
// in front of the launcher, each with the question it holds on top and the keys in the last one's
// question; a closed window stays closed.
TEST_F(QuittingTest, ALaterStartWithoutFilesBringsBackEveryMinimisedWindowWithItsQuestion)
{
    int launcher = 0;
    app->setScenes([&launcher] { ++launcher; }, [] {});
    QWidget editor;
    editor.show();
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Ovrin"), QStringLiteral("Do you want to save the changes?"),
                         QMessageBox::Save | QMessageBox::Cancel, &editor);
    question.setWindowModality(Qt::WindowModal);
    question.open();
    QWidget other;
    other.show();
    other.showMinimized();
    QWidget closed;
    closed.show();
    closed.showMinimized();
    closed.hide();
    // The window manager minimises the question with its window.
    editor.showMinimized();
    question.showMinimized();
    ASSERT_TRUE(editor.isMinimized() && question.isMinimized());

    app->openHandedOverFiles({});
    EXPECT_EQ(launcher, 1);
    EXPECT_FALSE(editor.isMinimized());
    EXPECT_FALSE(question.isMinimized());
    EXPECT_TRUE(question.isVisible());
    EXPECT_FALSE(other.isMinimized());
    EXPECT_FALSE(closed.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&question)) << "the keys in the question";
}

} // namespace
