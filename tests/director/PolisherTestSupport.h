/*
 * Provides the common ground for polisher tests: a local backend that answers over HTTP, a
 * signed-in state, and an editor that keeps its presentation in memory. A test scripts a reply,
 * sends through service(), and then reads back what arrived with polisherRequests() or what was
 * applied from the editor.
 */
#pragma once

#include "DirectorFixtures.h"

#include "director/PolisherConversation.h"
#include "director/SlidesPolisherService.h"
#include "localbackend/LocalBackend.h"
#include "platform/Json.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace ovrin::test {

// The editor side of a polisher chat: a presentation, a selection, and a count of write-backs.
class FakeEditor : public PolisherEditor {
public:
    Presentation current;
    qint64 selected = 0;
    std::optional<QUuid> focused;
    int writeBacks = 0;

    Presentation presentation() const override { return current; }
    qint64 selectedSlideIndex() const override { return selected; }
    std::optional<QUuid> focusedContentBlockId() const override { return focused; }
    // The edited presentation replaces the current one, so the next call to presentation() already
    // sees the change.
    void writeBackAppliedGroup(const Presentation& edited) override
    {
        current = edited;
        ++writeBacks;
    }
};

// A signed-in account on the stand-in, isolated defaults, and an editor on the small talk.
class PolisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.setPrintsAccessCodes(false);
        // Needed by tests that compare the body that was sent with the one they built.
        backend.setKeepsRequestBodies(true);
        // A start that returns 0 has failed; the fatal assertion then keeps the test body from
        // running without a backend.
        ASSERT_NE(backend.start(), 0);
        token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
        state = AuthState::authenticated(token, AuthenticatedUser{QStringLiteral("u-1"), QStringLiteral("ada@example.com"),
                                                                   QStringLiteral("Ada"), QDateTime::currentDateTimeUtc()});
        editor.current = talk.presentation;
    }

    SlidesPolisherService service(Deadlines deadlines = SlidesPolisherService::defaultDeadlines)
    {
        // The service gets a function, not a copy of the state, so a test can assign state to
        // change who is signed in. The function holds this, so a service must not outlive its
        // fixture.
        return SlidesPolisherService(backend.baseURL(), [this] { return state; }, deadlines);
    }

    // The requests for a path the stand-in received, oldest first.
    QList<LocalBackend::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<LocalBackend::RecordedRequest> found;
        for (const LocalBackend::RecordedRequest& request : backend.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }
    QList<LocalBackend::RecordedRequest> polisherRequests() const { return requestsTo(QStringLiteral("/polisher")); }

    void script(const QJsonObject& reply, int status = 200)
    {
        backend.scriptReply(LocalBackend::ScriptedReply{status, json::compact(reply), {}, QStringLiteral("/polisher"), {}});
    }

    // Declared first and therefore destroyed last, after the backend and the editor.
    ScopedDefaults defaults;
    LocalBackend backend;
    QString token;
    AuthState state;
    SmallTalk talk;
    FakeEditor editor;
};

} // namespace ovrin::test
