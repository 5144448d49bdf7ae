/*
 * Turns a change of the view model's active alert into a prompt and carries the answer back. Each
 * alert is copied, asked in a task of its own, and cleared afterwards if it is still the active
 * one. The view and the view model may go away while the prompt waits, so both are held through
 * guarded pointers.
 */
#include "onboarding/OnboardingAlertPresenter.h"

#include "onboarding/OnboardingViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace ovrin {

void presentOnboardingAlerts(QWidget* view, OnboardingViewModel* viewModel, bool offersChangeEmail)
{
    QPointer<OnboardingViewModel> model(viewModel);
    const QPointer<QWidget> window(view);
    QObject::connect(viewModel, &OnboardingViewModel::activeAlertChanged, view, [view, window, model, offersChangeEmail] {
        // The signal also reports a cleared alert, which needs no prompt.
        if (!model || !model->activeAlert())
            return;
        const OnboardingAlert shown = *model->activeAlert();
        ErrorBoundary::spawn(view, QStringLiteral("Onboarding alert"), [model, window, shown, offersChangeEmail]() -> QCoro::Task<> {
            const bool goBack = offersChangeEmail && shown.showGoBack;
            Alert alert;
            alert.style = Alert::Style::warning;
            alert.message = shown.title;
            alert.informativeText = shown.message;
            alert.window = window;
            // The first button is the default; "Change Email" answers a dismissal (the cancel role).
            alert.buttons = goBack ? QStringList{QStringLiteral("Okay"), QStringLiteral("Change Email")}
                                   : QStringList{QStringLiteral("OK")};
            if (goBack)
                alert.cancelButton = 1;
            auto asking = Prompter::shared().ask(alert);
            const int answer = co_await std::move(asking);
            // The view model may have been destroyed during the wait.
            if (!model)
                co_return;
            // Another alert may have become active meanwhile; its id differs, so it stays.
            if (model->activeAlert() && model->activeAlert()->id == shown.id)
                model->setActiveAlert(std::nullopt);
            // Index 1 is "Change Email" and exists only with the two-button set.
            if (goBack && answer == 1)
                model->changeEmail();
        });
    });
}

} // namespace ovrin
