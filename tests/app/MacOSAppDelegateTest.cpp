#include "app/MacOSAppDelegate.h"

#include "app/CommandCoordinator.h"
#include "app/PresentationEditView.h"
#include "backend/AnalyticsManager.h"
#include "document/DocumentCoordinator.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "platform/FileWatcher.h"
#include "platform/Text.h"
#include "platform/ZipArchive.h"
#include "render/PresentationWindow.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"
#include "support/Slowness.h"
#include "support/Snapshot.h"
#include "support/StalledDisk.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include "DelegateFixture.h"
#include "editor/PresentationViewModel.h"
#include "support/PostedWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

const QString tag = QStringLiteral("[MacOSAppDelegate] ");

// A close asked for by the user through the window system, as the title bar's button sends it.
void userClose(QWidget* window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// The application delegate's and the presenter window delegate's lines among everything printed.
QStringList ours(CapturedOutput& out)
{
    QStringList lines;
    for (const QString& line : out.lines())
        if (line.startsWith(tag) || line.startsWith(QStringLiteral("[PresentationWindowDelegate] ")))
            lines << line;
    return lines;
}

// What a window manager's frame may take before the first window shows how large it is.
constexpr int frameAllowance = 40;

std::string describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

QString labelText(QWidget* window)
{
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (!label->text().isEmpty())
            return label->text();
    return {};
}

class MacOSAppDelegateTest : public DelegateFixture {};

TEST_F(MacOSAppDelegateTest, OpeningFilesGivesOneEditorWindowPerDocument)
{
    const QUrl url = savedFile();
    CapturedOutput out;
    await(app->openDocument(url));
    const PresentationDocument::Pointer document = openedDocument(url);
    QPointer<QWidget> window = app->editorWindow(document->id());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(out.lines().contains(tag + "Document loaded successfully"));
    EXPECT_TRUE(out.lines().contains(tag + "Creating editor window for: Deck"));
    EXPECT_TRUE(out.lines().contains(tag + "Editor window created and displayed"));

    // The same file again, also through a link to its folder: the document already has its window.
    QTemporaryDir links;
    ASSERT_TRUE(QFile::link(folder.path(), links.filePath(QStringLiteral("linked"))));
    CapturedOutput again;
    await(app->openDocument(QUrl::fromLocalFile(links.filePath(QStringLiteral("linked/")) + url.fileName())));
    const QStringList lines = again.lines().filter(tag);
    EXPECT_EQ(lines, QStringList({tag + "Document loaded successfully", tag + "Window already exists, bringing to front"}));
    EXPECT_EQ(app->editorWindow(document->id()), window);
    EXPECT_EQ(editorWindowCount(), 1);

    // Its folder renamed in a file manager while it is open: opened by its new path, the
    // document still has its window.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("talks")));
    const QUrl inTalks = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks/t.ovrn")));
    await(PresentationDocument::make(deck(), inTalks)->save());
    await(app->openDocument(inTalks));
    const QPointer<QWidget> talksWindow = app->editorWindow(openedDocument(inTalks)->id());
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("talks"), QStringLiteral("talks 2025")));
    CapturedOutput renamed;
    await(app->openDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("talks 2025/t.ovrn")))));
    EXPECT_EQ(renamed.lines().filter(tag).value(1), tag + "Window already exists, bringing to front");
    EXPECT_EQ(editorWindowCount(), 2);
    userClose(talksWindow);
    settle();

    // Another file: a window of its own.
    await(app->openDocument(savedFile(QStringLiteral("Other"))));
    EXPECT_EQ(editorWindowCount(), 2);

    EXPECT_EQ(editorWindowCount(), 2);
}

// A copy of a file, the way a new talk is started from an old one, carries the same stored id
// and title: it is another document in a window of its own, and the two windows name their files.
TEST_F(MacOSAppDelegateTest, ACopyOfAFileIsAnotherDocumentInAWindowOfItsOwn)
{
    const QUrl alpha = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Alpha.ovrn")));
    const QUrl copy = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Alpha copy.ovrn")));
    Presentation presentation = deck();
    presentation.title = QStringLiteral("Alpha");
    await(PresentationDocument::make(presentation, alpha)->save());
    ASSERT_TRUE(QFile::copy(alpha.toLocalFile(), copy.toLocalFile()));

    await(app->openDocument(alpha));
    const PresentationDocument::Pointer original = openedDocument(alpha);
    EXPECT_EQ(app->editorWindow(original->id())->windowTitle(), QStringLiteral("Alpha[*]"));
    await(app->openDocument(copy));
    const PresentationDocument::Pointer copied = openedDocument(copy);
    ASSERT_NE(original, copied);
    EXPECT_EQ(original->presentation().id, copied->presentation().id);
    EXPECT_EQ(editorWindowCount(), 2);
    EXPECT_EQ(app->editorWindow(original->id())->windowTitle(), QStringLiteral("Alpha[*]"));
    EXPECT_EQ(app->editorWindow(copied->id())->windowTitle(), QStringLiteral("Alpha \u2014 Alpha copy[*]"));

    // Retitled, the original no longer needs its file's name; nor does the copy once the other
    // document has gone.
    auto& retitled = *qobject_cast<PresentationEditView*>(app->editorWindow(original->id()));
    presentation = original->presentation();
    presentation.title = QStringLiteral("Beta");
    retitled.viewModel().setPresentation(presentation);
    retitled.viewModel().syncDocument();
    EXPECT_EQ(retitled.windowTitle(), QStringLiteral("Beta[*]"));
    EXPECT_EQ(app->editorWindow(copied->id())->windowTitle(), QStringLiteral("Alpha[*]"));
    presentation.title = QStringLiteral("Alpha");
    retitled.viewModel().setPresentation(presentation);
    retitled.viewModel().syncDocument();
    EXPECT_EQ(app->editorWindow(copied->id())->windowTitle(), QStringLiteral("Alpha \u2014 Alpha copy[*]"));
    documents.closeDocument(original);
    EXPECT_EQ(app->editorWindow(copied->id())->windowTitle(), QStringLiteral("Alpha[*]"));
}

// A file's title of megabytes shows cut to a sane length in its editor window's and its
// presenter window's titles and in every line printed about it.
TEST_F(MacOSAppDelegateTest, ATitleOfMegabytesShowsCutInItsWindowsAndLines)
{
    const QString title(3 * 1024 * 1024, QLatin1Char('T'));
    const QString cut = text::elided(title);
    const QUrl url = savedFile(title);
    CapturedOutput out;
    await(app->openDocument(url));
    const PresentationDocument::Pointer document = openedDocument(url);
    QWidget* editor = app->editorWindow(document->id());
    ASSERT_TRUE(editor);
    // Compared, not printed: a failure would print megabytes.
    EXPECT_TRUE(editor->windowTitle() == cut + QStringLiteral("[*]")) << editor->windowTitle().size() << " characters";
    app->openPresentationWindow(document, std::nullopt);
    const QPointer<QWidget> presenting = app->presentationWindow(document->id());
    ASSERT_TRUE(presenting);
    EXPECT_TRUE(presenting->windowTitle() == cut + QStringLiteral(" - Presenting"))
        << presenting->windowTitle().size() << " characters";
    presenting->close();
    ASSERT_FALSE(out.lines().isEmpty());
    for (const QString& line : out.lines())
        EXPECT_LT(line.size(), 2 * text::kShownTextLength) << line.left(80).toStdString();
}

TEST_F(MacOSAppDelegateTest, AFileThatCannotBeOpenedIsNamedInAnAlertWithTheReason)
{
    // Real files as a person meets them: something that is no package, a package cut short
    // on a full disk, one saved by a later version, one deleted since it was listed.
    writeAll(folder.filePath(QStringLiteral("notes.ovrn")), "not a document");
    const QByteArray whole = readAll(savedFile().toLocalFile());
    writeAll(folder.filePath(QStringLiteral("cut short.ovrn")), whole.left(whole.size() / 2));
    const QString newer = folder.filePath(QStringLiteral("from the future.ovrn"));
    {
        const ZipArchive saved = ZipArchive::openForReading(savedFile().toLocalFile());
        ZipArchive rewritten = ZipArchive::create(newer);
        for (const ZipArchive::Entry& entry : saved.entries()) {
            QByteArray data;
            saved.extract(entry, [&](QByteArrayView chunk) { data.append(chunk); });
            if (entry.path == QStringLiteral("manifest.json"))
                data.replace("\"1.1.0\"", "\"2.0.0\"");
            rewritten.addEntry(entry.path, entry.kind, data.size(), QDateTime::currentDateTime(),
                               [data](qint64 position, qint64 size) { return data.mid(position, size); });
        }
        rewritten.finish();
    }
    const QString damaged = QStringLiteral("The file is damaged, or it is not an Ovrin presentation.");
    const struct {
        QString name;
        QString reason;
    } cases[] = {
        {QStringLiteral("notes.ovrn"), damaged},
        {QStringLiteral("cut short.ovrn"), damaged},
        {QStringLiteral("from the future.ovrn"),
         QStringLiteral("It was saved by a newer version of Ovrin (file format 2.0.0). Update Ovrin to open it.")},
        {QStringLiteral("gone.ovrn"), QStringLiteral("The file is no longer there: it may have been moved, renamed or deleted.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ScriptedPrompter prompter;
        ScopedShared<Prompter> installed(prompter);
        CapturedOutput out;
        await(app->openDocument(QUrl::fromLocalFile(folder.filePath(c.name))));
        // The log line stays; the person sees the file's name and why, once it is found.
        const QStringList lines = out.lines().filter(tag);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(tag + "Failed to open document: ")) << lines.first().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 5000));
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked[0].message, QStringLiteral("The presentation \u201c%1\u201d could not be opened.").arg(c.name));
        EXPECT_EQ(prompter.asked[0].informativeText, c.reason);
        EXPECT_EQ(prompter.asked[0].buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(editorWindowCount(), 0);
    }
}

TEST_F(MacOSAppDelegateTest, EditorWindowIsReusedUntilClosedAndKeepsItsFrame)
{
    const PresentationDocument::Pointer document = openedDocument(savedFile());
    const std::optional<QString> frameKey = MacOSAppDelegate::editorFrameKey(*document);
    ASSERT_TRUE(frameKey) << "an opened file is a recent one";
    const QString key = *frameKey;

    CapturedOutput out;
    app->openEditorWindow(document);
    QPointer<QWidget> first = app->editorWindow(document->id());
    app->openEditorWindow(document);
    EXPECT_EQ(app->editorWindow(document->id()), first);
    EXPECT_EQ(out.lines().filter(tag + "Creating editor window").size(), 1);
    ASSERT_TRUE(first);
    // As large as the main screen's available area (the primary one here) allows, frame
    // included; the minimum gives way only where the screen leaves less room.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(first->frameGeometry())) << describe(first->frameGeometry());
    EXPECT_GE(first->width(), available.width() - frameAllowance);
    EXPECT_GE(first->height(), available.height() - frameAllowance);
    EXPECT_EQ(first->minimumSize(), QSize(950, 700).boundedTo(first->size()));
    EXPECT_FALSE(Defaults::shared().dataValue(key));

    first->setGeometry(40, 50, 1000, 700);
    first->close();
    EXPECT_EQ(app->editorWindow(document->id()), nullptr);
    EXPECT_TRUE(Defaults::shared().dataValue(key)) << "the frame is stored when the window closes";
    settle();
    EXPECT_FALSE(first) << "a forgotten editor window goes, and stops observing commands with it";

    app->openEditorWindow(document);
    QWidget* second = app->editorWindow(document->id());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    // Restored from the stored frame; the least height and the title bar expected while no
    // window shows the window manager's frame leave no room below: it moves up to fit.
    EXPECT_EQ(second->geometry().left(), 40);
    EXPECT_EQ(second->width(), 1000);
    EXPECT_TRUE(available.contains(second->geometry())) << describe(second->geometry());

    // Still open when the application ends: the frame is kept as well.
    second->resize(1100, 600);
    app.reset();
    MacOSAppDelegate later;
    later.openEditorWindow(document);
    ASSERT_TRUE(later.editorWindow(document->id()));
    EXPECT_EQ(later.editorWindow(document->id())->width(), 1100);
}

// An editor's frame is kept with its file, not with the document of one open: the file opened
// again (a new document each time) takes the frame its window had, whether the person closed the
// window or the quit did, while a copy of the file, another document, opens in a frame of its own.
// Only the recent documents keep a frame: a frame stored lets go of the others, those kept under
// the ids of earlier opens among them. As in the running application, nothing but the registry
// holds the document while its window closes.
TEST_F(MacOSAppDelegateTest, AnEditorFrameIsKeptWithItsFileForTheRecentDocumentsOnly)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    WindowService::setShared(&*app);
    const auto unset = qScopeGuard([] { WindowService::setShared(nullptr); });
    app->setQuitHook([] {});
    const struct {
        const char* what;
        std::function<void(QWidget*)> close;
    } closes[] = {
        {"closed by the person", [](QWidget* window) { userClose(window); }},
        {"closed by the quit", [this](QWidget*) { app->terminate(); }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.what);
        const QString earlier = "PresentationEditor-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        Defaults::shared().setData(earlier, QByteArray("a frame of an earlier open"));
        const QUrl file = savedFile(QStringLiteral("Kept"));

        await(app->openDocument(file));
        ASSERT_EQ(documents.openDocuments().size(), 1);
        const QUuid firstId = documents.openDocuments().constFirst()->id();
        QPointer<QWidget> first = app->editorWindow(firstId);
        ASSERT_TRUE(first);
        // As the person sizes and moves it.
        first->resize(1000, 700);
        first->move(40, 50);
        c.close(first);
        // The quit goes on once the settings are written.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return documents.openDocuments().isEmpty();
            },
            10000))
            << "its document went with its window";
        EXPECT_FALSE(Defaults::shared().contains(earlier));
        QStringList recent;
        for (const RecentFilesManager::RecentFile& entry : RecentFilesManager::shared().recentFiles())
            recent << "PresentationEditor-" + entry.id.toString(QUuid::WithoutBraces).toUpper();
        for (const QString& key : Defaults::shared().keys()) {
            if (key.startsWith("PresentationEditor-")) {
                EXPECT_TRUE(recent.contains(key)) << key.toStdString() << " is no recent document's";
            }
        }

        const PresentationDocument::Pointer again = openedDocument(file);
        ASSERT_NE(again->id(), firstId);
        app->openEditorWindow(again);
        QWidget* second = app->editorWindow(again->id());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->geometry().left(), 40);
        EXPECT_EQ(second->width(), 1000);

        const QString copyPath = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ovrn");
        ASSERT_TRUE(QFile::copy(file.toLocalFile(), copyPath));
        const PresentationDocument::Pointer copy = openedDocument(QUrl::fromLocalFile(copyPath));
        app->openEditorWindow(copy);
        QWidget* ofTheCopy = app->editorWindow(copy->id());
        ASSERT_TRUE(ofTheCopy);
        EXPECT_GE(ofTheCopy->width(), available.width() - frameAllowance) << "the copy's window has a frame of its own";
        for (const PresentationDocument::Pointer& open : {again, copy})
            qobject_cast<PresentationEditView*>(app->editorWindow(open->id()))->closeWithoutAsking();
        settle();
    }
}

// Once its window closes, a document goes with all it held: its file is open no longer (a second
// disk can be unmounted, a deleted file's room comes back, the descriptors do not run out), and
// its file and folder are watched no longer, so a closed file moved away is not followed.
TEST_F(MacOSAppDelegateTest, AClosedWindowsDocumentLetsGoOfItsFile)
{
    const auto descriptorsOf = [](const QStringList& paths) {
        QStringList open;
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QFileInfo& link : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = link.symLinkTarget();
            if (std::any_of(paths.cbegin(), paths.cend(), [&](const QString& path) { return target.startsWith(path); }))
                open << target;
        }
        return open;
    };
    QStringList paths;
    QList<QPointer<PresentationDocument>> closed;
    for (int number = 0; number < 20; ++number) {
        const QUrl url = savedFile(QStringLiteral("Talk %1").arg(number));
        paths << url.toLocalFile();
        await(app->openDocument(url));
        QPointer<PresentationDocument> document = documents.findDocument(url).get();
        ASSERT_TRUE(document);
        QPointer<QWidget> window = app->editorWindow(document->id());
        ASSERT_TRUE(window);
        // The document holds its file once. A worker that wrote or read it (the save that made
        // it, the open's reading) may not have let go of its own descriptor yet on a busy machine.
        EXPECT_TRUE(waitFor([&] { return descriptorsOf({paths.last()}).size() == 1; }, std::chrono::seconds(10)))
            << "its file held while its window is open: "
            << descriptorsOf({paths.last()}).join(QStringLiteral(" | ")).toStdString();
        closed << document;
        userClose(window);
        settle();
        ASSERT_FALSE(window);
    }

    EXPECT_TRUE(documents.openDocuments().isEmpty());
    for (const QPointer<PresentationDocument>& document : closed)
        EXPECT_FALSE(document) << "a closed window's document is still there";
    EXPECT_TRUE(waitFor([&] { return descriptorsOf(paths).isEmpty(); }, std::chrono::seconds(10)))
        << "closed files still open: " << descriptorsOf(paths).join(QStringLiteral(" | ")).toStdString();
    await(FileWatcher::shared().settled());
    const QStringList watched = FileWatcher::shared().watchedPaths();
    EXPECT_FALSE(std::any_of(watched.cbegin(), watched.cend(), [&](const QString& path) { return path.startsWith(folder.path()); }))
        << watched.join(QStringLiteral(" | ")).toStdString();
}

// A file on a disk that stops answering (a share whose server went away), opened by any road (a
// hand-over from a second start, the Open dialog, File > Recent), waits on a worker: the GUI thread
// asks nothing of the disk and the windows go on. Once the disk answers, its window opens.
TEST_F(MacOSAppDelegateTest, EveryRoadToAFileOnADiskThatStopsAnsweringLeavesTheWindowsFree)
{
    const QByteArray package = readAll(savedFile().toLocalFile());
    const std::unique_ptr<StalledDisk> disk = StalledDisk::make(
        {{QStringLiteral("Handed.ovrn"), package}, {QStringLiteral("Chosen.ovrn"), package}, {QStringLiteral("Recent.ovrn"), package}});
    if (!disk)
        return;
    WindowService::setShared(&*app);
    const auto unset = qScopeGuard([] { WindowService::setShared(nullptr); });
    const QUrl chosen = QUrl::fromLocalFile(disk->path(QStringLiteral("Chosen.ovrn")));
    app->setOpenPanel([chosen](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return chosen.toLocalFile(); });
    const struct {
        const char* road;
        std::function<void()> start;
    } cases[] = {
        {"hand-over", [&] { app->openHandedOverFiles({QUrl::fromLocalFile(disk->path(QStringLiteral("Handed.ovrn")))}); }},
        {"Open dialog", [&] { app->showOpenPanel(); }},
        {"recent entry", [&] { coordinator.openRecent(QUrl::fromLocalFile(disk->path(QStringLiteral("Recent.ovrn")))); }},
    };
    int windows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        disk->stall();
        c.start();
        await(disk->aWorkerWaits());
        ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
        await(aTimerFires());
        EXPECT_EQ(editorWindowCount(), windows);
        disk->release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorWindowCount() == windows + 1; }, 10000));
        ++windows;
    }
}

// A hand-over of more presentations than a person can work with in windows of their own (a second
// start given a folder's thousands of files) opens the first ones only, and says so.
TEST_F(MacOSAppDelegateTest, AHandOverOfTooManyPresentationsOpensTheFirstOnesAndSaysSo)
{
    ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    const qsizetype given = MacOSAppDelegate::maxOpenedTogether + 10;
    QList<QUrl> urls;
    for (qsizetype number = 0; number < given; ++number)
        urls << QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone %1.ovrn").arg(number)));
    app->openHandedOverFiles(urls);

    // No file is there: those opened end in one alert naming them, once every open has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.asked.size() >= 2; }, 20000));
    ASSERT_EQ(prompter.asked.size(), 2);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Ovrin opened the first %1 of the %2 presentations it was given.")
                                             .arg(MacOSAppDelegate::maxOpenedTogether)
                                             .arg(given));
    EXPECT_EQ(prompter.asked[1].message,
              QStringLiteral("None of the %1 presentations could be opened.").arg(MacOSAppDelegate::maxOpenedTogether));
    for (qsizetype number = 0; number < given; ++number)
        EXPECT_EQ(prompter.asked[1].informativeText.contains(QStringLiteral("\u201cgone %1.ovrn\u201d").arg(number)),
                  number < MacOSAppDelegate::maxOpenedTogether)
            << number;
}

// Of presentations handed over together, those that could not be opened are said in one alert
// that names each and why, and the others open in their windows.
TEST_F(MacOSAppDelegateTest, PresentationsThatCouldNotBeOpenedAreNamedInOneAlert)
{
    ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    const QString folderOfTalks = folder.filePath(QStringLiteral("Old talks.ovrn"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Old talks.ovrn")));
    const QList<QUrl> urls{savedFile(QStringLiteral("One")), QUrl::fromLocalFile(folder.filePath(QStringLiteral("Gone.ovrn"))),
                           savedFile(QStringLiteral("Two")), QUrl::fromLocalFile(folderOfTalks)};
    app->openHandedOverFiles(urls);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 20000));
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(editorWindowCount(), 2);
    const Alert& alert = prompter.asked[0];
    EXPECT_EQ(alert.message, QStringLiteral("2 of the 4 presentations could not be opened."));
    EXPECT_EQ(alert.informativeText, QStringLiteral("\u201cGone.ovrn\u201d and \u201cOld talks.ovrn\u201d.\n\n"
                                                    "Why each could not be opened is in the details."));
    EXPECT_EQ(alert.detailedText,
              urls[1].toLocalFile() + QStringLiteral(": The file is no longer there: it may have been moved, renamed or deleted.\n")
                  + folderOfTalks + QStringLiteral(": It is a folder, not a presentation file."));
}

TEST_F(MacOSAppDelegateTest, ScreenLineForEachChoice)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    QScreen* other = QGuiApplication::screens().value(1, primary);
    const struct {
        PresentationScreenChoice choice;
        QString line;
    } cases[] = {
        {{primary, false}, tag + "No external display, using main screen"},
        {{other, true}, tag + "External display detected, using it for presentation"},
        {{nullptr, false}, tag + "No external display, using main screen"},
    };
    for (const auto& c : cases) {
        MacOSAppDelegate delegate;
        delegate.setScreenChoice([&c] { return c.choice; });
        CapturedOutput out;
        Presentation presentation = deck();
        presentation.id = QUuid::createUuid();
        delegate.openPresentationWindow(PresentationDocument::make(presentation), std::nullopt);
        const QStringList lines = out.lines().filter(tag);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], c.line);
        EXPECT_EQ(lines[2], tag + "Presentation window created, entering fullscreen");
    }
}

TEST_F(MacOSAppDelegateTest, PresenterWindowLinesAndTables)
{
    const auto document = PresentationDocument::make(deck());
    const QUuid id = document->id();

    CapturedOutput out;
    app->openPresentationWindow(document, 1);
    QPointer<QWidget> window = app->presentationWindow(id);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Deck - Presenting");
    EXPECT_TRUE(app->hasPresentationWindowDelegate(id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }, 10000));
    EXPECT_EQ(ours(out),
              QStringList({tag + "Creating presentation window for: Deck",
                           tag + "External display detected, using it for presentation",
                           tag + "Presentation window created, entering fullscreen",
                           "[PresentationWindowDelegate] windowWillEnterFullScreen",
                           "[PresentationWindowDelegate] windowDidEnterFullScreen"}));
    EXPECT_EQ(window->screen()->name(), "External") << "the larger other screen";

    // Asked again while shown: the same window.
    CapturedOutput again;
    app->openPresentationWindow(document, std::nullopt);
    EXPECT_EQ(again.lines().filter(tag), QStringList{tag + "Presentation window already exists, bringing to front"});
    EXPECT_EQ(app->presentationWindow(id), window);

    // Leaving full screen.
    CapturedOutput leaving;
    window->showNormal();
    EXPECT_EQ(ours(leaving), QStringList({"[PresentationWindowDelegate] windowWillExitFullScreen",
                                            "[PresentationWindowDelegate] windowDidExitFullScreen"}));
    EXPECT_EQ(app->presentationWindow(id), window) << "still registered";

    // Hidden without closing: the entry is stale and replaced.
    window->hide();
    CapturedOutput stale;
    app->openPresentationWindow(document, std::nullopt);
    EXPECT_EQ(stale.lines().filter(tag).mid(0, 2),
              QStringList({tag + "Removing stale window from dictionary", tag + "Creating presentation window for: Deck"}));
    QPointer<QWidget> replacement = app->presentationWindow(id);
    ASSERT_TRUE(replacement);
    EXPECT_NE(replacement, window);
    settle();
    EXPECT_FALSE(window) << "the replaced window goes";

    // The user's close: asked, then closing, then forgotten.
    CapturedOutput userClosing;
    userClose(replacement);
    EXPECT_EQ(ours(userClosing), QStringList({"[PresentationWindowDelegate] windowShouldClose called",
                                                "[PresentationWindowDelegate] windowWillClose",
                                                tag + "Presentation window closed"}));
    EXPECT_EQ(app->presentationWindow(id), nullptr);
    EXPECT_FALSE(app->hasPresentationWindowDelegate(id));

    // The program's own close (the presenter's keys) asks nothing.
    app->openPresentationWindow(document, std::nullopt);
    CapturedOutput programClosing;
    app->presentationWindow(id)->close();
    EXPECT_EQ(ours(programClosing),
              QStringList({"[PresentationWindowDelegate] windowWillClose", tag + "Presentation window closed"}));
    EXPECT_EQ(app->presentationWindow(id), nullptr);
    EXPECT_FALSE(app->hasPresentationWindowDelegate(id));
}

TEST_F(MacOSAppDelegateTest, PresenterClosedBeforeItsTimerStaysClosed)
{
    const auto document = PresentationDocument::make(deck());
    app->openPresentationWindow(document, std::nullopt);
    QPointer<QWidget> window = app->presentationWindow(document->id());
    ASSERT_TRUE(window);
    window->close();
    QTest::qWait(PresentationWindow::fullScreenDelay * 3);
    EXPECT_TRUE(!window || (!window->isVisible() && !window->isFullScreen()));
}

TEST_F(MacOSAppDelegateTest, PresenterCloseLineOutlivesTheDelegate)
{
    const auto document = PresentationDocument::make(deck());
    app->openPresentationWindow(document, std::nullopt);
    QPointer<QWidget> window = app->presentationWindow(document->id());
    app.reset();
    ASSERT_TRUE(window) << "goes only once the event loop runs";
    CapturedOutput out;
    window->close();
    EXPECT_EQ(ours(out), QStringList({"[PresentationWindowDelegate] windowWillClose", tag + "Presentation window closed"}));
}

// What the audience sees carries no focus ring, though the keys started the show and move
// through it: the ring would run round the whole slide, along the window's edges.
TEST_F(MacOSAppDelegateTest, ThePresenterStartedByTheKeysShowsNoRing)
{
    QWidget editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier);
    const auto document = PresentationDocument::make(deck());
    app->openPresentationWindow(document, 0);
    QPointer<QWidget> window = app->presentationWindow(document->id());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen() && QTest::qWaitForWindowActive(window); }, 10000));
    ASSERT_TRUE(window->isAncestorOf(QApplication::focusWidget()) || window == QApplication::focusWidget());
    const auto edges = [&] {
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        return test::ringPixels(image) - test::ringPixels(image, window->rect().adjusted(6, 6, -6, -6));
    };
    EXPECT_EQ(edges(), 0) << "opened by the keys";
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(edges(), 0) << "after Tab";
    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    EXPECT_EQ(edges(), 0) << "on the next slide";
    window->close();
}

TEST_F(MacOSAppDelegateTest, HelpWindowSwapsItsContentAndIsMadeAnewAfterClose)
{
    CapturedOutput out;
    app->showHelpWindow(0);
    QPointer<QWidget> window = app->helpWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Ovrin Help");
    EXPECT_EQ(window->size(), QSize(500, 500));
    EXPECT_EQ(labelText(window), "Where to Start");
    snapshot(window, QStringLiteral("delegate-help"));

    app->showHelpWindow(1);
    settle();
    EXPECT_EQ(app->helpWindow(), window);
    EXPECT_EQ(labelText(window), "The Narrative Arc");
    EXPECT_EQ(out.lines().filter(tag), QStringList({tag + "Creating help window", tag + "Help window created and displayed",
                                                    tag + "Help window exists, updating content"}));

    userClose(window);
    EXPECT_EQ(app->helpWindow(), nullptr);
    CapturedOutput reopened;
    app->showHelpWindow(2);
    EXPECT_TRUE(reopened.lines().contains(tag + "Creating help window"));
    ASSERT_TRUE(app->helpWindow());
    EXPECT_NE(app->helpWindow(), window);
    EXPECT_EQ(labelText(app->helpWindow()), "The Slides Editor");
}

TEST_F(MacOSAppDelegateTest, HelpContentComesFromItsFactory)
{
    MacOSAppDelegate::setHelpContent([](int topic) { return new QLabel(QStringLiteral("Topic %1").arg(topic)); });
    app->showHelpWindow(2);
    MacOSAppDelegate::setHelpContent({});
    EXPECT_EQ(labelText(app->helpWindow()), "Topic 2");
}

TEST_F(MacOSAppDelegateTest, NewPresentationIsOneFixedWindow)
{
    CapturedOutput out;
    app->showNewPresentationWindow();
    QPointer<QWidget> window = app->newPresentationWindow();
    ASSERT_TRUE(window);
    app->showNewPresentationWindow();
    EXPECT_EQ(app->newPresentationWindow(), window);
    EXPECT_EQ(out.lines().filter(tag),
              QStringList({tag + "Creating new presentation window", tag + "New presentation window created and displayed",
                           tag + "New presentation window exists, bringing to front"}));
    EXPECT_EQ(window->windowTitle(), "New Presentation");
    EXPECT_EQ(window->size(), QSize(500, 450));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    snapshot(window, QStringLiteral("delegate-new-presentation"));

    userClose(window);
    EXPECT_EQ(app->newPresentationWindow(), nullptr);
    app->showNewPresentationWindow();
    EXPECT_NE(app->newPresentationWindow(), nullptr);
}

TEST_F(MacOSAppDelegateTest, EveryWindowOpensInsideTheScreenCentredOnIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto document = openedDocument(savedFile());
    const QList<std::pair<const char*, std::function<QWidget*()>>> windows{
        {"editor", [&] { app->openEditorWindow(document); return app->editorWindow(document->id()); }},
        {"new presentation", [&] { app->showNewPresentationWindow(); return app->newPresentationWindow(); }},
        {"help", [&] { app->showHelpWindow(0); return app->helpWindow(); }},
        {"onboarding", [&] { app->showOnboardingWindow(); return app->onboardingWindow(); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        QWidget* window = open();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << describe(frame);
        EXPECT_LE((frame.center() - available.center()).manhattanLength(), frameAllowance) << describe(frame);
    }
}

TEST_F(MacOSAppDelegateTest, TheFocusItsContentWasBuiltWithSurvivesTheMoveIntoTheWindow)
{
    QPointer<QLineEdit> field;
    MacOSAppDelegate::setNewPresentationContent([&field] {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(new QPushButton(QStringLiteral("Before")));
        field = new QLineEdit;
        layout->addWidget(field);
        field->setFocus();
        return content;
    });
    app->showNewPresentationWindow();
    MacOSAppDelegate::setNewPresentationContent({});
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->newPresentationWindow()));
    EXPECT_EQ(QApplication::focusWidget(), field.data());
}

// Only quitting ends onboarding: the window has no close button of its own, and a close the
// window manager offers anyway (or Close Window) asks to quit, as Quit does, whatever the
// onboarding waits for. The quit closes it.
TEST_F(MacOSAppDelegateTest, OnboardingsCloseAsksToQuit)
{
    bool completed = false;
    QObject::connect(&*app, &MacOSAppDelegate::onboardingCompleted, [&completed] { completed = true; });
    std::function<void()> finish;
    MacOSAppDelegate::setOnboardingContent([&finish](std::function<void()> onComplete) {
        finish = std::move(onComplete);
        return new QLabel(QStringLiteral("Onboarding"));
    });
    int quits = 0;
    app->setQuitHook([&quits] { ++quits; });
    CapturedOutput out;
    app->showOnboardingWindow();
    MacOSAppDelegate::setOnboardingContent({});
    QPointer<QWidget> window = app->onboardingWindow();
    ASSERT_TRUE(window);
    app->showOnboardingWindow();
    EXPECT_EQ(out.lines().filter(tag),
              QStringList({tag + "Creating onboarding window", tag + "Onboarding window created and displayed",
                           tag + "Onboarding window exists, bringing to front"}));
    EXPECT_EQ(window->windowTitle(), QString());
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);

    ASSERT_TRUE(finish);
    finish();
    EXPECT_FALSE(completed) << "reported from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return completed; }, 10000));

    // A document with unsaved changes open beside it: the quit asks, and its Cancel keeps both.
    ScriptedPrompter prompter({2});
    ScopedShared<Prompter> installedPrompter(prompter);
    const PresentationDocument::Pointer document = openedDocument(savedFile());
    document->setDirty(true);
    userClose(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.asked.size() == 1; }, 10000));
    EXPECT_EQ(prompter.asked.constFirst().message, QStringLiteral("Do you want to save changes before quitting?"));
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(app->onboardingWindow(), window);
    EXPECT_EQ(quits, 0);

    // Without them the close quits, and the quit closes the window.
    document->setDirty(false);
    userClose(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 10000));
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_EQ(app->onboardingWindow(), nullptr);
    EXPECT_EQ(prompter.asked.size(), 1);
}

// The files a start is given open behind the welcome when it shows (the signed-out start, which
// asks for the sign-in first): the onboarding window keeps the front and the keys. Later ones,
// and those of a start without it, open in front.
TEST_F(MacOSAppDelegateTest, TheStartsFilesOpenBehindTheWelcome)
{
    const struct {
        const char* name;
        bool welcome;
        MacOSAppDelegate::Opening opening;
        bool editorInFront;
    } cases[] = {
        {"a start's file, the welcome shown", true, MacOSAppDelegate::Opening::behindWelcome, false},
        {"a later file, the welcome shown", true, MacOSAppDelegate::Opening::inFront, true},
        {"a start's file, no welcome", false, MacOSAppDelegate::Opening::behindWelcome, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.emplace();
        QWidget other;
        QWidget* front = &other;
        if (c.welcome) {
            app->showOnboardingWindow();
            front = app->onboardingWindow();
        } else {
            other.show();
        }
        QApplication::setActiveWindow(front);
        ASSERT_TRUE(QTest::qWaitForWindowActive(front));
        const QUrl url = savedFile();
        app->application({url}, c.opening);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorWindowCount() == 1; }, 10000));
        QWidget* editor = app->editorWindow(openedDocument(url)->id());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(test::handlePostedWork());
        EXPECT_EQ(QApplication::activeWindow(), c.editorInFront ? editor : front);
        app.reset();
        settle();
    }
}

TEST_F(MacOSAppDelegateTest, OpenPanelOpensTheChosenFileOnly)
{
    const QUrl url = savedFile();
    std::optional<QString> answer = url.toLocalFile();
    app->setOpenPanel([&answer](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return answer; });
    CapturedOutput out;
    app->showOpenPanel();
    ASSERT_TRUE(QTest::qWaitFor([] { return editorWindowCount() == 1; }, 5000));
    const QStringList lines = out.lines().filter(tag);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], tag + "Showing file open dialog");
    EXPECT_EQ(lines[1], tag + "File selected: " + QFileInfo(url.toLocalFile()).fileName());
    EXPECT_EQ(lines[2], tag + "Document loaded successfully");

    answer.reset();
    CapturedOutput cancelled;
    app->showOpenPanel();
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(cancelled.lines().filter(tag), QStringList{tag + "Showing file open dialog"});
    EXPECT_EQ(editorWindowCount(), 1);
}

TEST_F(MacOSAppDelegateTest, WindowPictures)
{
    app->showOnboardingWindow();
    snapshot(app->onboardingWindow(), QStringLiteral("delegate-onboarding"));
    const auto presented = PresentationDocument::make(deck());
    app->openPresentationWindow(presented, std::nullopt);
    QWidget* presenter = app->presentationWindow(presented->id());
    ASSERT_TRUE(QTest::qWaitFor([presenter] { return presenter->isFullScreen(); }, 10000));
    snapshot(presenter, QStringLiteral("delegate-presenter"));
    const auto document = openedDocument(savedFile());
    app->openEditorWindow(document);
    snapshot(app->editorWindow(document->id()), QStringLiteral("delegate-editor"));
}

} // namespace

namespace {

TEST_F(MacOSAppDelegateTest, EveryWindowButThePresenterGetsAMenuBar)
{
    QStringList given;
    app->setMenuHook([&given](QWidget* window, MacOSAppDelegate::Menus menus) {
        const char* kind = menus == MacOSAppDelegate::Menus::bar         ? "bar"
                           : menus == MacOSAppDelegate::Menus::editorBar ? "editor bar"
                                                                         : "actions";
        given << QStringLiteral("%1 %2").arg(window->metaObject()->className(), kind);
    });
    app->showHelpWindow(0);
    app->showNewPresentationWindow();
    app->showOnboardingWindow();
    app->openPresentationWindow(PresentationDocument::make(deck()), std::nullopt);
    app->openEditorWindow(openedDocument(savedFile()));
    EXPECT_EQ(given, QStringList({"ovrin::AppWindow bar", "ovrin::AppWindow bar", "ovrin::AppWindow bar", "ovrin::PresentationWindow actions",
                                  "ovrin::PresentationEditView editor bar"}));
}

TEST_F(MacOSAppDelegateTest, TheDesktopOpenPanelAsksForOneDocumentWithoutBlocking)
{
    MacOSAppDelegate desktop;
    desktop.showOpenPanel();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&dialog] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    dialog = found;
            return dialog != nullptr;
        },
        10000));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Ovrin Presentation (*.ovrn)"});
    CapturedOutput out;
    dialog->reject();
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(ours(out).isEmpty()) << "a cancelled panel does nothing";
}

} // namespace
