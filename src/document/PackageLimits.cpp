#include "document/PackageLimits.h"

#include "document/PackageRecords.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace ovrin {

void PackageLimits::StructureMarks::add(QByteArrayView piece)
{
    for (const char c : piece) {
        if (m_escaped) {
            m_escaped = false;
        } else if (m_inString) {
            m_escaped = c == '\\';
            m_inString = c != '"';
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[' || c == ':' || c == ',') {
            ++m_count;
        }
    }
}

PackageLimits::Record PackageLimits::measured(const QString& what, QByteArrayView json)
{
    StructureMarks marks;
    marks.add(json);
    return {what, json.size(), marks.count()};
}

std::optional<QString> PackageLimits::refusal(const QList<Record>& records, const QList<Picture>& pictures)
{
    qint64 recordBytes = 0;
    for (const Record& record : records) {
        if (record.bytes > maximumRecordSize || record.marks > maximumRecordMarks)
            return tooLarge(record.what);
        recordBytes += record.bytes;
    }
    if (recordBytes > maximumRecordsSize)
        return recordsTooLarge();
    if (pictures.size() > maximumPictures)
        return tooManyPictures();
    qint64 total = recordBytes;
    for (const Picture& picture : pictures) {
        if (picture.bytes > maximumPictureSize)
            return tooLarge(picture.what);
        total += picture.bytes;
    }
    // Stored whole, the pictures never take more than the file's own size allows them; all the
    // entries together still have the archive's cap.
    if (total > maximumTotalSize)
        return picturesTooLarge();
    return std::nullopt;
}

QString PackageLimits::tooLarge(const QString& what)
{
    return what + QStringLiteral(" is too large");
}

QString PackageLimits::recordsTooLarge()
{
    return QStringLiteral("the slides together are too large");
}

QString PackageLimits::picturesTooLarge()
{
    return QStringLiteral("the pictures together are too large");
}

QString PackageLimits::tooManyPictures()
{
    return QStringLiteral("the presentation has too many pictures");
}

std::optional<QString> PackageLimits::countRefusal(const Presentation& presentation)
{
    const QList<StorySection>& sections = presentation.arc.sections;
    if (sections.size() > maximumSections)
        return tooManySections();
    qsizetype slides = 0;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        if (sections[s].blocks.size() > maximumStoryBlocksPerSection)
            return tooManyStoryBlocks(s + 1);
        for (const StoryBlock& block : sections[s].blocks) {
            for (const Slide& slide : block.slides) {
                ++slides;
                if (slide.blocks.size() > maximumBlocksPerSlide)
                    return tooManyBlocks(slides);
            }
        }
    }
    if (slides > maximumSlides)
        return tooManySlides();
    return std::nullopt;
}

namespace {

template <class T>
void keepFirst(QList<T>& list, qsizetype count)
{
    if (list.size() > count)
        list.remove(count, list.size() - count);
}

} // namespace

QStringList PackageLimits::cutToCounts(Presentation& presentation)
{
    QStringList lines;
    QList<StorySection>& sections = presentation.arc.sections;
    if (sections.size() > maximumSections) {
        lines.append(QStringLiteral("the arc was cut to its first %1 of %2 sections")
                         .arg(counted(maximumSections), counted(sections.size())));
        keepFirst(sections, maximumSections);
    }
    // Sections and slides cut: how many, and the first one's number and count as the file holds it.
    struct Cuts {
        qsizetype count = 0;
        qsizetype first = 0;
        qsizetype firstHeld = 0;
        void add(qsizetype number, qsizetype held)
        {
            if (count++ == 0) {
                first = number;
                firstHeld = held;
            }
        }
    };
    Cuts storyBlocks;
    Cuts blocks;
    qsizetype slides = 0;
    qsizetype slidesHeld = 0;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        QList<StoryBlock>& storyList = sections[s].blocks;
        if (storyList.size() > maximumStoryBlocksPerSection) {
            storyBlocks.add(s + 1, storyList.size());
            keepFirst(storyList, maximumStoryBlocksPerSection);
        }
        for (StoryBlock& block : storyList) {
            slidesHeld += block.slides.size();
            keepFirst(block.slides, std::max<qsizetype>(maximumSlides - slides, 0));
            for (Slide& slide : block.slides) {
                ++slides;
                if (slide.blocks.size() > maximumBlocksPerSlide) {
                    blocks.add(slides, slide.blocks.size());
                    keepFirst(slide.blocks, maximumBlocksPerSlide);
                }
            }
        }
    }
    if (storyBlocks.count == 1)
        lines.append(QStringLiteral("section %1 was cut to its first %2 of %3 story blocks")
                         .arg(storyBlocks.first)
                         .arg(counted(maximumStoryBlocksPerSection), counted(storyBlocks.firstHeld)));
    else if (storyBlocks.count > 1)
        lines.append(QStringLiteral("%1 sections were cut to their first %2 story blocks, the first section %3")
                         .arg(counted(storyBlocks.count), counted(maximumStoryBlocksPerSection))
                         .arg(storyBlocks.first));
    if (slidesHeld > slides)
        lines.append(QStringLiteral("the slides were cut to the first %1 of %2").arg(counted(slides), counted(slidesHeld)));
    if (blocks.count == 1)
        lines.append(QStringLiteral("slide %1 was cut to its first %2 of %3 blocks")
                         .arg(blocks.first)
                         .arg(counted(maximumBlocksPerSlide), counted(blocks.firstHeld)));
    else if (blocks.count > 1)
        lines.append(QStringLiteral("%1 slides were cut to their first %2 blocks, the first slide %3")
                         .arg(counted(blocks.count), counted(maximumBlocksPerSlide))
                         .arg(blocks.first));
    return lines;
}

QString PackageLimits::tooManyBlocksToPaste(qsizetype blocks)
{
    return QStringLiteral("Nothing was pasted: a slide holds at most %1 blocks, and this one would hold %2.")
        .arg(counted(maximumBlocksPerSlide), counted(blocks));
}

QString PackageLimits::tooManySlidesToPaste(qsizetype slides)
{
    return QStringLiteral("Nothing was pasted: a presentation holds at most %1 slides, and this one would hold %2.")
        .arg(counted(maximumSlides), counted(slides));
}

QString PackageLimits::tooManySections()
{
    return QStringLiteral("the arc has too many sections");
}

QString PackageLimits::tooManyStoryBlocks(qsizetype sectionNumber)
{
    return QStringLiteral("section %1 has too many story blocks").arg(sectionNumber);
}

QString PackageLimits::tooManySlides()
{
    return QStringLiteral("the presentation has too many slides");
}

QString PackageLimits::tooManyBlocks(qsizetype slideNumber)
{
    return QStringLiteral("slide %1 has too many blocks").arg(slideNumber);
}

QString PackageLimits::counted(qint64 number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

QString PackageLimits::slideNamed(qsizetype number)
{
    return QStringLiteral("slide %1").arg(number);
}

QString PackageLimits::pictureOnSlide(qsizetype number)
{
    return QStringLiteral("the picture on slide %1").arg(number);
}

std::optional<QString> PackageGauge::refusal(const Presentation& presentation)
{
    if (std::optional<QString> counts = PackageLimits::countRefusal(presentation))
        return counts;
    QList<PackageLimits::Record> records;
    for (const package::RecordEntry& entry : package::outlineRecords(presentation))
        records.append(PackageLimits::measured(entry.what, entry.bytes));

    // Only the slides there are now stay measured.
    QHash<QUuid, Measured> slides;
    QSet<QString> pictures;
    qsizetype number = 0;
    for (const StorySection& section : presentation.arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            for (const Slide& slide : block.slides) {
                ++number;
                for (const ContentBlock& content : slide.blocks) {
                    if (const ImageBlock* image = content.imageBlock(); image && !image->imagePath.isEmpty())
                        pictures.insert(image->imagePath);
                }
                const auto known = m_slides.constFind(slide.id);
                const bool same = known != m_slides.cend() && known->slide.blocks.isSharedWith(slide.blocks)
                    && known->slide.contentArrangement == slide.contentArrangement
                    && known->slide.overrideColor == slide.overrideColor
                    && known->slide.usesAltScheme == slide.usesAltScheme;
                const Measured measured = same ? *known : [&] {
                    // Each picture named as a save names it: by its file's name.
                    QHash<QString, QString> names;
                    for (const ContentBlock& content : slide.blocks) {
                        if (const ImageBlock* image = content.imageBlock())
                            names.insert(image->imagePath, QFileInfo(image->imagePath).fileName());
                    }
                    const PackageLimits::Record record =
                        PackageLimits::measured({}, package::slideRecord(slide, number, names).bytes);
                    return Measured{slide, record.bytes, record.marks};
                }();
                records.append({PackageLimits::slideNamed(number), measured.bytes, measured.marks});
                slides.insert(slide.id, measured);
            }
        }
    }
    m_slides = std::move(slides);
    return PackageLimits::refusal(records, QList<PackageLimits::Picture>(pictures.size()));
}

} // namespace ovrin
