/*
 * Hands the application factories for the onboarding's screens, so the app code can show them
 * without naming their classes. registerOnboardingScreens() stores the factories, and widgets are
 * built only when one is called. Tips are wrapped in a window-modal sheet by makeTipSheet(), while
 * help topics go into a plain holder widget. Each content view receives a dismiss callback that
 * closes whatever hosts it.
 */
#include "onboarding/OnboardingRegistration.h"

#include "app/LaunchScreens.h"
#include "app/MacOSAppDelegate.h"
#include "app/StartupAnimationController.h"
#include "app/TipSheets.h"
#include "onboarding/ArcOnboardingTipView.h"
#include "onboarding/CurtainAnimationController.h"
#include "onboarding/GetStartedTopicView.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/SlidesOnboardingTipView.h"
#include "platform/NamedColors.h"
#include "ui/WindowPlacement.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ovrin {

namespace {

constexpr QSize tipSheetSize{540, 560};

// Closes the window that shows `content` (the help window, when it hosts a topic).
std::function<void()> closingWindowOf(QPointer<QWidget> content)
{
    // The window is looked up when the callback runs, not when it is made, because the content is
    // put into its window later. The guarded pointer covers content that is already gone.
    return [content] {
        if (content && content->window())
            content->window()->close();
    };
}

} // namespace

// Calls makeContent exactly once, before returning, so a factory may capture its caller's locals
// by reference. The dismiss function it receives stays usable after the dialog is gone.
QDialog* makeTipSheet(QWidget* parent, const std::function<QWidget*(std::function<void()> dismiss)>& makeContent)
{
    auto* dialog = new QDialog(parent);
    // Accepting the dialog deletes it as well, so callers should keep no plain pointer to it past
    // that point.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, NamedColors::groupedBackground());
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    // Content can call dismiss again after the sheet was closed and deleted; the guard turns that
    // into nothing.
    QPointer<QDialog> guard(dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = makeContent([guard] {
        if (guard)
            guard->accept();
    });
    layout->addWidget(content);
    // The sheet holds the keys while it is up: a screen reader names it by its heading, as the
    // sheet has no title of its own.
    if (const auto* heading = content->findChild<QLabel*>(QStringLiteral("bulletPointsTitle")))
        dialog->setAccessibleName(heading->text().simplified());
    // Placed last, when the content is already in the layout.
    WindowPlacement::fitOver(dialog, tipSheetSize);
    return dialog;
}

QWidget* makeGetStartedTopicView(std::function<void()> dismiss)
{
    return new GetStartedTopicView(std::move(dismiss));
}

void registerOnboardingScreens()
{
    // Each call makes a fresh controller, owned by whoever asked for it.
    LaunchScreens::setStartupAnimation([] { return std::make_unique<CurtainAnimationController>(); });
    // No account is passed, so the flow uses its default, which works on the shared account
    // manager.
    MacOSAppDelegate::setOnboardingContent([](std::function<void()> onComplete) { return new OnboardingFlow(std::move(onComplete)); });
    // This tip has no use for the jumpstart or the text size, so both arguments are ignored.
    TipSheets::setTip(ArcOnboardingTipView::defaultKey, [](QWidget* parent, std::function<void()>, double) {
        return makeTipSheet(parent, [](std::function<void()> dismiss) {
            return new ArcOnboardingTipView(ArcOnboardingTipView::defaultKey, std::move(dismiss));
        });
    });
    TipSheets::setTip(SlidesOnboardingTipView::defaultKey,
                      [](QWidget* parent, std::function<void()> jumpstart, double bodyTextSize) {
                          // Capturing by reference works because makeTipSheet() runs this lambda
                          // before it returns. The jumpstart is moved out, so the lambda is good
                          // for one call only.
                          return makeTipSheet(parent, [&](std::function<void()> dismiss) {
                              return new SlidesOnboardingTipView(SlidesOnboardingTipView::defaultKey, std::move(jumpstart),
                                                                 bodyTextSize, std::move(dismiss));
                          });
                      });
    // The help window: 0 where to start, 1 the arc, 2 the slides (without a jumpstart).
    MacOSAppDelegate::setHelpContent([](int topic) -> QWidget* {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // The holder is in no window yet; dismiss finds the window around it when it is called.
        const auto dismiss = closingWindowOf(holder);
        // Numbers other than 1 and 2 fall through to the starting topic: 0 does, and so would 7.
        if (topic == 1)
            layout->addWidget(new ArcOnboardingTipView(ArcOnboardingTipView::defaultKey, dismiss));
        else if (topic == 2)
            layout->addWidget(new SlidesOnboardingTipView(SlidesOnboardingTipView::defaultKey, {}, 15, dismiss));
        else
            layout->addWidget(new GetStartedTopicView(dismiss));
        return holder;
    });
}

} // namespace ovrin
