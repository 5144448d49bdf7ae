// Every file Ovrin writes whole, written on a disk that is full: the file that was there stays
// byte for byte, nothing half-written is left beside it, and the write says that it failed.

#include "app/SingleInstance.h"
#include "document/ImagePickerService.h"
#include "document/ImageProcessingService.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "localbackend/SessionStore.h"
#include "model/ImageBlock.h"
#include "model/PredefinedBlockType.h"
#include "model/Presentation.h"
#include "model/StoryBlock.h"
#include "model/StorySection.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "render/PDFExportError.h"
#include "render/PDFExportService.h"
#include "render/PDFFileDocument.h"
#include "support/Await.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include "theme/PredefinedThemes.h"
#include "themes/OldThemeLibrary.h"
#include "themes/ThemeStorageManager.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Gives the smallest talk that shows a picture: one section, one block, one slide. The slide holds
// only the path, so the file at `picture` has to exist for as long as a writer may read it. The
// ids are new on each call, while the dates are fixed and equal.
Presentation talkShowing(const QString& picture)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Talk");
    p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    p.modifiedAt = p.createdAt;
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases().first(), QString());
    ImageBlock image;
    image.imagePath = picture;
    block.slides.append(Slide(QUuid::createUuid(), {ContentBlock(image)}));
    p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases().first(), {block}});
    return p;
}

// Encoded in memory, so it works on a full disk too: the case of the dropped picture calls it
// then, and any failure comes from the writer under test.
QByteArray png()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Every file below `folder`, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Without QDir::Hidden the iterator passes over dot files, and a half-written file left under
    // a hidden name would go unseen.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readAll(path));
    }
    return files;
}

} // namespace

// Runs in three steps that must keep their order: every case is prepared, the files are recorded
// and the disk is filled, then each case writes and the files are compared with the record. The
// cases share one disk and one record.
TEST(WholeFiles, AFullDiskLeavesEveryFileAsItWasAndTheWriteSaysItFailed)
{
    // 4 << 20 is 4 MiB, little enough to fill quickly. Where no such disk is given, the test ends
    // here.
    const std::optional<QString> disk = smallDisk(4 << 20);
    if (!disk)
        return;
    // Set before the first picture is saved, so that what the application keeps under its base
    // lands on the small disk as well.
    AppPaths::setBaseForTesting(*disk + QStringLiteral("/cache/ovrin"));
    const QString home = *disk + QStringLiteral("/home");
    QDir().mkpath(home);
    // Saved while there is room; the PDF, the chosen picture, the turned picture and the package
    // all start from this file.
    const QString picture = ImagePickerService::saveImageDataToTemp(png(), ImageKind::png).toLocalFile();

    // Each writer, made ready while there is room; then, on the full disk, it writes and gives
    // what it said of the failure (empty: it said nothing).
    struct Case {
        const char* what;
        // May be empty, for a case that needs nothing beforehand; calling an empty std::function
        // throws, hence the check in the loop that prepares the cases.
        std::function<void()> before;
        std::function<QString()> write;
    };
    ThemeStorageManager themes(home + QStringLiteral("/themes"));
    // Filled in by a case's `before` and read by its `write`. The lambdas capture by reference, so
    // such values live out here, beyond both loops.
    std::optional<QUuid> theme;
    const QString settings = home + QStringLiteral("/defaults.ini");
    SessionStore sessions(home + QStringLiteral("/backend"));
    SingleInstance instance({home});
    const QString pdfPath = home + QStringLiteral("/talk.pdf");
    const QUrl package = QUrl::fromLocalFile(home + QStringLiteral("/talk.ovrn"));
    PresentationDocument::Pointer document;
    QString copy;
    // Made before the disk fills, so that the PDF case tests only the writing of the finished
    // document.
    const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(talkShowing(picture));
    ASSERT_TRUE(pdf);
    // Turns a thrown Error into its message, and gives an empty string when nothing was thrown,
    // which the loop below counts as silence. An exception of another type passes through and
    // fails the test.
    const auto failureOf = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    const Case cases[] = {
        {"a theme saved again, and a new one",
         [&] { theme = themes.saveTheme(QStringLiteral("Mine"), PredefinedThemes::allCases().first().theme()).id; },
         [&] {
             // Both writes are tried before either result is looked at. One failure is enough for
             // the text; had the other write changed or added a file, the comparison of files
             // would show it.
             const ThemeStorageManager::Written updated
                 = themes.updateTheme(*theme, QStringLiteral("Renamed"), PredefinedThemes::allCases().last().theme());
             const ThemeStorageManager::Written saved
                 = themes.saveTheme(QStringLiteral("New"), PredefinedThemes::allCases().first().theme());
             return updated && saved ? QString() : QStringLiteral("not saved");
         }},
        {"the settings, rid of an old library of themes",
         [&] {
             // The settings hold one key to keep and one old library, so the move has something to
             // take out and something it must not lose.
             writeAll(settings, "[General]\napp.ovrin.welcomed=true\napp.ovrin.customThemes=\"[]\"\n");
         },
         [&] {
             // The outcome is read from the disk: the library must still be in the settings and no
             // file set aside may be listed.
             OldThemeLibrary::setAside(settings);
             // The library stays in the settings: said by the lines of a later start's move.
             return readAll(settings).contains("customThemes") && OldThemeLibrary::setAsideFiles(settings).isEmpty()
                 ? QStringLiteral("kept")
                 : QString();
         }},
        {"the files kept for the next start",
         {},
         [&] {
             return instance.keepForNextStart({{QUrl::fromLocalFile(QStringLiteral("/talks/a.ovrn"))}})
                 ? QString()
                 : instance.errorString();
         }},
        {"the backend stand-in's sessions",
         [&] { sessions.addSession(QStringLiteral("token-1"), QStringLiteral("a@example.com"), QStringLiteral("A"), QStringLiteral("1")); },
         [&] {
             return failureOf([&] {
                 sessions.addSession(QStringLiteral("token-2"), QStringLiteral("b@example.com"), QStringLiteral("B"), QStringLiteral("2"));
             });
         }},
        {"a PDF over an earlier one", [&] { PDFFileDocument(*pdf).write(pdfPath); },
         [&] { return failureOf([&] { PDFFileDocument(*pdf).write(pdfPath); }); }},
        {"a picture dropped", {},
         [&] { return failureOf([&] { ImagePickerService::saveImageDataToTemp(png(), ImageKind::png); }); }},
        {"a picture chosen", {},
         [&] { return failureOf([&] { ImagePickerService::copyImageToTemp(QUrl::fromLocalFile(picture)); }); }},
        {"a picture turned", {},
         [&] { return failureOf([&] { ImageProcessingService().rotateImageNow(picture, 90); }); }},
        {"a package, and a picture taken again from it",
         [&] {
             // Saved and loaded again, so that the document has a package to save over and a
             // picture that can be taken from it.
             OvrnFileManager::savePresentation(talkShowing(picture), package);
             document = test::await(PresentationDocument::load(package));
             Presentation edited = document->presentation();
             edited.title = QStringLiteral("Edited");
             document->setPresentation(edited);
             // Its picture's working copy removed (by a cleaner) before the disk filled.
             copy = edited.allSlides().value(0).blocks.first().imageBlock()->imagePath;
             // Removed before the files are recorded, so the record has no entry for it, and a
             // partly restored copy would count as a new file.
             QFile::remove(copy);
         },
         [&] {
             // Saving needs the picture whose working copy is gone, so this reaches the step that
             // takes it from the package again.
             const QString said = failureOf([&] { test::await(document->save()); });
             EXPECT_FALSE(QFileInfo::exists(copy)) << "a picture was left in its copy's place, of "
                                                   << QFileInfo(copy).size() << " bytes: " << said.toStdString();
             return said;
         }},
    };

    for (const Case& c : cases)
        if (c.before)
            c.before();
    // Taken after all the preparation and before the filler, so it holds just what the writes must
    // leave alone.
    const QMap<QString, QByteArray> before = filesBelow(*disk);
    const QString filler = fillDisk(*disk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString said = c.write();
        EXPECT_FALSE(said.isEmpty()) << "the write said nothing of its failure";
        // Read afresh after each write but compared with the one record, so damage done by a case
        // also shows in those after it.
        QMap<QString, QByteArray> after = filesBelow(*disk);
        // The filler is the test's own and is not in the record. The loop then goes through the
        // files present now: one that is new is compared with the "<not there before>" text and so
        // fails.
        after.remove(filler);
        // Nothing the case meant to take away was written over, and nothing new was left.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            EXPECT_EQ(it.value(), before.value(it.key(), "<not there before>")) << it.key().toStdString();
    }
    // The room is given back only after the last case, so that each write meets the same full
    // disk.
    QFile::remove(filler);
}
