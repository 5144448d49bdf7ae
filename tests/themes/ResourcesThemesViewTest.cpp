/*
 * Runs the themes page against a store in a temporary folder and reads back what a user would
 * meet: tile names and order, prompts, the note about the library, keyboard focus, columns and
 * pixels. The fixture installs its store and a scripted prompter as the shared ones, so a page
 * built without arguments works with both. Themes are written through the store or through the
 * page's sheets, and since reads and writes finish later, a test settles the page or waits on a
 * condition before it looks. The tests of refused and full disks install a second store over the
 * fixture's, on a small disk of their own.
 */
#include "themes/ResourcesThemesView.h"

#include "platform/Defaults.h"
#include "support/Await.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "theme/PredefinedThemes.h"
#include "themes/ColorControlsSection.h"
#include "themes/FontPickerButton.h"
#include "themes/FontPickerPopover.h"
#include "themes/OldThemeLibrary.h"
#include "themes/TableStyleControlsSection.h"
#include "themes/ThemeDetailView.h"
#include "themes/ThemeStorageManager.h"
#include "themes/TypographyControlsSection.h"
#include "ui/AdaptiveGridLayout.h"
#include "ui/Popover.h"
#include "ui/SegmentedControl.h"
#include "ui/ThemeMiniature.h"
#include "ui/ToggleSwitch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace ovrin {
namespace {

// Taken from the themes themselves, so the expected lists follow their number and order. Tests
// that open sheet 0 still count on "Canvas" being the first.
QStringList builtInNames()
{
    QStringList names;
    for (const PredefinedThemes theme : PredefinedThemes::allCases())
        names.append(theme.rawValue());
    return names;
}

// The order of the fields matters. The store's path comes from the folder and its dates from the
// clock, so both are declared before it; on the way out the shared store is uninstalled before the
// store is destroyed, and the folder goes last.
class ThemesPageTest : public test::UiTest {
protected:
    // The store gets its time from this function, not from the system: each call moves the clock
    // on by 10, giving 1010, then 1020. Themes saved within the same instant therefore still have
    // distinct, rising dates, and their order on the page is fixed.
    ThemesPageTest()
        : store(folder.filePath(QStringLiteral("themes")), [this] { return CustomThemeEntry::date(clock += 10); })
    {
    }

    // Once the page shows a read asked for after everything before (a reload of its own, a write).
    static void settle(ResourcesThemesView& page)
    {
        // Waits for a read that starts now, so what was written to the store before the call is in
        // its result.
        test::await(page.reload());
        // Handles what the finished read has queued, so that the tiles are in place when the test
        // looks at them.
        QApplication::processEvents();
    }
    // Presses Save on the page's sheet and waits for the sheet to close once its theme is written.
    static void save(ResourcesThemesView& page)
    {
        // Listening starts before the click, so a sheet that closes during the click is noticed
        // too.
        QSignalSpy finished(page.editor(), &QDialog::finished);
        page.editor()->saveButton()->click();
        // The 20 seconds are a limit, not a pause: the wait runs the event loop and returns as
        // soon as the sheet has finished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
    }

    QTemporaryDir folder;
    double clock = 1000;
    ThemeStorageManager store;
    ScopedShared<ThemeStorageManager> installedStore{store};
    // With no answers scripted it confirms what it is asked; DeletingAsksFirst relies on that for
    // its second delete.
    test::ScriptedPrompter prompter;
    ScopedShared<Prompter> installedPrompter{prompter};
};

TEST_F(ThemesPageTest, TilesComeInOrder)
{
    ResourcesThemesView page;
    settle(page);
    // With an empty store, "Create New" still leads and the built-in themes follow.
    EXPECT_EQ(page.tileNames(), QStringList{"Create New"} + builtInNames());

    // Saved in this order, "Latest" has the newest date and so comes first among the user's
    // themes. The two called "Same" keep a tile each, since a name does not identify a theme.
    store.saveTheme("Same", PredefinedThemes(PredefinedThemes::rio).theme());
    store.saveTheme("Same", PredefinedThemes(PredefinedThemes::cairo).theme());
    store.saveTheme("Latest", PredefinedThemes(PredefinedThemes::rome).theme());
    page.show();
    settle(page);
    EXPECT_EQ(page.tileNames(), QStringList({"Create New", "Latest", "Same", "Same"}) + builtInNames());
    // Only the user's own themes offer "Delete".
    EXPECT_EQ(page.tile("Latest")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(page.tile("Canvas")->contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_EQ(page.tile("Create New")->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(ThemesPageTest, DeletingAsksFirst)
{
    store.saveTheme("Doomed", PredefinedThemes(PredefinedThemes::rio).theme());
    ResourcesThemesView page;
    settle(page);
    // A copy, not a reference: the page reads its list anew in the settling below, and the same
    // entry is needed for the second delete.
    const CustomThemeEntry entry = page.customThemes().first();
    // The scripted answer 1 is the one that leaves the theme alone. It is installed for the inner
    // block only, after which the fixture's prompter answers again.
    test::ScriptedPrompter cancelling({1});
    {
        ScopedShared<Prompter> answer(cancelling);
        page.confirmDelete(entry);
    }
    ASSERT_EQ(cancelling.asked.size(), 1);
    EXPECT_EQ(cancelling.asked[0].message, QStringLiteral("Delete Theme"));
    EXPECT_EQ(cancelling.asked[0].window, &page);
    EXPECT_EQ(cancelling.asked[0].informativeText,
              QStringLiteral("Are you sure you want to delete 'Doomed'? This action cannot be undone."));
    // A delete runs on after confirmDelete returns, so finding the tile without settling first
    // would not show that the theme was spared.
    settle(page);
    EXPECT_TRUE(page.tileNames().contains("Doomed"));
    page.confirmDelete(entry);
    settle(page);
    EXPECT_FALSE(page.tileNames().contains("Doomed"));
    // Asks the store as well, because a tile that is gone does not show that the file is.
    EXPECT_TRUE(store.loadThemes().isEmpty());
}

// A delete the disk refuses (a read-only themes folder) is said over where it was asked, with why,
// as a refused save is; the theme stays stored and listed, and the sheet it was asked from stays
// open with it.
TEST_F(ThemesPageTest, ADeleteTheDiskRefusesIsSaidAndTheThemeStays)
{
    // A disk of 1 MiB (1 << 20 bytes). Where none can be had, the test ends here with nothing
    // checked.
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    if (!disk)
        return;
    // Remounted read-only, the folder refuses root too (the test runs as root in its namespace).
    const auto readOnly = [](const QString& path, bool on) {
        const QByteArray name = QFile::encodeName(path);
        if (on) {
            // Binding the folder onto itself makes it a mount of its own, so it alone can turn
            // read-only while the rest of the small disk stays writable.
            ASSERT_EQ(::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr), 0);
        }
        // A second call is needed because Linux ignores MS_RDONLY while a bind mount is being
        // made; it takes effect on a remount. Without the flag, the same call makes the folder
        // writable again.
        ASSERT_EQ(::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | (on ? MS_RDONLY : 0), nullptr), 0);
        if (!on) {
            // Takes the bind mount off again, so that none is left on the folder after the round.
            ASSERT_EQ(::umount(name.constData()), 0);
        }
    };
    for (const bool fromSheet : {true, false}) {
        SCOPED_TRACE(fromSheet ? "the sheet's Delete" : "the tile's Delete");
        // Each round has a folder of its own on the one disk, "1/themes" for the sheet and then
        // "0/themes" for the tile, so the second does not find the first one's theme.
        ThemeStorageManager diskStore(QStringLiteral("%1/%2/themes").arg(*disk).arg(int(fromSheet)));
        ScopedShared<ThemeStorageManager> installed(diskStore);
        ASSERT_TRUE(diskStore.saveTheme(QStringLiteral("Kept"), PredefinedThemes(PredefinedThemes::rio).theme()));
        ResourcesThemesView page;
        page.show();
        settle(page);
        ASSERT_EQ(page.customThemes().size(), 1);
        // Only now, as saving the theme above needs a writable folder.
        readOnly(diskStore.folder(), true);
        // The prompter outlives the round; emptied, its entries 0 and 1 are this round's question
        // and this round's report.
        prompter.asked.clear();
        if (fromSheet) {
            page.openCustomSheet(page.customThemes().first());
            page.editor()->deleteButton()->click();
        } else {
            page.confirmDelete(page.customThemes().first());
        }
        // The first prompt is the question, answered by the script. The second is the report,
        // which comes only once the delete has been tried, hence the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.asked.size() == 2; }, 20000));
        EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Delete Theme"));
        EXPECT_EQ(prompter.asked[1].message, QStringLiteral("The theme \u201cKept\u201d was not deleted."));
        // The reason at the end is the system's own text for EROFS.
        EXPECT_EQ(prompter.asked[1].informativeText,
                  QStringLiteral("The theme could not be deleted from %1: Read-only file system.").arg(diskStore.folder()));
        if (fromSheet) {
            EXPECT_EQ(prompter.asked[1].window, page.editor());
            EXPECT_TRUE(page.editor()->isVisible());
            // A dialog that has not finished reports Rejected, so this holds while the sheet is
            // open and would fail had it closed as if the delete had worked.
            EXPECT_NE(page.editor()->result(), QDialog::Accepted);
            page.editor()->reject();
        } else {
            EXPECT_EQ(prompter.asked[1].window, &page);
        }
        settle(page);
        EXPECT_TRUE(page.tileNames().contains(QStringLiteral("Kept")));
        readOnly(diskStore.folder(), false);
        EXPECT_EQ(diskStore.loadThemes().size(), 1);
    }
}

// Custom themes of an earlier version that cannot leave the settings, or not reach the themes
// folder, for a full disk stay where they are, and the page says so rather than show none; a
// start with room moves them, and the page lists them.
TEST_F(ThemesPageTest, OldThemesThatCouldNotMoveForAFullDiskAreSaid)
{
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    if (!disk)
        return;
    // A folder off the small disk. Each case puts either the settings or the themes there, so only
    // the other one runs out of room.
    QTemporaryDir roomy;
    const struct {
        const char* name;
        QString settings;
        QString themes;
        QString said; // <themes>: the themes folder
    } cases[] = {
        {"the settings' disk is full", *disk + QStringLiteral("/config/defaults.ini"), roomy.filePath(QStringLiteral("themes")),
         QStringLiteral("Your custom themes from an earlier version are not shown yet: they could not be moved out of the "
                        "settings (No space left on device). They are kept there, and are moved here at a next start of "
                        "Ovrin once there is room.")},
        {"the themes' disk is full", roomy.filePath(QStringLiteral("config/defaults.ini")), *disk + QStringLiteral("/themes"),
         QStringLiteral("Some custom themes from an earlier version could not be moved into <themes> yet. They are kept "
                        "beside the settings, and are moved at a next start of Ovrin once there is room.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThemeStorageManager diskStore(c.themes);
        ScopedShared<ThemeStorageManager> installed(diskStore);
        // Both folders are made while there is still room, so that what fails later is the writing
        // of files and not the making of their folders.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.settings).path()));
        ASSERT_TRUE(QDir().mkpath(c.themes));
        {
            const CustomThemeEntry old{QUuid::createUuid(), QStringLiteral("Old"),
                                       PredefinedThemes(PredefinedThemes::paris).theme(), 100, 100};
            // The inner block ends this object before the disk is filled and before setAside works
            // on the same settings file.
            Defaults settings(c.settings);
            settings.setData(OldThemeLibrary::key, '[' + QJsonDocument(old.toJson()).toJson(QJsonDocument::Compact) + ']');
        }
        // Shown before the move begins: the page has to take up the result of a move it did not
        // ask for.
        ResourcesThemesView page;
        page.show();
        // Returns the path of the file that takes up the room; removing that file further down is
        // what frees the disk.
        const QString filler = test::fillDisk(*disk);
        // Returns nothing when no library had to stay in the settings, as the second start below
        // shows. The result is handed on to moveOldLibrary, which is how the page can say why the
        // themes are still there.
        const std::optional<QString> kept = OldThemeLibrary::setAside(c.settings);
        QFuture<ThemeStorageManager::Library> moving = diskStore.moveOldLibrary(c.settings, kept);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.libraryNote()->isVisibleTo(&page); }, 20000));
        EXPECT_EQ(page.libraryNote()->text(), QString(c.said).replace(QStringLiteral("<themes>"), c.themes));
        EXPECT_TRUE(page.customThemes().isEmpty());

        ASSERT_TRUE(QFile::remove(filler));
        // A next start is played by making the same two calls again, with the page still open.
        const std::optional<QString> nextStart = OldThemeLibrary::setAside(c.settings);
        EXPECT_EQ(nextStart, std::nullopt);
        moving = diskStore.moveOldLibrary(c.settings, nextStart);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.tileNames().contains(QStringLiteral("Old")); }, 20000));
        EXPECT_FALSE(page.libraryNote()->isVisibleTo(&page));
        EXPECT_FALSE(Defaults(c.settings).contains(OldThemeLibrary::key));
    }
}

TEST_F(ThemesPageTest, ClosingASheetReloadsExceptForABuiltInTheme)
{
    store.saveTheme("Mine", PredefinedThemes(PredefinedThemes::rio).theme());
    ResourcesThemesView page;
    page.show();
    settle(page);

    page.openCreateSheet();
    ASSERT_NE(page.editor(), nullptr);
    EXPECT_EQ(page.editor()->model().title(), QStringLiteral("New Theme"));
    save(page);
    settle(page);
    // Place 0 is "Create New", so place 1 is the newest of the user's themes. value() gives an
    // empty string for a missing place, which fails the comparison instead of ending the program.
    EXPECT_EQ(page.tileNames().value(1), QStringLiteral("New Theme"));

    // A change behind the page's back shows after a custom sheet closes, even cancelled...
    page.openCustomSheet(page.customThemes().last());
    EXPECT_EQ(page.editor()->model().subtitle(), QStringLiteral("Custom Theme"));
    // Written straight to the store while the sheet is open, so the page has not been told of it.
    store.saveTheme("Behind", PredefinedThemes(PredefinedThemes::rio).theme());
    page.editor()->cancelButton()->click();
    settle(page);
    EXPECT_EQ(page.tileNames().value(1), QStringLiteral("Behind"));

    // ...and not after a built-in one.
    page.openPredefinedSheet(0);
    EXPECT_EQ(page.editor()->model().title(), QStringLiteral("Canvas"));
    EXPECT_EQ(page.editor()->model().subtitle(), QStringLiteral("Predefined Theme"));
    store.saveTheme("Unseen", PredefinedThemes(PredefinedThemes::rio).theme());
    page.editor()->cancelButton()->click();
    // Deliberately no settle here: it would ask for a reload itself and so bring "Unseen" onto the
    // page. Handling the pending events gives a reload started by the closing sheet its chance to
    // show.
    QApplication::processEvents();
    EXPECT_FALSE(page.tileNames().contains("Unseen"));
}

// However a sheet closes (Escape, Save, Cancel), the keys go back to the tile that opened it,
// made anew by the reload, and not on to the window's next control: "Create New", a user's theme
// (renamed in its sheet), a built-in theme; the tile in its place when its theme is gone.
TEST_F(ThemesPageTest, TheKeysGoBackToTheTileThatOpenedTheSheet)
{
    store.saveTheme("Mine", PredefinedThemes(PredefinedThemes::rio).theme());
    QWidget window;
    // Another control that can take the focus, so that keys which leave the page have somewhere to
    // go.
    auto* field = new QLineEdit(&window);
    auto* page = new ResourcesThemesView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(page);
    window.resize(700, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    settle(*page);
    // The window's own focus widget is the child that has the keys whenever the window is active,
    // so the answer does not hang on the window system having activated it.
    const auto keys = [&] { return window.focusWidget(); };

    page->tile("Create New")->setFocus(Qt::TabFocusReason);
    page->openCreateSheet();
    page->editor()->reject();
    settle(*page);
    // The tile is looked up again after each settle, since a reload makes the tiles anew and a
    // pointer from before would be stale.
    EXPECT_EQ(keys(), page->tile("Create New")) << "after Escape on New Theme";

    page->openCreateSheet();
    save(*page);
    settle(*page);
    EXPECT_EQ(keys(), page->tile("Create New")) << "after the new theme is saved";

    page->tile("Mine")->setFocus(Qt::TabFocusReason);
    // Found by name, because the theme saved above is in the list too. The copy keeps the id,
    // which stays the same through the renaming.
    CustomThemeEntry mine;
    for (const CustomThemeEntry& entry : page->customThemes())
        if (entry.name == QStringLiteral("Mine"))
            mine = entry;
    page->openCustomSheet(mine);
    // The name changes in the store while the sheet is open, so a page that looked for the old
    // name after the reload would find no tile to give the keys to.
    store.updateTheme(mine.id, QStringLiteral("Renamed"), mine.theme);
    page->editor()->cancelButton()->click();
    settle(*page);
    EXPECT_EQ(keys(), page->tile("Renamed"));

    page->tile("Canvas")->setFocus(Qt::TabFocusReason);
    page->openPredefinedSheet(0);
    page->editor()->reject();
    settle(*page);
    EXPECT_EQ(keys(), page->tile("Canvas"));

    const QStringList before = page->tileNames();
    page->openCustomSheet(page->customThemes().first());
    // The theme goes while its sheet is open, so after closing there is no tile left for it.
    store.deleteTheme(page->customThemes().first().id);
    page->editor()->reject();
    settle(*page);
    // The deleted theme was the first after "Create New", at place 1. The tile that followed it
    // has moved up to that place and takes the keys.
    EXPECT_EQ(keys(), page->tile(page->tileNames().value(1))) << "the tile in the gone theme's place";
    EXPECT_EQ(page->tileNames().size(), before.size() - 1);
}

TEST_F(ThemesPageTest, ColumnsFollowTheWidthInsideThePadding)
{
    ResourcesThemesView page;
    // The cases sit on both sides of each step: n columns fit from a width of 120n - 20, so two
    // start at 220, three at 340 and four at 460. At 1000, eight fit (they need 940) and nine do
    // not (1060). A width too small for even one, such as 50, still gives one column.
    const std::pair<int, int> cases[] = {{50, 1}, {219, 1}, {220, 2}, {339, 2}, {340, 3}, {460, 4}, {1000, 8}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(page.grid()->columnCount(width), columns) << width;

    // Laid out: 340 inside the 12-point padding on each side gives three tiles a row.
    page.resize(340 + 2 * ResourcesThemesView::gridPadding, 600);
    page.show();
    settle(page);
    QApplication::processEvents();
    // Collects the distinct left edges of the first six tiles, measured in the page's coordinates.
    // Three to a row, they fill two rows that share the same three edges; six in one row would
    // give six.
    QSet<int> lefts;
    for (const QString& name : page.tileNames().mid(0, 6))
        lefts.insert(page.tile(name)->mapTo(&page, QPoint()).x());
    EXPECT_EQ(lefts.size(), 3);
}

TEST_F(ThemesPageTest, ATileShowsEachSchemeInItsHalf)
{
    Theme theme = PredefinedThemes(PredefinedThemes::canvas).theme();
    // Two colours far apart, a yellow and a blue, so that swapped halves cannot pass for each
    // other.
    theme.backgroundColor = RGBColor{1, 0.8, 0};
    theme.altBackgroundColor = RGBColor{0, 0.2, 0.6};
    store.saveTheme("Halves", theme);
    ResourcesThemesView page;
    page.resize(500, 600);
    page.show();
    settle(page);
    const QImage image = page.tile("Halves")->grab().toImage();
    // The grabbed image is in device pixels. The points below are in the tile's own units and are
    // scaled by this ratio, so the test also holds on a high-density screen.
    const double ratio = image.devicePixelRatio();
    const auto at = [&](double x, double y) { return image.pixelColor(QPoint(int(x * ratio), int(y * ratio))); };
    // The lower left of the tile shows the theme's background, the upper right its alternate one.
    EXPECT_TRUE(test::near(at(8, 110), theme.backgroundColor.color())) << at(8, 110).name().toStdString();
    EXPECT_TRUE(test::near(at(94, 10), theme.altBackgroundColor.color())) << at(94, 10).name().toStdString();
}

// A name of ten thousand marks stacked on one letter is drawn within its label: the tile's face
// and all around it look as under a plain name, and the name still shows.
TEST_F(ThemesPageTest, ANameOfStackedMarksIsDrawnWithinItsLabel)
{
    const Theme theme = PredefinedThemes(PredefinedThemes::canvas).theme();
    const QString plain = QStringLiteral("A");
    // As many marks over one letter as a stored name may hold.
    const QString stacked = plain + QString(ThemeStorageManager::maximumNameLength - 1, QChar(0x0301));
    // Both tiles have the same theme, so any difference between their pictures comes from the
    // name.
    store.saveTheme(plain, theme);
    store.saveTheme(stacked, theme);
    ResourcesThemesView page;
    page.resize(500, 600);
    page.show();
    settle(page);
    ASSERT_TRUE(page.tile(plain) && page.tile(stacked));
    const QImage plainTile = page.tile(plain)->grab().toImage();
    const QImage stackedTile = page.tile(stacked)->grab().toImage();
    // The loop below runs over the plain tile's width and reads both pictures, so they must be of
    // one size.
    ASSERT_EQ(plainTile.size(), stackedTile.size());
    const double ratio = plainTile.devicePixelRatio();
    // Everything above the name's line: the face and the gap under it.
    const int labelTop = int((ThemeMiniature::height + 1 + 8) * ratio);
    // Counted over the whole face and checked once, so a failure gives one number and not a
    // message for every pixel.
    int differing = 0;
    for (int y = 0; y < labelTop; ++y)
        for (int x = 0; x < plainTile.width(); ++x)
            differing += plainTile.pixel(x, y) != stackedTile.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the face drawn over by the name";
}

// A theme file that cannot be read is set aside, as it was, and the page says where; the page shows
// every read of the store, also one it did not ask for (the move of old themes at start).
TEST_F(ThemesPageTest, AnUnreadableThemeFileIsSetAsideAndSaid)
{
    store.saveTheme("Fine", PredefinedThemes(PredefinedThemes::rio).theme());
    // The name is one the store gives its own theme files, so the file is read as a theme and only
    // its contents are at fault.
    const QString bad = store.folder() + u'/' + ThemeStorageManager::fileName(QUuid::createUuid());
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // JSON that breaks off inside a string, so it cannot be parsed. The block closes the file
        // before the page reads the folder.
        file.write("{\"name\": \"half");
    }
    ResourcesThemesView page;
    page.show();
    settle(page);
    EXPECT_EQ(page.customThemes().size(), 1);
    EXPECT_TRUE(page.libraryNote()->isVisibleTo(&page));
    EXPECT_EQ(page.libraryNote()->text(),
              QStringLiteral("1 theme file could not be read. It is kept as it was, with a name ending in "
                             "\".unreadable\", in ")
                  + store.folder() + u'.');
    // The file is renamed, not copied: its old name is gone, and the same bytes are found under
    // that name with the suffix added.
    EXPECT_FALSE(QFileInfo::exists(bad));
    QFile kept(bad + ThemeStorageManager::unreadableSuffix);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"name\": \"half"));

    store.saveTheme("Later", PredefinedThemes(PredefinedThemes::rio).theme());
    // Asked of the store and not of the page. Settling would make the page reload by itself and
    // would not show that it follows reads made by others.
    QFuture<ThemeStorageManager::Library> read = store.read();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.tileNames().contains("Later"); }));
}

// Pictures to look at.
TEST_F(ThemesPageTest, Pictures)
{
    Theme mine = PredefinedThemes(PredefinedThemes::tokyo).theme();
    mine.backgroundColor = RGBColor{0.98, 0.93, 0.85};
    store.saveTheme("My warm theme with a long name", mine);
    store.saveTheme("Night", PredefinedThemes(PredefinedThemes::berlin).theme());
    ResourcesThemesView page;
    page.resize(720, 900);
    settle(page);
    test::snapshot(&page, "themes-page");

    // With neither a theme nor an id, the editor stands for a theme that is not stored yet.
    ThemeDetailView fresh("New Theme", "Custom Theme", std::nullopt, true, std::nullopt);
    fresh.resize(560, 1500);
    test::snapshot(&fresh, "themes-editor-new");

    // Newest come first, so the last entry is the first one saved, the warm theme with the long
    // name.
    const CustomThemeEntry entry = store.loadThemes().last();
    ThemeDetailView custom(entry.name, "Custom Theme", entry.theme, true, entry.id);
    custom.resize(560, 2000);
    // Switches the scheme, the typography mode and the table colours away from their first state,
    // so that one picture covers all three.
    custom.colorSection()->schemePicker()->segment(1)->click();
    custom.typographySection()->modePicker()->segment(1)->click();
    custom.tableStyleSection()->customColorsSwitch()->click();
    test::snapshot(&custom, "themes-editor-custom-alt-granular-tablecolors");

    const PredefinedThemes paris(PredefinedThemes::paris);
    ThemeDetailView builtIn(paris.rawValue(), "Predefined Theme", paris.theme(), false, std::nullopt);
    builtIn.resize(560, 900);
    test::snapshot(&builtIn, "themes-editor-builtin");

    builtIn.show();
    builtIn.typographySection()->bodyFontPicker()->click();
    // The popover exists once the click has opened it; stopping here keeps the snapshot from being
    // taken through a null pointer.
    ASSERT_NE(builtIn.typographySection()->bodyFontPicker()->popover(), nullptr);
    test::snapshot(builtIn.typographySection()->bodyFontPicker()->popover(), "themes-font-popover");
}

} // namespace
} // namespace ovrin
