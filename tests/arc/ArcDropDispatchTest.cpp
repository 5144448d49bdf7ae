/*
 * Builds drag payloads from the arc, encodes them as mime data and drops them on board targets,
 * checking that a drop either edits the arc as expected or is refused without a trace. The
 * fixture's drop() sends a payload through the same encoding that decode() reads, so payload
 * builders, codec and dispatcher are tested as one chain. Results are compared through shape(),
 * which turns the arc into text rows. Cases in a table share one model, so the arc has to be
 * restored, or proved unchanged, between them.
 */
#include "ArcFixture.h"

#include "arc/ArcDragPayloads.h"
#include "arc/ArcDropDispatch.h"
#include "model/TransferType.h"
#include "support/CapturedOutput.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

class ArcDropDispatchTest : public ArcFixture {
protected:
    // The arc as section types with their blocks' names, for compact expectations.
    QStringList shape() const
    {
        // A section with two blocks gives "Hook:Shock Stat,Human Moment", and one without blocks
        // gives "Core:". Ids are left out, so equal shapes do not prove that the blocks kept their
        // identity.
        QStringList rows;
        for (const StorySection& section : arc().sections) {
            QStringList names;
            for (const StoryBlock& block : section.blocks)
                names.append(block.name);
            rows.append(section.type.title() + QStringLiteral(":") + names.join(QLatin1Char(',')));
        }
        return rows;
    }

    bool drop(const ArcDropTarget& target, const StorySectionTransferable& payload)
    {
        // The mime data stays owned here and is only lent to the dispatcher, so it must live until
        // drop() has returned.
        std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(payload));
        return ArcDropDispatch::drop(target, data.get(), model->arcBinding(), arcViewModel);
    }

    ArcViewModel arcViewModel;
};

TEST_F(ArcDropDispatchTest, BuildersFillThePayloadOfTheirSource)
{
    const StorySection& hook = arc().sections[0];
    const StorySectionTransferable whole = ArcDragPayloads::section(hook, 0);
    // A whole section travels under its own id and is not transient, so the section id and the
    // source section id are the same.
    EXPECT_FALSE(whole.isTransient);
    EXPECT_EQ(whole.sectionId, hook.id);
    EXPECT_EQ(whole.sourceSectionIndex, 0);
    EXPECT_EQ(whole.sectionType, StorySectionType::hook);
    EXPECT_EQ(whole.blocks, hook.blocks);
    EXPECT_EQ(whole.sourceSectionId, hook.id);

    const StoryBlock& second = hook.blocks[1];
    // A single block is wrapped in a transient section with a new id, so it cannot be mistaken for
    // the section it came from. The index is the block's own position: 1 here, although its
    // section sits at index 0.
    const StorySectionTransferable one = ArcDragPayloads::block(second, 1, hook.id);
    EXPECT_TRUE(one.isTransient);
    EXPECT_NE(one.sectionId, hook.id);
    EXPECT_FALSE(one.sectionId.isNull());
    EXPECT_EQ(one.sourceSectionIndex, 1);
    EXPECT_EQ(one.blocks, QList<StoryBlock>{second});
    EXPECT_EQ(one.sourceSectionId, hook.id);

    // A library card comes from nowhere in the arc, which is expressed by index -1 and an unset
    // source section id. The display name must exist, because the lookup result is dereferenced
    // unchecked.
    const StorySectionTransferable card = ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName("Key Insight"));
    EXPECT_TRUE(card.isTransient);
    EXPECT_EQ(card.sourceSectionIndex, -1);
    EXPECT_EQ(card.sectionType, StorySectionType::turn);
    ASSERT_EQ(card.blocks.size(), 1);
    EXPECT_EQ(card.blocks[0].name, "Key Insight");
    EXPECT_FALSE(card.sourceSectionId);
    // A fresh block every time.
    EXPECT_NE(ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[0]).blocks[0].id,
              ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[0]).blocks[0].id);
}

TEST_F(ArcDropDispatchTest, BlockPayloadTypeFollowsItsCategoryAndOtherGivesCore)
{
    for (StoryBlockCategory category : StoryBlockCategory::allCases()) {
        StoryBlock loose = arc().sections[0].blocks[0];
        loose.category = category;
        // The expected type is found by capitalising the category's text, so "hook" would look up
        // "Hook". A new category therefore needs a section type with the matching title, or an
        // exception beside `other`, which has none and gives core.
        const StorySectionType expected =
            category == StoryBlockCategory::other ? StorySectionType::core : *StorySectionType::fromTitle(
                category.text().left(1).toUpper() + category.text().mid(1));
        EXPECT_EQ(ArcDragPayloads::block(loose, 0, QUuid::createUuid()).sectionType, expected) << category.text().toStdString();
    }
}

TEST_F(ArcDropDispatchTest, MimeDataRoundTripsAndStrangeDataIsAnEmptyDrop)
{
    StorySectionTransferable payload = ArcDragPayloads::section(arc().sections[1], 1);
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(payload));
    // The payload is offered under one format only, so a receiver that looks for plain text finds
    // nothing.
    EXPECT_EQ(data->formats(), QStringList{TransferType::storySection()});
    const std::optional<StorySectionTransferable> back = ArcDragPayloads::decode(data.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), payload.toJson());

    // The rows fail at successively later stages: no format, a foreign format, no bytes,
    // unparsable text, missing fields, and finally a complete payload whose only block is the
    // number 42.
    const struct {
        const char* name;
        QString format;
        QByteArray bytes;
    } cases[] = {
        {"no data", {}, {}},
        {"plain text only", QStringLiteral("text/plain"), "hello"},
        {"empty bytes", TransferType::storySection(), {}},
        {"not JSON", TransferType::storySection(), "{oops"},
        {"JSON of another shape", TransferType::storySection(), R"({"sectionId":"x"})"},
        {"a block of the wrong type", TransferType::storySection(),
         R"({"sectionId":"7E2B1D2C-6F1B-4C39-9C0C-3A4E5F607182","sourceSectionIndex":0,"sectionType":"Hook","isTransient":true,"blocks":[42]})"},
    };
    const QStringList before = shape();
    for (const auto& c : cases) {
        QMimeData strange;
        // The first row has no format name, so nothing is set and the mime object stays without
        // formats.
        if (!c.format.isEmpty())
            strange.setData(c.format, c.bytes);
        EXPECT_FALSE(ArcDragPayloads::decode(&strange)) << c.name;
        EXPECT_FALSE(ArcDropDispatch::drop(ArcDropTarget::section(0), &strange, model->arcBinding(), arcViewModel)) << c.name;
    }
    EXPECT_FALSE(ArcDropDispatch::drop(ArcDropTarget::section(0), nullptr, model->arcBinding(), arcViewModel));
    EXPECT_EQ(shape(), before);
    EXPECT_FALSE(document->isDirty());
}

// The zone table of the board over the three payload kinds, with the edge cases that matter.
TEST_F(ArcDropDispatchTest, ZoneTableOverPayloadKinds)
{
    using Payload = std::function<StorySectionTransferable(const Arc&)>;
    using Target = std::function<ArcDropTarget(const Arc&)>;
    // Payloads and targets are functions, not values, because they must be built inside the loop
    // from the arc as restored for that case.
    const Payload hookSection = [](const Arc& a) { return ArcDragPayloads::section(a.sections[0], 0); };
    const Payload closeSection = [](const Arc& a) { return ArcDragPayloads::section(a.sections[3], 3); };
    // Section 0 is sent with index 2, so id and index disagree, as they would if the arc had
    // changed during the drag.
    const Payload staleSection = [](const Arc& a) { return ArcDragPayloads::section(a.sections[0], 2); };
    const Payload emptySection = [](const Arc& a) { return ArcDragPayloads::section(a.sections[2], 2); };
    const Payload shockBlock = [](const Arc& a) { return ArcDragPayloads::block(a.sections[0].blocks[0], 0, a.sections[0].id); };
    const Payload card = [](const Arc&) { return ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName("Key Insight")); };
    // The final zone is the index one past the last section, 4 for the starting arc, and means
    // append.
    const Target final = [](const Arc& a) { return ArcDropTarget::section(a.sections.size()); };
    const auto sectionAt = [](qint64 i) { return Target([i](const Arc&) { return ArcDropTarget::section(i); }); };
    const auto blockIn = [](qsizetype s, qint64 j) {
        return Target([s, j](const Arc& a) { return ArcDropTarget::block(a.sections[s].id, j); });
    };
    // Target positions count the list as it stands before the dragged item is taken out. Shock
    // Stat at 0 dropped at 2 of its two-block section therefore ends at index 1, behind Human
    // Moment.
    const struct {
        const char* name;
        Payload payload;
        Target target;
        // Accepted does not mean changed: dropping the last section on the final zone succeeds and
        // leaves the order as it was.
        bool accepted;
        QStringList shape;
    } cases[] = {
        {"block onto its own section's header becomes a new section before it", shockBlock, sectionAt(0), true,
         {"Hook:Shock Stat", "Hook:Human Moment", "Stakes:Real Cost", "Core:", "Close:Next Step"}},
        {"library card on the final zone appends one new section", card, final, true,
         {"Hook:Shock Stat,Human Moment", "Stakes:Real Cost", "Core:", "Close:Next Step", "Turn:Key Insight"}},
        {"library card into a block zone", card, blockIn(1, 0), true,
         {"Hook:Shock Stat,Human Moment", "Stakes:Key Insight,Real Cost", "Core:", "Close:Next Step"}},
        {"block into another section leaves its own", shockBlock, blockIn(2, 0), true,
         {"Hook:Human Moment", "Stakes:Real Cost", "Core:Shock Stat", "Close:Next Step"}},
        {"block reordered within its section", shockBlock, blockIn(0, 2), true,
         {"Hook:Human Moment,Shock Stat", "Stakes:Real Cost", "Core:", "Close:Next Step"}},
        {"section moved before another", closeSection, sectionAt(1), true,
         {"Hook:Shock Stat,Human Moment", "Close:Next Step", "Stakes:Real Cost", "Core:"}},
        {"last section on the final zone keeps the order and succeeds", closeSection, final, true,
         {"Hook:Shock Stat,Human Moment", "Stakes:Real Cost", "Core:", "Close:Next Step"}},
        {"section merged into another's block zone", hookSection, blockIn(1, 1), true,
         {"Stakes:Real Cost,Shock Stat,Human Moment", "Core:", "Close:Next Step"}},
        {"section onto its own block zone is refused", hookSection, blockIn(0, 1), false,
         {"Hook:Shock Stat,Human Moment", "Stakes:Real Cost", "Core:", "Close:Next Step"}},
        {"stale section index is refused", staleSection, sectionAt(3), false,
         {"Hook:Shock Stat,Human Moment", "Stakes:Real Cost", "Core:", "Close:Next Step"}},
        {"empty section cannot be merged", emptySection, blockIn(0, 0), false,
         {"Hook:Shock Stat,Human Moment", "Stakes:Real Cost", "Core:", "Close:Next Step"}},
    };
    for (const auto& c : cases) {
        // Accepted drops change the shared model, so without this reset the next case would apply
        // its indexes to the previous case's result.
        model->arcBinding().set(start.arc);
        const StorySectionTransferable payload = c.payload(arc());
        EXPECT_EQ(drop(c.target(arc()), payload), c.accepted) << c.name;
        EXPECT_EQ(shape(), c.shape) << c.name;
    }
}

TEST_F(ArcDropDispatchTest, RefusedDropLeavesHistoryStampAndDirtyFlagAlone)
{
    // An earlier edit undone: Redo is offered.
    Arc edited = arc();
    edited.sections.removeLast();
    model->arcBinding().set(edited);
    clock.advance(600ms);
    model->undo();
    // Clears whatever the edit and the undo left behind, so that a dirty flag seen later can only
    // come from the drop.
    document->setDirty(false);
    // Moves the time away from the last edit, so a stamp taken from the clock during the drop
    // would differ from the recorded one.
    clock.advance(5s);
    const QDateTime stamped = model->presentation().modifiedAt;
    const qsizetype undoDepth = model->undoManager().undoStack().size();
    const qsizetype redoDepth = model->undoManager().redoStack().size();
    // With an empty redo stack the comparison at the end would prove nothing.
    ASSERT_GT(redoDepth, 0);

    CapturedOutput output;
    EXPECT_FALSE(drop(ArcDropTarget::block(arc().sections[0].id, 0), ArcDragPayloads::section(arc().sections[0], 0)));
    EXPECT_TRUE(output.lines().contains("SECTION DROP ERROR: Cannot merge section into itself"));
    // Gives delayed work that falls due within a second the chance to run before the state is
    // compared.
    clock.advance(1s);

    EXPECT_EQ(model->presentation().modifiedAt, stamped);
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(model->undoManager().undoStack().size(), undoDepth);
    EXPECT_EQ(model->undoManager().redoStack().size(), redoDepth);
}

} // namespace
