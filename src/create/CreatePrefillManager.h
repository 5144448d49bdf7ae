#pragma once

#include "model/Audience.h"
#include "model/PresentationDuration.h"
#include "model/PresentationPurpose.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace ovrin {

// Answers handed from whoever opens the new-presentation wizard to the wizard window that
// opens next, kept in memory only. Writes accumulate until the wizard applies them or
// someone clears the store. Title, duration and purposes announce only a real change; the
// audience announces every write. Main thread only.
class CreatePrefillManager : public QObject {
    Q_OBJECT
public:
    explicit CreatePrefillManager(QObject* parent = nullptr);

    static CreatePrefillManager& shared();

    const std::optional<QString>& title() const { return m_title; }
    void setTitle(const std::optional<QString>& title);
    std::optional<PresentationDuration> duration() const { return m_duration; }
    void setDuration(std::optional<PresentationDuration> duration);
    const std::optional<Audience>& audience() const { return m_audience; }
    void setAudience(const std::optional<Audience>& audience);
    const QList<PresentationPurpose>& purposes() const { return m_purposes; }
    void setPurposes(const QList<PresentationPurpose>& purposes);

    // Something is waiting: a title (an empty one too), a duration, an audience or purposes.
    bool hasPrefill() const;
    // Empties the store: title, duration, audience, then purposes.
    void clear();

Q_SIGNALS:
    void titleChanged();
    void durationChanged();
    void audienceChanged();
    void purposesChanged();

private:
    std::optional<QString> m_title;
    std::optional<PresentationDuration> m_duration;
    std::optional<Audience> m_audience;
    QList<PresentationPurpose> m_purposes;
};

} // namespace ovrin
