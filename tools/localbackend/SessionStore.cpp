#include "localbackend/SessionStore.h"

#include "platform/Error.h"
#include "platform/Json.h"
#include "platform/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace ovrin {

namespace {

const QString fileName = QStringLiteral("sessions.json");

// The longest text of an entry kept; an e-mail address is at most 254 characters.
constexpr int maxText = 1024;

// None for a missing key, a value that is not a string, or more than maxText UTF-16 units: 1024
// pass, 1025 do not. An empty string passes, so callers that need content check for it themselves.
std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().size() > maxText)
        return std::nullopt;
    return value.toString();
}

// SHA-256 gives 32 bytes, hence 64 hex digits. Capitals A to F are refused because digest() writes
// lowercase, and the same token must always give the same key.
bool isDigest(const QString& digest)
{
    return digest.size() == 64
        && std::all_of(digest.begin(), digest.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

} // namespace

SessionStore::SessionStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString SessionStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ovrin-localbackend");
}

QByteArray SessionStore::digest(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString SessionStore::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName;
}

SessionStore::Contents SessionStore::read() const
{
    QFile file(filePath());
    // No file yet is an empty store, not an error, so a first run starts without accounts.
    if (!file.exists())
        return {};
    if (!QFileInfo(file).isFile())
        throw Error(QStringLiteral("%1 is not a file").arg(filePath()));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1 cannot be read: %2").arg(filePath(), file.errorString()));
    // Asking for one byte past the limit shows that a file is too large without loading all of it.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        throw Error(QStringLiteral("%1 is larger than %2 bytes").arg(filePath()).arg(maxFileBytes));
    QJsonObject root;
    try {
        const QJsonValue parsed = json::parse(bytes);
        if (!parsed.isObject())
            throw json::DecodingError(QStringLiteral("it holds no object"));
        root = parsed.toObject();
    } catch (const Error& error) {
        throw Error(QStringLiteral("%1 is not a store of sessions: %2").arg(filePath(), error.message()));
    }

    Contents contents;
    QJsonArray sessions = root.value(QStringLiteral("sessions")).toArray();
    // The newest are kept when there are too many.
    while (sessions.size() > maxSessions)
        sessions.removeFirst();
    // Sessions come before accounts, because the account loop below looks up its addresses in the
    // sessions accepted here.
    for (const QJsonValue& value : sessions) {
        const QJsonObject session = value.toObject();
        const std::optional<QString> digest = text(session, "token_sha256");
        const std::optional<QString> email = text(session, "email");
        if (digest && email && isDigest(*digest) && !email->isEmpty())
            contents.sessions.append(Session{digest->toLatin1(), *email});
    }
    for (const QJsonValue& value : root.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject object = value.toObject();
        const std::optional<QString> email = text(object, "email");
        // An account is kept only while some accepted session names its address exactly; one whose
        // sessions have all gone is dropped here.
        if (!email || email->isEmpty()
            || std::none_of(contents.sessions.begin(), contents.sessions.end(),
                            [&](const Session& s) { return s.email == *email; }))
            continue;
        Account account;
        account.email = *email;
        account.id = text(object, "id").value_or(QString());
        account.name = text(object, "name").value_or(QString());
        // A missing or unparsable date becomes the time of reading rather than costing the
        // account.
        account.created = json::parseDate(text(object, "created").value_or(QString()))
                              .value_or(QDateTime::currentDateTimeUtc());
        const QJsonObject reminder = object.value(QStringLiteral("reminder")).toObject();
        const std::optional<QString> date = text(reminder, "date");
        const std::optional<QString> topic = text(reminder, "topic");
        // A reminder needs both its date and its topic; a missing banner_dismissed reads as false.
        if (date && topic)
            account.reminder = Reminder{*date, *topic, reminder.value(QStringLiteral("banner_dismissed")).toBool()};
        // Without an id the account is left out, yet its sessions stay, so a session may name an
        // address that has no account in the result.
        if (!account.id.isEmpty())
            contents.accounts.append(account);
    }
    return contents;
}

void SessionStore::write(const Contents& contents) const
{
    // The permissions are set at every write, so a folder that already existed is narrowed to its
    // owner too.
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw Error(QStringLiteral("The folder %1 cannot be made private").arg(m_folder));

    QJsonArray sessions;
    // Skips the oldest entries: with a limit of 3 and 5 sessions, mid(2) keeps the last three.
    // Below the limit the difference is negative and qMax makes it 0, which keeps them all.
    for (const Session& session : contents.sessions.mid(qMax(0, int(contents.sessions.size()) - maxSessions)))
        sessions.append(QJsonObject{{QStringLiteral("token_sha256"), QString::fromLatin1(session.digest)},
                                    {QStringLiteral("email"), session.email}});
    QJsonArray accounts;
    for (const Account& account : contents.accounts) {
        QJsonObject object{{QStringLiteral("id"), account.id},
                           {QStringLiteral("email"), account.email},
                           {QStringLiteral("name"), account.name},
                           {QStringLiteral("created"), json::dateText(account.created)}};
        if (account.reminder)
            object.insert(QStringLiteral("reminder"),
                          QJsonObject{{QStringLiteral("date"), account.reminder->date},
                                      {QStringLiteral("topic"), account.reminder->topic},
                                      {QStringLiteral("banner_dismissed"), account.reminder->bannerDismissed}});
        accounts.append(object);
    }

    const QByteArray bytes =
        json::pretty(QJsonObject{{QStringLiteral("accounts"), accounts}, {QStringLiteral("sessions"), sessions}});
    if (const std::optional<WholeFile::Failure> failure =
            WholeFile::write(filePath(), bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Error(QStringLiteral("%1 cannot be written: %2").arg(filePath(), failure->reason), failure->systemError);
}

// Returns the new path, or an empty string when the rename fails. QFile::rename does not
// overwrite, so an earlier copy is removed first and only the latest one set aside survives.
QString SessionStore::setAside() const
{
    const QString aside = filePath() + QStringLiteral(".unreadable");
    QFile::remove(aside);
    return QFile::rename(filePath(), aside) ? aside : QString();
}

// The name and id count only for an address without an account; a known one keeps its own. The
// session goes last, as the newest, so trimming reaches it last. If read() throws, nothing is
// written and the file stays as it was.
void SessionStore::addSession(const QString& token, const QString& email, const QString& name, const QString& id) const
{
    Contents contents = read();
    if (std::none_of(contents.accounts.begin(), contents.accounts.end(), [&](const Account& a) { return a.email == email; }))
        contents.accounts.append(Account{id, email, name, QDateTime::currentDateTimeUtc(), std::nullopt});
    contents.sessions.append(Session{digest(token), email});
    write(contents);
}

} // namespace ovrin
