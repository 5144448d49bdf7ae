#include "Journey.h"

#include <QFileInfo>

#include <algorithm>

namespace ovrin::journeys {

// The slides editor's toolbar as a person uses it with both side panels shown: its choices
// are drawn where they are and go with it, and it offers what the shown slide holds.
class ToolbarJourney : public Journey {
protected:
    // How many colours a picture holds: a button's icon and label bring many, an empty part
    // of a capsule one or two.
    static int colourCount(const QString& picture)
    {
        return readCommand({QStringLiteral("convert"), picture, QStringLiteral("-format"), QStringLiteral("%k"),
                            QStringLiteral("info:")})
            .trimmed()
            .toInt();
    }

    // How many pixels of two pictures of one size differ clearly (not a shadow's shade).
    static int clearlyDiffering(const QString& one, const QString& other)
    {
        int status = -1;
        const QString count = readCommand({QStringLiteral("bash"), QStringLiteral("-c"),
                                           QStringLiteral("compare -metric AE -fuzz 12% \"$0\" \"$1\" null: 2>&1"), one, other},
                                          &status);
        bool number = false;
        const int differing = int(count.trimmed().section(QLatin1Char(' '), 0, 0).toDouble(&number));
        return number ? differing : -1;
    }

    // The sideways row the control sits in, once the window shows it.
    Accessible rowAround(const QString& control, const QString& window)
    {
        Accessible row;
        waitUntil(
            [&] {
                const Accessible tree = screen();
                for (const Accessible& top : tree.children) {
                    if (top.name != window && top.name != window + QLatin1Char('*'))
                        continue;
                    const Accessible* found = top.find(QStringLiteral("push button"), control);
                    if (!found)
                        continue;
                    const QList<const Accessible*> line = top.lineTo(*found);
                    for (auto up = line.crbegin(); up != line.crend(); ++up)
                        for (const Accessible& child : (*up)->children)
                            if (child.name == QStringLiteral("Scroll Right") || child.name == QStringLiteral("Scroll Left")) {
                                row = **up;
                                return true;
                            }
                }
                return false;
            },
            QStringLiteral("a sideways row around \"%1\"").arg(control));
        return row;
    }

    // The band of the canvas right under the row, and as far again to its right: what the
    // toolbar draws never lands there.
    QRect bandUnder(const Accessible& row) const
    {
        const int gap = screenShown().pixels(6);
        return QRect(row.extents.left(), row.extents.bottom() + gap, row.extents.width() * 3 / 2, row.extents.height())
            & QRect(QPoint(0, 0), screenShown().size);
    }

    // Each insert choice the row shows is drawn in its place: its icon and label are there, once
    // the row has come to rest (a busy machine draws its spring late).
    void expectChoicesDrawn(const QString& window, const QString& when)
    {
        QStringList empty;
        int seen = 0;
        const auto drawn = [&] {
            empty.clear();
            seen = 0;
            for (const QString& choice : {QStringLiteral("Insert text"), QStringLiteral("Insert presenter notes"),
                                          QStringLiteral("Insert image"), QStringLiteral("Insert Table")}) {
                Accessible shown;
                for (const Accessible& top : screen().children)
                    if (top.name == window || top.name == window + QLatin1Char('*'))
                        if (const Accessible* found = top.find(QStringLiteral("push button"), choice))
                            shown = *found;
                if (shown.isNull() || !shown.showing())
                    continue;
                ++seen;
                const QString picture = desktop().screenshot(QStringLiteral("%1-%2").arg(when, choice).replace(u' ', u'-'),
                                                             shown.extents);
                if (colourCount(picture) <= 8)
                    empty.append(QStringLiteral("\"%1\" (%2)").arg(choice, picture));
            }
            return seen > 0 && empty.isEmpty();
        };
        for (Deadline deadline(10000); !drawn() && !deadline.hasExpired();)
            idle(200);
        EXPECT_GT(seen, 0) << qPrintable(QStringLiteral("%1, an insert choice in view").arg(when));
        EXPECT_TRUE(empty.isEmpty())
            << qPrintable(QStringLiteral("%1, each insert choice drawn where the row shows it, but its place in the "
                                         "capsule is empty: %2")
                              .arg(when, empty.join(QStringLiteral(", "))));
    }

    // The pointer rests where it hovers nothing of the toolbar; then the row and the canvas under
    // it come to rest (a hover fading, the row's spring settling).
    void restPointer(const Accessible& row)
    {
        desktop().moveMouse(QPoint(row.extents.center().x(), std::min(screenShown().size.height() - 4, row.extents.bottom() + row.extents.height() * 6)));
        shotAtRest(QStringLiteral("toolbar-at-rest"), row.extents.united(bandUnder(row)) & QRect(QPoint(0, 0), screenShown().size));
    }
};

// With both side panels on a laptop or at scale 2, "+" opens the insert choices in their
// capsule; scrolled sideways they go with the row, while the table size picker is open they
// stay in their capsule, and after Escape and closing "+" nothing of them is left on the canvas.
TEST_P(ToolbarJourney, TheInsertChoicesStayInTheirCapsule)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Insert Talk"));
    const QString window = QStringLiteral("Insert Talk");
    enterSlidesMode(window);
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Slide") && object.role == QStringLiteral("filler"); },
            QStringLiteral("a slide thumbnail in the sidebar"), window);
    waitFor(QStringLiteral("check box"), QStringLiteral("Director"), window);

    Accessible row = rowAround(QStringLiteral("Insert content"), window);
    restPointer(row);
    const QString closedBand = desktop().screenshot(QStringLiteral("band-before"), bandUnder(row));

    click(QStringLiteral("push button"), QStringLiteral("Insert content"), window);
    // The row of choices opens on a spring.
    waitFor(QStringLiteral("push button"), QStringLiteral("Insert text"), window, 10);
    restPointer(row);
    expectChoicesDrawn(window, QStringLiteral("opened"));

    // Sideways: the wheel over the row, then its arrow up to Table.
    desktop().wheel(waitFor(QStringLiteral("push button"), QStringLiteral("Insert text"), window).centre(), true);
    restPointer(row);
    expectChoicesDrawn(window, QStringLiteral("wheeled"));
    const Accessible table = reach(QStringLiteral("push button"), QStringLiteral("Insert Table"), window);
    restPointer(row);
    expectChoicesDrawn(window, QStringLiteral("scrolled"));
    row = rowAround(QStringLiteral("Insert content"), window);
    const QString openBand = desktop().screenshot(QStringLiteral("band-open"), bandUnder(row));

    desktop().click(table.centre());
    waitFor(QString(), QStringLiteral("Table size"), QString(), 10);
    restPointer(row);
    expectChoicesDrawn(window, QStringLiteral("picking"));

    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !isShowing(QString(), QStringLiteral("Table size")); }, QStringLiteral("Escape to close the size picker"), 10);
    restPointer(row);
    expectChoicesDrawn(window, QStringLiteral("escaped"));
    const QString escapedBand = desktop().screenshot(QStringLiteral("band-escaped"), bandUnder(row));
    EXPECT_EQ(clearlyDiffering(openBand, escapedBand), 0)
        << qPrintable(QStringLiteral("the canvas under the toolbar as before the size picker, but it differs (%1 and %2)")
                          .arg(openBand, escapedBand));

    // Where the window leaves the row narrow, bringing Table in took "+" out of view: brought back
    // by the row's arrow.
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Insert content"), window).centre());
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Insert text"), window); },
              QStringLiteral("the insert choices gone once \"+\" closed them"), 10);
    restPointer(row);
    const QString closedAgain = desktop().screenshot(QStringLiteral("band-closed"), bandUnder(row));
    EXPECT_EQ(clearlyDiffering(closedBand, closedAgain), 0)
        << qPrintable(QStringLiteral("nothing of the insert choices left on the canvas once \"+\" closed them, but the canvas "
                                     "under the toolbar differs from before (%1 and %2)")
                          .arg(closedBand, closedAgain));
}

// An image picked onto the first slide and focused there gives the image's toolbar; the
// second slide's thumbnail then shows a slide without that image, and its toolbar is the
// slide's own, offering no Replace, crop or delete of an image it does not hold.
TEST_P(ToolbarJourney, AnotherSlideShownDropsTheImageToolbar)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Image Talk"));
    const QString window = QStringLiteral("Image Talk");
    const QString picture = documents() + QStringLiteral("/Sunrise.png");
    int status = -1;
    readCommand({QStringLiteral("convert"), QStringLiteral("-size"), QStringLiteral("400x300"),
                 QStringLiteral("gradient:#f0a030-#3050c0"), picture},
                &status);
    ASSERT_TRUE(status == 0 && QFileInfo(picture).isFile()) << "a picture written at " << qPrintable(picture);
    enterSlidesMode(window);

    click(QStringLiteral("push button"), QStringLiteral("Insert content"), window);
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Insert image"), window).centre());
    const QString dialog = QStringLiteral("Select Image");
    waitForWindow(dialog);
    enterFileName(picture, dialog);
    waitForNoWindow(dialog);
    // The new image has the focus: its toolbar is up.
    reach(QStringLiteral("push button"), QStringLiteral("Replace Image"), window);

    // The second slide's thumbnail, below the first in the sidebar.
    QList<Accessible> thumbnails;
    waitUntil(
        [&] {
            thumbnails.clear();
            for (const Accessible& top : screen().children)
                if (top.name == window || top.name == window + QLatin1Char('*'))
                    for (const Accessible* object : top.flatten())
                        if (object->role == QStringLiteral("filler") && object->name == QStringLiteral("Slide") && object->showing())
                            thumbnails.append(*object);
            return thumbnails.size() >= 2;
        },
        QStringLiteral("two slide thumbnails in the sidebar"));
    std::sort(thumbnails.begin(), thumbnails.end(),
              [](const Accessible& a, const Accessible& b) { return a.extents.top() < b.extents.top(); });
    desktop().click(expectWhole(thumbnails.at(1)).centre());
    waitFor(QStringLiteral("filler"), QStringLiteral("What to do Monday"), window, 10);
    expectSoon([&] { return isShowing(QStringLiteral("push button"), QStringLiteral("Insert content"), window); },
               QStringLiteral("the slide's own toolbar on the second slide, which holds no image"));
    for (const QString& control : {QStringLiteral("Replace Image"), QStringLiteral("Crop"), QStringLiteral("Delete Block")})
        expectSoon([&] { return !isShowing(QStringLiteral("push button"), control, window); },
                   QStringLiteral("no \"%1\" on the second slide, which holds no image").arg(control), 3);
}

OVRIN_JOURNEYS_ON(ToolbarJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
