#include "editor/UndoRedoManager.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "model/StoredContent.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

Presentation titled(const QString& title)
{
    Presentation p = test::deck();
    p.title = title;
    return p;
}

QStringList titles(const QList<Presentation>& stack)
{
    QStringList result;
    for (const Presentation& p : stack)
        result.append(p.title);
    return result;
}

TextBlock& firstText(Presentation& p)
{
    return *test::slideAt(p, 0, 0, 0).blocks[0].textBlock();
}

TableBlock& firstTable(Presentation& p)
{
    return *test::slideAt(p, 0, 0, 0).blocks[2].tableBlock();
}

ImageBlock& firstImage(Presentation& p)
{
    return *test::slideAt(p, 0, 0, 0).blocks[1].imageBlock();
}

// The states typing into the first text of one deck goes through, named by that text.
class Typing {
public:
    Presentation reading(const QString& text) const
    {
        Presentation p = m_deck;
        firstText(p).content = text;
        return p;
    }
    // A continuous edit from the state reading `from` to the one reading `to`.
    void type(UndoRedoManager& manager, const QString& from, const QString& to) const
    {
        manager.saveBurstSnapshot(reading(from), reading(to));
    }

private:
    Presentation m_deck = test::deck();
};

QStringList texts(const QList<Presentation>& stack)
{
    QStringList result;
    for (Presentation p : stack)
        result.append(firstText(p).content);
    return result;
}

class UndoRedoManagerTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    UndoRedoManager manager{clock};
    const Typing typing;
};

} // namespace

TEST_F(UndoRedoManagerTest, BothStacksKeepTheNewestThirtyAndPushesLeaveTheOtherStackAlone)
{
    for (int i = 0; i < 31; ++i)
        manager.saveSnapshot(titled(QString::number(i)));
    ASSERT_EQ(manager.undoStack().size(), 30);
    EXPECT_EQ(manager.undoStack().first().title, QStringLiteral("1"));
    EXPECT_EQ(manager.undoStack().last().title, QStringLiteral("30"));

    for (int i = 0; i < 31; ++i)
        manager.pushRedo(titled(QStringLiteral("r%1").arg(i)));
    EXPECT_EQ(manager.redoStack().size(), 30);
    EXPECT_EQ(manager.redoStack().first().title, QStringLiteral("r1"));
    EXPECT_EQ(manager.undoStack().size(), 30);

    // pushUndo neither compares nor ends the redo history.
    manager.pushUndo(manager.undoStack().last());
    EXPECT_EQ(manager.undoStack().first().title, QStringLiteral("2"));
    EXPECT_EQ(manager.undoStack().last().title, QStringLiteral("30"));
    EXPECT_EQ(manager.redoStack().size(), 30);
}

TEST_F(UndoRedoManagerTest, PopsTakeTheNewestAndGiveNothingWhenEmpty)
{
    const Presentation current = titled(QStringLiteral("now"));
    EXPECT_FALSE(manager.popUndo(current));
    EXPECT_FALSE(manager.popRedo(current));
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());

    manager.pushUndo(titled(QStringLiteral("a")));
    manager.pushUndo(titled(QStringLiteral("b")));
    manager.pushRedo(titled(QStringLiteral("c")));
    EXPECT_TRUE(manager.canUndo());
    EXPECT_TRUE(manager.canRedo());
    EXPECT_EQ(manager.popUndo(current)->title, QStringLiteral("b"));
    EXPECT_EQ(manager.popRedo(current)->title, QStringLiteral("c"));
    EXPECT_EQ(titles(manager.undoStack()), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(manager.canRedo());
}

// A state stored the same as the one on screen is no step: a pop passes over it, and a
// stack holding nothing else offers nothing. Any stored difference counts, also one the
// structural hash leaves out.
TEST_F(UndoRedoManagerTest, PopsPassOverStatesEqualToTheCurrentOne)
{
    Presentation current = titled(QStringLiteral("now"));
    manager.pushUndo(titled(QStringLiteral("a")));
    manager.pushUndo(current);
    manager.pushUndo(current);
    EXPECT_TRUE(manager.canUndo(current));
    EXPECT_EQ(manager.popUndo(current)->title, QStringLiteral("a"));
    EXPECT_TRUE(manager.undoStack().isEmpty());

    manager.pushRedo(current);
    EXPECT_FALSE(manager.canRedo(current));
    EXPECT_FALSE(manager.popRedo(current));
    EXPECT_EQ(manager.redoStack().size(), 1) << "left alone: a later change makes it a step again";

    Presentation recoloured = current;
    test::slideAt(recoloured, 0, 0, 0).overrideColor = RGBColor{0.1, 0.2, 0.3};
    EXPECT_TRUE(manager.canRedo(recoloured));
    EXPECT_EQ(manager.popRedo(recoloured)->title, QStringLiteral("now"));
}

// Each state keeps where the person was as it was last recorded, and a pop gives it with the
// state; the place goes with its state when the stack drops its oldest.
TEST_F(UndoRedoManagerTest, EachStateKeepsWhereThePersonWasAsItWasLastRecorded)
{
    UndoRedoManager::Place now;
    manager.setPlaceReader([&] { return now; });
    const auto at = [](const QUuid& slide, const std::optional<QUuid>& block = std::nullopt) {
        return UndoRedoManager::Place{slide, block};
    };
    const QUuid one = QUuid::createUuid(), two = QUuid::createUuid(), block = QUuid::createUuid();

    const Presentation a = titled(QStringLiteral("a"));
    now = at(one);
    manager.saveSnapshot(a);
    // The same state recorded again, as a move to another block does before an edit there.
    now = at(one, block);
    manager.saveSnapshot(a);
    ASSERT_EQ(manager.undoStack().size(), 1);
    now = at(two);
    manager.saveSnapshot(titled(QStringLiteral("b")));

    UndoRedoManager::Place placed;
    EXPECT_EQ(manager.popUndo(titled(QStringLiteral("c")), &placed)->title, QStringLiteral("b"));
    EXPECT_EQ(placed, at(two));
    manager.pushRedo(titled(QStringLiteral("c")));
    EXPECT_EQ(manager.popUndo(titled(QStringLiteral("b")), &placed)->title, QStringLiteral("a"));
    EXPECT_EQ(placed, at(one, block));
    EXPECT_EQ(manager.popRedo(titled(QStringLiteral("a")), &placed)->title, QStringLiteral("c"));
    EXPECT_EQ(placed, at(two)) << "where the person was as the redo state was pushed";

    for (int i = 0; i <= UndoRedoManager::maxStackSize; ++i) {
        now = at(QUuid(i, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        manager.saveSnapshot(titled(QString::number(i)));
    }
    EXPECT_EQ(manager.popUndo(titled(QStringLiteral("last")), &placed)->title,
              QString::number(UndoRedoManager::maxStackSize));
    EXPECT_EQ(placed, at(QUuid(UndoRedoManager::maxStackSize, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)));
}

// Every change of what is stored is a step, and ends the redo history; only what no file holds
// (the dates, the sign of a zero) is none.
TEST_F(UndoRedoManagerTest, ASnapshotStoringTheSameAsTheTopChangesNeitherStack)
{
    const struct {
        const char* change;
        std::function<void(Presentation&)> apply;
        bool recorded;
    } cases[] = {
        {"modification date", [](Presentation& p) { p.modifiedAt = p.modifiedAt.addDays(1); }, false},
        {"negative zero height", [](Presentation& p) { firstImage(p).imageHeight = 0.0; }, false},
        {"text override colour", [](Presentation& p) { firstText(p).overrideColor = RGBColor{1, 0, 0}; }, true},
        {"slide override colour", [](Presentation& p) { test::slideAt(p, 0, 0, 1).overrideColor = RGBColor{0, 1, 0}; }, true},
        {"table header row", [](Presentation& p) { firstTable(p).hasHeaderRow = !firstTable(p).hasHeaderRow; }, true},
        {"table highlighted column", [](Presentation& p) { firstTable(p).highlightedColumns.insert(1); }, true},
        {"audience", [](Presentation& p) { p.audience.shortDescription = QStringLiteral("Engineers"); }, true},
        {"story block description", [](Presentation& p) { p.arc.sections[0].blocks[0].description = QStringLiteral("d"); }, true},
        {"theme margins", [](Presentation& p) { p.theme.contentMargins += 10; }, true},
        {"theme table colour", [](Presentation& p) { p.theme.tableStyle.borderColor.red = 1 - p.theme.tableStyle.borderColor.red; }, true},
        {"theme body size", [](Presentation& p) { p.theme.textStyles[BlockType::body].fontSize += 1; }, true},
        {"title", [](Presentation& p) { p.title = QStringLiteral("Other"); }, true},
        {"text content", [](Presentation& p) { firstText(p).content = QStringLiteral("Changed"); }, true},
        {"table cell", [](Presentation& p) { firstTable(p).updateCell(1, 1, QStringLiteral("x")); }, true},
        {"uses alt scheme", [](Presentation& p) { test::slideAt(p, 1, 0, 0).usesAltScheme = true; }, true},
        {"image height", [](Presentation& p) { firstImage(p).imageHeight = 301; }, true},
        {"main idea", [](Presentation& p) { p.arc.sections[1].blocks[0].mainIdea = QStringLiteral("m"); }, true},
        {"background", [](Presentation& p) { p.theme.backgroundColor.red = 0.5; }, true},
        // The same letters split differently between title and description.
        {"text boundary", [](Presentation& p) { p.title = QStringLiteral("a"); p.description = QStringLiteral("bc"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        UndoRedoManager fresh(clock);
        Presentation top = test::deck();
        top.title = QStringLiteral("ab");
        top.description = QStringLiteral("c");
        firstImage(top).imageHeight = -0.0;
        fresh.saveSnapshot(top);
        fresh.pushRedo(titled(QStringLiteral("redo")));

        Presentation next = top;
        c.apply(next);
        EXPECT_EQ(fresh.canRedo(next), !c.recorded);
        fresh.saveSnapshot(next);
        EXPECT_EQ(fresh.undoStack().size(), c.recorded ? 2 : 1);
        EXPECT_EQ(fresh.redoStack().size(), c.recorded ? 0 : 1);
    }
}

// Continuous edits are one step only while they change the one same field: a colour picked on
// one block and then on another, however soon, are two steps; typing on in one text is one.
TEST_F(UndoRedoManagerTest, OnlyEditsGoingOnInOneFieldAreOneStep)
{
    const auto secondText = [](Presentation& p) -> TextBlock& { return *test::slideAt(p, 0, 0, 1).blocks[0].textBlock(); };
    const struct {
        const char* edits;
        std::function<void(Presentation&)> first;
        std::function<void(Presentation&)> second;
        qsizetype steps;
    } cases[] = {
        {"typing on in one text", [](Presentation& p) { firstText(p).content += u'a'; },
         [](Presentation& p) { firstText(p).content += u'b'; }, 1},
        {"a colour dragged on over one block", [](Presentation& p) { firstText(p).overrideColor = RGBColor{1, 0, 0}; },
         [](Presentation& p) { firstText(p).overrideColor = RGBColor{0.9, 0, 0}; }, 1},
        {"typing on in one table cell", [](Presentation& p) { firstTable(p).updateCell(1, 1, QStringLiteral("a")); },
         [](Presentation& p) { firstTable(p).updateCell(1, 1, QStringLiteral("ab")); }, 1},
        {"colours of two blocks", [](Presentation& p) { firstText(p).overrideColor = RGBColor{1, 0, 0}; },
         [&](Presentation& p) { secondText(p).overrideColor = RGBColor{1, 1, 1}; }, 2},
        {"a block's colour, then its slide's", [](Presentation& p) { firstText(p).overrideColor = RGBColor{1, 0, 0}; },
         [](Presentation& p) { test::slideAt(p, 0, 0, 0).overrideColor = RGBColor{0, 0, 1}; }, 2},
        {"typing, then the colour of the same block", [](Presentation& p) { firstText(p).content += u'a'; },
         [](Presentation& p) { firstText(p).overrideColor = RGBColor{1, 0, 0}; }, 2},
        {"typing in two texts", [](Presentation& p) { firstText(p).content += u'a'; },
         [&](Presentation& p) { secondText(p).content += u'b'; }, 2},
        {"typing in two table cells", [](Presentation& p) { firstTable(p).updateCell(1, 1, QStringLiteral("a")); },
         [](Presentation& p) { firstTable(p).updateCell(2, 0, QStringLiteral("b")); }, 2},
        {"typing, then an alignment", [](Presentation& p) { firstText(p).content += u'a'; },
         [](Presentation& p) { firstText(p).contentAlignment = ContentAlignment::center; }, 2},
        {"a block added twice", [](Presentation& p) { test::slideAt(p, 0, 0, 1).blocks.append(test::textBlock(QStringLiteral("x"))); },
         [](Presentation& p) { test::slideAt(p, 0, 0, 1).blocks.append(test::textBlock(QStringLiteral("y"))); }, 2},
        {"two fields at once, then one of them", [&](Presentation& p) { firstText(p).content += u'a'; secondText(p).content += u'a'; },
         [](Presentation& p) { firstText(p).content += u'b'; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edits);
        UndoRedoManager fresh(clock);
        const Presentation start = test::deck();
        Presentation once = start;
        c.first(once);
        Presentation twice = once;
        c.second(twice);
        fresh.saveBurstSnapshot(start, once);
        clock.advance(100ms);
        fresh.saveBurstSnapshot(once, twice);
        clock.advance(5s);
        EXPECT_EQ(fresh.undoStack().size(), c.steps);
        EXPECT_TRUE(sameStoredContent(fresh.undoStack().first(), start));
        // Each step undoes one edit: the last goes back to where the second edit began.
        EXPECT_TRUE(sameStoredContent(*fresh.popUndo(twice), c.steps == 1 ? start : once));
    }

    // A write that changes nothing is no edit: it records nothing and keeps no burst going.
    const Presentation still = typing.reading(QStringLiteral("still"));
    manager.saveBurstSnapshot(still, still);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.isInBurst());
    typing.type(manager, QStringLiteral("A"), QStringLiteral("A+"));
    clock.advance(400ms);
    manager.saveBurstSnapshot(typing.reading(QStringLiteral("A+")), typing.reading(QStringLiteral("A+")));
    clock.advance(100ms);
    EXPECT_FALSE(manager.isInBurst());
}

// A recording after an undo ends the redo history only once the edit it was made for changes
// the presentation as a step would; an undo or a redo in between ends no history.
TEST_F(UndoRedoManagerTest, TheRedoHistoryEndsWithTheFirstChangeOfTheEditNotItsRecording)
{
    const Presentation before = titled(QStringLiteral("before"));
    const struct {
        const char* edit;
        std::function<void(UndoRedoManager&)> run;
        Presentation now;
        bool kept;
    } cases[] = {
        {"nothing changed", [&](UndoRedoManager& m) { m.saveSnapshot(before); }, before, true},
        {"the same recorded again", [&](UndoRedoManager& m) { m.saveSnapshot(before); m.saveSnapshot(before); }, before, true},
        {"only the dates changed",
         [&](UndoRedoManager& m) { m.saveSnapshot(before); },
         [&] { Presentation p = before; p.modifiedAt = p.modifiedAt.addDays(1); return p; }(), true},
        {"the title changed", [&](UndoRedoManager& m) { m.saveSnapshot(before); }, titled(QStringLiteral("after")), false},
        {"the next recording starts elsewhere",
         [&](UndoRedoManager& m) {
             m.saveSnapshot(before);
             m.saveSnapshot(titled(QStringLiteral("after")));
         },
         titled(QStringLiteral("after")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        UndoRedoManager fresh(clock);
        // Undone once: Redo would bring "redone" back.
        fresh.saveSnapshot(before);
        ASSERT_TRUE(fresh.popUndo(titled(QStringLiteral("redone"))));
        fresh.pushRedo(titled(QStringLiteral("redone")));

        c.run(fresh);
        EXPECT_EQ(fresh.canRedo(c.now), c.kept);
        const std::optional<Presentation> redone = fresh.popRedo(c.now);
        EXPECT_EQ(redone.has_value(), c.kept);
        if (redone) {
            EXPECT_EQ(redone->title, QStringLiteral("redone"));
        }
    }
}

TEST_F(UndoRedoManagerTest, ABurstIsOneStepHoldingTheStateFromBeforeItsFirstEdit)
{
    manager.saveSnapshot(typing.reading(QStringLiteral("older")));
    manager.pushRedo(typing.reading(QStringLiteral("redo")));
    // Recorded as the burst begins, ending the redo history like any recording.
    typing.type(manager, QStringLiteral("A"), QStringLiteral("A+"));
    EXPECT_EQ(texts(manager.undoStack()), (QStringList{QStringLiteral("older"), QStringLiteral("A")}));
    EXPECT_FALSE(manager.canRedo());
    clock.advance(200ms);
    typing.type(manager, QStringLiteral("B"), QStringLiteral("B+"));
    clock.advance(499ms);
    EXPECT_TRUE(manager.isInBurst()) << "each edit restarts the burst's interval";
    clock.advance(1ms);
    EXPECT_FALSE(manager.isInBurst());
    EXPECT_EQ(texts(manager.undoStack()), (QStringList{QStringLiteral("older"), QStringLiteral("A")}));

    // Once the interval has passed without an edit, the next edit begins a step of its own.
    typing.type(manager, QStringLiteral("C"), QStringLiteral("C+"));
    EXPECT_EQ(texts(manager.undoStack()), (QStringList{QStringLiteral("older"), QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(UndoRedoManagerTest, AnythingElseRecordedOrEndedInTheMiddleOfABurstEndsIt)
{
    const struct {
        const char* interruption;
        std::function<void(UndoRedoManager&)> apply;
        QStringList stack;
    } cases[] = {
        {"endBurst", [](UndoRedoManager& m) { m.endBurst(); }, {QStringLiteral("A"), QStringLiteral("C")}},
        {"another edit", [this](UndoRedoManager& m) { m.saveSnapshot(typing.reading(QStringLiteral("B"))); },
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"clearHistory", [](UndoRedoManager& m) { m.clearHistory(); }, {QStringLiteral("C")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interruption);
        UndoRedoManager fresh(clock);
        typing.type(fresh, QStringLiteral("A"), QStringLiteral("A+"));
        clock.advance(100ms);
        c.apply(fresh);
        EXPECT_FALSE(fresh.isInBurst());
        clock.advance(100ms);
        typing.type(fresh, QStringLiteral("C"), QStringLiteral("C+"));
        clock.advance(5s);
        EXPECT_EQ(texts(fresh.undoStack()), c.stack);
    }
    // Ending with no burst under way is harmless.
    manager.endBurst();
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(UndoRedoManagerTest, AHeldBurstLastsWhileAHoldLivesAndThenRunsOut)
{
    typing.type(manager, QStringLiteral("A"), QStringLiteral("A+"));
    UndoRedoManager::BurstHold first = manager.holdBurst();
    UndoRedoManager::BurstHold second = manager.holdBurst();
    UndoRedoManager::BurstHold copy = first;
    clock.advance(5s);
    typing.type(manager, QStringLiteral("B"), QStringLiteral("B+"));
    // Held, it takes in an edit of another field too (an image picked into its placeholder).
    Presentation coloured = typing.reading(QStringLiteral("B+"));
    firstText(coloured).overrideColor = RGBColor{1, 0, 0};
    manager.saveBurstSnapshot(typing.reading(QStringLiteral("B+")), coloured);
    clock.advance(5s);
    first.reset();
    second.reset();
    clock.advance(5s);
    EXPECT_TRUE(manager.isInBurst()) << "a copy of a hold still holds";
    copy.reset();
    clock.advance(499ms);
    EXPECT_TRUE(manager.isInBurst()) << "let go, it runs out as any burst does";
    clock.advance(1ms);
    EXPECT_FALSE(manager.isInBurst());
    typing.type(manager, QStringLiteral("C"), QStringLiteral("C+"));
    EXPECT_EQ(texts(manager.undoStack()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    // A hold without a burst under way holds nothing; ending a held burst ends it, and its
    // hold let go later starts nothing.
    UndoRedoManager idle(clock);
    EXPECT_FALSE(idle.holdBurst());
    EXPECT_FALSE(idle.isInBurst());
    typing.type(idle, QStringLiteral("D"), QStringLiteral("D+"));
    UndoRedoManager::BurstHold ended = idle.holdBurst();
    idle.endBurst();
    EXPECT_FALSE(idle.isInBurst());
    ended.reset();
    EXPECT_FALSE(idle.isInBurst());

    // A hold may outlive its history.
    auto gone = std::make_unique<UndoRedoManager>(clock);
    typing.type(*gone, QStringLiteral("E"), QStringLiteral("E+"));
    UndoRedoManager::BurstHold outliving = gone->holdBurst();
    gone.reset();
    outliving.reset();
}

TEST_F(UndoRedoManagerTest, ManagerReleasedInTheMiddleOfABurstLeavesNothingBehind)
{
    auto released = std::make_unique<UndoRedoManager>(clock);
    typing.type(*released, QStringLiteral("A"), QStringLiteral("A+"));
    released.reset();
    clock.advance(5s);
    SUCCEED();
}

// The application's own timer, once: a burst ends on the event loop.
TEST(UndoRedoManagerRealTimerTest, ABurstEndsOnTheEventLoop)
{
    UndoRedoManager manager;
    const Typing typing;
    typing.type(manager, QStringLiteral("A"), QStringLiteral("A+"));
    typing.type(manager, QStringLiteral("B"), QStringLiteral("B+"));
    EXPECT_EQ(texts(manager.undoStack()), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(manager.isInBurst());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.isInBurst(); }, 5000));
    typing.type(manager, QStringLiteral("C"), QStringLiteral("C+"));
    EXPECT_EQ(texts(manager.undoStack()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

// A hold counts for its own burst alone: let go after that burst ended, it neither keeps a later
// burst going nor lets go of that burst's own hold.
TEST_F(UndoRedoManagerTest, AHoldOfAnEndedBurstCountsForNoLaterBurst)
{
    typing.type(manager, QStringLiteral("A"), QStringLiteral("A+"));
    UndoRedoManager::BurstHold ended = manager.holdBurst();
    manager.endBurst();
    typing.type(manager, QStringLiteral("B"), QStringLiteral("B+"));
    UndoRedoManager::BurstHold held = manager.holdBurst();
    held.reset();
    clock.advance(500ms);
    EXPECT_FALSE(manager.isInBurst()) << "the ended burst's hold keeps the next one going";

    typing.type(manager, QStringLiteral("C"), QStringLiteral("C+"));
    held = manager.holdBurst();
    ended.reset();
    clock.advance(5s);
    EXPECT_TRUE(manager.isInBurst()) << "the ended burst's hold, let go, let go of the next one's";
    typing.type(manager, QStringLiteral("C2"), QStringLiteral("C2+"));
    held.reset();
    clock.advance(500ms);
    EXPECT_FALSE(manager.isInBurst());
    EXPECT_EQ(texts(manager.undoStack()), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}
