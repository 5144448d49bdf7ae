#pragma once

#include "backend/AnalyticsAPIService.h"
#include "backend/AnalyticsRecords.h"
#include "backend/AuthState.h"
#include "platform/Error.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;

namespace ovrin {

// Why the usage statistics could not be read.
class AnalyticsManagerError : public Error {
public:
    enum class Kind { missingAuthToken };

    static AnalyticsManagerError missingAuthToken()
    {
        return AnalyticsManagerError(Kind::missingAuthToken, QStringLiteral("Missing auth token"));
    }
    Kind kind() const { return m_kind; }

private:
    AnalyticsManagerError(Kind kind, QString text) : Error(std::move(text)), m_kind(kind) {}
    Kind m_kind;
};

// Reports how the application is used: one session per open editor ("editor_opened" keeps the
// session id the backend returns, "editor_closed" hands it back) and single events. Reporting is
// fire and forget: a report that fails for a passing reason is sent again, three sends at most,
// and one that cannot be delivered is dropped without a trace.
//
// The tracker runs on an executor of its own, a thread apart from the GUI thread, one operation
// at a time; an operation that waits (for the sign-in state or a reply, both reached on the GUI
// thread, or between two sends) lets the others run meanwhile. Its session map is touched only
// there, so it needs no lock. Callers on the GUI thread await the operations and come back to
// the GUI thread; all but fetchStats return without waiting for the network.
class AnalyticsManager {
public:
    // The bearer token to report with, none without a usable sign-in. Called and awaited on the
    // GUI thread; it must finish there.
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
    // Waits between two sends of a report; called and awaited on the tracker's executor.
    using Sleep = std::function<QCoro::Task<void>(quint64 nanoseconds)>;

    // Where an editor's session stands.
    struct SessionState {
        enum class Kind {
            opening,      // "editor_opened" is on its way; carries the presentation id
            open,         // carries the backend's session id
            pendingClose, // the editor went away before the opening reply; carries the presentation id
        };
        Kind kind = Kind::opening;
        QString value;

        static SessionState opening(QString presentationId) { return {Kind::opening, std::move(presentationId)}; }
        static SessionState open(QString sessionId) { return {Kind::open, std::move(sessionId)}; }
        static SessionState pendingClose(QString presentationId) { return {Kind::pendingClose, std::move(presentationId)}; }
        friend bool operator==(const SessionState&, const SessionState&) = default;
    };

    static constexpr int maxAttempts = 3;
    static constexpr quint64 firstRetryDelay = 250'000'000; // nanoseconds; doubled for each later retry

    AnalyticsManager(std::unique_ptr<AnalyticsAPIServiceProtocol> api, TokenProvider authTokenProvider, Sleep sleep);
    // Only once no job is running (hasRunningJobs): a job that outlived it would touch it.
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    // The one tracker, on the shared backend client and the shared account; never released.
    // Its executor's thread is stopped when the application object goes away.
    static AnalyticsManager& shared();
    // The shared tracker when something has used it, else none (and no sessions to close).
    static AnalyticsManager* sharedIfCreated();
    // A tracker built as shared() builds its own.
    static std::unique_ptr<AnalyticsManager> makeShared();

    // The token of a signed-in state read on the GUI thread; none for a profile still to be
    // completed and when signed out.
    static TokenProvider mainThreadTokenProvider(std::function<AuthState()> readState);
    // A precise timer on the calling thread: a retry never comes before its pause is over.
    static QCoro::Task<void> timerSleep(quint64 nanoseconds);

    // `document` is the identity of the open document (not the presentation's id); the
    // presentation id is its upper-case UUID text.
    QCoro::Task<void> editorOpened(QUuid document, QString presentationId);
    QCoro::Task<void> editorClosed(QUuid document);
    // Ends every session: open ones are reported closed, opening ones once their reply arrives.
    QCoro::Task<void> closeAllSessions();
    // Reports a single event (created, presented, exported) in the background.
    QCoro::Task<void> trackEvent(AnalyticsEventType type, QString presentationId);
    // Reads the usage statistics once; AnalyticsManagerError without a sign-in, else the
    // backend client's APIError.
    QCoro::Task<AnalyticsStatsResponse> fetchStats();
    // Sends one report with the retry policy; none when it was not delivered.
    QCoro::Task<std::optional<AnalyticsTrackResponse>> sendTrackRequest(AnalyticsTrackRequest request);

    // The entry of a document, none when it is not tracked.
    QCoro::Task<std::optional<SessionState>> sessionState(QUuid document);
    // Whether calls or background jobs (reports) are queued or under way.
    bool hasRunningJobs() const { return m_runningJobs.load() > 0; }
    // The thread the tracker's operations run on.
    QThread* executorThread() const { return m_thread.get(); }
    // Ends the executor's thread; jobs still waiting there are dropped. Called on the GUI
    // thread, at quit; nothing may be called afterwards.
    void stop();

private:
    // These run on the executor.
    void startSession(const QUuid& document, const QString& presentationId);
    void endSession(const QUuid& document);
    void endAllSessions();
    void startJob(std::function<QCoro::Task<void>()> job);
    QCoro::Task<void> runJob(std::function<QCoro::Task<void>()> job);
    QCoro::Task<void> openSession(QUuid document, QString presentationId);
    static AnalyticsTrackRequest closingReport(const QString& sessionId);
    // A background job: the report is sent and the outcome dropped.
    QCoro::Task<void> sendReport(AnalyticsTrackRequest request);
    QCoro::Task<std::optional<AnalyticsTrackResponse>> deliver(AnalyticsTrackRequest request);
    QCoro::Task<std::optional<QString>> authToken();

    // Counts a call from outside as running for as long as its coroutine lives.
    class CallInFlight {
    public:
        explicit CallInFlight(std::atomic<int>& count) : m_count(count) { ++m_count; }
        ~CallInFlight() { --m_count; }
        CallInFlight(const CallInFlight&) = delete;
        CallInFlight& operator=(const CallInFlight&) = delete;

    private:
        std::atomic<int>& m_count;
    };

    // Where a call from outside comes back to.
    QObject* callerContext() const;
    QObject* gui() const;

    std::unique_ptr<AnalyticsAPIServiceProtocol> m_api;
    TokenProvider m_authTokenProvider;
    Sleep m_sleep;
    QHash<QUuid, SessionState> m_sessionStates;

    std::unique_ptr<QThread> m_thread;
    QObject* m_executor = nullptr;
    std::atomic<int> m_runningJobs{0};
};

} // namespace ovrin
