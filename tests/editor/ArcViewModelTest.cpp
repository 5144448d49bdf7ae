/*
 * Runs the arc's editing operations one by one on a small list of sections and checks three things
 * for each: the returned result, the list afterwards and the exact lines written. The first test
 * is a table: each row starts from a fresh copy of one starting arc, so rows don't depend on each
 * other or on their order. Drags are imitated by payloads built from that arc, some of them
 * deliberately out of step with it. The second test chains several operations on a single list, so
 * there the order of the calls matters, and it looks at ids and block fields that the table's
 * short text form leaves out.
 */
#include "editor/ArcViewModel.h"

#include "platform/Json.h"
#include "support/CapturedOutput.h"

#include <functional>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

using Sections = QList<StorySection>;

// Builds a block whose main idea doubles as its label in `shape`. Each block has the same
// predefined type, so the tests tell blocks apart by label and by id, never by type.
StoryBlock block(const QString& mainIdea)
{
    return StoryBlock::fromPredefined(PredefinedBlockType::firstTruth, mainIdea);
}

// Gives an id in the text form that the arc's output lines use. Expected lines are compared whole,
// so another spelling of the same id would fail them.
QString id(const QUuid& uuid)
{
    return json::uuidText(uuid);
}

// "Hook[a,b] Core[c] Close[]": section types by title, blocks by main idea ("new" for a
// block made by the operation).
QString shape(const Sections& sections)
{
    // Only titles, main ideas and order reach the text. Two lists with different ids can have the
    // same shape, so checks on identity need the ids themselves.
    QStringList parts;
    for (const StorySection& section : sections) {
        QStringList ideas;
        for (const StoryBlock& b : section.blocks)
            ideas << (b.mainIdea.isEmpty() ? QStringLiteral("new") : b.mainIdea);
        // A section without blocks still shows, as "Close[]", which lets a row tell a section that
        // was emptied from one that was removed.
        parts << section.type.title() + u'[' + ideas.join(u',') + u']';
    }
    return parts.join(u' ');
}

// The id of the one block in `after` that `before` does not have.
QUuid newBlockId(const Sections& before, const Sections& after)
{
    // Ids are gathered from all sections first, so a block that only changed section doesn't count
    // as new: with "Hook[a,b]" turned into "Hook[a] Turn[b]", b is found in the old set and passed
    // over.
    QSet<QUuid> old;
    for (const StorySection& s : before) {
        for (const StoryBlock& b : s.blocks)
            old.insert(b.id);
    }
    // The first unknown id in list order wins. The answer is unambiguous only while an operation
    // adds at most one block.
    for (const StorySection& s : after) {
        for (const StoryBlock& b : s.blocks) {
            if (!old.contains(b.id))
                return b.id;
        }
    }
    // Nothing was added, as after a removal or a reorder: the null id comes back.
    return QUuid();
}

// A story block dragged out of a section or from the library.
StorySectionTransferable transient(const StoryBlock& b, StorySectionType type, std::optional<QUuid> sourceSectionId)
{
    // The payload gets a section id of its own and the index -1, because it matches no section of
    // the arc. A source of std::nullopt stands for the library, where no section has to give the
    // block up; a section's id means the block is to be taken out of that section.
    return StorySectionTransferable{QUuid::createUuid(), -1, type, true, {b}, sourceSectionId};
}

// The section at `index` dragged whole, as the drag recorded it.
StorySectionTransferable whole(const Sections& sections, qint64 index)
{
    // `index` must lie inside the list. Payloads with a bad index are made by changing a good one
    // afterwards.
    const StorySection& s = sections[index];
    // Id and index are both recorded, so a drop can check that the section is still where the drag
    // began. The blocks are those the section had at that moment.
    return StorySectionTransferable{s.id, index, s.type, false, s.blocks, std::nullopt};
}

} // namespace

// Every row is one call with its full outcome. The expected lines include the error texts, so a
// change of wording in the arc's output has to be made here too.
TEST(ArcViewModel, EveryOutcomeWithItsLine)
{
    // One const object serves all rows: the operations work on the list they are handed.
    const ArcViewModel arc;
    const StoryBlock a = block("a"), b = block("b"), c = block("c"), n = block("n");
    // Two blocks, one block and none: enough to reorder within a section, to empty a source by
    // taking its only block, and to drop into or merge from an empty section.
    const Sections start{StorySection{QUuid::createUuid(), StorySectionType::hook, {a, b}},
                         StorySection{QUuid::createUuid(), StorySectionType::core, {c}},
                         StorySection{QUuid::createUuid(), StorySectionType::close, {}}};
    const QString s0 = id(start[0].id), s1 = id(start[1].id), s2 = id(start[2].id);
    // An id that no section of the arc has, for the rows about sections that can't be found.
    const QUuid missing = QUuid::createUuid();
    const QString x = id(missing);
    // The starting shape written out, for moves that report a reorder but land where they began.
    // Moving section 1 to target 2 is such a case: once it is taken out, target 2 becomes 1.
    const QString before = QStringLiteral("Hook[a,b] Core[c] Close[]");
    // A whole-section payload that no longer matches the arc.
    StorySectionTransferable movedAway = whole(start, 0);
    // The id is the hook section's, but index 1 holds the core section.
    movedAway.sourceSectionIndex = 1;
    // Index 0 exists, but the id there is not the one in the payload.
    StorySectionTransferable removed = whole(start, 0);
    removed.sectionId = missing;
    // Index 5 is beyond the three sections, so the index has to be checked before the section at
    // it is looked up.
    StorySectionTransferable outside = whole(start, 0);
    outside.sourceSectionIndex = 5;
    // Names a real source section but carries no block, which must be refused before that source
    // is touched.
    StorySectionTransferable emptyTransient = transient(a, StorySectionType::hook, start[0].id);
    emptyTransient.blocks.clear();

    // Targets are counted before the dragged item is taken out, so a forward move loses one:
    // section 0 to target 2 lands at 1, and to target 3, the end, at 2. A backward move, 2 to 0,
    // keeps its target. Blocks within one section follow the same rule: a from 0 to 2 gives
    // "Hook[b,a]" and reports index 1. For sections, target 3 is still accepted with three in the
    // list, while 4 is refused.
    const struct {
        // Positions past the end are clamped when something is inserted rather than reordered: a
        // new section at 9 goes to index 3, a block dropped at 7 into the empty section goes to 0,
        // and a merge at 5 into "Core[c]" gives "Core[c,a,b]". A source section that is gone, or
        // no longer has the block, doesn't stop createSection or a drop into another section; the
        // "removed" line is simply absent. Reordering inside one section does need the block there
        // and fails without it.
        const char* name;
        // Operations that return nothing hand back std::nullopt, so one function type fits all
        // rows. The lambdas capture by reference and run in this same test, while the blocks and
        // payloads they name are still alive.
        std::function<std::optional<bool>(Sections&)> run;
        // For moveSection, true means that the payload matched the arc, not that anything moved: a
        // drop on its own place and the refused target 9 both give true with the list unchanged.
        std::optional<bool> result;
        QString after; // empty: the list stays exactly as it was
        QStringList lines; // "{new}" stands for the id of the block the operation made
    } cases[] = {
        {"addSection after a section", [&](Sections& s) { arc.addSection(s, StorySectionType::turn, start[0].id); return std::nullopt; },
         std::nullopt, "Hook[a,b] Turn[] Core[c] Close[]", {}},
        {"addSection after an unknown id", [&](Sections& s) { arc.addSection(s, StorySectionType::turn, missing); return std::nullopt; },
         std::nullopt, "Hook[a,b] Core[c] Close[] Turn[]", {}},
        {"addSection without an after-id", [&](Sections& s) { arc.addSection(s, StorySectionType::audience); return std::nullopt; },
         std::nullopt, "Hook[a,b] Core[c] Close[] Audience[]", {}},

        {"removeSection", [&](Sections& s) { return arc.removeSection(s, start[1].id); },
         true, "Hook[a,b] Close[]", {"SECTION REMOVED: " + s1}},
        {"removeSection missing", [&](Sections& s) { return arc.removeSection(s, missing); },
         false, "", {"ARC ERROR: Could not find section with ID " + x}},

        {"addStoryBlock after a block", [&](Sections& s) { arc.addStoryBlock(s, start[0].id, PredefinedBlockType::hardQuestion, a.id); return std::nullopt; },
         std::nullopt, "Hook[a,new,b] Core[c] Close[]", {"STORY BLOCK ADDED: {new} to section " + s0}},
        {"addStoryBlock after a block not in the section", [&](Sections& s) { arc.addStoryBlock(s, start[0].id, PredefinedBlockType::hardQuestion, c.id); return std::nullopt; },
         std::nullopt, "Hook[a,b,new] Core[c] Close[]", {"STORY BLOCK ADDED: {new} to section " + s0}},
        {"addStoryBlock into an empty section", [&](Sections& s) { arc.addStoryBlock(s, start[2].id, PredefinedBlockType::finalLine); return std::nullopt; },
         std::nullopt, "Hook[a,b] Core[c] Close[new]", {"STORY BLOCK ADDED: {new} to section " + s2}},
        {"addStoryBlock missing section", [&](Sections& s) { arc.addStoryBlock(s, missing, PredefinedBlockType::finalLine); return std::nullopt; },
         std::nullopt, "", {"ARC ERROR: Could not find section with ID " + x}},

        {"removeStoryBlock", [&](Sections& s) { return arc.removeStoryBlock(s, start[0].id, b.id); },
         true, "Hook[a] Core[c] Close[]", {"STORY BLOCK REMOVED: " + id(b.id) + " from section " + s0}},
        {"removeStoryBlock missing section", [&](Sections& s) { return arc.removeStoryBlock(s, missing, b.id); },
         false, "", {"ARC ERROR: Could not find section with ID " + x}},
        {"removeStoryBlock block of another section", [&](Sections& s) { return arc.removeStoryBlock(s, start[0].id, c.id); },
         false, "", {"ARC ERROR: Could not find block with ID " + id(c.id) + " in section " + s0}},

        {"updateMainIdea", [&](Sections& s) { arc.updateMainIdea(s, start[1].id, c.id, "z"); return std::nullopt; },
         std::nullopt, "Hook[a,b] Core[z] Close[]", {"STORY BLOCK UPDATED: " + id(c.id) + " main idea updated"}},
        {"updateMainIdea missing section", [&](Sections& s) { arc.updateMainIdea(s, missing, c.id, "z"); return std::nullopt; },
         std::nullopt, "", {"ARC ERROR: Could not find block " + id(c.id) + " in section " + x}},
        {"updateMainIdea missing block", [&](Sections& s) { arc.updateMainIdea(s, start[0].id, c.id, "z"); return std::nullopt; },
         std::nullopt, "", {"ARC ERROR: Could not find block " + id(c.id) + " in section " + s0}},

        {"reorderSections forward", [&](Sections& s) { arc.reorderSections(s, 0, 2); return std::nullopt; },
         std::nullopt, "Core[c] Hook[a,b] Close[]", {"SECTION REORDERED: Moved section from index 0 to 1 (target was 2)"}},
        {"reorderSections to the next index", [&](Sections& s) { arc.reorderSections(s, 1, 2); return std::nullopt; },
         std::nullopt, before, {"SECTION REORDERED: Moved section from index 1 to 1 (target was 2)"}},
        {"reorderSections to the end", [&](Sections& s) { arc.reorderSections(s, 0, 3); return std::nullopt; },
         std::nullopt, "Core[c] Close[] Hook[a,b]", {"SECTION REORDERED: Moved section from index 0 to 2 (target was 3)"}},
        {"reorderSections backward", [&](Sections& s) { arc.reorderSections(s, 2, 0); return std::nullopt; },
         std::nullopt, "Close[] Hook[a,b] Core[c]", {"SECTION REORDERED: Moved section from index 2 to 0 (target was 0)"}},
        {"reorderSections same", [&](Sections& s) { arc.reorderSections(s, 1, 1); return std::nullopt; },
         std::nullopt, "", {"ARC REORDER: No change needed, source equals target (1)"}},
        {"reorderSections bad source", [&](Sections& s) { arc.reorderSections(s, 3, 0); return std::nullopt; },
         std::nullopt, "", {"ARC REORDER ERROR: Invalid source index 3"}},
        {"reorderSections negative source", [&](Sections& s) { arc.reorderSections(s, -1, 0); return std::nullopt; },
         std::nullopt, "", {"ARC REORDER ERROR: Invalid source index -1"}},
        {"reorderSections bad target", [&](Sections& s) { arc.reorderSections(s, 0, 4); return std::nullopt; },
         std::nullopt, "", {"ARC REORDER ERROR: Invalid target index 4"}},

        {"moveSection", [&](Sections& s) { return arc.moveSection(whole(start, 0), s, 3); },
         true, "Core[c] Close[] Hook[a,b]", {"SECTION REORDERED: Moved section from index 0 to 2 (target was 3)"}},
        {"moveSection onto its own place", [&](Sections& s) { return arc.moveSection(whole(start, 1), s, 1); },
         true, "", {"ARC REORDER: No change needed, source equals target (1)"}},
        {"moveSection to a refused target", [&](Sections& s) { return arc.moveSection(whole(start, 1), s, 9); },
         true, "", {"ARC REORDER ERROR: Invalid target index 9"}},
        {"moveSection stale index", [&](Sections& s) { return arc.moveSection(movedAway, s, 3); },
         false, "", {"SECTION DROP ERROR: Source section validation failed"}},
        {"moveSection stale id", [&](Sections& s) { return arc.moveSection(removed, s, 3); },
         false, "", {"SECTION DROP ERROR: Source section validation failed"}},
        {"moveSection index outside", [&](Sections& s) { return arc.moveSection(outside, s, 3); },
         false, "", {"SECTION DROP ERROR: Source section validation failed"}},

        {"createSection from a section", [&](Sections& s) { return arc.createSection(transient(b, StorySectionType::turn, start[0].id), s, 1); },
         true, "Hook[a] Turn[b] Core[c] Close[]",
         {"BLOCK REMOVED: Removed block " + id(b.id) + " from source section " + s0,
          "SECTION CREATED: New Turn section at index 1 with 1 block(s)"}},
        {"createSection empties its source, past the end", [&](Sections& s) { return arc.createSection(transient(c, StorySectionType::stakes, start[1].id), s, 9); },
         true, "Hook[a,b] Core[] Close[] Stakes[c]",
         {"BLOCK REMOVED: Removed block " + id(c.id) + " from source section " + s1,
          "SECTION CREATED: New Stakes section at index 3 with 1 block(s)"}},
        {"createSection from the library", [&](Sections& s) { return arc.createSection(transient(n, StorySectionType::audience, std::nullopt), s, 0); },
         true, "Audience[n] Hook[a,b] Core[c] Close[]", {"SECTION CREATED: New Audience section at index 0 with 1 block(s)"}},
        {"createSection with a source that lost the block", [&](Sections& s) { return arc.createSection(transient(n, StorySectionType::close, start[0].id), s, 3); },
         true, "Hook[a,b] Core[c] Close[] Close[n]", {"SECTION CREATED: New Close section at index 3 with 1 block(s)"}},
        {"createSection empty payload", [&](Sections& s) { return arc.createSection(emptyTransient, s, 0); },
         false, "", {"SECTION DROP ERROR: Transient section has no blocks"}},

        {"dropBlocks reorder forward", [&](Sections& s) { return arc.dropBlocks(transient(a, StorySectionType::hook, start[0].id), s, start[0].id, 2); },
         true, "Hook[b,a] Core[c] Close[]", {"BLOCK REORDERED: Within section " + s0 + " from index 0 to 1"}},
        {"dropBlocks reorder to the next index", [&](Sections& s) { return arc.dropBlocks(transient(a, StorySectionType::hook, start[0].id), s, start[0].id, 1); },
         true, before, {"BLOCK REORDERED: Within section " + s0 + " from index 0 to 0"}},
        {"dropBlocks reorder backward", [&](Sections& s) { return arc.dropBlocks(transient(b, StorySectionType::hook, start[0].id), s, start[0].id, 0); },
         true, "Hook[b,a] Core[c] Close[]", {"BLOCK REORDERED: Within section " + s0 + " from index 1 to 0"}},
        {"dropBlocks already there", [&](Sections& s) { return arc.dropBlocks(transient(b, StorySectionType::hook, start[0].id), s, start[0].id, 1); },
         true, "", {"BLOCK REORDER: No change needed, already at position 1"}},
        {"dropBlocks block lost", [&](Sections& s) { return arc.dropBlocks(transient(n, StorySectionType::hook, start[0].id), s, start[0].id, 0); },
         false, "", {"SECTION DROP ERROR: Could not find source block for reordering"}},
        {"dropBlocks from another section empties it", [&](Sections& s) { return arc.dropBlocks(transient(c, StorySectionType::core, start[1].id), s, start[0].id, 1); },
         true, "Hook[a,c,b] Core[] Close[]",
         {"BLOCK MOVED: Removed from source section " + s1, "BLOCKS MERGED: 1 block(s) merged into section " + s0 + " at index 1"}},
        {"dropBlocks from the library past the end", [&](Sections& s) { return arc.dropBlocks(transient(n, StorySectionType::close, std::nullopt), s, start[2].id, 7); },
         true, "Hook[a,b] Core[c] Close[n]", {"BLOCKS MERGED: 1 block(s) merged into section " + s2 + " at index 0"}},
        {"dropBlocks from a source that is gone", [&](Sections& s) { return arc.dropBlocks(transient(n, StorySectionType::core, missing), s, start[1].id, 0); },
         true, "Hook[a,b] Core[n,c] Close[]", {"BLOCKS MERGED: 1 block(s) merged into section " + s1 + " at index 0"}},
        {"dropBlocks empty payload", [&](Sections& s) { return arc.dropBlocks(emptyTransient, s, start[0].id, 0); },
         false, "", {"SECTION DROP ERROR: Transient section has no blocks to merge"}},
        {"dropBlocks no target", [&](Sections& s) { return arc.dropBlocks(transient(a, StorySectionType::hook, start[0].id), s, missing, 0); },
         false, "", {"SECTION DROP ERROR: Target section " + x + " not found"}},

        {"mergeSections later into earlier", [&](Sections& s) { return arc.mergeSections(whole(start, 1), s, start[0].id, 0); },
         true, "Hook[c,a,b] Close[]",
         {"SECTIONS MERGED: 1 block(s) merged from section " + s1 + " into " + s0 + ", source section removed"}},
        {"mergeSections earlier into later", [&](Sections& s) { return arc.mergeSections(whole(start, 0), s, start[1].id, 5); },
         true, "Core[c,a,b] Close[]",
         {"SECTIONS MERGED: 2 block(s) merged from section " + s0 + " into " + s1 + ", source section removed"}},
        {"mergeSections into itself", [&](Sections& s) { return arc.mergeSections(whole(start, 0), s, start[0].id, 0); },
         false, "", {"SECTION DROP ERROR: Cannot merge section into itself"}},
        {"mergeSections stale index", [&](Sections& s) { return arc.mergeSections(movedAway, s, start[2].id, 0); },
         false, "", {"SECTION DROP ERROR: Source section validation failed for merge"}},
        {"mergeSections stale id", [&](Sections& s) { return arc.mergeSections(removed, s, start[2].id, 0); },
         false, "", {"SECTION DROP ERROR: Source section validation failed for merge"}},
        {"mergeSections empty section", [&](Sections& s) { return arc.mergeSections(whole(start, 2), s, start[0].id, 0); },
         false, "", {"SECTION DROP ERROR: Persistent section has no blocks to merge"}},
        {"mergeSections no target", [&](Sections& s) { return arc.mergeSections(whole(start, 1), s, missing, 0); },
         false, "", {"SECTION DROP ERROR: Target section " + x + " not found"}},
    };
    // From here `c` is the row and hides the block of that name. The lambdas above were bound to
    // the block already.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row works on a copy. `start` has to stay as it was, since later rows build payloads
        // from it and the checks below compare against it.
        Sections sections = start;
        // Set up before the operation runs and new for each row, so it holds that row's lines and
        // no others.
        test::CapturedOutput output;
        const std::optional<bool> result = c.run(sections);
        EXPECT_EQ(result, c.result);
        // With no expected shape the lists themselves are compared, which is stricter than
        // comparing shapes.
        if (c.after.isEmpty())
            EXPECT_EQ(sections, start);
        else
            EXPECT_EQ(shape(sections), c.after);
        // The row is const and the replacement works in place, so it needs its own copy.
        QStringList lines = c.lines;
        // The id of an added block is made inside the operation and can't be written in the table,
        // so it is found by comparing the lists. Rows without "{new}" are unaffected, whatever id
        // comes back.
        lines.replaceInStrings(QStringLiteral("{new}"), id(newBlockId(start, sections)));
        EXPECT_EQ(output.lines(), lines);
    }
}

// Two drops and two additions on one list. The arc goes from "Hook[a] Core[b]" to "Hook[] Core[b]
// Turn[a]", then to "Hook[b] Core[] Turn[a]", and ends with a second hook section behind these.
TEST(ArcViewModel, DropsKeepTheIdsOfWhatTheyMoveAndMakeFreshOnesForNewSections)
{
    const ArcViewModel arc;
    const StoryBlock a = block("a"), b = block("b");
    Sections sections{StorySection{QUuid::createUuid(), StorySectionType::hook, {a}},
                      StorySection{QUuid::createUuid(), StorySectionType::core, {b}}};
    // Kept by value, to compare with after the list has changed.
    const QUuid hook = sections[0].id;
    // Takes the lines the operations write; this test doesn't check them.
    test::CapturedOutput quiet;
    // Index 2 equals the number of sections, so the new one goes to the end and the first two keep
    // their indexes for the next call.
    ASSERT_TRUE(arc.createSection(transient(a, StorySectionType::turn, hook), sections, 2));
    ASSERT_TRUE(arc.dropBlocks(transient(b, StorySectionType::core, sections[1].id), sections, hook, 0));
    // Stops the test before sections[2] is read if the list is shorter. The emptied core section
    // still counts.
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].id, hook);
    // Whole blocks are compared, so the drop must carry b over unchanged and not make a similar
    // one.
    EXPECT_EQ(sections[0].blocks, QList<StoryBlock>{b});
    EXPECT_TRUE(sections[1].blocks.isEmpty());
    // The new section must not take over the id of the section its block came from, or lookups by
    // id would find two.
    EXPECT_NE(sections[2].id, hook);
    EXPECT_EQ(sections[2].blocks, QList<StoryBlock>{a});

    // Without an id to go after, the section is appended, at index 3. Its type repeats that of the
    // first section, which is allowed.
    arc.addSection(sections, StorySectionType::hook);
    arc.addStoryBlock(sections, sections[3].id, PredefinedBlockType::openLoop);
    // A reference into the list, usable because nothing below changes the list.
    const StoryBlock& made = sections[3].blocks[0];
    EXPECT_NE(made.id, a.id);
    EXPECT_EQ(made.name, PredefinedBlockType(PredefinedBlockType::openLoop).displayName());
    EXPECT_EQ(made.blockType.predefinedType(), PredefinedBlockType::openLoop);
    // The category follows the block's type and not its section: this block sits in a hook section
    // and is still of the close category.
    EXPECT_EQ(made.category, StoryBlockCategory::close);
    // An empty main idea is what `shape` prints as "new" in the table above.
    EXPECT_TRUE(made.mainIdea.isEmpty() && made.slides.isEmpty());
}
