#include "Journey.h"


#include <algorithm>

namespace ovrin::journeys {

// Wherever the keys are, a screen reader says what holds them: a control with a name and the
// role a person would give it, never a container (a panel, a strip, a scroll area) or a control
// without a name.
class NamedKeys : public Journey {
protected:
    // The objects told as holding the keys in the active window, whatever its title (an alert
    // has the program's), outermost first: the control holding them last, after any widget
    // that hands its keys on to it. Empty while none reports them.
    QList<Accessible> keysHolders()
    {
        const Accessible tree = screen();
        QList<Accessible> holders;
        for (const Accessible& top : tree.children) {
            // A window behind keeps telling its own focus widget as focused.
            if (!top.has(AtSpi::stateActive))
                continue;
            for (const Accessible* object : top.flatten())
                if (object != &top && object->showing() && object->has(AtSpi::stateFocused))
                    holders.append(*object);
        }
        return holders;
    }

    static bool isContainer(const Accessible& object)
    {
        static const QStringList roles{QStringLiteral("panel"),      QStringLiteral("scroll pane"),
                                       QStringLiteral("viewport"),   QStringLiteral("split pane"),
                                       QStringLiteral("layered pane"), QStringLiteral("dialog"),
                                       QStringLiteral("frame"),      QStringLiteral("window"),
                                       QStringLiteral("alert")};
        return roles.contains(object.role);
    }

    // The control the keys rest on: the innermost object told as holding them (null when none).
    Accessible keysControl()
    {
        const QList<Accessible> holders = keysHolders();
        return holders.isEmpty() ? Accessible() : holders.constLast();
    }

    // Presses the key until an object of the role is told as holding the keys.
    void keyToRole(const QString& key, const QString& role, int presses = 20)
    {
        const auto reached = [&] {
            const QList<Accessible> holders = keysHolders();
            return std::any_of(holders.cbegin(), holders.cend(), [&](const Accessible& holder) { return holder.role == role; });
        };
        Accessible now = keysControl();
        for (int press = 0; press < presses && !reached(); ++press) {
            const Accessible before = now;
            desktop().key(key);
            for (Deadline deadline{std::chrono::seconds(3)}; !deadline.hasExpired(); idle(100)) {
                now = keysControl();
                if (!now.isNull() && !now.isSameAs(before))
                    break;
            }
        }
        if (!reached())
            fail(QStringLiteral("%1 to reach a %2; the keys stayed on the %3 \"%4\"").arg(key, role, now.role, now.name));
    }

    // The choices a list holding the keys offers: it is told with them, its items are in the
    // tree, each named, and the keys are on one of them. Gives the list as seen.
    Accessible expectChoicesInTheTree(const QString& after)
    {
        Accessible list;
        const bool there = expectSoon(
            [&] {
                const QList<Accessible> holders = keysHolders();
                if (holders.size() < 2 || holders.constLast().role != QStringLiteral("list item"))
                    return false;
                list = holders.at(holders.size() - 2);
                return list.role == QStringLiteral("list") && list.children.size() >= 2
                       && std::all_of(list.children.cbegin(), list.children.cend(), [](const Accessible& item) {
                              return item.role == QStringLiteral("list item") && !item.name.trimmed().isEmpty();
                          });
            },
            QStringLiteral("the keys on a named choice of a list whose choices are all in the tree after %1").arg(after));
        if (!there) {
            const Accessible now = keysControl();
            ADD_FAILURE() << qPrintable(QStringLiteral("after %1 the keys are on the %2 \"%3\" with %4 parts")
                                            .arg(after, now.role, now.name)
                                            .arg(now.children.size()));
        }
        return list;
    }

    // The item of the list the keys rest on, as the list orders them (-1 when on none of them).
    int choiceWithTheKeys(const Accessible& list)
    {
        const Accessible now = keysControl();
        for (qsizetype i = 0; i < list.children.size(); ++i)
            if (list.children.at(i).isSameAs(now))
                return int(i);
        return -1;
    }

    // The key moves the keys from the list's item they are on to the one `step` further.
    void expectKeyMovesTheChoice(const QString& key, const Accessible& list, int step)
    {
        const int from = choiceWithTheKeys(list);
        desktop().key(key);
        const int to = from + step;
        int now = from;
        expectSoon([&] { return (now = choiceWithTheKeys(list)) == to; },
                   QStringLiteral("%1 to take the keys from the choice %2 of \"%3\" to the choice %4 (they are on %5)")
                       .arg(key)
                       .arg(from)
                       .arg(list.name)
                       .arg(to)
                       .arg(now));
    }

    // Every window of the program on the screen is told as what it is, a window of its own
    // ("frame") or a dialog, with its name (Qt's own message boxes, menus and tool tips as
    // theirs); the window of that role and name is among them.
    void expectWindowsTold(const QString& role, const QString& name, const QString& after)
    {
        static const QStringList named{QStringLiteral("frame"), QStringLiteral("dialog")};
        static const QStringList qts{QStringLiteral("alert"), QStringLiteral("tool tip"), QStringLiteral("menu"),
                                     QStringLiteral("popup menu")};
        QStringList told;
        const bool held = expectSoon(
            [&] {
                told.clear();
                bool found = false;
                bool all = true;
                for (const Accessible& top : screen().children) {
                    if (!top.showing())
                        continue;
                    told << QStringLiteral("the %1 \"%2\"").arg(top.role, top.name);
                    all = all && (qts.contains(top.role) || (named.contains(top.role) && !top.name.trimmed().isEmpty()));
                    found = found || (top.role == role && top.name == name);
                }
                return all && found;
            },
            QStringLiteral("every window told as a frame or a dialog with its name, the %1 \"%2\" among them, after %3")
                .arg(role, name, after));
        if (!held)
            ADD_FAILURE() << qPrintable(QStringLiteral("after %1 the windows are told as %2")
                                            .arg(after, told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(", "))));
    }

    // Once the keys have settled after `after`, they are on a named control, and whatever a
    // reader finds told as holding them has a name. Where the control is one of a kind a reader
    // knows (`known`), it is not a plain widget either (a "filler"), which says nothing of what
    // it is.
    enum class Role { any, known };
    void expectKeysOnANamedControl(const QString& after, Role role = Role::any)
    {
        QList<Accessible> holders;
        const auto said = [](const Accessible& object) { return !object.name.trimmed().isEmpty(); };
        const bool named = expectSoon(
            [&] {
                holders = keysHolders();
                return !holders.isEmpty() && !isContainer(holders.constLast())
                       && (role == Role::any || holders.constLast().role != QStringLiteral("filler"))
                       && std::all_of(holders.cbegin(), holders.cend(), said);
            },
            QStringLiteral("the keys on a named control after %1").arg(after));
        if (named)
            return;
        QStringList told;
        for (const Accessible& holder : std::as_const(holders))
            told << QStringLiteral("the %1 \"%2\"").arg(holder.role, holder.name);
        ADD_FAILURE() << qPrintable(QStringLiteral("after %1 the keys are told on %2 (%3)")
                                        .arg(after, told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(" > ")),
                                             desktop().screenshot(QStringLiteral("keys")).section(u'/', -1)));
    }
};

// An edit in the editor from its menu bar, both questions about unsaved changes, Settings and
// New Theme: each time the keys come to rest, they are on a control a screen reader names.
TEST_P(NamedKeys, TheKeysRestOnANamedControlInEveryWindow)
{
    signInEarlier();
    const QString window = QStringLiteral("Named Talk");
    openSamplePresentation(window);
    addHookSection(window);
    expectKeysOnANamedControl(QStringLiteral("Insert > Section > Hook"));

    desktop().key(QStringLiteral("ctrl+w"));
    waitFor(QStringLiteral("label"), QStringLiteral("Do you want to save the changes?"));
    expectKeysOnANamedControl(QStringLiteral("closing an edited window"));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForWindow(window);

    desktop().key(QStringLiteral("ctrl+comma"));
    const QString settings = QStringLiteral("Settings");
    waitForWindow(settings);
    expectKeysOnANamedControl(QStringLiteral("opening Settings"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(settings);

    focusWindow(window);
    desktop().key(QStringLiteral("ctrl+q"));
    waitFor(QStringLiteral("label"), QStringLiteral("Do you want to save changes before quitting?"));
    expectKeysOnANamedControl(QStringLiteral("quitting with an edited window"));
    click(QStringLiteral("push button"), QStringLiteral("Don't Save"));
    waitUntilProgramEnds();

    launch();
    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    click(QString(), QStringLiteral("Themes"), launcher);
    click(QString(), QStringLiteral("Create New"), launcher);
    const QString theme = QStringLiteral("New Theme");
    waitForWindow(theme);
    expectKeysOnANamedControl(QStringLiteral("opening New Theme"));
}

// Onboarding's window is told as a window named as the window manager shows it, though its own
// title is empty; on its access-code step the six boxes take the keys as one field named
// "Access code", one stop.
TEST_P(NamedKeys, TheAccessCodeFieldIsNamed)
{
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    expectWindowsTold(QStringLiteral("frame"), QStringLiteral("Ovrin"), QStringLiteral("the welcome animation"));
    click(QStringLiteral("push button"), QStringLiteral("Start"));
    type(QStringLiteral("named@example.com"), click(QStringLiteral("text"), QStringLiteral("Email")));
    click(QStringLiteral("push button"), QStringLiteral("Continue"));
    waitFor(QStringLiteral("label"), QStringLiteral("Check your inbox."));
    click(QStringLiteral("text"), QStringLiteral("Access code"));
    expectKeysOnANamedControl(QStringLiteral("a click on the access code"), Role::known);
    QStringList told;
    const bool oneStop = expectSoon(
        [&] {
            told.clear();
            const QList<Accessible> holders = keysHolders();
            for (const Accessible& holder : holders)
                told << QStringLiteral("the %1 \"%2\"").arg(holder.role, holder.name);
            return holders.size() == 1 && holders.constFirst().role == QStringLiteral("text")
                && holders.constFirst().name == QStringLiteral("Access code");
        },
        QStringLiteral("the access code's field alone told as holding the keys"));
    if (!oneStop)
        ADD_FAILURE() << qPrintable(QStringLiteral("the keys are told on %1").arg(told.join(QStringLiteral(" > "))));
}

// The signed-in windows a screen reader finds: the launcher, Settings and New Presentation are
// each told as a window with its title, and a chip's popover as a dialog named after its chip.
TEST_P(NamedKeys, EveryWindowIsToldAsAWindowOrADialogWithItsName)
{
    signInEarlier();
    launch();
    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    expectWindowsTold(QStringLiteral("frame"), launcher, QStringLiteral("the start"));

    desktop().key(QStringLiteral("ctrl+comma"));
    const QString settings = QStringLiteral("Settings");
    waitForWindow(settings);
    expectWindowsTold(QStringLiteral("frame"), settings, QStringLiteral("opening Settings"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(settings);

    focusWindow(launcher);
    click(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const QString creating = QStringLiteral("New Presentation");
    waitForWindow(creating);
    expectWindowsTold(QStringLiteral("frame"), creating, QStringLiteral("Create New"));
    const QString window = QStringLiteral("Told Talk");
    type(window);
    waitForWindow(window);
    const Accessible chip = keyTo(QStringLiteral("Tab"), QStringLiteral("talk length"), window);
    desktop().key(QStringLiteral("space"));
    expectChoicesInTheTree(QStringLiteral("Space on the chip \"talk length\""));
    expectWindowsTold(QStringLiteral("dialog"), chip.name, QStringLiteral("Space on the chip \"talk length\""));
}

// The launcher's sidebar; Settings after Ctrl+Tab from a control of a page, and its Feedback
// list and rows; and Qt's colour dialog opened from a colour of New Theme, its basic and custom
// colours each a list of named swatches that the arrows go through.
TEST_P(NamedKeys, TheLauncherSettingsAndTheColourDialogNameWhatHoldsTheKeys)
{
    signInEarlier();
    launch();
    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    keyToRole(QStringLiteral("Tab"), QStringLiteral("list"));
    expectKeysOnANamedControl(QStringLiteral("Tab to the sidebar"), Role::known);

    desktop().key(QStringLiteral("ctrl+comma"));
    const QString settings = QStringLiteral("Settings");
    waitForWindow(settings);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Haptic Feedback"), settings);
    for (int press = 0; press < 3 && !isShowing(QStringLiteral("label"), QStringLiteral("Share Feedback"), settings);
         ++press) {
        desktop().key(QStringLiteral("ctrl+Tab"));
        expectKeysOnANamedControl(QStringLiteral("Ctrl+Tab from a control inside a page"), Role::known);
    }
    waitFor(QStringLiteral("label"), QStringLiteral("Share Feedback"), settings);
    keyToRole(QStringLiteral("Tab"), QStringLiteral("list"));
    expectKeysOnANamedControl(QStringLiteral("Tab to the feedback list"), Role::known);
    const QList<Accessible> holders = keysHolders();
    QStringList told;
    for (const Accessible& holder : holders)
        told << QStringLiteral("the %1 \"%2\"").arg(holder.role, holder.name);
    // (The current page tab is told as focused whenever it is current.)
    EXPECT_TRUE(std::any_of(holders.cbegin(), holders.cend(),
                            [](const Accessible& holder) {
                                return holder.role == QStringLiteral("list item")
                                       && holder.name.contains(QStringLiteral(", by "));
                            }))
        << qPrintable(QStringLiteral("the keys on a feedback row told by its title, maker and progress as it shows them, "
                                     "not on %1")
                          .arg(told.join(QStringLiteral(" > "))));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(settings);

    focusWindow(launcher);
    click(QString(), QStringLiteral("Themes"), launcher);
    click(QString(), QStringLiteral("Create New"), launcher);
    const QString theme = QStringLiteral("New Theme");
    waitForWindow(theme);
    click(QStringLiteral("push button"), QStringLiteral("Background"), theme);
    const QString colors = QStringLiteral("Colors");
    waitForWindow(colors);
    for (const QString& grid : {QStringLiteral("Basic colors"), QStringLiteral("Custom colors")}) {
        const QString reached = QStringLiteral("Tab to the %1").arg(grid.toLower());
        waitUntil(
            [&] {
                // Each press once the last one's move has come, or it could carry the keys past.
                const Accessible before = keysControl();
                desktop().key(QStringLiteral("Tab"));
                for (Deadline deadline(3000); !deadline.hasExpired() && keysControl().isSameAs(before); idle(100)) {
                }
                const QList<Accessible> holders = keysHolders();
                return std::any_of(holders.cbegin(), holders.cend(), [&](const Accessible& holder) {
                    return holder.name == grid && holder.role != QStringLiteral("label");
                });
            },
            reached, 30);
        expectKeysOnANamedControl(reached, Role::known);
        const Accessible list = expectChoicesInTheTree(reached);
        // Along the swatch's row, away from its edge: the swatches of a row share their top.
        const qsizetype columns = std::count_if(list.children.cbegin(), list.children.cend(), [&](const Accessible& swatch) {
            return !list.children.isEmpty() && swatch.extents.top() == list.children.constFirst().extents.top();
        });
        const bool atTheEnd = columns > 0 && choiceWithTheKeys(list) % columns == columns - 1;
        const QString key = atTheEnd ? QStringLiteral("Left") : QStringLiteral("Right");
        expectKeyMovesTheChoice(key, list, atTheEnd ? -1 : 1);
        expectKeysOnANamedControl(QStringLiteral("%1 in the %2").arg(key, grid.toLower()), Role::known);
    }
}

// New Presentation's six chips: Space opens each one's choices, all in the tree, with the keys
// on one that Down moves on; Return takes it, and the chip then says what it asks and the
// answer it shows.
TEST_P(NamedKeys, EveryChoiceOfTheWizardsChipsIsNamedAndHeard)
{
    signInEarlier();
    launch();
    click(QStringLiteral("push button"), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
    waitForWindow(QStringLiteral("New Presentation"));
    const QString window = QStringLiteral("Chips Talk");
    type(window);
    waitForWindow(window);
    for (const QString& chip : {QStringLiteral("talk length"), QStringLiteral("group size"), QStringLiteral("main role"),
                                QStringLiteral("age group"), QStringLiteral("knowledge level"),
                                QStringLiteral("motivation")}) {
        keyTo(QStringLiteral("Tab"), chip, window);
        desktop().key(QStringLiteral("space"));
        const QString opened = QStringLiteral("Space on the chip \"%1\"").arg(chip);
        const Accessible list = expectChoicesInTheTree(opened);
        expectKeysOnANamedControl(opened, Role::known);
        EXPECT_EQ(choiceWithTheKeys(list), 0) << qPrintable(QStringLiteral("the first choice of %1 with the keys").arg(chip));
        expectKeyMovesTheChoice(QStringLiteral("Down"), list, 1);
        const QString chosen = list.children.size() > 1 ? list.children.at(1).name : QString();
        desktop().key(QStringLiteral("Return"));
        // The chip shows some answers in lower case.
        const QString told = QStringLiteral("%1: %2").arg(chip, chosen);
        expectSoon(
            [&] {
                const Accessible tree = screen();
                const QList<const Accessible*> all = tree.flatten();
                return std::any_of(all.cbegin(), all.cend(), [&](const Accessible* object) {
                    return object->role == QStringLiteral("push button") && object->showing()
                           && object->name.compare(told, Qt::CaseInsensitive) == 0;
                });
            },
            QStringLiteral("the chip told as \"%1\" after Return").arg(told));
    }
}

// Insert > Notes Block: the speaker notes it makes take the keys under their name.
TEST_P(NamedKeys, TheSpeakerNotesAreNamed)
{
    signInEarlier();
    const QString window = QStringLiteral("Notes Talk");
    openSamplePresentation(window);
    enterSlidesMode(window);
    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Notes Block"));
    expectKeysOnANamedControl(QStringLiteral("Insert > Notes Block"), Role::known);
}

OVRIN_JOURNEYS_ON(NamedKeys, Screen::laptop());

} // namespace ovrin::journeys
