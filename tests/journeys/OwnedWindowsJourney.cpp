#include "Journey.h"

#include <QFile>

namespace ovrin::journeys {

// An edited editor window and its close question, the window-modal alert a person meets most.
class OwnedWindowsJourney : public Journey {
protected:
    const QString title = QStringLiteral("Held Talk");
    const QString edited = title + QLatin1Char('*');
    const QString question = QStringLiteral("Do you want to save the changes?");

    // Windows by their X ids: the question and the launcher share the title "Ovrin".
    static QString activeWindow() { return readCommand({QStringLiteral("xdotool"), QStringLiteral("getactivewindow")}).trimmed(); }
    static QStringList mappedWindows(const QString& titlePattern = QStringLiteral("."))
    {
        return readCommand({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), titlePattern})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString editorWindow() const
    {
        return readCommand({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--name"),
                            QStringLiteral("^Held Talk\\*$")})
            .section(QLatin1Char('\n'), 0, 0);
    }

    // Opens the sample presentation and edits it; only the person saves (the autosave is off),
    // so the edit is left to ask about.
    QString openEdited()
    {
        signInEarlier();
        const QString path = openSamplePresentation(title);
        addHookSection(title);
        return path;
    }

    // Asks to close the edited window; gives the window of its question, which has the keys.
    QString askToClose()
    {
        focusWindow(title);
        desktop().key(QStringLiteral("ctrl+w"));
        waitFor(QStringLiteral("label"), question);
        QString alert;
        waitUntil(
            [&] {
                alert = activeWindow();
                return readCommand({QStringLiteral("xdotool"), QStringLiteral("getwindowname"), alert}).trimmed()
                       == QStringLiteral("Ovrin");
            },
            QStringLiteral("the close question with the keys"));
        return alert;
    }

    // Gives the keys to the launcher, which no question holds.
    void turnToTheLauncher(const QString& alert)
    {
        QString launcher;
        for (const QString& id : mappedWindows(QStringLiteral("^Ovrin$")))
            if (id != alert)
                launcher = id;
        if (launcher.isEmpty())
            fail(QStringLiteral("the launcher beside the editor"));
        readCommand({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), QStringLiteral("--sync"), launcher});
        waitUntil([&] { return activeWindow() == launcher; }, QStringLiteral("the launcher with the keys"));
    }

    // The question's window active, and one of its buttons holding the keys as the program sees
    // it, so that a key pressed next reaches the question.
    void waitForTheKeysOn(const QString& alert, const QString& after)
    {
        waitUntil([&] { return activeWindow() == alert; }, QStringLiteral("the close question with the keys after ") + after);
        waitFor([](const Accessible& object) {
            static const QStringList buttons{QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
            return object.role == QStringLiteral("push button") && buttons.contains(object.name)
                   && object.has(AtSpi::stateFocused);
        }, QStringLiteral("a button of the close question holding the keys after ") + after);
    }

    // A file Ovrin leaves alone when it is handed over.
    static void writeNotes(const QString& path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("notes\n");
    }

    void waitUntilAnswered()
    {
        waitUntil([&] { return !isShowing(QStringLiteral("label"), question); }, QStringLiteral("the close question answered"));
    }
};

// The window under its close question, activated, hands the keys to the question: after a
// click on the window, Escape cancels (the window stays, still edited); after the task list
// brings the window forward, Return saves and closes it.
TEST_P(OwnedWindowsJourney, TheWindowUnderAnAlertHandsItTheKeys)
{
    const QString path = openEdited();
    const QString before = packageText(path);

    QString alert = askToClose();
    turnToTheLauncher(alert);
    // A part of the editor far from the launcher and the question, both in its middle.
    const QRect area = desktop().windowGeometry(edited);
    desktop().click(QPoint(area.left() + screenShown().pixels(20), area.bottom() - screenShown().pixels(20)));
    waitForTheKeysOn(alert, QStringLiteral("a click on its window"));
    desktop().key(QStringLiteral("Escape"));
    waitUntilAnswered();
    EXPECT_TRUE(desktop().windowTitles().contains(edited)) << "the window went, or its changes, after Escape";

    alert = askToClose();
    turnToTheLauncher(alert);
    readCommand({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), editorWindow()});
    waitForTheKeysOn(alert, QStringLiteral("the task list brought its window forward"));
    desktop().key(QStringLiteral("Return"));
    waitForNoWindow(title);
    EXPECT_NE(packageText(path), before) << "Return did not save";
}

// The editor minimised while its close question is up goes with the question and stays so;
// `ovrin` started again with the file brings both back, and so does the task list, with the keys
// on the question each time: Escape cancels it, and Return then saves and closes.
TEST_P(OwnedWindowsJourney, AWindowMinimisedWithItsAlertStaysSoUntilBroughtBack)
{
    const QString path = openEdited();
    const QString before = packageText(path);
    const QString notes = documents() + QStringLiteral("/notes.txt");
    writeNotes(notes);
    int handedOver = 0;
    const auto minimiseWith = [&](const QString& alert) {
        const QString editor = editorWindow();
        readCommand({QStringLiteral("xdotool"), QStringLiteral("windowminimize"), editor});
        const auto gone = [&] {
            const QStringList shown = mappedWindows();
            return !shown.contains(editor) && !shown.contains(alert);
        };
        waitUntil(gone, QStringLiteral("the editor minimised with its question"));
        // Once Ovrin has answered another start handing it a file it leaves alone, whatever the
        // minimise set going is done.
        launchAndWait({notes});
        waitForLog(QStringLiteral("Skipping non-.ovrn file: notes.txt"), ++handedOver);
        EXPECT_TRUE(gone()) << "the editor or its question came back by itself";
    };
    const auto waitForBoth = [&](const QString& alert, const QString& after) {
        waitUntil([&] { return mappedWindows().contains(editorWindow()); }, QStringLiteral("the editor back after ") + after);
        waitForTheKeysOn(alert, after);
    };

    QString alert = askToClose();
    minimiseWith(alert);
    launchAndWait({path});
    waitForBoth(alert, QStringLiteral("`ovrin` was started again with its file"));
    desktop().key(QStringLiteral("Escape"));
    waitUntilAnswered();
    EXPECT_TRUE(desktop().windowTitles().contains(edited)) << "the window went, or its changes, after Escape";

    alert = askToClose();
    minimiseWith(alert);
    readCommand({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), editorWindow()});
    waitForBoth(alert, QStringLiteral("the task list brought it forward"));
    desktop().key(QStringLiteral("Return"));
    waitForNoWindow(title);
    EXPECT_NE(packageText(path), before) << "Return did not save";
}

// `ovrin` started again without a file brings back the editor minimised with its close
// question, in front of the launcher it shows, with the keys on the question: Escape cancels it,
// the window still edited.
TEST_P(OwnedWindowsJourney, AWindowMinimisedWithItsAlertComesBackWhenOvrinIsStartedAgain)
{
    openEdited();
    const QString alert = askToClose();
    const QString editor = editorWindow();
    readCommand({QStringLiteral("xdotool"), QStringLiteral("windowminimize"), editor});
    waitUntil([&] {
        const QStringList shown = mappedWindows();
        return !shown.contains(editor) && !shown.contains(alert);
    }, QStringLiteral("the editor minimised with its question"));

    launchAndWait({});
    waitUntil([&] { return mappedWindows().contains(editor) && mappedWindows().contains(alert); },
              QStringLiteral("the editor and its question back after `ovrin` was started again"));
    waitForTheKeysOn(alert, QStringLiteral("`ovrin` was started again"));
    desktop().screenshot(QStringLiteral("minimised-editor-back"));
    desktop().key(QStringLiteral("Escape"));
    waitUntilAnswered();
    EXPECT_TRUE(desktop().windowTitles().contains(edited)) << "the window went, or its changes, after Escape";
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

OVRIN_JOURNEYS_ON(OwnedWindowsJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
