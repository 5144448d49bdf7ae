#pragma once

#include "model/Presentation.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// Failures of saving an open document; the message is the text a user sees.
class DocumentError : public Error {
public:
    enum class Kind { saveFailed, noFileURL, documentNotFound };

    static DocumentError saveFailed(const QString& reason);
    static DocumentError noFileURL();
    static DocumentError documentNotFound();

    Kind kind() const { return m_kind; }

private:
    DocumentError(Kind kind, const QString& message) : Error(message), m_kind(kind) {}
    Kind m_kind;
};

// One presentation held in memory with the package file it was read from or last written
// to: the dirty flag, the state of the last save and the autosave timer.
class PresentationDocument : public QObject {
    Q_OBJECT
public:
    // Renders the thumbnail stored with a recent file (JPEG of the first slide), or nothing.
    using ThumbnailGenerator = std::function<std::optional<QByteArray>(const Presentation&)>;

    static constexpr auto autosaveIntervalKey = "app.ovrin.autosaveInterval";
    static constexpr int defaultAutosaveInterval = 30;

    // Starts the autosave timer as the "app.ovrin.autosaveInterval" setting says.
    explicit PresentationDocument(Presentation presentation, std::optional<QUrl> fileURL = std::nullopt,
                                  QObject* parent = nullptr);
    ~PresentationDocument() override;

    // Reads the package at `url` and makes a document of it; throws the reader's error.
    static QCoro::Task<std::shared_ptr<PresentationDocument>> load(QUrl url);

    // Installed by the application once the renderer exists; none gives no thumbnails.
    static void setThumbnailGenerator(ThumbnailGenerator generator);

    QUuid id() const { return m_id; }
    const Presentation& presentation() const { return m_presentation; }
    void setPresentation(const Presentation& presentation);
    const std::optional<QUrl>& fileURL() const { return m_fileURL; }
    bool isDirty() const { return m_isDirty; }
    void setDirty(bool dirty);
    const std::optional<QDateTime>& lastSaveDate() const { return m_lastSaveDate; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QTimer* autoSaveTimer() const { return m_autoSaveTimer; }

    // Writes the presentation to its file; throws DocumentError::noFileURL without one.
    QCoro::Task<> save();
    // Writes the presentation to `url` and makes that the document's file; throws the
    // writer's error, which is also kept in errorMessage.
    QCoro::Task<> saveAs(QUrl url);
    void startAutoSaveTimer(double seconds);

Q_SIGNALS:
    void presentationChanged();
    void fileURLChanged();
    void dirtyChanged(bool dirty);
    void lastSaveDateChanged();
    void loadingChanged(bool loading);
    void errorMessageChanged();

private:
    void setLoading(bool loading);
    void setErrorMessage(const std::optional<QString>& message);
    void autosaveTick();

    const QUuid m_id = QUuid::createUuid();
    Presentation m_presentation;
    std::optional<QUrl> m_fileURL;
    bool m_isDirty = false;
    std::optional<QDateTime> m_lastSaveDate;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QPointer<QTimer> m_autoSaveTimer;
};

} // namespace ovrin
