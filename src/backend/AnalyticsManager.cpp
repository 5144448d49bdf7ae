/*
 * Reports editor sessions and single events to the usage endpoints from a worker thread. Public
 * coroutines hop to m_executor, do a short step there and hop back to the caller's thread; reports
 * go out as queued jobs, so opening or closing an editor doesn't wait for the network. Token reads
 * and endpoint calls run on the GUI thread. An entry in m_sessionStates goes from opening to open
 * and is then removed, or through pendingClose if the editor closes before the session id arrives.
 * The table is touched only on the executor, so it needs no lock.
 */
#include "backend/AnalyticsManager.h"

#include "backend/APIClient.h"
#include "backend/APIError.h"
#include "backend/AuthManager.h"
#include "backend/PreciseTimer.h"
#include "backend/ResumeOn.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>


#include <atomic>
#include <chrono>
#include <exception>

namespace ovrin {

namespace {

// Failures that a later send may not meet: no reply, a server in trouble, a reply that was no
// HTTP reply. Refusals and unreadable exchanges would fail the same way again.
bool isPassing(const APIError& error)
{
    // A 503 is worth another send, a 404 is not; unauthorized, encoding and decoding errors fall
    // to the default.
    switch (error.kind()) {
    case APIError::Kind::networkError:
    case APIError::Kind::invalidResponse:
        return true;
    case APIError::Kind::httpError:
        return error.statusCode() >= 500;
    default:
        return false;
    }
}

QCoro::Task<std::optional<QString>> tokenOfState(std::function<AuthState()> readState)
{
    // Whichever thread asks for the token, the state is read on the GUI thread. The function is
    // taken by value, so the coroutine still owns it after the hop.
    co_await ResumeOn(QCoreApplication::instance());
    co_return readState().bearerToken();
}

} // namespace

AnalyticsManager::AnalyticsManager(std::unique_ptr<AnalyticsAPIServiceProtocol> api, TokenProvider authTokenProvider,
                                   Sleep sleep)
    : m_api(std::move(api))
    , m_authTokenProvider(std::move(authTokenProvider))
    , m_sleep(std::move(sleep))
    , m_thread(std::make_unique<QThread>())
    , m_executor(new QObject)
{
    m_thread->setObjectName(QStringLiteral("AnalyticsManager"));
    // The executor is made without a parent because Qt does not move a child object to another
    // thread.
    m_executor->moveToThread(m_thread.get());
    m_thread->start();
}

AnalyticsManager::~AnalyticsManager()
{
    stop();
}

void AnalyticsManager::stop()
{
    // A null executor marks the manager as stopped, so the destructor can call this again after
    // stopShared.
    if (!m_executor)
        return;
    // The executor is deleted on its own thread, and its queued jobs that have not started go with
    // it. The blocking call waits for that before the thread is told to quit; made from the worker
    // thread itself, it would deadlock.
    QMetaObject::invokeMethod(m_executor, [executor = m_executor] { delete executor; }, Qt::BlockingQueuedConnection);
    m_executor = nullptr;
    m_thread->quit();
    m_thread->wait();
}

namespace {

// Lets stopShared and sharedIfCreated look for the manager without creating it.
std::atomic<AnalyticsManager*> madeShared{nullptr};

void stopShared()
{
    if (AnalyticsManager* made = madeShared.load())
        made->stop();
}

} // namespace

AnalyticsManager& AnalyticsManager::shared()
{
    return SharedInstance<AnalyticsManager>::get([] {
        AnalyticsManager* made = makeShared().release();
        madeShared.store(made);
        // A thread still running when the process ends is torn down mid-step; end it first.
        qAddPostRoutine(stopShared);
        return made;
    });
}

std::unique_ptr<AnalyticsManager> AnalyticsManager::makeShared()
{
    // AuthManager is reached inside the lambda, so this provider touches it at a token read on the
    // GUI thread, not while the manager is being built.
    return std::make_unique<AnalyticsManager>(std::make_unique<AnalyticsAPIService>(APIClient::shared()),
                                              mainThreadTokenProvider([] { return AuthManager::shared().authState(); }),
                                              &AnalyticsManager::timerSleep);
}

AnalyticsManager* AnalyticsManager::sharedIfCreated()
{
    // An installed replacement goes before the manager made by shared; the result is null when
    // there is neither.
    if (AnalyticsManager* replacement = SharedInstance<AnalyticsManager>::installed())
        return replacement;
    return madeShared.load();
}

AnalyticsManager::TokenProvider AnalyticsManager::mainThreadTokenProvider(std::function<AuthState()> readState)
{
    return [readState = std::move(readState)] { return tokenOfState(readState); };
}

QCoro::Task<void> AnalyticsManager::timerSleep(quint64 nanoseconds)
{
    co_await PreciseTimer::sleep(std::chrono::nanoseconds(nanoseconds));
}

QObject* AnalyticsManager::gui() const
{
    return QCoreApplication::instance();
}

QObject* AnalyticsManager::callerContext() const
{
    // Gives an object living on the caller's thread, to resume on later. It must be asked before
    // the first hop, and callers may be on the worker or the GUI thread only.
    if (QThread::currentThread() == m_thread.get())
        return m_executor;
    Q_ASSERT(QThread::currentThread() == gui()->thread());
    return gui();
}

// The operations callers reach: over to the executor, a short synchronous step, back.

QCoro::Task<void> AnalyticsManager::editorOpened(QUuid document, QString presentationId)
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    startSession(document, presentationId);
    co_await ResumeOn(home);
}

QCoro::Task<void> AnalyticsManager::editorClosed(QUuid document)
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    endSession(document);
    co_await ResumeOn(home);
}

QCoro::Task<void> AnalyticsManager::closeAllSessions()
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    endAllSessions();
    co_await ResumeOn(home);
}

QCoro::Task<void> AnalyticsManager::trackEvent(AnalyticsEventType type, QString presentationId)
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    AnalyticsTrackRequest request{type, presentationId, std::nullopt};
    // The lambda only calls sendReport, which takes its own copy of the request, so the report
    // doesn't depend on this call's frame. The caller learns nothing of its outcome.
    startJob([this, request] { return sendReport(request); });
    co_await ResumeOn(home);
}

QCoro::Task<AnalyticsStatsResponse> AnalyticsManager::fetchStats()
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    const std::optional<QString> token = co_await authToken();
    if (!token) {
        // Back on the caller's thread before throwing, so the error is handled there.
        co_await ResumeOn(home);
        throw AnalyticsManagerError::missingAuthToken();
    }
    std::optional<AnalyticsStatsResponse> stats;
    std::exception_ptr failure;
    co_await ResumeOn(gui());
    try {
        stats = co_await m_api->fetchStats(*token);
    } catch (...) {
        // C++ allows no co_await inside a handler, so the failure is kept and rethrown after the
        // hop home.
        failure = std::current_exception();
    }
    co_await ResumeOn(home);
    if (failure)
        std::rethrow_exception(failure);
    co_return *stats;
}

QCoro::Task<std::optional<AnalyticsTrackResponse>> AnalyticsManager::sendTrackRequest(AnalyticsTrackRequest request)
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    std::optional<AnalyticsTrackResponse> reply = co_await deliver(std::move(request));
    co_await ResumeOn(home);
    co_return reply;
}

QCoro::Task<std::optional<AnalyticsManager::SessionState>> AnalyticsManager::sessionState(QUuid document)
{
    const CallInFlight call(m_runningJobs);
    QObject* home = callerContext();
    co_await ResumeOn(m_executor);
    std::optional<SessionState> state;
    // Gives a copy, as the table may change once the executor is left; an unknown document gives
    // nullopt.
    if (const auto it = m_sessionStates.constFind(document); it != m_sessionStates.constEnd())
        state = *it;
    co_await ResumeOn(home);
    co_return state;
}

// On the executor.

void AnalyticsManager::startSession(const QUuid& document, const QString& presentationId)
{
    // One entry per document at a time: a second open sends nothing, whatever state the first is
    // in.
    if (m_sessionStates.contains(document))
        return;
    // Entered before the report goes out, so a close that comes ahead of the reply finds an entry
    // to mark.
    m_sessionStates.insert(document, SessionState::opening(presentationId));
    startJob([this, document, presentationId] { return openSession(document, presentationId); });
}

void AnalyticsManager::endSession(const QUuid& document)
{
    const auto it = m_sessionStates.find(document);
    if (it == m_sessionStates.end())
        return;
    switch (it->kind) {
    case SessionState::Kind::opening:
        // The opening reply decides: openSession closes what it opens from here on.
        *it = SessionState::pendingClose(it->value);
        break;
    case SessionState::Kind::open: {
        // Copied first, since the erase destroys the entry that holds the id.
        const QString sessionId = it->value;
        m_sessionStates.erase(it);
        startJob([this, sessionId] { return sendReport(closingReport(sessionId)); });
        break;
    }
    case SessionState::Kind::pendingClose:
        break;
    }
}

void AnalyticsManager::endAllSessions()
{
    QStringList closing;
    // Walks a copy, as the loop inserts into and removes from the table itself. With one entry
    // open, one opening and one pendingClose, the table ends with two pendingClose entries and one
    // closing report is queued.
    const QHash<QUuid, SessionState> entries = m_sessionStates;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        switch (it->kind) {
        case SessionState::Kind::opening:
            m_sessionStates.insert(it.key(), SessionState::pendingClose(it->value));
            break;
        case SessionState::Kind::open:
            m_sessionStates.remove(it.key());
            closing.append(it->value);
            break;
        case SessionState::Kind::pendingClose:
            break;
        }
    }
    for (const QString& sessionId : std::as_const(closing))
        startJob([this, sessionId] { return sendReport(closingReport(sessionId)); });
}

void AnalyticsManager::startJob(std::function<QCoro::Task<void>()> job)
{
    // Counted from now, so a job that is queued but not yet started counts as running.
    ++m_runningJobs;
    // Queued even when called on the executor, so the current step finishes before the job begins.
    QMetaObject::invokeMethod(
        m_executor, [this, job = std::move(job)]() mutable { runJob(std::move(job)); }, Qt::QueuedConnection);
}

QCoro::Task<void> AnalyticsManager::runJob(std::function<QCoro::Task<void>()> job)
{
    // The job lives in this coroutine's frame, so what its lambda captured stays valid until the
    // task ends.
    co_await job();
    --m_runningJobs;
}

QCoro::Task<void> AnalyticsManager::openSession(QUuid document, QString presentationId)
{
    // Built outside the co_await expression: g++ 12 destroys a braced temporary there twice.
    const AnalyticsTrackRequest request{AnalyticsEventType::editorOpened, presentationId, std::nullopt};
    const std::optional<AnalyticsTrackResponse> reply = co_await deliver(request);

    // Read afresh: while the report was out, the editor may have gone away.
    const auto it = m_sessionStates.find(document);
    if (it == m_sessionStates.end())
        co_return;
    // A failed report and a reply without a session id count the same: there is no session to
    // close later.
    const std::optional<QString> sessionId = reply ? reply->sessionId : std::nullopt;
    if (it->kind == SessionState::Kind::opening) {
        if (sessionId)
            *it = SessionState::open(*sessionId);
        else
            m_sessionStates.erase(it);
    } else if (it->kind == SessionState::Kind::pendingClose) {
        // The editor closed while the report was out, so the entry goes now and a session that did
        // open is closed at once.
        m_sessionStates.erase(it);
        if (sessionId)
            startJob([this, request = closingReport(*sessionId)] { return sendReport(request); });
    }
}

AnalyticsTrackRequest AnalyticsManager::closingReport(const QString& sessionId)
{
    return AnalyticsTrackRequest{AnalyticsEventType::editorClosed, std::nullopt, sessionId};
}

QCoro::Task<void> AnalyticsManager::sendReport(AnalyticsTrackRequest request)
{
    co_await deliver(std::move(request));
}

QCoro::Task<std::optional<QString>> AnalyticsManager::authToken()
{
    // The provider is called on the GUI thread, and the last hop makes sure callers go on at the
    // executor, whichever thread the provider finished on.
    co_await ResumeOn(gui());
    const std::optional<QString> token = co_await m_authTokenProvider();
    co_await ResumeOn(m_executor);
    co_return token;
}

QCoro::Task<std::optional<AnalyticsTrackResponse>> AnalyticsManager::deliver(AnalyticsTrackRequest request)
{
    // Doubles after each wait: with a first delay d the pauses are d, 2d, 4d, and none follows the
    // last attempt.
    quint64 delay = firstRetryDelay;
    for (int attempt = 1;; ++attempt) {
        // Asked before every send: after a sign-out the report stops here.
        const std::optional<QString> token = co_await authToken();
        if (!token)
            co_return std::nullopt;

        std::optional<AnalyticsTrackResponse> reply;
        bool worthRetrying = false;
        co_await ResumeOn(gui());
        try {
            // The request is copied, not moved, because a retry sends it again.
            reply = co_await m_api->track(request, *token);
        } catch (const APIError& error) {
            worthRetrying = isPassing(error);
        } catch (...) {
            // Anything else would fail the same way again.
        }
        // Success and failure both return to the executor here, so openSession can touch the table
        // right after awaiting this.
        co_await ResumeOn(m_executor);

        if (reply)
            co_return reply;
        if (attempt == maxAttempts || !worthRetrying)
            co_return std::nullopt;
        co_await m_sleep(delay);
        // The sleep is supplied from outside and may resume on another thread.
        co_await ResumeOn(m_executor);
        delay *= 2;
    }
}

} // namespace ovrin
