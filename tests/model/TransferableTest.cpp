/*
 * Checks the records that describe a content block, a slide or a story section on its way from one
 * place to another. Round trips go through encode and decode; where a test needs to alter or drop
 * a key, it takes the object from toJson and hands it to fromJson.
 */
#include "model/ContentBlockTransferable.h"
#include "model/SlideTransferable.h"
#include "model/StorySectionTransferable.h"
#include "model/TransferType.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

using namespace ovrin;

TEST(Transferable, ContentTypes)
{
    // Written out as literals, so a changed identifier fails here instead of silently separating
    // the side that writes from the side that reads.
    EXPECT_EQ(ContentBlockTransferable::contentType(), QStringLiteral("app.ovrin.contentblock"));
    EXPECT_EQ(SlideTransferable::contentType(), QStringLiteral("app.ovrin.slide"));
    EXPECT_EQ(StorySectionTransferable::contentType(), QStringLiteral("app.ovrin.storysection"));
    EXPECT_EQ(TransferType::slide(), SlideTransferable::contentType());
}

TEST(Transferable, ContentBlockAndSlideRecords)
{
    const ContentBlockTransferable block{QUuid::createUuid(), QUuid::createUuid(), 4, BlockType::presenterNotes};
    const ContentBlockTransferable readBlock = ContentBlockTransferable::decode(block.encode());
    EXPECT_EQ(readBlock.blockId, block.blockId);
    EXPECT_EQ(readBlock.sourceSlideId, block.sourceSlideId);
    EXPECT_EQ(readBlock.sourceBlockIndex, 4);
    EXPECT_EQ(readBlock.blockType, BlockType::presenterNotes);

    QJsonObject body = block.toJson();
    // The rest of the record stays valid, so the throw comes from this text alone.
    body[u"blockType"] = QStringLiteral("Body");
    EXPECT_THROW(ContentBlockTransferable::fromJson(body), json::DecodingError);

    const SlideTransferable slide{QUuid::createUuid(), QUuid::createUuid(), 2};
    const SlideTransferable readSlide = SlideTransferable::decode(slide.encode());
    EXPECT_EQ(readSlide.slideId, slide.slideId);
    EXPECT_EQ(readSlide.sourceBlockId, slide.sourceBlockId);
    EXPECT_EQ(readSlide.sourceSlideIndex, 2);

    for (const QString& key : slide.toJson().keys()) {
        QJsonObject missing = slide.toJson();
        missing.remove(key);
        EXPECT_THROW(SlideTransferable::fromJson(missing), json::DecodingError) << key.toStdString();
    }
    // Text that is not JSON ends in the same exception type as a missing key, so a caller has one
    // type to catch.
    EXPECT_THROW(SlideTransferable::decode("not json"), json::DecodingError);
}

TEST(Transferable, StorySectionRecord)
{
    StoryBlock withSlide = StoryBlock::fromPredefined(PredefinedBlockType::openLoop);
    withSlide.slides = {Slide()};
    // A section without a place in an arc: index -1, marked transient and with no source section.
    const StorySectionTransferable library{QUuid::createUuid(), -1, StorySectionType::close, true,
                                           {StoryBlock::fromPredefined(PredefinedBlockType::nextStep)}, std::nullopt};
    // An absent source is left out of the JSON, not written as null, and reading without that key
    // gives nullopt back.
    EXPECT_FALSE(library.toJson().contains(u"sourceSectionId"));
    const StorySectionTransferable readLibrary = StorySectionTransferable::decode(library.encode());
    EXPECT_EQ(readLibrary.sourceSectionIndex, -1);
    EXPECT_TRUE(readLibrary.isTransient);
    EXPECT_EQ(readLibrary.blocks, library.blocks);
    EXPECT_FALSE(readLibrary.sourceSectionId);

    const QUuid source = QUuid::createUuid();
    const StorySectionTransferable section{source, 3, StorySectionType::stakes, false, {withSlide}, source};
    QJsonObject written = section.toJson();
    EXPECT_EQ(written[u"sourceSectionId"], QJsonValue(json::uuidText(source)));
    // Older section titles are understood inside a record too, so Tension has to arrive as stakes.
    written[u"sectionType"] = QStringLiteral("Tension");
    const StorySectionTransferable read = StorySectionTransferable::fromJson(written);
    EXPECT_EQ(read.sectionType, StorySectionType::stakes);
    EXPECT_EQ(read.sourceSectionId, source);
    EXPECT_EQ(read.blocks, section.blocks);

    // Unlike sourceSectionId, this flag has no default: leaving it out makes the whole record
    // unreadable.
    written.remove(u"isTransient");
    EXPECT_THROW(StorySectionTransferable::fromJson(written), json::DecodingError);
}
