/*
 * Tests the presentation info sheet in its reading and editing modes, over its three pages:
 * general, audience and purpose. The fixture supplies a start presentation, and open loads a
 * changed copy of it before a view is built on the model. Reading rows come from the model, while
 * edits gather in a form object that exists from the start of editing until cancel or save. The
 * tests follow a value from widget to form to model and back to the rows, and check undo, dirty
 * state, focus, sizes and the popover around the sheet.
 */
#include "sheets/PresentationInfoView.h"

#include "EditorFixture.h"

#include "ui/Popover.h"
#include "ui/SegmentedControl.h"
#include "ui/SelectorView.h"
#include "ui/SingleLineTextField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

using Rows = QList<std::pair<QString, QString>>;

// The helpers find widgets by searching the page content now on show, so the page and the mode
// must be set before one is called, and pointers should be looked up again after a switch.
class PresentationInfoViewTest : public test::EditorFixture {
protected:
    QList<QAbstractButton*> purposeRows(PresentationInfoView& view)
    {
        // The search is by object name. Positions in the returned list are what the index lists in
        // the limit tests refer to.
        return view.pageContent()->findChildren<QAbstractButton*>(QStringLiteral("purposeCheckboxRow"));
    }

    // The enabled state of the twelve purpose rows, in case order.
    QList<bool> enabledRows(PresentationInfoView& view)
    {
        QList<bool> enabled;
        for (QAbstractButton* row : purposeRows(view))
            enabled.append(row->isEnabled());
        return enabled;
    }

    QAbstractButton* purposeRow(PresentationInfoView& view, const QString& label)
    {
        // Rows are matched on their exact text; null means that no row with this label is on the
        // current page.
        for (QAbstractButton* row : purposeRows(view))
            if (row->text() == label)
                return row;
        return nullptr;
    }

    SelectorView* selector(PresentationInfoView& view, const QString& title)
    {
        // A selector is known by its title, such as "Group Size", and not by the value it shows,
        // so it is found again after a choice has changed that value.
        for (SelectorView* selector : view.pageContent()->findChildren<SelectorView*>())
            if (selector->selectionTitle() == title)
                return selector;
        return nullptr;
    }

    // Chooses an option from a selector's menu as a user would.
    void choose(SelectorView* selector, const QString& text)
    {
        for (QAction* action : selector->menu()->actions())
            if (action->text() == text) {
                // Triggering the action runs the choice without opening the menu window. The
                // popover test clicks the real menu instead.
                action->trigger();
                return;
            }
        // FAIL returns from the function it stands in and so needs one that returns void. It ends
        // this helper but not the test that called it.
        FAIL() << "no option " << text.toStdString();
    }
};

QList<bool> allBut(QList<int> disabled)
{
    // Starts from twelve enabled rows and switches off the listed indices: allBut({0, 2}) is
    // false, true, false, then nine times true. An empty list means that all are enabled.
    QList<bool> enabled(12, true);
    for (int i : disabled)
        enabled[i] = false;
    return enabled;
}

} // namespace

TEST_F(PresentationInfoViewTest, ReadingPagesShowEveryRowAsStored)
{
    struct Case {
        const char* name;
        // May be empty, for a case that uses the start presentation unchanged; the loop tests it
        // before calling, since calling an empty std::function throws.
        std::function<void(Presentation&)> change;
        int page;
        // The title and text of each row in display order. Purpose rows have an empty title.
        Rows rows;
    };
    const QString created = QStringLiteral("05.03.2025 at 14:07");
    const Case cases[] = {
        {"general", {}, 0,
         {{"Kind", "Ovrin Presentation"}, {"Author", "Ada Lovelace"}, {"Duration", "15min"}, {"Created", created}}},
        {"empty title and author, longest duration",
         [](Presentation& p) {
             // Clearing the author must leave an Author row with an empty value, not drop the row.
             // The title has no row at all.
             p.title.clear();
             p.author.clear();
             p.duration = PresentationDuration::overOneHour;
         },
         0, {{"Kind", "Ovrin Presentation"}, {"Author", ""}, {"Duration", ">1hr"}, {"Created", created}}},
        {"shortest duration", [](Presentation& p) { p.duration = PresentationDuration::thirtySeconds; }, 0,
         {{"Kind", "Ovrin Presentation"}, {"Author", "Ada Lovelace"}, {"Duration", "30s"}, {"Created", created}}},
        {"audience", {}, 1,
         {{"Group Size", "Medium (11-50)"},
          {"Main Role", "Learners"},
          {"Age Group", "25-34"},
          {"Knowledge Level", "Basic"},
          {"Main Motivation", "Get Inspired"}}},
        {"audience at the ends of its choices",
         [](Presentation& p) {
             // Values with unusual labels are picked on purpose: the expected rows contain a
             // slash, a "<" and a "+" that the enum names cannot spell.
             p.audience.groupSize = Audience::GroupSize::extraLarge;
             p.audience.mainRole = Audience::MainRole::supportersAdvocates;
             p.audience.ageGroup = Audience::AgeGroup::_under18;
             p.audience.knowledgeLevel = Audience::KnowledgeLevel::mixed;
             p.audience.mainMotivation = Audience::MainMotivation::saveTime_Money;
         },
         1,
         {{"Group Size", "Extra Large (100+)"},
          {"Main Role", "Supporters/Advocates"},
          {"Age Group", "<18"},
          {"Knowledge Level", "Mixed"},
          {"Main Motivation", "Save Time/Money"}}},
        {"purposes in stored order", {}, 2, {{"", "→ Sell"}, {"", "→ Motivate"}}},
        {"a purpose stored twice shows twice",
         [](Presentation& p) {
             // The order and the repeat both have to come through, so the rows must be made from
             // the stored list and not from a set.
             p.purpose = {PresentationPurpose::pitchIdea, PresentationPurpose::update_Status, PresentationPurpose::pitchIdea};
         },
         2, {{"", "→ Pitch an Idea"}, {"", "→ Update/Status"}, {"", "→ Pitch an Idea"}}},
        {"no purposes", [](Presentation& p) { p.purpose.clear(); }, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that one case's change does not reach the next.
        Presentation p = start;
        if (c.change)
            c.change(p);
        // Opened before the view is built, so the view reads the changed presentation from its
        // first row on.
        open(p);
        PresentationInfoView view(*model);
        view.setSelectedCategory(c.page);
        EXPECT_EQ(view.readingRows(), c.rows);
        // Nothing of the title, the description or the free audience texts anywhere.
        for (const QLabel* label : view.findChildren<QLabel*>())
            for (const QString& hidden : {p.title, p.audience.shortDescription, p.audience.opinionOnTopic, p.audience.goalOrPain})
                if (!hidden.isEmpty()) {
                    // Empty texts are skipped above because every string contains the empty
                    // string, and an empty title would fail on the first label.
                    EXPECT_FALSE(label->text().contains(hidden)) << label->text().toStdString();
                }
    }
}

TEST_F(PresentationInfoViewTest, CreatedFollowsTheLocalTimeZone)
{
    // The same instant stored in UTC shows in local time.
    const QDateTime utc = start.createdAt.toUTC();
    // Conversion to UTC keeps the instant but moves the clock reading, so the formatter has to
    // convert back. In a zone two hours ahead of UTC, the value passed in would read 12:07.
    EXPECT_EQ(PresentationInfoView::formatCreated(utc), QStringLiteral("05.03.2025 at 14:07"));
}

TEST_F(PresentationInfoViewTest, HeightIsCappedPerPageAndModeWithAWidthFloor)
{
    // A long purpose list and stored purposes above the limit make every page as tall as it gets.
    Presentation p = start;
    // All twelve cases at once, well above the three that the form lets a user tick.
    p.purpose = PresentationPurpose::allCases();
    open(p);
    PresentationInfoView view(*model);
    const char* pages[] = {"general", "audience", "purpose"};
    // Reading comes first because beginEditing is called once, before the second round of pages,
    // and the mode then holds across the page switches.
    for (bool edit : {false, true}) {
        if (edit)
            view.beginEditing();
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(std::string(pages[page]) + (edit ? " edit" : " reading"));
            view.setSelectedCategory(page);
            // While reading, each page has its own cap, taken from minimumHeights, which acts here
            // as an upper bound despite its name. Editing has one cap of 500 for all three pages.
            const int cap = edit ? 500 : PresentationInfoView::minimumHeights[std::size_t(page)];
            EXPECT_EQ(view.heightCap(), cap);
            const QImage image = test::snapshot(&view, QStringLiteral("info-%1-%2").arg(pages[page], edit ? "edit" : "reading"));
            // The image height counts device pixels, so the cap is scaled too: at a ratio of 2, a
            // cap of 500 allows 1000 rows.
            EXPECT_LE(image.height(), cap * image.devicePixelRatio());
            EXPECT_GE(view.width(), PresentationInfoView::minimumWidth);
            EXPECT_LE(view.sizeHint().height(), cap);
        }
    }
    // Short content stays short: no minimum height.
    view.cancel();
    p.purpose.clear();
    model->setPresentation(p);
    // With no purposes stored the page has no rows, and its height must drop below 200 instead of
    // staying at the cap.
    view.setSelectedCategory(PresentationInfoView::purpose);
    EXPECT_LT(view.sizeHint().height(), 200);
}

TEST_F(PresentationInfoViewTest, PageSurvivesModeSwitchesAndEachSheetStartsFresh)
{
    {
        // Lives in its own block, so this sheet is gone before the next one is built and nothing
        // of its page or mode may carry over.
        PresentationInfoView view(*model);
        EXPECT_EQ(view.selectedCategory(), 0);
        // Goes through the switcher itself, which tests the link from segment to page as well as
        // the page state.
        QTest::mouseClick(view.pageSwitcher()->segment(2), Qt::LeftButton);
        EXPECT_EQ(view.selectedCategory(), 2);
        view.editButton()->click();
        EXPECT_TRUE(view.isEditMode());
        EXPECT_EQ(view.selectedCategory(), 2);
        EXPECT_EQ(view.pageSwitcher()->currentIndex(), 2);
        // Switching pages keeps the mode and the form.
        EditPresentationInfoViewModel* form = view.editViewModel();
        QTest::mouseClick(view.pageSwitcher()->segment(1), Qt::LeftButton);
        EXPECT_TRUE(view.isEditMode());
        EXPECT_EQ(view.editViewModel(), form);
        // Cancel drops the form but keeps page 1, which was chosen while editing.
        view.cancelButton()->click();
        EXPECT_FALSE(view.isEditMode());
        EXPECT_EQ(view.editViewModel(), nullptr);
        EXPECT_EQ(view.selectedCategory(), 1);
    }
    PresentationInfoView next(*model);
    EXPECT_EQ(next.selectedCategory(), 0);
    EXPECT_FALSE(next.isEditMode());
    EXPECT_EQ(next.editViewModel(), nullptr);
    // The sheet is not shown here, so isVisible would be false for both buttons. isVisibleTo tells
    // whether a button would appear once the sheet does.
    EXPECT_TRUE(next.editButton()->isVisibleTo(&next));
    EXPECT_FALSE(next.saveButton()->isVisibleTo(&next));
}

TEST_F(PresentationInfoViewTest, PurposeLimitFromNone)
{
    Presentation p = start;
    // Starting from an empty set lets the limit be reached one click at a time.
    p.purpose.clear();
    open(p);
    PresentationInfoView view(*model);
    view.setSelectedCategory(PresentationInfoView::purpose);
    view.beginEditing();
    view.show();
    EXPECT_EQ(enabledRows(view), allBut({}));
    // Sell, Train, Report: the nine others turn disabled.
    for (const char* label : {"Sell", "Train", "Report"})
        QTest::mouseClick(purposeRow(view, label), Qt::LeftButton);
    // Train, Sell and Report are rows 2, 3 and 7. With three ticked the limit is reached, so just
    // those three stay enabled and can be unticked.
    EXPECT_EQ(enabledRows(view), allBut({0, 1, 4, 5, 6, 8, 9, 10, 11}));
    // A disabled row takes no click.
    QTest::mouseClick(purposeRow(view, "Motivate"), Qt::LeftButton);
    // Still three: the click on Motivate neither added a fourth nor replaced one.
    EXPECT_EQ(view.editViewModel()->selectedPurposes().size(), 3);
    test::snapshot(&view, QStringLiteral("info-purpose-edit-limit"));
    // Unticking one enables every row again.
    QTest::mouseClick(purposeRow(view, "Sell"), Qt::LeftButton);
    // Two are left, which is below the limit, so the rows are free again.
    EXPECT_EQ(enabledRows(view), allBut({}));
    // Compared as a set, as the order of ticking does not matter here.
    EXPECT_EQ(view.editViewModel()->selectedPurposes(),
              (QSet<PresentationPurpose>{PresentationPurpose::train, PresentationPurpose::report}));
}

TEST_F(PresentationInfoViewTest, PurposeLimitFromAStoredSetAboveIt)
{
    Presentation p = start;
    // Four stored purposes are one more than the form allows to be chosen; they must be kept and
    // not cut down when editing starts.
    p.purpose = {PresentationPurpose::motivate, PresentationPurpose::educate, PresentationPurpose::sell, PresentationPurpose::report};
    open(p);
    PresentationInfoView view(*model);
    view.setSelectedCategory(PresentationInfoView::purpose);
    view.beginEditing();
    view.show();
    // The stored four are rows 0, 1, 3 and 7. Above the limit, the ticked rows stay enabled so
    // that the user can get back under it.
    const QList<bool> onlyTheFour = allBut({2, 4, 5, 6, 8, 9, 10, 11});
    EXPECT_EQ(enabledRows(view), onlyTheFour);
    QTest::mouseClick(purposeRow(view, "Report"), Qt::LeftButton);
    EXPECT_EQ(view.editViewModel()->selectedPurposes().size(), 3);
    // Four minus Report is three, which is still the limit. Row 7 is now unticked and therefore
    // joins the disabled ones, so Report cannot be taken back yet.
    EXPECT_EQ(enabledRows(view), allBut({2, 4, 5, 6, 7, 8, 9, 10, 11}));
    QTest::mouseClick(purposeRow(view, "Educate"), Qt::LeftButton);
    // With Educate gone two remain, and the rows open up.
    EXPECT_EQ(enabledRows(view), allBut({}));
}

TEST_F(PresentationInfoViewTest, CancelWritesNothing)
{
    PresentationInfoView view(*model);
    view.show();
    // A copy, because the model's own presentation is what the comparison below has to be made
    // against.
    const Presentation before = model->presentation();
    const bool dirty = document->isDirty();
    // Both stack sizes are recorded: a new undo step would grow the first, and a cleared redo
    // stack would show in the second.
    const qsizetype undo = model->undoManager().undoStack().size();
    const qsizetype redo = model->undoManager().redoStack().size();

    view.beginEditing();
    // The author field belongs to the general page, on which a sheet opens.
    auto* author = view.pageContent()->findChild<SingleLineTextField*>(QStringLiteral("authorField"));
    ASSERT_NE(author, nullptr);
    // Selecting the old name first makes the typed keys replace it instead of adding to it.
    author->lineEdit()->selectAll();
    QTest::keyClicks(author->lineEdit(), QStringLiteral("Grace"));
    // The form follows the typing at once, so the later checks on the model show that an edit
    // really was pending when Cancel was pressed.
    EXPECT_EQ(view.editViewModel()->author(), QStringLiteral("Grace"));
    // A second edit on another page makes sure that Cancel discards the whole form and not just
    // the page in view.
    view.setSelectedCategory(PresentationInfoView::audience);
    choose(selector(view, "Group Size"), "Large (50-100)");
    EXPECT_EQ(view.editViewModel()->groupSize(), Audience::GroupSize::large);
    view.cancelButton()->click();

    // Comparing the JSON covers the serialised fields in one check, including those that the sheet
    // does not show.
    EXPECT_EQ(model->presentation().toJson(), before.toJson());
    EXPECT_EQ(document->isDirty(), dirty);
    EXPECT_EQ(model->undoManager().undoStack().size(), undo);
    EXPECT_EQ(model->undoManager().redoStack().size(), redo);
    // Cancel stays on the audience page, so row 0 is Group Size. value returns an empty pair when
    // the row is missing, which fails the check without a crash.
    EXPECT_EQ(view.readingRows().value(0).second, QStringLiteral("Medium (11-50)"));
    view.setSelectedCategory(PresentationInfoView::general);
    EXPECT_EQ(view.readingRows().value(1).second, QStringLiteral("Ada Lovelace"));
}

// Edit pressed by the keys hands them to the form's first field, not to whatever follows the
// button gone; Cancel and Save hand them back to Edit.
TEST_F(PresentationInfoViewTest, TheKeysGoFromEditToTheFormAndBack)
{
    PresentationInfoView view(*model);
    view.show();
    // Keyboard focus follows the active window, so the focus checks below mean nothing until the
    // sheet is active; hence the assertion on the next line.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Both ways out are tried in turn, and each pass ends in reading mode, where the next one
    // starts. The buttons are fetched once, so they must survive the mode switches.
    for (QAbstractButton* leave : {view.cancelButton(), view.saveButton()}) {
        SCOPED_TRACE(leave->text().toStdString());
        view.editButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view.editButton(), Qt::Key_Space);
        ASSERT_TRUE(view.isEditMode());
        auto* author = view.pageContent()->findChild<SingleLineTextField*>(QStringLiteral("authorField"));
        ASSERT_NE(author, nullptr);
        // isAncestorOf is false for the widget itself, so the focus has to be on a child of the
        // field, such as its line edit, and not on the field's frame.
        EXPECT_TRUE(author->isAncestorOf(QApplication::focusWidget()));
        // Focus is moved off the form on purpose; returning to Edit is then the sheet's work and
        // not a leftover.
        leave->setFocus(Qt::TabFocusReason);
        QTest::keyClick(leave, Qt::Key_Space);
        ASSERT_FALSE(view.isEditMode());
        EXPECT_EQ(QApplication::focusWidget(), view.editButton());
    }
}

TEST_F(PresentationInfoViewTest, SaveIsOneUndoStepKeepsFreeTextsAndShowsAtOnce)
{
    PresentationInfoView view(*model);
    view.setSelectedCategory(PresentationInfoView::audience);
    view.show();
    view.beginEditing();
    // Edits are spread over two pages, and Save is pressed on the audience page, so values entered
    // on the general page must come from the form and not from visible widgets.
    choose(selector(view, "Main Motivation"), "Be Entertained");
    choose(selector(view, "Main Role"), "Mixed/Other");
    view.setSelectedCategory(PresentationInfoView::general);
    auto* author = view.pageContent()->findChild<SingleLineTextField*>(QStringLiteral("authorField"));
    author->lineEdit()->selectAll();
    // With everything selected, one Backspace empties the field. An empty author is a value to be
    // saved and must not be taken for "unchanged".
    QTest::keyClick(author->lineEdit(), Qt::Key_Backspace);
    view.setSelectedCategory(PresentationInfoView::audience);
    view.saveButton()->click();

    EXPECT_FALSE(view.isEditMode());
    EXPECT_EQ(view.selectedCategory(), PresentationInfoView::audience);
    // A reference into the model and not a copy, so it is read before the undo below.
    const Presentation& saved = model->presentation();
    EXPECT_EQ(saved.audience.mainMotivation, Audience::MainMotivation::beEntertained);
    EXPECT_EQ(saved.audience.mainRole, Audience::MainRole::mixedOther);
    EXPECT_EQ(saved.author, QString());
    EXPECT_EQ(saved.title, start.title);
    // These three texts were not touched by the edits, so Save has to carry them over from the
    // stored audience.
    EXPECT_EQ(saved.audience.shortDescription, QStringLiteral("Students"));
    EXPECT_EQ(saved.audience.opinionOnTopic, QStringLiteral("Curious"));
    EXPECT_EQ(saved.audience.goalOrPain, QStringLiteral("Dull decks"));
    EXPECT_TRUE(document->isDirty());
    // Read straight after Save without a page switch: the view has to refresh by itself.
    EXPECT_EQ(view.readingRows(), (Rows{{"Group Size", "Medium (11-50)"},
                                        {"Main Role", "Mixed/Other"},
                                        {"Age Group", "25-34"},
                                        {"Knowledge Level", "Basic"},
                                        {"Main Motivation", "Be Entertained"}}));
    view.setSelectedCategory(PresentationInfoView::general);
    EXPECT_EQ(view.readingRows().value(1), (std::pair<QString, QString>("Author", "")));
    // One step back restores every field at once.
    ASSERT_EQ(model->undoManager().undoStack().size(), 1);
    model->undo();
    EXPECT_EQ(model->presentation().author, start.author);
    EXPECT_EQ(model->presentation().audience, start.audience);
    view.setSelectedCategory(PresentationInfoView::general);
    EXPECT_EQ(view.readingRows().value(1).second, QStringLiteral("Ada Lovelace"));
}

TEST_F(PresentationInfoViewTest, SelectorsOfferTheCasesWithTheirDescriptions)
{
    PresentationInfoView view(*model);
    view.beginEditing();
    struct Expected {
        QString title;
        QString value;
        QStringList texts;
        // An absent description differs from an empty one: nullopt stands for an option without
        // any, while "Mixed/Other" carries an empty string, and the comparison tells them apart.
        QList<std::optional<QString>> descriptions;
    };
    // Seven entries fit the longest lists, age group and motivation; the shorter ones take the
    // first four or five with mid.
    const QList<std::optional<QString>> none(7, std::nullopt);
    const Expected general{"Duration", "15min", {"30s", "5min", "15min", "30min", ">1hr"},
                           {QString("Elevator pitch"), QString("Demo or teaser"), QString("TED-style talk"),
                            QString("Workshop or investor deck"), QString("Keynote or training")}};
    const QList<Expected> audience{
        {"Group Size", "Medium (11-50)", {"Small (1-10)", "Medium (11-50)", "Large (50-100)", "Extra Large (100+)", "Unknown"}, none.mid(0, 5)},
        {"Main Role", "Learners", {"Decision Makers", "Learners", "Practicioners", "Supporters/Advocates", "Mixed/Other"},
         {QString("Investors, execs, managers"), QString("Students, trainees, curious public"),
          QString("Developers, creatives, professionals"), QString("Team members, fans, employees"), QString("")}},
        {"Age Group", "25-34", {"<18", "18-24", "25-34", "35-44", "45-54", "55-64", "65+"}, none},
        {"Knowledge Level", "Basic", {"None", "Basic", "Advanced", "Mixed"}, none.mid(0, 4)},
        {"Main Motivation", "Get Inspired",
         {"Learn New Skills", "Solve a Problem", "Get Inspired", "Save Time/Money", "Stay Updated", "Be Entertained", "Other"}, none},
    };
    // A lambda, because ASSERT_NE returns from the function around it. Here a missing selector
    // ends its own check and the remaining ones still run.
    const auto check = [&](const Expected& expected) {
        SCOPED_TRACE(expected.title.toStdString());
        SelectorView* s = selector(view, expected.title);
        ASSERT_NE(s, nullptr);
        // The default title is separate from the shown one: it is "Select" even though a value is
        // set and appears as the menu title.
        EXPECT_EQ(s->defaultTitle(), QStringLiteral("Select"));
        EXPECT_EQ(s->menuTitle(), expected.value);
        QStringList texts;
        QList<std::optional<QString>> descriptions;
        for (const SelectorOption& option : s->options()) {
            texts.append(option.text);
            descriptions.append(option.description);
        }
        EXPECT_EQ(texts, expected.texts);
        EXPECT_EQ(descriptions, expected.descriptions);
    };
    // Checked before the page switch, since Duration is on the general page and the lookup sees
    // just the current one.
    check(general);
    view.setSelectedCategory(PresentationInfoView::audience);
    for (const Expected& expected : audience)
        check(expected);
    view.show();
    test::snapshot(&view, QStringLiteral("info-audience-edit-selectors"));
}

TEST_F(PresentationInfoViewTest, InAPopoverTheMenuKeepsItOpenAndTheSizeFollowsThePage)
{
    QWidget window;
    window.resize(600, 400);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(10, 10, 30, 30);
    window.show();
    Popover popover(anchor);
    auto* view = new PresentationInfoView(*model);
    popover.setContent(view);
    popover.open();
    ASSERT_TRUE(popover.isOpen());

    // Each page and mode resizes the popover to the content, shrinking as well as growing.
    const int general = popover.height();
    view->setSelectedCategory(PresentationInfoView::purpose);
    const int purpose = popover.height();
    EXPECT_LT(purpose, general);
    // Comparing with the size hint catches a popover that shrank, but not all the way to its new
    // content.
    EXPECT_EQ(popover.height(), popover.sizeHint().height());
    view->setSelectedCategory(PresentationInfoView::audience);
    view->beginEditing();
    const int edit = popover.height();
    EXPECT_GT(edit, purpose);
    EXPECT_EQ(popover.height(), popover.sizeHint().height());
    test::snapshot(&popover, QStringLiteral("info-in-popover"));

    // Choosing from a selector's menu, a window of its own, leaves the popover open.
    SelectorView* groupSize = selector(*view, "Group Size");
    // The click must return with the menu open, as the next lines work on it. A menu that ran its
    // own blocking loop would hold the test here.
    QTest::mouseClick(groupSize->menuButton(), Qt::LeftButton);
    QMenu* menu = groupSize->menu();
    ASSERT_TRUE(menu->isVisible());
    QAction* large = menu->actions().value(2);
    // A real click on the third entry, "Large (50-100)". The rectangle is in the menu's
    // coordinates, which is what mouseClick expects.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(large).center());
    EXPECT_TRUE(popover.isOpen());
    EXPECT_EQ(view->editViewModel()->groupSize(), Audience::GroupSize::large);
}
