#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QLocalSocket;
class QThread;

namespace ovrin {

// Keeps Ovrin to one running process per user. A start uses the instance's folders
// (AppPaths::instanceFolders: the user's runtime folder, then the cache folder): it holds the
// lock of each, taken in that order by every start, while it tries the local socket inside each;
// when an instance answers in one, it hands over its files and ends; otherwise it becomes the
// running instance and listens in them all before it lets the locks go, and the lists later
// starts hand over go to the receiver. So two starts that share either folder find each other,
// and never both become the running instance. A hand-over is one message: a 4-byte big-endian
// length, then a UTF-8 JSON array of absolute paths; the running instance acknowledges it with
// "ok". It takes and answers hand-overs on a thread of its own, so a GUI thread busy for a while
// never makes a later start give up on it: the lists wait for the GUI thread, in the order they
// came. What a quitting instance could not open any more it keeps in its first folder for the
// next start, which takes it under the start's locks, so exactly one process opens it: as its own
// first hand-over when it becomes the running instance, else handed over to the one running.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Longest socket path QLocalServer listens on: it fails at 107 bytes, short of the 108 of the
    // system's address field.
    static constexpr qsizetype maximumSocketPathLength = 106;
    static constexpr quint32 maximumMessageSize = 1024 * 1024;
    static constexpr int defaultAnswerTimeout = 5000;

    using Receiver = std::function<void(const QList<QUrl>& files)>;

    // `folders`: where the locks and sockets may live, in the order their locks are taken; none:
    // AppPaths::instanceFolders(). A folder whose socket path is past the system's limit, or
    // whose lock cannot be made, is left out with a warning while another remains. A running
    // instance that does not answer within `answerTimeout` ms fails the start, and a sender that
    // does not finish its message in that time is dropped.
    explicit SingleInstance(QStringList folders = {}, int answerTimeout = defaultAnswerTimeout, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `files` to the running instance, or starts listening as the running instance.
    // Blocks while it waits for the answer, so it runs before the event loop. Gives the
    // status this process ends with when it is not to run on: 0 once handed over, 1 when
    // it could not tell (the reason printed on standard error and kept in errorString()).
    std::optional<int> handOverOrListen(const QList<QUrl>& files);

    // From now on handed-over lists go to `receiver`; those that came earlier go at once.
    // An empty list is a start without files.
    void setReceiver(Receiver receiver);

    // Stops taking lists (later starts run on their own from now on) and gives those taken that
    // have not reached the receiver, in the order they came.
    QList<QList<QUrl>> endHandOvers();

    // Keeps the files of `lists` in the first folder for the next start to take, each file once,
    // in the order they were handed over; any number of them. False when they could not be
    // written (the reason in errorString()). Only after handOverOrListen has found the folders.
    bool keepForNextStart(const QList<QList<QUrl>>& lists);

    // The socket of the instance this start handed over to, else the first it listens on.
    QString socketPath() const { return m_socketPath; }
    QString errorString() const { return m_error; }

    // The files of `lists`, each once, in the order they were handed over.
    static QList<QUrl> eachFileOnce(const QList<QList<QUrl>>& lists);
    // The message of one hand-over, length prefix included.
    static QByteArray message(const QList<QUrl>& files);
    // The files of a message's JSON; none when it is not an array of absolute paths.
    static std::optional<QList<QUrl>> files(const QByteArray& json);

private:
    std::optional<int> fail(const QString& reason);
    std::optional<int> handOver(QLocalSocket& socket, const QList<QUrl>& files);
    // Hands what an earlier quit kept on to the running instance, a message at a time.
    bool handOnKept(const QList<QUrl>& files);
    // Takes (reads and removes) what earlier quits kept for the next start in any of the folders;
    // called under the locks.
    QList<QUrl> takeKept();
    // Closes the socket and ends the listening thread.
    void stopListening();
    void deliver(const QList<QUrl>& files);

    class Listener;

    QStringList m_folders;
    int m_answerTimeout;
    QString m_socketPath;
    QString m_error;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread.
    Listener* m_listener = nullptr;
    Receiver m_receiver;
    QList<QList<QUrl>> m_waiting;
    bool m_ended = false;
};

} // namespace ovrin
