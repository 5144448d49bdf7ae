/*
 * Stands in for the window service in tests: each call appends a line to one list in call order
 * and shows no window, so a test can compare the whole sequence afterwards.
 */
#pragma once

#include "app/WindowService.h"

#include <QStringList>

namespace ovrin::test {

// Records the window operations asked of it, and installs itself as the shared service
// while it lives.
class FakeWindowService : public WindowService {
public:
    // setShared hands back the service it replaces. m_previous is declared last, so the lists
    // already exist when this object becomes reachable.
    FakeWindowService() : m_previous(WindowService::setShared(this)) {}
    // Nested fakes must go in reverse order of creation, or an outer one's restore is overwritten.
    ~FakeWindowService() override { WindowService::setShared(m_previous); }

    void showNewPresentationWindow() override { calls << QStringLiteral("showNewPresentationWindow"); }
    void showOpenPanel() override { calls << QStringLiteral("showOpenPanel"); }
    void showHelpWindow(int topic) override { calls << QStringLiteral("showHelpWindow %1").arg(topic); }
    void openEditorWindow(const PresentationDocument::Pointer& document) override
    {
        calls << QStringLiteral("openEditorWindow");
        opened.append(document);
    }
    void removeEditorWindow(const QUuid&) override { calls << QStringLiteral("removeEditorWindow"); }
    // Neither the document nor the optional number is kept, only that the call came.
    void openPresentationWindow(const PresentationDocument::Pointer&, std::optional<int>) override
    {
        calls << QStringLiteral("openPresentationWindow");
    }
    void openSettings() override { calls << QStringLiteral("openSettings"); }
    void terminate() override { calls << QStringLiteral("terminate"); }
    QCoro::Task<bool> logOut() override
    {
        calls << QStringLiteral("logOut");
        co_return logOutGoesOn;
    }

    // The answer of the sign-out's question: false is a Cancel.
    bool logOutGoesOn = true;

    // Method names, with an argument only for help: topic 2 gives "showHelpWindow 2".
    QStringList calls;
    QList<PresentationDocument::Pointer> opened;

private:
    WindowService* m_previous;
};

} // namespace ovrin::test
