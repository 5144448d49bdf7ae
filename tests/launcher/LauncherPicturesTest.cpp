// Pictures of the launcher to be looked at: every page, the grid with and without
// thumbnails and long titles, the three banner states and the reader.
#include "LauncherFixture.h"

#include "launcher/ContentView.h"
#include "launcher/LauncherNavigationStack.h"
#include "launcher/PresentationGridItem.h"
#include "launcher/ResourceStoryView.h"
#include "launcher/ResourcesViewModel.h"
#include "launcher/TabBarView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ovrin::test {

// Puts launcher widgets into a known state and hands each to `snapshot` under its own name. The
// recent files and the reminder status are set on the fixture's managers first, then
// `shownContent` builds the content and returns once its list and thumbnails have settled. Within
// a test the states build on each other, so the order of the steps decides what a later picture
// shows.
class LauncherPicturesTest : public LauncherTest {
protected:
    // The getter gives no file and the setter drops what it is handed, so no document is opened
    // through this binding.
    PresentationsView::DocumentToOpen binding()
    {
        return {[] { return std::optional<QUrl>(); }, [](const std::optional<QUrl>&) {}};
    }

    void addSampleRecents()
    {
        const QStringList titles{QStringLiteral("Quarterly Review"),
                                 QStringLiteral("Why our onboarding loses half of the people who start it, and what we "
                                                "will do about it this year"),
                                 QStringLiteral("Team Offsite"), QStringLiteral("Untitled Presentation"),
                                 QStringLiteral("Keynote: The Future of Small Teams")};
        // Matched to the titles by index, so both lists need the same length. The invalid QColor()
        // leaves the fourth entry, "Untitled Presentation", without a thumbnail.
        const QList<QColor> colours{QColor(74, 80, 132), QColor(180, 133, 101), QColor(90, 56, 64), QColor(),
                                    QColor(186, 106, 57)};
        for (int i = 0; i < titles.size(); ++i) {
            const QUrl url = writePackage(titles[i]);
            // The index is also the age in minutes: the first title is the newest and the fifth is
            // four minutes older, so the newest-first grid keeps the order written here.
            addRecent(url, titles[i], i, colours[i].isValid() ? std::optional(jpeg(colours[i], QSize(640, 360)))
                                                              : std::nullopt);
        }
    }

    // The launcher content at its default size, its list loaded.
    std::unique_ptr<ContentView> shownContent(std::optional<SizeClass> sizeClass = std::nullopt)
    {
        auto content = std::make_unique<ContentView>(binding(), sizeClass);
        content->resize(900, 600);
        // Connected before the content is shown, so a load reported before the wait below begins
        // still counts.
        QSignalSpy loaded(content->tabBar()->presentationsView(), &PresentationsView::presentationsLoaded);
        content->show();
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value:
        // after a timeout the test fails but still gets its content.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
        // The cards' thumbnails follow them.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !content->tabBar()->presentationsView()->viewModel()->isDecodingThumbnails(); }, 10000));
        QTest::qWait(20);
        return content;
    }
};

TEST_F(LauncherPicturesTest, PresentationsPageInItsThreeBannerStates)
{
    addSampleRecents();
    signedIn = false;
    {
        // Each state has its own scope, so the content of one is destroyed before the status
        // changes for the next.
        auto content = shownContent();
        ASSERT_EQ(content->tabBar()->presentationsView()->cards().size(), 5);
        snapshot(content.get(), QStringLiteral("launcher_presentations_get_started"));
    }
    reminders->markFirstDocumentOpened();
    reminders->setStatusResponse(ReminderStatusResponse{true, true, 3, QStringLiteral("Keynote"), std::nullopt});
    {
        auto content = shownContent();
        snapshot(content.get(), QStringLiteral("launcher_presentations_reminders"));
    }
    reminders->setStatusResponse(ReminderStatusResponse{true, false, 3, std::nullopt, std::nullopt});
    {
        auto content = shownContent();
        content->resize(1200, 600);
        QTest::qWait(20);
        snapshot(content.get(), QStringLiteral("launcher_presentations_no_banner_wide"));
    }
}

TEST_F(LauncherPicturesTest, EmptyGridAndEveryOtherPage)
{
    // With no recent files added, `shownContent` relies on an empty list being reported as loaded
    // too.
    auto content = shownContent();
    snapshot(content.get(), QStringLiteral("launcher_presentations_empty"));
    using Item = TabBarView::Item;
    const struct {
        Item item;
        const char* name;
    } pages[] = {{Item::search, "launcher_search"},       {Item::themes, "launcher_themes"},
                 {Item::audiences, "launcher_audiences"}, {Item::blocks, "launcher_blocks"},
                 {Item::talks, "launcher_talks"},         {Item::inspiration, "launcher_inspiration"}};
    for (const auto& page : pages) {
        content->tabBar()->select(page.item);
        QTest::qWait(20);
        snapshot(content.get(), QString::fromLatin1(page.name));
    }
    // The last page selected by the loop stays up, so inspiration must remain the final entry for
    // this picture to match its name.
    content->resize(1300, 700);
    QTest::qWait(20);
    snapshot(content.get(), QStringLiteral("launcher_inspiration_wide"));
}

TEST_F(LauncherPicturesTest, CompactResourcesListAndAPushedPage)
{
    // The size class is passed in, not taken from the width: the content is still 900 by 600.
    auto content = shownContent(SizeClass::compact);
    content->tabBar()->select(TabBarView::Item::resources);
    QTest::qWait(20);
    snapshot(content.get(), QStringLiteral("launcher_compact_resources"));
    // Takes the last button in child order, so the page pushed depends on how the list is built,
    // and the list must hold at least one.
    content->tabBar()->stack(TabBarView::Item::resources)->findChildren<QPushButton*>().last()->click();
    QTest::qWait(20);
    snapshot(content.get(), QStringLiteral("launcher_compact_pushed"));
}

TEST_F(LauncherPicturesTest, TheReader)
{
    ResourcesViewModel model;
    model.loadStories();
    // Needs at least three stories; indexes 0 and 2 give pictures numbered 1 and 3.
    for (int i : {0, 2}) {
        ResourceStoryView reader(model.stories()[i], true, [] {});
        reader.resize(560, 640);
        snapshot(&reader, QStringLiteral("launcher_reader_%1").arg(i + 1));
    }
}

} // namespace ovrin::test
