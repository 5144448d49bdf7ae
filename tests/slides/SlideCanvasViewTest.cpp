#include "slides/DefaultToolbar.h"
#include "slides/ToolbarColorButton.h"
#include "slides/ToolbarDeleteButton.h"
#include "slides/ToolbarInsertButton.h"
#include "slides/DropZoneView.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasToolbar.h"
#include "slides/SlideCanvasView.h"
#include "slides/TableInsertButton.h"
#include "app/SheetManager.h"
#include "app/TipSheets.h"
#include "canvas/BaseCanvasView.h"
#include "canvas/BlockDrawing.h"
#include "canvas/ContentBlockRules.h"
#include "canvas/ContentBlockControlButton.h"
#include "canvas/ContentBlockView.h"
#include "canvas/CropImageView.h"
#include "document/ImagePickerService.h"
#include "document/PackageLimits.h"
#include "document/PackageRecords.h"
#include "render/SlideLayout.h"
#include "slides/ImageBlockToolbar.h"
#include "canvas/TableContentBlockDisplayView.h"
#include "canvas/TableContentBlockEditingView.h"
#include "canvas/TextContentBlockEditingView.h"
#include "ui/EnhancedTextField.h"
#include "editor/ClipboardRecords.h"
#include "editor/PasteboardService.h"
#include "model/ContentBlockTransferable.h"
#include "model/TransferType.h"
#include "platform/NotificationCenter.h"
#include "model/StoredContent.h"
#include "ui/CircleColorButton.h"
#include "ui/ExtendedColorPicker.h"
#include "ui/Popover.h"
#include "ui/DragRunner.h"
#include "ui/FieldNotice.h"
#include "ui/FocusIndicator.h"
#include "ui/Motion.h"
#include "ui/WidgetEffect.h"
#include "theme/Color.h"
#include "platform/Notifications.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"
#include "support/WindowInput.h"

#include "ToolbarFixtures.h"

#include <QPointer>
#include <QSignalSpy>
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>

using namespace ovrin;
using namespace ovrin::test;

namespace {

QByteArray clipboardBlocks()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(TransferType::contentBlock()) : QByteArray();
}

// The slides-mode screen of one window over the real view models.
class SlideCanvasViewTest : public ToolbarTest {
protected:
    void open(QList<ContentBlock> blocks, Theme theme = probeTheme(), std::optional<RGBColor> overrideColor = {},
              bool alternative = false)
    {
        start(std::move(blocks), std::move(theme), overrideColor, alternative);
        host.reset();
        screen = new SlideCanvasView(*presentationViewModel, sheets);
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window->show();
        QApplication::processEvents();
        QTest::qWait(50);
    }

    SlideCanvasContentView* content() const { return screen->content(); }
    SlideViewModel& model() const { return screen->viewModel(); }
    QUuid documentId() const { return presentationViewModel->documentId(); }
    void post(const QString& name, const QVariantMap& info) { NotificationCenter::shared().post(name, info); }
    QVariantMap own() const { return {{Notifications::documentIdKey, QVariant::fromValue(documentId())}}; }

    void clickBackground()
    {
        QWidget* area = content()->dropArea();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() - 5));
    }

    // The window in front, so its keys reach the focused widget as a person's do.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString textAt(qsizetype index) const { return slide().blocks[index].textBlock()->content; }
    // Puts the keys at the end of the text of the block at `index`, a table's first cell for a
    // table; gives the field that holds them.
    QTextEdit* typeAtEnd(qsizetype index)
    {
        const QUuid id = slide().blocks[index].id();
        model().focusBlock(id, presentationViewModel.get());
        QCoreApplication::processEvents();
        ContentBlockView* row = content()->row(id);
        if (!row)
            return nullptr;
        if (row->textEditor()) {
            row->textEditor()->startEditingAtEnd();
            return row->textEditor()->textField();
        }
        TableContentBlockEditingView* cells = row->tableEditor();
        if (!cells)
            return nullptr;
        cells->setFocusedCell(CellIdentifier{0, 0});
        QTextEdit* edit = cells->field({0, 0});
        if (edit)
            edit->moveCursor(QTextCursor::End);
        return edit;
    }
    // The window's own one-letter shortcuts (I and T), each press counted in `count`.
    void addLetterShortcuts(int& count)
    {
        for (const Qt::Key letter : {Qt::Key_I, Qt::Key_T}) {
            auto* action = new QAction(window.get());
            action->setShortcut(QKeySequence(letter));
            window->addAction(action);
            QObject::connect(action, &QAction::triggered, [&count] { ++count; });
        }
    }

    SheetManager sheets;
    SlideCanvasView* screen = nullptr;
};

TEST_F(SlideCanvasViewTest, RowsAreKeptByIdAcrossWrites)
{
    open({textBlock(BlockType::h1, "Title"), textBlock(BlockType::body, "Body")});
    const QUuid first = slide().blocks[0].id();
    ContentBlockView* row = content()->row(first);
    ASSERT_TRUE(row);
    Slide changed = slide();
    changed.blocks[0].textBlock()->content = QStringLiteral("Title!");
    presentationViewModel->selectedSlideBinding().set(changed);
    EXPECT_EQ(content()->row(first), row);
    EXPECT_EQ(row->contentBlock().textBlock()->content, "Title!");
    changed.blocks.removeFirst();
    presentationViewModel->selectedSlideBinding().set(changed);
    EXPECT_FALSE(content()->row(first));
    EXPECT_EQ(content()->slideLabel()->text(), "Slide 1");
    EXPECT_FALSE(content()->badge()->isVisible());
}

TEST_F(SlideCanvasViewTest, BackgroundClicks)
{
    // Empty slide: a click adds a focused body block, a second one takes it away again.
    open({});
    clickBackground();
    ASSERT_EQ(slide().blocks.size(), 1);
    EXPECT_EQ(slide().blocks[0].type(), BlockType::body);
    EXPECT_EQ(model().focusedContentBlockId(), slide().blocks[0].id());
    clickBackground();
    EXPECT_TRUE(slide().blocks.isEmpty());
    EXPECT_FALSE(model().focusedContentBlockId());

    // An empty trailing text block and nothing focused: it takes the focus.
    open({textBlock(BlockType::h1, "T"), textBlock(BlockType::body, "")});
    clickBackground();
    EXPECT_EQ(slide().blocks.size(), 2);
    EXPECT_EQ(model().focusedContentBlockId(), slide().blocks[1].id());

    // A focus with another block marked new: only the focus goes.
    open({textBlock(BlockType::h1, "T"), textBlock(BlockType::body, "")});
    model().focusBlock(slide().blocks[0].id());
    model().setNewlyCreatedBlockId(slide().blocks[0].id());
    clickBackground();
    EXPECT_EQ(slide().blocks.size(), 2);
    EXPECT_FALSE(model().focusedContentBlockId());
    EXPECT_FALSE(model().newlyCreatedBlockId());

    // A click on a row focuses its block.
    QTest::mouseClick(content()->row(slide().blocks[0].id()), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(model().focusedContentBlockId(), slide().blocks[0].id());
}

// One click on a block that is not being edited edits it from the point clicked on: the
// next keys land in it, also straight after another block.
TEST_F(SlideCanvasViewTest, OneClickOnATextBlockTakesTheKeysWhereItWasClicked)
{
    open({textBlock(BlockType::h1, "Title"), textBlock(BlockType::body, "Short")});
    activate();
    const QUuid title = slide().blocks[0].id();
    const QUuid body = slide().blocks[1].id();

    // To the right of a short line: at its end.
    ContentBlockView* row = content()->row(body);
    clickAt(row, QPoint(row->contentRect().right() - 10, row->contentRect().center().y()));
    EXPECT_EQ(model().focusedContentBlockId(), body);
    EXPECT_EQ(model().textFieldFocusedBlockId(), body);
    typeText(window.get(), QStringLiteral(" line"));
    EXPECT_EQ(textAt(1), QStringLiteral("Short line"));

    // Straight into another block, left of its text: at its start.
    row = content()->row(title);
    clickAt(row, QPoint(row->contentRect().left() + 4, row->contentRect().center().y()));
    EXPECT_EQ(model().textFieldFocusedBlockId(), title);
    typeText(window.get(), QStringLiteral("A "));
    EXPECT_EQ(textAt(0), QStringLiteral("A Title"));
    EXPECT_EQ(textAt(1), QStringLiteral("Short line"));

    // Escape leaves the block selected as a whole, holding the keys: Copy takes the block.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(model().focusedContentBlockId(), title);
    EXPECT_TRUE(model().isBlockFocusedButNotEditing());
    EXPECT_EQ(QApplication::focusWidget(), content()->row(title));
}

// A click on the empty canvas starts a text block that takes the keys within the click: keys
// that follow it before the event loop turns again (a person typing straight on while the
// window is still busy, as after a dialog) land in the block, and a letter among them is not
// taken for the window's shortcut ("I" for Insert Image).
TEST_F(SlideCanvasViewTest, AClickOnTheEmptyCanvasStartsABlockThatTakesTheKeysAtOnce)
{
    open({textBlock(BlockType::h1, "Title")});
    activate();
    int shortcuts = 0;
    auto* insertImage = new QAction(window.get());
    insertImage->setShortcut(QKeySequence(Qt::Key_I));
    window->addAction(insertImage);
    QObject::connect(insertImage, &QAction::triggered, [&] { ++shortcuts; });

    // The click and the first keys as the window takes them from one batch of input, with no
    // turn of the event loop between them.
    QWindow* handle = window->windowHandle();
    QWidget* area = content()->dropArea();
    const QPointF at = inWindow(area, QPoint(area->width() / 2, area->height() - 5));
    const QPointF global = window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
    for (const QChar letter : QStringLiteral("Words")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key(letter.toUpper().unicode()), Qt::NoModifier, letter);
        QCoreApplication::sendEvent(handle, &key);
    }
    ASSERT_EQ(slide().blocks.size(), 2);
    EXPECT_EQ(model().textFieldFocusedBlockId(), slide().blocks[1].id()) << "the new block has the keys";
    EXPECT_EQ(textAt(1), QStringLiteral("Words"));
    // And so do the keys after, the window's shortcuts offered each key first.
    typeText(window.get(), QStringLiteral(" i"));
    EXPECT_EQ(textAt(1), QStringLiteral("Words i"));
    EXPECT_EQ(shortcuts, 0);
}

// From the keyboard alone the canvas is three places, each ringed but the text: the canvas,
// a block, and its text. Return goes a step in, Escape a step out, up to the slides list; the
// arrows go from block to block, Tab from each block to its menu and on to the next block, and
// Escape in the toolbar gives the keys back to the block. While the text has the keys, letters
// the canvas takes for its own (I and T) are text.
TEST_F(SlideCanvasViewTest, TheKeysGoFromTheCanvasToABlockIntoItsTextAndBackOut)
{
    open({textBlock(BlockType::h1, "Title"), textBlock(BlockType::body, "Body"), table({{"H1", "H2"}, {"a", "b"}})});
    activate();
    int shortcuts = 0;
    addLetterShortcuts(shortcuts);
    int toList = 0;
    QObject::connect(content(), &SlideCanvasContentView::keysToSlidesList, window.get(), [&] { ++toList; });
    const QUuid title = slide().blocks[0].id();
    const QUuid body = slide().blocks[1].id();
    const QUuid grid = slide().blocks[2].id();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window->windowHandle(), key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };

    // Return on the slides list hands the keys to the canvas, ringed round the card.
    content()->takeKeys();
    ASSERT_EQ(QApplication::focusWidget(), content());
    EXPECT_EQ(FocusIndicator::ringedWidget(), content());
    EXPECT_FALSE(model().focusedContentBlockId());

    // Tab: the first block, selected and ringed; then its menu, then the next block.
    EXPECT_EQ(press(Qt::Key_Tab), content()->row(title));
    EXPECT_EQ(model().focusedContentBlockId(), title);
    EXPECT_EQ(FocusIndicator::ringedWidget(), content()->row(title));
    EXPECT_EQ(press(Qt::Key_Tab), static_cast<QWidget*>(content()->row(title)->controlButton()));
    EXPECT_EQ(press(Qt::Key_Tab), content()->row(body));
    EXPECT_EQ(model().focusedContentBlockId(), body);
    EXPECT_EQ(press(Qt::Key_Up), content()->row(title));
    EXPECT_EQ(press(Qt::Key_Down), content()->row(body));

    // Return: into the text, at its end; the letters are text.
    press(Qt::Key_Return);
    EXPECT_EQ(model().textFieldFocusedBlockId(), body);
    typeText(window.get(), QStringLiteral(" it"));
    EXPECT_EQ(textAt(1), QStringLiteral("Body it"));
    EXPECT_EQ(shortcuts, 0);
    // Tab from the text goes on to the block's menu.
    EXPECT_EQ(press(Qt::Key_Tab), static_cast<QWidget*>(content()->row(body)->controlButton()));
    EXPECT_EQ(press(Qt::Key_Backtab), content()->row(body));

    // Escape in the toolbar gives the keys back to the selected block.
    QWidget* tool = nullptr;
    for (QWidget* candidate : screen->toolbar()->findChildren<QAbstractButton*>())
        if (candidate->isVisible() && (candidate->focusPolicy() & Qt::TabFocus))
            tool = candidate;
    ASSERT_TRUE(tool);
    tool->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(Qt::Key_Escape), content()->row(body));
    EXPECT_EQ(FocusIndicator::ringedWidget(), content()->row(body));

    // A table: Return takes its first cell with the caret at the end of its text, Escape there
    // comes back to the block.
    EXPECT_EQ(press(Qt::Key_Down), content()->row(grid));
    press(Qt::Key_Return);
    TableContentBlockEditingView* cells = content()->row(grid)->tableEditor();
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->focusedCell(), (CellIdentifier{0, 0}));
    ASSERT_TRUE(cells->field({0, 0}));
    EXPECT_EQ(cells->field({0, 0})->textCursor().position(), 2) << "at the end of \"H1\"";
    EXPECT_EQ(press(Qt::Key_Escape), content()->row(grid));

    // Escape: from the block to the canvas, the block let go of; then to the slides list.
    EXPECT_EQ(press(Qt::Key_Escape), content());
    EXPECT_FALSE(model().focusedContentBlockId());
    EXPECT_EQ(toList, 0);
    press(Qt::Key_Escape);
    EXPECT_EQ(toList, 1);

    // From the canvas, Up takes the last block and Down the first; Delete deletes a block and
    // the one before it takes the keys when none follows.
    content()->setFocus(Qt::ShortcutFocusReason);
    EXPECT_EQ(press(Qt::Key_Up), content()->row(grid));
    press(Qt::Key_Delete);
    ASSERT_EQ(slide().blocks.size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), content()->row(body));
    EXPECT_EQ(model().focusedContentBlockId(), body);
    EXPECT_EQ(shortcuts, 0);
}

// Shift+Tab goes back through exactly the stops Tab went through, each block's menu among
// them: the menu of a block Shift+Tab reaches first selects its block.
TEST_F(SlideCanvasViewTest, ShiftTabGoesBackThroughTheStopsTabWentThrough)
{
    open({textBlock(BlockType::h1, "Title"), textBlock(BlockType::body, "Body"), textBlock(BlockType::body, "End")});
    activate();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window->windowHandle(), key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    content()->setFocus(Qt::ShortcutFocusReason);
    QList<QWidget*> forward{content()};
    for (int stop = 0; stop < 6; ++stop)
        forward << press(Qt::Key_Tab);
    ASSERT_EQ(forward[2], static_cast<QWidget*>(content()->row(slide().blocks[0].id())->controlButton()));
    QList<QWidget*> back{forward.last()};
    for (int stop = 0; stop < 6; ++stop)
        back << press(Qt::Key_Backtab);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, forward);
    // On its way back, a block's menu selected its block.
    press(Qt::Key_Tab);
    EXPECT_EQ(press(Qt::Key_Tab), static_cast<QWidget*>(content()->row(slide().blocks[0].id())->controlButton()));
    EXPECT_EQ(press(Qt::Key_Tab), content()->row(slide().blocks[1].id()));
    EXPECT_EQ(model().focusedContentBlockId(), slide().blocks[1].id());
    EXPECT_EQ(press(Qt::Key_Backtab), static_cast<QWidget*>(content()->row(slide().blocks[0].id())->controlButton()));
    EXPECT_EQ(model().focusedContentBlockId(), slide().blocks[0].id());
}

// Ctrl+Shift+N from a block, then Ctrl+Z: the new slide goes, and the slide the person was on
// is shown again with the keys on the block they were on, not on the slide that now fills the
// new one's place; Ctrl+Shift+Z brings the new slide back.
TEST_F(SlideCanvasViewTest, UndoingANewSlideGivesTheKeysBackToTheBlockTheyWereOn)
{
    open({textBlock(BlockType::h1, "First"), textBlock(BlockType::body, "Body one")});
    const QUuid first = slide().id;
    const QUuid body = slide().blocks[1].id();
    presentationViewModel->addSlideAfterSelected(Slide(QUuid::createUuid(), {textBlock(BlockType::h1, "Second")}));
    presentationViewModel->selectSlide(first);
    activate();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window->windowHandle(), key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    content()->takeKeys();
    press(Qt::Key_Down);
    ASSERT_EQ(press(Qt::Key_Down), content()->row(body));

    post(Notifications::commandAddSlide, own());
    QCoreApplication::processEvents();
    ASSERT_EQ(presentationViewModel->allSlides().size(), 3);
    const QUuid added = slide().id;
    ASSERT_EQ(presentationViewModel->selectedSlideIndex(), 1);

    presentationViewModel->undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(slide().id, first);
    EXPECT_EQ(content()->slideLabel()->text(), "Slide 1");
    EXPECT_EQ(QApplication::focusWidget(), content()->row(body));
    EXPECT_EQ(model().focusedContentBlockId(), body);
    EXPECT_TRUE(presentationViewModel->canRedo()) << "the keys moving back recorded no step";

    presentationViewModel->redo();
    QCoreApplication::processEvents();
    EXPECT_EQ(slide().id, added);
    EXPECT_TRUE(content()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == content());

    // The same from a table just inserted, which no key selected: Escape from its first cell.
    presentationViewModel->selectSlide(first);
    QCoreApplication::processEvents();
    Slide withTable = slide();
    model().insertTable(withTable, 2, 2);
    presentationViewModel->selectedSlideBinding().set(withTable);
    const QUuid grid = slide().blocks.last().id();
    QCoreApplication::processEvents();
    content()->row(grid)->setFocus(Qt::ShortcutFocusReason);
    post(Notifications::commandAddSlide, own());
    QCoreApplication::processEvents();
    ASSERT_NE(slide().id, first);
    presentationViewModel->undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(slide().id, first);
    EXPECT_EQ(QApplication::focusWidget(), content()->row(grid));
}

// Ctrl+Z or Ctrl+Shift+Z typed in a table's cell leaves the keys in that cell, as in a main idea,
// not on the table's block (where the next letter would start again in the first cell): the next
// letter lands where the undone or redone typing was.
TEST_F(SlideCanvasViewTest, AfterAnUndoOrRedoInACellTheNextLetterLandsThere)
{
    open({table({{"Alpha", "Gamma"}, {"Beta", "Delta"}})});
    const QUuid grid = slide().blocks[0].id();
    for (const QKeySequence::StandardKey key : {QKeySequence::Undo, QKeySequence::Redo}) {
        auto* action = new QAction(window.get());
        action->setShortcuts(key);
        window->addAction(action);
        QObject::connect(action, &QAction::triggered, presentationViewModel.get(),
                         key == QKeySequence::Undo ? &PresentationViewModel::undo : &PresentationViewModel::redo);
    }
    activate();
    content()->takeKeys();
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    TableContentBlockEditingView* cells = content()->row(grid)->tableEditor();
    ASSERT_TRUE(cells);
    cells->setFocusedCell(CellIdentifier{1, 1});
    QTextEdit* cell = cells->field({1, 1});
    ASSERT_TRUE(cell && cell->hasFocus());
    QTextCursor caret = cell->textCursor();
    caret.setPosition(2);
    cell->setTextCursor(caret);
    typeText(window.get(), QStringLiteral("two"));
    ASSERT_EQ(cells->cellText({1, 1}), QStringLiteral("Detwolta"));
    const auto burstEnded = [&] {
        return QTest::qWaitFor([&] { return !presentationViewModel->undoManager().isInBurst(); }, 10000);
    };
    ASSERT_TRUE(burstEnded());

    const struct {
        Qt::KeyboardModifiers modifiers;
        const char* letter;
        const char* reads;
    } steps[] = {
        {Qt::ControlModifier, "q", "Deqlta"},
        {Qt::ControlModifier, "", "Delta"},
        {Qt::ControlModifier | Qt::ShiftModifier, "x", "Deqxlta"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "Z with " << int(step.modifiers) << ", then \"" << step.letter << "\"");
        QTest::keyClick(window->windowHandle(), Qt::Key_Z, step.modifiers);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(cells->field({1, 1}))) << "the keys stay in the cell";
        typeText(window.get(), QString::fromLatin1(step.letter));
        EXPECT_EQ(cells->cellText({1, 1}), QString::fromLatin1(step.reads));
        EXPECT_EQ(cells->cellText({0, 0}), QStringLiteral("Alpha")) << "nothing typed into the first cell";
        ASSERT_TRUE(burstEnded());
    }
}

// An image's Crop is in its block's menu, a stop from the block: Tab, Space, then Crop.
TEST_F(SlideCanvasViewTest, AnImagesCropIsInItsBlocksMenu)
{
    const QString path = quarters(ImagePickerService::tempImagesDirectory() + QStringLiteral("/menu-crop.png"));
    open({textBlock(BlockType::h1, "Title"), image(path)});
    activate();
    const QUuid picture = slide().blocks[1].id();
    content()->row(picture)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(model().focusedContentBlockId(), picture);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ContentBlockControlButton* menuButton = content()->row(picture)->controlButton();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(menuButton));
    QTest::keyClick(menuButton, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuButton->showMenu(); }, 5000));
    auto* crop = menuButton->menu()->content()->findChild<QAbstractButton*>(QStringLiteral("cropButton"));
    ASSERT_TRUE(crop);
    EXPECT_TRUE(crop->isVisible() && crop->isEnabled());
    crop->click();
    auto* toolbar = qobject_cast<ImageBlockToolbar*>(screen->toolbar()->toolbar());
    ASSERT_TRUE(toolbar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->isImageCropperShown(); }, 5000));
    EXPECT_FALSE(menuButton->showMenu());
    CropImageView* sheet = toolbar->cropSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoading(); }, 5000));
    sheet->cancelButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar->isImageCropperShown(); }, 10000));

    // A text block's menu has no Crop.
    content()->row(slide().blocks[0].id())->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ContentBlockControlButton* textMenu = content()->row(slide().blocks[0].id())->controlButton();
    textMenu->setShowMenu(true);
    EXPECT_FALSE(textMenu->menu()->content()->findChild<QAbstractButton*>(QStringLiteral("cropButton")));
    textMenu->setShowMenu(false);
}

// A character typed on a block the keys selected enters its text at the end and is typed
// there, a table's in its first cell; no letter is taken for the window's shortcuts (T, I),
// not even on an image, which has no text.
TEST_F(SlideCanvasViewTest, ACharacterTypedOnASelectedBlockIsTypedIntoIt)
{
    open({textBlock(BlockType::body, ""), table({{"H1", "H2"}, {"a", "b"}}), image(QString())});
    activate();
    int shortcuts = 0;
    addLetterShortcuts(shortcuts);
    const QUuid text = slide().blocks[0].id();
    const QUuid grid = slide().blocks[1].id();
    const QUuid picture = slide().blocks[2].id();
    // From the canvas, Down to the block.
    const auto select = [&](const QUuid& id) {
        content()->takeKeys();
        const Slide shown = slide();
        qsizetype index = 0;
        while (index < shown.blocks.size() && shown.blocks[index].id() != id)
            ++index;
        for (qsizetype step = 0; step <= index; ++step)
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        QCoreApplication::processEvents();
        return QApplication::focusWidget() == content()->row(id) && !model().textFieldFocusedBlockId();
    };

    ASSERT_TRUE(select(text));
    typeText(window.get(), QStringLiteral("the idea"));
    EXPECT_EQ(textAt(0), QStringLiteral("the idea"));
    EXPECT_EQ(slide().blocks.size(), 3) << "no block added";
    EXPECT_EQ(model().textFieldFocusedBlockId(), text);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), content()->row(text));
    typeText(window.get(), QStringLiteral("!"));
    EXPECT_EQ(textAt(0), QStringLiteral("the idea!")) << "at the end";

    ASSERT_TRUE(select(grid));
    typeText(window.get(), QStringLiteral("it works"));
    EXPECT_EQ(slide().blocks[1].tableBlock()->rows[0][0].content, QStringLiteral("H1it works"));

    ASSERT_TRUE(select(picture));
    typeText(window.get(), QStringLiteral("it"));
    EXPECT_EQ(QApplication::focusWidget(), content()->row(picture));
    EXPECT_EQ(slide().blocks.size(), 3);
    EXPECT_EQ(shortcuts, 0);
}

// The table picker by the keys: Escape closes it and inserts nothing; the arrows pick a size,
// Return inserts it, and the new table's first cell takes the keys with its text (the header's
// default name) selected, so what is typed replaces it.
TEST_F(SlideCanvasViewTest, ATableInsertedByTheKeysTakesTheKeysInItsFirstCell)
{
    open({textBlock(BlockType::body, "Body")});
    activate();
    // The table's own toolbar takes the slide's place once the table is in, and the button goes.
    const QPointer<TableInsertButton> insert = screen->toolbar()->findChild<TableInsertButton*>();
    ASSERT_TRUE(insert);
    const auto openPicker = [&] {
        insert->setSizePickerShown(true);
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == insert->picker(); }, 5000);
    };
    const auto press = [&](Qt::Key key) { QTest::keyClick(insert->popover()->windowHandle(), key); };

    ASSERT_TRUE(openPicker()) << "the picker holds the keys";
    press(Qt::Key_Escape);
    EXPECT_FALSE(insert->isSizePickerShown());
    EXPECT_EQ(slide().blocks.size(), 1);

    activate();
    ASSERT_TRUE(openPicker());
    press(Qt::Key_Left);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    EXPECT_TRUE(!insert || !insert->isSizePickerShown());
    const Slide inserted = slide();
    ASSERT_EQ(inserted.blocks.size(), 2);
    const TableBlock* table = inserted.blocks[1].tableBlock();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.size(), 2);
    EXPECT_EQ(table->columnCount, 2);
    activate();
    TableContentBlockEditingView* cells = content()->row(table->id)->tableEditor();
    ASSERT_TRUE(cells);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(cells->field({0, 0})));
    typeText(window.get(), QStringLiteral("Plan"));
    EXPECT_EQ(cells->cellText({0, 0}), QStringLiteral("Plan"));
}

// On an empty slide Return on the canvas starts a text block that takes the keys.
TEST_F(SlideCanvasViewTest, ReturnOnAnEmptyCanvasStartsABlock)
{
    open({});
    activate();
    content()->takeKeys();
    ASSERT_EQ(QApplication::focusWidget(), content());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(slide().blocks.size(), 1);
    EXPECT_EQ(model().textFieldFocusedBlockId(), slide().blocks[0].id());
    typeText(window.get(), QStringLiteral("Hello"));
    EXPECT_EQ(textAt(0), QStringLiteral("Hello"));
}

// Every step undone down to no slide at all: the card stands in for none. It says so, shows
// no block, and nothing a person does there (keys, clicks, the insert commands, a paste)
// changes anything or costs the redo history that brings the slides back.
TEST_F(SlideCanvasViewTest, WithEveryStepUndoneTheCardStandsInForNoSlideAndTakesNothing)
{
    open({});
    Presentation emptied = presentationViewModel->presentation();
    emptied.arc.sections[0].blocks[0].slides.clear();
    presentationViewModel->setPresentation(emptied);
    ASSERT_TRUE(presentationViewModel->ensureDefaultSlide());
    Slide typed = slide();
    typed.blocks[0] = textBlock(BlockType::h1, QStringLiteral("Kept"));
    presentationViewModel->selectedSlideBinding().set(typed);
    presentationViewModel->addSlideAfterSelected();
    ASSERT_EQ(presentationViewModel->allSlides().size(), 2);
    ASSERT_EQ(presentationViewModel->selectedSlideIndex(), 1);
    int undos = 0;
    while (presentationViewModel->canUndo()) {
        presentationViewModel->undo();
        ++undos;
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(presentationViewModel->allSlides().isEmpty());
    ASSERT_TRUE(presentationViewModel->canRedo());

    const auto expectStandIn = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(presentationViewModel->allSlides().isEmpty());
        EXPECT_TRUE(presentationViewModel->canRedo()) << "the redo history kept";
        EXPECT_EQ(content()->slideLabel()->text(), QStringLiteral("No slides"));
        EXPECT_TRUE(content()->findChildren<ContentBlockView*>().isEmpty());
        EXPECT_FALSE(model().isShowingImagePicker());
        EXPECT_FALSE(model().pendingImageBlockId());
        auto* toolbar = qobject_cast<DefaultToolbar*>(screen->toolbar()->toolbar());
        ASSERT_NE(toolbar, nullptr);
        for (QWidget* control : {static_cast<QWidget*>(toolbar->insertToggle()), static_cast<QWidget*>(toolbar->imageButton()),
                                 static_cast<QWidget*>(toolbar->colorButton()),
                                 static_cast<QWidget*>(toolbar->deleteSlideButton())})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_TRUE(toolbar->arcButton()->isEnabled());
    };
    expectStandIn("undone");

    activate();
    content()->takeKeys();
    ASSERT_EQ(QApplication::focusWidget(), content());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    typeText(window.get(), QStringLiteral("Lost"));
    expectStandIn("typed on");
    clickBackground();
    typeText(window.get(), QStringLiteral("Lost"));
    expectStandIn("clicked and typed on");
    for (const QString& command : {Notifications::commandAddTextBlock, Notifications::commandAddNotesBlock,
                                   Notifications::commandAddImageBlock})
        post(command, own());
    QApplication::processEvents();
    expectStandIn("inserting");
    ASSERT_TRUE(PasteboardService::shared().copyContentBlocks(
        ContentBlockClipboardData::of({textBlock(BlockType::body, QStringLiteral("Lost"))}, QUuid::createUuid())));
    content()->paste();
    expectStandIn("pasting");

    // Redo brings every step back, the typing with it.
    int redos = 0;
    while (presentationViewModel->canRedo()) {
        presentationViewModel->redo();
        ++redos;
    }
    QApplication::processEvents();
    EXPECT_EQ(redos, undos);
    ASSERT_EQ(presentationViewModel->allSlides().size(), 2);
    EXPECT_EQ(presentationViewModel->allSlides()[0].blocks[0].textBlock()->content, QStringLiteral("Kept"));
    EXPECT_EQ(content()->slideLabel()->text(),
              QStringLiteral("Slide %1").arg(*presentationViewModel->presentation().slideNumber(slide().id)));
    EXPECT_FALSE(content()->findChildren<ContentBlockView*>().isEmpty());
    EXPECT_TRUE(qobject_cast<DefaultToolbar*>(screen->toolbar()->toolbar())->deleteSlideButton()->isEnabled());
}

TEST_F(SlideCanvasViewTest, CopyCutAndPasteWholeBlocks)
{
    open({textBlock(BlockType::h1, "A"), textBlock(BlockType::body, "B"), textBlock(BlockType::body, "C")});
    QGuiApplication::clipboard()->clear();
    content()->copy();
    EXPECT_TRUE(clipboardBlocks().isEmpty());

    const QUuid second = slide().blocks[1].id();
    model().focusBlock(second);
    model().setTextFieldFocusedBlockId(second);
    content()->copy();
    EXPECT_TRUE(clipboardBlocks().isEmpty());

    model().setTextFieldFocusedBlockId(std::nullopt);
    content()->copy();
    const QJsonObject record =
        QJsonDocument::fromJson(clipboardBlocks()).object();
    EXPECT_EQ(record["blocks"].toArray().size(), 1);
    EXPECT_EQ(record["sourceSlideId"].toString(QString()).isEmpty(), false);

    // Paste after the focused block, twice with fresh ids.
    content()->paste();
    content()->paste();
    ASSERT_EQ(slide().blocks.size(), 5);
    EXPECT_EQ(slide().blocks[2].textBlock()->content, "B");
    EXPECT_EQ(slide().blocks[3].textBlock()->content, "B");
    EXPECT_NE(slide().blocks[2].id(), slide().blocks[3].id());
    EXPECT_NE(slide().blocks[2].id(), second);

    // Not while a text is being edited.
    model().setTextFieldFocusedBlockId(second);
    content()->paste();
    EXPECT_EQ(slide().blocks.size(), 5);
    model().setTextFieldFocusedBlockId(std::nullopt);

    // Cut removes the block; one undo brings it back.
    content()->cut();
    EXPECT_EQ(slide().blocks.size(), 4);
    EXPECT_FALSE(model().focusedContentBlockId());
    presentationViewModel->undo();
    EXPECT_EQ(slide().blocks.size(), 5);

    // Bytes that do not decode: a line, no change, no undo step.
    auto* bad = new QMimeData;
    bad->setData(TransferType::contentBlock(), "{not json");
    QGuiApplication::clipboard()->setMimeData(bad);
    model().setFocusedContentBlockId(std::nullopt);
    const bool couldUndo = presentationViewModel->undoManager().canUndo();
    CapturedOutput output;
    content()->paste();
    EXPECT_EQ(slide().blocks.size(), 5);
    EXPECT_EQ(presentationViewModel->undoManager().canUndo(), couldUndo);
    EXPECT_TRUE(output.lines().contains("[PasteboardService] Failed to decode content blocks from pasteboard"))
        << output.text().toStdString();
}

// A paste that would take the slide past the blocks a slide may hold is refused whole, with
// the reason; one that fills the slide to the cap goes in whole.
TEST_F(SlideCanvasViewTest, APastePastTheBlocksASlideHoldsIsRefusedWhole)
{
    open({textBlock(BlockType::h1, "A"), textBlock(BlockType::body, "B")});
    const auto clipboardOf = [](qsizetype count) {
        QList<ContentBlock> blocks;
        for (qsizetype i = 0; i < count; ++i)
            blocks.append(textBlock(BlockType::body, QStringLiteral("Point %1").arg(i + 1)));
        ASSERT_TRUE(PasteboardService::shared().copyContentBlocks(ContentBlockClipboardData::of(blocks, QUuid::createUuid())));
    };
    const QList<ContentBlock> before = slide().blocks;
    const bool couldUndo = presentationViewModel->canUndo();
    QSignalSpy refusals(presentationViewModel.get(), &PresentationViewModel::editRefused);

    clipboardOf(PackageLimits::maximumBlocksPerSlide - 1);
    content()->paste();
    QApplication::processEvents();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0).at(0).toString(),
              QStringLiteral("Nothing was pasted: a slide holds at most %1 blocks, and this one would hold %2.")
                  .arg(PackageLimits::counted(PackageLimits::maximumBlocksPerSlide),
                       PackageLimits::counted(PackageLimits::maximumBlocksPerSlide + 1)));
    EXPECT_EQ(slide().blocks, before);
    EXPECT_EQ(presentationViewModel->canUndo(), couldUndo);
    EXPECT_EQ(content()->findChildren<ContentBlockView*>().size(), 2);

    clipboardOf(PackageLimits::maximumBlocksPerSlide - 2);
    content()->paste();
    QApplication::processEvents();
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(slide().blocks.size(), PackageLimits::maximumBlocksPerSlide);
    presentationViewModel->undo();
    EXPECT_EQ(slide().blocks, before);
}

// A paste into a field that would take the slide past what can be saved is taken back: the field
// shows what the slide keeps, and what is typed next is an edit like any other.
TEST_F(SlideCanvasViewTest, AfterAPasteTakenBackTheFieldShowsWhatIsKeptAndTypingGoesOn)
{
    // Words below the shown grid of a table (never laid out) fill the slide's record to 1,000
    // bytes below its cap: ASCII text without escapes costs a byte a character.
    const ContentBlock field = textBlock(BlockType::body, "Kept words");
    const ContentBlock grid = table({{"Cell"}, {"Below"}});
    TableBlock filler = table({{"Head", "Head"}});
    filler.rows.append(QList<QList<TableCell>>(TableBlock::maxShownRows, QList<TableCell>(2)));
    const auto recordBytes = [](const QList<ContentBlock>& blocks) {
        return qint64(package::slideRecord(Slide(QUuid::createUuid(), blocks), 1, {}).bytes.size());
    };
    const qint64 emptyRowBytes = [&] {
        TableBlock longer = filler;
        longer.rows.append(QList<TableCell>(2));
        return recordBytes({field, grid, longer}) - recordBytes({field, grid, filler});
    }();
    const qint64 target = PackageLimits::maximumRecordSize - 1000;
    for (qint64 room = target - recordBytes({field, grid, filler}); room > emptyRowBytes;) {
        const qint64 words = std::min<qint64>(room - emptyRowBytes, Presentation::maxTextLength);
        filler.rows.append({{QString(qsizetype(words), u'w')}, {}});
        room -= emptyRowBytes + words;
    }
    const qint64 filled = recordBytes({field, grid, filler});
    ASSERT_LE(filled, target);
    ASSERT_GE(filled, target - emptyRowBytes);
    const struct {
        const char* what;
        qsizetype block;
        QString kept;
    } fields[] = {{"a text block", 0, QStringLiteral("Kept words")}, {"a table's cell", 1, QStringLiteral("Cell")}};
    for (const auto& c : fields) {
        SCOPED_TRACE(c.what);
        open({field, grid, filler});
        activate();
        QTextEdit* edit = typeAtEnd(c.block);
        ASSERT_TRUE(edit && edit->hasFocus());
        // What the editor last gave its document.
        const auto held = [&] {
            const QList<Slide> slides = presentationViewModel->lastSynchronised().allSlides();
            const ContentBlock& block = slides.first().blocks[c.block];
            return block.textBlock() ? block.textBlock()->content : block.tableBlock()->cell(0, 0).content;
        };

        QSignalSpy refusals(presentationViewModel.get(), &PresentationViewModel::editRefused);
        QGuiApplication::clipboard()->setText(QString(2000, u'p'));
        edit->paste();
        QCoreApplication::processEvents();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_EQ(edit->toPlainText(), c.kept) << "the field shows what the slide keeps";
        EXPECT_EQ(held(), c.kept);

        typeText(window.get(), QStringLiteral(" and more"));
        EXPECT_EQ(refusals.size(), 1);
        EXPECT_EQ(edit->toPlainText(), c.kept + QStringLiteral(" and more"));
        EXPECT_EQ(held(), c.kept + QStringLiteral(" and more")) << "what is typed is an edit";
    }
}

// A paste far longer than a text holds, into a text block or a table's cell: the caret after
// what was taken comes into view on the canvas, and what the field says of the rest shows in the
// part of the canvas that is seen, as does what it says at the next key, which finds it full.
TEST_F(SlideCanvasViewTest, ALongPasteBringsItsCaretIntoViewAndSaysWhyWhereItIsSeen)
{
    const struct {
        const char* what;
        qsizetype block;
    } fields[] = {{"a text block", 0}, {"a table's cell", 1}};
    for (const auto& c : fields) {
        SCOPED_TRACE(c.what);
        open({textBlock(BlockType::body, "Words"), table({{"Cell", "B"}, {"c", "d"}})});
        activate();
        QTextEdit* edit = typeAtEnd(c.block);
        ASSERT_TRUE(edit && edit->hasFocus());
        const QWidget* viewport = content()->scrollArea()->viewport();
        const auto seen = [&] { return QRect(viewport->mapToGlobal(QPoint()), viewport->size()); };
        const auto caret = [&] { return edit->cursorRect().translated(edit->viewport()->mapToGlobal(QPoint())); };
        const auto noticeSeen = [&](const QString& said) {
            const FieldNotice* notice = FieldNotice::shownOn(edit);
            ASSERT_TRUE(notice);
            EXPECT_EQ(notice->text(), said);
            EXPECT_TRUE(seen().contains(notice->geometry()))
                << "the note at y " << notice->geometry().top() << ", the canvas seen from " << seen().top() << " to "
                << seen().bottom();
        };

        QGuiApplication::clipboard()->setText(QStringLiteral("word ").repeated(14000));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen().contains(caret()); }, 5000))
            << "the caret at y " << caret().top() << ", the canvas seen from " << seen().top() << " to " << seen().bottom();
        noticeSeen(QStringLiteral("Only the start was taken: a text holds at most 65,536 characters."));
        QTest::keyClick(edit, Qt::Key_X);
        noticeSeen(QStringLiteral("This text is full: it holds at most 65,536 characters."));
        EXPECT_TRUE(seen().contains(caret()));
    }
}

// A click on the slide that starts a block, and one beside it that lets the empty block go, make
// nothing: after a slide's colour picked in its popover, or a slide deleted, one Ctrl+Z takes
// back the colour or brings the slide back, and no Ctrl+Z brings back a block that holds nothing.
TEST_F(SlideCanvasViewTest, AnEmptyBlockStartedAndLetGoIsNoStepOfItsOwn)
{
    const QList<ContentBlock> filled = {textBlock(BlockType::h1, "Title"), textBlock(BlockType::body, "Body")};
    const auto pickColour = [&] {
        auto* toolbar = qobject_cast<DefaultToolbar*>(screen->toolbar()->toolbar());
        ASSERT_TRUE(toolbar);
        QTest::mouseClick(toolbar->colorButton(), Qt::LeftButton);
        ASSERT_TRUE(toolbar->colorButton()->isPickerShown());
        CircleColorButton* swatch = toolbar->colorButton()->picker()->swatches().last();
        QTest::mouseClick(swatch, Qt::LeftButton);
        toolbar->colorButton()->popover()->close();
        ASSERT_TRUE(slide().overrideColor.has_value());
    };
    // Each case: the slide's blocks, and the edit before (none: a history of nothing).
    const struct {
        const char* edit;
        QList<ContentBlock> blocks;
        std::function<void()> apply;
    } cases[] = {
        {"nothing, on an empty slide", {}, nullptr},
        {"a slide's colour picked, on an empty slide", {}, pickColour},
        {"a slide's colour picked in its popover", filled, pickColour},
        {"a slide deleted", filled, [&] { ASSERT_TRUE(presentationViewModel->deleteSlide(slide().id)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        open(c.blocks);
        presentationViewModel->addSlideAfterSelected(Slide(QUuid::createUuid(), {textBlock(BlockType::h1, "Next")}));
        presentationViewModel->setSelectedSlideIndex(0);
        presentationViewModel->resetHistory();
        QApplication::processEvents();
        activate();
        const Presentation before = presentationViewModel->presentation();
        if (c.apply)
            c.apply();
        if (HasFatalFailure())
            return;
        QApplication::processEvents();
        const qsizetype blocks = slide().blocks.size();
        clickBackground();
        ASSERT_EQ(slide().blocks.size(), blocks + 1) << "a block started";
        clickBackground();
        ASSERT_EQ(slide().blocks.size(), blocks) << "the empty block let go";

        // The history holds no step whose undo would change nothing.
        for (const Presentation& recorded : presentationViewModel->undoManager().undoStack())
            EXPECT_FALSE(sameStoredContent(recorded, presentationViewModel->presentation())) << "a step that undoes nothing";
        EXPECT_EQ(presentationViewModel->undoManager().canUndo(), bool(c.apply));
        EXPECT_EQ(presentationViewModel->canUndo(), bool(c.apply));
        presentationViewModel->undo();
        EXPECT_TRUE(sameStoredContent(presentationViewModel->presentation(), before)) << "one Ctrl+Z takes the edit back";
        EXPECT_FALSE(presentationViewModel->canUndo());
    }
}

TEST_F(SlideCanvasViewTest, DropBarFollowsADragOverTheLastArea)
{
    open({textBlock(BlockType::h1, "A"), textBlock(BlockType::body, "B")});
    const Slide shown = slide();
    auto* data = new QMimeData;
    data->setData(TransferType::contentBlock(),
                  ContentBlockTransferable{shown.blocks[0].id(), shown.id, 0, BlockType::h1}.encode());
    QWidget* area = content()->dropArea();
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &enter);
    EXPECT_TRUE(content()->showLastBlockDropZone());
    EXPECT_TRUE(content()->dropZone()->isVisible());
    EXPECT_EQ(content()->dropZone()->height(), DropZoneView::barHeight);
    // It grows from 95 % while fading in.
    auto* effect = qobject_cast<WidgetEffect*>(content()->dropZone()->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_LT(effect->opacity(), 0.5);
    EXPECT_LT(effect->scale(), 0.98);
    // The spring may overshoot on its way; it settles at full size.
    QTRY_VERIFY(effect->opacity() == 1.0 && effect->scale() == 1.0);
    snapshot(window.get(), QStringLiteral("slides-drop-bar"));
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &drop);
    EXPECT_FALSE(content()->showLastBlockDropZone());
    // It fades out before it goes.
    EXPECT_TRUE(content()->dropZone()->isVisible());
    QTRY_VERIFY(!content()->dropZone()->isVisible());
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
    EXPECT_EQ(slide().blocks[1].id(), shown.blocks[0].id());
    delete data;
}

// Records each drag and answers a scripted outcome, without entering QDrag::exec.
class FakeDragRunner : public DragRunner {
public:
    Qt::DropAction run(QDrag& drag, Qt::DropActions) override
    {
        formats.append(drag.mimeData()->formats());
        payloads.append(drag.mimeData()->data(TransferType::contentBlock()));
        hadPixmap.append(!drag.pixmap().isNull());
        if (during)
            during();
        return outcome;
    }
    Qt::DropAction outcome = Qt::IgnoreAction;
    std::function<void()> during;
    QList<QStringList> formats;
    QList<QByteArray> payloads;
    QList<bool> hadPixmap;
};

TEST_F(SlideCanvasViewTest, DragCarriesTheTransferRecordOnly)
{
    open({textBlock(BlockType::h1, "A"), textBlock(BlockType::quote, "B")});
    const Slide shown = slide();
    std::unique_ptr<QMimeData> data(SlideCanvasContentView::dragData(shown, shown.blocks[1].id()));
    EXPECT_EQ(data->formats(), QStringList{TransferType::contentBlock()});
    // Compact, keys in the encoder's sorted order.
    EXPECT_EQ(QString::fromUtf8(data->data(TransferType::contentBlock())).toStdString(),
              QStringLiteral(R"({"blockId":"%1","blockType":"quote","sourceBlockIndex":1,"sourceSlideId":"%2"})")
                  .arg(shown.blocks[1].id().toString(QUuid::WithoutBraces).toUpper(),
                       shown.id.toString(QUuid::WithoutBraces).toUpper())
                  .toStdString());
    const QUuid unknown = QUuid::createUuid();
    data.reset(SlideCanvasContentView::dragData(shown, unknown));
    const ContentBlockTransferable decoded = ContentBlockTransferable::decode(data->data(TransferType::contentBlock()));
    EXPECT_EQ(decoded.sourceBlockIndex, 0);
    EXPECT_EQ(decoded.blockType, BlockType::body);

    // The row is dimmed during the drag; a drag that nothing took clears the mark as it ends.
    FakeDragRunner runner;
    ScopedShared<DragRunner> installed(runner);
    const QUuid dragged = shown.blocks[0].id();
    runner.during = [&] {
        EXPECT_EQ(model().draggingBlockId(), dragged);
        ASSERT_TRUE(content()->row(dragged)->graphicsEffect());
        snapshot(window.get(), QStringLiteral("slides-dragged-row"));
    };
    content()->startDrag(dragged);
    ASSERT_EQ(runner.formats.size(), 1);
    EXPECT_EQ(runner.formats[0], QStringList{TransferType::contentBlock()});
    EXPECT_TRUE(runner.hadPixmap[0]);
    EXPECT_FALSE(model().draggingBlockId());
    // The row springs back, then carries no effect.
    QTRY_VERIFY(!content()->row(dragged)->graphicsEffect());

    // After a drop the delegate clears it later; until then the row settles dimmed and shrunk.
    runner.during = {};
    runner.outcome = Qt::MoveAction;
    content()->startDrag(dragged);
    EXPECT_EQ(model().draggingBlockId(), dragged);
    auto* effect = qobject_cast<WidgetEffect*>(content()->row(dragged)->graphicsEffect());
    ASSERT_TRUE(effect);
    // It eases there rather than jumping: a spring is under way, whatever the machine's speed.
    auto* dimming = content()->row(dragged)->findChild<SpringAnimation*>(QStringLiteral("dimming"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(dimming);
    EXPECT_EQ(dimming->state(), QAbstractAnimation::Running);
    EXPECT_GT(effect->opacity(), 0.4);
    QTRY_VERIFY(qFuzzyCompare(effect->opacity(), 0.4) && qFuzzyCompare(effect->scale(), 0.98));
    EXPECT_FALSE(content()->row(shown.blocks[1].id())->graphicsEffect());
}

// A press that moves on drags the block, as it always did; the click of a table cell edits
// that cell.
TEST_F(SlideCanvasViewTest, APressThatMovesDragsAndATableCellTakesTheKeys)
{
    open({textBlock(BlockType::h1, "Title"), table({{"H1", "H2"}, {"a", "b"}})});
    activate();
    FakeDragRunner runner;
    ScopedShared<DragRunner> installed(runner);
    const QUuid title = slide().blocks[0].id();
    ContentBlockView* row = content()->row(title);
    const QPoint from = row->contentRect().center();
    pressAt(row, from);
    moveTo(row, from + QPoint(0, 3 * QApplication::startDragDistance()));
    releaseAt(row, from + QPoint(0, 3 * QApplication::startDragDistance()));
    ASSERT_EQ(runner.payloads.size(), 1);
    EXPECT_EQ(ContentBlockTransferable::decode(runner.payloads[0]).blockId, title);
    EXPECT_EQ(textAt(0), QStringLiteral("Title"));

    // The lower right cell, to the right of its short text.
    const QUuid tableId = slide().blocks[1].id();
    row = content()->row(tableId);
    TableContentBlockDisplayView* shown = row->tableView();
    ASSERT_TRUE(shown && shown->isVisible());
    const QPoint cell = shown->mapTo(row, QPoint(shown->width() * 3 / 4, shown->height() * 3 / 4));
    clickAt(row, cell);
    ASSERT_TRUE(row->tableEditor());
    EXPECT_EQ(row->tableEditor()->focusedCell(), (CellIdentifier{1, 1}));
    typeText(window.get(), QStringLiteral("c"));
    EXPECT_EQ(slide().blocks[1].tableBlock()->cell(1, 1).content, QStringLiteral("bc"));
}

// The slide is drawn in the largest area of its proportions in the room, beside the room's
// control column; a degenerate room still gets the slide at the least scale.
TEST_F(SlideCanvasViewTest, TheSlideTakesTheLargestAreaOfItsShapeInTheRoom)
{
    const struct {
        QSizeF room;
        double trailing;
        QSizeF area;
    } cases[] = {
        {{900, 600}, 54, {900, 506.25}}, // wide: the room's width
        {{420, 780}, 0, {420, 236.25}},  // a tall narrow column
        {{1400, 360}, 54, {640, 360}},   // a low strip: the room's height
        {{100, 100}, 0, {100, 56.25}},   // the least room the frame reports
        {{40, 20}, 0, {96, 54}},         // smaller yet: the slide at the least scale
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room.width() << " x " << c.room.height());
        const CanvasLayout layout = SlideCanvasView::slideLayout(CanvasLayout{c.room, {36, 0, 10, c.trailing}});
        EXPECT_DOUBLE_EQ(layout.availableSize.width(), c.area.width());
        EXPECT_DOUBLE_EQ(layout.availableSize.height(), c.area.height());
        EXPECT_EQ(layout.margins, (CanvasLayout::Margins{36, 0, 10, c.trailing}));
        // The area holds the slide at the scale it is drawn at.
        const double s = ContentBlockRules::slideScale(layout);
        EXPECT_LE(SlideLayout::referenceWidth * s, layout.availableSize.width() + 1e-9);
        EXPECT_LE(SlideLayout::referenceHeight * s, layout.availableSize.height() + 1e-9);
    }
}

// In a room of any shape (a tall narrow column between both panels on a small laptop, a low
// strip, a wide window) the card's slide keeps the slide's proportions, a title wraps into the
// lines the slide gives it at that width, and a picture lies wholly within the slide. The image
// handle measures its drags in the layout the card is drawn in.
TEST_F(SlideCanvasViewTest, TheCardKeepsTheSlidesShapeInAnyRoom)
{
    open({textBlock(BlockType::h1, "Why the smallest teams keep shipping the features their customers love first"),
          image(QString(), 400)});
    const Theme& theme = presentationViewModel->presentation().theme;
    for (const QSize size : {QSize(440, 900), QSize(1400, 500), QSize(1200, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        window->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const std::optional<CanvasLayout>& room = screen->canvas()->canvasLayout();
            return screen->size() == size && room && content()->card()->canvasLayout() == SlideCanvasView::slideLayout(*room);
        }));
        const CanvasLayout layout = *content()->card()->canvasLayout();
        EXPECT_EQ(model().canvasLayout(), layout);

        // The slide's area is the scroll area less the control column of a wide room.
        const QScrollArea* area = content()->scrollArea();
        const double column = ContentBlockRules::controlColumnWidth(layout);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs((area->width() - column) / area->height() - 16.0 / 9) < 0.01; }))
            << area->width() << " x " << area->height();

        // The picture's box lies wholly within the area's view, at the slide's scale.
        const ContentBlockView* picture = content()->row(slide().blocks[1].id());
        const QWidget* view = area->viewport();
        const auto box = [&] {
            const QRect inner = picture->contentRect().marginsRemoved(
                ContentBlockRules::contentPadding(SlideCanvasView::configuration(), theme, layout).toMargins());
            return inner.translated(picture->mapTo(view, QPoint()));
        };
        const double height = 400 * ContentBlockRules::slideScale(layout);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->rect().contains(box()) && std::abs(box().height() - height) <= 1; }))
            << box().width() << " x " << box().height() << " at " << box().x() << ", " << box().y() << " in " << view->width()
            << " x " << view->height();

        // The title breaks into the slide's lines, counted in lines of its font.
        const SlideLayout rendered(slide(), theme, ContentBlockRules::slideScale(layout), SlideImageSource());
        const int slideLines = std::get<SlideLayout::Text>(rendered.blocks[0].content).layout->lineCount();
        const QWidget* display =
            content()->row(slide().blocks[0].id())->findChild<QWidget*>(QStringLiteral("contentBlockDisplay"));
        ASSERT_TRUE(display);
        const auto canvasLines = [&] {
            const double line = BlockDrawing::textHeight(QStringLiteral("A"), display->font(), 1e6);
            return int(std::lround((display->height() - 16) / line));
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return canvasLines() == slideLines; }))
            << canvasLines() << " lines on the canvas, " << slideLines << " on the slide";
    }
}

TEST_F(SlideCanvasViewTest, CommandsActOnTheOwnPresentationOnly)
{
    open({textBlock(BlockType::h1, "A")});
    // Payloads that are ignored.
    const QVariantMap ignored[] = {
        {},
        {{Notifications::documentIdKey, documentId().toString()}},
        {{Notifications::documentIdKey, QVariant::fromValue(QUuid::createUuid())}},
        {{QStringLiteral("other"), QVariant::fromValue(documentId())}},
    };
    for (const QVariantMap& info : ignored)
        post(Notifications::commandAddTextBlock, info);
    EXPECT_EQ(slide().blocks.size(), 1);

    post(Notifications::commandAddTextBlock, own());
    ASSERT_EQ(slide().blocks.size(), 2);
    EXPECT_EQ(slide().blocks[1].type(), BlockType::body);
    EXPECT_EQ(model().focusedContentBlockId(), slide().blocks[1].id());
    post(Notifications::commandAddNotesBlock, own());
    EXPECT_EQ(slide().blocks[2].type(), BlockType::presenterNotes);
    post(Notifications::commandAddImageBlock, own());
    EXPECT_EQ(slide().blocks[3].type(), BlockType::image);
    EXPECT_TRUE(model().isShowingImagePicker());
    model().setShowingImagePicker(false);
    const qsizetype slides = presentationViewModel->allSlides().size();
    post(Notifications::commandAddSlide, own());
    EXPECT_EQ(presentationViewModel->allSlides().size(), slides + 1);
    EXPECT_EQ(presentationViewModel->selectedSlideIndex(), 1);
}

TEST_F(SlideCanvasViewTest, DeleteIsConfirmed)
{
    for (const int answer : {0, 1}) {
        open({textBlock(BlockType::h1, "A")});
        ScriptedPrompter prompter({answer});
        ScopedShared<Prompter> installed(prompter);
        QList<QVariantMap> posted;
        QObject observer;
        NotificationCenter::shared().observe(Notifications::deleteSlide, &observer,
                                             [&](const QVariantMap& info) { posted.append(info); });
        const QUuid shown = slide().id;
        await(screen->confirmDeleteSlide());
        QApplication::processEvents();
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked[0].message, "Delete Slide");
        EXPECT_EQ(prompter.asked[0].informativeText, "Are you sure you want to delete this slide?");
        EXPECT_FALSE(sheets.isPresenting());
        if (answer == 0) {
            ASSERT_EQ(posted.size(), 1);
            EXPECT_EQ(Notifications::payloadValue<QUuid>(posted[0], Notifications::slideIdKey), shown);
            EXPECT_EQ(Notifications::payloadValue<QUuid>(posted[0], Notifications::documentIdKey), documentId());
        } else {
            EXPECT_TRUE(posted.isEmpty());
        }
    }
}

TEST_F(SlideCanvasViewTest, DeleteEscapedPostsNothing)
{
    // The real alert, dismissed with Escape.
    open({textBlock(BlockType::h1, "A")});
    int posted = 0;
    QObject observer;
    NotificationCenter::shared().observe(Notifications::deleteSlide, &observer, [&](const QVariantMap&) { ++posted; });
    auto asking = screen->confirmDeleteSlide();
    EXPECT_TRUE(sheets.isPresenting());
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = window->findChild<QMessageBox*>()) && box->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    await(std::move(asking));
    QApplication::processEvents();
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(sheets.isPresenting());
}

// In a narrow window the toolbar scrolls. Once its arrow has paged to the end and gone, a click
// again where it stood reaches neither the toolbar's last control ("Delete Slide", a block's
// delete) nor the canvas behind it, which would take the block being edited away from the keys.
TEST_F(SlideCanvasViewTest, AClickAgainWhereTheToolbarsArrowWasReachesNothing)
{
    const struct {
        const char* toolbar;
        bool blockFocused;
    } cases[] = {{"the slide's", false}, {"a text block's", true}};
    for (const auto& which : cases) {
        SCOPED_TRACE(which.toolbar);
        open({textBlock(BlockType::h1, "A"), textBlock(BlockType::body, "B")});
        ScriptedPrompter prompter({1});
        ScopedShared<Prompter> installed(prompter);
        window->resize(420, 800);
        const QUuid focused = slide().blocks[1].id();
        if (which.blockFocused)
            model().focusBlock(focused, presentationViewModel.get());
        QApplication::processEvents();
        QAbstractButton* arrow = screen->toolbar()->forwardButton();
        ASSERT_TRUE(arrow->isVisible());
        const QPoint place = arrow->mapTo(window.get(), arrow->rect().center());
        const auto click = [&] { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, place); };
        for (int page = 0; page < 20 && arrow->isVisible(); ++page)
            click();
        ASSERT_FALSE(arrow->isVisible());
        click();
        click();
        QApplication::processEvents();
        EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.value(0).message.toStdString();
        EXPECT_EQ(slide().blocks.size(), 2);
        EXPECT_EQ(model().focusedContentBlockId(), which.blockFocused ? std::optional(focused) : std::nullopt);
    }
}

TEST_F(SlideCanvasViewTest, TwoWindowsEachActOnTheirOwnPresentation)
{
    open({textBlock(BlockType::h1, "A")});
    // A second window on a copy of the same file: the same stored ids, another document.
    PresentationViewModel& first = *presentationViewModel;
    PresentationViewModel second(first.presentation(), nullptr);
    SheetManager secondSheets;
    QWidget secondWindow;
    secondWindow.resize(1000, 700);
    auto* layout = new QVBoxLayout(&secondWindow);
    auto* secondScreen = new SlideCanvasView(second, secondSheets);
    layout->addWidget(secondScreen);
    secondWindow.show();
    QApplication::processEvents();

    post(Notifications::commandAddTextBlock, own());
    EXPECT_EQ(first.selectedSlide().blocks.size(), 2);
    EXPECT_EQ(second.selectedSlide().blocks.size(), 1);
    post(Notifications::commandAddNotesBlock, {{Notifications::documentIdKey, QVariant::fromValue(second.documentId())}});
    EXPECT_EQ(first.selectedSlide().blocks.size(), 2);
    ASSERT_EQ(second.selectedSlide().blocks.size(), 2);
    EXPECT_EQ(second.selectedSlide().blocks[1].type(), BlockType::presenterNotes);
    EXPECT_EQ(secondScreen->viewModel().focusedContentBlockId(), second.selectedSlide().blocks[1].id());
    EXPECT_NE(model().focusedContentBlockId(), secondScreen->viewModel().focusedContentBlockId());
}

TEST_F(SlideCanvasViewTest, CanvasClickClearsTheFourFocusIds)
{
    open({textBlock(BlockType::h1, "A"), textBlock(BlockType::body, "B")});
    const QUuid id = slide().blocks[1].id();
    model().focusBlock(id, presentationViewModel.get());
    model().setNewlyCreatedBlockId(id);
    model().setTextFieldFocusedBlockId(id);
    ASSERT_EQ(presentationViewModel->focusedContentBlockId(), id);
    QTest::mouseClick(screen->canvas(), Qt::LeftButton, {}, QPoint(4, screen->canvas()->height() - 4));
    EXPECT_FALSE(model().focusedContentBlockId());
    EXPECT_FALSE(model().newlyCreatedBlockId());
    EXPECT_FALSE(model().textFieldFocusedBlockId());
    EXPECT_FALSE(presentationViewModel->focusedContentBlockId());
    EXPECT_EQ(slide().blocks.size(), 2);
}

TEST_F(SlideCanvasViewTest, HeaderFollowsSlideOverflowAndTheme)
{
    // Background priority and the label's contrast colour.
    const RGBColor dark = rgb(10, 20, 30);
    const RGBColor light = rgb(240, 230, 200);
    // Greys just either side of a relative luminance of 0.5.
    const RGBColor belowHalf{0.7350, 0.7350, 0.7350};
    const RGBColor aboveHalf{0.7360, 0.7360, 0.7360};
    ASSERT_LT(Color::luminance(belowHalf.color()), 0.5);
    ASSERT_GE(Color::luminance(aboveHalf.color()), 0.5);
    const struct {
        std::optional<RGBColor> override;
        bool alternative;
        RGBColor background;
        RGBColor altBackground;
        RGBColor expected;
        QColor label;
    } cases[] = {
        {dark, true, light, light, dark, Qt::white},
        {light, false, dark, dark, light, Qt::black},
        {{}, true, light, dark, dark, Qt::white},
        {{}, false, light, dark, light, Qt::black},
        {{}, false, belowHalf, dark, belowHalf, Qt::white},
        {{}, false, aboveHalf, dark, aboveHalf, Qt::black},
    };
    for (const auto& c : cases) {
        Theme theme = probeTheme();
        theme.backgroundColor = c.background;
        theme.altBackgroundColor = c.altBackground;
        open({textBlock(BlockType::h1, "A")}, theme, c.override, c.alternative);
        EXPECT_TRUE(near(content()->card()->backgroundColor(), c.expected.color(), 1)) << c.expected.color().name().toStdString();
        QColor label = c.label;
        label.setAlphaF(0.6f);
        EXPECT_EQ(content()->slideLabel()->palette().color(QPalette::WindowText), label);
    }

    // The badge only with an overflow; the label numbers the selected slide.
    EXPECT_FALSE(content()->badge()->isVisible());
    presentationViewModel->setSelectedSlideHasOverflow(true);
    EXPECT_TRUE(content()->badge()->isVisible());
    EXPECT_EQ(content()->badge()->findChild<QLabel*>("overflowBadgeTitle")->text(), "Content Overflows");
    EXPECT_FALSE(content()->badge()->findChild<QLabel*>("overflowBadgeIcon")->pixmap().isNull());
    presentationViewModel->addSlideAfterSelected();
    QApplication::processEvents();
    EXPECT_EQ(content()->slideLabel()->text(), "Slide 2");
    presentationViewModel->setSelectedSlideHasOverflow(true);
    QApplication::processEvents();
    const QImage header = snapshot(content()->card(), QStringLiteral("slides-overflow-badge"));
    // The badge's capsule is tinted red.
    const QPoint inBadge = content()->badge()->mapTo(content()->card(), QPoint(content()->badge()->width() - 3,
                                                                                content()->badge()->height() / 2));
    const QColor tint = header.pixelColor(inBadge * header.devicePixelRatio());
    EXPECT_GT(tint.red(), tint.blue() + 20) << tint.name().toStdString();
    presentationViewModel->setSelectedSlideHasOverflow(false);
    EXPECT_FALSE(content()->badge()->isVisible());
}

TEST_F(SlideCanvasViewTest, TipIsSkippedWhenTheScreenIsGoneAndOffersTheJumpstart)
{
    int made = 0;
    std::function<void()> jumpstart;
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey,
                      [&](QWidget* parent, std::function<void()> action, double) {
                          ++made;
                          jumpstart = std::move(action);
                          return new QDialog(parent);
                      });
    // Gone before its second is up: no tip, nothing presenting, the key unset.
    open({textBlock(BlockType::h1, "A")});
    delete screen;
    screen = nullptr;
    QTest::qWait(SlideCanvasView::tipDelayMs + 200);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(sheets.isPresenting());
    EXPECT_FALSE(Defaults::shared().boolValue(SlideCanvasView::shownSlidesTutorialKey));

    // The tip's action asks this screen's presentation for the Director's jumpstart.
    open({textBlock(BlockType::h1, "A")});
    QTRY_COMPARE_WITH_TIMEOUT(made, 1, SlideCanvasView::tipDelayMs + 10000);
    QList<QVariantMap> posted;
    QObject observer;
    NotificationCenter::shared().observe(Notifications::commandJumpstartWithDirector, &observer,
                                         [&](const QVariantMap& info) { posted.append(info); });
    ASSERT_TRUE(jumpstart);
    jumpstart();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(Notifications::payloadValue<QUuid>(posted[0], Notifications::documentIdKey), documentId());
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey, {});
}

TEST_F(SlideCanvasViewTest, TipOnceAfterASecond)
{
    int made = 0;
    // When the tip came, counted from before the canvas opened: never before its delay,
    // however long opening takes on a loaded machine.
    QElapsedTimer clock;
    qint64 madeAfter = -1;
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey,
                      [&](QWidget* parent, std::function<void()>, double size) {
                          ++made;
                          madeAfter = clock.elapsed();
                          EXPECT_EQ(size, 15);
                          return new QDialog(parent);
                      });
    clock.start();
    open({textBlock(BlockType::h1, "A")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return made == 1; }, SlideCanvasView::tipDelayMs + 10000));
    EXPECT_GE(madeAfter, SlideCanvasView::tipDelayMs);
    EXPECT_TRUE(sheets.isPresenting());
    EXPECT_TRUE(Defaults::shared().boolValue(SlideCanvasView::shownSlidesTutorialKey));
    // Shown again (a later visit): no second tip, even once the delay has passed.
    clock.restart();
    open({textBlock(BlockType::h1, "A")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() > SlideCanvasView::tipDelayMs + 200; }, SlideCanvasView::tipDelayMs + 10000));
    EXPECT_EQ(made, 1);
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey, {});
}

// A show started before the tip's second is up has the screen: the tip waits until its window is
// the active one again, so it never comes up over what the audience sees.
TEST_F(SlideCanvasViewTest, TheTipWaitsForItsWindowToBeActive)
{
    QElapsedTimer clock;
    QWidget stage;
    bool madeOverTheStage = true;
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey, [&](QWidget* parent, std::function<void()>, double) {
        madeOverTheStage = stage.isVisible();
        return new QDialog(parent);
    });
    clock.start();
    open({textBlock(BlockType::h1, "A")});
    activate();
    stage.show();
    QApplication::setActiveWindow(&stage);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() > SlideCanvasView::tipDelayMs + 200; }, SlideCanvasView::tipDelayMs + 10000));
    stage.close();
    activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheets.isPresenting(); }, 10000)) << "the tip once the window is active";
    EXPECT_FALSE(madeOverTheStage);
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey, {});
}

TEST_F(SlideCanvasViewTest, FocusedBlockPicture)
{
    open({textBlock(BlockType::h1, "Why tides matter"), textBlock(BlockType::body, "The moon pulls the sea.")});
    QTest::mouseClick(content()->row(slide().blocks[1].id()), Qt::LeftButton, {}, QPoint(60, 10));
    // Focused, and its controls faded in, however long a loaded machine takes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return content()->row(slide().blocks[1].id())->focusProgress() == 1; }, 10000));
    EXPECT_TRUE(content()->row(slide().blocks[1].id())->isFocused());
    snapshot(window.get(), QStringLiteral("slides-focused-block"));
}

} // namespace
