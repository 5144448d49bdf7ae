#pragma once

#include <QString>
#include <QThread>

#include <atomic>

namespace ovrin::test {

class RawHttpListener;

// What RawHttpServer answers with in its streaming behaviour.
struct RawHttpReply {
    int status = 200;
    qint64 bytes = 0;
    // Content-Length announced; otherwise the body runs until the connection closes.
    bool announceLength = false;
};

// A bare HTTP/1.1 server on a loopback port and a thread of its own, for what the stand-in
// cannot do: drop the connection once a request has been read, or stream a reply of any size
// without holding it in memory.
class RawHttpServer {
public:
    enum class Behaviour {
        closeAfterRequest, // reads the whole request, then closes the connection without a reply
        streamReply,       // answers every request with `replyBytes` bytes of body
    };
    using Reply = RawHttpReply;

    explicit RawHttpServer(Behaviour behaviour, Reply reply = {});
    ~RawHttpServer();

    QString baseURL() const;
    // Complete requests read so far.
    int requests() const { return m_requests.load(); }
    // Body bytes handed to the socket so far.
    qint64 bytesWritten() const { return m_bytesWritten.load(); }

private:
    friend class RawHttpListener;

    QThread m_thread;
    RawHttpListener* m_listener = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<qint64> m_bytesWritten{0};
};

} // namespace ovrin::test
