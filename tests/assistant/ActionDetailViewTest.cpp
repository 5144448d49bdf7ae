/*
 * Checks how an agent's proposed edit is previewed, first as plain data from the static preview()
 * and then as the labels that setAction() builds in a real view. Both take the action together
 * with a presentation, since some actions carry only ids and the text or slide number has to be
 * looked up. FourSlides supplies that presentation with known ids, and a fresh id serves wherever
 * a lookup should find nothing. The last test saves a snapshot of each kind of preview.
 */
#include "AssistantTestSupport.h"

#include "assistant/ActionDetailView.h"
#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "theme/VariableFont.h"

#include <QLabel>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using Preview = ActionDetailView::Preview;
using Detail = ActionDetailView::TextBlockDetail;
using Line = ActionDetailView::Line;

const ContentAlignment leading = ContentAlignment::leading;
const ContentAlignment center = ContentAlignment::center;

// Story block one holds three slides, story block two one: its slide is slide 4.
struct FourSlides {
    Presentation presentation;
    // The id of the only slide in story block two. Its number counts on across story blocks: three
    // slides in block one, then this one, gives 4.
    QUuid fourth;
    QUuid heading = QUuid::createUuid();
    QUuid image = QUuid::createUuid();

    FourSlides()
    {
        StoryBlock one = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0]);
        one.slides = {slideOf({textBlock("a")}), slideOf({textBlock("b")}), slideOf({textBlock("c")})};
        StoryBlock two = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[1]);
        // One text block and one image on the same slide, so that a move can be tried both on a
        // block that has text to show and on one that has none.
        Slide slide = slideOf({TextBlock{heading, BlockType::h1, center, "Big idea", std::nullopt},
                               ImageBlock{image, leading, "/a.png", 300, 0}});
        // The id is read from the same object that goes into the story block, so looking it up in
        // the presentation finds this slide.
        fourth = slide.id;
        two.slides = {slide};
        presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {one, two}}};
    }
};

} // namespace

class ActionDetailViewTest : public UiTest {
protected:
    FourSlides talk;
    // A random id, used both for fields that the preview should not depend on and for slides that
    // must not be found.
    QUuid fresh() const { return QUuid::createUuid(); }
};

TEST_F(ActionDetailViewTest, EachKindShowsItsBlocksAndLine)
{
    const QUuid gone = fresh();
    // One action with the preview expected of it. In the expected blocks the final flag is true
    // for text that is going away (the old side of an update, or a removed block) and false for
    // text that stays or arrives.
    struct Case {
        const char* name;
        AgentAction action;
        Preview preview;
    };
    // An update gives two blocks, the old one and the new one, and each new value left out falls
    // back to the old: "type only" turns Title/body/leading into Title/h1/leading. For a move only
    // a smaller target index counts as higher, so 2 to 0 points up, while 0 to 2 and also 1 to 1
    // point down. A move whose block is an image, or whose slide is gone, keeps its line but shows
    // no text. Deleting or moving a slide that is gone loses the line too, as there is no number
    // to print.
    const Case cases[] = {
        {"update, all new",
         UpdateTextBlock{fresh(), talk.fourth, talk.heading, "Old", BlockType::body, leading, "New", BlockType::h2,
                         center},
         {"UpdateTextBlockDetailView",
          {{"Old", BlockType::body, leading, true}, {"New", BlockType::h2, center, false}},
          std::nullopt}},
        {"update, nothing new",
         UpdateTextBlock{fresh(), talk.fourth, talk.heading, "Same", BlockType::quote, center, std::nullopt,
                         std::nullopt, std::nullopt},
         {"UpdateTextBlockDetailView",
          {{"Same", BlockType::quote, center, true}, {"Same", BlockType::quote, center, false}},
          std::nullopt}},
        {"update, type only",
         UpdateTextBlock{fresh(), talk.fourth, talk.heading, "Title", BlockType::body, leading, std::nullopt,
                         BlockType::h1, std::nullopt},
         {"UpdateTextBlockDetailView",
          {{"Title", BlockType::body, leading, true}, {"Title", BlockType::h1, leading, false}},
          std::nullopt}},
        {"remove",
         RemoveTextBlock{fresh(), talk.fourth, talk.heading, "Bye", BlockType::presenterNotes, leading, 0},
         {"RemoveTextBlockDetailView", {{"Bye", BlockType::presenterNotes, leading, true}}, std::nullopt}},
        {"create", CreateTextBlock{fresh(), talk.fourth, "Hi", BlockType::h3, center, std::nullopt},
         {"CreateTextBlockDetailView", {{"Hi", BlockType::h3, center, false}}, std::nullopt}},
        {"move up", MoveTextBlock{fresh(), talk.fourth, talk.heading, 2, 0},
         {"MoveTextBlockDetailView",
          {{"Big idea", BlockType::h1, center, false}},
          Line{"arrow.up", " Move higher in slide"}}},
        {"move down", MoveTextBlock{fresh(), talk.fourth, talk.heading, 0, 2},
         {"MoveTextBlockDetailView",
          {{"Big idea", BlockType::h1, center, false}},
          Line{"arrow.down", " Move lower in slide"}}},
        {"move in place", MoveTextBlock{fresh(), talk.fourth, talk.heading, 1, 1},
         {"MoveTextBlockDetailView",
          {{"Big idea", BlockType::h1, center, false}},
          Line{"arrow.down", " Move lower in slide"}}},
        {"move an image", MoveTextBlock{fresh(), talk.fourth, talk.image, 1, 0},
         {"MoveTextBlockDetailView", {}, Line{"arrow.up", " Move higher in slide"}}},
        {"move on a gone slide", MoveTextBlock{fresh(), gone, talk.heading, 1, 0},
         {"MoveTextBlockDetailView", {}, Line{"arrow.up", " Move higher in slide"}}},
        {"add", AddSlide{fresh(), fresh(), std::nullopt, slideOf({textBlock("x")})},
         {"AddSlideDetailView", {}, Line{"plus.circle.fill", " New Slide with 1 Blocks"}}},
        {"delete", RemoveSlide{fresh(), talk.fourth},
         {"RemoveSlideDetailView", {}, Line{"minus.circle.fill", " Delete Slide 4"}}},
        {"delete a gone slide", RemoveSlide{fresh(), gone}, {"RemoveSlideDetailView", {}, std::nullopt}},
        {"move slide", MoveSlide{fresh(), talk.fourth, fresh(), std::nullopt},
         {"MoveSlideDetailView", {}, Line{"arrow.left.arrow.right", " Moving Slide 4"}}},
        {"move a gone slide", MoveSlide{fresh(), gone, fresh(), 0}, {"MoveSlideDetailView", {}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presentation is needed because a move names its block by id and a deletion names its
        // slide by id; neither carries the text or the number to show.
        const Preview preview = ActionDetailView::preview(c.action, talk.presentation);
        // The three parts are compared one by one, so a failure tells whether the name, the blocks
        // or the line differs.
        EXPECT_EQ(preview.name, c.preview.name);
        EXPECT_EQ(preview.blocks, c.preview.blocks);
        EXPECT_EQ(preview.line, c.preview.line);
    }
}

TEST_F(ActionDetailViewTest, BlocksAreDrawnInTheirTypesFontStruckWhenOldAndGrayWhenNotes)
{
    ActionDetailView view;
    // The old side is a notes block and the new side a heading, so one action covers struck and
    // plain text, both colours and two font sizes.
    view.setAction(UpdateTextBlock{fresh(), talk.fourth, talk.heading, "Speaker notes here", BlockType::presenterNotes,
                                   leading, "A heading", BlockType::h1, center},
                   talk.presentation);
    // The list comes in the order the labels were added, so index 0 is the old text and index 1
    // the new one.
    const QList<QLabel*> blocks = view.findChildren<QLabel*>("TextBlockDetailView");
    // This has to stop the test on a mismatch, since the lines below index both labels.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0]->font().strikeOut());
    EXPECT_FALSE(blocks[1]->font().strikeOut());
    EXPECT_EQ(blocks[0]->font().pixelSize(), VariableFont::editorFont(BlockType::presenterNotes).pixelSize());
    EXPECT_EQ(blocks[1]->font().pixelSize(), 30);
    EXPECT_EQ(blocks[1]->font().weight(), QFont::Bold);
    EXPECT_EQ(blocks[0]->palette().color(QPalette::WindowText), NamedColors::gray());
    EXPECT_EQ(blocks[1]->palette().color(QPalette::WindowText), NamedColors::simpleForeground());
    // Tested as a bit, because a label's alignment can hold a vertical flag next to the horizontal
    // one.
    EXPECT_TRUE(blocks[1]->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(blocks[0]->text(), "Speaker notes here");
    chatSnapshot(&view, "ActionDetailView-update-notes-to-h1");
}

TEST_F(ActionDetailViewTest, AnEmptyPreviewIsItsPaddedFrameAlone)
{
    ActionDetailView view;
    // Neither id is in the talk, so no slide number is found and the preview has no blocks and no
    // line.
    view.setAction(RemoveSlide{fresh(), fresh()}, talk.presentation);
    EXPECT_TRUE(view.findChildren<QLabel*>().isEmpty());
    // With no labels inside, the 12 pixels are the frame's own padding. The named child is still
    // created, so the view can be told apart even when empty.
    EXPECT_EQ(view.sizeHint().height(), 12);
    ASSERT_NE(view.findChild<QWidget*>("RemoveSlideDetailView"), nullptr);
}

TEST_F(ActionDetailViewTest, LinesCarryTheirSymbolInline)
{
    ActionDetailView view;
    view.setAction(AddSlide{fresh(), fresh(), std::nullopt, slideOf({textBlock("x"), textBlock("y")})},
                   talk.presentation);
    const QLabel* line = view.findChild<QLabel*>("previewLine");
    ASSERT_NE(line, nullptr);
    // The symbol is an image tag inside the label's rich text. That is why the words are checked
    // with endsWith rather than by equality: the tag comes before them.
    EXPECT_TRUE(line->text().contains("<img"));
    EXPECT_TRUE(line->text().endsWith(" New Slide with 2 Blocks"));
    EXPECT_EQ(line->font().pixelSize(), 14);
}

TEST_F(ActionDetailViewTest, SnapshotsOfEveryPreview)
{
    // The actions that need a lookup name the fourth slide or its heading, so none of these
    // previews falls back to the empty form. The added slide brings its own two blocks.
    const QList<QPair<QString, AgentAction>> previews{
        {"update", UpdateTextBlock{fresh(), talk.fourth, talk.heading, "Our numbers grew last year", BlockType::body,
                                   leading, "Revenue doubled in 2025", BlockType::h2, leading}},
        {"remove", RemoveTextBlock{fresh(), talk.fourth, talk.heading, "A line we no longer need", BlockType::body,
                                   leading, 1}},
        {"create", CreateTextBlock{fresh(), talk.fourth, "\u201CStories stick.\u201D", BlockType::quote, center,
                                   std::nullopt}},
        {"move", MoveTextBlock{fresh(), talk.fourth, talk.heading, 2, 0}},
        {"addSlide", AddSlide{fresh(), fresh(), std::nullopt, slideOf({textBlock("x"), textBlock("y")})}},
        {"removeSlide", RemoveSlide{fresh(), talk.fourth}},
        {"moveSlide", MoveSlide{fresh(), talk.fourth, fresh(), std::nullopt}},
    };
    for (const auto& [name, action] : previews) {
        // A new view for each action, so that nothing from the previous preview can show in the
        // next picture.
        ActionDetailView view;
        view.setAction(action, talk.presentation);
        const QImage image = chatSnapshot(&view, "ActionDetailView-" + name);
        EXPECT_GT(image.height(), 24) << name.toStdString();
    }
}
