/*
 * Checks how the delegate answers a request to close a window, with a scripted prompter in place
 * of the user. One parameterised test covers an unedited window and each answer to the save
 * question, including a save that fails; another leaves the callbacks unset. Both ask whether the
 * window may close first, and report the closing only after a yes.
 */
#include "app/DocumentWindowDelegate.h"

#include "support/Await.h"
#include "support/ScriptedPrompter.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// The first half of a case sets the scene: edited or not, the scripted answers, and how saving
// ends. The rest is expected: the verdict, the number of saves, and whether a discard follows the
// close.
struct CloseCase {
    const char* name;
    bool edited;
    QList<int> answers;
    bool saveSucceeds;
    bool mayClose;
    int saves;
    bool discards;
};

class DocumentWindowDelegateTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(DocumentWindowDelegateTest, AnswersTheCloseRequestAsTheUserChose)
{
    const CloseCase& c = GetParam();
    ScriptedPrompter prompter(c.answers);
    ScopedShared<Prompter> installed(prompter);
    QWidget window;
    // Qt shows its mark for unsaved changes in place of [*], and setWindowModified needs it in the
    // title.
    window.setWindowTitle(QStringLiteral("Deck[*]"));
    window.setWindowModified(c.edited);
    DocumentWindowDelegate delegate;
    delegate.setWindow(&window);
    QStringList calls;
    delegate.onSave = [&]() -> QCoro::Task<bool> {
        calls << QStringLiteral("save");
        co_return c.saveSucceeds;
    };
    delegate.onClose = [&] { calls << QStringLiteral("close"); };
    delegate.onDiscard = [&] { calls << QStringLiteral("discard"); };

    EXPECT_EQ(await(delegate.windowShouldClose()), c.mayClose);
    EXPECT_EQ(calls.count(QStringLiteral("save")), c.saves);
    if (!c.edited) {
        EXPECT_TRUE(prompter.asked.isEmpty());
    } else {
        ASSERT_EQ(prompter.asked.size(), 1);
        const Alert& alert = prompter.asked.first();
        EXPECT_EQ(alert.message, QStringLiteral("Do you want to save the changes?"));
        EXPECT_EQ(alert.informativeText, QStringLiteral("Your changes will be lost if you don't save them."));
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
        EXPECT_EQ(alert.style, Alert::Style::warning);
    }
    if (c.mayClose) {
        delegate.windowWillClose();
        QStringList expected = {QStringLiteral("close")};
        if (c.discards)
            expected << QStringLiteral("discard");
        // Skips the saves already counted. With "save" the calls are save, close, leaving close;
        // with "dontSave" they are close, discard, in that order.
        EXPECT_EQ(calls.mid(c.saves), expected);
    }
}

// Choosing Save is not enough to close: in failedSave the callback runs once, returns false, and
// the window stays.
INSTANTIATE_TEST_SUITE_P(
    Answers, DocumentWindowDelegateTest,
    ::testing::Values(CloseCase{"clean", false, {}, true, true, 0, false},
                      CloseCase{"save", true, {DocumentWindowDelegate::save}, true, true, 1, false},
                      CloseCase{"failedSave", true, {DocumentWindowDelegate::save}, false, false, 1, false},
                      CloseCase{"dontSave", true, {DocumentWindowDelegate::dontSave}, true, true, 0, true},
                      CloseCase{"cancel", true, {DocumentWindowDelegate::cancel}, true, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With no save callback set, choosing Save counts as a success and the window may close. Reporting
// the close must also cope with the other two being unset.
TEST(DocumentWindowDelegateCallbacks, WithoutCallbacksSaveClosesAndNothingIsReported)
{
    ScriptedPrompter prompter({DocumentWindowDelegate::save});
    ScopedShared<Prompter> installed(prompter);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Deck[*]"));
    window.setWindowModified(true);
    DocumentWindowDelegate delegate;
    delegate.setWindow(&window);
    EXPECT_TRUE(await(delegate.windowShouldClose()));
    delegate.windowWillClose();
}

} // namespace
