#include "slides/DropZoneView.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "app/SheetManager.h"
#include "app/TipSheets.h"
#include "canvas/BaseCanvasView.h"
#include "canvas/ContentBlockView.h"
#include "editor/ClipboardRecords.h"
#include "model/ContentBlockTransferable.h"
#include "model/TransferType.h"
#include "platform/NotificationCenter.h"
#include "ui/DragRunner.h"
#include "platform/Notifications.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"

#include "ToolbarFixtures.h"

#include <QClipboard>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>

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
    void open(QList<ContentBlock> blocks)
    {
        start(std::move(blocks));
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
    QUuid presentationId() const { return presentationViewModel->presentation().id; }
    void post(const QString& name, const QVariantMap& info) { NotificationCenter::shared().post(name, info); }
    QVariantMap own() const { return {{Notifications::presentationIdKey, QVariant::fromValue(presentationId())}}; }

    void clickBackground()
    {
        QWidget* area = content()->dropArea();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() - 5));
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
    snapshot(window.get(), QStringLiteral("slides-drop-bar"));
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &drop);
    EXPECT_FALSE(content()->showLastBlockDropZone());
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
    EXPECT_FALSE(content()->row(dragged)->graphicsEffect());

    // After a drop the delegate clears it later.
    runner.outcome = Qt::MoveAction;
    content()->startDrag(dragged);
    EXPECT_EQ(model().draggingBlockId(), dragged);
}

TEST_F(SlideCanvasViewTest, LayoutHandler)
{
    const struct {
        QSizeF reported;
        QSizeF stored;
        double trailing;
    } cases[] = {
        {{900, 600}, {846, 554}, 54}, {{600, 600}, {600, 554}, 0}, {{601, 600}, {547, 554}, 54}, {{100, 100}, {100, 100}, 0},
    };
    for (const auto& c : cases) {
        const CanvasLayout stored = SlideCanvasView::slideLayout(CanvasLayout{c.reported, {}});
        EXPECT_EQ(stored.availableSize, c.stored) << c.reported.width();
        EXPECT_EQ(stored.margins.trailing, c.trailing);
        EXPECT_EQ(stored.margins.top, 36);
        EXPECT_EQ(stored.margins.bottom, 10);
    }
}

TEST_F(SlideCanvasViewTest, CommandsActOnTheOwnPresentationOnly)
{
    open({textBlock(BlockType::h1, "A")});
    // Payloads that are ignored.
    const QVariantMap ignored[] = {
        {},
        {{Notifications::presentationIdKey, presentationId().toString()}},
        {{Notifications::presentationIdKey, QVariant::fromValue(QUuid::createUuid())}},
        {{QStringLiteral("other"), QVariant::fromValue(presentationId())}},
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
            EXPECT_EQ(Notifications::payloadValue<QUuid>(posted[0], Notifications::presentationIdKey), presentationId());
        } else {
            EXPECT_TRUE(posted.isEmpty());
        }
    }
}

TEST_F(SlideCanvasViewTest, TipOnceAfterASecond)
{
    int made = 0;
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey,
                      [&](QWidget* parent, std::function<void()>, double size) {
                          ++made;
                          EXPECT_EQ(size, 15);
                          return new QDialog(parent);
                      });
    open({textBlock(BlockType::h1, "A")});
    EXPECT_EQ(made, 0);
    QTest::qWait(SlideCanvasView::tipDelayMs + 200);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(sheets.isPresenting());
    EXPECT_TRUE(Defaults::shared().boolValue(SlideCanvasView::shownSlidesTutorialKey));
    // Shown again (a later visit): no second tip.
    open({textBlock(BlockType::h1, "A")});
    QTest::qWait(SlideCanvasView::tipDelayMs + 200);
    EXPECT_EQ(made, 1);
    TipSheets::setTip(SlideCanvasView::shownSlidesTutorialKey, {});
}

TEST_F(SlideCanvasViewTest, FocusedBlockPicture)
{
    open({textBlock(BlockType::h1, "Why tides matter"), textBlock(BlockType::body, "The moon pulls the sea.")});
    QTest::mouseClick(content()->row(slide().blocks[1].id()), Qt::LeftButton, {}, QPoint(60, 10));
    QTest::qWait(300);
    EXPECT_TRUE(content()->row(slide().blocks[1].id())->isFocused());
    snapshot(window.get(), QStringLiteral("slides-focused-block"));
}

} // namespace
