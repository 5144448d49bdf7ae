/*
 * Checks how a typed prefix turns into a block style, first in the parser alone and then through
 * SlideViewModel::updateTextContent, which writes the outcome into a slide. The parser gives back
 * a style, the remaining text and whether a prefix was found; the view model applies the style
 * only when the smart formatting setting allows it and a prefix matched. The setting lives in the
 * scoped defaults, so those tests write it before the call that depends on it.
 */
#include "editor/MarkdownParser.h"
#include "editor/SlideViewModel.h"
#include "platform/Preferences.h"

#include "Fixtures.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ovrin;

TEST(MarkdownParserTest, PrefixesChooseTheStyleAndLeaveTheText)
{
    // A prefix counts only with a space after it, and just that one space goes with it: "#  Title"
    // leaves " Title". Blanks around the text are dropped on a match, line breaks are not, so a
    // leading one hides the prefix and a trailing one stays in the result.
    const struct {
        QString text;
        BlockType type;
        QString result;
        bool matched;
    } cases[] = {
        {"# Title", BlockType::h1, "Title", true},
        {"## Title", BlockType::h2, "Title", true},
        {"### Title", BlockType::h3, "Title", true},
        {">> Words", BlockType::quote, "Words", true},
        {"// Note", BlockType::presenterNotes, "Note", true},
        {"#Title", BlockType::body, "#Title", false},
        // Trimmed to "#" before the tests; the text comes back as given.
        {"# ", BlockType::body, "# ", false},
        {"", BlockType::body, "", false},
        {"  # Title  ", BlockType::h1, "Title", true},
        {"#  Title", BlockType::h1, " Title", true},
        {"# # Title", BlockType::h1, "# Title", true},
        {"#### Title", BlockType::body, "#### Title", false},
        {"> Words", BlockType::body, "> Words", false},
        {"\n# Title", BlockType::body, "\n# Title", false},
        {"# Title\n", BlockType::h1, "Title\n", true},
        {"# First\nSecond", BlockType::h1, "First\nSecond", true},
        {QStringLiteral("\u00a0# Title\u00a0"), BlockType::h1, "Title", true},
        {"\t>> Words\t", BlockType::quote, "Words", true},
        {QStringLiteral("\u2003// Note"), BlockType::presenterNotes, "Note", true},
    };
    const MarkdownParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // All three parts are compared, so a text without a prefix must also come back as body and
        // unchanged.
        EXPECT_EQ(parser.parse(c.text), (MarkdownParser::Result{c.type, c.result, c.matched}));
    }
}

TEST(MarkdownParserTest, UpdateTextContentFormatsOnlyWhileTheSettingReadsOnAsItDoesWhenUnset)
{
    test::ScopedDefaults defaults;
    SlideViewModel model;
    const QString key = QString::fromLatin1(Preferences::smartFormattingKey);
    // The quote case matters because the parser answers body when nothing matches: taking that
    // style over would turn a quote into body text on each plain edit.
    const struct {
        const char* setting;
        std::optional<bool> value;
        BlockType before;
        QString text;
        BlockType after;
        QString stored;
    } cases[] = {
        {"never written", std::nullopt, BlockType::body, "# Title", BlockType::h1, "Title"},
        {"on", true, BlockType::body, "# Title", BlockType::h1, "Title"},
        {"off", false, BlockType::body, "# Title", BlockType::body, "# Title"},
        {"on, no prefix", true, BlockType::quote, "Plain text", BlockType::quote, "Plain text"},
        {"on, blanks without a prefix", true, BlockType::body, "  Plain  ", BlockType::body, "  Plain  "},
    };
    // One view model throughout: the setting is read on every call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.value)
            defaults.store().setBool(key, *c.value);
        else
            defaults.store().remove(key);
        // Colour and alignment are set to values that a block rebuilt from its text alone would be
        // likely to lose.
        const TextBlock block{QUuid::createUuid(), c.before, ContentAlignment::center, "old", RGBColor{1, 0, 0}};
        // The block to change is second, so it has to be found by its id.
        Slide slide(QUuid::createUuid(), {test::textBlock("above"), block});
        model.updateTextContent(slide, block.id, c.text);
        const TextBlock* written = slide.blocks[1].textBlock();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->type, c.after);
        EXPECT_EQ(written->content, c.stored);
        EXPECT_EQ(written->id, block.id);
        EXPECT_EQ(written->contentAlignment, ContentAlignment::center);
        EXPECT_EQ(written->overrideColor, block.overrideColor);
    }
}

TEST(MarkdownParserTest, UpdateTextContentLeavesOtherBlocksAlone)
{
    test::ScopedDefaults defaults;
    defaults.store().setBool(QString::fromLatin1(Preferences::smartFormattingKey), true);
    SlideViewModel model;
    // The first slide of the deck holds a text, an image and a table, so blocks 1 and 2 are the
    // ones without text. The third id belongs to no block.
    const Slide start = test::deck().allSlides().first();
    for (const QUuid& id : {start.blocks[1].id(), start.blocks[2].id(), QUuid::createUuid()}) {
        Slide slide = start;
        model.updateTextContent(slide, id, QStringLiteral("# Title"));
        // The setting is on and the text has a prefix, so a write to the wrong block would show in
        // this comparison of the whole slide.
        EXPECT_EQ(slide, start);
    }
}
