// A long Director reply revealed into its bubble as the chat shows it: 2,000 words and three
// action groups, the real controller with a 20 ms text tick (about 10 s in all), the bubble in
// a bottom-anchored scroll area 320 wide, shown offscreen. A 1 ms timer probes the event loop
// throughout; the largest gap between its firings and the 99th percentile are printed as
// ratios of the 16 ms frame budget, with the mean cost of one tick.
#include "assistant/MessageBubbleView.h"
#include "assistant/StreamingController.h"
#include "director/UpdateTextBlock.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

constexpr int kWords = 2000;
constexpr double kFrameMs = 16.0;

Presentation presentation(QUuid& slideId, QUuid& blockId)
{
    Presentation p;
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0]);
    blockId = QUuid::createUuid();
    Slide slide(QUuid::createUuid(),
                {TextBlock{blockId, BlockType::h2, ContentAlignment::leading, "Why it matters", std::nullopt}});
    slideId = slide.id;
    block.slides = {slide};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    return p;
}

ChatMessage reply(const QUuid& slideId, const QUuid& blockId)
{
    static const QStringList vocabulary{"story",  "audience", "slide", "opening", "numbers", "because",
                                        "clearer", "the",     "a",     "turn",    "close",   "data"};
    QStringList words;
    for (int i = 0; i < kWords; ++i)
        words.append(vocabulary[i % vocabulary.size()] + (i % 97 == 96 ? QStringLiteral(".\n") : QString()));
    ChatMessage message{QUuid::createUuid(), ChatMessage::Role::assistant, words.join(u' '), {},
                        QDateTime::currentDateTimeUtc()};
    for (int g = 0; g < 3; ++g) {
        UpdateTextBlock update{QUuid::createUuid(), slideId, blockId, "Why it matters", BlockType::h2,
                               ContentAlignment::leading, QStringLiteral("Why it matters now (%1)").arg(g + 1),
                               std::nullopt, std::nullopt};
        message.actionGroups.append(ActionGroup{QUuid::createUuid(), std::nullopt, {update}, false});
    }
    return message;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::apply(app);

    QUuid slideId;
    QUuid blockId;
    const Presentation talk = presentation(slideId, blockId);
    const ChatMessage message = reply(slideId, blockId);

    QScrollArea area;
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(320, 600);
    auto* bubble = new MessageBubbleView();
    area.setWidget(bubble);
    // Bottom-anchored: the newest words stay in view as the text grows.
    QObject::connect(area.verticalScrollBar(), &QScrollBar::rangeChanged, &area,
                     [&area](int, int max) { area.verticalScrollBar()->setValue(max); });
    area.show();

    StreamingController controller(20ms);
    bubble->setMessage(message, talk);

    double tickNanos = 0;
    int ticks = 0;
    QObject::connect(&controller, &StreamingController::visibleWordCountChanged, bubble, [&](int count) {
        QElapsedTimer cost;
        cost.start();
        bubble->setVisibleWordCount(count);
        tickNanos += double(cost.nsecsElapsed());
        ++ticks;
    });
    QObject::connect(&controller, &StreamingController::visibleActionGroupCountChanged, bubble,
                     &MessageBubbleView::setVisibleActionGroupCount);
    QObject::connect(&controller, &StreamingController::streamingMessageIdChanged, bubble, [&] {
        bubble->setStreaming(controller.streamingMessageId() == message.id);
        if (!controller.streamingMessageId())
            app.quit();
    });

    QList<double> gaps;
    QList<QPair<double, int>> largeGaps; // gap, words shown when it ended
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.append(double(now - last) / 1e6);
        if (gaps.last() > kFrameMs)
            largeGaps.append({gaps.last(), controller.visibleWordCount() * 10 + controller.visibleActionGroupCount()});
        last = now;
    });

    QTimer::singleShot(0, &app, [&] {
        clock.start();
        probe.start();
        controller.startStreaming(message);
    });
    QElapsedTimer wall;
    wall.start();
    app.exec();

    for (const auto& [gap, at] : largeGaps)
        std::printf("gap over the budget: %.1f ms, ending with %d words and %d groups shown\n", gap, at / 10, at % 10);
    std::sort(gaps.begin(), gaps.end());
    const double largest = gaps.isEmpty() ? 0 : gaps.last();
    const double p99 = gaps.isEmpty() ? 0 : gaps[qsizetype(double(gaps.size() - 1) * 0.99)];
    std::printf("reveal of %d words and 3 groups: %.1f s, %d text ticks, %lld probe gaps\n", kWords,
                double(wall.elapsed()) / 1000.0, ticks, qlonglong(gaps.size()));
    std::printf("largest event-loop gap: %.2f ms = %.2f of the 16 ms frame budget\n", largest, largest / kFrameMs);
    std::printf("99th percentile gap:    %.2f ms = %.2f of the 16 ms frame budget\n", p99, p99 / kFrameMs);
    std::printf("mean cost of one tick:  %.3f ms\n", ticks ? tickNanos / ticks / 1e6 : 0.0);
    return 0;
}
