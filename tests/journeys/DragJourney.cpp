#include "Journey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ovrin::journeys {

// A person moves things about by dragging them with the mouse, from every place things are
// dragged from: slides in the sidebar, blocks on the slide canvas, sections and story blocks
// on the arc board, and cards of the block library. Each drag lands where it was let go, and
// the program goes on running after it.
class DragJourney : public Journey {
protected:
    // The arc as the saved file holds it, sections in order with their story blocks and the
    // slides of each, a slide named by its title: "Hook: Pattern Break [Slide One, Slide Two],
    // Hard Question [Slide Three] | Stakes: ...".
    static QString outline(const QString& path)
    {
        const QStringList entries = readCommand({QStringLiteral("unzip"), QStringLiteral("-Z1"), path})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const auto entry = [&path](const QString& name) {
            return QJsonDocument::fromJson(readCommand({QStringLiteral("unzip"), QStringLiteral("-p"), path, name}).toUtf8())
                .object();
        };
        QHash<QString, QJsonObject> blocks;
        QHash<QString, QString> slideTitles;
        for (const QString& name : entries) {
            if (name.startsWith(QStringLiteral("arc/blocks/"))) {
                const QJsonObject block = entry(name);
                blocks.insert(block.value(QStringLiteral("id")).toString(), block);
            } else if (name.startsWith(QStringLiteral("slides/"))) {
                const QJsonObject slide = entry(name);
                slideTitles.insert(slide.value(QStringLiteral("id")).toString(), titleOf(slide));
            }
        }
        QStringList sections;
        for (const QJsonValue section : entry(QStringLiteral("arc/sections.json")).value(QStringLiteral("sections")).toArray()) {
            QStringList names;
            for (const QJsonValue id : section.toObject().value(QStringLiteral("block_ids")).toArray()) {
                const QJsonObject block = blocks.value(id.toString());
                QStringList slides;
                for (const QJsonValue slide : block.value(QStringLiteral("slide_ids")).toArray())
                    slides.append(slideTitles.value(slide.toString()));
                names.append(QStringLiteral("%1 [%2]").arg(block.value(QStringLiteral("name")).toString(),
                                                           slides.join(QStringLiteral(", "))));
            }
            sections.append(section.toObject().value(QStringLiteral("type")).toString() + QStringLiteral(": ")
                            + names.join(QStringLiteral(", ")));
        }
        return sections.join(QStringLiteral(" | "));
    }

    // The text of the slide's title block.
    static QString titleOf(const QJsonObject& slide)
    {
        for (const QJsonValue block : slide.value(QStringLiteral("blocks")).toArray())
            if (block.toObject().value(QStringLiteral("type")).toString() == QStringLiteral("h1"))
                return block.toObject().value(QStringLiteral("content")).toString();
        return {};
    }

    // The texts of the slide's blocks, top to bottom.
    static QStringList slideTexts(const QJsonObject& slide)
    {
        QStringList texts;
        for (const QJsonValue block : slide.value(QStringLiteral("blocks")).toArray())
            texts.append(block.toObject().value(QStringLiteral("content")).toString());
        return texts;
    }

    // The texts of the blocks of the saved slide whose title is given, top to bottom.
    static QStringList slideTexts(const QString& path, const QString& title)
    {
        const QStringList entries = readCommand({QStringLiteral("unzip"), QStringLiteral("-Z1"), path})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& name : entries.filter(QStringLiteral("slides/"))) {
            const QStringList texts = slideTexts(
                QJsonDocument::fromJson(readCommand({QStringLiteral("unzip"), QStringLiteral("-p"), path, name}).toUtf8())
                    .object());
            if (texts.contains(title))
                return texts;
        }
        return {};
    }

    // Drags the object onto the middle of the target, as a person does: towards where the
    // target shows, at a person's pace; then, while things make room (a placeholder opening
    // moves what lies below it), straight on to where the target has gone, until it stays put
    // under the pointer; lets go there. A straight move does not cross the gaps between the
    // drop targets on the way, where the drop spot would close and everything move back.
    // `target` finds it again on the screen.
    void dragOnto(const Accessible& from, const std::function<Accessible()>& target)
    {
        QPoint aim = expectWhole(target()).centre();
        desktop().pressAndLift(expectWhole(from).centre(), aim);
        desktop().moveInSteps(aim);
        // Looks a while apart, as a hand waits: the pointer stays put only once what moves has
        // stopped, which two looks in a row tell.
        for (int look = 0, still = 0; look < 12 && still < 2; ++look) {
            pause(400);
            const QPoint now = target().centre();
            if ((now - aim).manhattanLength() <= screenShown().pixels(4)) {
                ++still;
                continue;
            }
            still = 0;
            aim = now;
            desktop().moveInSteps(aim, 1, 0);
        }
        // A little stir over the target, so it hears of the pointer resting there.
        desktop().moveInSteps(aim + QPoint(0, 2), 1, 100);
        desktop().moveInSteps(aim, 1, 300);
        desktop().screenshot(QStringLiteral("before-the-drop-%1").arg(++m_drags));
        desktop().release();
    }
    void dragOnto(const Accessible& from, const QString& role, const QString& name, const QString& window)
    {
        dragOnto(from, [=, this] { return waitFor(role, name, window); });
    }

    // After a drag the program still runs with its window, and the window saved shows the
    // arc that was expected.
    void expectSaved(const QString& after, const QString& window, const QString& path, const QString& expected)
    {
        // The save comes after the drop, so a program that saves has lived through it.
        if (!programRunning())
            fail(QStringLiteral("Ovrin still running after %1").arg(after));
        waitUntil([&] { return desktop().activeWindowTitle().startsWith(window); },
                  QStringLiteral("the window \"%1\" still in front after %2").arg(window, after));
        desktop().key(QStringLiteral("ctrl+s"));
        for (Deadline deadline(20000); !deadline.hasExpired() && programRunning(); idle(200))
            if (outline(path) == expected)
                return;
        if (!programRunning())
            fail(QStringLiteral("Ovrin still running after %1").arg(after));
        fail(QStringLiteral("after %1, the arc saved as\n    %2\n  but the file holds\n    %3").arg(after, expected, outline(path)));
    }

    // The slide thumbnails of the sidebar that show, top to bottom.
    QList<Accessible> thumbnails(const QString& window)
    {
        QList<Accessible> found;
        for (const Accessible& top : screen().children)
            if (top.name.startsWith(window))
                for (const Accessible* object : top.flatten())
                    if (object->showing() && object->role == QStringLiteral("filler") && object->name == QStringLiteral("Slide"))
                        found.append(*object);
        std::sort(found.begin(), found.end(),
                  [](const Accessible& a, const Accessible& b) { return a.extents.top() < b.extents.top(); });
        return found;
    }

private:
    int m_drags = 0;
};

TEST_P(DragJourney, EveryDragLandsWhereItIsLetGo)
{
    signInEarlier();
    const QString window = QStringLiteral("Drag Talk");
    const QString path = openSamplePresentation(window, Arc::drags);
    ASSERT_EQ(outline(path).toStdString(),
              "Hook: Pattern Break [Slide One, Slide Two], Hard Question [Slide Three] | Stakes: Shared Pain [Slide Four] | "
              "Close: Next Step [Slide Five]");
    enterSlidesMode(window);

    // A slide moved up within its block: the second thumbnail over the first.
    waitUntil([&] { return thumbnails(window).size() >= 3; }, QStringLiteral("the slides' thumbnails in the sidebar"));
    dragOnto(thumbnails(window)[1], [&] { return thumbnails(window)[0]; });
    expectSaved(QStringLiteral("the second slide dragged over the first"), window, path,
                QStringLiteral("Hook: Pattern Break [Slide Two, Slide One], Hard Question [Slide Three] | "
                               "Stakes: Shared Pain [Slide Four] | Close: Next Step [Slide Five]"));

    // The slide now first goes into the next story block, to its end.
    dragOnto(thumbnails(window)[0], QStringLiteral("push button"), QStringLiteral("Hard Question"), window);
    expectSaved(QStringLiteral("a slide dragged into another story block"), window, path,
                QStringLiteral("Hook: Pattern Break [Slide One], Hard Question [Slide Three, Slide Two] | "
                               "Stakes: Shared Pain [Slide Four] | Close: Next Step [Slide Five]"));

    // On the canvas of the slide shown, its text dragged above its title.
    dragOnto(waitFor(QStringLiteral("filler"), QStringLiteral("The first slide."), window), QStringLiteral("filler"),
             QStringLiteral("Slide One"), window);
    expectSaved(QStringLiteral("a block of the canvas dragged above another"), window, path,
                QStringLiteral("Hook: Pattern Break [Slide One], Hard Question [Slide Three, Slide Two] | "
                               "Stakes: Shared Pain [Slide Four] | Close: Next Step [Slide Five]"));
    const QStringList moved{QStringLiteral("The first slide."), QStringLiteral("Slide One")};
    QStringList saved;
    for (Deadline deadline(20000); (saved = slideTexts(path, QStringLiteral("Slide One"))) != moved && !deadline.hasExpired();)
        idle(200);
    if (saved != moved)
        fail(QStringLiteral("the slide's text saved above its title, but its blocks are saved as: %1")
                 .arg(saved.join(QStringLiteral(", "))));

    // A click on the canvas below its blocks ends the editing the press began, and the
    // toolbar shows the modes again.
    desktop().click(waitFor(QStringLiteral("filler"), QStringLiteral("Slide One"), window).centre()
                    + QPoint(0, screenShown().pixels(200)));

    // On the arc board: the last section dragged over the first goes first.
    click(QStringLiteral("push button"), QStringLiteral("Switch to Arc Mode"), window);
    dragOnto(waitFor(QStringLiteral("label"), QStringLiteral("Close"), window), QStringLiteral("label"), QStringLiteral("Hook"),
             window);
    expectSaved(QStringLiteral("the last section dragged over the first"), window, path,
                QStringLiteral("Close: Next Step [Slide Five] | Hook: Pattern Break [Slide One], "
                               "Hard Question [Slide Three, Slide Two] | Stakes: Shared Pain [Slide Four]"));

    // A story block dragged into another section, above the block it is let go on.
    dragOnto(waitFor(QStringLiteral("label"), QStringLiteral("Shared Pain"), window), QStringLiteral("label"),
             QStringLiteral("Hard Question"), window);
    expectSaved(QStringLiteral("a story block dragged into another section"), window, path,
                QStringLiteral("Close: Next Step [Slide Five] | Hook: Pattern Break [Slide One], "
                               "Shared Pain [Slide Four], Hard Question [Slide Three, Slide Two] | Stakes: "));

    // A card of the block library dragged onto the arc, above the block it is let go on.
    click(QStringLiteral("push button"), QStringLiteral("Turn Blocks"), window);
    const Accessible card = waitFor(QString(), QStringLiteral("Key Insight"), window);
    dragOnto(card, QStringLiteral("label"), QStringLiteral("Next Step"), window);
    expectSaved(QStringLiteral("a library card dragged onto the arc"), window, path,
                QStringLiteral("Close: Key Insight [], Next Step [Slide Five] | Hook: Pattern Break [Slide One], "
                               "Shared Pain [Slide Four], Hard Question [Slide Three, Slide Two] | Stakes: "));
}

OVRIN_JOURNEYS_ON(DragJourney, Screen::laptop(), Screen::scale125(), Screen::scale2());

} // namespace ovrin::journeys
