#include "document/PackageLimits.h"

#include "document/PackageRecords.h"

#include <QSet>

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
                    const PackageLimits::Record record =
                        PackageLimits::measured({}, package::slideRecord(slide, number, {}).bytes);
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
