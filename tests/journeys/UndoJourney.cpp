#include "Journey.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <functional>

namespace ovrin::journeys {

// Ctrl+Z as a person presses it after the Director's edits: at once after approving them, and
// in the chat's field, where it takes back the person's own typing first.
class UndoJourney : public Journey {
protected:
    // The slide thumbnails of the sidebar.
    int slideCount(const QString& window)
    {
        int count = 0;
        for (const Accessible& top : screen().children)
            if (top.name == window || top.name == window + QLatin1Char('*'))
                for (const Accessible* object : top.flatten())
                    count += object->role == QStringLiteral("filler") && object->name == QStringLiteral("Slide") ? 1 : 0;
        return count;
    }

    // Sends the request from the chat's field with Return, which leaves the field empty and
    // holding the keys, and approves the reply's edits; gives the slide count before them.
    int askAndApprove(const QString& window, const QString& request, const QString& approve)
    {
        const int slides = slideCount(window);
        const qsizetype replies = backendRequests().count(QStringLiteral("POST /polisher 200"));
        type(request, click(QStringLiteral("text"), QStringLiteral("Message the Director"), window));
        desktop().key(QStringLiteral("Return"));
        waitUntil([&] { return backendRequests().count(QStringLiteral("POST /polisher 200")) > replies; },
                  QStringLiteral("the Director's reply to \"%1\"").arg(request));
        click(QStringLiteral("push button"), approve, window);
        waitUntil([&] { return slideCount(window) == slides + 1; },
                  QStringLiteral("%1 to add the Director's slide to the %2 there were").arg(approve).arg(slides));
        return slides;
    }

    // Waits until the keys are in the window's content, not lost nor on its first control: on a
    // block or its text, the slide canvas, the slides list, a section of the arc or a field.
    Accessible expectKeysKept(const QString& window, const QString& after)
    {
        Accessible now;
        waitUntil([&] {
            now = focusedControl(window);
            return !now.isNull() && !programEnded()
                   && (now.role == QStringLiteral("text") || now.name.endsWith(QStringLiteral(" block"))
                       || now.name.endsWith(QStringLiteral(" section")) || now.name == QStringLiteral("Slide canvas")
                       || now.name == QStringLiteral("Slides"));
        }, QStringLiteral("the keys kept in the editor after %1").arg(after), 20);
        return now;
    }

    bool programEnded() { return !programRunning(); }

    // A small picture to choose in Select Image.
    QString pictureFile()
    {
        const QString path = work() + QStringLiteral("/Harbour.png");
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Presses the key and waits until the road is as `seen` says.
    void step(const QString& key, const std::function<bool()>& seen, const QString& what, const QString& window)
    {
        desktop().key(key);
        waitUntil([&] { return !programRunning() || seen(); }, QStringLiteral("%1 after %2").arg(what, key), 20);
        ASSERT_TRUE(programRunning()) << "Ovrin ended on " << qPrintable(key) << " (" << qPrintable(what) << ")";
        expectKeysKept(window, QStringLiteral("%1 (%2)").arg(key, what));
    }

    // The blocks shown on the slide canvas, by their names ("Title block").
    int blockCount(const QString& window, const QString& name)
    {
        int count = 0;
        for (const Accessible& top : screen().children)
            if (top.name == window || top.name == window + QLatin1Char('*'))
                for (const Accessible* object : top.flatten())
                    count += object->showing() && object->name == name ? 1 : 0;
        return count;
    }
};

TEST_P(UndoJourney, CtrlZRightAfterApprovingTakesTheDirectorsEditsBack)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Undo Talk"));
    const QString window = QStringLiteral("Undo Talk");
    enterSlidesMode(window);
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Slide") && object.role == QStringLiteral("filler"); },
            QStringLiteral("a slide thumbnail in the sidebar"), window);

    // One edit with its Approve; two with the group's Approve All.
    for (const auto& [request, approve] : {std::pair{QStringLiteral("Please expand this slide"), QStringLiteral("Approve")},
                                           std::pair{QStringLiteral("Please expand and reorder this slide"),
                                                     QStringLiteral("Approve All")}}) {
        const int slides = askAndApprove(window, request, approve);
        desktop().key(QStringLiteral("ctrl+z"));
        waitUntil([&] { return slideCount(window) == slides; },
                  QStringLiteral("Ctrl+Z right after %1 to take the added slide away, as the toolbar's Undo does").arg(approve),
                  10);
    }

    // The next message begun in the chat's field: the first Ctrl+Z takes the typing back, the
    // next the approved edits.
    const int slides = askAndApprove(window, QStringLiteral("Please expand this slide"), QStringLiteral("Approve"));
    const Accessible field = type(QStringLiteral("One more thing"),
                                  click(QStringLiteral("text"), QStringLiteral("Message the Director"), window));
    waitUntil([&] { return textOf(field) == QStringLiteral("One more thing"); },
              QStringLiteral("the words typed in the chat's field"), 10);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return textOf(field).isEmpty(); }, QStringLiteral("Ctrl+Z to take the typing in the chat's field back"),
              10);
    expectSoon([&] { return slideCount(window) == slides + 1; },
               QStringLiteral("the approved slide kept while Ctrl+Z undid the typing"), 2);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return slideCount(window) == slides; },
              QStringLiteral("the next Ctrl+Z, in the field with nothing more to undo, to take the approved slide away"),
              10);
}

// Undo and redo, one step at a time, of a road that makes and removes slides, blocks, tables and
// sections, each time with the keys inside what the step takes away: the program goes on, the
// keys stay in the editor, and every step comes back by redo.
TEST_P(UndoJourney, UndoAndRedoTakeAwayWhatHoldsTheKeysAndBringItBack)
{
    signInEarlier();
    const QString window = QStringLiteral("Undo Road");
    openSamplePresentation(window, Arc::blocks);
    enterSlidesMode(window);
    const auto slides = [&](int count) { return [&, count] { return slideCount(window) == count; }; };
    waitUntil(slides(1), QStringLiteral("the first slide made from scratch"));

    // The first slide's title picked on the canvas; Ctrl+Z takes the slide away with it.
    const Accessible title = waitFor(QString(), QStringLiteral("Title block"), window);
    desktop().click(expectWhole(title).centre());
    step(QStringLiteral("ctrl+z"), slides(0), QStringLiteral("the first slide taken back"), window);
    step(QStringLiteral("ctrl+shift+z"), slides(1), QStringLiteral("the first slide made again"), window);

    // A text block typed into, then taken back: first its text, then the block with the keys on it.
    typeInto(waitFor(QString(), QStringLiteral("Title block"), window), window);
    desktop().type(QStringLiteral("Road"));
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Title block"), window);
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Slide canvas"), window);
    const int bodies = blockCount(window, QStringLiteral("Body block"));
    desktop().key(QStringLiteral("t"));
    const Accessible field = waitFor(
        [](const Accessible& object) { return object.role == QStringLiteral("text") && object.has(AtSpi::stateFocused); },
        QStringLiteral("the new block's text holding the keys"), window);
    desktop().type(QStringLiteral("Soon gone"));
    waitUntil([&] { return textOf(field) == QStringLiteral("Soon gone"); }, QStringLiteral("the words typed"));
    const auto bodyBlocks = [&](int count) { return [&, count] { return blockCount(window, QStringLiteral("Body block")) == count; }; };
    // The block and its typing are one step or two, as the typing came soon after T or not:
    // undone until the block has gone, the keys kept at each step, then redone as often.
    int undone = 0;
    while (blockCount(window, QStringLiteral("Body block")) > bodies && undone < 2) {
        ++undone;
        const int undos = logCount(QStringLiteral("UNDO: Restored previous presentation state"));
        step(QStringLiteral("ctrl+z"),
             [&] { return logCount(QStringLiteral("UNDO: Restored previous presentation state")) == undos + 1; },
             QStringLiteral("the new block's typing or the block taken back"), window);
    }
    waitUntil(bodyBlocks(bodies), QStringLiteral("the new block taken back"), 10);
    for (int redo = 0; redo < undone; ++redo) {
        const int redos = logCount(QStringLiteral("REDO: Restored next presentation state"));
        step(QStringLiteral("ctrl+shift+z"),
             [&] { return logCount(QStringLiteral("REDO: Restored next presentation state")) == redos + 1; },
             QStringLiteral("the new block or its typing made again"), window);
    }
    waitUntil(bodyBlocks(bodies + 1), QStringLiteral("the new block made again"), 10);

    // A second slide, taken back and made again with the keys on its canvas.
    if (focusedControl(window).name != QStringLiteral("Slide canvas"))
        keyTo(QStringLiteral("Escape"), QStringLiteral("Slide canvas"), window, 3);
    desktop().key(QStringLiteral("ctrl+shift+n"));
    waitUntil(slides(2), QStringLiteral("Ctrl+Shift+N to add a second slide"));
    step(QStringLiteral("ctrl+z"), slides(1), QStringLiteral("the second slide taken back"), window);
    step(QStringLiteral("ctrl+shift+z"), slides(2), QStringLiteral("the second slide made again"), window);

    // A table with the keys in its first cell, taken back with them.
    if (focusedControl(window).name != QStringLiteral("Slide canvas"))
        keyTo(QStringLiteral("Tab"), QStringLiteral("Slide canvas"), window, 40);
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Insert content"), window, 24);
    desktop().key(QStringLiteral("Return"));
    keyTo(QStringLiteral("Tab"), QStringLiteral("Insert Table"), window, 6);
    desktop().key(QStringLiteral("Return"));
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Table size") && object.has(AtSpi::stateFocused); },
            QStringLiteral("the table size picker holding the keys"), QString(), 20);
    desktop().key(QStringLiteral("Return"));
    const auto tables = [&](int count) { return [&, count] { return blockCount(window, QStringLiteral("Table block")) == count; }; };
    waitUntil(tables(1), QStringLiteral("the table inserted"));
    waitUntil([&] { return focusedControl(window).name == QStringLiteral("Cell 1, 1"); },
              QStringLiteral("the keys in the table's first cell"));
    step(QStringLiteral("ctrl+z"), tables(0), QStringLiteral("the table taken back"), window);
    step(QStringLiteral("ctrl+shift+z"), tables(1), QStringLiteral("the table made again"), window);

    // A section of the arc with the keys on it.
    desktop().key(QStringLiteral("ctrl+1"));
    waitFor(QString(), QStringLiteral("Narrative Arc"), window);
    const auto hooks = [&](int count) { return [&, count] { return blockCount(window, QStringLiteral("Hook section")) == count; }; };
    const int before = blockCount(window, QStringLiteral("Hook section"));
    addHookSection(window);
    waitUntil(hooks(before + 1), QStringLiteral("a Hook section added"));
    keyTo(QStringLiteral("Tab"), QStringLiteral("Hook section"), window, 60);
    step(QStringLiteral("ctrl+z"), hooks(before), QStringLiteral("the section taken back"), window);
    step(QStringLiteral("ctrl+shift+z"), hooks(before + 1), QStringLiteral("the section made again"), window);
}

// Every step taken back with Ctrl+Z until no slide is left: the canvas then stands in for no
// slide, says so and takes no typing, the list's card shows the first block's main idea, and
// Ctrl+Shift+Z brings every step back; the file saved then holds each of them and nothing typed
// on the stand-in.
TEST_P(UndoJourney, UndoneToNoSlideTheCanvasTakesNoTypingAndRedoBringsEveryStepBack)
{
    signInEarlier();
    const QString window = QStringLiteral("Held Road");
    const QString path = openSamplePresentation(window, Arc::blocks);
    enterSlidesMode(window);
    const auto slides = [&](int count) { return [&, count] { return slideCount(window) == count; }; };
    waitUntil(slides(1), QStringLiteral("the first slide made from scratch"));

    // Three slides, each with a title typed: the steps to take back.
    const QStringList titles{QStringLiteral("Held one"), QStringLiteral("Held two"), QStringLiteral("Held three")};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i > 0) {
            if (focusedControl(window).name != QStringLiteral("Slide canvas"))
                keyTo(QStringLiteral("Escape"), QStringLiteral("Slide canvas"), window, 3);
            desktop().key(QStringLiteral("ctrl+shift+n"));
            waitUntil(slides(int(i) + 1), QStringLiteral("Ctrl+Shift+N to add slide %1").arg(i + 1));
        }
        const Accessible field = typeInto(waitFor(QString(), QStringLiteral("Title block"), window), window);
        desktop().type(titles[i]);
        waitUntil([&] { return textOf(field).endsWith(titles[i]); }, QStringLiteral("\"%1\" typed").arg(titles[i]));
        keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Title block"), window);
        keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Slide canvas"), window);
    }

    const QString undone = QStringLiteral("UNDO: Restored previous presentation state");
    const QString redone = QStringLiteral("REDO: Restored next presentation state");
    int undos = 0;
    while (slideCount(window) > 0) {
        ASSERT_LT(undos, 30) << "no slide left after as many undos as are kept";
        const int before = logCount(undone);
        step(QStringLiteral("ctrl+z"), [&] { return logCount(undone) == before + 1; },
             QStringLiteral("step %1 taken back").arg(undos + 1), window);
        ++undos;
    }
    EXPECT_GE(undos, 6) << "each slide and each title a step of its own";

    // The stand-in says what it is; the card shows the first block's main idea.
    waitFor(QStringLiteral("label"), QStringLiteral("No slides"), window, 10);
    for (int number = 1; number <= titles.size() + 1; ++number)
        EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("Slide %1").arg(number), window));
    waitFor(QString(), QStringLiteral("Why stories stick"), window, 10);
    EXPECT_FALSE(isShowing(QString(), QStringLiteral("No main idea yet for this block."), window));

    // Typing there: on the canvas with the keys, after Return, and after a click on the card.
    const int updates = logCount(QStringLiteral("SLIDE UPDATED"));
    expectKeysKept(window, QStringLiteral("every step taken back"));
    desktop().type(QStringLiteral("Lost"));
    desktop().key(QStringLiteral("Return"));
    desktop().type(QStringLiteral("Lost"));
    desktop().click(expectWhole(waitFor(QString(), QStringLiteral("Slide canvas"), window)).centre());
    desktop().type(QStringLiteral("Lost"));
    expectKeysKept(window, QStringLiteral("typing on the stand-in"));

    // Every step comes back (the keys typed before are handled before the first of them).
    for (int redo = 0; redo < undos; ++redo) {
        const int before = logCount(redone);
        step(QStringLiteral("ctrl+shift+z"), [&] { return logCount(redone) == before + 1; },
             QStringLiteral("step %1 made again").arg(redo + 1), window);
    }
    waitUntil(slides(int(titles.size())), QStringLiteral("every slide back"), 10);
    EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("No slides"), window));
    EXPECT_EQ(logCount(QStringLiteral("SLIDE UPDATED")), updates) << "typing on the stand-in went somewhere";

    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] {
        const QString saved = packageText(path);
        return std::all_of(titles.begin(), titles.end(), [&](const QString& title) { return saved.contains(title); });
    }, QStringLiteral("every slide's title in the saved file"));
    EXPECT_FALSE(packageText(path).contains(QStringLiteral("Lost")));
}

// Ctrl+Z of typing at the end of a story block's main idea, by the keys alone: the text comes
// back with the keys in its field and the caret where the typing was, so the next letter lands
// at the end, not in front of the text.
TEST_P(UndoJourney, CtrlZOfTypingInAMainIdeaLeavesTheCaretWhereTheTypingWas)
{
    signInEarlier();
    const QString window = QStringLiteral("Idea Road");
    openSamplePresentation(window);
    desktop().forbidPointer();
    const QString idea = QStringLiteral("Why stories stick");
    Accessible field;
    for (int press = 0; press < 60; ++press) {
        field = focusedControl(window);
        if (field.role == QStringLiteral("text") && textOf(field) == idea)
            break;
        const Accessible before = field;
        desktop().key(QStringLiteral("Tab"));
        waitUntil([&] { return !focusedControl(window).isSameAs(before); },
                  QStringLiteral("Tab to move the keys on from the %1 \"%2\"").arg(before.role, before.name), 10);
    }
    if (field.role != QStringLiteral("text") || textOf(field) != idea)
        fail(QStringLiteral("Tab to reach the main idea \"%1\"").arg(idea));
    desktop().key(QStringLiteral("ctrl+End"));
    type(QStringLiteral("!"), field);
    waitUntil([&] { return textOf(field) == idea + QLatin1Char('!'); }, QStringLiteral("the \"!\" typed at the end"));
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return textOf(field) == idea; }, QStringLiteral("Ctrl+Z to take the \"!\" back"));
    const Accessible kept = expectKeysOn(QStringLiteral("text"), field.name, window, QStringLiteral("Ctrl+Z"));
    type(QStringLiteral("?"), kept);
    waitUntil([&] { return textOf(kept) == idea + QLatin1Char('?'); },
              QStringLiteral("the next letter at the end of the main idea"));
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

// A slide with a picture copied from one window, pasted into another and deleted there, and the
// clipboard given another slide: with the first window closed, Ctrl+Z in the second brings the
// slide back with its picture on the canvas, Ctrl+S packs the picture, and the quit leaves no
// copy of a picture behind.
TEST_P(UndoJourney, ASlidePastedFromAClosedWindowComesBackByUndoWithItsPicture)
{
    signInEarlier();
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString pictures = state + QStringLiteral("/ovrin/OvrinImages");
    const auto copiesLeft = [&] {
        return readCommand({QStringLiteral("find"), pictures, QStringLiteral("-type"), QStringLiteral("f")}).trimmed();
    };
    const QString photo = documents() + QStringLiteral("/red.png");
    QImage red(480, 360, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(photo));

    // The first window: the picture inserted on its first slide and saved, the slide copied.
    const QString first = QStringLiteral("Picture Talk");
    openSamplePresentation(first);
    enterSlidesMode(first);
    chooseImage(first, photo);
    waitFor(QString(), QStringLiteral("Image"), first);
    desktop().key(QStringLiteral("ctrl+s"));
    waitForWindow(first);
    keyOn(QStringLiteral("shift+F6"), QStringLiteral("filler"), QStringLiteral("Slides"), first);
    desktop().key(QStringLiteral("ctrl+c"));

    // The second window: the slide pasted after its first and deleted again, and its own first
    // slide copied in its place on the clipboard.
    const QString second = QStringLiteral("Other Talk");
    const QString path = openSamplePresentation(second);
    click(QStringLiteral("push button"), QStringLiteral("Switch to Slides Mode"), second);
    // The mode shown puts the keys on its canvas: a key pressed sooner is taken from there.
    expectKeysOn(QStringLiteral("filler"), QStringLiteral("Slide canvas"), second, QStringLiteral("Slides mode shown"));
    keyOn(QStringLiteral("shift+F6"), QStringLiteral("filler"), QStringLiteral("Slides"), second);
    const int slides = slideCount(second);
    desktop().key(QStringLiteral("ctrl+v"));
    waitUntil([&] { return slideCount(second) == slides + 1 && blockCount(second, QStringLiteral("Image")) > 0; },
              QStringLiteral("the slide with the picture pasted"));
    desktop().key(QStringLiteral("Delete"));
    waitUntil([&] { return slideCount(second) == slides && blockCount(second, QStringLiteral("Image")) == 0; },
              QStringLiteral("the pasted slide deleted"));
    desktop().key(QStringLiteral("ctrl+c"));

    // The first window closed; Ctrl+Z in the second.
    focusWindow(first);
    desktop().key(QStringLiteral("ctrl+w"));
    waitForNoWindow(first);
    focusWindow(second);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return slideCount(second) == slides + 1; }, QStringLiteral("Ctrl+Z to bring the pasted slide back"));
    const Accessible block = expectWhole(waitFor(QString(), QStringLiteral("Image"), second));
    expectSoon(
        [&] {
            const QImage shot(desktop().screenshot(QStringLiteral("picture-back"), block.extents));
            return !shot.isNull() && shot.pixelColor(shot.rect().center()).red() > 200
                   && shot.pixelColor(shot.rect().center()).green() < 60;
        },
        QStringLiteral("the red picture shown again on the canvas"));

    desktop().key(QStringLiteral("ctrl+s"));
    waitForLog(QStringLiteral("[OvrnFileManager] Packaged image: "), 2);
    waitUntil([&] { return readCommand({QStringLiteral("unzip"), QStringLiteral("-l"), path}).contains(QStringLiteral("images/")); },
              QStringLiteral("the picture in the saved package %1").arg(path));
    EXPECT_EQ(logCount(QStringLiteral("is missing")), 0);

    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    EXPECT_EQ(copiesLeft(), QString()) << "copies of pictures left after the quit";
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

// Each Ctrl+Z takes back one thing the person did. A slide's colour picked by the keys in its
// popover is taken back by Ctrl+Z there, the popover still open; a slide deleted, then a click in
// the slide that starts a block and one that lets it go empty, is brought back by one Ctrl+Z.
// Each leaves nothing to save.
TEST_P(UndoJourney, OneCtrlZTakesBackAColourPickedAndASlideDeleted)
{
    signInEarlier();
    const QString window = QStringLiteral("One Step Each");
    openSamplePresentation(window);
    enterSlidesMode(window);
    const QString undone = QStringLiteral("UNDO: Restored previous presentation state");
    const auto ctrlZ = [&](const QString& what) {
        const int undos = logCount(undone);
        desktop().key(QStringLiteral("ctrl+z"));
        waitUntil([&] { return logCount(undone) == undos + 1; }, QStringLiteral("Ctrl+Z after %1").arg(what), 20);
        waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("Edited"), window); },
                  QStringLiteral("nothing to save after Ctrl+Z after %1").arg(what), 20);
    };

    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Slide Color"), window);
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("label"), QStringLiteral("Color Picker"));
    desktop().key(QStringLiteral("Down"));
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("label"), QStringLiteral("Edited"), window);
    ctrlZ(QStringLiteral("a colour picked in its popover"));
    desktop().screenshot(QStringLiteral("colour-taken-back"));
    desktop().key(QStringLiteral("Escape"));
    waitForWindow(window);

    const int slides = slideCount(window);
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Delete Slide"), window).centre());
    click(QStringLiteral("push button"), QStringLiteral("Delete"));
    waitUntil([&] { return slideCount(window) == slides - 1; }, QStringLiteral("Delete Slide to take the slide away"));
    waitForWindow(window + QLatin1Char('*'));
    const QPoint inSlide = expectWhole(waitFor(QString(), QStringLiteral("Slide canvas"), window)).centre();
    const int bodies = blockCount(window, QStringLiteral("Body block"));
    desktop().click(inSlide);
    waitUntil([&] { return blockCount(window, QStringLiteral("Body block")) == bodies + 1; },
              QStringLiteral("a click in the slide to start a block"), 20);
    desktop().click(inSlide + QPoint(0, screenShown().pixels(120)));
    waitUntil([&] { return blockCount(window, QStringLiteral("Body block")) == bodies; },
              QStringLiteral("a click beside it to let it go"), 20);
    ctrlZ(QStringLiteral("a slide deleted"));
    waitUntil([&] { return slideCount(window) == slides; }, QStringLiteral("the slide back"), 20);
}

// A picture chosen by Insert > Image and taken back with Ctrl+Z: the presentation is again what
// its file holds, so the title loses its edited mark and the quit asks nothing; Ctrl+Shift+Z
// makes it edited again.
TEST_P(UndoJourney, InsertImageUndoneLeavesNothingToSaveAndTheQuitAsksNothing)
{
    signInEarlier();
    const QString window = QStringLiteral("Picture Undo");
    openSamplePresentation(window);
    enterSlidesMode(window);
    const QString picture = pictureFile();
    const int images = blockCount(window, QStringLiteral("Image"));
    chooseImage(window, picture);
    waitForWindow(window + QLatin1Char('*'));
    waitUntil([&] { return blockCount(window, QStringLiteral("Image")) == images + 1; },
              QStringLiteral("the picture on the slide"));

    const QString undone = QStringLiteral("UNDO: Restored previous presentation state");
    const auto takenBack = [&](const QString& after) {
        const int undos = logCount(undone);
        desktop().key(QStringLiteral("ctrl+z"));
        waitUntil([&] { return logCount(undone) == undos + 1; }, QStringLiteral("Ctrl+Z %1").arg(after), 20);
        waitUntil([&] { return blockCount(window, QStringLiteral("Image")) == images; },
                  QStringLiteral("the picture taken away by Ctrl+Z %1").arg(after), 20);
        waitForWindow(window, 20);
        EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("Edited"), window))
            << qPrintable(QStringLiteral("\"Edited\" shown %1").arg(after));
    };
    takenBack(QStringLiteral("after Insert > Image"));
    desktop().key(QStringLiteral("ctrl+shift+z"));
    waitForWindow(window + QLatin1Char('*'), 20);
    takenBack(QStringLiteral("after Ctrl+Shift+Z"));

    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds(30);
    EXPECT_EQ(logCount(QStringLiteral("No dirty documents, allowing quit")), 1);
}

// The autosave ticks while Select Image is open: the file never holds the empty placeholder
// shown meanwhile, which no undo comes back to, so a picture chosen and taken back, or the
// panel cancelled, leaves the file as it was.
TEST_P(UndoJourney, TheAutosaveWritesNoEmptyPictureWhileSelectImageIsOpen)
{
    signInEarlier();
    setAutosaveInterval(1);
    const QString window = QStringLiteral("Picture Wait");
    const QString path = openSamplePresentation(window);
    enterSlidesMode(window);
    const QString picture = pictureFile();
    const auto picturesSaved = [&] { return packageText(path).contains(QStringLiteral("image_path")); };
    ASSERT_FALSE(picturesSaved()) << "the sample holds no picture";
    const auto placeholderSaved = [&] { return packageText(path).simplified().contains(QStringLiteral("\"image_path\": \"\"")); };

    // Looked at longer than the autosave's interval, then cancelled: the time must pass for the
    // autosave to have its chance, so nothing to wait for.
    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Image"));
    waitForWindow(QStringLiteral("Select Image"));
    pause(3000);
    EXPECT_FALSE(placeholderSaved()) << "the empty placeholder saved while Select Image was open";
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(QStringLiteral("Select Image"));
    waitForWindow(window, 20);

    // Again, with a picture chosen and taken back.
    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Image"));
    waitForWindow(QStringLiteral("Select Image"));
    pause(3000);
    EXPECT_FALSE(placeholderSaved()) << "the empty placeholder saved while Select Image was open again";
    enterFileName(picture, QStringLiteral("Select Image"));
    // The picture in the file first: a look at the file while that save is still under way would
    // find it without the picture before the autosave that takes it out again.
    waitUntil(picturesSaved, QStringLiteral("the autosave writing the picture"));
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return !picturesSaved(); }, QStringLiteral("the file without the picture again, by the next autosave"));
    // Saved as shown: the window's title without its mark of unsaved changes.
    waitUntil([&] { return desktop().activeWindowTitle() == window; },
              QStringLiteral("the window \"%1\" in front, with nothing unsaved").arg(window));
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds(30);
    EXPECT_EQ(logCount(QStringLiteral("No dirty documents, allowing quit")), 1);
}

OVRIN_JOURNEYS_ON(UndoJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
