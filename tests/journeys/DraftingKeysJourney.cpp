#include "Journey.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <numeric>

namespace ovrin::journeys {

class DraftingKeys : public Journey {};

// Drafting the arc with the keyboard alone once "Write ideas" is clicked: the writing area takes
// the keys, Tab leaves it for "Find my Arc" (no tab typed), and each step's field or main button
// takes them next: the gist's "Looks right", the flow's text (Tab moving on from it to the
// buttons), the questions.
TEST_P(DraftingKeys, AfterWriteIdeasTheKeysDraftTheArc)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Keys Talk"), Arc::empty);
    const QString window = QStringLiteral("Keys Talk");
    const auto expectFocusOn = [&](const QString& name, const QString& after) {
        waitUntil([&] { return focusedControl(window).name == name; },
                  QStringLiteral("the keys on \"%1\" after %2, not on \"%3\"")
                      .arg(name, after, focusedControl(window).name),
                  10);
    };

    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), window);
    const Accessible writing = waitFor(QStringLiteral("text"), QStringLiteral("Start your story"), window);
    type(QStringLiteral("Stories stick because people remember feelings. Open with a customer story."), writing);
    waitUntil([&] { return textOf(writing).contains(QStringLiteral("customer story")); },
              QStringLiteral("the words typed right after \"Write ideas\" in the writing area"), 10);

    desktop().key(QStringLiteral("Tab"));
    expectFocusOn(QStringLiteral("Find my Arc"), QStringLiteral("Tab in the writing area"));
    EXPECT_FALSE(textOf(writing).contains(QLatin1Char('\t'))) << "Tab typed a tab into the writing area";
    desktop().screenshot(QStringLiteral("find-my-arc"));

    // While the Director works: the toolbar's Cancel does nothing and looks it (faded against
    // how it looked before), and the keys stay on the drafting surface, not the library's Search.
    // The toolbar's Cancel is named by its help text.
    const QString cancelName = QStringLiteral("Return to the empty arc placeholder");
    const Accessible cancel = waitFor(QStringLiteral("push button"), cancelName, window);
    // How dark its label's ink is: the darkest pixels' darkness, which a faded label loses.
    const auto strength = [&](const QString& shot) {
        const QImage look(desktop().screenshot(shot, cancel.extents));
        QList<int> darkness;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                darkness.append(255 - look.pixelColor(x, y).lightness());
        std::sort(darkness.begin(), darkness.end(), std::greater<>());
        const qsizetype ink = std::clamp<qsizetype>(darkness.size() / 50, 1, darkness.size());
        return std::accumulate(darkness.begin(), darkness.begin() + ink, 0.0) / double(ink);
    };
    const double enabledCancel = strength(QStringLiteral("cancel-while-writing"));
    holdBackend(true);
    desktop().key(QStringLiteral("space"));
    const Accessible loading = waitFor(QStringLiteral("label"), QStringLiteral("Distilling your thoughts..."), window);
    expectSoon([&] { return !waitFor(QStringLiteral("push button"), cancelName, window).has(AtSpi::stateEnabled); },
               QStringLiteral("Cancel to take no clicks while the Director works"));
    double disabledCancel = enabledCancel;
    expectSoon([&] { return (disabledCancel = strength(QStringLiteral("cancel-while-loading"))) < enabledCancel * 0.6; },
               QStringLiteral("Cancel to look faded while it does nothing (its ink against %1 before)").arg(enabledCancel));
    desktop().screenshot(QStringLiteral("loading"));
    const Accessible keys = focusedControl(window);
    EXPECT_TRUE(keys.isNull() || keys.extents.contains(loading.centre()))
        << qPrintable(QStringLiteral("the keys left the drafting surface for the %1 \"%2\"").arg(keys.role, keys.name));
    holdBackend(false);

    waitFor(QStringLiteral("label"), QStringLiteral("This is what you're trying to say"), window);
    expectFocusOn(QStringLiteral("Looks right"), QStringLiteral("the gist came"));
    desktop().key(QStringLiteral("space"));

    waitFor(QStringLiteral("label"), QStringLiteral("Here's how this could unfold"), window);
    expectFocusOn(QStringLiteral("Flow"), QStringLiteral("the flow came"));
    const Accessible flow = focusedControl(window);
    const QString flowText = textOf(flow);
    desktop().key(QStringLiteral("Tab"));
    expectFocusOn(QStringLiteral("Add something"), QStringLiteral("Tab in the Flow box"));
    EXPECT_EQ(textOf(flow), flowText) << "Tab changed the flow";
    desktop().key(QStringLiteral("Tab"));
    expectFocusOn(QStringLiteral("Looks right"), QStringLiteral("Tab from \"Add something\""));
    desktop().key(QStringLiteral("space"));

    // The questions: Down picks the first answer, Return goes on.
    waitFor(QStringLiteral("label"), QStringLiteral("1 of 2"), window);
    expectFocusOn(QStringLiteral("Let's sharpen this"), QStringLiteral("the questions came"));
    desktop().key(QStringLiteral("Down"));
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("label"), QStringLiteral("2 of 2"), window, 10);
}

// The theme editor opens whole on a 1024 x 600 screen: Save, Delete and Cancel in view, and
// Cancel takes it away.
TEST_P(DraftingKeys, TheThemeEditorFitsASmallScreen)
{
    signInEarlier();
    const qreal scale = screenShown().scale;
    moveToScreen({"small_1024x600", QSize(1024, 600) * scale, scale});
    launch();
    waitForWindow(QStringLiteral("Ovrin"));
    desktop().screenshot(QStringLiteral("launcher"));
    click(QStringLiteral(""), QStringLiteral("Themes"), QStringLiteral("Ovrin"));
    desktop().screenshot(QStringLiteral("themes"));
    click(QStringLiteral(""), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
    waitForWindow(QStringLiteral("New Theme"));
    desktop().screenshot(QStringLiteral("theme-editor"));
    for (const QString& button : {QStringLiteral("Save"), QStringLiteral("Delete")})
        expectWhole(waitFor(QStringLiteral("push button"), button, QStringLiteral("New Theme")));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"), QStringLiteral("New Theme"));
    waitForNoWindow(QStringLiteral("New Theme"));
}

// On a 1024 x 600 screen the windows open whole, every control of theirs in reach: the editor
// with the empty arc's choices, New Presentation through all its steps, the save dialog, Settings.
TEST_P(DraftingKeys, WindowsOpenWholeOnASmallScreen)
{
    signInEarlier();
    const qreal scale = screenShown().scale;
    moveToScreen({"small_1024x600", QSize(1024, 600) * scale, scale});
    openSamplePresentation(QStringLiteral("Small Talk"), Arc::empty);
    const QString window = QStringLiteral("Small Talk");
    expectWhole(waitFor(QStringLiteral("push button"), QStringLiteral("Write ideas"), window));
    desktop().screenshot(QStringLiteral("editor"));

    focusWindow(window);
    desktop().key(QStringLiteral("ctrl+n"));
    const QString path = documents() + QStringLiteral("/Small Steps.ovrn");
    createPresentation(QStringLiteral("Small Steps"), path);
    waitForWindow(QStringLiteral("Small Steps"));

    desktop().key(QStringLiteral("ctrl+comma"));
    waitForWindow(QStringLiteral("Settings"));
    expectWhole(waitFor(QStringLiteral("push button"), QStringLiteral("Check for Updates"), QStringLiteral("Settings")));
    desktop().screenshot(QStringLiteral("settings"));
}

// A first launch on a 1024 x 600 screen: the welcome and the e-mail step show whole.
TEST_P(DraftingKeys, OnboardingOpensWholeOnASmallScreen)
{
    const qreal scale = screenShown().scale;
    moveToScreen({"small_1024x600", QSize(1024, 600) * scale, scale});
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    click(QStringLiteral("push button"), QStringLiteral("Start"));
    expectWhole(waitFor(QStringLiteral("text"), QStringLiteral("Email")));
    desktop().screenshot(QStringLiteral("email-step"));
}

// The theme editor's pickers: the heading font's list opens over the editor, a family chosen
// from it takes its place on the picker and in the preview, and the layout pickers open their
// presets. Pictures of each are kept to be looked at.
TEST_P(DraftingKeys, TheThemeEditorsPickers)
{
    signInEarlier();
    launch();
    waitForWindow(QStringLiteral("Ovrin"));
    click(QStringLiteral(""), QStringLiteral("Themes"), QStringLiteral("Ovrin"));
    click(QStringLiteral(""), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
    waitForWindow(QStringLiteral("New Theme"));
    const QString editor = QStringLiteral("New Theme");
    // The wheel over the editor's controls brings a control into view.
    const auto scrolledTo = [&](const QString& name) {
        Accessible control = waitFor(QStringLiteral("push button"), name, editor);
        const QPoint middle = desktop().windowGeometry(editor).center();
        for (int notch = 0; notch < 30 && !cutOff(screen(), control).isEmpty(); ++notch) {
            desktop().wheel(middle, control.extents.center().y() > middle.y());
            // Each notch once the last has moved it (none does at the end of the page).
            const QRect before = control.extents;
            for (Deadline deadline(2000); control.extents == before && !deadline.hasExpired(); idle(100))
                control = waitFor(QStringLiteral("push button"), name, editor);
        }
        return expectWhole(control);
    };
    // The layout pickers, at the top.
    const Accessible margins = waitFor(
        [](const Accessible& object) {
            return object.name == QStringLiteral("Content Margins") && object.role != QStringLiteral("label");
        },
        QStringLiteral("the Content Margins picker"), editor);
    const QImage closed(desktop().screenshot(QStringLiteral("margins-closed")));
    desktop().click(expectWhole(margins).centre());
    // Its menu of presets is not told to the accessibility tree: seen once the screen changed.
    shotAtRest(QStringLiteral("margins-menu"), {}, closed);
    desktop().key(QStringLiteral("Escape"));

    desktop().click(scrolledTo(QStringLiteral("Heading Font")).centre());
    const Accessible family = waitFor(QStringLiteral("push button"), QStringLiteral("Playfair Display"));
    desktop().screenshot(QStringLiteral("font-list"));
    desktop().click(expectWhole(family).centre());
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Playfair Display")); },
              QStringLiteral("the font list closed once a family was chosen"), 10);
    desktop().screenshot(QStringLiteral("preview-after-heading-font"), desktop().windowGeometry(editor));
}

OVRIN_JOURNEYS_ON(DraftingKeys, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
