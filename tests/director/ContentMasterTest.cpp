/*
 * Checks both directions of slide generation: the request made from a presentation, and the slides
 * made from a reply. The request tests compare JSON built from a hand-made arc and theme. The
 * conversion tests feed labels, colours and slides to the service's static functions without any
 * network. The service tests then run the whole path against a local backend, where the sign-in
 * state, the scripted replies and the deadlines decide whether slides or an error come back. A
 * scripted reply has to be queued before the call that is to receive it.
 */
#include "PolisherTestSupport.h"

#include "director/ContentMasterService.h"
#include "director/DirectorPersonality.h"
#include "render/SlideLayout.h"
#include "theme/Color.h"
#include "theme/PredefinedThemes.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// The name is set after the block is made from its predefined kind, and the requests below send
// that name as the block's type. The main idea is built from the same name, so a mix-up between
// blocks shows in either text.
StoryBlock blockWithSlides(int slides, const QString& name = QStringLiteral("Beat"))
{
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[3], QStringLiteral("Idea of ") + name);
    block.id = QUuid::createUuid();
    block.name = name;
    for (int i = 0; i < slides; ++i)
        block.slides.append(slideOf({textBlock("x")}));
    return block;
}

BlockCM blockCM(const QString& type, const QString& alignment = "leading",
                std::optional<QString> colour = std::nullopt)
{
    // The spaces around the content are deliberate: the conversion must keep them, which the label
    // test checks.
    return BlockCM{"b", type, alignment, " text ", std::move(colour)};
}

SlideCM slideCM(QList<BlockCM> blocks, const QString& arrangement = "top")
{
    // Leaves the background colour and the scheme flag unset, so a test sees the fallback unless
    // it fills them in itself.
    return SlideCM{"s", arrangement, std::nullopt, std::nullopt, std::move(blocks)};
}

} // namespace

TEST(ContentMasterRequest, CountsSectionsNeighboursAndTheBrief)
{
    // Holds the settings store that the last lines of this test write the personality to.
    ScopedDefaults defaults;
    // Three sections holding 2, 0 and 4 story blocks with 1, 3 | - | 0, 2, 5, 0 slides.
    Presentation presentation;
    presentation.title = QStringLiteral("Tides");
    presentation.duration = PresentationDuration::fifteenMinutes;
    const QList<StoryBlock> first{blockWithSlides(1, "a"), blockWithSlides(3, "b")};
    const QList<StoryBlock> third{blockWithSlides(0, "c"), blockWithSlides(2, "d"), blockWithSlides(5, "e"),
                                  blockWithSlides(0, "f")};
    presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::turn, first},
                                 StorySection{QUuid::createUuid(), StorySectionType::hook, {}},
                                 StorySection{QUuid::createUuid(), StorySectionType::close, third}};
    // The sections hold copies of this block, yet it is still found there, since the copies share
    // its id.
    const StoryBlock& target = first[1];

    const QJsonObject request = ContentMasterRequest::make(target, presentation, first[0], third[0]).toJson();
    // The totals run over the whole arc and not just the target's section: 2 + 0 + 4 gives 6 story
    // blocks, and 1 + 3 + 0 + 2 + 5 + 0 gives 11 slides. The empty section and the empty blocks
    // add nothing but must not upset the count.
    EXPECT_EQ(request["arcContext"].toObject(),
              QJsonObject({{"totalStoryBlocks", 6}, {"totalSlidesGenerated", 11}, {"approximateDuration", "15min"}}));
    EXPECT_EQ(request["presentationMeta"].toObject(),
              QJsonObject({{"title", "Tides"}, {"purpose", QJsonArray()}, {"duration", "15min"}}));
    EXPECT_EQ(request["storyBlock"].toObject(),
              QJsonObject({{"id", json::uuidText(target.id)}, {"type", "b"}, {"sectionType", "turn"},
                           {"narrativeRole", target.description}, {"mainIdea", "Idea of b"}}));
    // Each neighbour is looked up for its own section: the next block lies in the closing section,
    // although the target sits in the turn section.
    EXPECT_EQ(request["adjacentBlocks"]["previous"]["type"], "a");
    EXPECT_EQ(request["adjacentBlocks"]["next"]["sectionType"], "close");
    EXPECT_EQ(request["settings"].toObject(), QJsonObject({{"personality", "coach"}}));
    // QJsonObject returns its keys sorted, so this compares the full set of keys and says nothing
    // about the order they were added in.
    EXPECT_EQ(QStringList(request.keys()), QStringList({"adjacentBlocks", "arcContext", "audience", "presentationMeta",
                                                        "settings", "storyBlock", "theme"}));

    // A stale copy and a stranger neighbour are "core", with the passed texts.
    StoryBlock stale = target;
    // With a new id the block is no longer found in the arc, so its section is unknown and "core"
    // is sent. The name still comes from the block passed in.
    stale.id = QUuid::createUuid();
    stale.name = QStringLiteral("Stale name");
    const QJsonObject staleRequest =
        ContentMasterRequest::make(stale, presentation, std::nullopt, blockWithSlides(0, "stranger")).toJson();
    EXPECT_EQ(staleRequest["storyBlock"]["sectionType"], "core");
    EXPECT_EQ(staleRequest["storyBlock"]["type"], "Stale name");
    EXPECT_FALSE(staleRequest["adjacentBlocks"].toObject().contains("previous"));
    EXPECT_EQ(staleRequest["adjacentBlocks"]["next"]["sectionType"], "core");
    // Without neighbours the key stays and holds an empty object; a missing key would read as
    // undefined and differ from it.
    EXPECT_EQ(ContentMasterRequest::make(target, presentation, std::nullopt, std::nullopt).toJson()["adjacentBlocks"],
              QJsonObject());

    defaults.store().setInt(DirectorPersonality::settingKey, 2);
    EXPECT_EQ(ContentMasterRequest::make(target, presentation, {}, {}).personality, "storyteller");
    // Stored value 2 selects the storyteller, while 7 gives "coach", the same as before anything
    // was stored here. An unusable setting therefore changes the tone but never stops the request.
    defaults.store().setInt(DirectorPersonality::settingKey, 7);
    EXPECT_EQ(ContentMasterRequest::make(target, presentation, {}, {}).personality, "coach");
}

TEST(ContentMasterRequest, ThemeStylesFallBackAndSizesAndColoursAreWrittenAsSent)
{
    Theme theme = Theme::defaultTheme();
    // Channels are cut off, not rounded: 0.999 * 255 is 254.7, which gives FE where rounding would
    // give FF.
    theme.backgroundColor = RGBColor{0.999, 0, 1};
    // The same rule gives 25.5 to 25 (19), 127.5 to 127 (7F) and 63.75 to 63 (3F).
    theme.altBackgroundColor = RGBColor{0.1, 0.5, 0.25};
    theme.textStyles[BlockType::body].fontSize = 50.99;
    theme.textStyles[BlockType::body].textColor = RGBColor{1, 0, 0};
    // Removed so that the quote has to borrow the body style, which the comparison of the two
    // written styles confirms.
    theme.textStyles.remove(BlockType::quote);
    // Converting NaN or a double beyond the integer range is undefined behaviour in C++, so such
    // sizes need handling of their own: NaN becomes 0 and 1e300 the largest qint64.
    theme.textStyles[BlockType::h1].fontSize = std::numeric_limits<double>::quiet_NaN();
    theme.textStyles[BlockType::h2].fontSize = 1e300;
    // Sizes lose their fraction toward zero, so -94.9 becomes -94 and not -95, just as 50.99
    // becomes 50. Negative sizes are not clamped.
    theme.textStyles[BlockType::h3].fontSize = -94.9;

    Presentation presentation;
    presentation.theme = theme;
    const StoryBlock block = blockWithSlides(0);
    const QJsonObject sent = ContentMasterRequest::make(block, presentation, {}, {}).toJson()["theme"].toObject();
    EXPECT_EQ(sent["background"], "#FE00FF");
    EXPECT_EQ(sent["altBackground"], "#197F3F");
    const QJsonObject styles = sent["styles"].toObject();
    EXPECT_EQ(QStringList(styles.keys()), QStringList({"body", "h1", "h2", "h3", "quote"}));
    EXPECT_EQ(styles["body"]["fontSize"], 50);
    EXPECT_EQ(styles["body"]["color"], "#FF0000");
    EXPECT_EQ(styles["quote"], styles["body"]);
    EXPECT_EQ(styles["h1"]["fontSize"], 0);
    // Read as a 64-bit integer because this value does not fit an int, and a double cannot hold it
    // exactly.
    EXPECT_EQ(styles["h2"]["fontSize"].toInteger(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(styles["h3"]["fontSize"], -94);

    // Neither the style nor a body style: the default theme's style of the type.
    Theme bare = theme;
    bare.textStyles.clear();
    const TextStyle& defaultH2 = Theme::defaultTheme().textStyles[BlockType::h2];
    const TextStyleCM h2 = ContentMasterRequest::makeTextStyle(BlockType::h2, bare);
    EXPECT_EQ(h2.fontSize, qint64(defaultH2.fontSize));
    EXPECT_EQ(h2.color, defaultH2.textColor.hexString());
    EXPECT_EQ(h2.altColor, defaultH2.altTextColor.hexString());
}

TEST(ContentMasterConversion, LabelsFallBackCaseSensitively)
{
    struct Case {
        const char* type;
        const char* alignment;
        BlockType madeType;
        ContentAlignment madeAlignment;
    };
    // Type and alignment fall back separately: an unknown type becomes body and keeps a valid
    // alignment, as with "image" and "center", while an unknown alignment becomes leading and
    // keeps the type, as with "quote" and "right". Matching is exact, so "H1" is not h1. Image and
    // table labels also end as body, since the result is a text block.
    const Case cases[] = {
        {"h1", "leading", BlockType::h1, ContentAlignment::leading},
        {"h2", "center", BlockType::h2, ContentAlignment::center},
        {"h3", "trailing", BlockType::h3, ContentAlignment::trailing},
        {"quote", "right", BlockType::quote, ContentAlignment::leading},
        {"presenterNotes", "Center", BlockType::presenterNotes, ContentAlignment::leading},
        {"H1", "leading", BlockType::body, ContentAlignment::leading},
        {"subtitle", "leading", BlockType::body, ContentAlignment::leading},
        {"image", "center", BlockType::body, ContentAlignment::center},
        {"table", "center", BlockType::body, ContentAlignment::center},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TextBlock made = ContentMasterService::makeTextBlock(blockCM(c.type, c.alignment));
        EXPECT_EQ(made.type, c.madeType);
        EXPECT_EQ(made.contentAlignment, c.madeAlignment);
        EXPECT_EQ(made.content, " text ");
        EXPECT_FALSE(made.id.isNull());
    }
    struct Arrangement {
        const char* text;
        ContentArrangement made;
    };
    // An unknown or wrongly capitalised arrangement becomes top, with no error raised.
    for (const Arrangement& a : {Arrangement{"top", ContentArrangement::top}, {"center", ContentArrangement::center},
                                 {"bottom", ContentArrangement::bottom}, {"Center", ContentArrangement::top},
                                 {"middle", ContentArrangement::top}}) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(ContentMasterService::makeSlide(slideCM({blockCM("h1")}, a.text)).contentArrangement, a.made);
    }
}

TEST(ContentMasterConversion, ColourTextsAreReadStepByStep)
{
    struct Case {
        const char* text;
        std::optional<std::array<int, 3>> bytes; // none: no colour
    };
    // The expected bytes follow from the steps. Outer whitespace and then hash signs at either end
    // are removed, and exactly six characters must remain. The leading hex digits are read as one
    // number: "12zz34" stops at 12 hex, which is 18 and lands in blue. A 0x prefix is accepted but
    // counts toward the six, so "0x1234" is 1234 hex, or 0, 18, 52, while "0x12" is too short. Six
    // characters that begin with no hex digit give no colour.
    const Case cases[] = {
        {" #1a2B3c\n", std::array{26, 43, 60}},
        {"##00FF00", std::array{0, 255, 0}},
        {"00ff00#", std::array{0, 255, 0}},
        {"12zz34", std::array{0, 0, 18}},
        {"0x1234", std::array{0, 18, 52}},
        {"0x12", std::nullopt},
        {"#FFF", std::nullopt},
        {"", std::nullopt},
        {"GGGGGG", std::nullopt},
        {"1234567", std::nullopt},
        {"#zz1234", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text is used for the block and for the slide background, so one table covers
        // both and the two readings must agree.
        SlideCM slide = slideCM({blockCM("body", "leading", QString::fromUtf8(c.text))});
        slide.overrideBackgroundColor = QString::fromUtf8(c.text);
        const Slide made = ContentMasterService::makeSlide(slide);
        const std::optional<RGBColor> blockColour = made.blocks[0].textBlock()->overrideColor;
        EXPECT_EQ(made.overrideColor, blockColour);
        // Must stop the test on a mismatch, because the lines below dereference the colour
        // whenever bytes are expected.
        ASSERT_EQ(blockColour.has_value(), c.bytes.has_value());
        if (c.bytes) {
            // Channels are stored as fractions of 1, so scaling back needs rounding: 26 / 255 *
            // 255 may come out just under 26.
            EXPECT_EQ(qRound(blockColour->red * 255), (*c.bytes)[0]);
            EXPECT_EQ(qRound(blockColour->green * 255), (*c.bytes)[1]);
            EXPECT_EQ(qRound(blockColour->blue * 255), (*c.bytes)[2]);
        }
    }
    // Presenter notes never take a colour; the same block typed body does.
    EXPECT_FALSE(ContentMasterService::makeTextBlock(blockCM("presenterNotes", "leading", "#FF0000")).overrideColor);
    EXPECT_EQ(ContentMasterService::makeTextBlock(blockCM("body", "leading", "#FF0000")).overrideColor,
              (RGBColor{1, 0, 0}));
    EXPECT_FALSE(ContentMasterService::makeTextBlock(blockCM("body")).overrideColor);
}

TEST(ContentMasterConversion, SlidesGetFreshIdsDefaultBlocksAndTheSchemeFlag)
{
    const SlideCM empty = slideCM({});
    const Slide made = ContentMasterService::makeSlide(empty);
    // A slide that arrives without blocks gets two default ones. The count is asserted first
    // because both are indexed next.
    ASSERT_EQ(made.blocks.size(), 2);
    EXPECT_EQ(made.blocks[0].textBlock()->content, "Everything starts here");
    EXPECT_EQ(made.blocks[1].textBlock()->content, "On an empty page, ready for your ideas.");
    EXPECT_FALSE(made.usesAltScheme);
    EXPECT_FALSE(made.overrideColor);
    // Converting the same payload twice must give different ids for the slide and its blocks. The
    // ids in the payload, such as "s", are not UUIDs and are not carried over.
    EXPECT_NE(ContentMasterService::makeSlide(empty).id, made.id);
    EXPECT_NE(ContentMasterService::makeSlide(empty).blocks[0].id(), made.blocks[0].id());

    // A missing and a null flag read false; read from the wire, as the service reads it.
    const auto flagOf = [](const char* json) {
        return ContentMasterService::makeSlide(SlideCM::fromJson(QJsonDocument::fromJson(json).object())).usesAltScheme;
    };
    EXPECT_FALSE(flagOf(R"({"id":"s","contentArrangement":"top","blocks":[]})"));
    EXPECT_FALSE(flagOf(R"({"id":"s","contentArrangement":"top","blocks":[],"usesAltScheme":null})"));
    EXPECT_TRUE(flagOf(R"({"id":"s","contentArrangement":"top","blocks":[],"usesAltScheme":true})"));
}

// Adds a client and a fixed request to the shared fixture. The target is the story block "second",
// with "first" before it and "empty" after it, so both neighbours are present and lie in different
// sections or hold no slides.
class ContentMasterServiceTest : public PolisherTest {
protected:
    ContentMasterService service(Deadlines deadlines = ContentMasterService::defaultDeadlines)
    {
        // The lambda reads the fixture's state when the service calls it, not when the service is
        // built, so a test can change the sign-in state between requests. It captures this, so the
        // service must not outlive the fixture.
        return ContentMasterService(backend.baseURL(), [this] { return state; }, deadlines);
    }
    // Not a coroutine itself: it hands on the service's task. A temporary client therefore has to
    // be awaited within the same full expression, as the calls below do, or the task could outlive
    // it.
    QCoro::Task<QList<Slide>> generate(const ContentMasterService& client)
    {
        return client.generateSlides(talk.second(), talk.presentation, talk.first(), talk.empty());
    }
    QList<LocalBackend::RecordedRequest> sent() const { return requestsTo(QStringLiteral("/contentmaster")); }
};

TEST_F(ContentMasterServiceTest, GeneratesTheSlidesOfAStoryBlockFromTheStandIn)
{
    const ContentMasterService client = service();
    EXPECT_EQ(client.apiURL(), backend.baseURL() + "/contentmaster");
    const QList<Slide> slides = await(generate(client));
    ASSERT_EQ(slides.size(), 3);
    // The second slide carries both the alternate scheme and a colour of its own, so both optional
    // fields are seen to survive the trip.
    EXPECT_TRUE(slides[1].usesAltScheme);
    EXPECT_TRUE(slides[1].overrideColor);
    for (const Slide& slide : slides) {
        for (const ContentBlock& block : slide.blocks)
            EXPECT_TRUE(block.textBlock() && block.type().isText());
    }

    // Exactly one request: a retry or a duplicate would show here. The count also guards the index
    // on the next line.
    ASSERT_EQ(sent().size(), 1);
    const LocalBackend::RecordedRequest request = sent()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
    const ContentMasterRequest expected =
        ContentMasterRequest::make(talk.second(), talk.presentation, talk.first(), talk.empty());
    // The body is compared byte for byte, indentation included. Building the request a second time
    // works because it depends only on the talk and the settings, neither of which has changed
    // since.
    EXPECT_EQ(request.body, json::pretty(expected.toJson()));
}

TEST_F(ContentMasterServiceTest, TheStandInsSlidesReadOnTheirBackgrounds)
{
    // Every built-in theme, and themes whose own colours would not read on their backgrounds.
    QList<QPair<QString, Theme>> themes;
    for (const PredefinedThemes& predefined : PredefinedThemes::allCases())
        themes.append({predefined.rawValue(), predefined.theme()});
    // Text and backgrounds are all mid grey, giving a contrast of only about 1.2 to 1 by the WCAG
    // formula. The theme's own colours cannot reach the limit, so the reply has to bring others.
    Theme murky = Theme::defaultTheme();
    for (TextStyle& style : murky.textStyles) {
        style.textColor = RGBColor{0.5, 0.5, 0.5};
        style.altTextColor = RGBColor{0.5, 0.5, 0.5};
    }
    murky.backgroundColor = RGBColor{0.45, 0.45, 0.45};
    murky.altBackgroundColor = RGBColor{0.55, 0.55, 0.55};
    themes.append({QStringLiteral("murky"), murky});
    Theme inverted = Theme::defaultTheme();
    // Swapping the backgrounds puts each text colour on the background meant for the other scheme.
    std::swap(inverted.backgroundColor, inverted.altBackgroundColor);
    themes.append({QStringLiteral("inverted"), inverted});

    const ContentMasterService client = service();
    for (const auto& [name, theme] : themes) {
        // Set before generating, because the request takes its colours from the presentation. The
        // same theme is used for measuring below.
        talk.presentation.theme = theme;
        const QList<Slide> slides = await(generate(client));
        // With no slides the loops would run zero times and the theme would pass without being
        // measured.
        ASSERT_FALSE(slides.isEmpty());
        for (qsizetype s = 0; s < slides.size(); ++s) {
            // Both colours are resolved through the layout code from the slide and the theme, so
            // the check measures the resolved pair rather than the raw values of the reply.
            const QColor background = SlideLayout::backgroundColor(slides[s], theme);
            for (const ContentBlock& block : slides[s].blocks) {
                const TextBlock* text = block.textBlock();
                if (!text || text->type == BlockType::presenterNotes)
                    continue;
                const QColor colour = SlideLayout::textColor(*text, theme, slides[s].usesAltScheme);
                // 4.5 to 1 is the WCAG AA minimum for normal text. Headings are held to it too,
                // although the standard allows less for large text.
                EXPECT_GE(Color::contrastRatio(colour, background), 4.5)
                    << name.toStdString() << " slide " << s << " " << text->type.text().toStdString() << " "
                    << colour.name().toStdString() << " on " << background.name().toStdString();
            }
        }
    }
}

TEST_F(ContentMasterServiceTest, FailuresBecomeTheirErrors)
{
    // The second state already carries a token, but a profile that is not finished counts as
    // signed out here.
    for (const AuthState& signedOut : {AuthState::unauthenticated(), AuthState::pendingProfileSetup(token, "a@b.c")}) {
        // The old state is put back before the assertions, so a failed one cannot leave the
        // fixture signed out.
        const AuthState signedIn = std::exchange(state, signedOut);
        const auto error = failureOf<ContentMasterError>(generate(service()));
        state = signedIn;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ContentMasterError::Kind::unauthorized);
        EXPECT_EQ(error->message(), "Please sign in to use Ziruzur Orezuz");
    }
    // The refusal happens before anything is sent, so the backend must not have seen a single
    // request.
    EXPECT_TRUE(sent().isEmpty());

    struct Case {
        int status;
        QByteArray body;
        QString text; // a prefix for decoding errors
    };
    // A 401 from the server reads the same as being signed out locally, while other statuses show
    // just their code and not the server's message. The replies with status 200 fail on their
    // shape: no JSON, no storyBlockId, a slide without blocks, a flag that is text, and a block
    // without content. One bad block fails the whole reply.
    const QList<Case> cases{
        {401, "{}", "Please sign in to use Ziruzur Orezuz"},
        {404, "{}", "Server error (code 404)"},
        {500, R"({"message":"Overloaded"})", "Server error (code 500)"},
        {200, "not json", "Failed to parse response: "},
        {200, R"({"slides":[]})", "Failed to parse response: "},
        {200, R"({"storyBlockId":"b","slides":[{"id":"s","contentArrangement":"top"}]})", "Failed to parse response: "},
        {200, R"({"storyBlockId":"b","slides":[{"id":"s","contentArrangement":"top","blocks":[],"usesAltScheme":"yes"}]})",
         "Failed to parse response: "},
        {200, R"({"storyBlockId":"b","slides":[{"id":"s","contentArrangement":"top","blocks":[{"id":"x","type":"h1",
            "contentAlignment":"leading"}]}]})", "Failed to parse response: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        backend.scriptReply(c.status, c.body);
        const auto error = failureOf<ContentMasterError>(generate(service()));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().startsWith(c.text)) << error->message().toStdString();
    }

    // The returned storyBlockId is required but not compared with the block that was asked for,
    // and an empty slide list is a valid answer.
    backend.scriptReply(200, R"({"storyBlockId":"other","slides":[]})");
    EXPECT_TRUE(await(generate(service())).isEmpty());

    backend.scriptReply(200, R"({"storyBlockId":"b","slides":[]})", 1s);
    // The reply is held back for 1 s, well past the 100 ms deadline, so the request gives up first
    // and reports a network error.
    const auto timedOut = failureOf<ContentMasterError>(generate(service({100ms, std::nullopt, 60s})));
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->kind(), ContentMasterError::Kind::networkError);
    EXPECT_TRUE(timedOut->message().startsWith("Network error: "));

    const auto refused = failureOf<ContentMasterError>(
        ContentMasterService("http://example.com", [this] { return state; }).generateSlides(talk.second(), talk.presentation, {}, {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "Invalid response from server");
    EXPECT_EQ(ContentMasterError::missingContext().message(), "Missing presentation context");
}
