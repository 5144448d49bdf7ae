#include "editor/PasteboardService.h"
#include "editor/PresentationViewModel.h"

#include "Fixtures.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "platform/AppPaths.h"
#include "support/Await.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// The clipboard of the desktop, in memory.
class MemoryPasteboard : public Pasteboard {
public:
    std::optional<QByteArray> data(const QString& type) const override
    {
        return items.contains(type) ? std::optional(items.value(type)) : std::nullopt;
    }
    void replace(const QString& type, const QByteArray& bytes) override
    {
        items.clear();
        items.insert(type, bytes);
    }

    QMap<QString, QByteArray> items;
};

Slide slideShowing(const QString& path)
{
    ImageBlock image;
    image.imagePath = path;
    return Slide(QUuid::createUuid(), {ContentBlock(image)});
}

// The picture the slide shows; none when it shows none.
QString pictureOf(const Slide& slide)
{
    for (const ContentBlock& block : slide.blocks)
        if (const ImageBlock* image = block.imageBlock())
            return image->imagePath;
    return {};
}

// The pictures of every slide of the presentation, in order.
QStringList picturesOf(const Presentation& presentation)
{
    QStringList pictures;
    for (const Slide& slide : presentation.allSlides())
        if (const QString picture = pictureOf(slide); !picture.isEmpty())
            pictures.append(picture);
    return pictures;
}

// The files left in this process's folder of pictures.
QStringList filesOfOwnPictures()
{
    QStringList files;
    QDirIterator each(AppPaths::ownImagesFolderPath(), QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (each.hasNext())
        files.append(each.next());
    return files;
}

// One editor window: the open document and the editor's state over it.
struct Window {
    PresentationDocument::Pointer document;
    std::unique_ptr<PresentationViewModel> editor;

    explicit Window(PresentationDocument::Pointer opened)
        : document(std::move(opened))
        , editor(std::make_unique<PresentationViewModel>(document->presentation(), document.get()))
    {
    }

    // As the window closes: the editor first, then the document, whose copies go on a worker.
    void close()
    {
        editor.reset();
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }
};

class PicturesOfUndo : public ::testing::Test {
protected:
    PicturesOfUndo()
    {
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        // What the shared clipboard service gives every document.
        ImagePickerService::setHeldElsewhere([this] { return clipboard.copiedPictures(); });
    }
    ~PicturesOfUndo() override
    {
        ImagePickerService::setHeldElsewhere({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }

    // A presentation file of the slides given, their pictures packed; the copies it was made
    // from are gone, so that every picture left afterwards is one an open document took.
    QUrl fileOf(const QString& name, const QList<Slide>& slides)
    {
        Presentation p = test::deck();
        p.arc.sections[0].blocks[0].slides = slides;
        p.arc.sections.removeLast();
        const QUrl url = QUrl::fromLocalFile(folder.filePath(name));
        OvrnFileManager::savePresentation(p, url);
        for (const QString& picture : picturesOf(p))
            QFile::remove(picture);
        return url;
    }

    QString newPicture(const QByteArray& bytes)
    {
        return ImagePickerService::saveImageDataToTemp(bytes, ImageKind::png).toLocalFile();
    }

    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    MemoryPasteboard pasteboard;
    PasteboardService clipboard{pasteboard};
};

} // namespace

// A slide copied from one window and pasted into another shows the first window's copy of the
// picture. Once that window is closed, the other's undo or redo still brings the slide back with
// its picture, and its save keeps it; closing the last window that could show it lets it go.
TEST_F(PicturesOfUndo, AWindowClosedLeavesThePicturesAnotherWindowsHistoryBringsBack)
{
    const QByteArray photo(32 * 1024, 'p');
    const struct {
        const char* road;
        // In the window pasted into, after the paste; the picture's slide is gone from it then.
        std::function<void(PresentationViewModel&)> takeAway;
        // Brings the slide back.
        std::function<void(PresentationViewModel&)> bringBack;
    } roads[] = {
        {"deleted, then undone",
         [](PresentationViewModel& editor) { editor.deleteSlide(editor.presentation().allSlides()[1].id); },
         [](PresentationViewModel& editor) { editor.undo(); }},
        {"the paste undone, then redone", [](PresentationViewModel& editor) { editor.undo(); },
         [](PresentationViewModel& editor) { editor.redo(); }},
    };
    int number = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ++number;
        Window a(test::await(PresentationDocument::load(
            fileOf(QStringLiteral("a%1.ovrn").arg(number), {slideShowing(newPicture(photo))}))));
        Window b(test::await(PresentationDocument::load(
            fileOf(QStringLiteral("b%1.ovrn").arg(number), {test::textSlide(QStringLiteral("Hello"))}))));
        const QString copy = picturesOf(a.document->presentation()).value(0);
        ASSERT_EQ(test::readAll(copy), photo);

        SlideClipboardData slides;
        slides.slides = {a.editor->selectedSlide()};
        ASSERT_TRUE(clipboard.copySlides(slides));
        b.editor->insertSlidesAfterSelected(*clipboard.pasteSlides());
        ASSERT_EQ(picturesOf(b.editor->presentation()), QStringList{copy});
        road.takeAway(*b.editor);
        ASSERT_TRUE(picturesOf(b.editor->presentation()).isEmpty());
        // Something else on the clipboard: only the history holds the picture now.
        slides.slides = {b.editor->selectedSlide()};
        ASSERT_TRUE(clipboard.copySlides(slides));

        a.close();
        road.bringBack(*b.editor);
        ASSERT_EQ(picturesOf(b.editor->presentation()), QStringList{copy});
        EXPECT_EQ(test::readAll(copy), photo) << "the picture went with the window it was copied from";

        const QUrl saved = *b.document->fileURL();
        ASSERT_NO_THROW(test::await(b.document->save()));
        {
            Window again(test::await(PresentationDocument::load(saved)));
            const QStringList pictures = picturesOf(again.document->presentation());
            ASSERT_EQ(pictures.size(), 1);
            EXPECT_EQ(test::readAll(pictures[0]), photo) << "the save left the picture out";
            again.close();
        }

        // Taken away again, no other window holds it: it goes with this one.
        road.takeAway(*b.editor);
        ASSERT_TRUE(picturesOf(b.editor->presentation()).isEmpty());
        b.close();
        const QStringList left = filesOfOwnPictures();
        EXPECT_TRUE(left.isEmpty()) << "copies outlived every window: " << left.join(u' ').toStdString();
    }
}

// What only a window's own history could show again goes with the window, whatever held it last:
// no working copy outlives the windows that may show it.
TEST_F(PicturesOfUndo, WhatOnlyAWindowsHistoryHeldGoesWithIt)
{
    const struct {
        const char* held;
        // Leaves the slide showing the picture, the second one, where only the history has it.
        std::function<void(PresentationViewModel&)> takeAway;
    } cases[] = {
        {"by its undo",
         [](PresentationViewModel& editor) { editor.deleteSlide(editor.presentation().allSlides()[1].id); }},
        {"by its redo", [](PresentationViewModel& editor) { editor.undo(); }},
        {"by its undo until more steps pushed it out",
         [](PresentationViewModel& editor) {
             editor.deleteSlide(editor.presentation().allSlides()[1].id);
             for (qsizetype step = 0; step <= UndoRedoManager::maxStackSize; ++step)
                 editor.addSlideAfterSelected(test::textSlide(QString::number(step)));
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        Window window(test::await(PresentationDocument::load(
            fileOf(QStringLiteral("talk%1.ovrn").arg(++number), {test::textSlide(QStringLiteral("Hello"))}))));
        const QString picture = newPicture("inserted");
        window.editor->addSlideAfterSelected(slideShowing(picture));
        c.takeAway(*window.editor);
        ASSERT_FALSE(picturesOf(window.editor->presentation()).contains(picture));
        ASSERT_TRUE(QFileInfo::exists(picture));

        window.close();
        const QStringList left = filesOfOwnPictures();
        EXPECT_TRUE(left.isEmpty()) << "copies outlived every window: " << left.join(u' ').toStdString();
    }
}
