#pragma once

#include "../app/FakeWindowService.h"

#include "backend/APIClient.h"
#include "backend/RemindersManager.h"
#include "create/CreatePrefillManager.h"
#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"
#include "launcher/DocumentsViewModel.h"
#include "localbackend/LocalBackend.h"
#include "platform/FileAccess.h"
#include "platform/SharedInstance.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QHash>
#include <QSemaphore>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace ovrin::test {

// The summaries the launcher reads, counted by file, through the reader's own summary path. While
// held, each read waits to be let go.
class CountedReads {
public:
    DocumentsViewModel::ReadSummary function()
    {
        return [this](const QUrl& url) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_reads[url];
                m_mostRunning = std::max(m_mostRunning, ++m_running);
            }
            if (m_held)
                m_letGo.acquire();
            const auto done = qScopeGuard([this] {
                const std::lock_guard lock(m_mutex);
                --m_running;
            });
            return OvrnFileManager::loadSummary(url);
        };
    }

    int reads(const QUrl& url) const
    {
        const std::lock_guard lock(m_mutex);
        return m_reads.value(url);
    }
    int mostRunning() const
    {
        const std::lock_guard lock(m_mutex);
        return m_mostRunning;
    }
    // Set before reading starts.
    void hold() { m_held = true; }
    void letGo(int reads = 1) { m_letGo.release(reads); }

private:
    mutable std::mutex m_mutex;
    QHash<QUrl, int> m_reads;
    int m_running = 0;
    int m_mostRunning = 0;
    std::atomic<bool> m_held = false;
    QSemaphore m_letGo;
};

// Isolated settings, private folders, the recent files, the document registry, the prefill
// store and the reminders (on the backend stand-in) of the test's own.
class LauncherTest : public UiTest {
protected:
    LauncherTest()
    {
        qunsetenv("OVRIN_WEBSITE_URL");
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        backend.setPrintsAccessCodes(false);
        backend.start();
        client = std::make_unique<APIClient>(backend.baseURL());
        token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
        reminders = std::make_unique<RemindersManager>(
            *client, [this] { return signedIn ? std::optional(token) : std::nullopt; });
        installedReminders = std::make_unique<ScopedShared<RemindersManager>>(*reminders);
    }

    // A package with this title, written in the test's folder.
    QUrl writePackage(const QString& title, const QString& description = QString())
    {
        Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.title = title;
        presentation.description = description;
        presentation.createdAt = presentation.modifiedAt = QDateTime::currentDateTimeUtc();
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ovrn"));
        OvrnFileManager::savePresentation(presentation, url);
        return url;
    }

    // A file that is no package at all.
    QUrl writeDamaged()
    {
        const QString path = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ovrn");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a package");
        return QUrl::fromLocalFile(path);
    }

    static QByteArray jpeg(QColor colour, QSize size = QSize(64, 36))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), colour.darker(180));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

    // Adds an entry opened `minutesAgo` minutes ago, as an open of the file as it is now records it:
    // its thumbnail drawn from the file's bytes, known by their digest.
    void addRecent(const QUrl& url, const QString& title, int minutesAgo,
                   std::optional<QByteArray> thumbnail = std::nullopt)
    {
        const std::optional<KnownFile> file = KnownFile::read(url.toLocalFile());
        const std::optional<QByteArray> digest =
            file && !file->digest().isEmpty() ? std::optional(file->digest()) : std::nullopt;
        recents.addRecentFile(url, title, base.addSecs(-60 * minutesAgo), thumbnail, digest);
    }

    ScopedDefaults defaults;
    ScopedAppPaths paths;
    QTemporaryDir folder;
    const QDateTime base = QDateTime(QDate(2031, 5, 1), QTime(12, 0), Qt::UTC);
    RecentFilesManager recents;
    ScopedShared<RecentFilesManager> installedRecents{recents};
    DocumentCoordinator coordinator;
    ScopedShared<DocumentCoordinator> installedCoordinator{coordinator};
    CreatePrefillManager prefill;
    ScopedShared<CreatePrefillManager> installedPrefill{prefill};
    LocalBackend backend;
    std::unique_ptr<APIClient> client;
    QString token;
    // Signed out, a page's fetch of the reminder status leaves the status a test set.
    bool signedIn = true;
    std::unique_ptr<RemindersManager> reminders;
    std::unique_ptr<ScopedShared<RemindersManager>> installedReminders;
};

} // namespace ovrin::test
