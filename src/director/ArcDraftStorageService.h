#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

class Defaults;

// The unsent raw thoughts of arc drafting, one text per presentation, kept in the user
// defaults until drafting completes. A text an older version stored under another key is
// taken over on the first load and kept until clear. GUI thread only.
class ArcDraftStorageService {
public:
    static inline const QString keyPrefix = QStringLiteral("app.ovrin.arcDraft.");
    static inline const QString olderKeyPrefix = QStringLiteral("app.ovrin.brainDump.");

    // Over the given store; without one, over Defaults::shared() as it is at each call.
    explicit ArcDraftStorageService(Defaults* defaults = nullptr);

    static ArcDraftStorageService& shared();

    // Stored exactly as given, an empty text included.
    void save(const QString& text, const QUuid& presentationId);
    std::optional<QString> load(const QUuid& presentationId);
    void clear(const QUuid& presentationId);

private:
    Defaults& defaults() const;

    Defaults* m_defaults;
};

} // namespace ovrin
