/*
 * Drives the theme editor sheet through its own buttons, menus, fields and colour dialogs, then
 * compares the view model's working theme, the preview and what the store reads back from disk.
 * One fixture gives a test a themes folder of its own and a scripted prompter, both installed as
 * the shared instances before an editor is made. Saves and deletes are answered later than the
 * click, so tests wait for the sheet's result, an alert or the store's pending writes before
 * looking at files. A few tests need no sheet and build the view model, the font list or the
 * preview directly.
 */
#include "themes/ThemeDetailView.h"

#include "model/TableBlock.h"
#include "model/TextBlock.h"
#include "platform/NamedColors.h"
#include "support/Await.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/Snapshot.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "theme/Color.h"
#include "theme/PredefinedThemes.h"
#include "theme/TableStyle.h"
#include "theme/VariableFont.h"
#include "themes/ColorControlsSection.h"
#include "themes/FontPickerButton.h"
#include "themes/FontPickerPopover.h"
#include "themes/LayoutControlsSection.h"
#include "themes/TableStyleControlsSection.h"
#include "themes/TextStyleThemeCard.h"
#include "themes/ThemeDetailViewModel.h"
#include "themes/ThemeEdits.h"
#include "themes/ThemePreviewSection.h"
#include "themes/ThemeStorageManager.h"
#include "themes/TypographyControlsSection.h"
#include "ui/ColorWell.h"
#include "ui/Popover.h"
#include "ui/SegmentedControl.h"
#include "ui/SingleLineTextField.h"
#include "ui/ToggleSwitch.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <sys/mount.h>

namespace ovrin {
namespace {

using ThemeEdits::TableWell;

// The user's pick in a well, through its dialog.
void pickIn(ColorWell* well, const QColor& colour)
{
    // The dialog has to be opened first, as a well may have none until then. No button in it is
    // pressed: callers read the theme as soon as this returns, so a pick must count without being
    // accepted.
    well->openColorDialog();
    well->colorDialog()->setCurrentColor(colour);
    well->colorDialog()->hide();
}

// GoogleTest builds a fresh fixture for every test, so themes and recorded questions do not leak
// from one to the next. Editors are handed out as owned pointers and live in the test body, so
// they are gone before the store and prompter below.
class ThemeEditorTest : public test::UiTest {
protected:
    // The two empty optionals, theme and id, make this a new theme; the first text is only what
    // the name field starts with.
    std::unique_ptr<ThemeDetailView> newEditor()
    {
        return std::make_unique<ThemeDetailView>("New Theme", "Custom Theme", std::nullopt, true, std::nullopt);
    }
    // Passing the entry's id is what makes a save update that stored theme instead of adding
    // another.
    std::unique_ptr<ThemeDetailView> customEditor(const CustomThemeEntry& entry)
    {
        return std::make_unique<ThemeDetailView>(entry.name, "Custom Theme", entry.theme, true, entry.id);
    }
    // A theme with neither an id nor the editable flag: the combination that gets no name group,
    // Save or Delete.
    std::unique_ptr<ThemeDetailView> builtInEditor(PredefinedThemes theme)
    {
        return std::make_unique<ThemeDetailView>(theme.rawValue(), "Predefined Theme", theme.theme(), false,
                                                 std::nullopt);
    }
    // The entry is read back rather than put together here, so it carries the id and creation time
    // the store gave it. It takes the first entry of the list, which is sure to be the new one
    // when the store was empty before.
    CustomThemeEntry stored(const QString& name, const Theme& theme)
    {
        store.saveTheme(name, theme);
        return themes().first();
    }
    // What the store holds once the writes the editor asked for are done.
    QList<CustomThemeEntry> themes()
    {
        // Without this wait the load could run before a write the editor has just asked for, and
        // show the old state.
        store.waitForAsked();
        return store.loadThemes();
    }
    // Presses Save and waits for its answer: the sheet closed, or an alert over it.
    void save(ThemeDetailView& editor)
    {
        // Counted before the click, so that a question recorded earlier in the test does not end
        // the wait. With one already asked, only a second one counts as the answer.
        const qsizetype alerts = prompter.asked.size();
        editor.saveButton()->click();
        // Either outcome ends the wait, so passing here says only that the save was answered; the
        // caller checks which way. A timeout after 20 seconds is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return editor.result() == QDialog::Accepted || prompter.asked.size() > alerts; }, 20000));
    }
    QByteArray storedBytes()
    {
        store.waitForAsked();
        QByteArray all;
        const QDir themesFolder(store.folder());
        for (const QString& name : themesFolder.entryList(QDir::Files, QDir::Name)) {
            QFile file(themesFolder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += name.toUtf8() + ':' + file.readAll() + '\n';
        }
        return all.isEmpty() ? QByteArray("<none>") : all;
    }

    // The order of these members matters. The store takes its path from the temporary folder, and
    // each ScopedShared needs the object it installs. Destruction runs backwards: the shared
    // instances are withdrawn first, then the store goes, and the temporary folder is removed
    // after it.
    test::ScopedDefaults defaults;
    QTemporaryDir folder;
    ThemeStorageManager store{folder.filePath(QStringLiteral("themes"))};
    ScopedShared<ThemeStorageManager> installedStore{store};
    test::ScriptedPrompter prompter;
    ScopedShared<Prompter> installedPrompter{prompter};
};

TEST_F(ThemeEditorTest, ANewThemeStartsFromTheDefaultsAndSavesUnderItsName)
{
    auto editor = newEditor();
    ThemeDetailViewModel& model = editor->model();
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("New Theme"));
    // A reference to the working theme, not a copy: the comparison after the save uses the theme
    // as the save left it.
    const Theme& theme = model.editableTheme();
    EXPECT_EQ(theme.backgroundColor, (RGBColor{1, 1, 1}));
    EXPECT_EQ(theme.altBackgroundColor, (RGBColor{0, 0, 0}));
    EXPECT_EQ(theme.contentMargins, 110);
    EXPECT_EQ(theme.elementSpacing, 36);
    EXPECT_EQ(theme.textStyles, Theme::defaultTextStyles());
    // The default table style is no constant of its own but is derived from this theme's colours
    // and text styles.
    EXPECT_EQ(theme.tableStyle, TableStyle::fromTheme(theme));
    EXPECT_EQ(model.colorScheme(), ColorSchemeMode::standard);
    EXPECT_EQ(model.typographyMode(), TypographyMode::simplified);
    ASSERT_NE(editor->deleteButton(), nullptr);

    save(*editor);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    const auto entries = themes();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("New Theme"));
    EXPECT_EQ(entries[0].theme, theme);
}

TEST_F(ThemeEditorTest, SaveNeedsAnyCharacterInTheName)
{
    auto editor = newEditor();
    // Real key presses, rather than setText, so that the field reports the change just as it does
    // for a user.
    editor->nameField()->lineEdit()->selectAll();
    QTest::keyClick(editor->nameField()->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // A disabled button cannot be clicked, so the model is asked directly: it refuses an empty
    // name by itself and does not rely on the button's state.
    EXPECT_EQ(test::await(editor->model().save()).result, ThemeDetailViewModel::SaveResult::emptyName);
    EXPECT_EQ(storedBytes(), QByteArray("<none>"));
    // One space is enough. The name is not trimmed, neither for the check nor when stored, as the
    // last line of the test shows.
    QTest::keyClicks(editor->nameField()->lineEdit(), " ");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    save(*editor);
    EXPECT_EQ(themes().first().name, QStringLiteral(" "));
}

TEST_F(ThemeEditorTest, EditingACustomThemeUpdatesItInPlace)
{
    const CustomThemeEntry entry = stored("Mine", PredefinedThemes(PredefinedThemes::rio).theme());
    // A second theme with the same content shows that the save finds its target by id: afterwards
    // there are still two entries, and the edited one keeps its id and creation time.
    store.saveTheme("Other", entry.theme);
    auto editor = customEditor(entry);
    editor->layoutSection()->marginsMenuButton()->menu()->actions().first()->trigger(); // "Compact"
    editor->nameField()->setText("Renamed");
    // Sent by hand after setText, as typing would send it, so that the editor hears of the new
    // name.
    Q_EMIT editor->nameField()->textChanged("Renamed");
    save(*editor);
    const auto entries = themes();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, entry.id);
    EXPECT_EQ(entries[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(entries[0].createdAt, entry.createdAt);
    EXPECT_EQ(entries[0].theme.contentMargins, 80);
}

// A save the disk refuses (full, a read-only folder, a file where the themes folder goes) keeps
// the sheet open with its edit, says why over it and leaves what was stored as it was; once the
// cause is gone, Save again stores the edit and closes the sheet.
TEST_F(ThemeEditorTest, ASaveTheDiskRefusesKeepsTheSheetWithItsEditAndSaysWhy)
{
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    // With no small disk to fill and mount on, the test ends here having checked nothing, and
    // counts as passed.
    if (!disk)
        return;
    // Path of the file that fills the disk. It is set by a case's refuse step and read by its
    // allow step, so it has to outlive both calls.
    QString filler;
    // Binds the folder onto itself so that it becomes a mount point of its own and read-only
    // applies to it alone, not to the whole small disk. The second mount call is needed because
    // Linux ignores the read-only flag while making a bind. An ASSERT in here leaves only this
    // lambda, which must therefore return void.
    const auto readOnly = [](const QString& path, bool on) {
        const QByteArray name = QFile::encodeName(path);
        if (on) {
            ASSERT_EQ(::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr), 0);
        }
        // Remounted read-only, it refuses root too (the test runs as root in its namespace).
        ASSERT_EQ(::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | (on ? MS_RDONLY : 0), nullptr), 0);
        // Takes away the one bind made when switching on, so that calls in on/off pairs leave no
        // mount behind on the folder.
        if (!on) {
            ASSERT_EQ(::umount(name.constData()), 0);
        }
    };
    // Each refuse is paired with an allow that undoes it completely. All cases share one disk, so
    // a filler file left behind would make the next case fail while it is still setting up.
    const struct {
        const char* name;
        bool edit; // an edit of a stored theme, else a new one
        std::function<void(const QString& themes)> refuse;
        std::function<void(const QString& themes)> allow;
        QString why; // <folder>: the themes folder; <file>: the edited theme's file
    } cases[] = {
        {"a full disk", false, [&](const QString&) { filler = test::fillDisk(*disk); },
         [&](const QString&) { QFile::remove(filler); }, QStringLiteral("The theme could not be written in <folder>: No space left on device.")},
        {"a full disk, an edit", true, [&](const QString&) { filler = test::fillDisk(*disk); },
         [&](const QString&) { QFile::remove(filler); }, QStringLiteral("The theme could not be written in <folder>: No space left on device.")},
        {"a read-only folder", false, [&](const QString& themes) { readOnly(themes, true); },
         [&](const QString& themes) { readOnly(themes, false); },
         QStringLiteral("The theme could not be written in <folder>: Read-only file system.")},
        {"a read-only folder, an edit", true, [&](const QString& themes) { readOnly(themes, true); },
         [&](const QString& themes) { readOnly(themes, false); },
         QStringLiteral("The theme could not be written in <folder>: Existing file <file> is not writable.")},
        {"a themes folder that is a file", false,
         [&](const QString& themes) {
             // The folder has to go before a file can take its name. This case edits no stored
             // theme, so nothing is lost by removing it.
             QDir(themes).removeRecursively();
             QFile file(themes);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [&](const QString& themes) { QFile::remove(themes); }, QStringLiteral("The themes folder <folder> is a file, not a folder.")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, "<disk>/1/themes" for the first and "<disk>/2/themes"
        // for the second, so that no case finds another's theme.
        ThemeStorageManager diskStore(QStringLiteral("%1/%2/themes").arg(*disk).arg(++n));
        // Stands in for the fixture's store during this case. It is declared before the editor, so
        // the editor is destroyed first and does not outlive the store it saves to.
        ScopedShared<ThemeStorageManager> installed(diskStore);
        // Made up front because a bind mount needs an existing target.
        ASSERT_TRUE(QDir().mkpath(diskStore.folder()));
        std::unique_ptr<ThemeDetailView> editor;
        QString file;
        if (c.edit) {
            const QUuid id = *diskStore.saveTheme(QStringLiteral("Stored"), PredefinedThemes(PredefinedThemes::rio).theme()).id;
            file = diskStore.folder() + u'/' + ThemeStorageManager::fileName(id);
            editor = customEditor(diskStore.loadThemes().first());
        } else {
            editor = newEditor();
        }
        // Like storedBytes(), but for this case's store, and with "?" for a file that cannot be
        // opened, so that an unreadable file differs from a missing one.
        const auto files = [&] {
            QByteArray all;
            for (const QFileInfo& info : QDir(diskStore.folder()).entryInfoList(QDir::Files, QDir::Name)) {
                QFile file(info.filePath());
                all += info.fileName().toUtf8() + ':' + (file.open(QIODevice::ReadOnly) ? file.readAll() : "?") + '\n';
            }
            return all;
        };
        // Taken before the disk starts refusing; the comparison after the failed save needs the
        // untouched state.
        const QByteArray before = files();
        editor->show();
        editor->model().setThemeName(QStringLiteral("Kept"));
        editor->layoutSection()->marginsMenuButton()->menu()->actions().first()->trigger(); // "Compact"
        c.refuse(diskStore.folder());
        // Cleared so that the single question expected below is the alert for this save. It has to
        // come before save(), which counts the questions already asked.
        prompter.asked.clear();
        save(*editor);

        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(editor->result(), QDialog::Accepted);
        EXPECT_EQ(editor->model().themeName(), QStringLiteral("Kept"));
        EXPECT_EQ(editor->model().editableTheme().contentMargins, 80);
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked[0].window, editor.get());
        EXPECT_EQ(prompter.asked[0].message, QStringLiteral("The theme \u201cKept\u201d was not saved."));
        // The expected text is completed with this case's real paths, as the store's folder is
        // known only once the loop runs.
        EXPECT_EQ(prompter.asked[0].informativeText,
                  QString(c.why).replace(QStringLiteral("<folder>"), diskStore.folder()).replace(QStringLiteral("<file>"), file));
        // The second save below clicks this same button, so a failed save must leave it usable.
        EXPECT_TRUE(editor->saveButton()->isEnabled());

        // The files are compared only after the cause is lifted, since a folder replaced by a file
        // cannot be listed. Equal bytes also show that the refused save left no half-written file
        // among those listed.
        c.allow(diskStore.folder());
        EXPECT_EQ(files(), before);
        // Matters for the last case, where allow removed the file and there is no folder left at
        // all. In the others the folder exists and mkpath simply succeeds.
        ASSERT_TRUE(QDir().mkpath(diskStore.folder()));
        save(*editor);
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        const QList<CustomThemeEntry> entries = diskStore.loadThemes();
        // One entry in both kinds of case: a new theme is the first in its folder, and an edit
        // replaces the stored one instead of adding a second.
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].name, QStringLiteral("Kept"));
        EXPECT_EQ(entries[0].theme.contentMargins, 80);
    }
}

// A theme deleted while its sheet is open (by another Ovrin sharing the data folder, or by hand)
// is written again by its save, under its id, as an edited presentation whose file was deleted is.
TEST_F(ThemeEditorTest, AThemeDeletedElsewhereIsWrittenAgainByItsSave)
{
    const CustomThemeEntry entry = stored("Mine", PredefinedThemes(PredefinedThemes::rio).theme());
    auto editor = customEditor(entry);
    editor->show();
    // Removed straight from the disk, not through the store, so the store is not told that the
    // theme is gone.
    ASSERT_TRUE(QFile::remove(store.folder() + u'/' + ThemeStorageManager::fileName(entry.id)));
    editor->layoutSection()->marginsMenuButton()->menu()->actions().first()->trigger(); // "Compact"
    save(*editor);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // A missing file is no reason to refuse: the save raises no alert and recreates the theme
    // under the id it had.
    EXPECT_TRUE(prompter.asked.isEmpty());
    const auto entries = themes();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id, entry.id);
    EXPECT_EQ(entries[0].name, QStringLiteral("Mine"));
    EXPECT_EQ(entries[0].theme.contentMargins, 80);
}

TEST_F(ThemeEditorTest, CancelStoresNothing)
{
    const CustomThemeEntry entry = stored("Mine", PredefinedThemes(PredefinedThemes::rio).theme());
    const QByteArray before = storedBytes();
    auto editor = customEditor(entry);
    // The edit comes before Cancel, so that a sheet writing its changes early would show up in the
    // bytes. Reading them waits for pending writes first, which catches a late one too.
    editor->layoutSection()->spacingMenuButton()->menu()->actions().last()->trigger();
    editor->cancelButton()->click();
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_EQ(storedBytes(), before);
}

TEST_F(ThemeEditorTest, DeleteAsksWithTheNameAsTypedAndRemovesByIdOnlyWhenStored)
{
    auto fresh = newEditor();
    fresh->show();
    fresh->deleteButton()->click();
    // The fixture's prompter has no script here, and its answer lets a deletion go through, as the
    // end of this test shows. For a theme that was not stored, the sheet nevertheless stays open
    // and the folder stays empty.
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Delete Theme"));
    EXPECT_EQ(prompter.asked[0].buttons, (QStringList{"Delete", "Cancel"}));
    EXPECT_EQ(prompter.asked[0].window, fresh.get()) << "the question sits above the editor";
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(storedBytes(), QByteArray("<none>"));

    const CustomThemeEntry entry = stored("Mine", PredefinedThemes(PredefinedThemes::rio).theme());
    auto editor = customEditor(entry);
    editor->show();
    // Changed in the editor but not saved, so the typed name and the stored "Mine" differ. The
    // question quotes the typed one, while the stored theme is still found and removed by its id.
    editor->model().setThemeName("Not saved");
    prompter.asked.clear();
    // 1 is the place of "Cancel" in the button list {"Delete", "Cancel"}, counted from 0.
    test::ScriptedPrompter cancelling({1});
    {
        // Installed for one click only. The cancelled question is recorded by this prompter and
        // not by the fixture's, so the next one is the first in prompter.asked, where the text is
        // checked.
        ScopedShared<Prompter> answer(cancelling);
        editor->deleteButton()->click();
    }
    EXPECT_EQ(themes().size(), 1);
    editor->deleteButton()->click();
    EXPECT_EQ(prompter.asked[0].informativeText,
              QStringLiteral("Are you sure you want to delete 'Not saved'? This action cannot be undone."));
    // A deletion closes the sheet with Accepted, as a save does, and also needs waiting for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->result() == QDialog::Accepted; }, 20000));
    EXPECT_TRUE(themes().isEmpty());
}

TEST_F(ThemeEditorTest, ABuiltInThemeChangesOnlyThePreview)
{
    const PredefinedThemes berlin(PredefinedThemes::berlin);
    auto editor = builtInEditor(berlin);
    EXPECT_EQ(editor->nameGroup(), nullptr);
    EXPECT_EQ(editor->saveButton(), nullptr);
    EXPECT_EQ(editor->deleteButton(), nullptr);
    pickIn(editor->colorSection()->well(ColorRow::background), QColor(10, 200, 30));
    EXPECT_EQ(editor->preview()->theme().backgroundColor, *RGBColor::fromColor(QColor(10, 200, 30)));
    // Called on the model because the sheet offers no button. Saving a built-in theme reports
    // success although nothing is written; deleting it reports notStored, as it has no id to
    // remove.
    EXPECT_EQ(test::await(editor->model().save()).result, ThemeDetailViewModel::SaveResult::done);
    EXPECT_EQ(test::await(editor->model().deleteTheme()).result, ThemeDetailViewModel::DeleteResult::notStored);
    EXPECT_EQ(storedBytes(), QByteArray("<none>"));
    EXPECT_EQ(berlin.theme(), PredefinedThemes(PredefinedThemes::berlin).theme());
}

TEST_F(ThemeEditorTest, TheNameGroupIsOfferedForNewAndEditableThemes)
{
    const Theme theme = PredefinedThemes(PredefinedThemes::rio).theme();
    // The group is hidden in one case alone: a theme is given and it is not editable. Without a
    // theme the flag makes no difference, as the first two lines show.
    EXPECT_TRUE(ThemeDetailViewModel("a", "b", std::nullopt, true, std::nullopt).showsNameGroup());
    EXPECT_TRUE(ThemeDetailViewModel("a", "b", std::nullopt, false, std::nullopt).showsNameGroup());
    EXPECT_TRUE(ThemeDetailViewModel("a", "b", theme, true, QUuid::createUuid()).showsNameGroup());
    EXPECT_FALSE(ThemeDetailViewModel("a", "b", theme, false, std::nullopt).showsNameGroup());
}

TEST_F(ThemeEditorTest, ThePreviewSlideAndItsScheme)
{
    const Slide slide = ThemeDetailViewModel::previewSlide(ColorSchemeMode::alt);
    EXPECT_TRUE(slide.usesAltScheme);
    EXPECT_EQ(slide.contentArrangement, ContentArrangement::top);
    // An ASSERT because the code below indexes the blocks: four texts at 0 to 3, then the table at
    // 4.
    ASSERT_EQ(slide.blocks.size(), 5);
    const std::pair<BlockType, const char*> texts[] = {{BlockType::h1, "Everything starts here"},
                                                       {BlockType::h2, "On an empty page"},
                                                       {BlockType::quote, "Fill it with greatness"},
                                                       {BlockType::body, "Captivate the stage."}};
    for (int i = 0; i < 4; ++i) {
        const TextBlock* text = slide.blocks[i].textBlock();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->type, texts[i].first);
        EXPECT_EQ(text->content, QString::fromLatin1(texts[i].second));
        EXPECT_EQ(text->contentAlignment, ContentAlignment::leading);
    }
    const TableBlock* table = slide.blocks[4].tableBlock();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->contentAlignment, ContentAlignment::center);
    EXPECT_EQ(table->columnCount, 2);
    EXPECT_TRUE(table->hasHeaderRow);
    EXPECT_FALSE(table->hasHeaderColumn);
    EXPECT_EQ(table->cell(2, 1).content, QStringLiteral("Powerful"));
    // Each call makes a slide with a new id, so two preview slides with the same content are still
    // told apart by id.
    EXPECT_NE(ThemeDetailViewModel::previewSlide(ColorSchemeMode::alt).id, slide.id);

    auto editor = newEditor();
    EXPECT_FALSE(editor->preview()->slide().usesAltScheme);
    // Segment 0 is the standard scheme and segment 1 the alternative one; the picker changes both
    // the model and the slide in the preview.
    editor->colorSection()->schemePicker()->segment(1)->click();
    EXPECT_EQ(editor->model().colorScheme(), ColorSchemeMode::alt);
    EXPECT_TRUE(editor->preview()->slide().usesAltScheme);
}

// A theme with h2 and body coloured apart from h1 and h3, custom table colours, and an
// alternative alternating cell colour without a standard one.
Theme unusual()
{
    // Built anew on each call, so a test can hand one copy to an editor and compare the result
    // with a fresh unusual().
    Theme theme = PredefinedThemes(PredefinedThemes::lisbon).theme();
    theme.textStyles[BlockType::h2].textColor = RGBColor{0.7, 0.1, 0.1};
    theme.textStyles[BlockType::body].altTextColor = RGBColor{0.1, 0.7, 0.1};
    theme.tableStyle.borderColor = RGBColor{0.3, 0.3, 0.9};
    // The row switch goes by the standard colour: with that unset it shows off, even in the
    // alternative scheme. The alternative colour set next is what a careless refresh of the switch
    // would wipe out.
    theme.tableStyle.secondaryCellColor.reset();
    theme.tableStyle.altSecondaryCellColor = RGBColor{0.2, 0.2, 0.2};
    return theme;
}

TEST_F(ThemeEditorTest, OpeningAndSwitchingSchemesWritesNothing)
{
    const CustomThemeEntry entry = stored("Unusual", unusual());
    auto editor = customEditor(entry);
    ColorControlsSection* colors = editor->colorSection();
    EXPECT_EQ(colors->well(ColorRow::primary)->color(), entry.theme.textStyles.value(BlockType::h1).textColor.color());
    EXPECT_FALSE(editor->tableStyleSection()->alternatingRowsSwitch()->isChecked());
    // Changing the scheme refills the wells and switches. If that refill were taken for the user's
    // input, the custom table colours would be derived again and the comparison of the whole theme
    // below would fail.
    colors->schemePicker()->segment(1)->click();
    EXPECT_EQ(colors->well(ColorRow::background)->color(), entry.theme.altBackgroundColor.color());
    EXPECT_TRUE(editor->tableStyleSection()->alternatingRowsSwitch()->isChecked() == false);
    colors->schemePicker()->segment(0)->click();
    EXPECT_EQ(editor->model().editableTheme(), entry.theme);
    save(*editor);
    // A save without edits must bring back the same theme, including the alternating colour that
    // is set for one scheme and unset for the other.
    EXPECT_EQ(themes().first().theme, entry.theme);
}

TEST_F(ThemeEditorTest, ColourPicksWriteTheSchemeShownAndDeriveTheTable)
{
    auto editor = customEditor(stored("Unusual", unusual()));
    editor->colorSection()->schemePicker()->segment(1)->click();
    pickIn(editor->colorSection()->well(ColorRow::secondary), QColor(200, 100, 0));
    const Theme& theme = editor->model().editableTheme();
    // Converted by the same function as a pick, so that the components can be compared exactly,
    // without a tolerance.
    const RGBColor orange = *RGBColor::fromColor(QColor(200, 100, 0));
    EXPECT_EQ(theme.textStyles.value(BlockType::h3).altTextColor, orange);
    EXPECT_EQ(theme.textStyles.value(BlockType::body).altTextColor, orange);
    // The pick was made with the alternative scheme showing, so the standard colours stay as they
    // were.
    EXPECT_EQ(theme.textStyles.value(BlockType::h2).textColor, unusual().textStyles.value(BlockType::h2).textColor);
    // The custom border colour is gone as well: a pick in this section replaces the whole table
    // style with the one derived from the new colours.
    EXPECT_EQ(theme.tableStyle, TableStyle::fromTheme(theme));
    // The derived style alternates: the switch follows, silently.
    EXPECT_TRUE(editor->tableStyleSection()->alternatingRowsSwitch()->isChecked());
}

TEST_F(ThemeEditorTest, TableSwitchesReactToTheUserOnly)
{
    auto editor = customEditor(stored("Unusual", unusual()));
    TableStyleControlsSection* table = editor->tableStyleSection();
    EXPECT_FALSE(table->showsCustomCards());
    // Opening kept the alternative alternating colour although the switch shows off.
    EXPECT_EQ(editor->model().editableTheme().tableStyle.altSecondaryCellColor, (RGBColor{0.2, 0.2, 0.2}));

    // Switching custom colours on only reveals the cards; the theme stays equal to the stored one
    // until a colour is picked.
    table->customColorsSwitch()->click();
    EXPECT_TRUE(table->showsCustomCards());
    EXPECT_EQ(editor->model().editableTheme(), unusual());
    // The theme has no standard alternating colour, so the well shows F5F5F5 to start from without
    // writing it to the theme.
    EXPECT_EQ(table->well(TableWell::alternatingCell)->color(), RGBColor::fromHex("F5F5F5").color());
    EXPECT_EQ(table->well(TableWell::border)->color(), (RGBColor{0.3, 0.3, 0.9}).color());
    // A pick in "Alternating Rows" > "Cell" stays as picked.
    pickIn(table->well(TableWell::alternatingCell), QColor(250, 0, 0));
    EXPECT_EQ(editor->model().editableTheme().tableStyle.secondaryCellColor, RGBColor::fromColor(QColor(250, 0, 0)));
    EXPECT_TRUE(table->alternatingRowsSwitch()->isChecked());

    // Off again: every table colour derived, alternating cells kept as the switch is on.
    table->customColorsSwitch()->click();
    const Theme& theme = editor->model().editableTheme();
    EXPECT_EQ(theme.tableStyle, TableStyle::fromTheme(theme));
    // The switch was on after the pick, so this click turns it off. That clears the alternating
    // colour of both schemes, not just the one shown.
    table->alternatingRowsSwitch()->click();
    EXPECT_FALSE(editor->model().editableTheme().tableStyle.secondaryCellColor.has_value());
    EXPECT_FALSE(editor->model().editableTheme().tableStyle.altSecondaryCellColor.has_value());
}

TEST_F(ThemeEditorTest, TypographyFormsAndCards)
{
    Theme theme = unusual();
    // Granular typography shows cards only for styles the theme has, so h3 is missing from the
    // list checked below.
    theme.textStyles.remove(BlockType::h3);
    auto editor = customEditor(stored("NoH3", theme));
    TypographyControlsSection* typography = editor->typographySection();
    EXPECT_FALSE(typography->simplifiedCard()->isHidden());
    EXPECT_TRUE(typography->cardTypes().isEmpty());
    typography->modePicker()->segment(1)->click();
    EXPECT_EQ(typography->cardTypes(), (QList<BlockType>{BlockType::h1, BlockType::h2, BlockType::quote, BlockType::body}));

    TextStyleThemeCard* h2 = typography->card(BlockType::h2);
    EXPECT_EQ(h2->weightMenuButton()->text(), ThemeEdits::weightName(theme.textStyles.value(BlockType::h2).fontWeight));
    // Switching the scheme shows the alternative colour on the card, writing nothing.
    editor->colorSection()->schemePicker()->segment(1)->click();
    EXPECT_EQ(h2->colorWell()->color(), theme.textStyles.value(BlockType::h2).altTextColor.color());
    EXPECT_EQ(editor->model().editableTheme(), theme);
    // A pick on the h2 card also changes h1, though only in the alternative scheme being shown.
    // Unlike a pick in the colour section, it leaves the table style as it was.
    pickIn(h2->colorWell(), QColor(0, 0, 255));
    const Theme& after = editor->model().editableTheme();
    EXPECT_EQ(after.textStyles.value(BlockType::h1).altTextColor, (RGBColor{0, 0, 1}));
    EXPECT_EQ(after.textStyles.value(BlockType::h2).textColor, theme.textStyles.value(BlockType::h2).textColor);
    EXPECT_EQ(after.tableStyle, theme.tableStyle);

    // Typing into the size field.
    QLineEdit* size = typography->card(BlockType::body)->sizeField();
    // The upper limit applies during typing: "250" turns into 200 with no Return. The lower one
    // waits for the commit, since a 3 may be the start of 30; only after Return does it become 5.
    size->clear();
    QTest::keyClicks(size, "250");
    EXPECT_EQ(size->text(), QStringLiteral("200"));
    EXPECT_EQ(editor->model().editableTheme().textStyles.value(BlockType::body).fontSize, 200);
    size->selectAll();
    QTest::keyClicks(size, "3");
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(size->text(), QStringLiteral("5"));
    EXPECT_EQ(editor->model().editableTheme().textStyles.value(BlockType::body).fontSize, 5);

    // The weight menu of the family.
    TextStyleThemeCard* quote = typography->card(BlockType::quote);
    // Set through the model, so the card has to pick the family up from there. The weight menu is
    // filled when it is about to show, which is why that signal is sent by hand before its actions
    // are read.
    editor->model().setEditableTheme(ThemeEdits::withFont(editor->model().editableTheme(), BlockType::quote, "Lora"));
    Q_EMIT quote->weightMenu()->aboutToShow();
    QStringList items;
    for (QAction* action : quote->weightMenu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{"Regular", "Medium", "Semibold", "Bold"}));
    quote->weightMenu()->actions().first()->trigger();
    EXPECT_EQ(editor->model().editableTheme().textStyles.value(BlockType::quote).fontWeight, FontWeight::regular);
}

TEST_F(ThemeEditorTest, ACommittedSizeFieldAppliesWhatItShowsWhateverTheStoredSize)
{
    // A stored theme may hold any size; a commit that falls back to it stays in the field's range.
    for (const double storedSize : {1e10, 4294967296.0 + 42, -1e10, 3.0, 42.7}) {
        SCOPED_TRACE(storedSize);
        Theme theme = unusual();
        theme.textStyles[BlockType::body].fontSize = storedSize;
        auto editor = customEditor(stored("Sized", theme));
        editor->model().setTypographyMode(TypographyMode::granular);
        QLineEdit* size = editor->typographySection()->card(BlockType::body)->sizeField();
        // An empty field holds no number, so Return makes it fall back to the stored size, which
        // then has to be brought into range.
        size->clear();
        QTest::keyClick(size, Qt::Key_Return);
        const double applied = editor->model().editableTheme().textStyles.value(BlockType::body).fontSize;
        // Whatever the fallback comes to, the text shown and the size in the theme must be the
        // same number.
        EXPECT_EQ(size->text(), QString::number(applied));
        EXPECT_GE(applied, ThemeEdits::minimumFontSize);
        EXPECT_LE(applied, ThemeEdits::maximumFontSize);
    }
}

TEST_F(ThemeEditorTest, TheFontListChecksOnlyAnExactDisplayName)
{
    // Builds a list for the given current font and returns the names of the rows marked as
    // current, so that no mark and several marks can both be seen.
    const auto checked = [](const QString& current) {
        QStringList names;
        FontPickerPopover list(14, 10, current);
        for (QAbstractButton* row : list.rows()) {
            if (row->property(FontPickerPopover::currentProperty).toBool())
                names.append(row->text());
        }
        return names;
    };
    EXPECT_EQ(checked("Space Grotesk"), QStringList{"Space Grotesk"});
    // A file-style name, another letter case and a family outside the list each leave all rows
    // unmarked: the match is on the whole text and minds case.
    EXPECT_TRUE(checked("Lora-Italic").isEmpty());
    EXPECT_TRUE(checked("lora").isEmpty());
    EXPECT_TRUE(checked("Comic Sans").isEmpty());
    // The button shows any family text unchanged.
    EXPECT_EQ(FontPickerButton(14, "Lora-Italic").currentFont(), QStringLiteral("Lora-Italic"));
}

TEST_F(ThemeEditorTest, AWeightOutsideTheFamilyIsNamedButNotChecked)
{
    Theme theme = PredefinedThemes(PredefinedThemes::rio).theme();
    theme.textStyles[BlockType::quote].fontFamily = QStringLiteral("Lora");
    // Lora's menu offers four weights, Regular to Bold, and Black is not one of them. The button
    // still names the stored weight instead of showing the nearest one offered.
    theme.textStyles[BlockType::quote].fontWeight = FontWeight::black;
    auto editor = customEditor(stored("Heavy Lora", theme));
    editor->model().setTypographyMode(TypographyMode::granular);
    TextStyleThemeCard* quote = editor->typographySection()->card(BlockType::quote);
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->weightMenuButton()->text(), QStringLiteral("Black"));
    // The menu is filled on this signal; without it there would be no actions to look at.
    Q_EMIT quote->weightMenu()->aboutToShow();
    ASSERT_EQ(quote->weightMenu()->actions().size(), 4);
    // The current weight is marked by an icon on its action, so no icon on any of them means
    // nothing is checked.
    for (QAction* action : quote->weightMenu()->actions())
        EXPECT_TRUE(action->icon().isNull()) << action->text().toStdString();
    // Raw scheme values are matched with their case: "Alt" is known, "alt" gives no value.
    EXPECT_EQ(ColorSchemeModes::fromRawValue("Alt"), ColorSchemeMode::alt);
    EXPECT_EQ(ColorSchemeModes::fromRawValue("alt"), std::nullopt);
}

TEST_F(ThemeEditorTest, TheFontListMarksTheCurrentFamilyAndClosesOnAChoice)
{
    auto editor = newEditor();
    editor->show();
    FontPickerButton* heading = editor->typographySection()->headingFontPicker();
    heading->click();
    ASSERT_NE(heading->list(), nullptr);
    const QList<QAbstractButton*> rows = heading->list()->rows();
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(rows.first()->text(), QStringLiteral("Inter"));
    EXPECT_EQ(rows.last()->text(), QStringLiteral("Poppins"));
    // Choosing a row closes the list, so the rows collected above are not used again after this
    // click.
    rows[8]->click(); // Playfair Display
    EXPECT_FALSE(heading->showsPicker());
    // The heading font reaches h3 too, not just the style the heading control might seem to stand
    // for.
    EXPECT_EQ(editor->model().editableTheme().textStyles.value(BlockType::h3).fontFamily,
              QStringLiteral("Playfair Display"));
    EXPECT_EQ(heading->currentFont(), QStringLiteral("Playfair Display"));
    EXPECT_EQ(FontPickerPopover::rowFont(VariableFont::playfairDisplay, 14).weight(), QFont::Medium);
}

// Return on a button of the editor presses that button, as Space does: the heading font's list
// opens, the background's colours open, and no theme is saved. Only from the name, no button,
// does Return press Save.
TEST_F(ThemeEditorTest, ReturnPressesTheButtonWithTheKeysAndSavesOnlyFromTheName)
{
    auto editor = newEditor();
    editor->show();
    editor->activateWindow();
    // Keyboard focus belongs to the active window. Without this wait focusWidget() could still be
    // null when the cases check it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    FontPickerButton* heading = editor->typographySection()->headingFontPicker();
    ColorWell* background = editor->colorSection()->well(ColorRow::background);
    // For each button, how to tell that it was pressed and how to close what it opened. The undo
    // steps test for null because the popover or dialog may not exist if the press did not work.
    const struct {
        QAbstractButton* button;
        std::function<bool()> pressed;
        std::function<void()> undo;
    } cases[] = {
        {heading, [&] { return heading->showsPicker(); }, [&] {
             if (heading->popover())
                 heading->popover()->close();
         }},
        {background, [&] { return background->colorDialog() && background->colorDialog()->isVisible(); }, [&] {
             if (background->colorDialog())
                 background->colorDialog()->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->accessibleName().toStdString());
        // The popover or dialog of the case before may have taken the activation, so the editor is
        // made active again before it gets the key.
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        c.button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.button);
        QTest::keyClick(c.button, Qt::Key_Return);
        EXPECT_TRUE(c.pressed()) << "Return pressed the button with the keys";
        // An ASSERT, as with the editor closed the remaining cases would have no window to send
        // keys to.
        ASSERT_TRUE(editor->isVisible()) << "Return closed the editor";
        EXPECT_EQ(storedBytes(), QByteArray("<none>")) << "Return saved a theme";
        c.undo();
        // Lets the closing take effect before the next case asks for the focus.
        QApplication::processEvents();
    }
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    editor->nameField()->lineEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor->nameField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->result() == QDialog::Accepted; }, 20000));
    ASSERT_EQ(themes().size(), 1);
}

// The layout pickers look as the font pickers do: the same button, chevron and all.
TEST_F(ThemeEditorTest, EveryPickerLooksTheSame)
{
    auto editor = newEditor();
    editor->show();
    QToolButton* margins = editor->layoutSection()->marginsMenuButton();
    FontPickerButton* heading = editor->typographySection()->headingFontPicker();
    // Gives both buttons the same text, so that a difference in size or pixels can only come from
    // how they are drawn.
    heading->setCurrentFont(margins->text());
    ASSERT_EQ(margins->sizeHint(), heading->sizeHint());
    // Both are taken out of the sizes their layouts gave them; images of different sizes would be
    // unequal whatever they showed.
    margins->resize(margins->sizeHint());
    heading->resize(heading->sizeHint());
    EXPECT_EQ(margins->grab().toImage(), heading->grab().toImage());
}

// A screen reader hears each colour control of the editor by its role and the colour's name,
// as the swatches are heard, never by a hex code; a pick says the new colour.
TEST_F(ThemeEditorTest, EveryColourControlSaysItsRoleAndItsColoursName)
{
    auto editor = newEditor();
    const QList<ColorWell*> wells = editor->findChildren<ColorWell*>();
    // Keeps the loop below from passing just because no wells were found.
    ASSERT_GE(wells.size(), 4);
    const auto description = [](ColorWell* well) {
        // Asks through the accessibility interface, the way a screen reader does, rather than
        // through the well itself.
        return QAccessible::queryAccessibleInterface(well)->text(QAccessible::Description);
    };
    for (ColorWell* well : wells) {
        SCOPED_TRACE(well->accessibleName().toStdString());
        EXPECT_FALSE(well->accessibleName().isEmpty());
        EXPECT_EQ(description(well), Color::spokenName(well->color()));
    }
    ColorWell* background = editor->colorSection()->well(ColorRow::background);
    pickIn(background, QColor(0x10, 0x1c, 0x6a));
    // The well must describe the colour just picked, not the one it was created with: 16, 28, 106
    // is spoken as "dark blue".
    EXPECT_EQ(description(background), QStringLiteral("dark blue"));
}

// A preset menu opens on the theme's preset, lit: Down goes on to the preset after it.
TEST_F(ThemeEditorTest, APresetMenuOpensOnTheThemesPreset)
{
    auto editor = newEditor();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    for (QToolButton* button : {editor->layoutSection()->marginsMenuButton(), editor->layoutSection()->spacingMenuButton()}) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        QMenu* menu = button->menu();
        const QList<QAction*> items = menu->actions();
        // The button shows the current preset's name, so the action with the same text is the
        // current one. If none matches, this equals the number of items and the ASSERT below stops
        // the test, as it does for the last item, which has nothing after it for Down to reach.
        const qsizetype current = std::find_if(items.begin(), items.end(),
                                               [&](QAction* item) { return item->text() == button->text(); })
                                  - items.begin();
        ASSERT_LT(current + 1, items.size());
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        // The active item is read only once the menu is on screen, and the key press needs it
        // there too.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_EQ(menu->activeAction(), items[current]);
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->activeAction(), items[current + 1]);
        // An open popup menu takes the input, so it is closed before the next button's menu is
        // tried.
        menu->close();
    }
}

// The list lies on the popover's own panel, so the panel and its edge show around it rather
// than the window's colour over them.
TEST_F(ThemeEditorTest, TheFontListLiesOnThePopoversPanel)
{
    auto editor = newEditor();
    editor->show();
    FontPickerButton* heading = editor->typographySection()->headingFontPicker();
    heading->click();
    Popover* popover = heading->popover();
    ASSERT_NE(popover, nullptr);
    const QImage shot = popover->grab().toImage();
    // Inside the panel's lower right corner, where no row draws.
    const QPoint corner = popover->panelRect().toRect().bottomRight() - QPoint(6, 6);
    // The panel's rectangle is in logical units and the grabbed image in device pixels: at a ratio
    // of 2, the point (100, 50) is read at (200, 100).
    const QColor seen = shot.pixelColor(corner * shot.devicePixelRatio());
    EXPECT_TRUE(test::near(seen, NamedColors::simpleBackground(), 3)) << seen.name().toStdString();
}

// Whatever the heading font moves the table to, its bottom line shows: the row of pixels at the
// table's lower edge is clearly darker than the cells above it.
TEST_F(ThemeEditorTest, ThePreviewTableKeepsItsBottomLineWhateverTheHeadingFont)
{
    ThemeDetailViewModel model("New Theme", "Custom Theme", std::nullopt, true, std::nullopt);
    // Each family has its own line heights, so the table lands at a different and often fractional
    // height, where a thin line at its lower edge could be lost.
    for (const VariableFont family : VariableFont::allCases()) {
        SCOPED_TRACE(family.displayName().toStdString());
        ThemePreviewSection preview(ThemeDetailViewModel::previewSlide(model.colorScheme()),
                                    ThemeEdits::withHeadingFont(model.editableTheme(), family.displayName()));
        preview.resize(520, preview.sizeHint().height());
        // Twice the widget's size with a ratio of 2, so the widget draws in its usual units at
        // double resolution. That is why the logical positions below are multiplied by 2.
        QImage image(preview.size() * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        preview.render(&image);
        // Up a column through the table's first cells, clear of their texts, from above the
        // slide's outline to the table's last row of pixels.
        const QRectF slide = preview.slideRect();
        // A tenth of the slide's width in from its left edge, in image pixels: a slide at 10 that
        // is 500 wide gives (10 + 50) * 2 = 120.
        const int x = int((slide.left() + slide.width() * 0.1) * 2);
        // -1 means not found. The scan starts 6 pixels above the slide's lower edge and climbs
        // until the first pixel with a grey value below 250, which ends the loop.
        int last = -1;
        for (int y = int(slide.bottom() * 2) - 6; y > int(slide.top() * 2) && last < 0; --y)
            if (qGray(image.pixel(x, y)) < 250)
                last = y;
        // Stops the test if nothing was found, and keeps last - 4 inside the image for the reading
        // of the cell.
        ASSERT_GT(last, 4);
        // A line that falls between two pixel rows is spread over both, so the darker of the
        // lowest two stands for it. The cell is read four rows up, clear of the line.
        const int line = std::min(qGray(image.pixel(x, last)), qGray(image.pixel(x, last - 1)));
        const int cell = qGray(image.pixel(x, last - 4));
        // Grey values run from 0 for black to 255 for white. A line of 220 under a cell of 245
        // differs by 25 and passes; one of 240 differs by only 5 and counts as lost.
        EXPECT_GE(cell - line, 15) << "the line at " << last << " is " << line << ", the cell above " << cell;
    }
}

} // namespace
} // namespace ovrin
