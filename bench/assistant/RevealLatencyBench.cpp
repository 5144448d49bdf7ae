// A long Director reply revealed as the chat shows it: 2,000 words and three action groups,
// the real controller with a 20 ms text tick (about 10 s in all), 320 wide, shown offscreen.
// By default the reply's bubble alone in a bottom-anchored scroll area; with --panel the whole
// slides-mode Director panel, the reply arriving from the backend stand-in. A 1 ms timer
// probes the event loop throughout the reveal; the largest gap between its firings and the
// 99th percentile are printed as ratios of the 16 ms frame budget, with the mean cost of one
// tick (everything the tick's signal runs in the view) and the longest the GUI thread worked
// between two probes. The yardstick, in the same run: the same reveal shown by a plain label
// holding the word count, whose gaps are what the machine's load alone makes; the largest gap
// and the 99th percentile are printed as ratios to its own.
#include "assistant/MessageBubbleView.h"
#include "assistant/SlidesAgentInspectorContentView.h"
#include "assistant/SlidesPolisherViewModel.h"
#include "assistant/StreamingController.h"
#include "backend/AuthState.h"
#include "director/UpdateTextBlock.h"
#include "localbackend/LocalBackend.h"
#include "platform/ErrorBoundary.h"
#include "platform/Json.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

constexpr int kWords = 2000;
constexpr int kGroups = 3;
constexpr double kFrameMs = 16.0;
constexpr int kWidth = 320;

struct Talk {
    Presentation presentation;
    QUuid slideId;
    QUuid blockId;
};

Talk talk()
{
    Talk t;
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0]);
    t.blockId = QUuid::createUuid();
    Slide slide(QUuid::createUuid(),
                {TextBlock{t.blockId, BlockType::h2, ContentAlignment::leading, "Why it matters", std::nullopt}});
    t.slideId = slide.id;
    block.slides = {slide};
    t.presentation.id = QUuid::createUuid();
    t.presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    return t;
}

QString replyText()
{
    static const QStringList vocabulary{"story",  "audience", "slide", "opening", "numbers", "because",
                                        "clearer", "the",     "a",     "turn",    "close",   "data"};
    QStringList words;
    for (int i = 0; i < kWords; ++i)
        words.append(vocabulary[i % vocabulary.size()] + (i % 97 == 96 ? QStringLiteral(".\n") : QString()));
    return words.join(u' ');
}

// CPU time the calling thread has used, in ms: a gap the GUI thread spent working, not
// waiting for a core of a busy machine.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QString newContent(int group) { return QStringLiteral("Why it matters now (%1)").arg(group + 1); }

ChatMessage reply(const Talk& t)
{
    ChatMessage message{QUuid::createUuid(), ChatMessage::Role::assistant, replyText(), {},
                        QDateTime::currentDateTimeUtc()};
    for (int g = 0; g < kGroups; ++g) {
        UpdateTextBlock update{QUuid::createUuid(), t.slideId, t.blockId, "Why it matters", BlockType::h2,
                               ContentAlignment::leading, newContent(g), std::nullopt, std::nullopt};
        message.actionGroups.append(ActionGroup{QUuid::createUuid(), std::nullopt, {update}, false});
    }
    return message;
}

// The same reply as the polisher service sends it.
QByteArray replyBody(const Talk& t)
{
    QJsonArray groups;
    for (int g = 0; g < kGroups; ++g) {
        const QJsonObject update{{"type", "updateTextBlock"}, {"slideId", json::uuidText(t.slideId)},
                                 {"blockId", json::uuidText(t.blockId)}, {"newContent", newContent(g)}};
        groups.append(QJsonObject{{"autoApply", false}, {"actions", QJsonArray{update}}});
    }
    return json::compact(QJsonObject{{"conversationId", "bench"}, {"requiresAction", false}, {"message", replyText()},
                                     {"actionGroups", groups}});
}

// The 1 ms probe and the tick cost. `armBefore` must be connected before the view's own
// handlers and `armAfter` after them, so the measured span is the view's work of one tick.
class RevealProbe {
public:
    void armBefore(StreamingController& controller)
    {
        QObject::connect(&controller, &StreamingController::visibleWordCountChanged, &controller, [this] {
            m_tick.start();
        });
        // The probe starts with the reveal and the run ends with it.
        QObject::connect(&controller, &StreamingController::streamingMessageIdChanged, &controller, [this, &controller] {
            if (controller.streamingMessageId()) {
                m_lastCpu = threadCpuMs();
                m_clock.start();
                m_wall.start();
                m_probe.start();
            } else {
                m_probe.stop();
                QCoreApplication::quit();
            }
        });
        m_controller = &controller;
    }
    void armAfter(StreamingController& controller)
    {
        QObject::connect(&controller, &StreamingController::visibleWordCountChanged, &controller, [this] {
            m_tickNanos += double(m_tick.nsecsElapsed());
            ++m_ticks;
        });
    }

    RevealProbe()
    {
        m_probe.setTimerType(Qt::PreciseTimer);
        m_probe.setInterval(1);
        QObject::connect(&m_probe, &QTimer::timeout, &m_probe, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpu = threadCpuMs();
            m_gaps.append(double(now - m_last) / 1e6);
            m_busy.append(cpu - m_lastCpu);
            if (cpu - m_lastCpu > 4 && qEnvironmentVariableIsSet("OVRIN_BENCH_TRACE"))
                std::printf("  busy %.1f ms with %d words and %d groups shown\n", cpu - m_lastCpu,
                            m_controller->visibleWordCount(), m_controller->visibleActionGroupCount());
            if (m_gaps.last() > kFrameMs)
                m_largeGaps.append({m_gaps.last(), cpu - m_lastCpu, m_controller->visibleWordCount(),
                                    m_controller->visibleActionGroupCount()});
            m_last = now;
            m_lastCpu = cpu;
        });
    }

    void print(const char* through)
    {
        for (const LargeGap& gap : m_largeGaps)
            std::printf("gap over the budget: %.1f ms (GUI thread working %.1f ms of it), ending with %d words and %d groups "
                        "shown\n",
                        gap.ms, gap.busyMs, gap.words, gap.groups);
        std::sort(m_gaps.begin(), m_gaps.end());
        const double largest = m_gaps.isEmpty() ? 0 : m_gaps.last();
        const double p99 = m_gaps.isEmpty() ? 0 : m_gaps[qsizetype(double(m_gaps.size() - 1) * 0.99)];
        std::printf("reveal of %d words and %d groups through the %s: %.1f s, %d text ticks, %lld probe gaps\n", kWords,
                    kGroups, through, double(m_wall.elapsed()) / 1000.0, m_ticks, qlonglong(m_gaps.size()));
        std::printf("largest event-loop gap: %.2f ms = %.2f of the 16 ms frame budget\n", largest, largest / kFrameMs);
        std::printf("99th percentile gap:    %.2f ms = %.2f of the 16 ms frame budget\n", p99, p99 / kFrameMs);
        std::printf("mean cost of one tick:  %.3f ms\n", m_ticks ? m_tickNanos / m_ticks / 1e6 : 0.0);
        std::printf("longest GUI-thread work between probes: %.2f ms\n",
                    m_busy.isEmpty() ? 0.0 : *std::max_element(m_busy.begin(), m_busy.end()));
    }

    double largestGap() const { return m_gaps.isEmpty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }
    double percentile99() const
    {
        QList<double> gaps = m_gaps;
        std::sort(gaps.begin(), gaps.end());
        return gaps.isEmpty() ? 0 : gaps[qsizetype(double(gaps.size() - 1) * 0.99)];
    }

private:
    struct LargeGap {
        double ms;
        double busyMs;
        int words;
        int groups;
    };
    StreamingController* m_controller = nullptr;
    QTimer m_probe;
    QElapsedTimer m_clock;
    QElapsedTimer m_wall;
    QElapsedTimer m_tick;
    qint64 m_last = 0;
    double m_lastCpu = 0;
    QList<double> m_gaps;
    QList<double> m_busy;
    QList<LargeGap> m_largeGaps;
    double m_tickNanos = 0;
    int m_ticks = 0;
};

int throughBubble(QApplication& app, RevealProbe& probe)
{
    const Talk t = talk();
    const ChatMessage message = reply(t);
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(kWidth, 600);
    auto* bubble = new MessageBubbleView();
    area.setWidget(bubble);
    // Bottom-anchored: the newest words stay in view as the text grows.
    QObject::connect(area.verticalScrollBar(), &QScrollBar::rangeChanged, &area,
                     [&area](int, int max) { area.verticalScrollBar()->setValue(max); });
    area.show();
    // Shown and painted once before the reveal starts: the window's first drawing is no part of it.
    for (int i = 0; i < 4; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    StreamingController controller(20ms);
    bubble->setMessage(message, t.presentation);
    probe.armBefore(controller);
    QObject::connect(&controller, &StreamingController::visibleWordCountChanged, bubble,
                     &MessageBubbleView::setVisibleWordCount);
    QObject::connect(&controller, &StreamingController::visibleActionGroupCountChanged, bubble,
                     &MessageBubbleView::setVisibleActionGroupCount);
    QObject::connect(&controller, &StreamingController::streamingMessageIdChanged, bubble,
                     [&] { bubble->setStreaming(controller.streamingMessageId() == message.id); });
    probe.armAfter(controller);

    QTimer::singleShot(0, &app, [&] { controller.startStreaming(message); });
    app.exec();
    probe.print("bubble");
    return 0;
}

int throughPanel(QApplication& app, RevealProbe& probe)
{
    const Talk t = talk();
    LocalBackend backend;
    backend.setPrintsAccessCodes(false);
    if (backend.start() == 0) {
        std::printf("the backend stand-in did not start\n");
        return 1;
    }
    const QString token = backend.signIn(QStringLiteral("bench@example.com"), QStringLiteral("Bench"));
    const AuthState state = AuthState::authenticated(
        token, AuthenticatedUser{QStringLiteral("u-bench"), QStringLiteral("bench@example.com"), QStringLiteral("Bench"),
                                 QDateTime::currentDateTimeUtc()});
    backend.scriptReply(200, replyBody(t));

    PresentationViewModel editor(t.presentation, nullptr);
    auto* controller = new StreamingController(20ms);
    probe.armBefore(*controller);
    SlidesPolisherViewModel chat(&editor, SlidesPolisherService(backend.baseURL(), [state] { return state; }), controller);
    SlidesAgentInspectorContentView panel(&editor, chat);
    panel.resize(kWidth, 600);
    panel.show();
    probe.armAfter(*controller);

    QTimer::singleShot(0, &app, [&] {
        chat.setUserInput(QStringLiteral("Polish this block"));
        ErrorBoundary::spawn(&chat, QStringLiteral("bench send"), [&chat] { return chat.sendMessage(); });
    });
    app.exec();
    probe.print("panel");
    return 0;
}

// The yardstick: the same reveal, its word count shown by a plain label.
void throughLabel(QApplication& app, RevealProbe& probe)
{
    const Talk t = talk();
    const ChatMessage message = reply(t);
    QLabel label;
    label.resize(kWidth, 40);
    label.show();
    StreamingController controller(20ms);
    probe.armBefore(controller);
    QObject::connect(&controller, &StreamingController::visibleWordCountChanged, &label,
                     [&label](int count) { label.setText(QString::number(count)); });
    probe.armAfter(controller);
    QTimer::singleShot(0, &app, [&] { controller.startStreaming(message); });
    app.exec();
    probe.print("plain label");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::apply(app);
    RevealProbe probe;
    const int status = app.arguments().contains(QStringLiteral("--panel")) ? throughPanel(app, probe) : throughBubble(app, probe);
    if (status != 0)
        return status;
    RevealProbe yardstick;
    throughLabel(app, yardstick);
    std::printf("against the plain label: largest gap %.2f, 99th percentile %.2f\n", probe.largestGap() / yardstick.largestGap(),
                probe.percentile99() / yardstick.percentile99());
    return 0;
}
