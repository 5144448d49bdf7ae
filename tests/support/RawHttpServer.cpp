/*
 * Runs a TCP listener on a thread of its own and gives each complete request one scripted
 * reaction: hang up, stream an answer, trickle, flood with header lines or keep quiet. Bytes
 * gather per connection until header and body are in, and then the behaviour picks the writer. The
 * writers run from the event loop, on the socket's drain signal or a timer, so a slow client
 * doesn't block the thread. The counters live in the owner as atomics, because the server's thread
 * adds to them while others read them.
 */
#include "RawHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace ovrin::test {

class RawHttpListener : public QTcpServer {
public:
    RawHttpListener(RawHttpServer& owner, RawHttpServer::Behaviour behaviour, RawHttpServer::Reply reply)
        : m_owner(owner)
        , m_behaviour(behaviour)
        , m_reply(reply)
    {
        // The loop takes whatever is queued, so a later signal that finds the queue empty does
        // nothing.
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
    }
    // The connections still open go while the listener is whole: a socket closing tells it.
    ~RawHttpListener() override { qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)); }

private:
    void serve(QTcpSocket* socket)
    {
        // Kept on the heap because a request may arrive over several readyRead signals. It is
        // freed when the socket is destroyed, after which no handler can reach it.
        auto* received = new QByteArray;
        connect(socket, &QObject::destroyed, [received] { delete received; });
        // Deletion waits for the event loop, so the next slot on this same signal can still read
        // the socket's property.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The server never closes first but in closeAfterRequest and at a streamed body's end.
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            if (!socket->property("closedHere").toBool())
                ++m_owner.m_closedByClient;
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype headerEnd = received->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            // Stays 0 for a request without a Content-Length, which is then complete at its blank
            // line.
            qint64 length = 0;
            for (const QByteArray& line : received->left(headerEnd).split('\n')) {
                // The name and its colon are 15 characters, and trimming drops the '\r' that
                // splitting at '\n' leaves: "Content-Length: 42\r" gives 42.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // With the blank line found at 100 and a length of 20, the request is whole at 124
            // bytes.
            if (received->size() < headerEnd + 4 + length)
                return;
            // Bytes past this request stay in the buffer and are looked at when more arrive.
            received->remove(0, headerEnd + 4 + length);
            ++m_owner.m_requests;
            switch (m_behaviour) {
            case RawHttpServer::Behaviour::closeAfterRequest:
                // Set before closing, since close() can emit disconnected at once and the
                // connection would be counted as closed by the client.
                socket->setProperty("closedHere", true);
                socket->close();
                break;
            case RawHttpServer::Behaviour::streamReply:
                answer(socket);
                break;
            case RawHttpServer::Behaviour::trickleBody:
                trickle(socket);
                break;
            case RawHttpServer::Behaviour::endlessHeader:
                endlessHeader(socket);
                break;
            case RawHttpServer::Behaviour::trickleHeader:
                trickleHeader(socket);
                break;
            case RawHttpServer::Behaviour::silent:
                break;
            }
        });
    }

    void answer(QTcpSocket* socket)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_reply.status) + " Reply\r\nContent-Type: application/json\r\n";
        if (!m_reply.location.isEmpty())
            head += "Location: " + m_reply.location + "\r\n";
        // Without a length, only the closing of the connection tells the client that the body is
        // over.
        head += m_reply.announceLength ? "Content-Length: " + QByteArray::number(m_reply.bytes) + "\r\n"
                                       : QByteArray("Connection: close\r\n");
        socket->write(head + "\r\n");
        // On the heap so that the connected copy of `more` and the direct call below count down
        // the same number.
        auto* left = new qint64(m_reply.bytes);
        connect(socket, &QObject::destroyed, [left] { delete left; });
        // Written as the socket drains, so the server holds only a little at a time.
        const auto more = [this, socket, left] {
            static const QByteArray chunk(64 * 1024, ' ');
            // A body of 100000 bytes goes as 65536 and then 34464. A longer one pauses once 256
            // KiB wait, and the next bytesWritten resumes it.
            while (*left > 0 && socket->bytesToWrite() < 256 * 1024) {
                const qint64 count = qMin<qint64>(*left, chunk.size());
                socket->write(chunk.constData(), count);
                *left -= count;
                m_owner.m_bytesWritten += count;
            }
            // Closes only when the socket has drained. An empty body gets here too, on the signal
            // that its head has gone out.
            if (*left == 0 && !m_reply.announceLength && socket->bytesToWrite() == 0) {
                socket->setProperty("closedHere", true);
                socket->disconnectFromHost();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    void trickle(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 " + QByteArray::number(m_reply.status)
                      + " Reply\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        // A child of the socket, so the trickle ends when the socket is deleted.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            socket->write(" ");
            ++m_owner.m_bytesWritten;
        });
        timer->start(m_reply.pause);
    }

    void trickleHeader(QTcpSocket* socket)
    {
        // The line is left without its end, so each byte lengthens the same header value.
        socket->write("HTTP/1.1 200 Reply\r\nX-Filler: ");
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            socket->write("a");
            ++m_owner.m_bytesWritten;
        });
        timer->start(m_reply.pause);
    }

    void endlessHeader(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 200 Reply\r\n");
        // Built once: 1024 lines of 62 bytes, 63488 in all. No blank line is ever among them, so
        // the header can't end.
        static const QByteArray lines = [] {
            QByteArray made;
            for (int i = 0; i < 1024; ++i)
                made += "X-Filler: " + QByteArray(50, 'a') + "\r\n";
            return made;
        }();
        const auto more = [this, socket] {
            while (socket->bytesToWrite() < 256 * 1024) {
                socket->write(lines);
                m_owner.m_bytesWritten += lines.size();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    RawHttpServer& m_owner;
    RawHttpServer::Behaviour m_behaviour;
    RawHttpServer::Reply m_reply;
};

RawHttpServer::RawHttpServer(Behaviour behaviour, Reply reply)
{
    m_listener = new RawHttpListener(*this, behaviour, reply);
    m_listener->moveToThread(&m_thread);
    m_thread.start();
    // Listening has to happen on the thread the listener lives on. Blocking until it is done means
    // m_port, which the system picks, is set before the constructor returns.
    QMetaObject::invokeMethod(
        m_listener,
        [this] {
            m_listener->listen(QHostAddress::LocalHost);
            m_port = m_listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

RawHttpServer::~RawHttpServer()
{
    // The listener and its sockets must be deleted on their own thread, while its event loop still
    // runs: after quit() nothing would take this call and the wait would not end.
    QMetaObject::invokeMethod(m_listener, [listener = m_listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString RawHttpServer::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

} // namespace ovrin::test
