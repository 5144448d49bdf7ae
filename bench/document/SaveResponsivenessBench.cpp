// How long the GUI thread waits while a document is saved: a 200-slide presentation with
// 50 pictures of about 2 MB is saved while a 1 ms timer runs on the GUI thread, and the
// largest gap between its ticks is printed beside the save time. The same package written
// on the GUI thread itself (as before saves moved to a worker) is shown for comparison. The
// thumbnail is the application's own: the first slide drawn by the renderer.
// Target: the largest gap stays under 16 ms (one frame).
#include "BenchStart.h"
#include "BenchPresentation.h"

#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "platform/Defaults.h"
#include "platform/SharedInstance.h"
#include "render/Thumbnails.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using namespace ovrin;
using namespace ovrin::bench;

namespace {

// Largest gap between ticks of a 1 ms GUI-thread timer while `work` runs to its end.
struct Measured {
    double workMs = 0;
    double largestGapMs = 0;
};

template <class Start>
Measured measure(Start start)
{
    Measured measured;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        measured.largestGapMs = std::max(measured.largestGapMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    // Let the timer settle before the work begins.
    ticker.start();
    sinceTick.start();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    measured.largestGapMs = 0;

    QEventLoop loop;
    bool done = false;
    QElapsedTimer work;
    work.start();
    start([&] {
        measured.workMs = work.nsecsElapsed() / 1e6;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    // A tick that was due while the work ended still counts.
    measured.largestGapMs = std::max(measured.largestGapMs, sinceTick.nsecsElapsed() / 1e6);
    return measured;
}

QCoro::Task<> save(PresentationDocument& document, QUrl url, std::function<void()> finished)
{
    QCoro::Task<> saving = document.saveAs(url);
    co_await std::move(saving);
    finished();
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QGuiApplication app(argc, argv);
    QTemporaryDir settingsFolder;
    Defaults settings(settingsFolder.filePath(QStringLiteral("defaults.ini")));
    settings.setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    ScopedShared<Defaults> isolated(settings);

    const Presentation p = presentation(true);
    const QUrl url = QUrl::fromLocalFile(Fixture::shared().out.filePath(QStringLiteral("responsive.ovrn")));
    PresentationDocument document(p, url, {&settings, nullptr, generateThumbnailData});

    std::printf("%-34s %10s %18s\n", "run", "save (ms)", "largest gap (ms)");
    for (int run = 0; run < 5; ++run) {
        document.setDirty(true);
        const Measured m = measure([&](std::function<void()> finished) { save(document, url, finished); });
        std::printf("%-34s %10.1f %18.2f\n", "saveAs on the worker thread", m.workMs, m.largestGapMs);
    }
    for (int run = 0; run < 2; ++run) {
        const Measured m = measure([&](std::function<void()> finished) {
            OvrnFileManager::savePresentation(p, url);
            generateThumbnailData(p);
            finished();
        });
        std::printf("%-34s %10.1f %18.2f\n", "the same work on the GUI thread", m.workMs, m.largestGapMs);
    }
    return 0;
}
