/*
 * Checks the editor and director preference tabs against the settings store in both directions:
 * stored numbers become menu faces, and picked items become stored numbers. The table tests write
 * or remove raw values first and then build a new view, so each face comes from what the view
 * finds in the store. The choice tests keep one view and drive it through pick, while items reads
 * a menu's whole content from its options. The last test takes pictures of both tabs and measures
 * the wrapped labels.
 */
#include "platform/Defaults.h"
#include "platform/Preferences.h"
#include "preferences/DirectorPreferencesView.h"
#include "preferences/EditorPreferencesView.h"
#include "preferences/PreferenceMenu.h"
#include "ui/ToggleSwitch.h"

#include "PreferencesFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class PreferenceTabs : public PreferencesTest {};

// Picks a menu item as a click does.
void pick(PreferenceMenu* menu, const QString& title)
{
    // Matches the whole text exactly and triggers the first hit. The director menus are picked by
    // title alone, so their two-line items must carry just the title as the action's text.
    for (QAction* action : menu->menu()->actions()) {
        if (action->text() == title) {
            action->trigger();
            return;
        }
    }
    // This failure is not fatal: the caller carries on, and its own checks on the stored value
    // then run against an unchanged store.
    ADD_FAILURE() << "no item " << title.toStdString();
}

// Each item's text and, for two-line items, its second line.
QStringList items(PreferenceMenu* menu)
{
    QStringList texts;
    for (const SelectorOption& option : menu->options())
        texts << (option.description ? option.text + " / " + *option.description : option.text);
    return texts;
}

TEST_F(PreferenceTabs, EditorFacesForFreshStoredAndOutOfRangeValues)
{
    // An empty optional means the key is absent. Zero and 45 differ: zero is not a usable interval
    // and reads as 30, which is a menu case and shows "30 seconds", while 45 is kept as read,
    // matches no case and shows "30s".
    const struct {
        std::optional<qint64> autosave;
        std::optional<qint64> enter;
        QString autosaveFace;
        QString enterFace;
    } cases[] = {
        {std::nullopt, std::nullopt, "30 seconds", "New Block"},
        {300, 1, "5 minutes", "New Line"},
        {-1, 0, "Off", "New Block"},
        // 45 is no case of the menu; the canvas makes a line break of any value but 0.
        {45, 7, "30s", "New Line"},
        {0, -3, "30 seconds", "New Line"},
    };
    // Both keys are either set or removed on every pass, so no case inherits a value from the one
    // before.
    for (const auto& c : cases) {
        if (c.autosave)
            defaults.store().setInt(Preferences::autosaveIntervalKey, *c.autosave);
        else
            defaults.store().remove(Preferences::autosaveIntervalKey);
        if (c.enter)
            defaults.store().setInt(Preferences::enterBehaviourKey, *c.enter);
        else
            defaults.store().remove(Preferences::enterBehaviourKey);
        EditorPreferencesView view;
        // In a failure message, -999 marks a case where the key was absent.
        EXPECT_EQ(view.autosaveMenu()->menuTitle(), c.autosaveFace) << c.autosave.value_or(-999);
        EXPECT_EQ(view.enterBehaviourMenu()->menuTitle(), c.enterFace) << c.enter.value_or(-999);
        // No case touches this key, so the switch shows its default.
        EXPECT_EQ(view.smartFormattingSwitch()->isChecked(), true);
    }
}

TEST_F(PreferenceTabs, EditorChoicesAreStoredAtOnce)
{
    // Starts from an interval that is no menu case, to show that such a value adds no item to the
    // list and that a pick still replaces it.
    defaults.store().setInt(Preferences::autosaveIntervalKey, 45);
    EditorPreferencesView view;
    EXPECT_EQ(items(view.autosaveMenu()), (QStringList{"30 seconds", "5 minutes", "15 minutes", "Off"}));
    EXPECT_EQ(items(view.enterBehaviourMenu()), (QStringList{"New Block", "New Line"}));
    const struct {
        QString title;
        qint64 stored;
    } intervals[] = {{"5 minutes", 300}, {"Off", -1}, {"15 minutes", 900}, {"30 seconds", 30}};
    // Neighbouring entries differ, and the first differs from 45, so each pick has to change the
    // stored value to pass.
    for (const auto& c : intervals) {
        pick(view.autosaveMenu(), c.title);
        // Read straight after the trigger with no event loop turn between, so the choice has to be
        // written synchronously.
        EXPECT_EQ(defaults.store().intValue(Preferences::autosaveIntervalKey), c.stored);
        EXPECT_EQ(view.autosaveMenu()->menuTitle(), c.title);
    }
    pick(view.enterBehaviourMenu(), "New Line");
    EXPECT_EQ(defaults.store().intValue(Preferences::enterBehaviourKey), 1);
    pick(view.enterBehaviourMenu(), "New Block");
    EXPECT_EQ(defaults.store().intValue(Preferences::enterBehaviourKey), 0);

    // Aims ten pixels in from the right edge and ten down from the top, so the click lands towards
    // the switch's right end.
    QTest::mouseClick(view.smartFormattingSwitch(), Qt::LeftButton, {},
                      view.smartFormattingSwitch()->rect().topRight() + QPoint(-10, 10));
    // The default is on, so one click turns it off; the key's presence shows that the value was
    // really written.
    EXPECT_TRUE(defaults.store().contains(Preferences::smartFormattingKey));
    EXPECT_FALSE(Preferences().smartFormatting());
    // A change made elsewhere shows at once.
    Preferences().setSmartFormatting(true);
    EXPECT_TRUE(view.smartFormattingSwitch()->isChecked());
    Preferences().setAutosaveInterval(-1);
    EXPECT_EQ(view.autosaveMenu()->menuTitle(), "Off");
}

TEST_F(PreferenceTabs, DirectorFacesItemsAndChoices)
{
    // Levels run from 0 to 2 and personalities from 0 to 3. Values outside fall back to the
    // default instead of the nearest end: level 7 shows "Balanced", not "Assertive".
    const struct {
        std::optional<qint64> level;
        std::optional<qint64> personality;
        QString levelFace;
        QString personalityFace;
    } cases[] = {
        {std::nullopt, std::nullopt, "Balanced", "Coach"},
        {0, 2, "Minimal", "Storyteller"},
        {2, 3, "Assertive", "Producer"},
        {7, 9, "Balanced", "Coach"},
        {-1, -2, "Balanced", "Coach"},
    };
    for (const auto& c : cases) {
        if (c.level)
            defaults.store().setInt(Preferences::interventionLevelKey, *c.level);
        else
            defaults.store().remove(Preferences::interventionLevelKey);
        if (c.personality)
            defaults.store().setInt(Preferences::selectedPersonalityKey, *c.personality);
        else
            defaults.store().remove(Preferences::selectedPersonalityKey);
        DirectorPreferencesView view;
        EXPECT_EQ(view.interventionMenu()->menuTitle(), c.levelFace);
        EXPECT_EQ(view.personalityMenu()->menuTitle(), c.personalityFace);
    }

    // The store still holds -1 and -2 from the last case, so this view starts on the fallback
    // faces.
    DirectorPreferencesView view;
    // The level summaries as stored; the personality ones with each word capitalised.
    EXPECT_EQ(items(view.interventionMenu()),
              (QStringList{QString::fromUtf16(u"Minimal / Just polish, don\u2019t touch my thinking."),
                           "Balanced / Help me improve the message, but keep it my message.",
                           "Assertive / Be a co-writer. Take liberties."}));
    EXPECT_EQ(items(view.personalityMenu()),
              (QStringList{"Coach / Constructive, Steady, Practical", "Critic / Sharp, Direct, Standards-First",
                           "Storyteller / Warm, Imaginative, Narrative-Driven",
                           QString::fromUtf16(u"Producer / Decisive, \u201CShip It,\u201D Outcome-Focused")}));
    // Two-line items.
    EXPECT_TRUE(qobject_cast<QWidgetAction*>(view.personalityMenu()->menu()->actions().first()));
    const struct {
        QString title;
        qint64 stored;
    } levels[] = {{"Minimal", 0}, {"Assertive", 2}, {"Balanced", 1}};
    // Begins with "Minimal" because the menu already shows "Balanced"; picking that first would
    // not show a change of face.
    for (const auto& c : levels) {
        pick(view.interventionMenu(), c.title);
        EXPECT_EQ(defaults.store().intValue(Preferences::interventionLevelKey), c.stored);
        EXPECT_EQ(view.interventionMenu()->menuTitle(), c.title);
    }
    const struct {
        QString title;
        qint64 stored;
    } personalities[] = {{"Critic", 1}, {"Storyteller", 2}, {"Producer", 3}, {"Coach", 0}};
    for (const auto& c : personalities) {
        pick(view.personalityMenu(), c.title);
        EXPECT_EQ(defaults.store().intValue(Preferences::selectedPersonalityKey), c.stored);
        EXPECT_EQ(view.personalityMenu()->menuTitle(), c.title);
    }
}

TEST_F(PreferenceTabs, EditorAndDirectorPictures)
{
    EditorPreferencesView editor;
    // A fixed size keeps the picture's dimensions the same from run to run.
    editor.setFixedSize(460, 220);
    snapshot(&editor, "preferences-editor");
    DirectorPreferencesView director;
    director.setFixedSize(460, 160);
    snapshot(&director, "preferences-director");
    // The explanation wraps instead of being cut: the row is as tall as its lines.
    editor.show();
    // Lets the layout settle after showing; before that the labels' heights are not final.
    QApplication::processEvents();
    for (QLabel* label : editor.findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            // One pixel of slack allows for rounding: if the text needs 32 pixels at this width,
            // 31 passes and 30 fails.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
        }
    }
}

} // namespace
