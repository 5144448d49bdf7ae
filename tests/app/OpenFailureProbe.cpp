// Opens the package named on its command line as the application reads one and prints the
// alert a failure shows (its message, then its informative text), or "opened". Run with the
// archive library out of reach, it shows what a person sees on a machine without it.
#include "app/OpenFailureAlert.h"
#include "document/OvrnFileManager.h"
#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

namespace {
void print(const QString& line) { std::puts(line.toUtf8().constData()); }
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QUrl url = QUrl::fromLocalFile(QCoreApplication::arguments().value(1));
    try {
        ovrin::OvrnFileManager::loadPresentation(url);
    } catch (...) {
        const ovrin::Alert alert = ovrin::openFailureAlert(url, std::current_exception());
        print(alert.message);
        print(alert.informativeText);
        return 0;
    }
    print(QStringLiteral("opened"));
    return 0;
}
