#pragma once

#include "localbackend/SessionStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>

#include <chrono>
#include <deque>
#include <optional>

namespace ovrin {

class LocalBackendServer;

// A stand-in for the maker's backend on a loopback port: the account, reminder, statistics,
// analytics and Director endpoints with their records, bearer tokens checked where the
// backend checks them, and access codes printed on standard output instead of e-mailed.
// It serves from a thread of its own, so a client on the calling thread keeps running while
// a scripted delay holds a reply back. Tests can script the next replies and read the recent
// requests. Its memory stays bounded whatever clients send: the log keeps only recent requests
// (their bodies only when asked), and a connection whose request stays half-sent is dropped.
// Given a data folder, it keeps the accounts and sessions it issued there (SessionStore), so a
// later run knows them; otherwise they live as long as it does.
class LocalBackend : public QObject {
    Q_OBJECT
public:
    // A reply given in place of the endpoint's own, to reach a client's error paths.
    struct ScriptedReply {
        int status = 200;
        QByteArray body;
        std::chrono::milliseconds delay{0};
        // Only a request for this path takes it; empty: the next request, whatever its path.
        QString path;
        // Headers besides Content-Type and Content-Length (a redirect's Location, say).
        QList<QPair<QByteArray, QByteArray>> headers;
        // Answers every later request for its path too, not only the next one: a client's
        // transfer layer may send a read again by itself, and that must meet the same reply.
        bool repeats = false;
    };

    struct RecordedRequest {
        QString method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of a header (name compared without case), none if it was not sent.
        std::optional<QByteArray> header(const QByteArray& name) const;
        QJsonObject jsonBody() const;
    };

    // How many recent requests the log keeps.
    static constexpr int maxLoggedRequests = 200;
    // The longest printed e-mail address (the longest an address may be).
    static constexpr int maxPrintedAddress = 254;

    explicit LocalBackend(QObject* parent = nullptr);
    ~LocalBackend() override;

    // Listens on 127.0.0.1; port 0 takes a free one. Returns the port, 0 when it cannot listen
    // (and why, in `why` when given).
    quint16 start(quint16 port = 0, QString* why = nullptr);
    void stop();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseURL() const;

    // Whether issued access codes are printed (on by default; tests read them instead).
    void setPrintsAccessCodes(bool prints);
    // Whether each request is logged by method, path and status (never with its body).
    void setLogsRequests(bool logs);
    // Whether requests() keeps the bodies of requests (off by default; tests turn it on).
    void setKeepsRequestBodies(bool keeps);
    // How long a connection may take to send a whole request (30 s by default); past it the
    // connection is dropped. Takes effect at the next start().
    void setRequestTimeLimit(std::chrono::milliseconds limit);
    // Where the accounts and sessions are kept across runs: read at the next start(), written
    // whenever they change. Empty (the default): kept in memory only.
    void setDataFolder(const QString& folder);

    // Scripted replies are used in the order they were given.
    void scriptReply(ScriptedReply reply);
    void scriptReply(int status, QByteArray body, std::chrono::milliseconds delay = std::chrono::milliseconds{0});
    // The most recent requests, oldest first, at most maxLoggedRequests.
    QList<RecordedRequest> requests() const;
    void clearRequests();

    // The code last issued for an address and not yet used.
    std::optional<QString> pendingAccessCode(const QString& email) const;
    // Makes (or finds) the account and signs it in directly; returns its token.
    QString signIn(const QString& email, const QString& name);
    // Makes the pending code of an address count as issued `age` ago (for expiry).
    void ageAccessCode(const QString& email, std::chrono::seconds age);
    // Makes the window in which an address asked for its codes count as begun `age` ago.
    void ageCodeRequests(const QString& email, std::chrono::seconds age);

private:
    friend class LocalBackendServer;

    struct Reply {
        Reply(int status = 200, QByteArray body = {}) : status(status), body(std::move(body)) {}
        int status;
        QByteArray body;
        std::chrono::milliseconds delay{0};
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    // A reminder as the stand-in keeps it across runs.
    using Reminder = SessionStore::Reminder;
    struct Account {
        QString id;
        QString email;
        QString name;
        QDateTime created;
        std::optional<Reminder> reminder;
        qint64 tokensIn = 0;
        qint64 tokensOut = 0;
    };
    struct PendingCode {
        QString code;
        QDateTime issued;
        int attempts = 0; // wrong entries of this code
    };
    // The codes an address asked for within one lifetime of a code. Kept apart from the code,
    // so using, expiring or dropping a code does not open the window again.
    struct CodeRequests {
        QDateTime windowStart;
        int sent = 0;
    };

    // Reads the kept accounts and sessions; a store that cannot be read is set aside and said so.
    void restore();
    // Writes them, when a data folder was given; a failure is said and the run goes on.
    void keep() const;

    // Runs on the server thread.
    Reply respond(const RecordedRequest& request);
    Reply route(const RecordedRequest& request);
    std::optional<QString> bearerAccount(const RecordedRequest& request) const;
    QString issueToken(const QString& email);
    Account& accountFor(const QString& email);

    Reply requestCode(const QJsonObject& body);
    Reply verify(const QJsonObject& body);
    Reply updateProfile(const QString& email, const QJsonObject& body);
    Reply logout(const RecordedRequest& request);
    Reply scheduleReminder(const QString& email, const QJsonObject& body);
    Reply reminderStatus(const QString& email);
    Reply dismissBanner(const QString& email);
    Reply stats(const QString& email);
    Reply track(const QString& email, const QJsonObject& body);
    Reply director(const RecordedRequest& request, const std::optional<QString>& email, const QJsonObject& body);

    QThread m_thread;
    LocalBackendServer* m_server = nullptr;
    quint16 m_port = 0;

    mutable QMutex m_mutex;
    bool m_printsCodes = true;
    bool m_logsRequests = false;
    bool m_keepsBodies = false;
    std::chrono::milliseconds m_requestTimeLimit{30000};
    QString m_dataFolder;
    std::deque<ScriptedReply> m_scripted;
    std::deque<RecordedRequest> m_requests;
    QHash<QString, Account> m_accounts;       // by e-mail address
    // The sessions: a token's SHA-256 digest -> e-mail address, and the digests oldest first.
    QHash<QByteArray, QString> m_tokens;
    std::deque<QByteArray> m_sessionOrder;
    QHash<QString, PendingCode> m_codes;      // e-mail address -> code
    QHash<QString, CodeRequests> m_codeRequests; // e-mail address -> its window of code requests
    QHash<QString, QString> m_sessions;       // analytics session id -> e-mail address
};

} // namespace ovrin
