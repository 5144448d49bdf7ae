#include "Journey.h"


#include <cmath>

namespace ovrin::journeys {

// A laptop whose desktop keeps a panel along an edge of the screen: the room left beside it is
// smaller than what several windows ask for. Every window opens inside that room, frame and
// all, and shows what it holds there, scrolling where it must.
class PanelScreens : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (HasFatalFailure())
            return;
        // A task bar along the bottom of the larger screen, a dock along the left of the smaller.
        const bool wide = screenShown().size.width() / screenShown().scale >= 1280;
        m_area = desktop().reservePanel(wide ? Desktop::Edge::bottom : Desktop::Edge::left,
                                        screenShown().pixels(wide ? 28 : 48));
        ASSERT_FALSE(m_area.isEmpty()) << "the window manager to leave the panel out of the screen's available area";
    }

    // The window of that title (the one in front when none is given), frame and all, lies
    // inside the room the panel leaves.
    void expectInside(const QString& title = {})
    {
        const auto frameNow = [&] { return title.isEmpty() ? desktop().activeWindowFrame() : desktop().windowFrame(title); };
        const QString named = title.isEmpty() ? QStringLiteral("in front") : QStringLiteral("\"%1\"").arg(title);
        QRect frame;
        waitUntil([&] { return !(frame = frameNow()).isEmpty(); }, QStringLiteral("the window %1 framed on the screen").arg(named));
        // A window brought inside once the window manager has framed it is given a moment.
        for (Deadline deadline(5000); !m_area.contains(frame) && !deadline.hasExpired(); idle(200))
            frame = frameNow();
        // Kept as the person saw it, to be looked at.
        const QString shot = shoot(QStringLiteral("window"));
        EXPECT_TRUE(m_area.contains(frame)) << qPrintable(
            QStringLiteral("the window %1 inside the room the panel leaves, %2, but its frame is %3 (%4)")
                .arg(named, rect(m_area), rect(frame), shot));
    }

    QString shoot(const QString& what)
    {
        return desktop().screenshot(QStringLiteral("%1-%2").arg(what).arg(++m_shots)).section(QLatin1Char('/'), -1);
    }

    // The editor's columns lie side by side within its window, none over another.
    void expectColumnsApart(const QString& window)
    {
        const QStringList names{QStringLiteral("Sidebar"), QStringLiteral("Canvas"), QStringLiteral("Inspector")};
        QList<Accessible> columns;
        for (const QString& name : names)
            columns << waitFor([&name](const Accessible& object) { return object.name == name && object.showing(); },
                               QStringLiteral("the editor's column \"%1\"").arg(name), window);
        QRect inside = desktop().windowGeometry(window + QLatin1Char('*')).isEmpty()
            ? desktop().windowGeometry(window)
            : desktop().windowGeometry(window + QLatin1Char('*'));
        const QString shot = shoot(QStringLiteral("columns"));
        // Where the window lies at half a point, Qt tells its parts' places rounded to whole points.
        const int rounding = int(std::ceil(screenShown().scale));
        inside.adjust(-rounding, -rounding, rounding, rounding);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            EXPECT_TRUE(inside.contains(columns[i].extents))
                << qPrintable(QStringLiteral("the column \"%1\" (%2) within the window (%3) in %4")
                                  .arg(names[i], rect(columns[i].extents), rect(inside), shot));
            for (qsizetype j = i + 1; j < columns.size(); ++j)
                EXPECT_FALSE(columns[i].extents.intersects(columns[j].extents))
                    << qPrintable(QStringLiteral("the column \"%1\" (%2) clear of \"%3\" (%4) in %5")
                                      .arg(names[i], rect(columns[i].extents), names[j], rect(columns[j].extents), shot));
        }
    }

    static QString rect(const QRect& r)
    {
        return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }

    QRect m_area;
    int m_shots = 0;
};

// From the first start to an open presentation: onboarding, the launcher, New Theme, the New
// Presentation wizard, Settings and the editor in both of its modes each open inside the room the
// panel leaves, with what they hold within reach, and the editor's columns never lie over one
// another.
TEST_P(PanelScreens, EveryWindowOpensInsideTheRoomThePanelLeaves)
{
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Start"));
    expectInside();
    onboardUpToTheBadge(QStringLiteral("ada@example.com"), QStringLiteral("Ada Lovelace"));
    finishOnboardingJustExploring();

    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    expectInside(launcher);
    expectWhole(waitFor(QString(), QStringLiteral("Not sure where to start?"), launcher));

    // The sheet of a new theme, its buttons in reach below what scrolls.
    click(QStringLiteral("list item"), QStringLiteral("Themes"), launcher);
    click(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const QString theme = QStringLiteral("New Theme");
    waitForWindow(theme);
    expectInside(theme);
    expectWhole(waitFor(QStringLiteral("push button"), QStringLiteral("Save"), theme));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"), theme);
    waitForNoWindow(theme);
    click(QStringLiteral("list item"), QStringLiteral("Presentations"), launcher);

    // A new presentation through the wizard, each of its steps in reach, into the editor.
    click(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    waitForWindow(QStringLiteral("New Presentation"));
    expectInside(QStringLiteral("New Presentation"));
    const QString draft = QStringLiteral("Room Draft");
    createPresentation(draft, documents() + QStringLiteral("/Room Draft.ovrn"));
    waitForWindow(draft);
    expectInside(draft);
    expectColumnsApart(draft);
    desktop().key(QStringLiteral("ctrl+w"));
    waitForNoWindow(draft);

    desktop().key(QStringLiteral("ctrl+comma"));
    const QString settings = QStringLiteral("Settings");
    waitForWindow(settings);
    expectInside(settings);
    for (const QString& tab : {QStringLiteral("Feedback"), QStringLiteral("Account"), QStringLiteral("General")}) {
        click(QStringLiteral("page tab"), tab, settings);
        expectInside(settings);
    }
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(settings);

    const QString window = QStringLiteral("Room Talk");
    openSamplePresentation(window);
    expectInside(window);
    expectColumnsApart(window);
    // The mode switch may lie beyond the canvas's toolbar row: its arrow brings it in.
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Switch to Slides Mode"), window).centre());
    click(QStringLiteral("push button"), QStringLiteral("Start from Scratch"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Start from Scratch")); },
              QStringLiteral("the slides tip closed"));
    waitForWindow(window);
    expectInside(window);
    expectColumnsApart(window);
}

// 1280 x 720 points, a 1920 x 1080 laptop at scale 1.5, with a task bar below; 960 x 540 points,
// the same at scale 2, and 683 x 384 points, a 1366 x 768 laptop at scale 2, each with a dock on
// the left. The room they leave is narrower or lower than the editor's and the launcher's least
// sizes, and than Settings' largest page.
OVRIN_JOURNEYS_ON(PanelScreens, (Screen{"points_1280x720_task_bar", QSize(1920, 1080), 1.5}),
                  (Screen{"points_960x540_dock", QSize(1920, 1080), 2}),
                  (Screen{"points_683x384_dock", QSize(1366, 768), 2}));

} // namespace ovrin::journeys
