#include "backend/BackendTransport.h"

#include "support/Await.h"
#include "support/ProcessMemory.h"
#include "support/RawHttpServer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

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
