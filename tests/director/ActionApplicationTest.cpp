/*
 * Covers the two stages an agent's edit goes through. validate inspects an action against a
 * presentation and returns its first broken rule, while apply changes the presentation in place or
 * throws the same error type. The helpers build one action of each kind with fresh ids, and
 * failingApply also checks that a refused action left the sections untouched.
 * ActionGroupApplication joins both stages: it validates the whole list, then applies it in order
 * to a copy and hands that copy back only on success.
 */
#include "DirectorFixtures.h"

#include "director/ActionGroupApplication.h"

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using ValidationError = ActionValidationError;

void apply(const AgentAction& action, Presentation& presentation)
{
    // The visitor calls apply on whichever kind of action is held, and an exception from it passes
    // straight through to the caller.
    std::visit([&](const auto& payload) { payload.apply(presentation); }, action.payload());
}

// Application that must fail: the error it threw, and the presentation left as it was.
ValidationError failingApply(const AgentAction& action, Presentation& presentation)
{
    // A QList copy shares its data until one side is written to, so this keeps the old state
    // cheaply and later edits do not reach it.
    const QList<StorySection> before = presentation.arc.sections;
    try {
        apply(action, presentation);
    } catch (const ValidationError& error) {
        // The error alone is not enough: an action that throws halfway through must not leave a
        // partial edit behind.
        EXPECT_EQ(presentation.arc.sections, before);
        return error;
    }
    // ADD_FAILURE records the failure and carries on, so a value still has to be returned. A test
    // that happens to expect this very error fails all the same.
    ADD_FAILURE() << "application succeeded";
    return ValidationError::cannotRemoveLastSlide();
}

QUuid fresh() { return QUuid::createUuid(); }

UpdateTextBlock update(const QUuid& slideId, const QUuid& blockId)
{
    // The three empty values mean that nothing is to change; a test fills in the ones it is about.
    return UpdateTextBlock{fresh(), slideId, blockId, "old", BlockType::body, ContentAlignment::leading, {}, {}, {}};
}

RemoveTextBlock removeBlock(const QUuid& slideId, const QUuid& blockId)
{
    // The recorded text "old" and position 0 do not describe the blocks this is used on. The third
    // block, whose text is "C", passes validation all the same, so the two ids are what counts.
    return RemoveTextBlock{fresh(), slideId, blockId, "old", BlockType::body, ContentAlignment::leading, 0};
}

CreateTextBlock create(const QUuid& slideId, std::optional<QUuid> after = {}, BlockType type = BlockType::quote)
{
    // The type and alignment differ from the body and leading used in the other helpers, so a
    // created block shows whether it took over the action's values.
    return CreateTextBlock{fresh(), slideId, "New words", type, ContentAlignment::trailing, after};
}

MoveTextBlock moveBlock(const QUuid& slideId, const QUuid& blockId, qint64 toIndex)
{
    // The 0 stays the same even for a block standing at position 3. The block is found by its id,
    // and toIndex gives its final place.
    return MoveTextBlock{fresh(), slideId, blockId, 0, toIndex};
}

AddSlide addSlide(const QUuid& storyBlockId, std::optional<QUuid> after = {})
{
    return AddSlide{fresh(), storyBlockId, after, slideOf({textBlock("Added")})};
}

// Without an index the slide goes to the end of the target story block.
MoveSlide moveSlide(const QUuid& slideId, const QUuid& target, std::optional<qint64> index = {})
{
    return MoveSlide{fresh(), slideId, target, index};
}

// One story block of four slides [A, B, C, D] and another of one slide.
struct FourSlides {
    Presentation presentation;
    QList<QUuid> ids;
    QUuid own = fresh();
    QUuid other = fresh();

    FourSlides()
    {
        StoryBlock block;
        block.id = own;
        for (const char* name : {"A", "B", "C", "D"}) {
            block.slides.append(slideOf({textBlock(name)}));
            // The ids are kept in their original order, so later checks can name slides by where
            // they started.
            ids.append(block.slides.last().id);
        }
        StoryBlock second;
        second.id = other;
        second.slides = {slideOf({textBlock("E")})};
        presentation.arc.sections = {StorySection{fresh(), StorySectionType::core, {block, second}}};
    }

    // Reads the first story block only; slides moved to the other one drop out of this list.
    QList<QUuid> order() const { return slideIds(presentation.arc.sections[0].blocks[0].slides); }
    // Translates starting positions into ids: {1, 2, 0, 3} stands for B, C, A, D.
    QList<QUuid> inOrder(std::initializer_list<int> positions) const
    {
        QList<QUuid> result;
        for (int p : positions)
            result.append(ids[p]);
        return result;
    }
};

} // namespace

TEST(ActionValidation, EachKindReportsItsFirstBrokenRule)
{
    const SmallTalk talk;
    const QUuid four = talk.four().id;
    const QUuid unknown = fresh();
    struct Case {
        const char* name;
        AgentAction action;
        std::optional<ValidationError> expected;
    };
    // Several cases break two rules at once to fix the order of the checks: the slide comes before
    // the block or target, and those come before the index. The move-block index is a final
    // position, so with four blocks 3 is valid and 4 is not. Some things pass here on purpose: an
    // insert-after id that is not found, and a text update aimed at an image block.
    const Case cases[] = {
        {"update: unknown slide", update(unknown, talk.blockOfFour(0)), ValidationError::slideNotFound(unknown)},
        {"update: block not on slide", update(four, talk.imageId()), ValidationError::blockNotFound(talk.imageId())},
        {"update: image block passes", update(talk.mixed().id, talk.imageId()), std::nullopt},
        {"remove: unknown slide", removeBlock(unknown, unknown), ValidationError::slideNotFound(unknown)},
        {"remove: unknown block", removeBlock(four, unknown), ValidationError::blockNotFound(unknown)},
        {"remove: valid", removeBlock(four, talk.blockOfFour(2)), std::nullopt},
        {"create: unknown slide", create(unknown), ValidationError::slideNotFound(unknown)},
        {"create: insert-after not looked at", create(four, unknown), std::nullopt},
        {"move block: unknown slide", moveBlock(unknown, unknown, 7), ValidationError::slideNotFound(unknown)},
        {"move block: unknown block before index", moveBlock(four, unknown, 7), ValidationError::blockNotFound(unknown)},
        {"move block: past the end", moveBlock(four, talk.blockOfFour(0), 4), ValidationError::indexOutOfBounds(4)},
        {"move block: negative", moveBlock(four, talk.blockOfFour(0), -1), ValidationError::indexOutOfBounds(-1)},
        {"move block: last position", moveBlock(four, talk.blockOfFour(0), 3), std::nullopt},
        {"add slide: unknown story block", addSlide(unknown), ValidationError::storyBlockNotFound(unknown)},
        {"add slide: into empty block, insert-after not looked at", addSlide(talk.empty().id, unknown), std::nullopt},
        {"remove slide: unknown", RemoveSlide{fresh(), unknown}, ValidationError::slideNotFound(unknown)},
        {"remove slide: valid", RemoveSlide{fresh(), talk.lone().id}, std::nullopt},
        {"move slide: unknown slide", moveSlide(unknown, unknown, -1), ValidationError::slideNotFound(unknown)},
        {"move slide: unknown target", moveSlide(four, unknown, -1), ValidationError::storyBlockNotFound(unknown)},
        {"move slide: negative index", moveSlide(four, talk.empty().id, -2), ValidationError::indexOutOfBounds(-2)},
        {"move slide: index past the end", moveSlide(four, talk.empty().id, 99), std::nullopt},
        {"move slide: no index", moveSlide(four, talk.first().id), std::nullopt},
    };
    for (const Case& c : cases) {
        // The action is checked against a const presentation, so the cases cannot influence each
        // other.
        const std::optional<ValidationError> error = c.action.validate(talk.presentation);
        EXPECT_EQ(error, c.expected) << c.name << ": " << (error ? error->what() : "no error");
    }
}

TEST(ActionValidation, ErrorTexts)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    // The id is printed in upper case and without braces, whereas QUuid's own toString gives lower
    // case.
    EXPECT_EQ(ValidationError::slideNotFound(id).errorDescription(),
              QStringLiteral("Slide not found: 6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(ValidationError::blockNotFound(id).errorDescription(),
              QStringLiteral("Content block not found: 6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(ValidationError::storyBlockNotFound(id).errorDescription(),
              QStringLiteral("Story block not found: 6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(ValidationError::indexOutOfBounds(3).errorDescription(), QStringLiteral("Index out of bounds: 3"));
    EXPECT_EQ(ValidationError::indexOutOfBounds(-1).errorDescription(), QStringLiteral("Index out of bounds: -1"));
    EXPECT_EQ(ValidationError::cannotRemoveLastSlide().errorDescription(), QStringLiteral("Cannot remove the last slide"));
    // what() carries the same text as errorDescription, for code that handles it as a plain
    // exception.
    EXPECT_STREQ(ValidationError::cannotRemoveLastSlide().what(), "Cannot remove the last slide");
}

TEST(ActionValidation, LastSlideRuleCountsEverySlideOfTheArc)
{
    SmallTalk talk;
    // Two slides in different sections: removing either is valid.
    talk.presentation.arc.sections[0].blocks[0].slides.removeLast();
    // Both are the last slide of their own story block. What matters is that the arc as a whole
    // still has another.
    for (const QUuid& id : {talk.four().id, talk.lone().id})
        EXPECT_FALSE(AgentAction(RemoveSlide{fresh(), id}).validate(talk.presentation));

    // Now the lone slide of the other section is the only one left in the arc.
    talk.presentation.arc.sections[0].blocks[0].slides.clear();
    EXPECT_EQ(AgentAction(RemoveSlide{fresh(), talk.lone().id}).validate(talk.presentation),
              ValidationError::cannotRemoveLastSlide());
    const QUuid unknown = fresh();
    // With one slide left, an unknown id is still reported as not found: existence is checked
    // before the last-slide rule.
    EXPECT_EQ(AgentAction(RemoveSlide{fresh(), unknown}).validate(talk.presentation), ValidationError::slideNotFound(unknown));
}

TEST(ActionApplication, MoveTextBlockPutsTheBlockAtItsFinalPosition)
{
    // The expected lists name blocks by their starting position. Moving block 0 to 2 takes it out,
    // leaving 1, 2, 3, and puts it back at index 2, which gives 1, 2, 0, 3. No correction for the
    // gap is needed, because the index refers to the final order.
    const struct {
        int moved;
        qint64 toIndex;
        QList<int> expected;
    } cases[] = {
        {0, 2, {1, 2, 0, 3}}, {3, 0, {3, 0, 1, 2}}, {0, 3, {1, 2, 3, 0}}, {1, 1, {0, 1, 2, 3}},
        // Past the end (the slide shrank after validation): last. Negative: first.
        {0, 9, {1, 2, 3, 0}}, {2, -3, {2, 0, 1, 3}},
    };
    for (const auto& c : cases) {
        // A new talk for each case, since apply changes the presentation in place.
        SmallTalk talk;
        const QList<QUuid> before = blockIds(talk.four());
        apply(moveBlock(talk.four().id, before[c.moved], c.toIndex), talk.presentation);
        QList<QUuid> expected;
        for (int i : c.expected)
            expected.append(before[i]);
        EXPECT_EQ(blockIds(talk.four()), expected) << "block " << c.moved << " to " << c.toIndex;
    }

    SmallTalk talk;
    const QUuid unknown = fresh();
    EXPECT_EQ(failingApply(moveBlock(talk.four().id, unknown, 0), talk.presentation), ValidationError::blockNotFound(unknown));
}

TEST(ActionApplication, MoveSlideCountsTheTargetAfterTakingTheSlideOut)
{
    // The index counts the target's slides once the moved one is gone. With A taken out, B, C, D
    // remain, so 2 gives B, C, A, D and 3 is the end, as is a missing index. A negative index,
    // which validation refuses, is treated as 0 here.
    const struct {
        std::optional<qint64> targetIndex;
        std::initializer_list<int> expected;
    } cases[] = {
        {2, {1, 2, 0, 3}}, {3, {1, 2, 3, 0}}, {std::nullopt, {1, 2, 3, 0}}, {0, {0, 1, 2, 3}}, {-1, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        FourSlides talk;
        apply(moveSlide(talk.ids[0], talk.own, c.targetIndex), talk.presentation);
        // -99 merely marks the case without an index in a failure message.
        EXPECT_EQ(talk.order(), talk.inOrder(c.expected)) << (c.targetIndex ? *c.targetIndex : -99);
    }

    // The only slide of a story block moved elsewhere leaves that block without slides.
    FourSlides talk;
    const QUuid onlyOfOther = talk.presentation.arc.sections[0].blocks[1].slides[0].id;
    // Coming from another block, the slide leaves no gap in the target, so index 1 puts it between
    // A and B.
    apply(moveSlide(onlyOfOther, talk.own, 1), talk.presentation);
    EXPECT_TRUE(talk.presentation.arc.sections[0].blocks[1].slides.isEmpty());
    EXPECT_EQ(talk.order(), (QList<QUuid>{talk.ids[0], onlyOfOther, talk.ids[1], talk.ids[2], talk.ids[3]}));

    const QUuid unknown = fresh();
    // The target is unknown while the slide exists. failingApply compares the sections, so the
    // slide must still be in its old place after the error.
    EXPECT_EQ(failingApply(moveSlide(talk.ids[0], unknown), talk.presentation), ValidationError::storyBlockNotFound(unknown));
    EXPECT_EQ(failingApply(moveSlide(unknown, talk.own), talk.presentation), ValidationError::slideNotFound(unknown));
}

TEST(ActionApplication, UpdateTextBlockSetsOnlyThePresentValues)
{
    SmallTalk talk;
    const QUuid slide = talk.four().id;
    // A copy and not a reference, because the block itself is about to be changed.
    const TextBlock original = *talk.four().blocks[1].textBlock();

    UpdateTextBlock empty = update(slide, original.id);
    // A value that is present but empty clears the text, unlike an absent one, which leaves it as
    // it is.
    empty.newContent = QString();
    apply(empty, talk.presentation);
    EXPECT_EQ(talk.four().blocks[1].textBlock()->content, QString());

    UpdateTextBlock quote = update(slide, talk.blockOfFour(2));
    quote.newType = BlockType::quote;
    apply(quote, talk.presentation);
    const TextBlock* changed = talk.four().blocks[2].textBlock();
    EXPECT_EQ(changed->type, BlockType::quote);
    // Only the type was given, so text and alignment keep their earlier values.
    EXPECT_EQ(changed->content, QStringLiteral("C"));
    EXPECT_EQ(changed->contentAlignment, ContentAlignment::leading);

    // A non-text kind is ignored; the other new values still apply.
    UpdateTextBlock image = update(slide, talk.blockOfFour(3));
    image.newType = BlockType::image;
    image.newContent = QStringLiteral("Still text");
    image.newAlignment = ContentAlignment::center;
    apply(image, talk.presentation);
    const TextBlock* kept = talk.four().blocks[3].textBlock();
    // The block must still be a text block; without this stop the next lines would follow a null
    // pointer.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->type, BlockType::body);
    EXPECT_EQ(kept->content, QStringLiteral("Still text"));
    EXPECT_EQ(kept->contentAlignment, ContentAlignment::center);
    EXPECT_EQ(talk.four().blocks.size(), 4);

    // An image block passes validation but is refused by application.
    const UpdateTextBlock onImage = update(talk.mixed().id, talk.imageId());
    // Validation finds the id on the slide and looks no further, so the kind of block comes to
    // light only when the change is applied.
    EXPECT_FALSE(AgentAction(onImage).validate(talk.presentation));
    EXPECT_EQ(failingApply(onImage, talk.presentation), ValidationError::blockNotFound(talk.imageId()));
    const QUuid unknown = fresh();
    EXPECT_EQ(failingApply(update(unknown, talk.imageId()), talk.presentation), ValidationError::slideNotFound(unknown));
}

TEST(ActionApplication, RemoveTextBlockRemovesEveryBlockWithTheId)
{
    SmallTalk talk;
    Slide& four = talk.presentation.arc.sections[0].blocks[0].slides[0];
    // A copy of the text block, given the second block's id, replaces the fourth. The slide then
    // holds two blocks with one id, at positions 1 and 3.
    TextBlock twin = *four.blocks[3].textBlock();
    twin.id = four.blocks[1].id();
    four.blocks[3] = twin;
    const QList<QUuid> before = blockIds(talk.four());

    apply(removeBlock(talk.four().id, before[1]), talk.presentation);
    // Positions 0 and 2 remain, so the removal does not stop at the first match.
    EXPECT_EQ(blockIds(talk.four()), (QList<QUuid>{before[0], before[2]}));

    // An id that is not on the slide changes nothing and succeeds.
    apply(removeBlock(talk.four().id, fresh()), talk.presentation);
    EXPECT_EQ(blockIds(talk.four()), (QList<QUuid>{before[0], before[2]}));

    // Removing the last block leaves the slide empty rather than refilling it.
    apply(removeBlock(talk.lone().id, talk.lone().blocks[0].id()), talk.presentation);
    EXPECT_TRUE(talk.lone().blocks.isEmpty());
}

TEST(ActionApplication, CreateTextBlockInsertsAfterABlockOfItsSlideOrLast)
{
    SmallTalk talk;
    const QUuid slide = talk.four().id;
    const QList<QUuid> before = blockIds(talk.four());

    // The given block exists, but not on this slide, so the new one goes to the end just as with
    // no position at all.
    apply(create(slide, talk.imageId()), talk.presentation);  // a block of another slide
    apply(create(slide), talk.presentation);
    apply(create(slide, before[1], BlockType::table), talk.presentation);

    const Slide& result = talk.four();
    // Four blocks plus three new ones. The one placed after the second block lands at 2 and pushes
    // the old third and fourth to 3 and 4, which leaves the two appended ones at 5 and 6.
    ASSERT_EQ(result.blocks.size(), 7);
    EXPECT_EQ(blockIds(result).mid(0, 2), before.mid(0, 2));
    EXPECT_EQ(blockIds(result).mid(3, 2), before.mid(2, 2));
    const TextBlock* inserted = result.blocks[2].textBlock();
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->type, BlockType::body);  // the table kind is not a text style
    for (int i : {5, 6}) {
        const TextBlock* appended = result.blocks[i].textBlock();
        ASSERT_TRUE(appended);
        EXPECT_EQ(appended->type, BlockType::quote);
        EXPECT_EQ(appended->content, QStringLiteral("New words"));
        EXPECT_EQ(appended->contentAlignment, ContentAlignment::trailing);
        EXPECT_FALSE(appended->overrideColor);
    }
    // Each application makes a block of its own, never with the action's id.
    const QList<QUuid> ids = blockIds(result);
    // Seven different ids among seven blocks, so no created block reuses an existing id.
    EXPECT_EQ(QSet<QUuid>(ids.begin(), ids.end()).size(), 7);
}

TEST(ActionApplication, AddSlideInsertsAfterASlideOfItsStoryBlockOrLast)
{
    SmallTalk talk;
    const QUuid storyBlock = talk.first().id;
    const QList<QUuid> before = slideIds(talk.first().slides);

    const AddSlide afterLast = addSlide(storyBlock, before.last());
    const AddSlide afterOther = addSlide(storyBlock, talk.lone().id);
    const AddSlide afterFirst = addSlide(storyBlock, before.first());
    // The order of the three matters for the result. The first two append at the end, the second
    // because its reference slide lies in another story block. The last goes in after the first
    // slide and pushes the others back by one.
    for (const AddSlide& action : {afterLast, afterOther, afterFirst})
        apply(action, talk.presentation);
    EXPECT_EQ(slideIds(talk.first().slides),
              (QList<QUuid>{before[0], afterFirst.slide.id, before[1], afterLast.slide.id, afterOther.slide.id}));
    // The slide goes in exactly as carried, its id included, whereas a created text block gets an
    // id at application.
    EXPECT_EQ(talk.first().slides[1], afterFirst.slide);

    // A text block claiming the image kind goes in as body; the rest as carried.
    AddSlide odd = addSlide(talk.empty().id);
    TextBlock claimsImage = textBlock("Not a picture", BlockType::image);
    // A real image block stands beside the text block that claims to be one, to show that the
    // correction touches only the text block.
    odd.slide.blocks = {claimsImage, imageBlock()};
    apply(odd, talk.presentation);
    const Slide& added = talk.empty().slides.at(0);
    EXPECT_EQ(added.blocks[0].textBlock()->type, BlockType::body);
    EXPECT_EQ(added.blocks[0].id(), claimsImage.id);
    EXPECT_EQ(added.blocks[1], odd.slide.blocks[1]);

    const QUuid unknown = fresh();
    EXPECT_EQ(failingApply(addSlide(unknown), talk.presentation), ValidationError::storyBlockNotFound(unknown));
}

TEST(ActionApplication, RemoveSlideRefusesTheLastSlide)
{
    SmallTalk talk;
    // The talk starts with three slides, two in this story block and one elsewhere. Two removals
    // succeed, even the one that empties the block, and the third would empty the arc.
    apply(RemoveSlide{fresh(), talk.mixed().id}, talk.presentation);
    EXPECT_EQ(slideIds(talk.first().slides), QList<QUuid>{talk.four().id});
    apply(RemoveSlide{fresh(), talk.four().id}, talk.presentation);
    EXPECT_TRUE(talk.first().slides.isEmpty());
    EXPECT_EQ(failingApply(RemoveSlide{fresh(), talk.lone().id}, talk.presentation), ValidationError::cannotRemoveLastSlide());
    const QUuid unknown = fresh();
    EXPECT_EQ(failingApply(RemoveSlide{fresh(), unknown}, talk.presentation), ValidationError::slideNotFound(unknown));
}

TEST(ActionGroupApplication, InvalidActionsAreReportedInOrderAndNothingApplies)
{
    const SmallTalk talk;
    const QUuid first = fresh();
    const QUuid second = fresh();
    // The first and third actions are valid, the second and fourth are not. Both errors are
    // collected, so validation does not stop at the first.
    const QList<AgentAction> actions{addSlide(talk.first().id), RemoveSlide{fresh(), first},
                                     create(talk.four().id), moveSlide(second, talk.first().id)};
    const ActionGroupApplication outcome = ActionGroupApplication::apply(actions, talk.presentation);
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.validationErrors, (QList<ValidationError>{ValidationError::slideNotFound(first), ValidationError::slideNotFound(second)}));
    // An unset applicationError tells a group refused by validation from one that failed while
    // being applied.
    EXPECT_FALSE(outcome.applicationError);
}

TEST(ActionGroupApplication, AFailureAfterValidationKeepsNoChange)
{
    const SmallTalk talk;
    const QList<StorySection> before = talk.presentation.arc.sections;
    const QUuid x = talk.blockOfFour(1);
    UpdateTextBlock change = update(talk.four().id, x);
    change.newContent = QStringLiteral("changed");

    // Both actions are validated against the presentation as it was, where block x still exists.
    // Applied in order, the removal takes x away and the update no longer finds it.
    const ActionGroupApplication outcome = ActionGroupApplication::apply(
        {removeBlock(talk.four().id, x), change}, talk.presentation);
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_TRUE(outcome.validationErrors.isEmpty());
    EXPECT_EQ(outcome.applicationError, ValidationError::blockNotFound(x));
    // The removal had already succeeded when the update failed, yet it does not show here: the
    // work is done on a copy.
    EXPECT_EQ(talk.presentation.arc.sections, before);

    // Removing both slides of a two-slide talk: each validates, the second fails.
    SmallTalk two;
    two.presentation.arc.sections[0].blocks[0].slides.removeLast();
    // Each removal is checked against a talk of two slides and passes. While applying, the second
    // one meets a talk of one, so the last-slide rule has to be tested again at that point.
    const ActionGroupApplication removals = ActionGroupApplication::apply(
        {RemoveSlide{fresh(), two.four().id}, RemoveSlide{fresh(), two.lone().id}}, two.presentation);
    EXPECT_TRUE(removals.validationErrors.isEmpty());
    EXPECT_EQ(removals.applicationError, ValidationError::cannotRemoveLastSlide());
    EXPECT_EQ(two.presentation.allSlides().size(), 2);
}

TEST(ActionGroupApplication, SuccessReturnsAChangedCopySharingTheRest)
{
    const SmallTalk talk;
    const QList<StorySection> before = talk.presentation.arc.sections;
    UpdateTextBlock change = update(talk.four().id, talk.blockOfFour(0));
    change.newContent = QStringLiteral("Hello");
    const AddSlide added = addSlide(talk.first().id);

    // The update runs before the move, and both find their block by id, so the changed text
    // travels with the block to position 3.
    const ActionGroupApplication outcome = ActionGroupApplication::apply(
        {change, added, moveBlock(talk.four().id, talk.blockOfFour(0), 3)}, talk.presentation);
    // The result is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_TRUE(outcome.validationErrors.isEmpty());
    EXPECT_FALSE(outcome.applicationError);
    EXPECT_EQ(talk.presentation.arc.sections, before);

    // Bound as const on purpose: non-const access to a shared QList would detach it and spoil the
    // pointer comparisons below.
    const Presentation& copy = *outcome.presentation;
    const Slide& four = copy.arc.sections[0].blocks[0].slides[0];
    EXPECT_EQ(four.blocks[3].textBlock()->content, QStringLiteral("Hello"));
    EXPECT_EQ(copy.arc.sections[0].blocks[0].slides.last(), added.slide);
    // What the group did not touch is shared with the original, not copied.
    EXPECT_EQ(copy.arc.sections[1].blocks.constData(), talk.presentation.arc.sections[1].blocks.constData());
    // This slide sits in the very story block that was changed. The list of slides had to be
    // copied for that, but the slide's own list of blocks still points to the same data.
    EXPECT_EQ(copy.arc.sections[0].blocks[0].slides[1].blocks.constData(), talk.mixed().blocks.constData());
}
