// The launcher window with ten recent presentations, each a package of 40 slides holding ten
// 1 MB pictures with a 640 x 360 JPEG thumbnail in the recent files: from its creation to its
// first paint, beside the same window with no recents; the time until all ten thumbnails are
// painted, beside the page's reading alone on one thread (the packages' summaries and the
// thumbnails decoded); and the longest lateness of a 2 ms GUI-thread timer meanwhile. Medians
// of five rounds after one warm-up.
// Targets: first paint within 100 ms, all ten thumbnails painted within 100 ms (the reading, now
// of the summaries alone, takes a fraction of that, so a ratio to it no longer says what a person
// waits for), no stall above 50 ms.
#include "BenchStart.h"
#include "backend/APIClient.h"
#include "backend/RemindersManager.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/RecentFilesManager.h"
#include "launcher/ContentView.h"
#include "launcher/DocumentsViewModel.h"
#include "launcher/PresentationGridItem.h"
#include "launcher/PresentationsView.h"
#include "model/Presentation.h"
#include "platform/AppPaths.h"
#include "platform/Defaults.h"
#include "platform/SharedInstance.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace ovrin;

namespace {

constexpr int kRecents = 10;
constexpr int kSlides = 40;
constexpr int kImages = 10;
constexpr qsizetype kImageSize = 1024 * 1024;

QByteArray thumbnail(int seed)
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 36) % 360, 120, 200));
    painter.fillRect(QRect(40, 40, 300, 120), Qt::white);
    painter.end();
    return bench::jpegBytes(image, 85);
}

QUrl writePackage(const QTemporaryDir& folder, int index)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Recent presentation %1").arg(index + 1);
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases()[0], {}});
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Idea"));
    for (int s = 0; s < kSlides; ++s) {
        QList<ContentBlock> blocks{TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                             QStringLiteral("Slide %1").arg(s), std::nullopt}};
        if (s % (kSlides / kImages) == 0) {
            QByteArray bytes(kImageSize, Qt::Uninitialized);
            QRandomGenerator generator(quint32(index * 100 + s + 1));
            generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            const QString path = ImagePickerService::saveImageDataToTemp(bytes, ImageKind::jpeg).toLocalFile();
            blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, path, 300, 8});
        }
        block.slides.append(Slide(QUuid::createUuid(), blocks));
    }
    p.arc.sections[0].blocks.append(block);
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("recent%1.ovrn").arg(index)));
    OvrnFileManager::savePresentation(p, url);
    return url;
}

// Runs `start` and the event loop until it calls its `done`, with a 2 ms timer ticking; gives
// the longest lateness of a tick.
double longestStall(const std::function<void(std::function<void()> done)>& start)
{
    double longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 2.0);
        sinceTick.restart();
    });
    ticker.start();
    sinceTick.start();
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 2.0);
    return longest;
}

// Records the time of a widget's first paint.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, const QElapsedTimer& clock, std::function<void()> then = {})
        : m_clock(clock), m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }
    double ms = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && ms < 0) {
            ms = m_clock.nsecsElapsed() / 1e6;
            if (m_then)
                QTimer::singleShot(0, m_then);
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    std::function<void()> m_then;
};

struct Round {
    double firstPaintMs = 0;
    double thumbnailsMs = 0;
    double stallMs = 0;
};

// A launcher window from its creation: its first paint and, with recents, the paint of its
// last card.
Round showWindow(bool withRecents)
{
    Round round;
    std::unique_ptr<ContentView> content;
    std::unique_ptr<FirstPaint> firstPaint;
    std::unique_ptr<FirstPaint> lastCard;
    QElapsedTimer clock;
    round.stallMs = longestStall([&](std::function<void()> done) {
        clock.start();
        content = std::make_unique<ContentView>(
            PresentationsView::DocumentToOpen([] { return std::optional<QUrl>(); }, [](const std::optional<QUrl>&) {}));
        content->resize(900, 600);
        PresentationsView* page = content->tabBar()->presentationsView();
        // The page loads again as its window becomes active: only the first list shown ends the
        // round, else a later one would end the next round, its own long gone.
        QObject::connect(
            page, &PresentationsView::presentationsLoaded, page,
            [&, page, done] {
                if (page->cards().isEmpty()) {
                    QTimer::singleShot(0, done);
                    return;
                }
                lastCard = std::make_unique<FirstPaint>(page->cards().constLast(), clock, done);
            },
            Qt::SingleShotConnection);
        // The round ends once, when its list was shown (and, with recents, the last card painted).
        firstPaint = std::make_unique<FirstPaint>(content.get(), clock);
        content->show();
    });
    round.firstPaintMs = firstPaint->ms;
    round.thumbnailsMs = lastCard ? lastCard->ms : 0;
    if (withRecents && (!lastCard || content->tabBar()->presentationsView()->cards().size() != kRecents))
        std::fprintf(stderr, "the ten cards did not show\n");
    content.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return round;
}

// The page's reading alone, on one thread: each package's summary and each thumbnail decoded.
double plainRead()
{
    const QList<RecentFilesManager::RecentFile> entries =
        RecentFilesManager::checked(RecentFilesManager::shared().recentFiles());
    QElapsedTimer clock;
    clock.start();
    DocumentsViewModel::readItems(entries);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    QTemporaryDir base;
    AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));
    Defaults settings(base.filePath(QStringLiteral("defaults.ini")));
    ScopedShared<Defaults> isolatedSettings(settings);
    RecentFilesManager recents;
    ScopedShared<RecentFilesManager> isolatedRecents(recents);
    // Signed out: the page's status fetch returns at once.
    APIClient client(QStringLiteral("https://127.0.0.1:9"));
    RemindersManager reminders(client, [] { return std::optional<QString>(); });
    ScopedShared<RemindersManager> isolatedReminders(reminders);

    QTemporaryDir packages;
    QList<QUrl> urls;
    for (int i = 0; i < kRecents; ++i)
        urls.append(writePackage(packages, i));

    QList<double> noneFirstPaint, tenFirstPaint, thumbnails, reads, stalls;
    for (int round = 0; round < 6; ++round) {
        for (const QUrl& url : urls)
            recents.removeRecentFile(url);
        // The list's upkeep is done before the window is timed.
        QCoro::waitFor(recents.settled());
        const Round none = showWindow(false);
        for (int i = 0; i < kRecents; ++i)
            recents.addRecentFile(urls[i], QStringLiteral("Recent presentation %1").arg(i + 1),
                                  QDateTime::currentDateTimeUtc().addSecs(-i), thumbnail(i));
        QCoro::waitFor(recents.settled());
        const Round ten = showWindow(true);
        const double read = plainRead();
        if (round == 0)
            continue; // warm-up
        noneFirstPaint.append(none.firstPaintMs);
        tenFirstPaint.append(ten.firstPaintMs);
        thumbnails.append(ten.thumbnailsMs);
        reads.append(read);
        stalls.append(ten.stallMs);
    }
    std::printf("\nlauncher window, medians of %lld rounds (ms)\n", qsizetype(reads.size()));
    std::printf("%-48s %10.1f\n", "first paint, no recents", bench::median(noneFirstPaint));
    std::printf("%-48s %10.1f\n", "first paint, ten recents", bench::median(tenFirstPaint));
    std::printf("%-48s %10.1f\n", "all ten thumbnails painted", bench::median(thumbnails));
    std::printf("%-48s %10.1f\n", "the page's reading alone", bench::median(reads));
    std::printf("%-48s %10.2f\n", "thumbnails / plain read", bench::median(thumbnails) / bench::median(reads));
    std::printf("%-48s %10.1f\n", "longest 2 ms timer lateness (median round)", bench::median(stalls));
    std::printf("%-48s %10.1f\n", "longest 2 ms timer lateness (worst round)",
                *std::max_element(stalls.begin(), stalls.end()));
    return 0;
}
