/*
 * Fills a bullet-point list with the slides tip's wording and two actions, and makes it the view's
 * whole content. Both actions close the sheet through the dismiss callback; the second then
 * schedules the jumpstart. Showing the view writes its key to the defaults store, so the tip
 * counts as seen even when neither button is pressed.
 */
#include "onboarding/SlidesOnboardingTipView.h"

#include "onboarding/BulletPointsView.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace ovrin {

SlidesOnboardingTipView::SlidesOnboardingTipView(QString shownSlidesTutorialKey, std::function<void()> onJumpstartWithDirector,
                                                 double bodyTextFontSize, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_key(std::move(shownSlidesTutorialKey))
    , m_bodyTextFontSize(bodyTextFontSize)
{
    BulletPointsView::Setup setup;
    setup.title = QStringLiteral("Forget everything you know\nabout slide editors.");
    setup.subtitle = QStringLiteral("Ovrin isn't a moodboard, it's a story engine.");
    setup.bulletPoints = {
        {QStringLiteral("Write your story, not your layout."),
         QStringLiteral("No fonts. No resizing boxes.\nYour focus = message.\nOvrin handles the rest."),
         QStringLiteral("scroll.fill")},
        {QStringLiteral("Your words drive the design."),
         QStringLiteral("Type the idea.\nWatch the renderer shape it into slides instantly."),
         QStringLiteral("richtext.page.fill")},
        {QStringLiteral("Build clarity, not decoration."),
         QStringLiteral("The theme takes care of coherence.\nYou take care of meaning."), QStringLiteral("eye.fill")},
    };
    setup.allowsSelection = false;
    setup.actionTitle = QStringLiteral("Start from Scratch");
    setup.onAction = [dismiss](std::optional<int>) {
        if (dismiss)
            dismiss();
    };
    setup.secondaryActionTitle = QStringLiteral("Jumpstart with Director");
    // The jumpstart runs 300 ms after the sheet was told to close, when this view may already be
    // deleted, so it must not refer to the view. Without a jumpstart the button only dismisses.
    setup.onSecondaryAction = [dismiss, jumpstart = std::move(onJumpstartWithDirector)] {
        if (dismiss)
            dismiss();
        // The sheet is closing by then; the delay belongs to the application, not the sheet.
        if (jumpstart)
            QTimer::singleShot(jumpstartDelayMs, QCoreApplication::instance(),
                               ErrorBoundary::guarded(QStringLiteral("Jumpstart with Director"), jumpstart));
    };
    setup.bodyTextFontSize = 15;
    m_list = new BulletPointsView(std::move(setup));
    // The list is made without a parent; adding it to this layout hands it to the view, which then
    // deletes it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void SlidesOnboardingTipView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each show event; writing true again changes nothing.
    Defaults::shared().setBool(m_key, true);
}

} // namespace ovrin
