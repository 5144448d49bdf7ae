/*
 * Paces how a reply appears: a loading line first, then words in chunks, then action groups one by
 * one, and after a short delay the message stops counting as streaming. It publishes only an id,
 * counts and the loading text; the reply's content is not kept, and a view can cut its visible
 * part with splitWords and revealedText. Each phase stops its own timer and starts the next, while
 * startLoading and startStreaming first stop whatever phase was running. The setters signal real
 * changes only, after the field holds its new value.
 */
#include "assistant/StreamingController.h"

#include <algorithm>

namespace ovrin {

StreamingController::StreamingController(Interval textRevealInterval, Interval actionGroupRevealInterval,
                                         Interval loadingCycleInterval, Interval finishDelay, QObject* parent)
    : QObject(parent)
    , m_loadingText(loadingMessages().first())
{
    // The loading, word and group timers repeat until stopped; only the finish timer fires once.
    m_loadingTimer.setInterval(loadingCycleInterval);
    m_textStreamingTimer.setInterval(textRevealInterval);
    m_actionGroupTimer.setInterval(actionGroupRevealInterval);
    m_finishTimer.setInterval(finishDelay);
    m_finishTimer.setSingleShot(true);
    connect(&m_loadingTimer, &QTimer::timeout, this, &StreamingController::advanceLoadingMessage);
    connect(&m_textStreamingTimer, &QTimer::timeout, this, &StreamingController::revealNextWords);
    connect(&m_actionGroupTimer, &QTimer::timeout, this, &StreamingController::revealNextActionGroup);
    connect(&m_finishTimer, &QTimer::timeout, this, [this] {
        // Another message may have begun streaming during the delay. Its id then differs from the
        // finishing one, and it must keep its streaming state.
        if (m_streamingMessageId == m_finishingMessageId)
            setStreamingMessageId(std::nullopt);
        m_finishingMessageId.reset();
    });
}

const QStringList& StreamingController::loadingMessages()
{
    static const QStringList messages{QStringLiteral("Refining slides..."), QStringLiteral("Improving clarity..."),
                                      QStringLiteral("Polishing wording...")};
    return messages;
}

QString StreamingController::contextFetchingMessage()
{
    return QStringLiteral("Reading context...");
}

QStringList StreamingController::splitWords(const QString& text)
{
    // Only spaces separate words, and runs of them count once: "a  b " gives two words, while
    // "a\nb" stays one, so line breaks survive the reveal.
    return text.split(u' ', Qt::SkipEmptyParts);
}

QString StreamingController::revealedText(const QStringList& words, qsizetype count)
{
    // Clamping accepts counts out of range: of three words, -1 gives an empty text and 9 gives all
    // three. Joining puts single spaces between words, whatever the source had.
    return words.mid(0, std::clamp<qsizetype>(count, 0, words.size())).join(u' ');
}

bool StreamingController::hasRunningTimer() const
{
    // The finish timer is left out, so this is already false during the final delay, while the
    // message still counts as streaming.
    return m_loadingTimer.isActive() || m_textStreamingTimer.isActive() || m_actionGroupTimer.isActive();
}

void StreamingController::startLoading(bool isFetchingContext)
{
    // Must come before setLoading(true), because stopping the timers also ends loading. Restarting
    // while loading therefore signals false and then true.
    stopAllTimers();
    setLoading(true);
    setLoadingText(isFetchingContext ? contextFetchingMessage() : loadingMessages().first());
    setCurrentLoadingIndex(0);
    // The context line stands still; only the ordinary messages are cycled.
    if (!isFetchingContext)
        m_loadingTimer.start();
}

void StreamingController::advanceLoadingMessage()
{
    if (!m_isLoading)
        return;
    // Wraps around at the end: with three messages, index 2 gives (2 + 1) % 3 = 0.
    const int next = (m_currentLoadingIndex + 1) % int(loadingMessages().size());
    setCurrentLoadingIndex(next);
    setLoadingText(loadingMessages().at(next));
}

void StreamingController::showContextFetching()
{
    // Once loading has ended, for example because a reply is being revealed, a late notice must
    // not change the text.
    if (!m_isLoading)
        return;
    setLoadingText(contextFetchingMessage());
    m_loadingTimer.stop();
}

void StreamingController::startStreaming(const ChatMessage& message)
{
    stopAllTimers();
    setStreamingMessageId(message.id);
    setTotalWordCount(int(splitWords(message.content).size()));
    setTotalActionGroupCount(int(message.actionGroups.size()));
    setVisibleWordCount(0);
    setVisibleActionGroupCount(0);
    // Started before the first chunk because revealNextWords may stop it at once. A message
    // without words is done in that first call, and a timer started afterwards would run on.
    m_textStreamingTimer.start();
    revealNextWords();
}

void StreamingController::revealNextWords()
{
    // The cap stops the last chunk at the total: with a chunk of 3, seven words would show as 3,
    // 6, 7.
    setVisibleWordCount(std::min(m_visibleWordCount + wordsPerChunk, m_totalWordCount));
    if (m_visibleWordCount < m_totalWordCount)
        return;
    m_textStreamingTimer.stop();
    if (m_totalActionGroupCount < 1) {
        finishStreaming();
        return;
    }
    // As with the words, the timer starts first and the first group shows at once. With a single
    // group, the call below stops the timer again straight away.
    m_actionGroupTimer.start();
    revealNextActionGroup();
}

void StreamingController::revealNextActionGroup()
{
    // The count has no cap of its own; it stays within the total because the timer stops as soon
    // as the total is reached. Two groups take one interval: one now, one at the next tick.
    setVisibleActionGroupCount(m_visibleActionGroupCount + 1);
    if (m_visibleActionGroupCount < m_totalActionGroupCount)
        return;
    m_actionGroupTimer.stop();
    finishStreaming();
}

void StreamingController::finishStreaming()
{
    // Remembers which message the delay belongs to; the streaming id stays set until it runs out.
    // Starting a finish timer that is already running restarts the delay for the newer message.
    m_finishingMessageId = m_streamingMessageId;
    m_finishTimer.start();
}

void StreamingController::skipStreaming()
{
    // Timers stop before the counts jump to their totals, so no later tick can raise them further.
    // The id is cleared at once, without the finish delay.
    stopAllTimers();
    setVisibleWordCount(m_totalWordCount);
    setVisibleActionGroupCount(m_totalActionGroupCount);
    setStreamingMessageId(std::nullopt);
}

void StreamingController::stopAllTimers()
{
    // Ends loading as well, but leaves the finish timer, the streaming id and the counts alone. A
    // fully shown message thus still ends its streaming state on time when new loading starts
    // during its delay.
    setLoading(false);
    m_loadingTimer.stop();
    m_textStreamingTimer.stop();
    m_actionGroupTimer.stop();
}

bool StreamingController::isStreaming(const QUuid& messageId) const
{
    // False for every id, even a null one, while no message is streaming, because an empty
    // optional equals no value.
    return m_streamingMessageId == messageId;
}

void StreamingController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged(loading);
}

void StreamingController::setLoadingText(const QString& text)
{
    if (m_loadingText == text)
        return;
    m_loadingText = text;
    Q_EMIT loadingTextChanged(text);
}

void StreamingController::setCurrentLoadingIndex(int index)
{
    if (m_currentLoadingIndex == index)
        return;
    m_currentLoadingIndex = index;
    Q_EMIT currentLoadingIndexChanged(index);
}

void StreamingController::setStreamingMessageId(const std::optional<QUuid>& id)
{
    if (m_streamingMessageId == id)
        return;
    m_streamingMessageId = id;
    Q_EMIT streamingMessageIdChanged();
}

void StreamingController::setVisibleWordCount(int count)
{
    if (m_visibleWordCount == count)
        return;
    m_visibleWordCount = count;
    Q_EMIT visibleWordCountChanged(count);
}

void StreamingController::setVisibleActionGroupCount(int count)
{
    if (m_visibleActionGroupCount == count)
        return;
    m_visibleActionGroupCount = count;
    Q_EMIT visibleActionGroupCountChanged(count);
}

void StreamingController::setTotalWordCount(int count)
{
    if (m_totalWordCount == count)
        return;
    m_totalWordCount = count;
    Q_EMIT totalWordCountChanged(count);
}

void StreamingController::setTotalActionGroupCount(int count)
{
    if (m_totalActionGroupCount == count)
        return;
    m_totalActionGroupCount = count;
    Q_EMIT totalActionGroupCountChanged(count);
}

} // namespace ovrin
