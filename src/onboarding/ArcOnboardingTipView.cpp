/*
 * Fills a bullet-point list with fixed introductory texts and shows it as the whole content of the
 * widget. The constructor gathers texts, font size and button action in one setup and hands it to
 * the list, which runs the action on a click. The caller supplies both the closing action and the
 * settings key that showEvent() sets to true.
 */
#include "onboarding/ArcOnboardingTipView.h"

#include "onboarding/BulletPointsView.h"
#include "platform/Defaults.h"

#include <QVBoxLayout>

namespace ovrin {

ArcOnboardingTipView::ArcOnboardingTipView(QString shownArcTutorialKey, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_key(std::move(shownArcTutorialKey))
{
    BulletPointsView::Setup setup;
    setup.title = QStringLiteral("Start with the Arc");
    setup.subtitle = QStringLiteral("A quick guide to how this canvas works.");
    setup.bulletPoints = {
        {QStringLiteral("The Arc"),
         QStringLiteral("Your story’s spine.\nIt guides how the talk feels from start to finish.\nCraft it upfront or build it "
                        "as you go, both work."),
         QStringLiteral("point.topleft.down.to.point.bottomright.curvepath")},
        {QStringLiteral("Story Blocks"),
         QStringLiteral("Your building pieces.\nEach block is a moment: a hook, shift, reveal, or payoff.\nDrag, reorder, "
                        "rewrite. Structure emerges through play."),
         QStringLiteral("batteryblock.fill")},
        {QStringLiteral("Ethos / Pathos / Logos"),
         QStringLiteral("Every block influences in one of three ways:\n   • Ethos → Why you’re credible\n   • Pathos → Why "
                        "it matters emotionally\n   • Logos → Why it makes sense\nGreat talks mix all three."),
         QStringLiteral("music.microphone")},
    };
    setup.allowsSelection = false;
    setup.actionTitle = QStringLiteral("Jump In");
    // The callback is captured by value because it runs long after the constructor returns. The
    // index argument is ignored, as this list allows no selection.
    setup.onAction = [dismiss](std::optional<int>) {
        if (dismiss)
            dismiss();
    };
    setup.bodyTextFontSize = 15;
    // The setup is moved from here, so every field must be filled in before this line.
    m_list = new BulletPointsView(std::move(setup));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void ArcOnboardingTipView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Defaults::shared().setBool(m_key, true);
}

} // namespace ovrin
