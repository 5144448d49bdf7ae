#include "Journey.h"

#include <QFileInfo>

namespace ovrin::journeys {

// A window takes the keys back from a dialog that closes over it as it had them, and the first
// click after the dialog acts at once: a person who cancels a dialog and goes straight on
// working loses nothing they click or type.
class DialogsJourney : public Journey {
protected:
    // A point of the slide canvas below the slide's text, where a click starts a new text block.
    QPoint emptyCanvas(const QString& window)
    {
        const Accessible title = waitFor(QStringLiteral("filler"), QStringLiteral("Why stories stick"), window);
        const Accessible body = waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window);
        return QPoint(title.extents.center().x(), body.extents.bottom() + screenShown().pixels(120));
    }

    // How a person closes the dialog and goes on: with its Cancel button, or with Escape, then
    // a click on the canvas and the typing; or Escape and, the moment the dialog has gone, the
    // click and the words in one burst of input, which reaches the program while the window
    // behind the dialog is still being made active again. A person clicks behind a dialog only
    // once they see it go: on a busy machine it can stay up a while after its Cancel.
    enum class Cancel { button, escape, burst };
    static QString described(Cancel way)
    {
        switch (way) {
        case Cancel::button: return QStringLiteral("its Cancel button");
        case Cancel::escape: return QStringLiteral("Escape");
        case Cancel::burst: return QStringLiteral("Escape, then the click and the typing in one burst");
        }
        return {};
    }

    // Cancels the dialog, clicks the empty canvas and types the words straight on; expects them
    // in the text block the click starts, with no dialog opened by a letter taken for a
    // shortcut ("i" for Insert Image). The block then goes again, so the next round's click
    // finds the canvas empty where this one's did, and starts from the slide's own toolbar.
    void cancelClickAndType(const QString& dialog, Cancel way, const QString& words, const QString& window,
                            const QString& after)
    {
        const QPoint canvas = emptyCanvas(window);
        switch (way) {
        case Cancel::button:
            desktop().click(waitFor(QStringLiteral("push button"), QStringLiteral("Cancel"), dialog).centre());
            waitForNoWindow(dialog);
            desktop().click(canvas);
            type(words);
            break;
        case Cancel::escape:
            desktop().key(QStringLiteral("Escape"));
            waitForNoWindow(dialog);
            desktop().click(canvas);
            type(words);
            break;
        case Cancel::burst:
            desktop().key(QStringLiteral("Escape"));
            waitForNoWindow(dialog);
            readCommand({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QString::number(canvas.x()),
                         QString::number(canvas.y()), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("type"),
                         QStringLiteral("--delay"), QStringLiteral("12"), QStringLiteral("--"), words});
            break;
        }
        if (!expectSoon([&] { return !fieldHolding(words, window).isNull(); },
                        QStringLiteral("%1: the typed \"%2\" in the new text block").arg(after, words)))
            desktop().screenshot(QStringLiteral("keys-lost-") + QString(words).replace(u' ', u'-'));
        // The words in the field show that every key has been taken: a dialog a letter opened
        // would be up by now.
        for (const QString& opened : {QStringLiteral("Select Image"), QStringLiteral("Save As")})
            EXPECT_FALSE(isShowing(QString(), opened) || desktop().windowTitles().contains(opened))
                << qPrintable(QStringLiteral("%1: no \"%2\" opened by the typing").arg(after, opened));
        click(QStringLiteral("push button"), QStringLiteral("Delete Block"), window);
        waitFor(QStringLiteral("push button"), QStringLiteral("Insert content"), window, 10);
    }

    // The text field on the canvas that holds the words, as read now (null when none does).
    Accessible fieldHolding(const QString& words, const QString& window)
    {
        for (const Accessible& top : screen().children)
            if (top.name == window || top.name == window + QLatin1Char('*'))
                for (const Accessible* object : top.flatten())
                    if (object->role == QStringLiteral("text") && object->showing() && textOf(*object) == words)
                        return *object;
        return {};
    }
};

// Select Image opened from the toolbar and cancelled, at once a click on the canvas and typing:
// the words land in the text block the click starts, every time.
TEST_P(DialogsJourney, TypingRightAfterCancellingSelectImageLandsInTheNewBlock)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Dialog Talk"));
    const QString window = QStringLiteral("Dialog Talk");
    enterSlidesMode(window);
    const QString dialog = QStringLiteral("Select Image");

    for (int round = 1; round <= 6; ++round) {
        const Cancel way = Cancel((round - 1) % 3);
        const QString after = QStringLiteral("round %1, Select Image cancelled with %2").arg(round).arg(described(way));
        click(QStringLiteral("push button"), QStringLiteral("Insert content"), window);
        desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Insert image"), window).centre());
        waitForWindow(dialog);
        // No waiting for the editor: a person clicks where they look next.
        cancelClickAndType(dialog, way, QStringLiteral("Round %1 is typed in full").arg(round), window, after);
    }
}

// Insert Image, from the toolbar and from the Insert menu, cancelled: nothing changed, so the
// window is not marked as edited and there is nothing to save or undo (no step that would
// bring back the empty placeholder shown while the panel was open).
TEST_P(DialogsJourney, CancellingInsertImageLeavesThePresentationUnedited)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Unedited Talk"));
    const QString window = QStringLiteral("Unedited Talk");
    enterSlidesMode(window);
    const QString dialog = QStringLiteral("Select Image");
    const QString cancelled = QStringLiteral("[SlideCanvasToolbar] Image picker error: userCancelled");
    // Once the program has taken in the cancels so far (it says so in the same step as it drops
    // the placeholder) and the window has the keys back.
    const auto expectUnedited = [&](const QString& when, int cancels) {
        if (cancels > 0)
            waitForLog(cancelled, cancels);
        waitForWindow(window);
        EXPECT_EQ(desktop().activeWindowTitle().toStdString(), window.toStdString()) << qPrintable(when);
        EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("Edited"), window))
            << qPrintable(when + QStringLiteral(": \"Edited\" shown"));
        EXPECT_FALSE(waitFor(QStringLiteral("push button"), QStringLiteral("Undo"), window).has(AtSpi::stateEnabled))
            << qPrintable(when + QStringLiteral(": Undo enabled"));
    };
    expectUnedited(QStringLiteral("in slides mode"), 0);

    // A person looks at the panel a while before cancelling it: longer than one edit lasts.
    click(QStringLiteral("push button"), QStringLiteral("Insert content"), window);
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Insert image"), window).centre());
    waitForWindow(dialog);
    pause(1000);
    click(QStringLiteral("push button"), QStringLiteral("Cancel"), dialog);
    waitForNoWindow(dialog);
    expectUnedited(QStringLiteral("Insert image of the toolbar cancelled"), 1);

    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Image"));
    waitForWindow(dialog);
    // Again a person's look at the panel: time that must pass, nothing to wait for.
    pause(1000);
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(dialog);
    expectUnedited(QStringLiteral("Insert > Image cancelled with Escape"), 2);
    EXPECT_EQ(logCount(cancelled), 2);
}

// Export PDF's save dialog, opened from the File menu or from Share, cancelled: the first click
// on the canvas starts a text block and the typing lands there.
TEST_P(DialogsJourney, TheFirstClickAfterCancellingExportActsAtOnce)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Export Cancel Talk"));
    const QString window = QStringLiteral("Export Cancel Talk");
    enterSlidesMode(window);
    const QString dialog = QStringLiteral("Save As");

    for (int round = 1; round <= 6; ++round) {
        const bool fromMenu = round <= 3;
        const Cancel way = Cancel((round - 1) % 3);
        const QString after = QStringLiteral("round %1, Export PDF's save dialog from %2 cancelled with %3")
                                  .arg(round)
                                  .arg(fromMenu ? QStringLiteral("the File menu") : QStringLiteral("Share"))
                                  .arg(described(way));
        if (fromMenu) {
            chooseMenuItem(window, QStringLiteral("File"), QStringLiteral("Export > PDF"));
        } else {
            click(QStringLiteral("push button"), QStringLiteral("Share"), window);
            click(QStringLiteral("push button"), QStringLiteral(".pdf"));
        }
        waitForWindow(dialog);
        cancelClickAndType(dialog, way, QStringLiteral("Export round %1 typed").arg(round), window, after);
    }
    // Typing in a block when the dialog opens: once it is cancelled the keys go on into the block.
    typeInto(waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window), window);
    chooseMenuItem(window, QStringLiteral("File"), QStringLiteral("Export > PDF"));
    waitForWindow(dialog);
    desktop().key(QStringLiteral("Escape"));
    waitForWindow(window);
    type(QStringLiteral(" Still typing."));
    expectSoon([&] { return !fieldHolding(QStringLiteral("Open with the question everyone has. Still typing."), window).isNull(); },
               QStringLiteral("the keys back in the block being typed in when the save dialog opened"));
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/Export Cancel Talk.pdf")));
}

OVRIN_JOURNEYS_ON(DialogsJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
