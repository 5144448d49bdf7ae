#include "pictures/ImageDecoder.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "platform/FileAccess.h"

#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;

// A pipe that nobody writes to, named where a presentation or a picture is expected, is refused
// at once on every road that reads such a file: an open, the launcher's summary, a picture chosen
// to insert and every look at a picture (its kind, its size, its pixels). None of them waits for
// a writer that never comes.
TEST(RegularFiles, APipeIsRefusedAtOnceOnEveryRoadThatReadsAFile)
{
    const test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const test::NamedPipe pipe(folder.filePath(QStringLiteral("Talk.ovrn")));
    const QString path = pipe.path();
    const QUrl url = QUrl::fromLocalFile(path);
    const struct {
        const char* road;
        std::function<void()> read;
    } roads[] = {
        {"open", [&] { EXPECT_THROW(OvrnFileManager::loadPresentation(url), NotAFileError); }},
        {"summary", [&] { EXPECT_THROW(OvrnFileManager::loadSummary(url), NotAFileError); }},
        {"insert", [&] { EXPECT_THROW(ImagePickerService::copyImageToTemp(url), NotAFileError); }},
        {"kind", [&] { EXPECT_EQ(ImageDecoder::kindOfFile(path), std::nullopt); }},
        {"size", [&] { EXPECT_EQ(ImageDecoder::sizeOfFile(path), std::nullopt); }},
        {"pixels", [&] { EXPECT_EQ(ImageDecoder::decodeFile(path), std::nullopt); }},
    };
    for (const auto& road : roads)
        EXPECT_TRUE(pipe.endsUnanswered(road.read)) << road.road << " waited on the pipe";
    // The refused insert left nothing behind.
    EXPECT_TRUE(QDir(ImagePickerService::tempImagesDirectory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
