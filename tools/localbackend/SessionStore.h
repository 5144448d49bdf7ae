#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The accounts and the sessions the stand-in issued, kept in its data folder across runs, so
// that a sign-in a keyring remembers is still known to the next run of the stand-in. The folder
// is private to the user (mode 0700) and the file too (0600); a session is kept only as the
// SHA-256 digest of its token, so the file lets nobody in. The file is written whole and put in
// place in one step; reading it holds it to the limits below.
class SessionStore {
public:
    struct Reminder {
        QString date;
        QString topic;
        bool bannerDismissed = false;
    };
    struct Account {
        QString id;
        QString email;
        QString name;
        QDateTime created;
        std::optional<Reminder> reminder;
    };
    struct Session {
        QByteArray digest; // hex SHA-256 of the token
        QString email;
    };
    struct Contents {
        QList<Account> accounts;
        // Oldest first.
        QList<Session> sessions;
    };

    // The most sessions kept; the oldest go first.
    static constexpr int maxSessions = 1000;
    // The largest file read.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    explicit SessionStore(QString folder);

    // "ovrin-localbackend" in the user's data folder (XDG_DATA_HOME).
    static QString defaultFolder();
    // How a token is kept.
    static QByteArray digest(const QString& token);

    QString filePath() const;
    // What the file holds; empty when there is none yet. Throws Error when it cannot be read or
    // is not a store; entries that are not well formed are left out.
    Contents read() const;
    // Makes the folder (private) when needed and writes the file; throws Error.
    void write(const Contents& contents) const;
    // Keeps a file that cannot be read beside its place, so that nothing in it is lost when the
    // store is written again; gives its new path (empty when it could not be moved).
    QString setAside() const;

    // Adds a session for the address, with an account of that id and name when there is none,
    // as if the stand-in had issued it (for preparing a user before the stand-in starts).
    void addSession(const QString& token, const QString& email, const QString& name, const QString& id) const;

private:
    QString m_folder;
};

} // namespace ovrin
