// Saves two presentations in turns to one destination until it is killed, so that a test
// can kill it at any moment of a save. Arguments: the base of the private folder, the
// destination. Writes "saving" to standard error when the first save starts and "saved"
// after each save.
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

using namespace ovrin;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AppPaths::setBaseForTesting(QString::fromLocal8Bit(argv[1]));
    const QUrl destination = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]));

    // A picture large enough that a save spends a while writing and syncing.
    const QString picture = ImagePickerService::saveImageDataToTemp(QByteArray(1 << 20, 'p'), ImageKind::png).toLocalFile();
    QList<Presentation> presentations;
    for (const char* title : {"first", "second"}) {
        Presentation p;
        p.id = QUuid::createUuid();
        p.title = QString::fromLatin1(title);
        StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
        for (int i = 0; i < 20; ++i) {
            block.slides.append(Slide(QUuid::createUuid(), {ContentBlock(ImageBlock{QUuid::createUuid(), ContentAlignment::center, picture, 200, 0}),
                                                            ContentBlock(TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                                                                                   QStringLiteral("Slide %1").arg(i), std::nullopt})}));
        }
        p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
        presentations.append(p);
    }

    std::fputs("saving\n", stderr);
    std::fflush(stderr);
    for (int i = 0;; ++i) {
        OvrnFileManager::savePresentation(presentations[i % 2], destination);
        std::fputs("saved\n", stderr);
        std::fflush(stderr);
    }
}
