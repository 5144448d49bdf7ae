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

    // Once the keys have settled after `after`, they are on a named control, and whatever a
    // reader finds told as holding them has a name.
    void expectKeysOnANamedControl(const QString& after)
    {
        QList<Accessible> holders;
        const auto said = [](const Accessible& object) { return !object.name.trimmed().isEmpty(); };
        const bool named = expectSoon(
            [&] {
                holders = keysHolders();
                return !holders.isEmpty() && !isContainer(holders.constLast())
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

OVRIN_JOURNEYS_ON(NamedKeys, Screen::laptop());

} // namespace ovrin::journeys
