#pragma once

#include "backend/BackendTransport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace ovrin {

// The thread on which one transport's requests travel, through libcurl's multi interface: the
// connections, their reading and writing, and every limit of an exchange (its deadlines, the
// size of its reply and of its header) are kept there, away from the GUI thread. A limit, a
// cancel or the end of the thread ends an exchange by taking it out of libcurl, which closes its
// connection at once, whatever the backend still sends; an exchange that ends with its reply
// closes its connection too. Needs libcurl 7.87 or later.
class NetworkThread {
public:
    // One request as it goes out.
    struct Request {
        QByteArray url; // encoded; an acceptable origin
        QByteArray method;
        std::optional<QByteArray> body;
        // "Name: value" lines besides the content length.
        QList<QByteArray> headers;
        Deadlines deadlines;
        qint64 maxReplyBytes = 0;
    };

    // How a request ended: a reply with its status, or a failure.
    struct Outcome {
        int status = 0;
        QByteArray body;
        bool bodyTooLarge = false;
        std::optional<TransportFailure::Kind> failure;
        QString why;
    };
    using Done = std::function<void(Outcome)>;

    // The most bytes a reply's head (status line and header lines) may take.
    static constexpr qint64 maxHeadBytes = 64 * 1024;
    // How long the end of the thread waits for it to let go of its connections.
    static constexpr int endWaitMs = 2000;

    // Throws TransportFailure (noReply) when libcurl cannot be opened.
    NetworkThread();
    // Ends every request still under way (each is told it was cancelled), closes their
    // connections and ends the thread, waiting for it at most endWaitMs.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Sends the request. `done` runs once, on the thread of `receiver` from its event loop,
    // unless `receiver` is destroyed first: then the request ends, its connection closed. Gives
    // the request's number.
    quint64 start(Request request, QObject* receiver, Done done);
    // Ends the request (its connection closed); it is told it was cancelled.
    void cancel(quint64 id);

    struct State;

private:
    // Shared with the thread, which may outlive this object when it cannot be waited for.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace ovrin
