#include "Journey.h"

#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace ovrin::journeys {

// Popovers and lists opened from a button of a maximised editor, whose toolbar runs to the
// screen's right edge: each lies whole inside the screen with a margin, its border drawn on
// every side, its arrow pointing at its button.
class PopoverJourney : public Journey {
protected:
    // What the program keeps clear at the screen's edges: 8 points, less a pixel of rounding.
    int margin() const { return screenShown().pixels(8) - 1; }

    // Maximises the window as a person does: a double click on its title bar, once the window
    // has come to rest in its place, and again when a busy machine let the first one go by.
    void maximise(const QString& window)
    {
        const QSize screenSize = screenShown().size;
        const auto maximised = [&] {
            const QRect now = desktop().windowFrame(window);
            return now.width() >= screenSize.width() - 2 && now.bottom() >= screenSize.height() - 2;
        };
        for (int attempt = 0; attempt < 3 && !maximised(); ++attempt) {
            const QRect frame = frameAtRest(window);
            const QRect client = desktop().windowGeometry(window);
            if (client.isEmpty())
                fail(QStringLiteral("the window \"%1\" framed on the screen").arg(window));
            desktop().doubleClick(QPoint(frame.center().x(), (frame.top() + client.top()) / 2));
            Deadline deadline{std::chrono::seconds(20)};
            while (!maximised() && !deadline.hasExpired())
                idle(100);
        }
        waitUntil(maximised, QStringLiteral("the window \"%1\" maximised to the %2 x %3 screen")
                                 .arg(window).arg(screenSize.width()).arg(screenSize.height()));
        frameAtRest(window);
    }

    static bool isEditor(const Accessible& top, const QString& editor)
    {
        return top.name == editor || top.name == editor + QLatin1Char('*');
    }

    // The program's top-level object (its window on the screen) holding a showing object of
    // that role and name, other than the editor's window; null when none shows now.
    Accessible shownWindowHolding(const QString& role, const QString& name, const QString& editor)
    {
        for (const Accessible& top : screen().children) {
            if (isEditor(top, editor) || top.extents.isEmpty())
                continue;
            for (const Accessible* object : top.flatten())
                if (object->showing() && object->role == role && object->name == name)
                    return top;
        }
        return {};
    }

    // Whether the editor shows nothing over it (no popover, sheet or tip), is in front and
    // offers the button, enabled: a click on the button now opens its popover.
    bool readyToOpen(const QString& editor, const QString& button)
    {
        const Accessible tree = screen();
        const QStringList titles = desktop().windowTitles();
        for (const Accessible& top : tree.children) {
            // A tool tip of the button under the pointer is no window over the editor.
            if (isEditor(top, editor) || top.role == QStringLiteral("tool tip")
                || (!isPopover(top, titles) && top.role != QStringLiteral("dialog")))
                continue;
            for (const Accessible* object : top.flatten())
                if (object->showing() && !object->extents.isEmpty())
                    return false;
        }
        const QString front = desktop().activeWindowTitle();
        if (front != editor && front != editor + QLatin1Char('*'))
            return false;
        for (const Accessible& top : tree.children)
            if (isEditor(top, editor))
                if (const Accessible* found = top.find(QStringLiteral("push button"), button))
                    return found->showing() && found->has(AtSpi::stateEnabled);
        return false;
    }

    // Clicks the button until its popover, holding the showing object of that role and name,
    // is open, and gives the popover's window. A click that reaches the program while what was
    // open before is still going away (its window closing, the keys coming back to the editor)
    // can go by on a busy machine: the editor then stands ready with nothing open, and the
    // button is clicked again. It is never clicked while something is open over the editor.
    Accessible openBy(const QString& button, const QString& role, const QString& name, const QString& editor)
    {
        const QString what = QStringLiteral("a window of its own holding the %1 \"%2\"").arg(role, name);
        Accessible found;
        const auto opened = [&] {
            found = shownWindowHolding(role, name, editor);
            return !found.isNull();
        };
        for (int attempt = 0; attempt < 4 && !opened(); ++attempt) {
            waitUntil([&] { return opened() || readyToOpen(editor, button); },
                      QStringLiteral("the editor \"%1\" in front with nothing over it and its button \"%2\" enabled")
                          .arg(editor, button), 20);
            if (!found.isNull())
                break;
            click(QStringLiteral("push button"), button, editor);
            // What the program shows after the click: the popover, or the editor still ready
            // with nothing open once the click has had its time.
            for (Deadline deadline(5000); !opened() && !deadline.hasExpired();)
                idle(100);
        }
        waitUntil(opened, what, 20);
        return found;
    }

    // The window lies inside the screen, the margin clear on every side.
    void expectInsideWithMargin(const QRect& shown, const QString& what)
    {
        const QRect inner = QRect(QPoint(0, 0), screenShown().size).adjusted(margin(), margin(), -margin(), -margin());
        EXPECT_TRUE(inner.contains(shown))
            << qPrintable(QStringLiteral("%1 inside the %2 x %3 screen with %4 pixels clear at its edges, but it lies "
                                         "%5 x %6 at %7, %8")
                              .arg(what).arg(screenShown().size.width()).arg(screenShown().size.height()).arg(margin())
                              .arg(shown.width()).arg(shown.height()).arg(shown.x()).arg(shown.y()));
    }

    static int lightness(const QImage& shot, QPoint at) { return qGray(shot.pixel(at)); }

    // Walking out from a point inside the panel to the window's edge, the border shows as
    // pixels clearly darker than the panel, within the window's last pixels.
    static bool borderSeen(const QImage& shot, QPoint inside, QPoint step, const QRect& window)
    {
        const int panel = lightness(shot, inside);
        QPoint at = inside;
        while (window.contains(at + step))
            at += step;
        // The window's last four pixels towards the edge.
        for (int i = 0; i < 4; ++i, at -= step)
            if (shot.rect().contains(at) && panel - lightness(shot, at) >= 10)
                return true;
        return false;
    }

    void expectBorderWhole(const QImage& shot, const QRect& window, bool arrowOnTop, const QString& what)
    {
        // A quarter down the panel (the arrow's band aside), where rows seldom reach the edges.
        const int band = screenShown().pixels(8);
        const QRect panel = arrowOnTop ? window.adjusted(0, band, 0, 0) : window.adjusted(0, 0, 0, -band);
        const QPoint nearRight(panel.right() - screenShown().pixels(5), panel.top() + panel.height() / 4);
        const QPoint nearLeft(panel.left() + screenShown().pixels(5), nearRight.y());
        const QPoint nearBottom(panel.left() + panel.width() / 3, panel.bottom() - screenShown().pixels(5));
        EXPECT_TRUE(borderSeen(shot, nearRight, QPoint(1, 0), panel))
            << qPrintable(QStringLiteral("%1's right border drawn at its edge, but it is cut off").arg(what));
        EXPECT_TRUE(borderSeen(shot, nearLeft, QPoint(-1, 0), panel))
            << qPrintable(QStringLiteral("%1's left border drawn at its edge, but it is cut off").arg(what));
        EXPECT_TRUE(borderSeen(shot, nearBottom, QPoint(0, 1), panel))
            << qPrintable(QStringLiteral("%1's bottom border drawn at its edge, but it is cut off").arg(what));
    }

    // The arrow: in the band of the window next to its button, what changed clearly since
    // before the popover opened (more than the shade a toolbar behind takes meanwhile). Its
    // middle lies across the button's extent.
    void expectArrowAt(const QImage& before, const QImage& after, const QRect& window, const Accessible& button,
                       const QString& what)
    {
        const bool onTop = window.top() > button.extents.top();
        // The arrow's 8 points, less the pixel the panel's edge may share at a fractional scale.
        const int band = screenShown().pixels(8) - 1;
        const int top = onTop ? window.top() : window.bottom() - band + 1;
        int left = -1, right = -1;
        for (int x = window.left(); x <= window.right(); ++x)
            for (int y = top; y < top + band; ++y)
                if (std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 20) {
                    left = left < 0 ? x : left;
                    right = x;
                }
        if (left < 0) {
            ADD_FAILURE() << qPrintable(QStringLiteral("%1 with an arrow towards its button, but none is drawn").arg(what));
            return;
        }
        const int middle = (left + right) / 2;
        EXPECT_TRUE(middle >= button.extents.left() && middle <= button.extents.right())
            << qPrintable(QStringLiteral("%1's arrow pointing at its button (%2 to %3 across), but its middle is at %4")
                              .arg(what).arg(button.extents.left()).arg(button.extents.right()).arg(middle));
        EXPECT_LE(right - left + 1, screenShown().pixels(18) + 4)
            << qPrintable(QStringLiteral("%1's arrow alone drawn in the band by its button, but %2 to %3 across changed "
                                         "in the band %4 to %5 down")
                              .arg(what).arg(left).arg(right).arg(top).arg(top + band - 1));
    }

    // The windows the X server shows now, by id, each with its place on the screen.
    static QMap<QString, QRect> shownWindows()
    {
        QMap<QString, QRect> shown;
        // "     0x1c00012 "Ovrin": ("ovrin" "Ovrin")  470x300+1450+440  +1450+440"
        const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)$"));
        for (const QString& entry : readCommand({QStringLiteral("xwininfo"), QStringLiteral("-root"), QStringLiteral("-children")})
                                        .split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = line.match(entry);
            if (!match.hasMatch() || match.captured(2).toInt() < 20 || match.captured(3).toInt() < 20)
                continue;
            if (!readCommand({QStringLiteral("xwininfo"), QStringLiteral("-id"), match.captured(1)})
                     .contains(QStringLiteral("IsViewable")))
                continue;
            shown.insert(match.captured(1), QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                                                  match.captured(2).toInt(), match.captured(3).toInt()));
        }
        return shown;
    }

    // Opens the popover of the toolbar button, checks where it lies and how it is drawn, and
    // gives its window as seen.
    Accessible openPopover(const QString& editor, const QString& button, const QString& role, const QString& inside)
    {
        const Accessible anchor = expectWhole(waitFor(QStringLiteral("push button"), button, editor));
        desktop().moveMouse(QPoint(screenShown().size.width() / 2, screenShown().size.height() - 4));
        // Each picture once the screen has come to rest (a hover fading, the popover coming in).
        const QImage before(shotAtRest(QStringLiteral("before-") + button));
        const Accessible window = openBy(button, role, inside, editor);
        desktop().moveMouse(QPoint(screenShown().size.width() / 2, screenShown().size.height() - 4));
        const QImage after(shotAtRest(QStringLiteral("open-") + button, {}, before));
        const QString what = QStringLiteral("the %1 popover").arg(button);
        expectInsideWithMargin(window.extents, what);
        expectArrowAt(before, after, window.extents, anchor, what);
        expectBorderWhole(after, window.extents, window.extents.top() > anchor.extents.top(), what);
        return window;
    }
};

// The editor maximised: Information (and its Duration list), Theme and Share open beside their
// buttons at the screen's right edge, whole and with a margin, their arrows at their buttons.
TEST_P(PopoverJourney, PopoversAtTheScreensEdgeLieWholeWithTheirArrowAtTheButton)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Edge Talk"));
    const QString editor = QStringLiteral("Edge Talk");
    maximise(editor);

    openPopover(editor, QStringLiteral("Information"), QStringLiteral("push button"), QStringLiteral("Edit"));
    click(QStringLiteral("push button"), QStringLiteral("Edit"));
    // The Duration list opens below its button, inside the screen with the margin. A list is
    // a window of its own that the accessibility tree leaves out: the X server tells its place.
    const QMap<QString, QRect> windowsBefore = shownWindows();
    const Accessible duration = click(QStringLiteral("push button"), QStringLiteral("Duration"));
    QRect list;
    QString listWindow;
    waitUntil(
        [&] {
            const QMap<QString, QRect> now = shownWindows();
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                if (!windowsBefore.contains(it.key()) && it->top() >= duration.extents.top()) {
                    list = *it;
                    listWindow = it.key();
                }
            return !list.isEmpty();
        },
        QStringLiteral("the Duration list open below its button"));
    expectInsideWithMargin(list, QStringLiteral("the Duration list"));
    EXPECT_GE(list.top(), duration.extents.bottom()) << "the Duration list below its button";
    desktop().screenshot(QStringLiteral("duration-list"));
    // Escape closes the list, and once it has gone (as a person sees it go), the popover.
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !shownWindows().contains(listWindow); },
              QStringLiteral("the Duration list closed by Escape"), 10);
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Duration")); },
              QStringLiteral("the Information popover closed by Escape"), 10);

    openPopover(editor, QStringLiteral("Share"), QStringLiteral("label"), QStringLiteral("Share"));
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("Share")); },
              QStringLiteral("the Share popover closed by Escape"), 10);

    // The theme is chosen in slides mode.
    enterSlidesMode(editor);
    openPopover(editor, QStringLiteral("Theme"), QStringLiteral("label"), QStringLiteral("Theme"));
    desktop().key(QStringLiteral("Escape"));
}

// The slide's colour popover: every row of swatches and every section title lies wholly in
// view or wholly out of it, at first and after the wheel turns it on, never cut in half.
TEST_P(PopoverJourney, TheColourPopoversRowsLieWhole)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Colour Talk"));
    const QString editor = QStringLiteral("Colour Talk");
    maximise(editor);
    enterSlidesMode(editor);
    const Accessible button = reach(QStringLiteral("push button"), QStringLiteral("Slide Color"), editor);
    const QPoint aside(screenShown().size.width() / 2, screenShown().size.height() - 4);
    desktop().moveMouse(aside);
    const QImage before(shotAtRest(QStringLiteral("before-colour-popover")));
    const Accessible window = openBy(QStringLiteral("Slide Color"), QStringLiteral("label"), QStringLiteral("Color Picker"), editor);
    desktop().moveMouse(aside);
    const QImage opened(shotAtRest(QStringLiteral("colour-popover"), {}, before));
    const QString what = QStringLiteral("the colour popover");
    expectInsideWithMargin(window.extents, what);
    expectArrowAt(before, opened, window.extents, button, what);
    expectBorderWhole(opened, window.extents, window.extents.top() > button.extents.top(), what);
    // The list's visible part: the object around the one that holds its section titles.
    const auto rowsWhole = [&](const QString& when) {
        const Accessible tree = screen();
        const Accessible* top = nullptr;
        for (const Accessible& candidate : tree.children)
            if (candidate.isSameAs(window))
                top = &candidate;
        const Accessible* title = top ? top->find(QStringLiteral("label"), QStringLiteral("Theme Colors")) : nullptr;
        const QList<const Accessible*> line = title ? top->lineTo(*title) : QList<const Accessible*>();
        if (line.size() < 3) {
            ADD_FAILURE() << qPrintable(when + QStringLiteral(", the colour list with its section titles"));
            return;
        }
        const Accessible& area = *line.at(line.size() - 3);
        const Accessible& content = *line.at(line.size() - 2);
        // What the screen shows of it: rows the edge would cut are not drawn, so each row is
        // read in the screenshot too.
        const QImage shot(desktop().screenshot(QStringLiteral("colour-list-") + QString(when).replace(u' ', u'-')));
        int inView = 0;
        for (const Accessible& part : content.children) {
            if (part.extents.isEmpty())
                continue;
            const QRect seen = part.extents & area.extents;
            if (seen == part.extents) {
                ++inView;
                continue;
            }
            if (seen.isEmpty())
                continue;
            // Cut by the list's edge: nothing of it may be drawn there.
            int drawn = 0;
            for (int y = seen.top(); y <= seen.bottom(); ++y)
                for (int x = seen.left(); x <= seen.right(); ++x)
                    drawn += std::abs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(area.extents.left() + 1, area.extents.bottom() - 1))) > 24 ? 1 : 0;
            EXPECT_EQ(drawn, 0)
                << qPrintable(QStringLiteral("%1, the %2 \"%3\" wholly in view or not drawn, but it lies %4 x %5 at %6, %7, "
                                             "cut by the list's edge at %8 with %9 of its pixels drawn")
                                  .arg(when, part.role, part.name).arg(part.extents.width()).arg(part.extents.height())
                                  .arg(part.extents.x()).arg(part.extents.y()).arg(area.extents.bottom()).arg(drawn));
        }
        EXPECT_GT(inView, 4) << qPrintable(when + QStringLiteral(", swatches in view"));
    };
    rowsWhole(QStringLiteral("opened"));
    const auto themeTitleAt = [&] {
        for (const Accessible& top : screen().children)
            if (top.isSameAs(window))
                if (const Accessible* title = top.find(QStringLiteral("label"), QStringLiteral("Theme Colors")))
                    return title->extents.top();
        return -1;
    };
    const int titleBefore = themeTitleAt();
    const Accessible title = waitFor(QStringLiteral("label"), QStringLiteral("Color Picker"));
    desktop().wheel(QPoint(title.centre().x(), window.extents.bottom() - screenShown().pixels(60)), true);
    int titleAt = titleBefore;
    expectSoon([&] { return std::exchange(titleAt, themeTitleAt()) == titleAt && titleAt < titleBefore; },
               QStringLiteral("the list moved on by the wheel and at rest"));
    shotAtRest(QStringLiteral("colour-popover-wheeled"));
    rowsWhole(QStringLiteral("after a notch of the wheel"));
    desktop().key(QStringLiteral("Escape"));
}

// A 1920 x 1200 display at scale 1.5, another fractional setting, besides the usual screens.
OVRIN_JOURNEYS_ON(PopoverJourney, Screen::scale125(), Screen::laptop(), Screen::scale2(),
                  Screen{"scale15_1920x1200", QSize(1920, 1200), 1.5});

} // namespace ovrin::journeys
