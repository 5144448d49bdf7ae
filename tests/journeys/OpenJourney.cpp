#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ovrin::journeys {

class OpenJourney : public Journey {};

// A signed-in user opens presentations three ways: the launcher's "Open File" tile, the
// editor's File > Open..., and a file handed to `ovrin` while it runs (as a file manager does).
TEST_P(OpenJourney, OpenFromTheLauncherTheFileMenuAndASecondStart)
{
    signInEarlier();
    const QString alpha = documents() + QStringLiteral("/Alpha.ovrn");
    const QString beta = documents() + QStringLiteral("/Beta.ovrn");
    const QString gamma = documents() + QStringLiteral("/Gamma.ovrn");
    writeSamplePresentation(alpha, QStringLiteral("Alpha"));
    writeSamplePresentation(beta, QStringLiteral("Beta"));
    writeSamplePresentation(gamma, QStringLiteral("Gamma"));
    launch();


    click(QStringLiteral("push button"), QStringLiteral("Open File"), QStringLiteral("Ovrin"));
    // The dialog's title is the desktop's own; it is the window in front.
    enterFileName(alpha);
    waitForWindow(QStringLiteral("Alpha"));

    chooseMenuItem(QStringLiteral("Alpha"), QStringLiteral("File"), QStringLiteral("Open..."));
    enterFileName(beta);
    waitForWindow(QStringLiteral("Beta"));

    // A second start hands its file to the running Ovrin and ends.
    EXPECT_EQ(launchAndWait({gamma}), 0);
    waitForWindow(QStringLiteral("Gamma"));
    const QStringList titles = desktop().windowTitles();
    EXPECT_TRUE(titles.contains(QStringLiteral("Alpha")) && titles.contains(QStringLiteral("Beta")))
        << qPrintable(titles.join(QStringLiteral(" | ")));
}

class ReplacedFileJourney : public Journey {};

// A presentation open with unsaved changes is deleted in a file manager and others are copied
// into its folder. The system gives each new file the lowest free inode, but not the deleted
// file's: the open window holds that file. Handed to the running Ovrin, a copy opens in a window
// of its own, and saving the first never touches it.
TEST_P(ReplacedFileJourney, ACopyWhereAnOpenPresentationWasDeletedOpensAsItself)
{
    signInEarlier();
    const QString alpha = openSamplePresentation(QStringLiteral("Alpha"));
    const QString source = work() + QStringLiteral("/Beta-src.ovrn");
    writeSamplePresentation(source, QStringLiteral("Beta"));
    enterSlidesMode(QStringLiteral("Alpha"));
    const QString window = QStringLiteral("Alpha");
    typeInto(waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window), window);
    type(QStringLiteral(" Kept."));
    waitUntil([&] { return desktop().activeWindowTitle() == QStringLiteral("Alpha*"); },
              QStringLiteral("the window marked as edited"));

    // Saved, then deleted in a file manager, then copies made: none takes Alpha's inode.
    const auto inodeOf = [](const QString& path) {
        return readCommand({QStringLiteral("stat"), QStringLiteral("-c"), QStringLiteral("%i"), path});
    };
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return QFile::exists(alpha) && packageText(alpha).contains(QStringLiteral("Kept.")); },
              QStringLiteral("Alpha saved"));
    const QString freed = inodeOf(alpha);
    ASSERT_TRUE(QFile::remove(alpha));
    QString beta;
    for (int copy = 0; copy < 100; ++copy) {
        const QString made = documents() + QStringLiteral("/Beta %1.ovrn").arg(copy);
        readCommand({QStringLiteral("cp"), source, made});
        EXPECT_NE(inodeOf(made), freed) << "a copy was given the inode of the open presentation's file";
        if (beta.isEmpty())
            beta = made;
    }

    // Handed to the running Ovrin, the copy opens; Beta's window closed, Alpha's save writes
    // Alpha's file again, not the copy.
    EXPECT_EQ(launchAndWait({beta}), 0);
    waitForWindow(QStringLiteral("Beta"));
    desktop().key(QStringLiteral("alt+F4"));
    waitForWindow(QStringLiteral("Alpha"));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return QFile::exists(alpha) && packageText(alpha).contains(QStringLiteral("Kept.")); },
              QStringLiteral("Alpha's changes saved in %1").arg(alpha));
    EXPECT_EQ(packageText(beta), packageText(source));
}

// A presentation open in Ovrin, autosaved every 2 seconds, whose file other programs act on.
class FileEdgesJourney : public Journey {
protected:
    // Opens the sample presentation titled `title` in slides mode; gives its path.
    QString openForAutosave(const QString& title, Arc arc = Arc::sample)
    {
        signInEarlier();
        setAutosaveInterval(2);
        m_window = title;
        const QString path = openSamplePresentation(title, arc);
        enterSlidesMode(title);
        m_body = waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), title).centre();
        return path;
    }

    // Types at the end of the slide's body text; after the first time its row holds its field.
    // Waits for the words in the field: the window's "*" may last less than a look, as the
    // autosave comes every 2 seconds.
    void typeInBody(const QString& words)
    {
        desktop().click(m_body);
        const Accessible field = waitFor(
            [&](const Accessible& object) { return object.role == QStringLiteral("text") && object.extents.contains(m_body); },
            QStringLiteral("the body text's field"), m_window);
        desktop().click(expectWhole(field).centre());
        waitForKeysIn(field);
        desktop().key(QStringLiteral("ctrl+End"));
        type(words, field);
        waitUntil([&] { return textOf(field).endsWith(words); }, QStringLiteral("\"%1\" typed into the body text").arg(words));
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_window;
    QPoint m_body;
};

// Another program changes an open presentation's file: a sync tool puts a newer copy in its
// place, then `cp` writes another into it. Ovrin never writes over it unasked: the autosave
// leaves it and says so in the window, once; Ctrl+S asks, Cancel leaves the other file's bytes
// and Replace writes this window's version; quitting with "Save All" asks too, and its Cancel
// is named in the last question, whose Cancel keeps Ovrin running.
class ChangedFileJourney : public FileEdgesJourney {};

TEST_P(ChangedFileJourney, AFileChangedByAnotherProgramIsNeverWrittenOverUnasked)
{
    const QString window = QStringLiteral("Alpha");
    const QString alpha = openForAutosave(window);
    const QString other = work() + QStringLiteral("/Other.ovrn");
    writeSamplePresentation(other, QStringLiteral("Other"));
    const QByteArray otherBytes = bytesOf(other);
    const auto inodeOf = [](const QString& path) {
        return readCommand({QStringLiteral("stat"), QStringLiteral("-c"), QStringLiteral("%i"), path});
    };
    const QString notice = QStringLiteral("Not saved: changed by another program");
    const QString question = QStringLiteral("\u201cAlpha\u201d was changed by another program since you opened it.");
    const QString noticeLine = QStringLiteral("[PresentationDocument] Not written over: ");

    // The autosave writes the window's own file.
    typeInBody(QStringLiteral(" Mine."));
    waitUntil([&] { return packageText(alpha).contains(QStringLiteral("Mine.")); }, QStringLiteral("Alpha autosaved"));

    // A sync tool brings another copy: the autosave leaves it, and the window says so, once.
    readCommand({QStringLiteral("rm"), alpha});
    readCommand({QStringLiteral("cp"), other, alpha});
    ASSERT_EQ(bytesOf(alpha), otherBytes);
    typeInBody(QStringLiteral(" More."));
    expectWhole(waitFor(QStringLiteral("label"), notice, window));
    desktop().screenshot(QStringLiteral("autosave-notice"));
    EXPECT_EQ(logCount(noticeLine), 1);
    EXPECT_EQ(bytesOf(alpha), otherBytes);

    // Ctrl+S asks; Cancel writes nothing and the changes stay unsaved. The notice is still told
    // once (what each autosave tick tells is counted tick by tick by the document's tests).
    desktop().key(QStringLiteral("ctrl+s"));
    waitFor(QStringLiteral("label"), question);
    desktop().screenshot(QStringLiteral("replace-question"));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForWindow(window);
    EXPECT_EQ(desktop().activeWindowTitle(), window + QLatin1Char('*'));
    EXPECT_EQ(bytesOf(alpha), otherBytes);
    EXPECT_EQ(logCount(noticeLine), 1);
    // Replace writes this window's version, and the notice goes.
    desktop().key(QStringLiteral("ctrl+s"));
    waitFor(QStringLiteral("label"), question);
    click(QStringLiteral("push button"), QStringLiteral("Replace"));
    waitUntil([&] { return packageText(alpha).contains(QStringLiteral("Mine. More.")); },
              QStringLiteral("this window's version written over the other"));
    waitUntil([&] { return desktop().activeWindowTitle() == window && !isShowing(QStringLiteral("label"), notice, window); },
              QStringLiteral("the window saved, without the notice"));

    // `cp` writes the other presentation into the file itself, the same inode.
    const QString inode = inodeOf(alpha);
    readCommand({QStringLiteral("cp"), other, alpha});
    ASSERT_EQ(inodeOf(alpha), inode);
    typeInBody(QStringLiteral(" Last."));
    waitFor(QStringLiteral("label"), notice, window);
    EXPECT_EQ(logCount(noticeLine), 2);

    // Quit, "Save All": asked; Cancel ends the quit as its own Cancel does: Ovrin keeps running,
    // with nothing said to have failed.
    const auto quitSavingAll = [&] {
        chooseMenuItem(window, QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
        waitFor(QStringLiteral("label"), QStringLiteral("Do you want to save changes before quitting?"));
        click(QStringLiteral("push button"), QStringLiteral("Save All"));
        waitFor(QStringLiteral("label"), question);
    };
    quitSavingAll();
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForWindow(window);
    desktop().screenshot(QStringLiteral("quit-cancelled"));
    EXPECT_TRUE(programRunning());
    EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("A document could not be saved.")));
    EXPECT_EQ(bytesOf(alpha), otherBytes);

    // Quit again: Replace writes it, and Ovrin ends.
    quitSavingAll();
    click(QStringLiteral("push button"), QStringLiteral("Replace"));
    waitUntilProgramEnds();
    EXPECT_TRUE(packageText(alpha).contains(QStringLiteral("Mine. More. Last.")));
}

class CopiedFileJourney : public Journey {};

// A new talk started from an old one: the file copied in a file manager, both opened. They are
// two documents: each window's edits, undo, mode and saves stay its own, and the windows and the
// launcher's cards name the files, since the copy keeps the title inside.
TEST_P(CopiedFileJourney, AFileAndItsCopyAreTwoDocuments)
{
    signInEarlier();
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto hooks = [](const QString& path) { return packageText(path).count(QStringLiteral("\"Hook\"")); };
    const QString original = QStringLiteral("Alpha");
    const QString alpha = openSamplePresentation(original);
    const QString copy = documents() + QStringLiteral("/Alpha copy.ovrn");
    readCommand({QStringLiteral("cp"), alpha, copy});
    const int sampleHooks = hooks(alpha);
    const QByteArray copyBytes = bytesOf(copy);
    const QString copied = QStringLiteral("Alpha \u2014 Alpha copy");
    EXPECT_EQ(launchAndWait({copy}), 0);
    waitForWindow(copied);
    EXPECT_TRUE(desktop().windowTitles().contains(original)) << qPrintable(desktop().windowTitles().join(u'|'));
    // Each window reports its own document when it takes the keys, which may come a moment after
    // the window shows.
    const auto reports = [&] {
        QStringList lines = log().filter(QStringLiteral("[CommandCoordinator] Registered document window: "));
        lines.removeDuplicates();
        return lines;
    };
    waitUntil([&] { return reports().size() >= 2; }, QStringLiteral("each window reporting its own document"));
    EXPECT_EQ(reports().size(), 2) << qPrintable(reports().join(u'|'));

    // An edit in each; Ctrl+S in the original writes the original alone.
    addHookSection(copied);
    addHookSection(original);
    desktop().key(QStringLiteral("ctrl+s"));
    waitForWindow(original);
    waitUntil([&] { return desktop().activeWindowTitle() == original; }, QStringLiteral("Alpha saved"));
    EXPECT_EQ(hooks(alpha), sampleHooks + 1);
    EXPECT_TRUE(bytesOf(copy) == copyBytes) << "the copy written by the original's save";
    EXPECT_TRUE(desktop().windowTitles().contains(copied + QLatin1Char('*')));

    // Undo in the copy takes back the copy's edit, then its save writes it as it was.
    focusWindow(copied);
    desktop().key(QStringLiteral("ctrl+z"));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return bytesOf(copy) != copyBytes; }, QStringLiteral("the copy saved"));
    EXPECT_EQ(hooks(copy), sampleHooks);
    EXPECT_EQ(hooks(alpha), sampleHooks + 1);

    // The copy goes to slides mode; the original stays on its arc.
    enterSlidesMode(copied);
    EXPECT_TRUE(isShowing(QStringLiteral("label"), QStringLiteral("Narrative Arc"), original));
    EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("Narrative Arc"), copied));

    // The launcher's cards tell the two apart.
    focusWindow(QStringLiteral("Ovrin"));
    waitFor(QStringLiteral("push button"), copied, QStringLiteral("Ovrin"));
    waitFor(QStringLiteral("push button"), original, QStringLiteral("Ovrin"));
    desktop().screenshot(QStringLiteral("launcher-cards"));
}

// Other programs change only the attributes of an open presentation's file: a sync tool marks
// it with an extended attribute, a backup tool adds a hard link, a person runs chmod. The
// autosave goes on writing it, with no notice. Made read-only, it is never written over: the
// autosave says so once where "Edited" shows, Ctrl+S says why, and the bytes and the mode stay;
// made writable again, Ctrl+S writes. Renamed and handed to the running Ovrin under its new name,
// its window comes forward and its saves go there.
class AttributesJourney : public FileEdgesJourney {};

TEST_P(AttributesJourney, ChangesOfAttributesAreNoEditsAndAReadOnlyFileIsNotWrittenOver)
{
    const QString window = QStringLiteral("Alpha");
    const QString alpha = openForAutosave(window);
    const QString noticeLine = QStringLiteral("[PresentationDocument] Not written over: ");
    const auto modeOf = [](const QString& path) {
        return readCommand({QStringLiteral("stat"), QStringLiteral("-c"), QStringLiteral("%a"), path}).trimmed();
    };
    typeInBody(QStringLiteral(" Mine."));
    waitUntil([&] { return packageText(alpha).contains(QStringLiteral("Mine.")); }, QStringLiteral("Alpha autosaved"));

    // Marked, linked and given another mode: the autosave writes it as before.
    ASSERT_EQ(::setxattr(QFile::encodeName(alpha).constData(), "user.synced", "1", 1, 0), 0) << std::strerror(errno);
    readCommand({QStringLiteral("ln"), alpha, work() + QStringLiteral("/Alpha backup.ovrn")});
    readCommand({QStringLiteral("chmod"), QStringLiteral("600"), alpha});
    typeInBody(QStringLiteral(" Marked."));
    waitUntil([&] { return packageText(alpha).contains(QStringLiteral("Mine. Marked.")); },
              QStringLiteral("Alpha autosaved after the changes of its attributes"));
    waitUntil([&] { return desktop().activeWindowTitle() == window; }, QStringLiteral("the window saved"));
    EXPECT_EQ(logCount(QStringLiteral("[PresentationDocument] Not")), 0);

    // Read-only: the autosave leaves it and says so, once.
    readCommand({QStringLiteral("chmod"), QStringLiteral("444"), alpha});
    const QByteArray locked = bytesOf(alpha);
    typeInBody(QStringLiteral(" Locked."));
    const QString notice = QStringLiteral("Not saved: the file is read-only");
    expectWhole(waitFor(QStringLiteral("label"), notice, window));
    desktop().screenshot(QStringLiteral("read-only-notice"));
    EXPECT_EQ(logCount(noticeLine), 1);
    EXPECT_EQ(bytesOf(alpha), locked);
    EXPECT_EQ(modeOf(alpha), QStringLiteral("444"));

    // Ctrl+S says why; the edits stay.
    desktop().key(QStringLiteral("ctrl+s"));
    waitFor(QStringLiteral("label"), QStringLiteral("Failed to save document"));
    waitFor(QStringLiteral("label"), QStringLiteral("\u201cAlpha.ovrn\u201d is read-only, so your changes were not saved over it. "
                                                    "They are kept in this window: to save them there, make the file "
                                                    "writable and save again."));
    desktop().screenshot(QStringLiteral("read-only-alert"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitForWindow(window + QLatin1Char('*'));
    EXPECT_EQ(bytesOf(alpha), locked);
    EXPECT_EQ(modeOf(alpha), QStringLiteral("444"));
    EXPECT_EQ(logCount(noticeLine), 1);

    // Writable again: Ctrl+S writes, with no question, and the notice goes.
    readCommand({QStringLiteral("chmod"), QStringLiteral("644"), alpha});
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(alpha).contains(QStringLiteral("Mine. Marked. Locked.")); },
              QStringLiteral("Alpha saved once writable"));
    waitUntil([&] { return desktop().activeWindowTitle() == window && !isShowing(QStringLiteral("label"), notice, window); },
              QStringLiteral("the window saved, without the notice"));

    // Renamed, and handed to the running Ovrin under its new name: its window comes forward,
    // and its saves go to the new name.
    const QString renamed = documents() + QStringLiteral("/Alpha final.ovrn");
    readCommand({QStringLiteral("mv"), alpha, renamed});
    EXPECT_EQ(launchAndWait({renamed}), 0);
    waitForWindow(window);
    EXPECT_EQ(desktop().windowTitles().count(window), 1) << qPrintable(desktop().windowTitles().join(QStringLiteral(" | ")));
    typeInBody(QStringLiteral(" Renamed."));
    waitUntil([&] { return packageText(renamed).contains(QStringLiteral("Locked. Renamed.")); },
              QStringLiteral("the renamed file autosaved"));
    EXPECT_FALSE(QFile::exists(alpha));
    EXPECT_EQ(logCount(QStringLiteral("[PresentationDocument] Not")), 1);
}

// An open presentation's file, made private, is renamed in its folder and then moved into
// another folder while its window is open: Ctrl+S and the autosave follow it, the old names
// never come back, and it stays private.
class RenamedFileJourney : public FileEdgesJourney {};

TEST_P(RenamedFileJourney, SavesFollowAFileRenamedOrMovedWhileItIsOpen)
{
    const QString window = QStringLiteral("Alpha");
    const QString alpha = openForAutosave(window);
    const auto modeOf = [](const QString& path) {
        return readCommand({QStringLiteral("stat"), QStringLiteral("-c"), QStringLiteral("%a"), path}).trimmed();
    };
    readCommand({QStringLiteral("chmod"), QStringLiteral("600"), alpha});

    // Renamed: the window follows it at once, before any save, and Ctrl+S writes the new name.
    const QString renamed = documents() + QStringLiteral("/Alpha final.ovrn");
    readCommand({QStringLiteral("mv"), alpha, renamed});
    waitForLog(QStringLiteral("[PresentationDocument] Its file is now ") + renamed);
    typeInBody(QStringLiteral(" Renamed."));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(renamed).contains(QStringLiteral("Renamed.")); }, QStringLiteral("the renamed file saved"));
    EXPECT_FALSE(QFile::exists(alpha)) << "the old name was made again";
    EXPECT_EQ(modeOf(renamed), QStringLiteral("600"));

    // Moved into another folder: the autosave writes it there.
    const QString moved = documents() + QStringLiteral("/Archive/Alpha final.ovrn");
    QDir(documents()).mkdir(QStringLiteral("Archive"));
    readCommand({QStringLiteral("mv"), renamed, moved});
    typeInBody(QStringLiteral(" Moved."));
    waitUntil([&] { return packageText(moved).contains(QStringLiteral("Renamed. Moved.")); },
              QStringLiteral("the moved file autosaved"));
    waitUntil([&] { return desktop().activeWindowTitle() == window; }, QStringLiteral("the window saved"));
    desktop().screenshot(QStringLiteral("moved-file-saved"));
    EXPECT_FALSE(QFile::exists(alpha));
    EXPECT_FALSE(QFile::exists(renamed)) << "the old name was made again";
    EXPECT_EQ(modeOf(moved), QStringLiteral("600"));
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(logCount(QStringLiteral("[PresentationDocument] Not")), 0);

    // File > Recent Presentations names it once, where it is now, and none of its old names.
    chooseMenuItem(window, QStringLiteral("File"), QStringLiteral("Recent Presentations"));
    const Accessible clear = waitFor(QStringLiteral("menu item"), QStringLiteral("Clear Menu"), window);
    // The items of the menu that holds Clear Menu.
    QStringList items;
    const Accessible tree = screen();
    const QList<const Accessible*> line = tree.lineTo(clear);
    ASSERT_GE(line.size(), 2);
    for (const Accessible& item : line[line.size() - 2]->children)
        if (item.role == QStringLiteral("menu item"))
            items << item.name;
    desktop().screenshot(QStringLiteral("recent-presentations"));
    EXPECT_EQ(items.count(QStringLiteral("Alpha final")), 1) << qPrintable(items.join(QStringLiteral(" | ")));
    EXPECT_FALSE(items.contains(QStringLiteral("Alpha"))) << qPrintable(items.join(QStringLiteral(" | ")));
    desktop().key(QStringLiteral("Escape"));
    desktop().key(QStringLiteral("Escape"));
    waitForWindow(window);
}

// An open presentation's file is put in the Trash (`gio trash`, as a file manager's Move to
// Trash does): it was deleted, not renamed. The window says so where "Edited" shows, once;
// Ctrl+S writes the presentation again at its own path, not in the Trash, the notice goes, and
// the trashed file stays as it was.
class TrashedFileJourney : public FileEdgesJourney {};

TEST_P(TrashedFileJourney, AFilePutInTheTrashIsSaidAndSavedAgainAtItsPath)
{
    signInEarlier();
    const QString window = QStringLiteral("Alpha");
    const QString alpha = openSamplePresentation(window);
    const QString trashed = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/Alpha.ovrn");
    const QByteArray bytes = bytesOf(alpha);
    readCommand({QStringLiteral("gio"), QStringLiteral("trash"), alpha});
    ASSERT_EQ(bytesOf(trashed), bytes) << "gio put the file in " << qPrintable(trashed);

    const QString notice =
        QStringLiteral("\u201cAlpha.ovrn\u201d was deleted or moved to another disk. Saving writes it again here.");
    expectWhole(waitFor(QStringLiteral("label"), notice, window));
    desktop().screenshot(QStringLiteral("trashed-notice"));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return QFile::exists(alpha) && !isShowing(QStringLiteral("label"), notice, window); },
              QStringLiteral("Alpha written again at its path, without the notice"));
    EXPECT_TRUE(packageText(alpha).contains(QStringLiteral("\"Alpha\"")));
    EXPECT_EQ(bytesOf(trashed), bytes);
    EXPECT_EQ(logCount(QStringLiteral("[PresentationDocument] Its file is gone: ") + alpha), 1);
    EXPECT_EQ(logCount(QStringLiteral("[PresentationDocument] Its file is now ")), 0);
}

class LongTitleJourney : public Journey {
protected:
    // Every name the screen shows, read as a screen reader reads it, holds at most so many characters.
    void expectNamesNoLongerThan(qsizetype characters)
    {
        const Accessible tree = screen();
        for (const Accessible* object : tree.flatten())
            EXPECT_LE(object->name.size(), characters) << qPrintable(object->role + u' ' + object->name.left(60));
    }
};

// A small file whose title runs to megabytes is handed to the running Ovrin while another
// presentation is open. It opens in a window of its own, and wherever the program names it (the
// window's title, the launcher's card, File > Recent Presentations) it shows cut to a sane
// length; the other window and the program go on as they were.
TEST_P(LongTitleJourney, AFileTitledInMegabytesOpensBesideAnotherWithItsTitleCut)
{
    signInEarlier();
    const QString other = QStringLiteral("Alpha");
    openSamplePresentation(other);
    QString title;
    while (title.size() < 3 * 1024 * 1024)
        title += QStringLiteral("A talk with no end in sight, ");
    // What shows of it: its first 199 characters and an ellipsis, 200 in all.
    const QString cut = title.left(199) + QStringLiteral("\u2026");
    const QString endless = documents() + QStringLiteral("/Endless.ovrn");
    {
        QProcess fixture;
        fixture.start(QStringLiteral(OVRIN_LAUNCH_FIXTURE), {QStringLiteral("presentation"), endless, QStringLiteral("-")});
        ASSERT_TRUE(fixture.waitForStarted(patient(30000)));
        fixture.write(title.toUtf8());
        fixture.closeWriteChannel();
        ASSERT_TRUE(fixture.waitForFinished(patient(60000)));
        ASSERT_EQ(fixture.exitCode(), 0);
    }

    // Handed over by a second start, as a file manager does.
    EXPECT_EQ(launchAndWait({endless}), 0);
    QString shown;
    waitUntil(
        [&] {
            const QStringList titles = desktop().windowTitles();
            const auto found = std::find_if(titles.cbegin(), titles.cend(),
                                            [&](const QString& t) { return t.startsWith(title.left(40)); });
            shown = found == titles.cend() ? QString() : *found;
            return !shown.isEmpty();
        },
        QStringLiteral("a window titled as the file"));
    // Compared, not printed: a failure would print megabytes.
    EXPECT_TRUE(shown == cut) << "the window's title has " << shown.size() << " characters";
    waitForWindow(cut);
    desktop().screenshot(QStringLiteral("long-title-window"));
    EXPECT_TRUE(programRunning());
    expectNamesNoLongerThan(cut.size());

    // File > Recent Presentations names both files, by their names.
    chooseMenuItem(cut, QStringLiteral("File"), QStringLiteral("Recent Presentations"));
    waitFor(QStringLiteral("menu item"), QStringLiteral("Endless"), cut);
    waitFor(QStringLiteral("menu item"), other, cut);
    desktop().screenshot(QStringLiteral("long-title-recent-menu"));
    desktop().key(QStringLiteral("Escape"));
    desktop().key(QStringLiteral("Escape"));
    waitForWindow(cut);

    // The other window is as it was.
    focusWindow(other);
    EXPECT_TRUE(isShowing(QStringLiteral("label"), QStringLiteral("Narrative Arc"), other));

    // The launcher's card shows the title cut, as does every text of the launcher.
    focusWindow(QStringLiteral("Ovrin"));
    expectWhole(waitFor(QStringLiteral("push button"), cut, QStringLiteral("Ovrin")));
    waitFor(QStringLiteral("push button"), other, QStringLiteral("Ovrin"));
    desktop().screenshot(QStringLiteral("long-title-launcher"));
    expectNamesNoLongerThan(cut.size());
    for (const QString& window : desktop().windowTitles())
        EXPECT_LE(window.size(), cut.size() + 1) << qPrintable(window.left(60));

    // Closed, it leaves the other window and the program running; the window used before it, the
    // launcher, comes in front.
    focusWindow(cut);
    desktop().key(QStringLiteral("ctrl+w"));
    waitForNoWindow(cut);
    waitForWindow(QStringLiteral("Ovrin"));
    EXPECT_TRUE(desktop().windowTitles().contains(other));
    EXPECT_TRUE(programRunning());
}

// An edited presentation, autosaved every 2 seconds, has its file put in the Trash while its window
// is open. The autosave never writes it again: edit after edit, tick after tick, no file comes back
// at its path, the window stays edited and keeps saying that the file is gone. Ctrl+S writes it
// again at its path. Put in the Trash again and edited, Ctrl+W asks as for any edited window:
// Cancel keeps the window with nothing written, Save writes the file again and closes it.
class TrashedEditedFileJourney : public FileEdgesJourney {};

TEST_P(TrashedEditedFileJourney, TheAutosaveNeverBringsBackAFilePutInTheTrash)
{
    const QString window = QStringLiteral("Alpha");
    const QString alpha = openForAutosave(window);
    typeInBody(QStringLiteral(" Mine."));
    waitUntil([&] { return packageText(alpha).contains(QStringLiteral("Mine.")); }, QStringLiteral("Alpha autosaved"));
    const QString notice =
        QStringLiteral("\u201cAlpha.ovrn\u201d was deleted or moved to another disk. Saving writes it again here.");
    const auto putInTheTrash = [&] {
        readCommand({QStringLiteral("gio"), QStringLiteral("trash"), alpha});
        EXPECT_FALSE(QFile::exists(alpha)) << "gio left the file";
        expectWhole(waitFor(QStringLiteral("label"), notice, window));
    };
    // Each tick of the autosave that leaves edits unwritten says so, once for each edit.
    const QString leftUnwritten =
        QStringLiteral("AUTOSAVE: Not written: ") + alpha + QStringLiteral(": the file was deleted or moved to another disk");
    const auto editLeftUnwritten = [&](const QString& words) {
        const int before = logCount(leftUnwritten);
        typeInBody(words);
        waitForLog(leftUnwritten, before + 1);
        EXPECT_FALSE(QFile::exists(alpha)) << "the autosave wrote the trashed file again";
    };
    putInTheTrash();
    for (const QString& words : {QStringLiteral(" Gone."), QStringLiteral(" Still gone."), QStringLiteral(" Yet.")})
        editLeftUnwritten(words);
    EXPECT_TRUE(isShowing(QStringLiteral("label"), notice, window));
    EXPECT_EQ(desktop().activeWindowTitle(), window + QLatin1Char('*'));
    desktop().screenshot(QStringLiteral("trashed-and-edited"));

    // Ctrl+S writes it again at its path, and the notice goes.
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return QFile::exists(alpha) && packageText(alpha).contains(QStringLiteral("Mine. Gone. Still gone. Yet.")); },
              QStringLiteral("Alpha written again at its path"));
    waitUntil([&] { return desktop().activeWindowTitle() == window && !isShowing(QStringLiteral("label"), notice, window); },
              QStringLiteral("the window saved, without the notice"));

    // In the Trash again, and edited: closing asks.
    putInTheTrash();
    editLeftUnwritten(QStringLiteral(" Last."));
    const QString question = QStringLiteral("Do you want to save the changes?");
    desktop().key(QStringLiteral("ctrl+w"));
    waitFor(QStringLiteral("label"), question);
    desktop().screenshot(QStringLiteral("close-question"));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForWindow(window);
    EXPECT_FALSE(QFile::exists(alpha));
    EXPECT_TRUE(isShowing(QStringLiteral("label"), notice, window));
    desktop().key(QStringLiteral("ctrl+w"));
    waitFor(QStringLiteral("label"), question);
    click(QStringLiteral("push button"), QStringLiteral("Save"));
    waitForNoWindow(window);
    EXPECT_TRUE(packageText(alpha).contains(QStringLiteral("Mine. Gone. Still gone. Yet. Last.")));
}

// A presentation written by an older program holds a table of 1,500 rows of 100 cells, past the
// 100,000 cells the model keeps. It opens with the window saying what was cut, where "Edited"
// shows. Edited, it is autosaved every 2 seconds: the autosave leaves the file as it was and says
// so in the log. Ctrl+S asks whether to replace the file, naming what would be lost: Cancel
// writes nothing; "Save As…" writes the window's version to a file of the person's choosing,
// which becomes the window's file, and the old file stays whole.
class OpenedInPartJourney : public FileEdgesJourney {};

TEST_P(OpenedInPartJourney, AFileOpenedInPartIsSaidAndNeverWrittenOverUnasked)
{
    const QString window = QStringLiteral("Wide");
    const QString wide = openForAutosave(window, Arc::wideTable);
    const QByteArray stored = bytesOf(wide);
    const QString cut = QStringLiteral("a table on slide 2 was cut to 100,000 of its 150,000 cells");
    const QString notice = QStringLiteral("Opened in part: ") + cut;
    expectWhole(waitFor(QStringLiteral("label"), notice, window));
    desktop().screenshot(QStringLiteral("opened-in-part-notice"));

    // Edited: the autosave leaves the file alone and says so in the log (once for each edit, as
    // the document's tests count tick by tick).
    typeInBody(QStringLiteral(" Mine."));
    const QString leftUnwritten = QStringLiteral("AUTOSAVE: Not written: ") + wide + QStringLiteral(": opened in part: ") + cut;
    waitForLog(leftUnwritten);
    EXPECT_EQ(bytesOf(wide), stored);
    EXPECT_EQ(desktop().activeWindowTitle(), window + QLatin1Char('*'));
    EXPECT_TRUE(isShowing(QStringLiteral("label"), notice, window));

    // Ctrl+S asks, naming what would be lost; Cancel writes nothing.
    const QString question = QStringLiteral("\u201cWide.ovrn\u201d holds more than this window shows.");
    desktop().key(QStringLiteral("ctrl+s"));
    waitFor(QStringLiteral("label"), question);
    waitFor(QStringLiteral("label"),
            QStringLiteral("If you replace it, this is lost from the file: ") + cut
                + QStringLiteral(". To keep the file as it is, save the window\u2019s version as another file."));
    desktop().screenshot(QStringLiteral("opened-in-part-question"));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForWindow(window + QLatin1Char('*'));
    EXPECT_EQ(bytesOf(wide), stored);

    // Saved as another file: written where the person chose, and the old file stays whole.
    const QString copy = documents() + QStringLiteral("/Wide copy.ovrn");
    desktop().key(QStringLiteral("ctrl+s"));
    waitFor(QStringLiteral("label"), question);
    click(QStringLiteral("push button"), QStringLiteral("Save As\u2026"));
    enterFileName(copy);
    waitUntil([&] { return QFile::exists(copy) && packageText(copy).contains(QStringLiteral("Mine.")); },
              QStringLiteral("the window's version saved as another file"));
    waitUntil([&] { return desktop().activeWindowTitle() == window && !isShowing(QStringLiteral("label"), notice, window); },
              QStringLiteral("the window saved, without the notice"));
    EXPECT_EQ(bytesOf(wide), stored);

    // Saves go on as usual, to the new file.
    typeInBody(QStringLiteral(" More."));
    waitUntil([&] { return packageText(copy).contains(QStringLiteral("Mine. More.")); }, QStringLiteral("the new file autosaved"));
    EXPECT_EQ(bytesOf(wide), stored);
}

class ClosedDocumentsJourney : public Journey {};

// A person works through many presentations one after another, in an Ovrin that may hold no more
// than 96 files open (`ulimit -n 96`; at 64 it keeps too few free beside its picture decoders to
// open more than a few): each window closed lets go of its file, so more windows than that open
// and close, and the last one opens as the first did. Ovrin holds no closed file open, and a
// closed file moved away is not followed, while an open one is.
TEST_P(ClosedDocumentsJourney, AClosedWindowLetsGoOfItsFile)
{
    signInEarlier();
    constexpr int limit = 96;
    QStringList paths;
    for (int number = 1; number <= limit + 6; ++number) {
        paths << documents() + QStringLiteral("/Talk %1.ovrn").arg(number);
        writeSamplePresentation(paths.last(), QStringLiteral("Talk %1").arg(number));
    }
    const auto held = [&](const QStringList& files) {
        QStringList open;
        for (const QString& target : openFiles()) {
            for (const QString& file : files) {
                if (target == file || target == file + QStringLiteral(" (deleted)"))
                    open << target;
            }
        }
        return open;
    };
    limitOpenFiles(limit);
    launch({paths.first()});
    for (int number = 1; number <= paths.size(); ++number) {
        const QString title = QStringLiteral("Talk %1").arg(number);
        if (number > 1) {
            EXPECT_EQ(launchAndWait({paths.at(number - 1)}), 0);
        }
        waitForWindow(title);
        ASSERT_EQ(held({paths.at(number - 1)}).size(), 1) << "the open file held once";
        desktop().key(QStringLiteral("ctrl+w"));
        waitForNoWindow(title);
    }
    EXPECT_EQ(logCount(QStringLiteral("Too many open files")), 0);
    waitUntil([&] { return held(paths).isEmpty(); }, QStringLiteral("no closed file held open"));

    // One more opened, then it and a closed file moved into another folder: only the open one's
    // window follows its file there.
    EXPECT_EQ(launchAndWait({paths.first()}), 0);
    waitForWindow(QStringLiteral("Talk 1"));
    const QString archive = documents() + QStringLiteral("/Archive");
    QDir(documents()).mkdir(QStringLiteral("Archive"));
    readCommand({QStringLiteral("mv"), paths.at(1), archive + QStringLiteral("/Talk 2.ovrn")});
    readCommand({QStringLiteral("mv"), paths.first(), archive + QStringLiteral("/Talk 1.ovrn")});
    waitForLog(QStringLiteral("[PresentationDocument] Its file is now ") + archive + QStringLiteral("/Talk 1.ovrn"));
    EXPECT_EQ(logCount(QStringLiteral("[PresentationDocument] Its file is now ")), 1);
    desktop().screenshot(QStringLiteral("the-last-window"));
}

class FewOpenFilesJourney : public Journey {};

// Ovrin started with thirty presentations where it may hold no more than 64 files open, its hard
// limit too (`prlimit --nofile=64:64`): it neither ends nor freezes. The presentations it has room
// for open in their windows, one alert on top of them with the keys names each of the others and
// why, and a termination signal ends it.
TEST_P(FewOpenFilesJourney, AStartGivenMoreThanItHasRoomForNamesThoseItCouldNotOpen)
{
    signInEarlier();
    constexpr int given = 30;
    QStringList paths;
    QStringList titles;
    for (int number = 1; number <= given; ++number) {
        titles << QStringLiteral("Talk %1").arg(number);
        paths << documents() + u'/' + titles.last() + QStringLiteral(".ovrn");
        writeSamplePresentation(paths.last(), titles.last());
    }
    limitOpenFiles(64);
    launch(paths);
    const Accessible message = waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("label")
                && object.name.endsWith(QStringLiteral("of the 30 presentations could not be opened."));
        },
        QStringLiteral("the alert of the presentations not opened"));
    const Accessible reasons = waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("label") && object.name.contains(QStringLiteral("For each of them: Ovrin "
                                                                                                 "could not read it: too many "
                                                                                                 "files open."));
        },
        QStringLiteral("the names of the presentations not opened and why"));
    // Each presentation is in its window or named in the alert, and the alert is on top with the keys.
    QStringList named;
    for (const QString& title : std::as_const(titles))
        if (reasons.name.contains(u'\u201c' + title + QStringLiteral(".ovrn\u201d")))
            named << title;
    EXPECT_TRUE(message.name.startsWith(QString::number(named.size()) + QStringLiteral(" of"))) << qPrintable(message.name);
    EXPECT_LT(named.size(), given) << "none opened";
    const auto alertOnTop = [&] {
        const QList<Desktop::Stacked> windows = desktop().stackedWindows();
        QStringList shown;
        for (const Desktop::Stacked& window : windows)
            shown << window.title;
        for (const QString& title : std::as_const(titles))
            if (shown.contains(title) == named.contains(title))
                return false;
        return !windows.isEmpty() && windows.last().dialog && desktop().activeWindowId() == windows.last().id;
    };
    waitUntil(alertOnTop, QStringLiteral("the windows of those opened, and the alert on top of them with the keys"));
    desktop().screenshot(QStringLiteral("presentations-not-opened"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), message.name); }, QStringLiteral("the alert answered"));

    signalProgram(SIGTERM);
    waitUntilProgramEnds(10);
}

OVRIN_JOURNEYS_ON(OpenJourney, Screen::laptop(), Screen::scale2());
// About files, not the screen: one screen is enough.
OVRIN_JOURNEYS_ON(ClosedDocumentsJourney, Screen::laptop());
OVRIN_JOURNEYS_ON(FewOpenFilesJourney, Screen::laptop());
// About files, not the screen: one screen is enough.
OVRIN_JOURNEYS_ON(ReplacedFileJourney, Screen::laptop());
// What shows of a long title is seen on both.
OVRIN_JOURNEYS_ON(LongTitleJourney, Screen::laptop(), Screen::scale2());
// Its notice and questions are seen on both.
OVRIN_JOURNEYS_ON(ChangedFileJourney, Screen::laptop(), Screen::scale2());
OVRIN_JOURNEYS_ON(CopiedFileJourney, Screen::laptop(), Screen::scale2());
OVRIN_JOURNEYS_ON(AttributesJourney, Screen::laptop(), Screen::scale2());
OVRIN_JOURNEYS_ON(RenamedFileJourney, Screen::laptop(), Screen::scale2());
OVRIN_JOURNEYS_ON(TrashedFileJourney, Screen::laptop(), Screen::scale2());
OVRIN_JOURNEYS_ON(TrashedEditedFileJourney, Screen::laptop(), Screen::scale2());
OVRIN_JOURNEYS_ON(OpenedInPartJourney, Screen::laptop(), Screen::scale125());

} // namespace ovrin::journeys
