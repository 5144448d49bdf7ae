/*
 * Checks that undo, redo and saving agree on whether a presentation has anything left to save, by
 * driving a slides screen over a real file. open writes a presentation to a temporary folder,
 * loads it back, attaches the loaded document to the view model and builds the screen, so it comes
 * before the other helpers and may run again to start afresh. The helpers edit through bindings,
 * posted commands or the widgets themselves. Their results are measured against `filed`, which
 * follows each save. Undo grouping runs on a manual clock, while waits for panels, sheets and
 * timers use the real event loop.
 */
#include "slides/ImageBlockToolbar.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasToolbar.h"
#include "slides/SlideCanvasView.h"
#include "app/SheetManager.h"
#include "canvas/CropImageView.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/PackageLimits.h"
#include "document/PresentationDocument.h"
#include "editor/ArcViewModel.h"
#include "editor/ClipboardRecords.h"
#include "editor/PasteboardService.h"
#include "editor/UndoRedoManager.h"
#include "model/ContentBlockTransferable.h"
#include "model/StoredContent.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "support/Await.h"

#include "ToolbarFixtures.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// The slides-mode screen of one window over a presentation opened from its file, edited as the
// editor edits it: whatever an edit is, undone back to what the file holds, nothing is left to
// save, and redone, it is again.
class UndoBackToTheFileTest : public ToolbarTest {
protected:
    // Opens a file of two slides: a title, a body, a picture, a table and notes on the first, and
    // after them `more`.
    void open(const QList<ContentBlock>& more = {})
    {
        // A repeated open takes down the last round first: the window with its screen, then the
        // document that the screen was showing.
        window.reset();
        document.reset();
        // A new clock each time, so that time advanced in one case does not carry over into the
        // next.
        manualClock.emplace();
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        picture = quarters(ImagePickerService::tempImagesDirectory() + QStringLiteral("/harbour.png"));
        // The helpers and cases find blocks by position: 0 title, 1 body, 2 picture, 3 table, 4
        // notes. `more` comes after them, so it shifts none of these.
        QList<ContentBlock> blocks{textBlock(BlockType::h1, QStringLiteral("Title")),
                                   textBlock(BlockType::body, QStringLiteral("Body")), image(picture),
                                   table({{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("c"), QStringLiteral("d")}}),
                                   textBlock(BlockType::presenterNotes, QStringLiteral("Notes"))};
        start(blocks + more);
        // This is a copy: the second slide reaches the view model only through the file and the
        // document loaded from it. The cases that delete and reorder slides need it, as they use
        // allSlides()[1].
        Presentation presentation = presentationViewModel->presentation();
        presentation.arc.sections[0].blocks[0].slides.append(
            Slide(QUuid::createUuid(), {textBlock(BlockType::h1, QStringLiteral("Second"))}));
        url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk.ovrn")));
        OvrnFileManager::savePresentation(presentation, url);
        document = await(PresentationDocument::load(url));
        presentationViewModel->attachDocument(*document);
        filed = document->presentation();
        // Explicit saves and autosaves alike move the yardstick, so after a save in the middle of
        // a case, undo is expected to return to what that save wrote.
        QObject::connect(document.get(), &PresentationDocument::saved, [this] { filed = document->presentation(); });
        // Made without a parent; adding it to the layout hands it to the window, which deletes it.
        // The pointer is stale from window.reset() until the next open.
        screen = new SlideCanvasView(*presentationViewModel, sheets);
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window->show();
        QApplication::processEvents();
        // Stands in for the panel: it only keeps the completion, so insertImage decides when a
        // picture is chosen and what happens before that.
        screen->toolbar()->setImagePicker([this](QWidget*, ImagePickerService::PickCompletion completion) {
            this->completion = std::move(completion);
        });
    }

    void TearDown() override
    {
        // The base class resets the window too, but only after the document would be gone.
        // Resetting it here lets the screen go while its document still exists.
        window.reset();
        QApplication::processEvents();
        document.reset();
        ToolbarTest::TearDown();
    }

    // What the editor writes after each of its edits: the selected slide, changed by `change`.
    void edit(const std::function<void(Slide&)>& change)
    {
        // Works on a copy and writes it back once, so several changes made inside `change` reach
        // the presentation as a single edit.
        Slide slide = presentationViewModel->selectedSlideBinding().get();
        change(slide);
        presentationViewModel->selectedSlideBinding().set(slide);
    }
    QUuid blockAt(qsizetype index) const { return slide().blocks[index].id(); }
    void command(const QString& name)
    {
        // The document id in the notification names the presentation that the command is meant
        // for.
        NotificationCenter::shared().post(
            name, {{Notifications::documentIdKey, QVariant::fromValue(presentationViewModel->documentId())}});
        QApplication::processEvents();
    }
    // Typing in the title, as its field writes each key, soon one after another.
    void type(const QString& typed)
    {
        // The clock moves a fifth of the debounce interval after each letter, so no single pause
        // reaches the interval even when the whole does: the six characters of " typed" take 6/5
        // of it. The text is read back from the slide each time, so each letter builds on the last
        // write.
        for (const QChar letter : typed) {
            const QString text = slide().blocks[0].textBlock()->content + letter;
            edit([&](Slide& s) { model().updateTextContent(s, blockAt(0), text); });
            manualClock->advance(UndoRedoManager::debounceInterval / 5);
        }
    }
    // Insert > Image, a picture chosen in its panel (a copy of the harbour, or `chosen`, as the
    // panel copies it); `whileOpen` runs while the panel is open.
    void insertImage(const std::function<void()>& whileOpen = {}, const QUrl& chosen = {})
    {
        // Cleared first, or the wait below would be met by a completion left from an earlier
        // insertion.
        completion = {};
        command(Notifications::commandAddImageBlock);
        // A failed assertion here leaves only this helper; the caller has to look at
        // HasFatalFailure to stop as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(completion); }, 5000)) << "the panel opened";
        if (whileOpen)
            whileOpen();
        completion(chosen.isEmpty() ? ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(picture)) : chosen, nullptr);
    }
    // The autosave's timer running for a while, as it does while a person looks at a panel.
    void autosaveTicks()
    {
        // The interval is in seconds, so 0.001 asks for a tick each millisecond, and the 50 ms
        // wait leaves room for many.
        document->startAutoSaveTimer(0.001);
        QTest::qWait(50);
        // A save begun by a tick may still be running; waiting for it keeps `filed` from changing
        // later, in the middle of the checks.
        await(document->savesEnded());
        // A tick in days: none comes in the rest of the test.
        document->startAutoSaveTimer(86400);
    }
    void save() { await(document->save()); }
    void crop()
    {
        // Focusing the picture brings up its toolbar once events have run; the cast below fails if
        // another kind of toolbar is showing.
        model().focusBlock(blockAt(2), presentationViewModel.get());
        QApplication::processEvents();
        auto* toolbar = qobject_cast<ImageBlockToolbar*>(screen->toolbar()->toolbar());
        ASSERT_TRUE(toolbar);
        model().cropFocusedImage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->isImageCropperShown(); }, 5000));
        // The sheet loads its picture after it is shown, so turning and applying wait until
        // isLoading turns false.
        CropImageView* sheet = toolbar->cropSheet();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoading(); }, 10000));
        // The spy has to exist before the click. wait() only notices signals that arrive while it
        // waits, so the count also accepts one sent during the click itself.
        QSignalSpy applied(sheet, &CropImageView::changesApplied);
        sheet->rotateRight();
        sheet->doneButton()->click();
        ASSERT_TRUE(applied.wait(20000) || applied.count() == 1) << "the crop applied";
    }
    // The arc board's edits, written back through the arc's binding.
    void editArc(const std::function<void(QList<StorySection>&)>& change)
    {
        Arc arc = presentationViewModel->arcBinding().get();
        change(arc.sections);
        presentationViewModel->arcBinding().set(arc);
    }
    // The screen is built without the fixture's slideViewModel, so focus and pending insertions
    // have to go through the screen's own model.
    SlideViewModel& model() const { return screen->viewModel(); }
    // Whether the document holds just what its file holds: nothing to save.
    bool holdsItsFile() const { return !document->isDirty() && sameStoredContent(document->presentation(), filed); }

    QTemporaryDir folder;
    QString picture;
    QUrl url;
    // TearDown releases it between the window and the base fixture's own teardown.
    PresentationDocument::Pointer document;
    // What the file holds: as it was opened, then as each save wrote it.
    Presentation filed;
    // The screen is given this manager, yet the window that owns the screen is a base class member
    // and would outlive it. TearDown's window.reset() makes the screen go first.
    SheetManager sheets;
    SlideCanvasView* screen = nullptr;
    ImagePickerService::PickCompletion completion;
};

// Each case starts from a newly opened file, makes its edit, then undoes, redoes and undoes it
// again. A single undo must reach the file's content, so an edit made of several writes has to
// form one step. A save splits typing: with " ty" saved and "ped" typed after it, undo must give
// "Title ty", which the file holds, and not "Title".
TEST_F(UndoBackToTheFileTest, EveryEditUndoneBackToTheFileLeavesNothingToSaveAndRedoneLeavesItToSave)
{
    ArcViewModel arc;
    const struct {
        const char* edit;
        std::function<void()> apply;
    } cases[] = {
        {"Insert > Image", [&] { insertImage(); }},
        {"Insert > Image, the autosave ticking while its panel is open", [&] { insertImage([&] { autosaveTicks(); }); }},
        {"Insert > Text Block", [&] { command(Notifications::commandAddTextBlock); }},
        {"Insert > Notes Block", [&] { command(Notifications::commandAddNotesBlock); }},
        {"typing in a text", [&] { type(QStringLiteral(" typed")); }},
        {"typing, saved in the middle", [&] { type(QStringLiteral(" ty")); save(); type(QStringLiteral("ped")); }},
        {"typing, the autosave ticking in the middle",
         [&] { type(QStringLiteral(" ty")); autosaveTicks(); type(QStringLiteral("ped")); }},
        {"typing in the notes", [&] {
             edit([&](Slide& s) { model().updateTextContent(s, blockAt(4), QStringLiteral("Notes, more")); });
         }},
        {"a text's style", [&] { edit([&](Slide& s) { model().setTextBlockType(s, blockAt(1), BlockType::quote); }); }},
        {"a text's colour", [&] { edit([&](Slide& s) { model().updateTextColor(s, blockAt(0), rgb(10, 20, 30)); }); }},
        {"a block's alignment", [&] {
             model().focusBlock(blockAt(1), presentationViewModel.get());
             edit([&](Slide& s) { model().setFocusedBlockAlignment(s, ContentAlignment::trailing); });
         }},
        {"a block removed", [&] { edit([&](Slide& s) { model().removeBlock(s, blockAt(1)); }); }},
        {"a block moved", [&] {
             // Carries the title from place 0 towards place 3, past the body and the picture.
             const ContentBlockTransferable moved{blockAt(0), slide().id, 0, BlockType::h1};
             edit([&](Slide& s) { ASSERT_TRUE(model().moveBlock(moved, s, 3)); });
         }},
        {"a block copied and pasted", [&] {
             model().focusBlock(blockAt(1), presentationViewModel.get());
             screen->content()->copy();
             screen->content()->paste();
         }},
        {"a block cut", [&] {
             model().focusBlock(blockAt(1), presentationViewModel.get());
             screen->content()->cut();
         }},
        {"a table inserted", [&] { edit([&](Slide& s) { model().insertTable(s, 2, 2); }); }},
        {"a table cell typed", [&] { edit([&](Slide& s) { s.blocks[3].tableBlock()->updateCell(1, 0, QStringLiteral("cell")); }); }},
        {"a table row added", [&] { edit([&](Slide& s) { model().addTableRow(s, blockAt(3), 1, false); }); }},
        {"a table column added", [&] { edit([&](Slide& s) { model().addTableColumn(s, blockAt(3), 0, true); }); }},
        {"a table row removed", [&] { edit([&](Slide& s) { model().removeTableRow(s, blockAt(3), 1); }); }},
        {"a table column removed", [&] { edit([&](Slide& s) { model().removeTableColumn(s, blockAt(3), 0); }); }},
        {"a table's header row", [&] { edit([&](Slide& s) { model().setTableHeaderRow(s, blockAt(3), false); }); }},
        {"a picture's height", [&] { edit([&](Slide& s) { model().updateImageHeight(s, blockAt(2), 250); }); }},
        {"a picture's corners", [&] { edit([&](Slide& s) { model().updateImageCornerRadius(s, blockAt(2), 20); }); }},
        {"a picture turned by Crop & Rotate", [&] { crop(); }},
        {"a slide's colour", [&] { edit([&](Slide& s) { s.overrideColor = rgb(200, 100, 0); }); }},
        {"a slide's arrangement", [&] { edit([&](Slide& s) { s.contentArrangement = ContentArrangement::bottom; }); }},
        {"a slide's other scheme", [&] { edit([&](Slide& s) { s.usesAltScheme = true; }); }},
        {"a slide added", [&] { command(Notifications::commandAddSlide); }},
        {"a slide deleted", [&] { ASSERT_TRUE(presentationViewModel->deleteSlide(presentationViewModel->allSlides()[1].id)); }},
        {"slides reordered", [&] {
             const QList<Slide> slides = presentationViewModel->allSlides();
             ASSERT_TRUE(presentationViewModel->dropSlide(slides[1].id, slides[0].id));
         }},
        {"a slide duplicated by copy and paste", [&] {
             // Goes through the shared pasteboard, so the slide is written as a clipboard record
             // and read back before it is inserted.
             SlideClipboardData record;
             record.slides = {slide()};
             ASSERT_TRUE(PasteboardService::shared().copySlides(record));
             const std::optional<QList<Slide>> pasted = PasteboardService::shared().pasteSlides();
             ASSERT_TRUE(pasted);
             presentationViewModel->insertSlidesAfterSelected(*pasted);
         }},
        {"the Director's slides for a story block", [&] {
             presentationViewModel->replaceSlides(presentationViewModel->presentation().arc.sections[0].blocks[0].id,
                                                  {Slide(QUuid::createUuid(), {textBlock(BlockType::h1, QStringLiteral("New"))})});
         }},
        {"the theme", [&] {
             Theme theme = presentationViewModel->presentation().theme;
             theme.contentMargins += 10;
             theme.backgroundColor = rgb(1, 2, 3);
             presentationViewModel->updateTheme(theme);
         }},
        {"a section added to the arc", [&] { editArc([&](QList<StorySection>& s) { arc.addSection(s, StorySectionType::close); }); }},
        {"a section removed from the arc", [&] {
             // The file must hold the added section before it is removed. The clock moves ten
             // intervals on so that adding and removing do not merge into one undo step, and the
             // save makes the longer arc the state that undo has to restore.
             editArc([&](QList<StorySection>& s) { arc.addSection(s, StorySectionType::close); });
             manualClock->advance(10 * UndoRedoManager::debounceInterval);
             save();
             editArc([&](QList<StorySection>& s) { ASSERT_TRUE(arc.removeSection(s, s.last().id)); });
         }},
        {"a story block added to the arc", [&] {
             editArc([&](QList<StorySection>& s) { arc.addStoryBlock(s, s[0].id, PredefinedBlockType::allCases()[1]); });
         }},
        {"a story block's main idea typed", [&] {
             editArc([&](QList<StorySection>& s) {
                 arc.updateMainIdea(s, s[0].id, s[0].blocks[0].id, QStringLiteral("A new idea"));
             });
         }},
        {"a story block added from the library", [&] { presentationViewModel->addStoryBlock(PredefinedBlockType::allCases()[2]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        open();
        c.apply();
        // An ASSERT inside a case's lambda or a helper only returns from that function, so the
        // loop checks for it before judging a half-made edit.
        if (HasFatalFailure())
            return;
        // Each edit has ended, and a person looks at it before the undo.
        manualClock->advance(10 * UndoRedoManager::debounceInterval);
        QApplication::processEvents();
        ASSERT_TRUE(document->isDirty()) << "the edit is left to save";
        // Kept before the undo, as the content that redo must bring back.
        const Presentation edited = presentationViewModel->presentation();

        presentationViewModel->undo();
        EXPECT_TRUE(holdsItsFile()) << "undone back to what the file holds";
        presentationViewModel->redo();
        EXPECT_TRUE(document->isDirty()) << "redone";
        EXPECT_TRUE(sameStoredContent(document->presentation(), edited));
        // The second undo shows that redo left a usable step behind and that the document still
        // recognises its file's content.
        presentationViewModel->undo();
        EXPECT_TRUE(holdsItsFile()) << "undone again";
    }
}

// Insert > Image on a slide with room for the empty placeholder but not for the picture's name:
// the picture is refused, saying that the presentation is kept as it was, and so it is: no
// placeholder stays, nothing is left to save, and no undo step brings one back.
TEST_F(UndoBackToTheFileTest, InsertImageRefusedOnAFullSlideLeavesTheSlideAndTheFileAsTheyWere)
{
    open();
    const QUrl chosen = ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(picture));
    // Words below the shown grid of a table, never laid out: `words` characters of them.
    TableBlock base = table({{QStringLiteral("Head"), QStringLiteral("Head")}});
    // Blank rows fill the shown part of the table, so the words added by filler land in rows below
    // it.
    base.rows.append(QList<QList<TableCell>>(TableBlock::maxShownRows, QList<TableCell>(2)));
    const QList<TableCell> full{TableCell{QString(Presentation::maxTextLength, u'w')}, TableCell{}};
    // Splits the words into rows whose first cell holds at most maxTextLength characters. Twice
    // that length plus 5 gives two full rows and one of 5; an exact multiple, or zero, still ends
    // with a row of empty text.
    const auto filler = [&](qint64 words) {
        TableBlock filled = base;
        for (; words >= Presentation::maxTextLength; words -= Presentation::maxTextLength)
            filled.rows.append(full);
        filled.rows.append({TableCell{QString(qsizetype(words), u'w')}, TableCell{}});
        return ContentBlock(filled);
    };
    // Whether the first slide with that many words more, and Insert > Image's block after its
    // blocks (the placeholder, or the picture), can be saved.
    PackageGauge gauge;
    // Tries the insertion on a copy with a view model of its own, so measuring leaves the open
    // presentation and its undo steps alone.
    const auto fits = [&](qint64 words, bool withPicture) {
        Presentation presentation = presentationViewModel->presentation();
        Slide& first = presentation.arc.sections[0].blocks[0].slides[0];
        first.blocks.append(filler(words));
        SlideViewModel inserting;
        inserting.addContentBlock(first, BlockType::image, std::nullopt, false);
        if (withPicture)
            inserting.updateImagePath(first, *inserting.pendingImageBlockId(), chosen.toLocalFile());
        return !gauge.refusal(presentation);
    };
    qint64 room = 0;
    // Bisects with `room` as a count that fits and `past` as one that does not; both starting
    // values are assumed, not tried. If 5 were the most that fits below a `past` of 8, it would
    // try 4, 6 and 5, and stop with 5 and 6 side by side.
    for (qint64 past = PackageLimits::maximumRecordSize; past - room > 1;) {
        const qint64 words = (room + past) / 2;
        (fits(words, false) ? room : past) = words;
    }
    // Without this the test would prove nothing: the placeholder has to fit at `room` while the
    // picture's path does not, so that the refusal comes at the second write.
    ASSERT_FALSE(fits(room, true)) << "the picture's name takes the slide past what it may hold";

    open({filler(room)});
    const QList<ContentBlock> blocks = slide().blocks;
    // Attached after open, so that it counts only refusals from the insertion.
    QSignalSpy refusals(presentationViewModel.get(), &PresentationViewModel::editRefused);
    // Passes the same copy that was measured, because the length of its path decides whether the
    // slide still fits.
    insertImage({}, chosen);
    QApplication::processEvents();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.at(0).at(0).toString().endsWith(QStringLiteral("The presentation is kept as it was before it.")));
    EXPECT_TRUE(slide().blocks == blocks) << "the slide holds " << slide().blocks.size() << " blocks, not "
                                          << blocks.size();
    EXPECT_TRUE(holdsItsFile()) << "nothing to save";
    EXPECT_FALSE(presentationViewModel->canUndo()) << "no step brings the placeholder back";
}

} // namespace
