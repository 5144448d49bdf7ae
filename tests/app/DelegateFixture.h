/*
 * Builds the surroundings in which tests can open editor windows and count them. A test saves a
 * file, opens it through the document coordinator and lets the delegate act on it, while the
 * shared coordinators and the analytics stay installed. Order matters at both ends: the delegate
 * is built before the shared objects are installed, and the destructor ends it while they are
 * still there.
 */
#pragma once

#include "app/CommandCoordinator.h"
#include "app/MacOSAppDelegate.h"
#include "app/PresentationEditView.h"
#include "backend/AnalyticsManager.h"
#include "document/DocumentCoordinator.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include "QuietAnalyticsAPI.h"

#include "../editor/Fixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace ovrin::test {

// An application delegate with what its editor windows need: saved presentations in a
// private folder, the document and command coordinators, and analytics that answer at once.
class DelegateFixture : public UiTest {
protected:
    DelegateFixture()
        : m_analytics(std::make_unique<QuietAnalyticsAPI>(),
                      []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); },
                      [](quint64) -> QCoro::Task<void> { co_return; })
        , m_installedAnalytics(m_analytics)
        , m_installedCoordinator(coordinator)
        , m_installedDocuments(documents)
    {
    }
    ~DelegateFixture() override
    {
        // Left to the members' own destruction, the delegate would go after the installed objects,
        // which are declared below it. Deferred deletions come next, then up to five seconds for
        // running analytics jobs.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)QTest::qWaitFor([this] { return !m_analytics.hasRunningJobs(); }, 5000);
    }

    // Each file gets a new id as its name, so equal titles don't collide. The save is awaited, so
    // the file exists on return.
    QUrl savedFile(const QString& title = QStringLiteral("Deck"))
    {
        Presentation presentation = deck();
        presentation.title = title;
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ovrn"));
        await(PresentationDocument::make(std::move(presentation), url)->save());
        return url;
    }
    PresentationDocument::Pointer openedDocument(const QUrl& url) { return await(documents.openDocument(url)); }
    static int editorWindowCount()
    {
        int count = 0;
        // Closed editors may linger as hidden top-level widgets, so only visible ones add 1.
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<PresentationEditView*>(widget) && widget->isVisible();
        return count;
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScopedDefaults defaults;
    QTemporaryDir folder;
    CommandCoordinator coordinator;
    DocumentCoordinator documents;
    std::optional<MacOSAppDelegate> app{std::in_place};

private:
    AnalyticsManager m_analytics;
    ScopedShared<AnalyticsManager> m_installedAnalytics;
    ScopedShared<CommandCoordinator> m_installedCoordinator;
    ScopedShared<DocumentCoordinator> m_installedDocuments;
};

} // namespace ovrin::test
