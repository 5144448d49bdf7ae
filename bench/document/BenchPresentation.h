/*
 * Builds a large deck in memory and the picture files it refers to on disk. The deck function
 * takes its picture paths from one shared fixture, whose first use redirects the application's
 * base folder and writes the pictures. That first use happens even when a deck without images is
 * asked for, so its cost falls on whichever call comes first.
 */
#pragma once

// The presentation the document benchmarks save and open: 200 slides of text and tables,
// with or without 50 images of about 2 MB each in the image folder of a private base.
#include "document/ImagePickerService.h"
#include "model/Presentation.h"
#include "platform/AppPaths.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace ovrin::bench {

constexpr int kSlides = 200;
constexpr int kImages = 50;
constexpr qsizetype kImageSize = 2 * 1024 * 1024;

struct Fixture {
    QTemporaryDir base;
    QTemporaryDir out;
    QStringList images;

    Fixture()
    {
        // The base is redirected before the first picture is saved, so that the pictures land in
        // the temporary folder.
        AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));
        for (int i = 0; i < kImages; ++i) {
            QByteArray bytes(kImageSize, Qt::Uninitialized);
            // Seeds 1 to 50 give each picture different bytes that are the same in every run;
            // random bytes also hardly compress.
            QRandomGenerator generator(quint32(i + 1));
            // The count is in 32-bit words: 2097152 / 4 = 524288. The size must stay a multiple of
            // 4, or the last bytes stay uninitialized.
            generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            images.append(ImagePickerService::saveImageDataToTemp(bytes, ImageKind::jpeg).toLocalFile());
        }
    }

    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

inline Presentation presentation(bool withImages)
{
    const QStringList& images = Fixture::shared().images;
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    for (int s = 0; s < 6; ++s)
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases()[s], {}});
    for (int i = 0; i < kSlides; ++i) {
        if (i % 10 == 0) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[i / 10], QStringLiteral("Idea"));
            // Every tenth slide opens a new block, 20 in all, dealt round the six sections: slide
            // 70 gives block 7, in section 1.
            p.arc.sections[(i / 10) % 6].blocks.append(block);
        }
        QList<ContentBlock> blocks{TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                             QStringLiteral("Slide %1").arg(i), std::nullopt},
                                   TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                                             QStringLiteral("Some words on this slide. ").repeated(8), std::nullopt},
                                   TableBlock(QUuid::createUuid(), ContentAlignment::center, 4, true, false)};
        // Slides 0, 4, up to 196 take images 0 to 49, so kSlides / 4 must not exceed kImages.
        if (withImages && i % 4 == 0)
            blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, images[i / 4], 300, 8});
        // The section index matches the one above, so slide 73 joins the block that slide 70
        // appended.
        p.arc.sections[(i / 10) % 6].blocks.last().slides.append(Slide(QUuid::createUuid(), blocks));
    }
    return p;
}

} // namespace ovrin::bench
