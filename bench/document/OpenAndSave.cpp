// Opens the package named on its command line and saves it over itself, as a person does with
// the program: its start without the windows (the shipped fonts registered before the
// application object, the look, the thumbnails of the renderer), the document opened and
// saved as the editor opens and saves it, and the pictures this process opened removed at its
// end. Prints "open <ms> save <ms>" as measured inside the process, then "start <ms> end <ms>":
// from main() to the open, and from the save to the return from main(); exits 1 on a failure.
#include "document/PresentationDocument.h"
#include "platform/AppPaths.h"
#include "platform/ErrorBoundary.h"
#include "platform/Resources.h"
#include "render/Thumbnails.h"
#include "theme/FontRegistry.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <cstdio>

using namespace ovrin;

namespace {

QElapsedTimer g_sinceMain;
double g_startMs = 0;

double msOf(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

QCoro::Task<> openAndSave(QUrl url)
{
    try {
        g_startMs = msOf(g_sinceMain);
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<PresentationDocument::Pointer> opening = PresentationDocument::load(url);
        const PresentationDocument::Pointer document = co_await std::move(opening);
        const double openMs = msOf(clock);
        clock.restart();
        QCoro::Task<> saving = document->save();
        co_await std::move(saving);
        std::printf("open %.1f save %.1f\n", openMs, msOf(clock));
        QCoreApplication::exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "open and save: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    g_sinceMain.start();
    if (argc != 2) {
        std::fputs("usage: ovrin_open_and_save PACKAGE\n", stderr);
        return 2;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Resources::found();
    FontRegistry::shared().ensureRegistered();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationDomain(QStringLiteral("ovrin.app"));
    AppLook::apply(app);
    AppPaths::removeLeftoversOfEndedProcesses();
    PresentationDocument::setThumbnailGenerator(generateThumbnailData);
    ErrorBoundary::spawn(&app, QStringLiteral("open and save"), [url] { return openAndSave(url); });
    const int status = app.exec();
    QElapsedTimer ending;
    ending.start();
    QThreadPool::globalInstance()->waitForDone();
    AppPaths::removeOwnFiles();
    std::printf("start %.1f end %.1f\n", g_startMs, msOf(ending));
    return status;
}
