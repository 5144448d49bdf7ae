#include "Journey.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace ovrin::journeys {

class KeyboardRoadJourney : public Journey {
protected:
    // Waits until a control other than a text field has the keys; gives it.
    Accessible expectKeysOffText(const QString& window, const QString& after)
    {
        Accessible now;
        waitUntil([&] {
            now = focusedControl(window);
            return !now.isNull() && now.role != QStringLiteral("text");
        }, QStringLiteral("the keys on a control after %1").arg(after), 20);
        return now;
    }

    // The thumbnail of the last slide in the slides list, shown or scrolled away.
    Accessible lastThumbnail(const QString& window)
    {
        Accessible last;
        for (const Accessible& top : screen().children)
            if (top.name.startsWith(window))
                for (const Accessible* object : top.flatten())
                    if (object->role == QStringLiteral("filler") && object->name == QStringLiteral("Slide")
                        && !object->extents.isEmpty() && (last.isNull() || object->extents.top() > last.extents.top()))
                        last = *object;
        return last;
    }

    // The selected slide, the last of the list, seen whole below the main-idea card; ringed when
    // the list has the keys.
    void expectLastSlideSeen(const QString& window, bool ringed, const QString& after)
    {
        const Accessible idea = waitFor(QStringLiteral("label"), QStringLiteral("Main Idea"), window);
        Accessible slide;
        waitUntil([&] {
            slide = lastThumbnail(window);
            return !slide.isNull() && slide.extents.top() > idea.extents.bottom() && cutOff(screen(), slide).isEmpty();
        }, QStringLiteral("the selected slide seen whole in the slides list after %1").arg(after), 20);
        if (!ringed)
            return;
        const QString shot = QStringLiteral("selected-slide-ringed-%1").arg(++m_rings);
        expectSoon([&] { return ringPixelsOutside(slide.extents, shot) > slide.extents.width(); },
                   QStringLiteral("a ring round the selected slide after %1 (%2.png)").arg(after, shot));
    }

    // Waits until a text field has the keys; gives it.
    Accessible expectKeysInAField(const QString& window, const QString& after)
    {
        Accessible now;
        waitUntil([&] { return (now = focusedControl(window)).role == QStringLiteral("text"); },
                  QStringLiteral("a text field taking the keys after %1").arg(after), 20);
        return now;
    }

    // Types into the field with the keys and waits until it reads `reads`.
    void typeAndSee(const Accessible& field, const QString& text, const QString& reads)
    {
        type(text, field);
        waitUntil([&] { return textOf(field) == reads; },
                  QStringLiteral("the %1 \"%2\" reading \"%3\" (it reads \"%4\")").arg(field.role, field.name, reads, textOf(field)),
                  20);
    }

    // The save dialog that has the keys in front: its file name typed over, Return saves.
    void saveThroughTheDialog(const QString& path)
    {
        const QString dialog = QStringLiteral("Save As");
        waitForWindow(dialog);
        type(path, expectKeysOn(QStringLiteral("text"), QStringLiteral("File name:"), dialog, QStringLiteral("the save dialog opened")),
             Typing::over);
        desktop().key(QStringLiteral("Return"));
        waitForNoWindow(dialog);
    }

    // The control with the keys in a popover: a window of its own in front, without a title.
    Accessible keysInPopover()
    {
        const QStringList titles = desktop().windowTitles();
        for (const Accessible& top : screen().children)
            if (isPopover(top, titles) && top.has(AtSpi::stateActive))
                for (const Accessible* object : top.flatten())
                    if (object != &top && object->showing() && object->has(AtSpi::stateFocused))
                        return *object;
        return {};
    }

    // Waits until the choice of that name has the keys in the popover in front, its ring round
    // it on the screen.
    void expectKeysInPopoverOn(const QString& name, const QString& after)
    {
        Accessible now;
        waitUntil([&] { return (now = keysInPopover()).role == QStringLiteral("push button") && now.name == name; },
                  QStringLiteral("the keys on \"%1\" in the popover after %2 (on \"%3\")").arg(name, after, now.name), 20);
        const QString shot = QStringLiteral("popover-choice-ringed-%1").arg(++m_rings);
        expectSoon([&] { return ringPixelsOutside(now.extents, shot) > now.extents.width(); },
                   QStringLiteral("a ring round \"%1\" after %2 (%3.png)").arg(name, after, shot));
    }

    // Presses the key until the control of that name has the keys in the popover in front.
    void keyInPopoverTo(const QString& key, const QString& name, int presses = 20)
    {
        for (int press = 0; press < presses && keysInPopover().name != name; ++press) {
            const Accessible before = keysInPopover();
            desktop().key(key);
            waitUntil([&] { return !keysInPopover().isSameAs(before); },
                      QStringLiteral("%1 to move the keys on from \"%2\" in the popover").arg(key, before.name), 10);
        }
        expectKeysInPopoverOn(name, QStringLiteral("%1 in the popover").arg(key));
    }

private:
    int m_rings = 0;
};

// A person at the keyboard, never touching the mouse, takes a talk from nothing to a file, a
// PDF and the end of the program: first a look at New Theme from the launcher's Themes, Return
// on its Heading Font opening the font list and saving nothing; New Presentation from the
// launcher (the title typed, Tab in
// the sentence's order, Return on the goals pressing Done) saved where the save dialog asks; a
// section added to the arc through the menu bar; a block from the library; slides mode, its tip
// answered by Return; a text block made by T and typed into, its typing undone and redone by the
// keys, the Colors dialog opened from its Text Color popover and closed by Escape; a new slide
// and a 3 x 2 table from the toolbar's size picker, two cells filled, typing in one undone and
// typed on, and Shift+Tab back across them; the presentation
// through by the arrows; a new slide undone by Ctrl+Z from a block and from the slides list,
// the selection and the keys back where they were, Home and End in the list; the PDF exported
// through File > Export; a slide from the Add Slide popover's templates and a theme from the
// Theme popover; Ctrl+S; Ctrl+Q. At each step what is seen is checked: the control with the
// keys, the texts shown, the files on disk.
TEST_P(KeyboardRoadJourney, FromANewPresentationToQuitByTheKeysAlone)
{
    signInEarlier();
    desktop().forbidPointer();
    launch();
    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);

    // New Theme from the Themes page: Return on its Heading Font opens the font list, not a save
    // of the theme; Escape closes the list, then the editor, saving nothing.
    const auto toTheSidebar = [&](const QString& key) {
        Accessible now;
        for (int press = 0; press < 12 && now.role != QStringLiteral("list"); ++press) {
            const Accessible before = focusedControl(launcher);
            desktop().key(key);
            waitUntil([&] { return !(now = focusedControl(launcher)).isNull() && !now.isSameAs(before); },
                      QStringLiteral("%1 to move the keys on from the %2 \"%3\"").arg(key, before.role, before.name), 10);
        }
        if (now.role != QStringLiteral("list"))
            fail(QStringLiteral("%1 to reach the sidebar's list").arg(key));
    };
    toTheSidebar(QStringLiteral("Tab"));
    const auto selectedPage = [&] {
        for (const Accessible& top : screen().children)
            if (top.name == launcher)
                for (const Accessible* object : top.flatten())
                    if (object->role == QStringLiteral("list item") && object->has(AtSpi::stateSelected))
                        return object->name;
        return QString();
    };
    const auto pageBy = [&](const QString& key, const QString& page) {
        for (int press = 0; press < 8 && selectedPage() != page; ++press) {
            const QString before = selectedPage();
            desktop().key(key);
            waitUntil([&] { return selectedPage() != before; }, QStringLiteral("%1 to select the row after \"%2\"").arg(key, before), 10);
        }
        if (selectedPage() != page)
            fail(QStringLiteral("the sidebar's \"%1\" selected by %2").arg(page, key));
    };
    pageBy(QStringLiteral("Down"), QStringLiteral("Themes"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Canvas"), launcher);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Create New"), launcher, 12);
    desktop().key(QStringLiteral("Return"));
    const QString themeEditor = QStringLiteral("New Theme");
    waitForWindow(themeEditor);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Heading Font"), themeEditor, 40);
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Playfair Display"), QString(), 20);
    waitUntil([&] { return !keysInPopover().isNull(); }, QStringLiteral("the font list holding the keys after Return on Heading Font"), 20);
    EXPECT_TRUE(isShowing(QStringLiteral("push button"), QStringLiteral("Save"), themeEditor)) << "Return saved the theme";
    desktop().key(QStringLiteral("Escape"));
    expectKeysOn(QStringLiteral("push button"), QStringLiteral("Heading Font"), themeEditor, QStringLiteral("Escape in the font list"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(themeEditor);
    expectKeysOn(QStringLiteral("push button"), QStringLiteral("Create New"), launcher, QStringLiteral("Escape on New Theme"));
    EXPECT_FALSE(isShowing(QString(), themeEditor, launcher)) << "a theme saved by the keys on the way";
    // Back to the presentations: Shift+Tab to the sidebar, Up to its first page.
    toTheSidebar(QStringLiteral("shift+Tab"));
    pageBy(QStringLiteral("Up"), QStringLiteral("Presentations"));

    // New Presentation: the title takes the keys, Tab goes on to the talk length and through
    // the blanks of the sentence as they come.
    keyTo(QStringLiteral("Tab"), QStringLiteral("Create New"), launcher, 12);
    desktop().key(QStringLiteral("Return"));
    waitForWindow(QStringLiteral("New Presentation"));
    const Accessible title =
        expectKeysOn(QStringLiteral("text"), QStringLiteral("Title"), QStringLiteral("New Presentation"),
                     QStringLiteral("Return on Create New"));
    const QString talk = QStringLiteral("Keys Talk");
    typeAndSee(title, talk, talk);
    // The window takes the title as it is typed.
    waitForWindow(talk);
    keyOn(QStringLiteral("Tab"), QStringLiteral("push button"), QStringLiteral("talk length"), talk);
    chooseOptionByKeys(QStringLiteral("talk length"), 2, talk);
    for (const QString& chip : {QStringLiteral("group size"), QStringLiteral("main role"), QStringLiteral("age group"),
                                QStringLiteral("knowledge level"), QStringLiteral("motivation")}) {
        keyTo(QStringLiteral("Tab"), chip, talk, 4);
        chooseOptionByKeys(chip, 1, talk);
    }
    EXPECT_EQ(textOf(waitFor(QStringLiteral("text"), QStringLiteral("Title"), talk)), talk) << "the title kept";
    keyTo(QStringLiteral("Tab"), QStringLiteral("Next"), talk, 4);
    desktop().key(QStringLiteral("Return"));

    // The goals: the first has the keys; Space ticks it and Return presses Done.
    Accessible goal;
    waitUntil([&] {
        goal = focusedControl(talk);
        return goal.role == QStringLiteral("check box");
    }, QStringLiteral("a goal with the keys on the goals step"));
    EXPECT_FALSE(goal.has(AtSpi::stateChecked)) << "the goal ticked before Space";
    waitFor(QStringLiteral("push button"), QStringLiteral("Done"), talk);
    desktop().key(QStringLiteral("space"));
    waitUntil([&] { return focusedControl(talk).has(AtSpi::stateChecked); },
              QStringLiteral("Space to tick the goal \"%1\"").arg(goal.name), 10);
    desktop().key(QStringLiteral("Return"));
    const QString path = documents() + QStringLiteral("/Keys Talk.ovrn");
    saveThroughTheDialog(path);
    waitUntil([&] { return QFileInfo(path).isFile(); }, QStringLiteral("the presentation saved at %1").arg(path));
    // The wizard, titled as the presentation, closes before the editor opens.
    waitForLog(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed"));
    waitForWindow(talk);

    // The arc: Insert > Section > Hook through the menu bar.
    addHookSection(talk);
    waitFor(QString(), QStringLiteral("Hook"), talk);

    // A block from the library: Return on a category opens it with the keys on Back, Tab goes
    // on to its first card and Return adds that card's block to the arc.
    keyTo(QStringLiteral("Tab"), QStringLiteral("Hook Blocks"), talk, 40);
    keyOn(QStringLiteral("Return"), QStringLiteral("push button"), QStringLiteral("Back"), talk);
    desktop().key(QStringLiteral("Tab"));
    Accessible card;
    waitUntil([&] {
        card = focusedControl(talk);
        return card.role == QStringLiteral("push button") && card.name != QStringLiteral("Back");
    }, QStringLiteral("Tab from Back to the first card"), 10);
    desktop().key(QStringLiteral("Return"));
    waitFor([&](const Accessible& object) {
        return object.role == QStringLiteral("label") && object.name == card.name
            && object.extents.left() > card.extents.right();
    }, QStringLiteral("the block \"%1\" on the arc board").arg(card.name), talk);

    // Slides mode; the tip that comes the first time is answered by Return, its drawn default,
    // and the keys are on the slides list.
    enterSlidesModeByKeys(talk);
    expectKeysOn(QString(), QStringLiteral("Slides"), talk, QStringLiteral("the slides tip closed"));

    // A text block: Return takes the keys to the canvas, T makes the block with its text
    // taking them.
    keyOn(QStringLiteral("Return"), QString(), QStringLiteral("Slide canvas"), talk);
    desktop().key(QStringLiteral("t"));
    const Accessible text = expectKeysInAField(talk, QStringLiteral("T on the slide canvas"));
    const QString typed = QStringLiteral("Typed by the keys alone.");
    typeAndSee(text, typed, typed);
    // Ctrl+Z takes the typing back (with the new block, when it came soon after T), the keys
    // going to its block or the one before it, not to the window's first control; Ctrl+Shift+Z
    // brings it back, the keys staying on that block.
    keyOn(QStringLiteral("ctrl+z"), QString(), QStringLiteral("Body block"), talk);
    keyOn(QStringLiteral("ctrl+shift+z"), QString(), QStringLiteral("Body block"), talk);
    // The toolbar's Text Color: Space opens its colours, Return on their Color opens the Colors
    // dialog; Escape there gives the keys back to Color in the popover, still open, and Escape
    // again to Text Color.
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Text Color"), talk, 24);
    desktop().key(QStringLiteral("space"));
    waitUntil([&] { return !keysInPopover().isNull(); }, QStringLiteral("the colours open by Space on Text Color"), 20);
    keyInPopoverTo(QStringLiteral("Tab"), QStringLiteral("Color"));
    desktop().key(QStringLiteral("Return"));
    const QString colors = QStringLiteral("Colors");
    waitForWindow(colors);
    desktop().screenshot(QStringLiteral("colors-from-the-popover"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(colors);
    expectKeysInPopoverOn(QStringLiteral("Color"), QStringLiteral("Escape on Colors"));
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Text Color"), talk);
    // Escape from the toolbar to the block it serves (the keys selected the title on their way).
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return focusedControl(talk).name.endsWith(QStringLiteral(" block")); },
              QStringLiteral("Escape on Text Color to give the keys to a block"), 20);
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Slide canvas"), talk);

    // A second slide, and a table on it from the toolbar: its size picker by the arrows, 3 rows
    // of 2 columns, Return inserts it; the first cell takes the keys, Tab goes to the next.
    desktop().key(QStringLiteral("ctrl+shift+n"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 2"), talk);
    if (focusedControl(talk).name != QStringLiteral("Slide canvas"))
        keyTo(QStringLiteral("Tab"), QStringLiteral("Slide canvas"), talk, 40);
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Insert content"), talk, 24);
    desktop().key(QStringLiteral("Return"));
    keyTo(QStringLiteral("Tab"), QStringLiteral("Insert Table"), talk, 6);
    desktop().key(QStringLiteral("Return"));
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Table size") && object.has(AtSpi::stateFocused); },
            QStringLiteral("the table size picker holding the keys"), QString(), 20);
    desktop().key(QStringLiteral("Left"));
    desktop().screenshot(QStringLiteral("table-size-3x2"));
    desktop().key(QStringLiteral("Return"));
    const Accessible first = expectKeysOn(QStringLiteral("text"), QStringLiteral("Cell 1, 1"), talk,
                                          QStringLiteral("Return on the table size picker"));
    // The first cell's default name is selected: what is typed takes its place.
    typeAndSee(first, QStringLiteral("Plan"), QStringLiteral("Plan"));
    // Tab to the next cell selects its default name too: typed over, it is gone.
    const Accessible second = keyOn(QStringLiteral("Tab"), QStringLiteral("text"), QStringLiteral("Cell 1, 2"), talk);
    typeAndSee(second, QStringLiteral("Outcome"), QStringLiteral("Outcome"));
    // Typing in the cell undone by Ctrl+Z leaves the keys in it with the caret where the typing
    // was: the next letter lands there, not in the first cell. The pauses make each typing a step:
    // time that must pass (longer than typing runs on as one step), nothing to wait for.
    pause(1000);
    typeAndSee(second, QStringLiteral(" zz"), QStringLiteral("Outcome zz"));
    pause(1000);
    keyOn(QStringLiteral("ctrl+z"), QStringLiteral("text"), QStringLiteral("Cell 1, 2"), talk);
    waitUntil([&] { return textOf(second) == QStringLiteral("Outcome"); }, QStringLiteral("Ctrl+Z of \" zz\" in the cell"), 20);
    typeAndSee(expectKeysOn(QStringLiteral("text"), QStringLiteral("Cell 1, 2"), talk, QStringLiteral("Ctrl+Z in a cell")),
               QStringLiteral("s"), QStringLiteral("Outcomes"));
    desktop().screenshot(QStringLiteral("table-filled"));
    // Shift+Tab walks the cells back: the first cell again, and on past it round to the last.
    const Accessible back = keyOn(QStringLiteral("shift+Tab"), QStringLiteral("text"), QStringLiteral("Cell 1, 1"), talk);
    EXPECT_EQ(textOf(back), QStringLiteral("Plan")) << "the letter after Ctrl+Z went to the first cell";
    keyOn(QStringLiteral("shift+Tab"), QStringLiteral("text"), QStringLiteral("Cell 3, 2"), talk);
    keyOn(QStringLiteral("Tab"), QStringLiteral("text"), QStringLiteral("Cell 1, 1"), talk);

    // Presenting: Ctrl+R from the second slide, Left back to the first and Right on again,
    // Escape ends it.
    desktop().key(QStringLiteral("Escape"));
    const Accessible keysBeforeTheShow = expectKeysOffText(talk, QStringLiteral("Escape in the table"));
    desktop().key(QStringLiteral("ctrl+r"));
    const QString stage = talk + QStringLiteral(" - Presenting");
    waitForWindow(stage);
    waitForLog(QStringLiteral("[PresentationWindowDelegate] windowDidEnterFullScreen"));
    desktop().key(QStringLiteral("Left"));
    waitForLog(QStringLiteral("Went back to slide 1/2"));
    desktop().key(QStringLiteral("Right"));
    waitForLog(QStringLiteral("Advanced to slide 2/2"));
    desktop().screenshot(QStringLiteral("presenting-the-table"));
    desktop().key(QStringLiteral("Escape"));
    waitForLog(QStringLiteral("[PresentationWindowView] Presentation ended"));
    waitForNoWindow(stage);
    waitForWindow(talk);

    // After the show the keys are back where they were, not on the toolbar's first button; the
    // same after a show ended by Return past its last slide.
    expectKeysOn(keysBeforeTheShow.role, keysBeforeTheShow.name, talk, QStringLiteral("the show ended by Escape"));
    desktop().key(QStringLiteral("ctrl+r"));
    waitForWindow(stage);
    waitForLog(QStringLiteral("[PresentationWindowDelegate] windowDidEnterFullScreen"), 2);
    desktop().key(QStringLiteral("Return"));
    waitForLog(QStringLiteral("Moving to end screen"));
    desktop().key(QStringLiteral("Return"));
    waitForLog(QStringLiteral("[PresentationWindowView] Presentation ended"), 2);
    waitForNoWindow(stage);
    waitForWindow(talk);
    expectKeysOn(keysBeforeTheShow.role, keysBeforeTheShow.name, talk, QStringLiteral("the show ended by Return"));

    // Ctrl+Shift+N from the table's block, then Ctrl+Z: the new slide goes, and the second slide
    // shows again with the keys back on its table's block, not on the slide in the new one's place.
    desktop().key(QStringLiteral("ctrl+shift+n"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 3"), talk);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("Slide 3"), talk); },
              QStringLiteral("Ctrl+Z to take the new third slide away"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 2"), talk);
    expectKeysOn(keysBeforeTheShow.role, keysBeforeTheShow.name, talk, QStringLiteral("Ctrl+Z of the new slide"));

    // File > Export > PDF through the menu bar, the save dialog by the keys.
    chooseMenuItemByKeys(talk, QStringLiteral("File"), QStringLiteral("Export > PDF"));
    const QString pdf = documents() + QStringLiteral("/Keys Talk.pdf");
    saveThroughTheDialog(pdf);
    waitForLog(QStringLiteral("[PresentationEditView] PDF exported to: ") + pdf);
    const QString info = readCommand({QStringLiteral("pdfinfo"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << qPrintable(info);
    const QString pdfText = readCommand({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")});
    for (const QString& words : {typed, QStringLiteral("Plan"), QStringLiteral("Outcomes")})
        EXPECT_TRUE(pdfText.contains(words)) << qPrintable(words) << " is not in the PDF's text:\n" << qPrintable(pdfText);

    // Five new slides, each after the one selected: the list shows the last, though the keys are
    // on the canvas; Shift+Tab into the list shows it with the ring; F6 into the list after one
    // more does the same.
    for (int added = 3; added <= 7; ++added) {
        desktop().key(QStringLiteral("ctrl+shift+n"));
        waitFor(QStringLiteral("label"), QStringLiteral("Slide %1").arg(added), talk);
    }
    expectLastSlideSeen(talk, false, QStringLiteral("Ctrl+Shift+N five times"));
    Accessible list;
    for (int press = 0; press < 40 && !(list.role == QStringLiteral("filler") && list.name == QStringLiteral("Slides")); ++press) {
        const Accessible before = focusedControl(talk);
        desktop().key(QStringLiteral("shift+Tab"));
        waitUntil([&] { return !(list = focusedControl(talk)).isNull() && !list.isSameAs(before); },
                  QStringLiteral("Shift+Tab to move the keys on from the %1 \"%2\"").arg(before.role, before.name), 10);
    }
    expectKeysOn(QStringLiteral("filler"), QStringLiteral("Slides"), talk, QStringLiteral("Shift+Tab to the slides list"));
    expectLastSlideSeen(talk, true, QStringLiteral("Shift+Tab into the slides list"));
    keyOn(QStringLiteral("Return"), QString(), QStringLiteral("Slide canvas"), talk);
    desktop().key(QStringLiteral("ctrl+shift+n"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 8"), talk);
    keyOn(QStringLiteral("shift+F6"), QStringLiteral("filler"), QStringLiteral("Slides"), talk);
    expectLastSlideSeen(talk, true, QStringLiteral("Shift+F6 into the slides list"));
    // Ctrl+Shift+N in the list, then Ctrl+Z: the eighth slide is selected again, the keys still
    // on the list.
    desktop().key(QStringLiteral("ctrl+shift+n"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 9"), talk);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("Slide 9"), talk); },
              QStringLiteral("Ctrl+Z to take the new ninth slide away"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 8"), talk);
    expectKeysOn(QStringLiteral("filler"), QStringLiteral("Slides"), talk, QStringLiteral("Ctrl+Z of a slide added in the list"));
    expectLastSlideSeen(talk, true, QStringLiteral("Ctrl+Z of a slide added in the list"));
    // Home selects the first slide and End the last, the keys staying on the list.
    desktop().key(QStringLiteral("Home"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 1"), talk);
    desktop().key(QStringLiteral("End"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 8"), talk);
    expectKeysOn(QStringLiteral("filler"), QStringLiteral("Slides"), talk, QStringLiteral("Home and End in the slides list"));
    expectLastSlideSeen(talk, true, QStringLiteral("End in the slides list"));

    // A slide from a template: Tab from the list to its block's Slide button, Space opens the
    // templates with the keys on the first, Down takes them to the Story template under it and
    // Return adds that one; the keys come back to the button.
    keyTo(QStringLiteral("Tab"), QStringLiteral("Slide"), talk, 6);
    desktop().key(QStringLiteral("space"));
    expectKeysInPopoverOn(QStringLiteral("Title Slide, main colours"), QStringLiteral("Space on the Slide button"));
    desktop().key(QStringLiteral("Down"));
    expectKeysInPopoverOn(QStringLiteral("Story Slide, alternate colours"), QStringLiteral("Down among the templates"));
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 9"), talk);
    expectKeysOn(QStringLiteral("push button"), QStringLiteral("Slide"), talk, QStringLiteral("a template chosen"));

    // A theme: Shift+Tab back through the sidebar to the toolbar's Theme, Space opens its cards
    // with the keys on the first, Right takes them to the next and Return chooses it; the keys
    // come back to Theme.
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Theme"), talk, 24);
    desktop().key(QStringLiteral("space"));
    expectKeysInPopoverOn(QStringLiteral("Canvas"), QStringLiteral("Space on Theme"));
    desktop().key(QStringLiteral("Right"));
    expectKeysInPopoverOn(QStringLiteral("Paris"), QStringLiteral("Right among the themes"));
    desktop().key(QStringLiteral("Return"));
    expectKeysOn(QStringLiteral("push button"), QStringLiteral("Theme"), talk, QStringLiteral("a theme chosen"));

    // Ctrl+S writes the typing, the table's cells, the template's words and the theme's faces.
    waitForWindow(talk);
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] {
        const QString saved = packageText(path);
        return saved.contains(typed) && saved.contains(QStringLiteral("\"Plan\"")) && saved.contains(QStringLiteral("\"Outcomes\""))
            && saved.contains(QStringLiteral("Everything starts here.")) && saved.contains(QStringLiteral("Playfair Display"));
    }, QStringLiteral("the typed words, the table's cells, the template slide and the theme saved in %1").arg(path), 30);
    waitUntil([&] { return desktop().activeWindowTitle() == talk; }, QStringLiteral("the window no longer marked as edited"));

    // Ctrl+Q ends the program; a question on the way would be answered by Return.
    desktop().key(QStringLiteral("ctrl+q"));
    const QString question = QStringLiteral("Do you want to save changes before quitting?");
    waitUntil([&] { return !programRunning() || isShowing(QStringLiteral("label"), question); },
              QStringLiteral("Ctrl+Q to end Ovrin"));
    if (programRunning()) {
        ADD_FAILURE() << "Ctrl+Q after Ctrl+S asked to save changes";
        desktop().key(QStringLiteral("Return"));
    }
    waitUntilProgramEnds();
}

OVRIN_JOURNEYS_ON(KeyboardRoadJourney, Screen::scale125(), Screen::laptop());

} // namespace ovrin::journeys
