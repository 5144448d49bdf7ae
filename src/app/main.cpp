#include "app/EditorScreenRegistration.h"
#include "app/ImageFileChooser.h"
#include "app/MacOSAppDelegate.h"
#include "app/MenuController.h"
#include "backend/AnalyticsManager.h"
#include "create/CreatePresentationFlow.h"
#include "backend/AuthManager.h"
#include "document/DocumentCoordinator.h"
#include "document/ImagePickerService.h"
#include "document/PresentationDocument.h"
#include "onboarding/OnboardingRegistration.h"
#include "platform/AppPaths.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedImages.h"
#include "platform/TerminationSignals.h"
#include "render/SlideImageSource.h"
#include "render/Thumbnails.h"
#include "theme/FontRegistry.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    // A frameless window (the popover) cannot place itself under Wayland with Qt 6.4, so the
    // application runs on X11 (XWayland where the session is Wayland) unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The slide fonts must be known before Qt first lists its fonts.
    ovrin::FontRegistry::shared().ensureRegistered();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationDomain(QStringLiteral("ovrin.app"));
    QApplication::setApplicationVersion(QStringLiteral(OVRIN_VERSION));
    ovrin::quitOnTerminationSignals(app);
    // Failures that no caller awaited reach the user as an alert; open(), never exec(),
    // so no event loop is nested inside another.
    ovrin::ErrorBoundary::setAlertHook([](const QString& text) {
        auto* alert = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                                      QApplication::activeWindow());
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    ovrin::AppLook::apply(app);
    // Work folders and pictures of earlier processes that were killed or crashed.
    ovrin::AppPaths::removeLeftoversOfEndedProcesses();
    ovrin::ImagePickerService::setFileChooser(ovrin::chooseImageFile);
    // At termination the open editors' analytics sessions are closed; nothing waits for it.
    ovrin::DocumentCoordinator::setCloseAnalyticsSessions([] {
        if (auto* analytics = ovrin::AnalyticsManager::sharedIfCreated())
            analytics->closeAllSessions();
    });
    // Saves and opened documents give the recent files a picture of their first slide.
    ovrin::PresentationDocument::setThumbnailGenerator(ovrin::generateThumbnailData);
    // Slides may show the application's own named images.
    ovrin::SlideImageSource::setNamedImages([](const QString& name) { return ovrin::NamedImages::image(name); });
    ovrin::DocumentCoordinator::shared();
    ovrin::registerEditorScreens();
    // The New Presentation window shows the wizard.
    ovrin::MacOSAppDelegate::setNewPresentationContent([] { return new ovrin::CreatePresentationFlow; });
    // Every window but the launcher and the settings window comes and goes through here.
    ovrin::MacOSAppDelegate delegate;
    delegate.setMenuHook([](QWidget* window, ovrin::MacOSAppDelegate::Menus menus) {
        if (menus == ovrin::MacOSAppDelegate::Menus::bar)
            ovrin::MenuController::shared().installMenuBar(window);
        else
            ovrin::MenuController::shared().addActionsTo(window);
    });
    ovrin::WindowService::setShared(&delegate);
    // Tip sheets, the help window's topics and the onboarding window's content.
    ovrin::registerOnboardingScreens(delegate);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ovrin"));
    window.resize(900, 600);
    // The stored sign-in is read first, without blocking: the launch path is chosen, and the
    // first window shown, once it is known.
    QCoro::connect(ovrin::AuthManager::shared().start(), &window, [&window] { window.show(); });

    const int status = app.exec();
    ovrin::WindowService::setShared(nullptr);
    // Give the closing analytics reports a moment to go out before the process ends.
    if (auto* analytics = ovrin::AnalyticsManager::sharedIfCreated()) {
        QDeadlineTimer deadline(2000);
        while (analytics->hasRunningJobs() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return status;
}
