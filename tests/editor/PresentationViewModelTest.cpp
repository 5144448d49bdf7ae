/*
 * These tests drive a presentation view model together with its document, its undo history and a
 * clock moved by hand. An edit usually goes in through a binding: the test takes a copy of the
 * slide or arc, changes the copy and writes it back, and the model then records an undo state and
 * brings the document up to date. Changes that follow each other quickly form one burst, which
 * ends once the clock has moved far enough, so the `advance` calls decide where one undo step
 * stops and the next starts. Content is compared with `sameStoredContent`, while signal spies,
 * captured output lines and a notification observer show what was announced.
 */
#include "editor/PresentationViewModel.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "model/StoredContent.h"
#include "platform/Json.h"
#include "platform/NotificationCenter.h"
#include "support/CapturedOutput.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

// The tests that listen for undo and redo register under this name, so it has to match the one the
// model posts under. With a differing name the checks for zero notifications would still pass;
// only the tests that expect one would notice.
const QString undoRedoPerformed = QStringLiteral("app.ovrin.Ovrin.undoRedoPerformed");

// Gives the block itself, so a test can change its content, colour or alignment in place. It
// dereferences the result of `textBlock()` unchecked, so block 0 must exist and hold text. A
// non-const slide picks this overload.
TextBlock& textOf(Slide& slide)
{
    return *slide.blocks[0].textBlock();
}

// Chosen for const slides and for temporaries such as the result of a binding's `get()`, and gives
// only the text for use in comparisons. It has the same precondition on block 0 as the overload
// above.
QString textOf(const Slide& slide)
{
    return slide.blocks[0].textBlock()->content;
}

// Each test gets its own clock, document and model, all starting from the same deck. The order of
// the members matters: they are destroyed in reverse, so the model goes before the document and
// the clock it was given.
class ViewModelTest : public ::testing::Test {
protected:
    ViewModelTest()
    {
        // No autosave timers in these tests.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        // The interval has to be stored before this point, so that the document is created with
        // the setting already in place.
        document = std::make_unique<PresentationDocument>(start);
        model = std::make_unique<PresentationViewModel>(start, document.get(), clock);
    }

    // The selected slide with its first text block reading `text`, written through the binding.
    void typeIntoSelected(const QString& text)
    {
        Slide slide = model->selectedSlide();
        textOf(slide).content = text;
        model->selectedSlideBinding().set(slide);
    }

    QString selectedText() { return textOf(model->selectedSlideBinding().get()); }

    test::ScopedDefaults defaults;
    test::ManualClock clock;
    // Stays const as the reference state: tests compare against it to show that an undo came all
    // the way back, and take copies of it to build variants.
    const Presentation start = test::deck();
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> model;
};

} // namespace

// A document that was clean stays clean and one that was dirty stays dirty, so opening a view
// model neither causes a needless save nor hides a pending one.
TEST_F(ViewModelTest, NewViewModelLeavesTheDocumentAsItWasWithEmptyHistory)
{
    for (const bool dirty : {false, true}) {
        SCOPED_TRACE(dirty);
        PresentationDocument doc(start);
        doc.setDirty(dirty);
        // The spies are created after `setDirty`, so the change made while setting up the round is
        // not counted.
        QSignalSpy dirtySpy(&doc, &PresentationDocument::dirtyChanged);
        QSignalSpy contentSpy(&doc, &PresentationDocument::presentationChanged);
        PresentationViewModel fresh(start, &doc, clock);
        // An explicit sync straight after construction must find nothing to do, which means the
        // constructor already counts its presentation as synchronised.
        fresh.syncDocument();
        EXPECT_EQ(doc.isDirty(), dirty);
        EXPECT_EQ(dirtySpy.count(), 0);
        EXPECT_EQ(contentSpy.count(), 0);
        EXPECT_FALSE(fresh.undoManager().canUndo());
        EXPECT_FALSE(fresh.undoManager().canRedo());
        EXPECT_EQ(fresh.selectedSlideIndex(), 0);
        EXPECT_EQ(fresh.document(), &doc);
    }
}

// Each case changes one stored field somewhere else in the presentation, so a comparison that
// skipped that part would leave the document clean and fail under the name of the case.
TEST_F(ViewModelTest, EveryStoredChangeReachesTheDocumentAndMarksItDirty)
{
    const struct {
        const char* change;
        std::function<void(Presentation&)> apply;
    } cases[] = {
        {"table cell", [](Presentation& p) { test::slideAt(p, 0, 0, 0).blocks[2].tableBlock()->updateCell(1, 0, QStringLiteral("x")); }},
        {"text override colour", [](Presentation& p) { textOf(test::slideAt(p, 0, 0, 1)).overrideColor = RGBColor{1, 0, 0}; }},
        {"story block description", [](Presentation& p) { p.arc.sections[1].blocks[0].description = QStringLiteral("New"); }},
        {"theme margins", [](Presentation& p) { p.theme.contentMargins += 1; }},
        {"uses alt scheme", [](Presentation& p) { test::slideAt(p, 1, 0, 0).usesAltScheme = true; }},
        {"audience free text", [](Presentation& p) { p.audience.goalOrPain = QStringLiteral("Time"); }},
        // Canonically equal, but another text on disk.
        {"precomposed letter", [](Presentation& p) { p.title = QStringLiteral("Caf\u00e9"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Presentation base = start;
        // The title spells its last letter as e followed by the combining mark U+0301. The last
        // case replaces the pair with the single character U+00E9, which looks the same but
        // differs as a `QString`, and that has to count as a change.
        base.title = QStringLiteral("Cafe\u0301");
        PresentationDocument doc(base);
        PresentationViewModel fresh(base, &doc, clock);
        Presentation changed = base;
        c.apply(changed);
        fresh.setPresentation(changed);
        // After a plain assignment with `setPresentation` the sync is called by hand, whereas
        // writes through the bindings sync by themselves.
        fresh.syncDocument();
        EXPECT_TRUE(doc.isDirty());
        EXPECT_TRUE(sameStoredContent(doc.presentation(), changed));
        // Guards the check before it: if `sameStoredContent` overlooked the changed field, the
        // document would seem equal to `changed` even without having been updated.
        EXPECT_FALSE(sameStoredContent(doc.presentation(), base));
    }
}

// Both dates move, the modification date three days on and the creation date three days back.
// Neither counts as content for the sync, so the document is neither replaced nor marked.
TEST_F(ViewModelTest, ModificationDateAloneNeverSyncs)
{
    QSignalSpy contentSpy(document.get(), &PresentationDocument::presentationChanged);
    Presentation stamped = start;
    stamped.modifiedAt = stamped.modifiedAt.addDays(3);
    stamped.createdAt = stamped.createdAt.addDays(-3);
    model->setPresentation(stamped);
    model->syncDocument();
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(contentSpy.count(), 0);
}

TEST_F(ViewModelTest, SyncingADirtyDocumentReplacesItsPresentationWithoutAssigningTheFlag)
{
    // Set before the spy exists, so the count of zero covers only what the sync does. The new
    // content must still arrive, because a dirty flag that is already up is no reason to skip the
    // copy.
    document->setDirty(true);
    QSignalSpy dirtySpy(document.get(), &PresentationDocument::dirtyChanged);
    typeIntoSelected(QStringLiteral("Edited"));
    EXPECT_TRUE(sameStoredContent(document->presentation(), model->presentation()));
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(dirtySpy.count(), 0);
}

// The model does not own the document and must notice when it is destroyed: `document()` turns
// null, while edits, history and the record of the last synchronised state carry on.
TEST_F(ViewModelTest, WithTheDocumentReleasedSyncStillRecordsWhatItSaw)
{
    document.reset();
    EXPECT_EQ(model->document(), nullptr);
    typeIntoSelected(QStringLiteral("Seen"));
    EXPECT_TRUE(sameStoredContent(model->lastSynchronised(), model->presentation()));
    // Ends the burst, so that "Title" below starts a step of its own. The recorded states are then
    // "Title" and "Seen", and the undo further down lands on "Seen" rather than on the starting
    // text.
    clock.advance(1s);

    // A later change back to the first content is a change again.
    typeIntoSelected(QStringLiteral("Title"));
    // If the sync had stopped recording once the document was gone, this would still hold from the
    // start, so the check after "Seen" is needed to show that the record moved away and came back.
    EXPECT_TRUE(sameStoredContent(model->lastSynchronised(), start));

    // Undo and redo still restore and announce.
    clock.advance(1s);
    test::CapturedOutput output;
    model->undo();
    EXPECT_EQ(selectedText(), QStringLiteral("Seen"));
    EXPECT_TRUE(output.lines().contains(QStringLiteral("UNDO: Restored previous presentation state")));
}

// With both stacks empty a call must have no side effect at all: no notification, no output line,
// no assignment of the presentation and no dirty mark.
TEST_F(ViewModelTest, UndoAndRedoWithNothingToRestoreDoNothing)
{
    QObject observer;
    int posted = 0;
    NotificationCenter::shared().observe(undoRedoPerformed, &observer, [&](const QVariantMap&) { ++posted; });
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    test::CapturedOutput output;

    model->undo();
    model->redo();
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(output.lines().isEmpty());
    EXPECT_EQ(presentationSpy.count(), 0);
    EXPECT_FALSE(document->isDirty());
    EXPECT_FALSE(model->undoManager().canUndo());
    EXPECT_FALSE(model->undoManager().canRedo());
}

TEST_F(ViewModelTest, UndoAndRedoStepByStep)
{
    QObject observer;
    test::CapturedOutput output;
    QStringList linesAtNotification;
    NotificationCenter::shared().observe(undoRedoPerformed, &observer, [&](const QVariantMap& userInfo) {
        // For the editors of this document alone.
        EXPECT_EQ(userInfo, (QVariantMap{{QStringLiteral("documentId"), QVariant::fromValue(document->id())}}));
        linesAtNotification = output.lines();
    });

    // This records the starting state, and the typing that follows begins from that same state.
    // The two do not pile up as two entries, since one undo below leaves the undo stack empty.
    model->saveUndoSnapshot();
    typeIntoSelected(QStringLiteral("One"));
    const Presentation one = model->presentation();
    // Cleared so that the dirty flag after the undo can only come from the undo itself.
    document->setDirty(false);

    // The clock has not moved since the typing, so this undo arrives with the burst still open.
    // The unfinished text must not be lost: it becomes the newest redo entry.
    model->undo();
    EXPECT_EQ(selectedText(), QStringLiteral("Title"));
    EXPECT_TRUE(sameStoredContent(document->presentation(), start));
    EXPECT_TRUE(document->isDirty());
    EXPECT_FALSE(model->undoManager().canUndo());
    ASSERT_EQ(model->undoManager().redoStack().size(), 1);
    EXPECT_TRUE(sameStoredContent(model->undoManager().redoStack().last(), one));
    // The notification comes first, then the line.
    EXPECT_FALSE(linesAtNotification.contains(QStringLiteral("UNDO: Restored previous presentation state")));
    EXPECT_EQ(output.lines().last(), QStringLiteral("UNDO: Restored previous presentation state"));

    document->setDirty(false);
    model->redo();
    EXPECT_EQ(selectedText(), QStringLiteral("One"));
    EXPECT_TRUE(sameStoredContent(document->presentation(), one));
    EXPECT_TRUE(document->isDirty());
    // Redo puts the state it leaves back on the undo stack, so the pair can be repeated without
    // losing a step.
    EXPECT_EQ(model->undoManager().undoStack().size(), 1);
    EXPECT_FALSE(model->undoManager().canRedo());
    // The observer overwrote its copy when the redo was announced, so this looks at the lines
    // present at that later moment.
    EXPECT_FALSE(linesAtNotification.contains(QStringLiteral("REDO: Restored next presentation state")));
    EXPECT_EQ(output.lines().last(), QStringLiteral("REDO: Restored next presentation state"));
}

// A recorded state that stores what the screen shows (taken as the focus moved, or left by
// typing back to where a burst began) is no step: every Undo and Redo changes something.
TEST_F(ViewModelTest, AStateEqualToTheCurrentOneIsNoStep)
{
    QObject observer;
    int posted = 0;
    NotificationCenter::shared().observe(undoRedoPerformed, &observer, [&](const QVariantMap&) { ++posted; });
    QSignalSpy canUndoSpy(model.get(), &PresentationViewModel::canUndoChanged);

    // The recorded state equals the current one, so the model offers no undo, and calling `undo`
    // anyway neither posts a notification nor creates a redo entry.
    model->saveUndoSnapshot();
    EXPECT_FALSE(model->canUndo());
    model->undo();
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(model->canRedo());

    typeIntoSelected(QStringLiteral("Title edited"));
    EXPECT_TRUE(model->canUndo()) << "the change makes the recorded state a step";
    // One signal so far: the snapshot above left `canUndo` false and only the typing turned it
    // true.
    EXPECT_EQ(canUndoSpy.count(), 1);
    model->saveUndoSnapshot();
    // The stack now holds "Title" and "Title edited", while the screen shows "Title edited". The
    // undo has to pass over the equal top entry and go straight to "Title", posting once.
    EXPECT_EQ(model->undoManager().undoStack().size(), 2);
    model->undo();
    EXPECT_EQ(selectedText(), QStringLiteral("Title"));
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(model->canUndo());
    model->redo();
    EXPECT_EQ(selectedText(), QStringLiteral("Title edited"));
    EXPECT_FALSE(model->canRedo());
    model->undo();
    EXPECT_EQ(selectedText(), QStringLiteral("Title"));
    // The count is made up of undo, redo and undo. The first undo, which found nothing to restore,
    // and the entry that was passed over add nothing.
    EXPECT_EQ(posted, 3);

    // A burst typed back to where it began leaves nothing to undo.
    clock.advance(1s);
    // The second write brings back the text the burst began with, so the state recorded at its
    // start equals the current one and stops being a step, even though the burst has not ended.
    typeIntoSelected(QStringLiteral("Titlex"));
    EXPECT_TRUE(model->canUndo());
    typeIntoSelected(QStringLiteral("Title"));
    EXPECT_FALSE(model->canUndo());
}

// Undone down to no slide at all, what finds nothing to change records no edit that costs the
// redo history: a write of the slide the canvas stands in with, a focus moved (a snapshot), a
// slide added after a selection there is none of, a refused move. Redo then brings every step back.
TEST_F(ViewModelTest, EditsThatFindNothingToChangeKeepTheRedoHistory)
{
    Presentation emptied = start;
    for (StorySection& section : emptied.arc.sections)
        for (StoryBlock& block : section.blocks)
            block.slides.clear();
    // Replaces the deck with one that keeps its sections and blocks but has no slides, so that
    // undoing everything later leads back to an empty deck.
    model->setPresentation(emptied);
    ASSERT_TRUE(model->ensureDefaultSlide());
    typeIntoSelected(QStringLiteral("Kept"));
    // Each pause closes the step before it, so the typing and the added slide can be undone apart
    // from each other.
    clock.advance(1s);
    model->addSlideAfterSelected();
    clock.advance(1s);
    const Presentation edited = model->presentation();
    // The loop ends because every undo changes the content and uses up recorded states. That the
    // deck is empty afterwards shows that adding the default slide was itself undoable.
    while (model->canUndo())
        model->undo();
    ASSERT_TRUE(model->allSlides().isEmpty());
    ASSERT_TRUE(model->canRedo());

    const struct {
        const char* edit;
        std::function<void()> run;
    } edits[] = {
        {"a write of the stand-in slide", [&] { typeIntoSelected(QStringLiteral("Lost")); }},
        {"typing on into it after a pause", [&] { clock.advance(1s); typeIntoSelected(QStringLiteral("Lost again")); }},
        {"a snapshot as the focus moves", [&] { model->saveUndoSnapshot(); }},
        {"a slide added after no selection", [&] { model->addSlideAfterSelected(); }},
        {"a move of a slide that is not there", [&] { model->moveSlideToBlockStart(QUuid::createUuid()); }},
    };
    // The edits run one after another on the same model, so the second one really continues the
    // first, and whatever harm an earlier edit did to the history would show in the later rounds
    // too.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        e.run();
        EXPECT_TRUE(model->allSlides().isEmpty());
        EXPECT_TRUE(model->canRedo());
        // An edit that found nothing to change must not leave an undo step behind either.
        EXPECT_FALSE(model->canUndo());
    }

    while (model->canRedo())
        model->redo();
    // Comparing with the state saved before the undoing shows that the whole chain survived, not
    // just its newest entry.
    EXPECT_TRUE(sameStoredContent(model->presentation(), edited));

    // A real edit after an undo still ends the redo history.
    model->undo();
    ASSERT_TRUE(model->canRedo());
    typeIntoSelected(QStringLiteral("Changed"));
    EXPECT_FALSE(model->canRedo());
    EXPECT_TRUE(model->undoManager().redoStack().isEmpty());
}

// Undo, a click on another block, then a change of any kind the file stores: Redo is no longer
// offered and does nothing, since it would take that change back; the change is a step of its own.
TEST_F(ViewModelTest, AfterAnUndoAChangeOfAnyStoredKindEndsTheRedoHistory)
{
    // Turns a change of one slide into a function on any view model: copy the selected slide,
    // change it, write it back through the binding. `change` is captured by value because the
    // returned function outlives the parameter.
    const auto onSlide = [](std::function<void(Slide&)> change) {
        return [change](PresentationViewModel& m) {
            Slide slide = m.selectedSlide();
            change(slide);
            m.selectedSlideBinding().set(slide);
        };
    };
    // The same pattern for the theme, which is written with `updateTheme` instead of a binding.
    const auto onTheme = [](std::function<void(Theme&)> change) {
        return [change](PresentationViewModel& m) {
            Theme theme = m.presentation().theme;
            change(theme);
            m.updateTheme(theme);
        };
    };
    const struct {
        const char* change;
        std::function<void(PresentationViewModel&)> make;
    } cases[] = {
        {"the slide's background colour", onSlide([](Slide& s) { s.overrideColor = RGBColor{0.2, 0.4, 0.6}; })},
        {"a text colour", onSlide([](Slide& s) { textOf(s).overrideColor = RGBColor{1, 0, 0}; })},
        {"a table's header row", onSlide([](Slide& s) { s.blocks[2].tableBlock()->hasHeaderRow = false; })},
        {"a table's highlighted row", onSlide([](Slide& s) { s.blocks[2].tableBlock()->highlightedRows.insert(1); })},
        {"an image's corners", onSlide([](Slide& s) { s.blocks[1].imageBlock()->cornerRadius = 20; })},
        {"the text's alignment", onSlide([](Slide& s) { textOf(s).contentAlignment = ContentAlignment::center; })},
        {"the theme's body size", onTheme([](Theme& t) { t.textStyles[BlockType::body].fontSize += 2; })},
        {"the theme's table colours", onTheme([](Theme& t) { t.tableStyle.borderColor.green = 1 - t.tableStyle.borderColor.green; })},
        {"the theme's margins", onTheme([](Theme& t) { t.contentMargins += 8; })},
        {"a story block's description",
         [](PresentationViewModel& m) {
             Arc arc = m.arcBinding().get();
             arc.sections[0].blocks[0].description = QStringLiteral("Why it matters");
             m.arcBinding().set(arc);
         }},
        {"the audience",
         [](PresentationViewModel& m) {
             Presentation p = m.presentation();
             p.audience.shortDescription = QStringLiteral("Engineers");
             // The audience has no binding here, so it is assigned with the whole presentation,
             // and the sync is called by hand to let the model take note of the change.
             m.setPresentation(p);
             m.syncDocument();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A null document is allowed, so the history has to work from the model's own record of
        // changes. A new model for each case keeps the histories apart, although all of them share
        // the clock.
        PresentationViewModel fresh(start, nullptr, clock);
        Slide slide = fresh.selectedSlide();
        textOf(slide).content = QStringLiteral("Typed");
        fresh.selectedSlideBinding().set(slide);
        clock.advance(1s);
        // After this the starting text is back and "Typed" waits as the redo entry that the change
        // must put out of reach.
        fresh.undo();
        ASSERT_TRUE(fresh.canRedo());
        const Presentation undone = fresh.presentation();

        // A click on another block records the state as it is.
        fresh.saveUndoSnapshot();
        c.make(fresh);
        const Presentation changed = fresh.presentation();
        // Makes sure that the case changes stored content. Without this, a case whose edit came to
        // nothing would fail on the redo checks for a misleading reason.
        ASSERT_FALSE(sameStoredContent(changed, undone));
        EXPECT_FALSE(fresh.canRedo());
        EXPECT_FALSE(fresh.undoManager().canRedo(changed));
        // Called although no redo is offered, as a shortcut might do. If "Typed" were brought
        // back, the change just made would be lost.
        fresh.redo();
        EXPECT_TRUE(sameStoredContent(fresh.presentation(), changed));
        clock.advance(1s);
        // One undo must remove just the new change. Landing on anything other than `undone` would
        // mean that it had been merged with the earlier typing.
        fresh.undo();
        EXPECT_TRUE(sameStoredContent(fresh.presentation(), undone)) << "the change is a step of its own";
    }
}

// Red body text, then a white title, each picked as an action of its own: two steps, whether
// the person clicked the title in between or reached it at once.
TEST_F(ViewModelTest, ColoursPickedForTwoBlocksOneAfterTheOtherAreTwoSteps)
{
    Presentation twoTexts = start;
    // The new block goes in at index 1, directly after the title, so index 0 is the title and
    // index 1 the body in the helpers below.
    test::slideAt(twoTexts, 0, 0, 0).blocks.insert(1, test::textBlock(QStringLiteral("Body")));
    const struct {
        const char* between;
        std::chrono::milliseconds pause;
        // The second case is the strict one: 100ms is well within a typing burst, as 450ms pauses
        // still make one step elsewhere, and no click separates the picks. Only the fact that
        // another block changed can split them.
        bool click;
    } cases[] = {
        {"a click on the title", 2s, true},
        {"nothing, at once", 100ms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        PresentationViewModel fresh(twoTexts, nullptr, clock);
        const auto colour = [&](qsizetype block, RGBColor rgb) {
            Slide slide = fresh.selectedSlide();
            slide.blocks[block].textBlock()->overrideColor = rgb;
            fresh.selectedSlideBinding().set(slide);
        };
        const auto colours = [&] {
            // The pair gives the body's colour first and then the title's, in the order in which
            // they are picked.
            const Slide slide = fresh.selectedSlide();
            return std::pair{slide.blocks[1].textBlock()->overrideColor, slide.blocks[0].textBlock()->overrideColor};
        };
        colour(1, RGBColor{1, 0, 0});
        clock.advance(c.pause);
        if (c.click)
            fresh.saveUndoSnapshot();
        colour(0, RGBColor{1, 1, 1});
        clock.advance(1s);

        fresh.undo();
        // Only the white title is taken back. If the two picks had been merged, the red of the
        // body would be gone as well.
        EXPECT_EQ(colours(), std::pair(std::optional(RGBColor{1, 0, 0}), std::optional<RGBColor>()));
        fresh.undo();
        EXPECT_EQ(colours(), std::pair(std::optional<RGBColor>(), std::optional<RGBColor>()));
        EXPECT_FALSE(fresh.canUndo());
    }
}

TEST_F(ViewModelTest, UndoInTheMiddleOfABurstGoesBackToWhereTheBurstBegan)
{
    typeIntoSelected(QStringLiteral("One"));
    clock.advance(600ms);
    // The 600ms pause ended the first burst, and the single entry is the state with "Title".
    ASSERT_EQ(model->undoManager().undoStack().size(), 1);

    typeIntoSelected(QStringLiteral("Two"));
    clock.advance(200ms);
    // Just 200ms after "Two", so the burst is still open. The state recorded at its start is
    // "One", which is where the undo has to stop, instead of running on to "Title".
    model->undo();
    EXPECT_EQ(selectedText(), QStringLiteral("One"));
    // Time that passes after the undo must not let the interrupted burst end late and disturb the
    // redo entry that holds "Two".
    clock.advance(5s);
    model->redo();
    EXPECT_EQ(selectedText(), QStringLiteral("Two"));
    model->undo();
    model->undo();
    EXPECT_EQ(selectedText(), QStringLiteral("Title"));
    EXPECT_FALSE(model->undoManager().canUndo());
}

TEST_F(ViewModelTest, ATypingBurstIsOneUndoStepBackToWhereItBegan)
{
    // With 450ms pauses "abc" arrives 900ms after "a", longer than the quiet time that ends a
    // burst. It is still one step, so each letter has to restart that time.
    for (const auto burst : {std::chrono::milliseconds(0), 100ms, 450ms}) {
        SCOPED_TRACE(burst.count());
        Presentation empty = start;
        textOf(test::slideAt(empty, 0, 0, 0)).content.clear();
        PresentationViewModel fresh(empty, nullptr, clock);
        const auto type = [&](const QString& text) {
            Slide slide = fresh.selectedSlide();
            textOf(slide).content = text;
            fresh.selectedSlideBinding().set(slide);
        };
        for (const QString& text : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
            type(text);
            clock.advance(burst);
        }
        clock.advance(1s);
        ASSERT_EQ(fresh.undoManager().undoStack().size(), 1) << "one step for the burst";

        fresh.undo();
        // In Qt a null `QString` compares equal to an empty one, so this matches the cleared
        // content.
        EXPECT_EQ(textOf(fresh.selectedSlide()), QString());
        EXPECT_FALSE(fresh.undoManager().canUndo());
        fresh.redo();
        EXPECT_EQ(textOf(fresh.selectedSlide()), QStringLiteral("abc"));
        fresh.undo();
        EXPECT_EQ(textOf(fresh.selectedSlide()), QString());
    }
}

TEST_F(ViewModelTest, ABurstInterruptedByAnotherEditStillEndsInItsOwnStep)
{
    typeIntoSelected(QStringLiteral("T"));
    typeIntoSelected(QStringLiteral("Ty"));
    clock.advance(100ms);
    // Another kind of edit closes the typing step at "Ty", well before the pause would have done
    // so.
    model->addSlideAfterSelected();
    clock.advance(100ms);
    // Selects the first slide explicitly, so that "Typ" continues the text typed earlier whatever
    // is selected after the slide was added.
    model->setSelectedSlideIndex(0);
    typeIntoSelected(QStringLiteral("Typ"));
    clock.advance(1s);

    const QStringList texts{QStringLiteral("Ty"), QStringLiteral("Ty"), QStringLiteral("Title")};
    // From "Typ" with four slides, the first undo removes the later typing (Ty, 4), the second the
    // added slide (Ty, 3) and the third the first burst (Title, 3).
    const QList<qsizetype> slides{4, 3, 3};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        model->undo();
        // Reads the slide by its place in the arc and not through the selection, so the check does
        // not depend on which slide is selected after an undo.
        EXPECT_EQ(textOf(model->presentation().arc.sections[0].blocks[0].slides[0]), texts[i]);
        EXPECT_EQ(model->allSlides().size(), slides[i]);
    }
    EXPECT_FALSE(model->undoManager().canUndo());
    for (int i = 0; i < 3; ++i)
        model->redo();
    EXPECT_EQ(textOf(model->presentation().arc.sections[0].blocks[0].slides[0]), QStringLiteral("Typ"));
    EXPECT_EQ(model->allSlides().size(), 4);
}

TEST_F(ViewModelTest, SelectedSlideBindingReplacesRecordsAndSyncsWithoutStamping)
{
    test::CapturedOutput output;
    model->setSelectedSlideIndex(1);
    Slide slide = model->selectedSlideBinding().get();
    EXPECT_EQ(slide.id, start.arc.sections[0].blocks[0].slides[1].id);
    textOf(slide).content = QStringLiteral("Changed");
    slide.usesAltScheme = true;
    model->selectedSlideBinding().set(slide);

    // The whole output is compared, so the write must log exactly one line, carrying the id of the
    // slide written.
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("SLIDE UPDATED: ") + json::uuidText(slide.id)});
    EXPECT_TRUE(model->presentation().arc.sections[0].blocks[0].slides[1].usesAltScheme);
    // Unlike a write through the arc binding, a slide write leaves the modification date alone.
    EXPECT_EQ(model->presentation().modifiedAt, start.modifiedAt);
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(sameStoredContent(document->presentation(), model->presentation()));
    EXPECT_TRUE(model->undoManager().isInBurst());
    // The state before the edit is recorded as soon as the burst begins, with no need to wait for
    // its end.
    ASSERT_EQ(model->undoManager().undoStack().size(), 1);
    EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack().last(), start));
}

TEST_F(ViewModelTest, SelectedSlideBindingWithAnUnknownSlideChangesNothing)
{
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    test::CapturedOutput output;
    // The stray slide must not land on the selected place just because something is selected
    // there: a write that matches no slide in the deck is dropped without a signal, a log line or
    // a burst.
    model->selectedSlideBinding().set(test::textSlide(QStringLiteral("Stray")));
    EXPECT_EQ(presentationSpy.count(), 0);
    EXPECT_TRUE(output.lines().isEmpty());
    EXPECT_FALSE(document->isDirty());
    EXPECT_FALSE(model->undoManager().canUndo());
    EXPECT_FALSE(model->undoManager().isInBurst());
}

TEST_F(ViewModelTest, ArcBindingStampsRecordsAndSyncs)
{
    // Moves the clock away from its starting time, so the stamp can be told apart. It then stands
    // still, which allows an exact comparison with `clock.now()`.
    clock.advance(10s);
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    Arc arc = model->arcBinding().get();
    EXPECT_EQ(arc.sections.size(), 2);
    arc.sections.removeLast();
    model->arcBinding().set(arc);

    EXPECT_EQ(model->presentation().arc.sections.size(), 1);
    EXPECT_EQ(model->presentation().modifiedAt, clock.now());
    EXPECT_NE(model->presentation().modifiedAt, start.modifiedAt);
    // One signal means that the new arc and the new date are assigned together, so no listener
    // sees one without the other.
    EXPECT_EQ(presentationSpy.count(), 1);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->presentation().arc.sections.size(), 1);
    clock.advance(500ms);
    ASSERT_EQ(model->undoManager().undoStack().size(), 1);
    EXPECT_EQ(model->undoManager().undoStack().last().arc.sections.size(), 2);
}

TEST_F(ViewModelTest, ArcWriteOfTheSameContentChangesNothing)
{
    // Writes of the same content: a shared copy and a walked copy.
    const auto writeSame = [&] {
        Arc copy = model->arcBinding().get();
        model->arcBinding().set(copy);
        // `QList` shares its data between copies, so the first write could be recognised as equal
        // by its pointers alone. Detaching gives the second write its own memory with the same
        // content, which only a comparison by value finds equal.
        copy.sections.detach();
        copy.sections[0].blocks.detach();
        model->arcBinding().set(copy);
    };

    // Redo offered: an equal write keeps it.
    Arc edited = model->arcBinding().get();
    edited.sections.removeLast();
    model->arcBinding().set(edited);
    clock.advance(500ms);
    model->undo();
    ASSERT_TRUE(model->undoManager().canRedo());
    document->setDirty(false);
    // Taken after the undo, because it is the date that the equal writes must leave as it is.
    const QDateTime stamped = model->presentation().modifiedAt;
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    writeSame();
    EXPECT_EQ(presentationSpy.count(), 0);
    EXPECT_EQ(model->presentation().modifiedAt, stamped);
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(model->undoManager().canRedo());
    EXPECT_FALSE(model->undoManager().isInBurst()) << "no burst begun";

    // A burst under way ends when it was due, not later.
    typeIntoSelected(QStringLiteral("Typing"));
    clock.advance(400ms);
    writeSame();
    EXPECT_TRUE(model->undoManager().isInBurst());
    // Brings the time since the typing to 550ms, when the burst is over. Had the equal writes at
    // 400ms restarted the wait, only 150ms of it would have passed and the burst would still be
    // open.
    clock.advance(150ms);
    EXPECT_FALSE(model->undoManager().isInBurst());
}

TEST_F(ViewModelTest, ViewModelReleasedWithASnapshotPendingLeavesNothingBehind)
{
    typeIntoSelected(QStringLiteral("Pending"));
    const Binding<Slide> slide = model->selectedSlideBinding();
    const Binding<Arc> arc = model->arcBinding();
    // The burst from the typing is still open here. Moving the clock afterwards would run whatever
    // it had scheduled, which must not reach the destroyed model.
    model.reset();
    clock.advance(1s);
    // Bindings a view still holds read nothing and write nothing.
    document->setDirty(false);
    // Both bindings outlive the model, so each of their functions has to cope with its absence:
    // `get` still returns a value, and `set` ignores what it is handed.
    slide.set(slide.get());
    arc.set(arc.get());
    EXPECT_TRUE(arc.get().sections.isEmpty());
    EXPECT_FALSE(document->isDirty());
}

TEST_F(ViewModelTest, SelectedSlideFallsBackToTheFirstThenToANewSlide)
{
    const QList<Slide> slides = model->allSlides();
    ASSERT_EQ(slides.size(), 3);
    // Slides are numbered through the whole deck in the order of sections and blocks: the first
    // block of section 0 holds indexes 0 and 1, so index 2 is the first slide of section 1.
    EXPECT_EQ(slides[2].id, start.arc.sections[1].blocks[0].slides[0].id);

    model->setSelectedSlideIndex(2);
    EXPECT_EQ(model->selectedSlide().id, slides[2].id);
    // One index past the end and one negative: in both cases the first slide is returned, and
    // nothing is read out of range.
    for (const qsizetype outside : {qsizetype(7), qsizetype(-1)}) {
        model->setSelectedSlideIndex(outside);
        EXPECT_EQ(model->selectedSlide().id, slides[0].id);
    }

    Presentation bare = start;
    for (StorySection& section : bare.arc.sections) {
        for (StoryBlock& block : section.blocks)
            block.slides.clear();
    }
    model->setPresentation(bare);
    const Slide first = model->selectedSlide();
    const Slide second = model->selectedSlide();
    EXPECT_NE(first.id, second.id);
    ASSERT_EQ(first.blocks.size(), 2);
    EXPECT_EQ(first.blocks[0].textBlock()->content, QStringLiteral("Everything starts here"));
    EXPECT_FALSE(first.usesAltScheme);
    EXPECT_FALSE(first.overrideColor);
    EXPECT_TRUE(model->allSlides().isEmpty());
}

TEST_F(ViewModelTest, SelectSlideAndPreviousNextAtBothEnds)
{
    QSignalSpy indexSpy(model.get(), &PresentationViewModel::selectedSlideIndexChanged);
    model->selectSlide(start.arc.sections[1].blocks[0].slides[0].id);
    EXPECT_EQ(model->selectedSlideIndex(), 2);
    model->selectSlide(QUuid::createUuid());
    EXPECT_EQ(model->selectedSlideIndex(), 2);
    EXPECT_FALSE(model->selectNextSlide());
    EXPECT_TRUE(model->selectPreviousSlide());
    EXPECT_TRUE(model->selectPreviousSlide());
    EXPECT_FALSE(model->selectPreviousSlide());
    EXPECT_EQ(model->selectedSlideIndex(), 0);
    EXPECT_TRUE(model->selectNextSlide());
    EXPECT_EQ(model->selectedSlideIndex(), 1);
    // 2, 1, 0, 1: no signal for the refusals or the unknown id.
    EXPECT_EQ(indexSpy.count(), 4);

    // Moving on ends the burst: an edit on the next slide is a step of its own, however soon.
    typeIntoSelected(QStringLiteral("Quick"));
    EXPECT_TRUE(model->selectNextSlide());
    typeIntoSelected(QStringLiteral("Again"));
    // There is no slide to move to, but the call still ends the burst: the clock has not moved,
    // and `isInBurst` is false right after it.
    EXPECT_FALSE(model->selectNextSlide());
    EXPECT_FALSE(model->undoManager().isInBurst());
    // The entries are the start and the state with "Quick" on the second slide. "Again" is the
    // current state and therefore not on the stack.
    ASSERT_EQ(model->undoManager().undoStack().size(), 2);
    EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack().first(), start));
    EXPECT_EQ(textOf(model->undoManager().undoStack().last().arc.sections[0].blocks[0].slides[1]), QStringLiteral("Quick"));
}

TEST_F(ViewModelTest, FieldsAnnounceOnlyRealChangesButPresentationEveryAssignment)
{
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    QSignalSpy indexSpy(model.get(), &PresentationViewModel::selectedSlideIndexChanged);
    QSignalSpy overflowSpy(model.get(), &PresentationViewModel::selectedSlideHasOverflowChanged);
    QSignalSpy lastBlockSpy(model.get(), &PresentationViewModel::lastInteractedBlockIdChanged);
    QSignalSpy focusSpy(model.get(), &PresentationViewModel::focusedContentBlockIdChanged);
    QSignalSpy documentSpy(model.get(), &PresentationViewModel::documentChanged);
    const QUuid id = QUuid::createUuid();
    // The second round repeats the same values, so a setter that announces without comparing would
    // raise its count to two.
    for (int twice = 0; twice < 2; ++twice) {
        model->setPresentation(start);
        model->setSelectedSlideIndex(1);
        model->setSelectedSlideHasOverflow(true);
        model->setLastInteractedBlockId(id);
        model->setFocusedContentBlockId(id);
        model->attachDocument(*document);
    }
    // attachDocument assigns the presentation too, and the index back to 0 each round.
    EXPECT_EQ(presentationSpy.count(), 4);
    EXPECT_EQ(indexSpy.count(), 4);
    EXPECT_EQ(overflowSpy.count(), 1);
    EXPECT_EQ(lastBlockSpy.count(), 1);
    EXPECT_EQ(focusSpy.count(), 1);
    EXPECT_EQ(documentSpy.count(), 0);

    // Clearing the focus is a real change from `id`, so it is announced like any other.
    model->setFocusedContentBlockId(std::nullopt);
    EXPECT_EQ(focusSpy.count(), 2);
    PresentationDocument other(start);
    model->attachDocument(other);
    EXPECT_EQ(documentSpy.count(), 1);
}

TEST_F(ViewModelTest, AttachDocumentTakesItsPresentationWithAFreshHistory)
{
    model->saveUndoSnapshot();
    typeIntoSelected(QStringLiteral("Edited"));
    model->setSelectedSlideIndex(2);
    model->setSelectedSlideHasOverflow(true);
    const QUuid block = QUuid::createUuid();
    model->setLastInteractedBlockId(block);

    Presentation theirs = test::deck();
    PresentationDocument other(theirs);
    model->attachDocument(other);
    EXPECT_EQ(model->document(), &other);
    EXPECT_EQ(model->presentation().id, theirs.id);
    // Selection and history belong to the previous deck and start again, while the overflow flag
    // and the last block touched are left as they were.
    EXPECT_EQ(model->selectedSlideIndex(), 0);
    EXPECT_FALSE(model->undoManager().canUndo());
    EXPECT_FALSE(model->undoManager().canRedo());
    EXPECT_FALSE(other.isDirty());
    EXPECT_TRUE(model->selectedSlideHasOverflow());
    EXPECT_EQ(model->lastInteractedBlockId(), block);
    // The other document's typing leaves nothing in this history.
    clock.advance(1s);
    EXPECT_FALSE(model->undoManager().canUndo());
    // The model takes the attached document's presentation as already synchronised, so this sync
    // must not mark it dirty.
    model->syncDocument();
    EXPECT_FALSE(other.isDirty());
}

TEST_F(ViewModelTest, ResetHistoryEmptiesBothStacksAndTakesTheStateAsSynchronised)
{
    QSignalSpy canUndoSpy(model.get(), &PresentationViewModel::canUndoChanged);
    model->saveUndoSnapshot();
    typeIntoSelected(QStringLiteral("Edited"));
    model->undo();
    model->redo();
    EXPECT_TRUE(model->undoManager().canUndo());
    model->resetHistory();
    EXPECT_FALSE(model->undoManager().canUndo());
    EXPECT_FALSE(model->undoManager().canRedo());
    // The changes are: true with the typing, false with the undo, true with the redo and false
    // with the reset. The snapshot taken first announces nothing, since it equals the state on
    // screen.
    EXPECT_EQ(canUndoSpy.count(), 4);

    document->setDirty(false);
    // The edited text stays in the model after the reset. The sync finds no difference because
    // that state now counts as the last synchronised one.
    model->syncDocument();
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(sameStoredContent(model->lastSynchronised(), model->presentation()));
}
