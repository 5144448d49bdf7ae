/*
 * Checks the resource pages from their data to the web address they lead to. ResourcesViewModel
 * builds the stories, the inspiration page shows them as cards, a card opens the reader in a
 * sheet, and the reader's button turns the story's link into an address that goes to UrlOpener,
 * where RecordedUrls catches it. That address depends on the website setting in the shared
 * defaults store, so tests set it and, where they go round again, remove it. The pages for talks,
 * audiences and blocks are checked for their fixed texts, and the grid and the reader for their
 * columns and scrolling.
 */
#include "LauncherFixture.h"

#include "launcher/BannerButton.h"
#include "launcher/ResourceStoryCard.h"
#include "launcher/ResourceStoryView.h"
#include "launcher/ResourcesAudiencesView.h"
#include "launcher/ResourcesBlocksView.h"
#include "launcher/ResourcesInfoLine.h"
#include "launcher/ResourcesInspirationView.h"
#include "launcher/ResourcesTalksView.h"
#include "launcher/ResourcesViewModel.h"
#include "platform/MakerLinks.h"
#include "platform/Text.h"
#include "platform/UrlOpener.h"
#include "support/ScriptedPrompter.h"
#include "ui/AdaptiveGridLayout.h"
#include "ui/ComingSoonView.h"
#include "ui/InteractiveHoverModifier.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ovrin::test {

namespace {

// Records the addresses given to the desktop while it lives.
struct RecordedUrls {
    RecordedUrls()
    {
        // Captures this object, so it has to stay where it was made for as long as the handler is
        // set. The answer true reports the address as opened.
        UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // The handler must go together with the object, or a later opening would append to a list that
    // no longer exists.
    ~RecordedUrls() { UrlOpener::setHandlerForTesting({}); }
    QList<QUrl> opened;
};

// Returns without complaint when the ten seconds are over, so the caller has to check the
// condition again.
void waitUntil(const std::function<bool()>& condition)
{
    // Bounded by time, not by turns: each turn may take long on a loaded machine.
    static_cast<void>(QTest::qWaitFor(condition, 10000));
}

} // namespace

class ResourcesTest : public LauncherTest {};

TEST_F(ResourcesTest, LoadStoriesBuildsTheFourStoriesAnewEachTime)
{
    ResourcesViewModel model;
    // A new model holds no stories; loadStories() has to be called before they can be read.
    EXPECT_TRUE(model.stories().isEmpty());
    QSignalSpy changes(&model, &ResourcesViewModel::storiesChanged);
    model.loadStories();
    const QList<ResourceStory> first = model.stories();
    model.loadStories();
    const QList<ResourceStory> second = model.stories();
    // The second load notifies too, although the content is the same, because its stories carry
    // new identifiers.
    EXPECT_EQ(changes.size(), 2);
    // Fatal, as are the checks on the second list, since the loop below indexes four entries in
    // each.
    ASSERT_EQ(first.size(), 4);
    ASSERT_EQ(second.size(), 4);

    const struct {
        const char* image;
        QString title;
        const char* subtitle;
        const char* link;
        QColor tint;
    } expected[] = {
        {"story1Image", QStringLiteral("The Fall of Icarus"), "Knowing when the fire is worth the fall", "fall_of_icarus",
         QColor(74, 80, 132)},
        {"story2Image", QStringLiteral("The Samurai and the Ink"), "The art of restraint", "samurai_and_ink",
         QColor(180, 133, 101)},
        {"story3Image", QStringLiteral("Velmor\u2019s Empty Stage"), "The proof is never enough", "velmor_empty_stage",
         QColor(90, 56, 64)},
        {"story4Image", QStringLiteral("The Library of Alexandria"), "What survives when everything burns",
         "library_of_alexandria", QColor(186, 106, 57)},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i].headerImageName, QLatin1String(expected[i].image));
        EXPECT_EQ(first[i].title, expected[i].title);
        EXPECT_EQ(first[i].subtitle, QLatin1String(expected[i].subtitle));
        EXPECT_EQ(first[i].link, QLatin1String(expected[i].link));
        // Compared as rgba() values, so the result depends on the color alone and not on how the
        // QColor holds it.
        EXPECT_EQ(first[i].tintColor.rgba(), expected[i].tint.rgba());
        // The identifier belongs to a load and not to the story, so it cannot be used to find the
        // same story again after another load.
        EXPECT_NE(first[i].id, second[i].id);
        EXPECT_NE(first[i], second[i]); // same content, other identifier
        EXPECT_EQ(first[i].text, second[i].text);
    }
    EXPECT_EQ(first[1].text, model.story2Text());
}

TEST_F(ResourcesTest, StoryTextsAreFieldsAndAnEqualWriteNotifiesNobody)
{
    ResourcesViewModel model;
    QSignalSpy changes(&model, &ResourcesViewModel::story1TextChanged);
    // Writing back the value just read must send no signal; otherwise two sides bound to the field
    // could keep notifying each other.
    model.setStory1Text(model.story1Text());
    EXPECT_EQ(changes.size(), 0);
    // The stories take their text from the fields when they are loaded, so the new text is set
    // first and shows after loadStories().
    model.setStory2Text(QStringLiteral("A new second story."));
    model.loadStories();
    EXPECT_EQ(model.stories()[1].text, QStringLiteral("A new second story."));
}

TEST_F(ResourcesTest, TheFourTextsHaveTheirSizesBlocksAndOpenings)
{
    ResourcesViewModel model;
    const struct {
        QString text;
        // Counted in graphemes, what a reader sees as one character, which can be fewer than the
        // UTF-16 units that QString::size() gives.
        qsizetype characters;
        qsizetype blocks;
        QString opening;
    } cases[] = {
        {model.story1Text(), 835, 5, QStringLiteral("Icarus didn\u2019t just fall.")},
        {model.story2Text(), 678, 4, QStringLiteral("A samurai who had survived too many battles")},
        {model.story3Text(), 727, 4, QStringLiteral("Velmor")},
        {model.story4Text(), 742, 4, QStringLiteral("The Library of Alexandria was more than a building;")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::graphemeCount(c.text), c.characters) << c.opening.toStdString();
        // The separator is a space and two line breaks, and splitting gives one block more than
        // there are separators: the 5 blocks of the first story mean 4 of them.
        const QStringList blocks = c.text.split(QStringLiteral(" \n\n"));
        EXPECT_EQ(blocks.size(), c.blocks) << c.opening.toStdString();
        EXPECT_TRUE(c.text.startsWith(c.opening));
        // Typographic apostrophes and quotes only; no blank block, no stray separator.
        EXPECT_FALSE(c.text.contains(QLatin1Char('\'')));
        EXPECT_FALSE(c.text.contains(QLatin1Char('"')));
        for (const QString& block : blocks) {
            EXPECT_FALSE(block.trimmed().isEmpty());
            // A space left at an edge would mean a separator written with more than its one space.
            EXPECT_FALSE(block.startsWith(QLatin1Char(' ')) || block.endsWith(QLatin1Char(' ')));
        }
        // Only the third story's last block holds a plain line break, exactly one.
        for (int i = 0; i < blocks.size(); ++i) {
            const bool breakHere = c.opening == QStringLiteral("Velmor") && i == blocks.size() - 1;
            EXPECT_EQ(blocks[i].count(QLatin1Char('\n')), breakHere ? 1 : 0);
        }
    }
    // Makes sure that there is quoted speech to check: without it, the ban on straight quotes
    // above would hold for a text with no quotes.
    EXPECT_TRUE(model.story1Text().contains(QStringLiteral("\u201c")));
}

TEST_F(ResourcesTest, TheReadersAddressNeedsAnHttpsSite)
{
    // No site is set yet, and an empty address is how the function says that there is nothing to
    // open.
    EXPECT_TRUE(ResourceStoryView::storyAddress(QStringLiteral("fall_of_icarus")).isEmpty());
    // The slash at the end is deliberate: the address expected below has a single slash before the
    // path, so the two are joined without doubling it.
    defaults.store().setString(QString::fromLatin1(MakerLinks::websiteSettingKey), QStringLiteral("https://ovrin.example/"));
    EXPECT_EQ(ResourceStoryView::storyAddress(QStringLiteral("fall_of_icarus")),
              QUrl(QStringLiteral("https://ovrin.example/inspiration/fall_of_icarus")));
    // A link that does not make an address on the site opens nothing.
    for (const char* link : {"a b", "x#y z", "%zz"})
        EXPECT_TRUE(ResourceStoryView::storyAddress(QString::fromLatin1(link)).isEmpty()) << link;
    // The same site without encryption counts as no site at all.
    defaults.store().setString(QString::fromLatin1(MakerLinks::websiteSettingKey), QStringLiteral("http://ovrin.example"));
    EXPECT_TRUE(ResourceStoryView::storyAddress(QStringLiteral("fall_of_icarus")).isEmpty());
}

TEST_F(ResourcesTest, CardsOpenTheReaderWhichBuildsOnTheStoryAndCloses)
{
    // Declared before the page, so it still catches addresses while the page is being destroyed.
    RecordedUrls urls;
    ResourcesInspirationView page;
    page.resize(700, 600);
    page.show();
    ASSERT_EQ(page.cards().size(), 4);
    EXPECT_EQ(page.cards()[2]->story().title, QStringLiteral("Velmor\u2019s Empty Stage"));
    for (ResourceStoryCard* card : page.cards()) {
        auto* hover = card->findChild<InteractiveHoverModifier*>();
        ASSERT_TRUE(hover);
        EXPECT_EQ(hover->scale(), 1.02);
    }

    // The second round shows that a card opens the reader again after it was closed, with nothing
    // left over from the first.
    for (int round = 0; round < 2; ++round) {
        page.cards()[0]->click();
        ASSERT_TRUE(page.selectedStory());
        EXPECT_EQ(page.selectedStory()->title, QStringLiteral("The Fall of Icarus"));
        ASSERT_TRUE(page.readerSheet());
        EXPECT_EQ(page.readerSheet()->windowModality(), Qt::WindowModal);
        auto* reader = page.readerSheet()->findChild<ResourceStoryView*>();
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->isSheet());
        // The reader must show the text of the story that was clicked, word for word.
        EXPECT_EQ(reader->findChild<QLabel*>(QStringLiteral("storyText"))->text(), page.selectedStory()->text);

        // Without a site nothing opens; with one the page opens and the reader stays.
        reader->buildButton()->click();
        EXPECT_TRUE(urls.opened.isEmpty());
        defaults.store().setString(QString::fromLatin1(MakerLinks::websiteSettingKey), QStringLiteral("https://ovrin.example"));
        reader->buildButton()->click();
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_EQ(urls.opened[0], QUrl(QStringLiteral("https://ovrin.example/inspiration/fall_of_icarus")));
        EXPECT_TRUE(page.readerSheet() && page.readerSheet()->isVisible());
        // Back to the state without a site, since the next round starts by checking that nothing
        // opens.
        defaults.store().remove(QString::fromLatin1(MakerLinks::websiteSettingKey));
        urls.opened.clear();

        reader->closeButton()->click();
        // The sheet is not gone the moment the button is clicked, so its end is awaited before the
        // selection is checked.
        waitUntil([&] { return !page.readerSheet(); });
        EXPECT_FALSE(page.readerSheet());
        EXPECT_FALSE(page.selectedStory());
    }
}

// The reader scrolls by the keys, wherever they are in it.
TEST_F(ResourcesTest, TheReaderScrollsByTheArrowsPagesHomeAndEnd)
{
    // The paragraph is repeated 80 times to make the text far taller than the 400 points of the
    // reader, so there is something to scroll.
    const ResourceStory story{QUuid::createUuid(), QString(), QStringLiteral("A story"), QStringLiteral("Told long"),
                              QStringLiteral("It goes on.\n\n").repeated(80), QStringLiteral("a-story"), QColor(0xD9, 0x3B, 0x2B)};
    ResourceStoryView reader(story, true, [] {});
    reader.resize(500, 400);
    reader.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&reader));
    QScrollBar* bar = reader.findChild<QScrollArea*>(QStringLiteral("storyScroll"))->verticalScrollBar();
    // With more than two pages of range, a page down from the top stops short of the end, and the
    // exact step can be checked without being cut off there.
    ASSERT_GT(bar->maximum(), 2 * bar->pageStep());
    // The focus sits on the button and not in the scroll area, the case in which the keys might
    // not reach the scroll bar.
    reader.buildButton()->setFocus(Qt::TabFocusReason);

    const struct {
        // The steps build on each other: Page Down, then Down, then Up and Page Up lead from 0
        // back to 0, and End and Home follow. Moved to the front, Page Up would start at 0 and
        // have nowhere to go.
        Qt::Key key;
        std::function<bool(int before, int after)> moved;
        const char* name;
    } steps[] = {
        {Qt::Key_PageDown, [&](int before, int after) { return after == before + bar->pageStep(); }, "Page Down"},
        {Qt::Key_Down, [&](int before, int after) { return after == before + bar->singleStep(); }, "Down"},
        {Qt::Key_Up, [&](int before, int after) { return after == before - bar->singleStep(); }, "Up"},
        {Qt::Key_PageUp, [&](int before, int after) { return after == before - bar->pageStep(); }, "Page Up"},
        {Qt::Key_End, [&](int, int after) { return after == bar->maximum(); }, "End"},
        {Qt::Key_Home, [&](int, int after) { return after == 0; }, "Home"},
    };
    for (const auto& step : steps) {
        const int before = bar->value();
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(step.moved(before, bar->value())) << step.name << ": " << before << " to " << bar->value();
        // Scrolling must not carry the focus away, or the next key would be sent to another
        // widget.
        EXPECT_EQ(QApplication::focusWidget(), reader.buildButton()) << step.name;
    }
}

TEST_F(ResourcesTest, InspirationColumnsFollowTheWidth)
{
    ResourcesInspirationView page;
    // Widths inside the margins: columns of at least 260 points, 8 apart.
    const struct {
        int width;
        int columns;
    } cases[] = {{300, 1}, {527, 1}, {528, 2}, {795, 2}, {796, 3}};
    // A count of n needs 260n + 8(n - 1) points: 528 for two and 796 for three. 527 and 795 are
    // one point short and keep the smaller count.
    for (const auto& c : cases)
        EXPECT_EQ(page.grid()->columnCount(c.width), c.columns) << c.width;

    // One column: the card fills the width.
    page.resize(400, 800);
    page.show();
    ASSERT_FALSE(page.cards().isEmpty());
    // 400 less the 32 of the margins leaves 368, below the 528 that two columns need, so one card
    // takes it all. The width is awaited, as the layout may settle after show().
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.cards()[0]->width() == 400 - 32; }, 10000)) << page.cards()[0]->width();
}

TEST_F(ResourcesTest, TalksNoticeAlertOpensAgainAfterItCloses)
{
    ScriptedPrompter prompter;
    // Sends the page's alerts to the scripted prompter, which records them, so no dialog has to be
    // closed by hand.
    ScopedShared<Prompter> installed(prompter);
    ResourcesTalksView page(false, ResourcesTalksView::legalNotice);
    page.show();
    EXPECT_EQ(page.noticeButton()->look().leadingText, QStringLiteral("Copyright & legal notice"));
    // The second round fails if the flag behind showLegalAlert() is not put back when the alert
    // closes. One alert is recorded each time, so the total equals the round.
    for (int round = 1; round <= 2; ++round) {
        page.noticeButton()->click();
        waitUntil([&] { return !page.showLegalAlert(); });
        ASSERT_EQ(prompter.asked.size(), round);
        // Refers into the prompter's list and is used before the next alert is added to it.
        const Alert& alert = prompter.asked.last();
        EXPECT_EQ(alert.message, QStringLiteral("Editorial Analysis"));
        EXPECT_EQ(alert.informativeText, ResourcesTalksView::legalNotice);
        EXPECT_EQ(alert.buttons, QStringList({QStringLiteral("Understood")}));
        EXPECT_FALSE(page.showLegalAlert());
    }
    // The length in UTF-16 units pins the whole notice, so a change to its wording has to be made
    // here too.
    EXPECT_EQ(ResourcesTalksView::legalNotice.size(), 243);
    EXPECT_TRUE(ResourcesTalksView::legalNotice.contains(QStringLiteral("presentations.\n\nAll rights")));
}

TEST_F(ResourcesTest, EachPageShowsItsInformationLineAndThePlaceholder)
{
    ResourcesAudiencesView audiences;
    ResourcesBlocksView blocks;
    // Given a text other than the usual notice, so the check at the end shows that the page keeps
    // what it was handed.
    ResourcesTalksView talks(false, QStringLiteral("Given notice"));
    ResourcesInspirationView inspiration;
    const struct {
        QWidget* page;
        // The space at the start belongs to each text and is compared with it.
        const char* text;
    } cases[] = {
        {&audiences, " Create and edit custom audience profiles to reuse later."},
        {&blocks, " Browse the story blocks library."},
        {&talks, " Understand how great talks are structured."},
        {&inspiration, " Start with a story. Build the talk from its arc."},
    };
    for (const auto& c : cases) {
        auto* line = c.page->findChild<ResourcesInfoLine*>();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), QLatin1String(c.text));
    }
    // The casts give the list one element type, which a braced list in a range loop needs. The
    // inspiration page is left out, as it shows stories and no placeholder.
    for (ResourcesPlaceholderPage* page : {static_cast<ResourcesPlaceholderPage*>(&audiences),
                                           static_cast<ResourcesPlaceholderPage*>(&blocks),
                                           static_cast<ResourcesPlaceholderPage*>(&talks)}) {
        EXPECT_EQ(page->comingSoon()->height() == 500 || !page->isVisible(), true);
        EXPECT_EQ(page->comingSoon()->titleFontSize(), 22);
        EXPECT_EQ(page->comingSoon()->generalFontSize(), 14);
        EXPECT_EQ(page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    EXPECT_EQ(talks.legalMessage(), QStringLiteral("Given notice"));
}

} // namespace ovrin::test
