#include "app/ImageFileChooser.h"
#include "backend/AnalyticsManager.h"
#include "document/DocumentCoordinator.h"
#include "document/ImagePickerService.h"
#include "platform/AppPaths.h"
#include "platform/TerminationSignals.h"
#include "theme/FontRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationDomain(QStringLiteral("ovrin.app"));
    QApplication::setApplicationVersion(QStringLiteral(OVRIN_VERSION));
    ovrin::quitOnTerminationSignals(app);
    // Work folders and pictures of earlier processes that were killed or crashed.
    ovrin::AppPaths::removeLeftoversOfEndedProcesses();
    ovrin::ImagePickerService::setFileChooser(ovrin::chooseImageFile);
    // The slide fonts must be known before Qt first lists its fonts.
    ovrin::FontRegistry::shared().ensureRegistered();
    // At termination the open editors' analytics sessions are closed; nothing waits for it.
    ovrin::DocumentCoordinator::setCloseAnalyticsSessions([] {
        if (auto* analytics = ovrin::AnalyticsManager::sharedIfCreated())
            analytics->closeAllSessions();
    });
    ovrin::DocumentCoordinator::shared();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ovrin"));
    window.resize(900, 600);
    window.show();

    const int status = app.exec();
    // Give the closing analytics reports a moment to go out before the process ends.
    if (auto* analytics = ovrin::AnalyticsManager::sharedIfCreated()) {
        QDeadlineTimer deadline(2000);
        while (analytics->hasRunningJobs() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return status;
}
