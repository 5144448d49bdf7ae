#pragma once

#include "assistant/ArcDraftingViewModel.h"
#include "backend/AuthState.h"
#include "director/IdeaDumpService.h"
#include "editor/PresentationViewModel.h"
#include "localbackend/LocalBackend.h"
#include "platform/SharedInstance.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ovrin::test {

// The idea dump on the backend stand-in (signed out, which it serves), isolated defaults and an
// editor on a small talk.
class DraftingFixture {
public:
    DraftingFixture()
    {
        backend.setPrintsAccessCodes(false);
        backend.setKeepsRequestBodies(true);
        backend.start();
        service = std::make_unique<IdeaDumpService>(backend.baseURL(), [] { return AuthState(); });
        installed = std::make_unique<ScopedShared<IdeaDumpService>>(*service);
        Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.title = QStringLiteral("Harbour walls");
        editor = std::make_unique<PresentationViewModel>(presentation, nullptr);
    }

    QUuid presentationId() const { return editor->presentation().id; }

    // The idea-dump requests the stand-in received, oldest first.
    QList<LocalBackend::RecordedRequest> sent() const
    {
        QList<LocalBackend::RecordedRequest> found;
        for (const LocalBackend::RecordedRequest& request : backend.requests()) {
            if (request.path == u"/ideadump")
                found.append(request);
        }
        return found;
    }

    // Waits until the stand-in has received this many idea-dump requests.
    void waitForRequests(qsizetype count) const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent().size() >= count; }, 10000));
    }

    void script(int status, const QByteArray& body, std::chrono::milliseconds delay = std::chrono::milliseconds{0})
    {
        backend.scriptReply(LocalBackend::ScriptedReply{status, body, delay, QStringLiteral("/ideadump"), {}});
    }

    // Runs an operation that starts requests and waits until `replies` of them have settled.
    static void settle(ArcDraftingViewModel& model, const std::function<void()>& operation, int replies = 1)
    {
        QSignalSpy settled(&model, &ArcDraftingViewModel::requestSettled);
        operation();
        while (settled.count() < replies)
            ASSERT_TRUE(settled.wait(10000));
    }

    ScopedDefaults defaults;
    LocalBackend backend;
    std::unique_ptr<IdeaDumpService> service;
    std::unique_ptr<ScopedShared<IdeaDumpService>> installed;
    std::unique_ptr<PresentationViewModel> editor;
};

} // namespace ovrin::test
