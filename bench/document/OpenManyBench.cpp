// What a hand-over of many paths costs the GUI thread: N paths (40,000 unless given), naming N / 2
// package files each twice (as written and with a "." folder), opened at once through the
// document coordinator as a second start's hand-over opens them, while a 1 ms GUI-thread timer
// runs. Printed: the time the opens take to be asked for, the largest gap between the timer's
// ticks (the longest stretch the GUI thread was busy), and the time until every open ended.
// Target: the largest gap stays near one frame, whatever N; every file is read once.
#include "BenchStart.h"

#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "platform/SharedInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <cstdlib>

using namespace ovrin;

namespace {

QCoro::Task<> open(DocumentCoordinator& coordinator, QUrl url, int& ended, std::function<void()> allEnded, int all)
{
    try {
        QCoro::Task<DocumentCoordinator::Document> opening = coordinator.openDocument(url);
        co_await std::move(opening);
    } catch (const std::exception&) {
    }
    if (++ended == all)
        allEnded();
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QGuiApplication app(argc, argv);
    const int paths = argc > 1 ? std::max(2, atoi(argv[1])) : 40000;
    QTemporaryDir settingsFolder;
    Defaults settings(settingsFolder.filePath(QStringLiteral("defaults.ini")));
    settings.setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    ScopedShared<Defaults> isolated(settings);

    QTemporaryDir folder;
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("Talk");
    const QString first = folder.filePath(QStringLiteral("0.ovrn"));
    OvrnFileManager::savePresentation(presentation, QUrl::fromLocalFile(first));
    QFile source(first);
    source.open(QIODevice::ReadOnly);
    const QByteArray package = source.readAll();
    QList<QUrl> urls;
    for (int number = 0; number < paths / 2; ++number) {
        const QString name = QStringLiteral("%1.ovrn").arg(number);
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(package);
        urls << QUrl::fromLocalFile(folder.filePath(name)) << QUrl::fromLocalFile(folder.path() + QStringLiteral("/./") + name);
    }

    RecentFilesManager recents;
    std::atomic<int> reads = 0;
    DocumentCoordinator coordinator({&settings, &recents, [&](const Presentation&) -> std::optional<QByteArray> {
                                         ++reads;
                                         return std::nullopt;
                                     }});

    double largestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        largestGapMs = std::max(largestGapMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    ticker.start();
    sinceTick.start();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    largestGapMs = 0;

    QEventLoop loop;
    int ended = 0;
    double allMs = 0;
    QElapsedTimer work;
    work.start();
    for (const QUrl& url : std::as_const(urls))
        open(coordinator, url, ended, [&] {
            allMs = work.nsecsElapsed() / 1e6;
            loop.quit();
        }, int(urls.size()));
    const double askedMs = work.nsecsElapsed() / 1e6;
    if (ended < urls.size())
        loop.exec();
    largestGapMs = std::max(largestGapMs, sinceTick.nsecsElapsed() / 1e6);

    std::fprintf(stderr, "%8s %8s %14s %18s %14s %8s\n", "paths", "files", "asked (ms)", "largest gap (ms)", "all (ms)", "reads");
    std::fprintf(stderr, "%8d %8d %14.1f %18.1f %14.1f %8d\n", int(urls.size()), paths / 2, askedMs, largestGapMs, allMs,
                 int(reads));
    return 0;
}
