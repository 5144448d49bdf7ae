/*
 * Checks what dragging something over a slide's blocks and dropping it there does: blocks change
 * places, picture data and files become image blocks, and what cannot be used is refused. Drags
 * are played by sending Qt's drag events to a widget in the order enter, move, drop or leave; some
 * tests call a delegate's performDrop directly instead. A moved block is in its place when the
 * drop returns, while a picture arrives or is refused later, so those tests wait for the block
 * count or the editRefused signal. The fixture keeps the starting ids and records the haptic
 * patterns played.
 */
#include "canvas/ContentBlockDropDelegate.h"
#include "canvas/ContentBlockView.h"
#include "document/ImagePickerService.h"
#include "model/ContentBlockTransferable.h"
#include "model/TransferType.h"
#include "platform/HapticFeedback.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/PictureHeaders.h"

#include "CanvasFixtures.h"
#include "support/PostedWork.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Encodes a picture of one colour in memory. The same arguments give the same bytes, so a test can
// compare a stored file with a second call.
QByteArray pngBytes(QSize size = {40, 20}, QColor colour = QColor(30, 120, 200))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

class Drops : public CanvasTest {
protected:
    void SetUp() override
    {
        start({textBlock(BlockType::h1, QStringLiteral("A")), textBlock(BlockType::body, QStringLiteral("B")),
               textBlock(BlockType::body, QStringLiteral("C"))});
        ids = order();
        // The helpers aim at the centre of a widget, so the blocks' views need real sizes before a
        // drag is sent.
        host->showAt({1000, 800});
        HapticFeedback::setRecorderForTesting([this](HapticFeedback::Pattern pattern) { haptics.append(pattern); });
    }

    void TearDown() override
    {
        // The recorder captures this fixture and appends to its list, so it is taken away before
        // the fixture is destroyed.
        HapticFeedback::setRecorderForTesting({});
        CanvasTest::TearDown();
    }

    QList<QUuid> order() const
    {
        QList<QUuid> result;
        for (const ContentBlock& block : slide().blocks)
            result.append(block.id());
        return result;
    }

    // Builds what a dragged block carries, from the slide as it is now. Passing another
    // `sourceSlide` makes the block look as if it came from elsewhere while its id and index stay
    // real. Drag events keep only a pointer to the data, so the caller has to hold on to it until
    // the drag is over.
    std::unique_ptr<QMimeData> blockPayload(qint64 sourceIndex, std::optional<QUuid> sourceSlide = std::nullopt) const
    {
        const Slide current = slide();
        const ContentBlockTransferable payload{current.blocks[sourceIndex].id(), sourceSlide.value_or(current.id),
                                               sourceIndex, current.blocks[sourceIndex].type()};
        auto data = std::make_unique<QMimeData>();
        data->setData(TransferType::contentBlock(), payload.encode());
        return data;
    }

    // A drag over a widget of the canvas: it enters, moves, then drops (or leaves).
    static bool enter(QWidget* widget, const QMimeData& data)
    {
        QDragEnterEvent event(widget->rect().center(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        // A refused enter ends the drag: no move follows, and the result is false.
        if (!event.isAccepted())
            return false;
        QDragMoveEvent move(widget->rect().center() + QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        return move.isAccepted();
    }
    // False means either that the drag was refused on its way in, in which case no drop is sent,
    // or that the drop itself was not accepted.
    static bool drop(QWidget* widget, const QMimeData& data)
    {
        if (!enter(widget, data))
            return false;
        QDropEvent event(QPointF(widget->rect().center()), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }
    // Ends a drag that entered without dropping; until then the block goes on showing itself as a
    // drop target.
    static void leave(QWidget* widget)
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(widget, &event);
    }

    // Waits for a dropped image to land in the slide.
    bool waitForBlocks(qsizetype count) const
    {
        // Runs the event loop until the slide has exactly this many blocks, and gives false after
        // five seconds. The count includes those already there: one picture added to the starting
        // three means 4.
        return QTest::qWaitFor([&] { return slide().blocks.size() == count; }, 5000);
    }

    // The order at the last SetUp, against which order() is compared.
    QList<QUuid> ids;
    QList<HapticFeedback::Pattern> haptics;
};

TEST_F(Drops, MovedBlocksLandBeforeTheBlockDroppedOn)
{
    // `expected` holds indexes into the starting order. Block 0 dropped on 2 lands before it,
    // giving B A C, and 2 on 0 gives C A B. A drop on itself or on the next block changes nothing,
    // 3 puts the block last, and 7, beyond the end, leaves the order alone although the drop still
    // reports success.
    const struct {
        qint64 source;
        qint64 target; // a block's index; the block count is the zone after the last block
        QList<int> expected;
    } cases[] = {
        {0, 2, {1, 0, 2}}, {2, 0, {2, 0, 1}}, {0, 1, {0, 1, 2}}, {0, 3, {1, 2, 0}}, {1, 1, {0, 1, 2}}, {0, 7, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " onto " << c.target);
        // Each case needs the starting order again, so the slide is started anew and the ids are
        // refilled. SetUp leaves the haptics alone, so they are cleared here for last() to speak
        // of this drop.
        SetUp();
        haptics.clear();
        const std::unique_ptr<QMimeData> payload = blockPayload(c.source);
        bool dropped = false;
        QStringList lines;
        {
            CapturedOutput output;
            if (c.target < 3) {
                dropped = drop(viewAt(c.target), *payload);
            } else {
                // The zone after the last block is a delegate of its own with the block count.
                ContentBlockDropDelegate end(presentationViewModel->selectedSlideBinding(), *slideViewModel,
                                             *presentationViewModel, c.target,
                                             Binding<bool>([] { return false; }, [](bool) {}));
                // Called without an enter before it, on a delegate whose bool binding reads false
                // and ignores what is written to it.
                dropped = end.performDrop(*payload);
            }
            lines = output.lines();
        }
        EXPECT_TRUE(dropped);
        QList<QUuid> expected;
        for (const int i : c.expected)
            expected.append(ids[i]);
        EXPECT_EQ(order(), expected);
        // The canvas's own line for a written slide, nothing of the drop's.
        EXPECT_TRUE(lines.filter(QStringLiteral("Drop")).isEmpty()) << lines.join(u'\n').toStdString();
        EXPECT_EQ(haptics.last(), HapticFeedback::Pattern::alignment);
    }
}

TEST_F(Drops, ABlockFromAnotherSlideIsRefusedWithBothLines)
{
    const Presentation before = presentationViewModel->presentation();
    // The block's id and index are real; the slide's id alone marks it as coming from elsewhere.
    const std::unique_ptr<QMimeData> payload = blockPayload(0, QUuid::createUuid());
    QStringList lines;
    {
        CapturedOutput output;
        drop(viewAt(2), *payload);
        // The filters are case-sensitive, so "DROP" picks out the error line and "Delegate" the
        // other. Joined this way, the list has a fixed order whichever line was printed first.
        lines = output.lines().filter(QStringLiteral("DROP")) + output.lines().filter(QStringLiteral("Delegate"));
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("CONTENT BLOCK DROP ERROR: Cannot drop block from different slide"),
                                           QStringLiteral("[ContentBlockDropDelegate] Failed to handle internal block drop")}));
    EXPECT_EQ(order(), ids);
    EXPECT_EQ(presentationViewModel->presentation().allSlides(), before.allSlides());
    // A refused drop ends with the same pattern as one that worked.
    EXPECT_EQ(haptics.last(), HapticFeedback::Pattern::alignment);
}

TEST_F(Drops, PngBytesBecomeAFocusedImageBlockBeforeTheTarget)
{
    // Kept to compare with the undo stack, whose newest entry has to hold the slides as they were
    // before the drop.
    const Presentation before = presentationViewModel->presentation();
    QMimeData data;
    data.setData(QStringLiteral("image/png"), pngBytes());
    QString printed;
    {
        CapturedOutput output;
        EXPECT_TRUE(drop(viewAt(1), data));
        // The picture lands after the drop has returned, so the wait belongs inside the capture;
        // otherwise the line printed on success would be missed.
        waitForBlocks(4);
        printed = output.text();
    }
    const Slide dropped = slide();
    ASSERT_EQ(dropped.blocks.size(), 4);

    // Dropped on the block at index 1, the picture takes that index and pushes the block to 2.
    const ContentBlock& inserted = dropped.blocks[1];
    ASSERT_TRUE(inserted.imageBlock());
    const ImageBlock image = *inserted.imageBlock();
    EXPECT_EQ(image.contentAlignment, ContentAlignment::center);
    EXPECT_EQ(image.imageHeight, 400);
    EXPECT_EQ(image.cornerRadius, 0);
    EXPECT_TRUE(image.imagePath.endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(ImagePickerService::isInImagesFolder(image.imagePath));
    // The stored file holds the dropped bytes exactly as they came, not a newly encoded picture.
    EXPECT_EQ(readAll(image.imagePath), pngBytes());
    // Without the inserted block at 1, the other three are the old blocks in their old order.
    EXPECT_EQ((QList<QUuid>{dropped.blocks[0].id(), dropped.blocks[2].id(), dropped.blocks[3].id()}), ids);
    EXPECT_EQ(slideViewModel->focusedContentBlockId(), image.id);
    EXPECT_TRUE(host->view(image.id)->isFocused());
    ASSERT_FALSE(presentationViewModel->undoManager().undoStack().isEmpty());
    EXPECT_EQ(presentationViewModel->undoManager().undoStack().last().allSlides(), before.allSlides());
    EXPECT_TRUE(printed.contains(
        QStringLiteral("[ContentBlockDropDelegate] Successfully added image block from external drop")));
    snapshot(host->canvas(), QStringLiteral("drop-png-focused"));
}

TEST_F(Drops, AFileFromTheFileManagerInsertsAFreshCopy)
{
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("Holiday.PNG"));
    writeAll(source, pngBytes({30, 30}, Qt::red));
    QMimeData data;
    // The remote address comes first and is passed over: one block is added, and it comes from the
    // local file.
    data.setUrls({QUrl(QStringLiteral("https://example.com/remote.png")), QUrl::fromLocalFile(source)});
    EXPECT_TRUE(drop(viewAt(0), data));
    ASSERT_TRUE(waitForBlocks(4));
    const ImageBlock image = *slide().blocks[0].imageBlock();
    EXPECT_NE(image.imagePath, source);
    EXPECT_TRUE(ImagePickerService::isInImagesFolder(image.imagePath));
    // The copy's extension is in lower case although the source ends in .PNG.
    EXPECT_TRUE(image.imagePath.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(readAll(image.imagePath), readAll(source));
    EXPECT_EQ(readAll(source), pngBytes({30, 30}, Qt::red)) << "the user's file is left as it was";
}

// A dropped file is taken by its header: its pixels are decoded where they show, so one whose
// pixels are damaged is added and says so on its placeholder. What is not taken, a file named as a
// picture that holds none among them, is said where it was dropped, with why.
TEST_F(Drops, AFileIsTakenByItsHeaderAndWhatIsNotTakenIsSaid)
{
    QTemporaryDir elsewhere;
    // The signal's first argument is the message for the user, which is why the checks read
    // refused.first().first().
    QSignalSpy refused(presentationViewModel.get(), &PresentationViewModel::editRefused);
    const struct {
        const char* name;
        QByteArray bytes;
        // Empty for a file that is taken, otherwise the full message, with the file's name in it.
        QString refusal;
    } cases[] = {
        {"damaged.png", pngDeclaring(QSize(300, 200)), {}},
        {"huge.png", pngDeclaring(QSize(60000, 60000), true),
         QStringLiteral("\u201chuge.png\u201d was not added: its picture is too large to show.")},
        // Taken by its name while dragged, a file that is no picture says so once dropped.
        {"notes.jpg", "not a picture at all, whatever its name says",
         QStringLiteral("\u201cnotes.jpg\u201d was not added: it is no picture Ovrin can show.")},
    };
    // Goes up only when a file is taken: from 3 to 4 with damaged.png, and it has to stay 4
    // through the two refusals that follow.
    qsizetype blocks = slide().blocks.size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = elsewhere.filePath(QString::fromLatin1(c.name));
        writeAll(source, c.bytes);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source)});
        // Emptied before each drop, so the first message found afterwards belongs to this file.
        refused.clear();
        // True even for the files refused below: the drop is accepted first, and the refusal comes
        // later as a signal.
        EXPECT_TRUE(drop(viewAt(0), data));
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(waitForBlocks(++blocks));
            EXPECT_EQ(readAll(slide().blocks[0].imageBlock()->imagePath), c.bytes);
            EXPECT_TRUE(refused.isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 5000));
            EXPECT_EQ(refused.first().first().toString(), c.refusal);
            EXPECT_EQ(slide().blocks.size(), blocks);
        }
    }
    // Picture data that is none says so too.
    QMimeData empty;
    // Raw data has no file name, so the message speaks of "the dropped picture" instead.
    empty.setData(QStringLiteral("image/png"), QByteArray());
    refused.clear();
    EXPECT_TRUE(drop(viewAt(0), empty));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 5000));
    EXPECT_EQ(refused.first().first().toString(),
              QStringLiteral("The dropped picture was not added: it is no picture Ovrin can show."));
}

// A file is judged by its name while it is dragged: one not named as a picture is refused at enter
// whatever it holds.
TEST_F(Drops, UnsupportedDragsAreRefusedAtEnter)
{
    QTemporaryDir elsewhere;
    const QString notes = elsewhere.filePath(QStringLiteral("notes.txt"));
    // Real PNG bytes under a .txt name, so a refusal can only come from the name.
    writeAll(notes, pngBytes());
    QMimeData text, remote, notImage;
    text.setText(QStringLiteral("plain words"));
    remote.setUrls({QUrl(QStringLiteral("https://example.com/photo.png"))});
    notImage.setUrls({QUrl::fromLocalFile(notes)});
    for (const QMimeData* data : {&text, &remote, &notImage}) {
        EXPECT_FALSE(enter(viewAt(1), *data)) << data->formats().join(u',').toStdString();
        EXPECT_FALSE(viewAt(1)->isDropTarget());
    }
    // An accepted enter plays levelChange; a refused one plays nothing.
    EXPECT_TRUE(haptics.isEmpty());
    EXPECT_EQ(order(), ids);
}

// While a drag passes over the canvas nothing of its files is read: a file named as a picture is
// taken at enter, whether it is there or not, and only the drop, on a worker, finds what it is.
TEST_F(Drops, AFileIsJudgedByItsNameWhileDraggedAndByItsContentOnceDropped)
{
    QTemporaryDir elsewhere;
    QSignalSpy refused(presentationViewModel.get(), &PresentationViewModel::editRefused);
    const QString gone = elsewhere.filePath(QStringLiteral("gone.png"));
    const QString folder = elsewhere.filePath(QStringLiteral("folder.png"));
    // A folder can bear a picture's name too: it is taken while dragged and fails only when it is
    // read.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString refusal;
    } cases[] = {
        {gone, QStringLiteral("\u201cgone.png\u201d was not added: it can\u2019t be read.")},
        {folder, QStringLiteral("\u201cfolder.png\u201d was not added: it can\u2019t be read.")},
    };
    const qsizetype blocks = slide().blocks.size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.path)});
        // Neither path leads to a readable file, yet both count as a dropped image, since only the
        // name is looked at here.
        EXPECT_TRUE(ContentBlockDropDelegate::droppedImageFile(data));
        refused.clear();
        EXPECT_TRUE(drop(viewAt(0), data));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 5000));
        EXPECT_EQ(refused.first().first().toString(), c.refusal);
        EXPECT_EQ(slide().blocks.size(), blocks);
    }
}

TEST_F(Drops, AnImageWinsOverABlockInTheSameDrag)
{
    const std::unique_ptr<QMimeData> data = blockPayload(0);
    // The same drag now offers both a block of this slide and a picture.
    data->setData(QStringLiteral("image/png"), pngBytes());
    EXPECT_TRUE(drop(viewAt(2), *data));
    // A fourth block means the picture was used. Had the block been moved instead, there would
    // still be three, in the order B A C.
    ASSERT_TRUE(waitForBlocks(4));
    EXPECT_TRUE(slide().blocks[2].imageBlock());
    EXPECT_EQ((QList<QUuid>{slide().blocks[0].id(), slide().blocks[1].id(), slide().blocks[3].id()}), ids)
        << "the block did not move";
}

TEST_F(Drops, TheBarShowsWhileADragIsOverTheBlock)
{
    ContentBlockView* target = viewAt(1);
    // Measured before the drag enters, so that the growth by the bar's 40 and the return to the
    // old height can both be checked.
    const int height = target->height();
    const std::unique_ptr<QMimeData> payload = blockPayload(0);
    ASSERT_TRUE(enter(target, *payload));
    QApplication::processEvents();
    EXPECT_TRUE(target->isDropTarget());
    EXPECT_EQ(target->dropIndicatorRect().height(), 40);
    EXPECT_EQ(target->height(), height + 40);
    // The helper sends an enter and then a move, so a single pattern shows that the move plays
    // nothing.
    EXPECT_EQ(haptics, (QList<HapticFeedback::Pattern>{HapticFeedback::Pattern::levelChange}));
    QTest::qWait(400); // the spring settles
    snapshot(host->canvas(), QStringLiteral("drop-bar-over-block"));
    leave(target);
    QApplication::processEvents();
    EXPECT_FALSE(target->isDropTarget());
    EXPECT_EQ(target->height(), height);
    EXPECT_EQ(haptics.last(), HapticFeedback::Pattern::generic);
}

TEST_F(Drops, TheDraggedMarkIsClearedShortlyAfterEveryDrop)
{
    ContentBlockDropDelegate delegate(presentationViewModel->selectedSlideBinding(), *slideViewModel,
                                      *presentationViewModel, 1, Binding<bool>([] { return false; }, [](bool) {}));
    QMimeData nothing;
    // The second round passes data with nothing in it: performDrop gives false, but the mark is
    // cleared all the same.
    for (const bool usable : {true, false}) {
        slideViewModel->setDraggingBlockId(ids[0]);
        const std::unique_ptr<QMimeData> payload = blockPayload(0);
        EXPECT_EQ(delegate.performDrop(usable ? *payload : nothing), usable);
        // The mark outlives the call and goes a little later, so it is checked twice: still there
        // now, gone after a wait.
        EXPECT_EQ(slideViewModel->draggingBlockId(), ids[0]) << "not at once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !slideViewModel->draggingBlockId(); }, 10000));
    }
    // A drag refused at enter never drops, so the mark stays.
    slideViewModel->setDraggingBlockId(ids[0]);
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_FALSE(drop(viewAt(1), text));
    // The mark is looked at only after posted work has run, since in the rounds above the clearing
    // also came after the call.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(slideViewModel->draggingBlockId(), ids[0]);
}

TEST_F(Drops, AFieldInsideTheBlockDoesNotSwallowThem)
{
    ContentBlockView* target = viewAt(1);
    // A text field takes text drags itself and here covers the block's content. The drags are sent
    // to its viewport, the widget that receives them in a scroll area.
    auto* field = new QTextEdit(target);
    field->setGeometry(target->contentRect());
    field->show();
    QApplication::processEvents();

    QMimeData words;
    words.setText(QStringLiteral("typed words"));
    EXPECT_TRUE(enter(field->viewport(), words)) << "a text drag is the field's";
    EXPECT_FALSE(target->isDropTarget());
    // Ends the text drag before the next one starts on the same field.
    leave(field->viewport());

    QMimeData data;
    data.setData(QStringLiteral("image/png"), pngBytes());
    // With words alongside the picture the field could take this drag as well. The picture has to
    // reach the block at index 1, and the field has to stay empty.
    data.setText(QStringLiteral("alt text"));
    EXPECT_TRUE(drop(field->viewport(), data));
    ASSERT_TRUE(waitForBlocks(4));
    EXPECT_TRUE(slide().blocks[1].imageBlock());
    EXPECT_TRUE(field->toPlainText().isEmpty());
}

} // namespace
