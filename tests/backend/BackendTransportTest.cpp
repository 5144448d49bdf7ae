#include "backend/BackendTransport.h"

#include "support/Await.h"
#include "support/ProcessMemory.h"
#include "support/RawHttpServer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ovrin;
using namespace std::chrono_literals;
using test::ProcessMemory;
using test::RawHttpServer;

// However a call ends before its answer is whole (a head past its size, a deadline, a cancel, the
// transport going with the window or the quit), the backend sees its connection closed, and
// nothing goes on reading: memory stays where it was.
TEST(BackendTransport, EveryEndOfACallClosesItsConnection)
{
    enum class Ending { byItself, ownerGoes, transportGoes };
    struct Case {
        const char* name;
        RawHttpServer::Behaviour behaviour;
        Ending ending;
        TransportFailure::Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"a header that never ends, sent at once", RawHttpServer::Behaviour::endlessHeader, Ending::byItself,
         TransportFailure::Kind::noReply, "The answer's header was too large."},
        {"a header past its deadline", RawHttpServer::Behaviour::trickleHeader, Ending::byItself,
         TransportFailure::Kind::noReply, "The answer's header did not end in time."},
        {"a cancel", RawHttpServer::Behaviour::trickleHeader, Ending::ownerGoes, TransportFailure::Kind::cancelled,
         "The request was cancelled."},
        {"the transport going", RawHttpServer::Behaviour::trickleHeader, Ending::transportGoes,
         TransportFailure::Kind::cancelled, "The request was cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(c.behaviour, {200, 0, false, 20ms});
        auto transport = std::make_unique<BackendTransport>();
        auto owner = std::make_unique<QObject>();
        const qint64 before = ProcessMemory::resident();
        ASSERT_TRUE(ProcessMemory::resetPeak());
        // The header's own deadline is the only one that can end the call by itself here.
        const Deadlines deadlines{60s, 60s, c.ending == Ending::byItself ? 700ms : 60s};
        auto call = transport->send(transport->prepare(server.baseURL(), "/stats", std::nullopt), "GET", std::nullopt,
                                    CallScope{owner.get(), deadlines});
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1 && server.bytesWritten() > 0; }, 10000));
        if (c.ending == Ending::ownerGoes)
            owner.reset();
        else if (c.ending == Ending::transportGoes)
            transport.reset();
        const auto failure = test::failureOf<TransportFailure>(std::move(call));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.kind);
        EXPECT_EQ(failure->message(), c.text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, 10000));
        const qint64 grown = ProcessMemory::peak() - before;
        std::cout << "[ call ends ] " << c.name << ": the server wrote " << server.bytesWritten() / 1024
                  << " KiB; peak grew by " << grown / 1024 << " KiB\n";
        EXPECT_LT(grown, ProcessMemory::allowing(16 * 1024 * 1024));
    }
}

// A call that ends with a whole reply closes its connection too: none is kept open for reuse,
// also after a redirect that is not followed (a read sent to another origin is said; a write is
// never sent on, and its reply is the redirect's).
TEST(BackendTransport, ACallAnsweredWithARedirectClosesItsConnection)
{
    const struct {
        const char* method;
        const char* failure; // none: the reply is the redirect's
    } cases[] = {
        {"GET", "The backend redirected the request to another address."},
        {"POST", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        RawHttpServer::Reply reply;
        reply.status = 302;
        reply.announceLength = true;
        reply.location = "http://127.0.0.2:9/elsewhere";
        RawHttpServer server(RawHttpServer::Behaviour::streamReply, reply);
        BackendTransport transport;
        QObject owner;
        const std::optional<QByteArray> body = c.failure ? std::nullopt : std::optional<QByteArray>("{}");
        auto call = transport.send(transport.prepare(server.baseURL(), "/stats", std::nullopt), c.method, body,
                                   CallScope{&owner, std::nullopt});
        if (c.failure) {
            const auto failure = test::failureOf<TransportFailure>(std::move(call));
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->message(), c.failure);
        } else {
            EXPECT_EQ(test::await(std::move(call)).status, 302);
        }
        EXPECT_EQ(server.requests(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, 5000))
            << "the connection is still open after the call ended";
    }
}

// A loopback address whose listener never takes a new connection: its queue is full.
class FullListener {
public:
    FullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        m_port = ntohs(address.sin_port);
        // Never taken: they fill the queue, and the system drops what comes after.
        for (int i = 0; i < 4; ++i) {
            m_queued.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            ::connect(m_queued.back(), reinterpret_cast<sockaddr*>(&address), length);
        }
    }
    ~FullListener()
    {
        for (const int fd : m_queued)
            ::close(fd);
        ::close(m_listener);
    }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_queued;
};

// The connection, with a secure connection's handshake, has a deadline of its own, and when it
// passes (every other is a minute away) the phase that did not end is said: a secure connection at
// an https address answered by a plain server, which never completes the handshake, and the
// connection itself where the listener never takes it.
TEST(BackendTransport, AConnectionNotMadeInTimeIsSaidByItsPhase)
{
    RawHttpServer plain(RawHttpServer::Behaviour::silent);
    FullListener full;
    QString secure = plain.baseURL();
    secure.replace(QStringLiteral("http:"), QStringLiteral("https:"));
    const struct {
        const char* name;
        QString url;
        const char* text;
    } cases[] = {
        {"a handshake never answered", secure, "The secure connection to the backend was not made in time."},
        {"a connection never taken", full.baseURL(), "The connection to the backend was not made in time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendTransport transport;
        QObject owner;
        Deadlines deadlines{60s, 60s, 60s};
        deadlines.connect = 700ms;
        auto call = transport.send(transport.prepare(c.url, "/stats", std::nullopt), "GET", std::nullopt,
                                   CallScope{&owner, deadlines});
        const auto failure = test::failureOf<TransportFailure>(std::move(call));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), TransportFailure::Kind::noReply);
        EXPECT_EQ(failure->message(), c.text);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return plain.closedByClient() == 1; }, 5000));
}
