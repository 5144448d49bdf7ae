#pragma once

#include "backend/ReminderRecords.h"
#include "backend/RemindersAPIService.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

class APIClient;

// The preparation reminder of an upcoming talk as the screens see it: the last known status
// from the backend, whether the launcher shows the reminders banner, and whether the user has
// opened a first document (the banner waits for that). Failures are logged, never raised.
// Lives on the GUI thread.
class RemindersManager : public QObject {
    Q_OBJECT
public:
    // The bearer token to send, none when not signed in.
    using TokenSource = std::function<std::optional<QString>()>;

    static inline const QString openedFirstDocumentKey = QStringLiteral("app.ovrin.openedFirstDocument");

    RemindersManager(APIClient& client, TokenSource token, QObject* parent = nullptr);

    // The one manager, on the shared client and the shared account's sign-in; never released.
    static RemindersManager& shared();
    // A manager built as shared() builds its own.
    static std::unique_ptr<RemindersManager> makeShared();

    const std::optional<ReminderStatusResponse>& statusResponse() const { return m_statusResponse; }
    void setStatusResponse(std::optional<ReminderStatusResponse> status);

    // False until a first document was opened; then true when the known status asks for the
    // banner, and none otherwise (no status, or a status without the banner).
    std::optional<bool> shouldShowBanner() const;
    // Whether no reminder is known to exist.
    bool needsReminder() const;

    QCoro::Task<void> fetchStatus();
    // True when the backend accepted the reminder; the status is fetched afresh then.
    QCoro::Task<bool> scheduleReminder(QString date, QString topic);
    QCoro::Task<void> dismissBanner();
    void markFirstDocumentOpened();
    // Forgets the status and the first-document flag (at sign-out).
    void reset();

Q_SIGNALS:
    // Emitted on every write of the status, also when it does not change.
    void statusResponseChanged();

private:
    std::optional<QString> tokenOrLog() const;

    RemindersAPIService m_api;
    TokenSource m_token;
    std::optional<ReminderStatusResponse> m_statusResponse;
};

} // namespace ovrin
