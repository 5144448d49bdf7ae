#pragma once

#include "director/ChatMessage.h"
#include "ui/Motion.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <optional>

namespace ovrin {

// The loading line and the typing effect of the Director chat: while a request travels, a
// loading text that rotates; when the reply arrives, its words a few at a time, then its
// action groups one at a time, then a short pause before the reply counts as shown. Holds no
// message, only the id of the one under reveal and its counts. Each field signals real
// changes only. GUI thread only.
class StreamingController : public QObject {
    Q_OBJECT
public:
    using Interval = std::chrono::milliseconds;

    explicit StreamingController(Interval textRevealInterval = Interval(300),
                                 Interval actionGroupRevealInterval = Interval(300),
                                 Interval loadingCycleInterval = Interval(5000), Interval finishDelay = Interval(500),
                                 QObject* parent = nullptr);

    static constexpr int wordsPerChunk = 4;
    // How the views animate the reveal's steps: the words a tick adds ease out over this
    // long, a group comes on this spring.
    static constexpr double wordFadeSeconds = 0.15;
    static constexpr Spring groupSpring{0.3, 0.8};
    static const QStringList& loadingMessages();
    static QString contextFetchingMessage();

    // The words of a chat text: split at the space character only, empty pieces dropped, so
    // line breaks stay inside words. The controller, the bubbles and the panel all count so.
    static QStringList splitWords(const QString& text);
    // The first `count` words joined with single spaces.
    static QString revealedText(const QStringList& words, qsizetype count);

    bool isLoading() const { return m_isLoading; }
    const QString& loadingText() const { return m_loadingText; }
    int currentLoadingIndex() const { return m_currentLoadingIndex; }
    const std::optional<QUuid>& streamingMessageId() const { return m_streamingMessageId; }
    int visibleWordCount() const { return m_visibleWordCount; }
    int visibleActionGroupCount() const { return m_visibleActionGroupCount; }
    int totalWordCount() const { return m_totalWordCount; }
    int totalActionGroupCount() const { return m_totalActionGroupCount; }
    // Whether any of the three repeating timers runs.
    bool hasRunningTimer() const;

    void startLoading(bool isFetchingContext);
    // The loading line reads "Reading context..." until loading ends; nothing when not loading.
    void showContextFetching();
    void startStreaming(const ChatMessage& message);
    // The reply under reveal, whole at once.
    void skipStreaming();
    // Ends loading and stops the repeating timers; a reveal halts where it is.
    void stopAllTimers();
    bool isStreaming(const QUuid& messageId) const;

Q_SIGNALS:
    void isLoadingChanged(bool loading);
    void loadingTextChanged(const QString& text);
    void currentLoadingIndexChanged(int index);
    void streamingMessageIdChanged();
    void visibleWordCountChanged(int count);
    void visibleActionGroupCountChanged(int count);
    void totalWordCountChanged(int count);
    void totalActionGroupCountChanged(int count);

private:
    void advanceLoadingMessage();
    void revealNextWords();
    void revealNextActionGroup();
    void finishStreaming();

    void setLoading(bool loading);
    void setLoadingText(const QString& text);
    void setCurrentLoadingIndex(int index);
    void setStreamingMessageId(const std::optional<QUuid>& id);
    void setVisibleWordCount(int count);
    void setVisibleActionGroupCount(int count);
    void setTotalWordCount(int count);
    void setTotalActionGroupCount(int count);

    bool m_isLoading = false;
    QString m_loadingText;
    int m_currentLoadingIndex = 0;
    std::optional<QUuid> m_streamingMessageId;
    int m_visibleWordCount = 0;
    int m_visibleActionGroupCount = 0;
    int m_totalWordCount = 0;
    int m_totalActionGroupCount = 0;

    QTimer m_loadingTimer;
    QTimer m_textStreamingTimer;
    QTimer m_actionGroupTimer;
    QTimer m_finishTimer;
    // The message whose finish is due; a newer reveal is never cleared by it.
    std::optional<QUuid> m_finishingMessageId;
};

} // namespace ovrin
