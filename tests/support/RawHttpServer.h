#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>

namespace ovrin::test {

class RawHttpListener;

// What RawHttpServer answers with in its streaming behaviour.
struct RawHttpReply {
    int status = 200;
    qint64 bytes = 0;
    // Content-Length announced; otherwise the body runs until the connection closes.
    bool announceLength = false;
    // For trickleBody and trickleHeader: the pause between two bytes.
    std::chrono::milliseconds pause{100};
    // For streamReply: a Location header, as a redirect carries.
    QByteArray location{};
};

// A bare HTTP/1.1 server on a loopback port and a thread of its own, for what the stand-in
// cannot do: drop the connection once a request has been read, stream a reply of any size
// without holding it in memory, trickle one, send a header that never ends (at once or byte
// by byte), or say nothing
// and see when the client lets go.
class RawHttpServer {
public:
    enum class Behaviour {
        closeAfterRequest, // reads the whole request, then closes the connection without a reply
        streamReply,       // answers every request with `replyBytes` bytes of body
        trickleBody,       // a whole header, then one byte of body every `pause`, without end
        endlessHeader,     // a status line, then header lines as fast as they are taken, without end
        trickleHeader,     // a status line, then one byte of header every `pause`, without end
        silent,            // reads the request and answers nothing, holding the connection open
    };
    using Reply = RawHttpReply;

    explicit RawHttpServer(Behaviour behaviour, Reply reply = {});
    ~RawHttpServer();

    QString baseURL() const;
    // Complete requests read so far.
    int requests() const { return m_requests.load(); }
    // Body (or endless header) bytes handed to the socket so far.
    qint64 bytesWritten() const { return m_bytesWritten.load(); }
    // Connections the client closed.
    int closedByClient() const { return m_closedByClient.load(); }

private:
    friend class RawHttpListener;

    QThread m_thread;
    RawHttpListener* m_listener = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<qint64> m_bytesWritten{0};
    std::atomic<int> m_closedByClient{0};
};

} // namespace ovrin::test
