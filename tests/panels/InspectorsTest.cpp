/*
 * Checks the two right-hand inspectors, one for the arc and one for the slides, over a
 * presentation of a single slide. Each test looks first at what is particular to its inspector,
 * the picker's tint and the content of the director panel, and then hands it to expectTabs, which
 * walks the tabs that both share. The director tab is snapshotted before that walk and the context
 * tab after it.
 */
#include "PanelsFixtures.h"

#include "assistant/AgentSuggestedRequest.h"
#include "assistant/NarrativeAgentInspectorContentView.h"
#include "assistant/SlidesAgentInspectorContentView.h"
#include "assistant/SlidesPolisherViewModel.h"
#include "panels/ArcRightInspectorContentView.h"
#include "panels/ContextInspectorContentView.h"
#include "panels/SlidesRightInspectorContentView.h"
#include "platform/NamedColors.h"
#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class InspectorsTest : public PanelsTest {};

// Takes the shared InspectorTabHost so that both inspectors meet the same checks. The ASSERT ends
// this function alone, and the name in the messages tells which inspector failed.
void expectTabs(InspectorTabHost& inspector, const char* name)
{
    SegmentedControl* picker = inspector.picker();
    ASSERT_EQ(picker->count(), 2) << name;
    EXPECT_EQ(picker->segment(0)->text(), "Director") << name;
    EXPECT_EQ(picker->segment(1)->text(), "Context") << name;
    EXPECT_EQ(picker->size(), ButtonStyles::Size::large) << name;
    const struct {
        int value;
        bool director, context;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        // Values 0 and 1 have a segment to click; 2 has none and can be set from code alone. It
        // hides both panels, and the last row shows that a click on segment 0 brings the director
        // back from there.
        if (c.value <= 1)
            picker->segment(c.value)->click();
        else
            inspector.setSelectedInspectorView(c.value);
        EXPECT_EQ(inspector.selectedInspectorView(), c.value) << name;
        // isVisibleTo asks whether the panel would show if the inspector did, so the answer rests
        // on the panel's own hiding and not on the state of the window.
        EXPECT_EQ(inspector.directorPanel()->isVisibleTo(&inspector), c.director) << name << " " << c.value;
        EXPECT_EQ(inspector.contextPanel()->isVisibleTo(&inspector), c.context) << name << " " << c.value;
    }
}

} // namespace

TEST_F(InspectorsTest, TheArcInspectorIsTintedAndHoldsTheArcDirector)
{
    start({section({storyBlock("Idea", {textSlide("one")})})});
    ArcRightInspectorContentView inspector(*viewModel);
    inspector.resize(375, 700);
    inspector.show();
    EXPECT_EQ(inspector.selectedInspectorView(), 0);
    EXPECT_EQ(inspector.picker()->tint(), NamedColors::curtainRed());
    ASSERT_TRUE(inspector.director());
    // Compared by address: the director must work on the very view model handed in, or its edits
    // would go elsewhere.
    EXPECT_EQ(inspector.director()->viewModel(), viewModel.get());
    EXPECT_EQ(inspector.director()->textSize(), 15);
    snapshot(&inspector, QStringLiteral("panels-arc-inspector-director"));
    expectTabs(inspector, "arc");
    // expectTabs ends on value 0, so the context tab has to be chosen again for its checks and
    // snapshot.
    inspector.setSelectedInspectorView(1);
    auto* context = qobject_cast<ContextInspectorContentView*>(inspector.contextPanel());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->titleFontSize(), 22);
    EXPECT_EQ(context->generalFontSize(), 14);
    snapshot(&inspector, QStringLiteral("panels-arc-inspector-context"));
}

TEST_F(InspectorsTest, TheSlidesInspectorIsUntintedAndHoldsTheWindowsChat)
{
    start({section({storyBlock("Idea", {textSlide("one")})})});
    // Declared before the inspector that refers to it, so that it is destroyed after the
    // inspector.
    SlidesPolisherViewModel chat(viewModel.get());
    SlidesRightInspectorContentView inspector(*viewModel, chat);
    inspector.resize(375, 700);
    inspector.show();
    EXPECT_EQ(inspector.selectedInspectorView(), 0);
    EXPECT_FALSE(inspector.picker()->tint());
    ASSERT_TRUE(inspector.director());
    // The same object, not an equal one: the inspector shows the chat it was given.
    EXPECT_EQ(&inspector.director()->chat(), &chat);
    EXPECT_EQ(inspector.director()->textSize(), 15);
    EXPECT_EQ(SlidesRightInspectorContentView::editorMode, EditorMode::slides);
    // The eight requests, verbatim, the typographic apostrophe where it belongs.
    const QList<AgentSuggestedRequest>& requests = inspector.director()->suggestedRequestCards();
    ASSERT_EQ(requests.size(), 8);
    const QStringList titles{"Clarify the message", "Smooth the flow", "Cut the noise", "Sharpen the point",
                             "Shape the moment", "Change the tone", "Make it hit", "Move it"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(requests[i].title, titles[i]);
    // The subtitle has the straight apostrophe and the text sent to the chat has U+2019. Making
    // the two alike, either way, fails here.
    EXPECT_EQ(requests[2].subtitle, "Remove what doesn't belong here.");
    EXPECT_EQ(requests[2].userInput, QString::fromUtf8("Help me remove what doesn\u2019t belong"));
    EXPECT_EQ(requests[7].userInput, "Help me decide where this slide works best");
    snapshot(&inspector, QStringLiteral("panels-slides-inspector-director"));
    expectTabs(inspector, "slides");
    inspector.setSelectedInspectorView(1);
    snapshot(&inspector, QStringLiteral("panels-slides-inspector-context"));
}
