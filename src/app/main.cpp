#include "backend/AnalyticsManager.h"
#include "document/DocumentCoordinator.h"
#include "theme/FontRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop normally, so the application quits cleanly.
void quitOnTerminationSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationDomain(QStringLiteral("ovrin.app"));
    quitOnTerminationSignals(app);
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
