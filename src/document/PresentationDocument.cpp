#include "document/PresentationDocument.h"

#include "document/OvrnFileManager.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "platform/FileAccess.h"
#include "platform/Log.h"
#include "platform/RecentDocuments.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovrin {

namespace {

PresentationDocument::ThumbnailGenerator& thumbnailGenerator()
{
    static PresentationDocument::ThumbnailGenerator generator;
    return generator;
}

std::optional<QByteArray> thumbnailOf(const Presentation& presentation)
{
    const auto& generate = thumbnailGenerator();
    return generate ? generate(presentation) : std::nullopt;
}

} // namespace

DocumentError DocumentError::saveFailed(const QString& reason)
{
    return DocumentError(Kind::saveFailed, QStringLiteral("Save failed: ") + reason);
}

DocumentError DocumentError::noFileURL()
{
    return DocumentError(Kind::noFileURL, QStringLiteral("Cannot save: No file location specified"));
}

DocumentError DocumentError::documentNotFound()
{
    return DocumentError(Kind::documentNotFound, QStringLiteral("Document file not found"));
}

PresentationDocument::PresentationDocument(Presentation presentation, std::optional<QUrl> fileURL, QObject* parent)
    : QObject(parent)
    , m_presentation(std::move(presentation))
    , m_fileURL(std::move(fileURL))
{
    if (m_fileURL)
        m_lastSaveDate = QDateTime::currentDateTimeUtc();

    Defaults& defaults = Defaults::shared();
    const QString key = QString::fromLatin1(autosaveIntervalKey);
    const qint64 interval = defaults.intValue(key, 0);
    logLine(QStringLiteral("AUTOSAVE: Interval is set to ") + QString::number(interval));
    if (interval == -1)
        return;
    // Zero, a negative value other than -1, or anything unreadable would make a runaway
    // timer: treat it as unset.
    if (interval < 1) {
        defaults.setInt(key, defaultAutosaveInterval);
        startAutoSaveTimer(defaultAutosaveInterval);
        return;
    }
    startAutoSaveTimer(double(interval));
}

PresentationDocument::~PresentationDocument() = default;

void PresentationDocument::setThumbnailGenerator(ThumbnailGenerator generator)
{
    thumbnailGenerator() = std::move(generator);
}

void PresentationDocument::setPresentation(const Presentation& presentation)
{
    m_presentation = presentation;
    Q_EMIT presentationChanged();
}

void PresentationDocument::setDirty(bool dirty)
{
    if (m_isDirty == dirty)
        return;
    m_isDirty = dirty;
    Q_EMIT dirtyChanged(dirty);
}

void PresentationDocument::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT loadingChanged(loading);
}

void PresentationDocument::setErrorMessage(const std::optional<QString>& message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void PresentationDocument::startAutoSaveTimer(double seconds)
{
    delete m_autoSaveTimer;
    // The timer is a child of the document, so it never outlives it and never fires for it after.
    m_autoSaveTimer = new QTimer(this);
    // A timer holds at most INT_MAX milliseconds (about 24.8 days): a longer interval saves
    // that often instead of wrapping round to a timer that fires all the time.
    const double milliseconds = std::clamp(seconds * 1000.0, 1.0, double(std::numeric_limits<int>::max()));
    m_autoSaveTimer->setInterval(std::isnan(milliseconds) ? defaultAutosaveInterval * 1000 : int(milliseconds));
    connect(m_autoSaveTimer, &QTimer::timeout, this, &PresentationDocument::autosaveTick);
    m_autoSaveTimer->start();
}

void PresentationDocument::autosaveTick()
{
    if (!m_isDirty || !m_fileURL)
        return;
    // The failure is already recorded in errorMessage; the next tick tries again.
    [](QPointer<PresentationDocument> self) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->save();
        } catch (const std::exception&) {
        }
    }(QPointer<PresentationDocument>(this));
}

QCoro::Task<> PresentationDocument::save()
{
    if (!m_fileURL)
        throw DocumentError::noFileURL();
    co_await saveAs(*m_fileURL);
}

QCoro::Task<> PresentationDocument::saveAs(QUrl url)
{
    setLoading(true);
    const bool access = FileAccess::startAccessing(url);
    m_presentation.modifiedAt = QDateTime::currentDateTimeUtc();
    Q_EMIT presentationChanged();
    try {
        OvrnFileManager::savePresentation(m_presentation, url);
    } catch (const std::exception& error) {
        const auto* ours = dynamic_cast<const Error*>(&error);
        setErrorMessage(ours ? ours->message() : QString::fromUtf8(error.what()));
        if (access)
            FileAccess::stopAccessing(url);
        setLoading(false);
        throw;
    }

    m_fileURL = url;
    Q_EMIT fileURLChanged();
    m_lastSaveDate = QDateTime::currentDateTimeUtc();
    Q_EMIT lastSaveDateChanged();
    setDirty(false);
    setErrorMessage(std::nullopt);

    RecentFilesManager::shared().addRecentFile(url, m_presentation.title, m_presentation.modifiedAt,
                                               thumbnailOf(m_presentation));
    RecentDocuments::noteNewRecentDocumentURL(url);
    if (access)
        FileAccess::stopAccessing(url);
    setLoading(false);
    co_return;
}

QCoro::Task<std::shared_ptr<PresentationDocument>> PresentationDocument::load(QUrl url)
{
    const bool access = FileAccess::startAccessing(url);
    Presentation presentation;
    try {
        presentation = OvrnFileManager::loadPresentation(url);
    } catch (...) {
        if (access)
            FileAccess::stopAccessing(url);
        throw;
    }
    RecentFilesManager::shared().addRecentFile(url, presentation.title, presentation.modifiedAt,
                                               thumbnailOf(presentation));
    RecentDocuments::noteNewRecentDocumentURL(url);
    auto document = std::make_shared<PresentationDocument>(std::move(presentation), url);
    if (access)
        FileAccess::stopAccessing(url);
    co_return document;
}

} // namespace ovrin
