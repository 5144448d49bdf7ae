// Opens the package named on its command line as the application reads one and prints the
// alert a failure shows (its message, then its informative text), or "opened". Run with the
// archive library out of reach, it shows what a person sees on a machine without it.
#include "app/OpenFailureAlert.h"
#include "document/OvrnFileManager.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QUrl>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QUrl url = QUrl::fromLocalFile(QCoreApplication::arguments().value(1));
    try {
        ovrin::OvrnFileManager::loadPresentation(url);
    } catch (...) {
        const ovrin::Alert alert = ovrin::openFailureAlert(url, std::current_exception());
        ovrin::logLine(alert.message);
        ovrin::logLine(alert.informativeText);
        return 0;
    }
    ovrin::logLine(QStringLiteral("opened"));
    return 0;
}
